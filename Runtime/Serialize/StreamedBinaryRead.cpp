// StreamedBinaryRead: references, typeless blocks, streaming info and the container count check.
#include "Runtime/Serialize/StreamedBinaryRead.h"

#include "Runtime/BaseClasses/BaseObject.h"

int StreamedBinaryRead::ReadPPtrInstanceID()
{
    // Both words are read before the flags are tested, so either form takes the same eight bytes.
    SInt32 fileID = 0, pathID = 0;
    m_Cache.Read(fileID);
    m_Cache.Read(pathID);
    if (!HasFlag(kSerializedFileReferences))
        return fileID;
    // The pair 0, 0 is the null reference, as WritePPtrInstanceID stores it, and needs no lookup.
    if (fileID == 0 && pathID == 0)
        return 0;
    LocalSerializedObjectIdentifier local;
    local.localSerializedFileIndex = fileID;
    local.localIdentifierInFile = pathID;
    int instanceID = 0;
    LocalSerializedObjectIdentifierToInstanceID(local, instanceID);
    return instanceID;
}

bool StreamedBinaryRead::CheckArrayCount(UInt32 count, size_t elementBytes)
{
    // The count is widened before multiplying: with a 64-bit size_t, 0x40000000 elements of 4
    // bytes need 4 GiB, where 32-bit arithmetic would wrap to 0 and pass the check.
    const size_t needed = static_cast<size_t>(count) * elementBytes;
    if (needed <= m_Cache.GetBytesLeft())
        return true;
    m_Cache.RejectRead(needed);
    return false;
}

void StreamedBinaryRead::TransferTypeless(unsigned* byteSize, const char*, uint32_t)
{
    UInt32 size = 0;
    m_Cache.Read(size);
    *byteSize = CheckArrayCount(size, 1) ? size : 0;
}

void StreamedBinaryRead::TransferTypelessData(unsigned byteSize, void* data, int)
{
    if (data)
        m_Cache.Read(data, byteSize);
    else
        m_Cache.Skip(byteSize);
    // Padding follows skipped bytes too, matching Align4Write in the write pass.
    m_Cache.Align4Read();
}

bool StreamedBinaryRead::ReadStreamingInfo(StreamingInfo* info)
{
    if (m_Cache.GetActiveResourceImage() == nullptr)
        return false;
    UInt32 size = 0, offset = 0;
    m_Cache.Read(size);
    m_Cache.Read(offset);
    m_Cache.GetStreamingInfo(offset, size, info);
    return true;
}

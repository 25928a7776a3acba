// SerializedFile: header checks, the bounded metadata parser and reading single objects.
#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/File/FileUtilities.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Utilities/LogAssert.h"

// Opens a data file from disk or from memory blocks, checks its header, parses its metadata into a
// sorted object table and a list of external references, then fills single objects on request.
// Both Initialize methods set up m_Cacher, the options and the read offset before ReadHeader runs,
// because every later read goes through them. ReadHeader works out where the tables lie and hands
// a copy of the metadata to ParseMetadata, which fills m_Objects and m_Externals. Lookups,
// listing, destroying and ReadObject share that table and depend on its order. A refused file
// keeps its reason in m_ReadFailure, and its object table is left empty.
const char* const kVeltoEngineVersion = "1.0.0f1";
const char* const kAssetBundleVersion = "1";

namespace
{
// Passed to the memory cacher as the size of each block, so the blocks given to
// InitializeMemoryBlocks have to be cut to this length.
const size_t kMemoryBlockSize = 102400;
// Used only to choose the wording of the size mismatch message in ReadObject.
const int kScriptBehaviourClassID = 114;

// Builds the value from single bytes, so the result does not depend on the machine's byte order or
// on alignment. The casts come before the shifts because a byte of 0x80 or more, promoted to int,
// would not fit after a shift by 24. The bytes 00 00 01 02 give 258.
uint32_t BigEndianWord(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// Reads values from the metadata block; any read past its end fails and stays failed.
class MetadataReader
{
public:
    // Keeps only a pointer to the block, so the caller's buffer has to outlive the reader.
    MetadataReader(const uint8_t* data, size_t size, bool swap) : m_Data(data), m_Size(size), m_Swap(swap) {}

    template<class T>
    bool Read(T& value)
    {
        // m_Position never passes m_Size, so the subtraction cannot wrap, whereas adding sizeof(T)
        // to the position and comparing could.
        if (m_Failed || m_Size - m_Position < sizeof(T))
            return Fail();
        // Goes through a byte array because values in the metadata follow texts of any length and
        // may be unaligned.
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, m_Data + m_Position, sizeof(T));
        if (m_Swap)
            std::reverse(bytes, bytes + sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        m_Position += sizeof(T);
        return true;
    }

    bool ReadText(std::string& text)
    {
        // An empty or used-up block has no terminator to find (and may have no storage at all).
        if (m_Failed || m_Position >= m_Size)
            return Fail();
        const void* end = std::memchr(m_Data + m_Position, 0, m_Size - m_Position);
        if (end == nullptr)
            return Fail();
        // The terminator is consumed but not stored: "1.0.0f1" gives a length of 7 and moves the
        // position on by 8. On failure the caller's text is left untouched.
        const size_t length = static_cast<const uint8_t*>(end) - (m_Data + m_Position);
        text.assign(reinterpret_cast<const char*>(m_Data + m_Position), length);
        m_Position += length + 1;
        return true;
    }

    // ParseMetadata compares stored counts with this before it allocates, so a damaged count
    // cannot ask for more entries than the block could hold.
    size_t BytesLeft() const { return m_Size - m_Position; }

private:
    bool Fail()
    {
        // The flag is never reset, so after one failed read a smaller one that would still fit
        // fails too, instead of returning bytes from the wrong place.
        m_Failed = true;
        return false;
    }

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_Swap;
    bool m_Failed = false;
};

// Stored references may name only files beside this one: never an absolute path or a parent folder.
bool IsSafeExternalPath(const std::string& path)
{
    // An empty name points nowhere and is accepted; ParseMetadata also leaves one behind when it
    // drops a reference.
    if (path.empty())
        return true;
    // Refuses a leading slash of either kind and a colon in second place, as in "C:".
    if (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'))
        return false;
    size_t start = 0;
    // Checks one path component per round, with either slash as separator. For "a/.." the first
    // round sees "a" and sets start to 2, the second sees ".." and refuses. Only a component that
    // is exactly ".." counts, so "..data" and "a..b" pass. A trailing slash gives one last empty
    // component, after which start exceeds the size and the loop ends.
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

// With a newline in the text, only what follows it is compared, so "1.0.0f1\n1" matches through
// its "1". Without one, the whole text has to equal the engine version.
bool VersionTextMatches(const std::string& text)
{
    const size_t newline = text.find('\n');
    if (newline != std::string::npos)
        return text.compare(newline + 1, std::string::npos, kAssetBundleVersion) == 0;
    return text == kVeltoEngineVersion;
}
} // namespace

SerializedFile::~SerializedFile() = default;

// Opens a file on disk, whose data may begin readOffset bytes into it. The images are only handed
// on to the read pass in ReadObject. The result is false on refusal, with the reason in
// GetReadFailure.
bool SerializedFile::InitializeRead(const std::string& path, const ResourceImageGroup& images, size_t cacheBlockSize,
                                    size_t cacheBlockCount, uint32_t options, size_t readOffset)
{
    m_PathName = path;
    // A file that cannot be opened says why, rather than reading as a file of no bytes.
    const std::string unreadable = WhyFileCannotBeRead(path);
    if (!unreadable.empty())
        return Refuse(unreadable);
    m_Cacher.reset(new FileCacherRead(path, cacheBlockSize, cacheBlockCount));
    m_ResourceImages = images;
    m_Options = options | kPlayerDataRead;
    // Provisional: ReadHeader replaces it with the byte order stored in the file once the header
    // is accepted.
    m_FileEndianness = (options & kSwapByteOrder) ? 1 : 0;
    m_ReadOffset = static_cast<uint32_t>(readOffset);
    return ReadHeader();
}

// Does the same for a file already in memory. No resource images are taken here, so the group
// keeps its null entries.
bool SerializedFile::InitializeMemoryBlocks(const std::string& path, uint8_t** blocks, size_t sourceLength,
                                            size_t readOffset, uint32_t options)
{
    m_PathName = path;
    m_Cacher.reset(new MemoryCacherReadBlocks(blocks, sourceLength, kMemoryBlockSize));
    m_IsMemoryStream = true;
    m_Options = options | kPlayerDataRead;
    m_FileEndianness = (options & kSwapByteOrder) ? 1 : 0;
    m_ReadOffset = static_cast<uint32_t>(readOffset);
    return ReadHeader();
}

// Always returns false, so that a check can record its reason and leave in one statement.
bool SerializedFile::Refuse(const std::string& reason, bool logged)
{
    m_ReadFailure = reason;
    m_ReadFailureLogged = logged;
    return false;
}

bool SerializedFile::ReadHeader()
{
    // Every size is checked in 64 bits so that no sum of stored words can wrap. The checks refuse quietly,
    // keeping the reason for whoever asked for the file.
    const uint64_t sourceLength = m_Cacher->GetFileLength();
    // The length is compared with the header size first so that the subtraction cannot wrap. With
    // a read offset of 100, the source needs at least 120 bytes.
    if (sourceLength < kSerializedFileHeaderSize || sourceLength - kSerializedFileHeaderSize < m_ReadOffset)
        return Refuse(Format("it is %llu bytes long, shorter than a data file's header",
                             static_cast<unsigned long long>(sourceLength)));

    uint8_t header[kSerializedFileHeaderSize];
    ReadFileCache(*m_Cacher, header, m_ReadOffset, sizeof(header));
    // These four words are big-endian in every file, whatever byte order the metadata uses.
    const uint32_t metadataSize = BigEndianWord(header);
    const uint64_t fileSize = BigEndianWord(header + 4);
    const uint32_t version = BigEndianWord(header + 8);
    uint64_t dataOffset = BigEndianWord(header + 12);

    // Lets through version 0 and versions 2 to 9. This comes before the length check, so a file of
    // another kind is reported as such and not as cut short.
    if (metadataSize == 0xFFFFFFFFu || version == 1 || version > kCurrentSerializedFileVersion)
        return Refuse(Format("it is no data file (its header gives format version %u)", version));
    // fileSize counts from the read offset. Bytes after the data file's end are allowed, so it may
    // be embedded in a larger one.
    if (m_ReadOffset + fileSize > sourceLength)
        return Refuse(Format("it is cut short (its header gives %llu bytes, the file holds %llu)",
                             static_cast<unsigned long long>(fileSize),
                             static_cast<unsigned long long>(sourceLength - m_ReadOffset)));

    const std::string damaged = "its header is damaged (its tables lie outside the file)";
    // Two layouts are reduced to the same four values, all relative to the read offset. From
    // version 9 the metadata follows the header and object offsets count from dataOffset. Before
    // that the metadata is at the end, led by its byte-order byte, and object offsets count from
    // the file start.
    uint64_t metadataStart = 0, metadataLength = 0, dataEnd = 0;
    uint8_t endianness = 0;
    if (version >= 9)
    {
        if (dataOffset > fileSize || kSerializedFileHeaderSize + uint64_t(metadataSize) > fileSize)
            return Refuse(damaged);
        endianness = header[16];
        metadataStart = kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        dataEnd = fileSize;
    }
    else
    {
        // Size 0 has to be refused here: the block must hold at least the byte-order byte, and
        // metadataSize - 1 below would wrap.
        if (metadataSize == 0 || metadataSize > fileSize)
            return Refuse(damaged);
        // With a file size of 1000 and a metadata size of 200, the byte order is at 800, the
        // metadata takes the 199 bytes from 801, and no object may reach past 800.
        const uint64_t start = fileSize - metadataSize;
        ReadFileCache(*m_Cacher, &endianness, m_ReadOffset + start, 1);
        metadataStart = start + 1;
        metadataLength = metadataSize - 1;
        dataOffset = 0;
        dataEnd = start;
    }
    if (endianness > 1)
        return Refuse(Format("its header is damaged (byte order %u)", unsigned(endianness)));
    if (endianness == 1)
    {
        // No read pass here swaps bytes: loading would leave every object in its constructed state.
        ErrorString(Format("Failed to read file '%s' because it is big-endian, which this platform cannot load.",
                           m_Cacher->GetPathName().c_str()));
        return Refuse("it is big-endian", true);
    }
    m_FileEndianness = endianness;

    // The length was checked against the file size, and that against the source, so a damaged
    // header cannot cause an allocation larger than the file.
    std::vector<uint8_t> metadata(static_cast<size_t>(metadataLength));
    if (metadataLength)
        ReadFileCache(*m_Cacher, metadata.data(), m_ReadOffset + metadataStart, metadata.size());
    if (!ParseMetadata(metadata.data(), metadata.size(), version, dataOffset, dataEnd))
    {
        ErrorString(Format("Failed to read file '%s' because it is corrupted.", m_Cacher->GetPathName().c_str()));
        // Parsing may have stopped halfway through a table; clearing both keeps lookups from
        // finding entries of a refused file.
        m_Objects.clear();
        m_Externals.clear();
        return Refuse("it is corrupted", true);
    }
    return true;
}

// Reads the fields strictly in stored order, since each one starts where the last ended; version
// decides which fields exist. Returns false at the first one that is cut short or out of range,
// leaving entries read so far for ReadHeader to clear. dataEnd is the limit for object bytes,
// measured like dataOffset from the file's start.
bool SerializedFile::ParseMetadata(const uint8_t* data, size_t size, uint32_t version, uint64_t dataOffset,
                                   uint64_t dataEnd)
{
    MetadataReader reader(data, size, m_FileEndianness == 1);

    std::string engineVersion;
    if (version >= 7 && !reader.ReadText(engineVersion))
        return false;
    m_EngineVersion = engineVersion;

    if (version >= 8)
    {
        int32_t target = 0;
        if (!reader.Read(target))
            return false;
        m_TargetPlatform = target;
        if (target != kSerializedFileTargetPlatform)
        {
            ErrorString(Format("The file can not be loaded because it was created for another build target that is "
                               "not compatible with this platform.\nPlease make sure to build asset bundles using the "
                               "build target platform that it is used by.\nFile's Build target is: %d\n",
                               target));
            return false;
        }
    }

    uint32_t typeCount = 0;
    if (!reader.Read(typeCount))
        return false;
    if (typeCount != 0)
        ErrorString("Serialized file contains typetrees but the target can't use them. Will ignore typetrees.");

    // Stays 0 below version 7, where the flag is not stored, so those files use the narrow table
    // entries.
    uint32_t bigIdEnabled = 0;
    if (version >= 7 && !reader.Read(bigIdEnabled))
        return false;
    int32_t objectCount = 0;
    if (!reader.Read(objectCount))
        return false;
    // An entry is the identifier (8 bytes or 4), three 4-byte words and two 2-byte values: 24 or
    // 20 bytes. Any change to the reads in the loop below has to change these numbers as well.
    const size_t entrySize = bigIdEnabled ? 24 : 20;
    // The table must fit in what is left of the metadata before anything is reserved for it.
    if (objectCount > 0 && static_cast<uint64_t>(objectCount) * entrySize > reader.BytesLeft())
        return false;
    m_Objects.clear();
    if (objectCount > 0)
        m_Objects.reserve(static_cast<size_t>(objectCount));

    for (int32_t i = 0; i < objectCount; ++i)
    {
        int32_t localIdentifier = 0;
        if (bigIdEnabled)
        {
            uint64_t wide = 0;
            if (!reader.Read(wide))
                return false;
            localIdentifier = static_cast<int32_t>(static_cast<uint32_t>(wide));
        }
        else if (!reader.Read(localIdentifier))
            return false;
        uint32_t byteStart = 0, byteSize = 0, typeId = 0;
        int16_t classId = 0;
        uint16_t isDestroyed = 0;
        if (!reader.Read(byteStart) || !reader.Read(byteSize) || !reader.Read(typeId) || !reader.Read(classId) ||
            !reader.Read(isDestroyed))
            return false;
        // Lookups search the table by halves: it must be sorted and every identifier named once.
        if (localIdentifier < 1 || localIdentifier > kMaxLocalIdentifier ||
            (!m_Objects.empty() && localIdentifier <= m_Objects.back().first))
            return false;
        // Summed in 64 bits and then held to the int range, because ObjectInfo stores signed
        // 32-bit values. A byteStart of 16 with a dataOffset of 4096 is stored as 4112, so later
        // reads must not add the data offset again. An object may end exactly at dataEnd.
        const uint64_t start = uint64_t(byteStart) + dataOffset;
        const uint64_t limit = uint64_t(std::numeric_limits<int32_t>::max());
        if (start > limit || byteSize > limit || start + byteSize > dataEnd)
            return false;
        // Identifier 1012 is stored as 1011, in both fields, so lookups and object creation never
        // see 1012 from a file.
        if (typeId == 1012)
            typeId = 1011;
        if (classId == 1012)
            classId = 1011;
        ObjectInfo info;
        info.byteStart = static_cast<int32_t>(start);
        info.byteSize = static_cast<int32_t>(byteSize);
        info.typeId = typeId;
        info.classId = classId;
        info.isDestroyed = isDestroyed;
        // Appending keeps the table sorted because the check above demanded an identifier greater
        // than the last one.
        m_Objects.emplace_back(localIdentifier, info);
    }

    // A file without objects, or one opened as a builtin resource file, is accepted with any
    // version text.
    if (typeCount == 0 && !m_Objects.empty() && !(m_Options & kBuiltinResourceFile) && !VersionTextMatches(engineVersion))
    {
        ErrorString(Format("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual version: %s.",
                           m_Cacher->GetPathName().c_str(), kVeltoEngineVersion, engineVersion.c_str()));
        return false;
    }

    uint32_t externalCount = 0;
    if (!reader.Read(externalCount))
        return false;
    // The smallest possible entry: from version 6 an empty text (1), the guid (16), the type (4)
    // and an empty path (1) make 22 bytes. Version 5 lacks the first text, and older files store
    // only the path. The count is held against this before the list is resized.
    const size_t minimumExternalSize = version >= 6 ? 22 : (version >= 5 ? 21 : 1);
    if (static_cast<uint64_t>(externalCount) * minimumExternalSize > reader.BytesLeft())
        return false;
    m_Externals.clear();
    m_Externals.resize(externalCount);
    for (FileIdentifier& external : m_Externals)
    {
        std::string discarded;
        if (version >= 6 && !reader.ReadText(discarded))
            return false;
        if (version >= 5)
        {
            for (int word = 0; word < 4; ++word)
            {
                uint32_t value = 0;
                if (!reader.Read(value))
                    return false;
                std::memcpy(external.guid + word * 4, &value, 4);
            }
            if (!reader.Read(external.type))
                return false;
        }
        if (!reader.ReadText(external.pathName))
            return false;
        if (!IsSafeExternalPath(external.pathName))
        {
            ErrorString(Format("File '%s' refers to '%s', which is not a file beside it; the reference is ignored.",
                               m_Cacher->GetPathName().c_str(), external.pathName.c_str()));
            // Only the name is dropped. The entry stays in the list, so the references after it
            // keep their positions.
            external.pathName.clear();
        }
    }

    // The value is not kept, but a block that ends before this text is still refused as corrupted.
    std::string trailing;
    if (version >= 5 && !reader.ReadText(trailing))
        return false;
    return true;
}

// Binary search over the sorted table; null when the identifier is absent. Destroyed entries are
// found too, so callers check isDestroyed themselves. The pointer leads into m_Objects and may
// dangle once DestroyObject inserts an entry.
const SerializedFile::ObjectInfo* SerializedFile::Find(int32_t localIdentifier) const
{
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), localIdentifier,
                                  [](const ObjectMap::value_type& entry, int32_t id) { return entry.first < id; });
    if (found == m_Objects.end() || found->first != localIdentifier)
        return nullptr;
    return &found->second;
}

bool SerializedFile::IsAvailable(int32_t localIdentifier) const
{
    const ObjectInfo* info = Find(localIdentifier);
    return info != nullptr && info->isDestroyed == 0;
}

// Also answers for destroyed entries. 0 means an unknown identifier or an entry that DestroyObject
// added without a class.
int SerializedFile::GetClassID(int32_t localIdentifier) const
{
    const ObjectInfo* info = Find(localIdentifier);
    return info ? info->classId : 0;
}

// Appends to out without clearing it, in ascending identifier order. Objects that cannot be made
// are grouped by class first, so that each class gives one warning instead of one per object.
void SerializedFile::GetAllFileIDs(std::vector<int>& out) const
{
    // Per skipped class: its stored objects, in file order.
    std::vector<std::pair<int, std::vector<int32_t>>> skipped;
    for (const auto& entry : m_Objects)
    {
        if (entry.second.isDestroyed)
            continue;
        // An object can be made only if its class is registered, has a factory and is not
        // abstract.
        const Object::RTTI* rtti = Object::ClassIDToRTTI(entry.second.classId);
        if (rtti != nullptr && rtti->factory != nullptr && !rtti->isAbstract)
        {
            out.push_back(entry.first);
            continue;
        }
        const int classID = entry.second.classId;
        auto it = std::find_if(skipped.begin(), skipped.end(), [classID](const auto& s) { return s.first == classID; });
        if (it == skipped.end())
            it = skipped.insert(skipped.end(), {classID, {}});
        it->second.push_back(entry.first);
    }
    for (const auto& [classID, objects] : skipped)
    {
        // The list of reported classes lives as long as the file object, so repeated calls do not
        // repeat a warning.
        if (std::find(m_ReportedSkippedClasses.begin(), m_ReportedSkippedClasses.end(), classID) !=
            m_ReportedSkippedClasses.end())
            continue;
        m_ReportedSkippedClasses.push_back(classID);
        const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
        const char* why = rtti == nullptr ? "this player does not register the class"
                          : rtti->isAbstract ? "the class is abstract"
                                             : "the class cannot be created";
        std::string ids;
        // At most eight identifiers are listed: ten skipped objects show the first eight followed
        // by ", ...".
        for (size_t i = 0; i < objects.size() && i < 8; ++i)
            ids += (i ? ", " : "") + std::to_string(objects[i]);
        if (objects.size() > 8)
            ids += ", ...";
        const ClassIDTableEntry* known = FindClassIDTableEntry(classID);
        // Takes the registered name first, then the class table's, so a class this player lacks
        // can often still be named.
        const std::string name = rtti != nullptr ? rtti->className : known != nullptr ? known->name : "an unknown class";
        WarningString(Format("'%s': %d stored object%s of %s (class ID %d) skipped, %s (file IDs %s).",
                             m_PathName.c_str(), int(objects.size()), objects.size() == 1 ? "" : "s", name.c_str(),
                             classID, why, ids.c_str()));
    }
}

// Marks the entry as destroyed without removing it; the file's bytes are not touched. Returns
// whether the identifier was in the table, and the file becomes dirty either way.
bool SerializedFile::DestroyObject(int32_t localIdentifier)
{
    m_IsDirty = true;
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), localIdentifier,
                                  [](const ObjectMap::value_type& entry, int32_t id) { return entry.first < id; });
    if (found != m_Objects.end() && found->first == localIdentifier)
    {
        found->second.isDestroyed = 1;
        return true;
    }
    // An unknown identifier gets an entry of its own, already destroyed. Inserting at the lower
    // bound keeps the order that Find relies on; GetHighestID counts this entry too.
    ObjectInfo info;
    info.isDestroyed = 1;
    m_Objects.insert(found, ObjectMap::value_type(localIdentifier, info));
    return false;
}

// For an absent or destroyed identifier it returns silently and leaves *objectPtr as it was, so a
// caller that passed null detects this by the pointer still being null. didChangeLayout may be
// null.
void SerializedFile::ReadObject(int32_t localIdentifier, int instanceID, ObjectCreationMode mode, bool persistent,
                                TypeTree**, bool* didChangeLayout, Object** objectPtr)
{
    const ObjectInfo* info = Find(localIdentifier);
    if (info == nullptr || info->isDestroyed)
        return;

    Object* object = *objectPtr;
    if (object == nullptr)
    {
        object = Object::Produce(info->classId, instanceID, kMemBaseObjectLabel, mode);
        if (object == nullptr)
        {
            ErrorString(Format("Could not produce class with ID %d", int(info->classId)));
            return;
        }
        *objectPtr = object;
    }
    object->SetIsPersistent(persistent);

    if (m_FileEndianness == 0)
    {
        uint32_t flags = m_Options | kSerializedFileReferences;
        if (mode == kCreateOnLoadingThread)
            flags |= kLoadingThreadRead;
        StreamedBinaryRead transfer(flags);
        CachedReader& reader = transfer.GetCachedReader();
        // byteStart already includes the data offset, so only the position of the data file within
        // its source is added.
        const size_t start = size_t(m_ReadOffset) + size_t(info->byteStart);
        reader.InitRead(*m_Cacher, start, static_cast<size_t>(info->byteSize));
        // The images have to be set before the transfer, which may read arrays out of them.
        reader.InitResourceImages(m_ResourceImages);
        object->VirtualRedirectTransfer(transfer);
        // Compares the bytes the class's Transfer routine used with the stored size. If a class
        // reads 60 bytes of an object stored with 64, the mismatch is logged, but the object is
        // kept with the values it read.
        const size_t consumed = reader.End() - start;
        if (consumed != static_cast<size_t>(info->byteSize))
        {
            if (info->classId == kScriptBehaviourClassID)
                ErrorString(Format("A script behaviour has a different serialization layout when loading. (Read %d "
                                   "bytes but expected %d bytes)\nDid you #ifdef VELTO_EDITOR a section of your "
                                   "serialized properties in any of your scripts?",
                                   int(consumed), int(info->byteSize)));
            else
                ErrorString(Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected "
                                   "%d bytes)",
                                   Object::ClassIDToString(info->classId).c_str(), int(consumed), int(info->byteSize)));
        }
        if (didChangeLayout)
            *didChangeLayout = false;
    }

    if (m_Options & kBuiltinResourceFile)
        object->SetHideFlags(0xF);
}

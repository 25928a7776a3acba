// Transfer utilities over the memory block sources.
#include "Runtime/Serialize/TransferUtility.h"

#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// Describes the object by running its own transfer routine with a ProxyTransfer, so the layout
// follows the same calls that the binary passes make.
void GenerateTypeTree(Object& object, TypeTree* tree, uint32_t flags)
{
    tree->Clear();
    const Object::RTTI* rtti = Object::ClassIDToRTTI(object.GetClassIDVirtualInternal());
    // An unregistered class has no recorded size: fields then carry no offsets.
    ProxyTransfer transfer(*tree, flags, rtti ? &object : nullptr, rtti ? rtti->size : 0);
    object.VirtualRedirectTransfer(transfer);
}

// Walks down one path segment at a time. For "m_LocalPosition.x" it matches 15 characters among
// the children of the root, then "x" among the children of that node.
const TypeTree* FindAttributeInTypeTreeNoArrays(const TypeTree& tree, const char* path)
{
    const TypeTree* current = &tree;
    const char* segment = path;
    while (true)
    {
        const char* dot = std::strchr(segment, '.');
        const size_t length = dot ? static_cast<size_t>(dot - segment) : std::strlen(segment);
        const TypeTree* match = nullptr;
        for (const TypeTree& child : current->m_Children)
        {
            // Comparing the lengths first stops "m_Local" from matching "m_LocalPosition"; memcmp
            // is used because a segment inside the path has no terminator. The first of several
            // equal names wins.
            if (child.m_FieldName.size() == length && std::memcmp(child.m_FieldName.data(), segment, length) == 0)
            {
                match = &child;
                break;
            }
        }
        if (match == nullptr)
            return nullptr;
        current = match;
        if (dot == nullptr)
            return current;
        segment = dot + 1;
    }
}

void WriteObjectToVector(Object& object, std::vector<uint8_t>* data, uint32_t flags)
{
    data->clear();
    MemoryCacheWriter memoryCache(*data);
    StreamedBinaryWrite writeStream(flags);
    CachedWriter& writeCache = writeStream.GetCachedWriter();
    writeCache.InitWrite(memoryCache);
    object.VirtualRedirectTransfer(writeStream);
    // The position is taken before completion and then compared with the final size of the vector,
    // so a byte count that disagrees is reported.
    const size_t position = writeCache.GetPosition();
    if (!writeCache.CompleteWriting() || position != data->size())
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromVector(Object* object, const std::vector<uint8_t>& data, uint32_t flags)
{
    MemoryCacheReader memoryCache(data);
    StreamedBinaryRead readStream(flags);
    CachedReader& readCache = readStream.GetCachedReader();
    readCache.InitRead(memoryCache, 0, data.size());
    object->VirtualRedirectTransfer(readStream);
    const size_t position = readCache.End();
    // Only running past the end is reported; stopping short of it is not. By then the object's
    // routine has already run.
    if (position > data.size())
        ErrorString("Error while reading serialized data.");
}

bool ReadObjectFromStoredLayout(Object* object, const TypeTree& storedTree, const std::vector<uint8_t>& data,
                                uint32_t flags)
{
    TypeTree currentTree;
    // The layout is described with the same flags as the read below, because class routines may
    // branch on them.
    GenerateTypeTree(*object, &currentTree, flags);
    if (!IsStreamedBinaryCompatbile(storedTree, currentTree, GetGlobalNameConversions()))
    {
        ErrorString(Format("The stored layout of '%s' does not match the current one; the object was not read.",
                           currentTree.m_TypeName.c_str()));
        return false;
    }
    ReadObjectFromVector(object, data, flags);
    return true;
}

void CopySerialized(Object& source, Object& destination)
{
    if (source.GetClassIDVirtualInternal() != destination.GetClassIDVirtualInternal())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    // Objects of one class can differ in layout when each has its own type tree, so matching class
    // IDs are not enough here. No name conversions are passed to this comparison.
    if (source.GetNeedsPerObjectTypeTree())
    {
        TypeTree sourceTree, destinationTree;
        GenerateTypeTree(source, &sourceTree, kObjectCopy);
        GenerateTypeTree(destination, &destinationTree, kObjectCopy);
        if (!IsStreamedBinaryCompatbile(sourceTree, destinationTree))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    std::vector<uint8_t> data;
    // kObjectCopy does not include kSerializedFileReferences, so references travel as raw instance
    // IDs and the copy refers to the same objects as the source.
    WriteObjectToVector(source, &data, kObjectCopy);
    ReadObjectFromVector(&destination, data, kObjectCopy);
    // Must come after the read, so that the object wakes with its copied fields in place.
    destination.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

int IDCollectorFunctor::GenerateInstanceID(int instanceID, TransferMetaFlags metaFlags)
{
    if ((metaFlags & kMetaStrongReference) == 0)
        return instanceID;
    Object* object = PPtrToObject(instanceID);
    // Inserting before visiting is what ends cycles.
    if (object != nullptr && m_IDs->insert(instanceID).second)
        m_Pending.push_back(object);
    // The ID goes back unchanged in every case, so a remapping pass can be used for collecting
    // without altering any reference.
    return instanceID;
}

void IDCollectorFunctor::VisitPending()
{
    // Visiting may push more objects, so the loop runs until the list is empty. If A and B refer
    // to each other, A queues B, B finds A already in the set, and the loop ends.
    while (!m_Pending.empty())
    {
        Object* object = m_Pending.back();
        m_Pending.pop_back();
        RemapPPtrTransfer transfer(0, false);
        transfer.SetGenerateIDFunctor(this);
        object->VirtualRedirectTransfer(transfer);
    }
}

void CollectPPtrs(Object& object, std::set<int>* ids)
{
    IDCollectorFunctor collector(ids);
    // The root enters through the same test as any reference, so it is in the set even if it
    // refers to nothing. If `ids` already holds it, nothing is queued and its references are not
    // followed.
    collector.GenerateInstanceID(object.GetInstanceID(), kMetaStrongReference);
    collector.VisitPending();
}

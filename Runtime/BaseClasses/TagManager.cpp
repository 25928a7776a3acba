// TagManager: sorting layers, and the conversion between its stored form and the tag and layer tables.
#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// Converts between the stored form and the process-wide tag and layer tables, and maps sorting
// layers to values relative to the default one. Writing gathers the tables through MakeStoredData;
// reading fills a TagManagerStoredData and hands it to ApplyStoredData. The sorting layers live in
// the manager itself, and m_DefaultLayerIndex has to be found again whenever that list changes,
// since both value conversions use it as their zero point.
TagManager::TagManager(ObjectMemLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    ResetSortingLayers();
}

template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The stored names live in the process-wide tables: written from them, and rebuilt on reading.
    TagManagerStoredData data;
    if (!transfer.IsReading())
        data = MakeStoredData();
    transfer.Transfer(data.tags, "tags", 0x800);
    for (int layer = 0; layer < kNumLayers; ++layer)
    {
        const bool builtin = layer < kFirstUserLayer;
        const std::string name = Format(builtin ? "Builtin Layer %d" : "User Layer %d", layer);
        transfer.Transfer(data.layers[layer], name.c_str(), builtin ? 0x10 : 0);
    }
    transfer.Transfer(data.sortingLayers, "m_SortingLayers");
    // Applied after the last field, because it clears the tables and needs the complete data.
    if (transfer.IsReading())
        ApplyStoredData(data);
}

IMPLEMENT_OBJECT_SERIALIZE(TagManager)

void TagManager::ResetSortingLayers()
{
    m_SortingLayers.assign(1, SortingLayerEntry{"Default", 0, 0});
    m_DefaultLayerIndex = 0;
}

void TagManager::AddDefaultLayerIfNeeded()
{
    bool hasDefault = false;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        hasDefault = hasDefault || entry.userID == 0;
    if (!hasDefault)
        m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0, 0});
    m_DefaultLayerIndex = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].userID == 0)
        {
            m_DefaultLayerIndex = static_cast<int>(i);
            break;
        }
}

void TagManager::ApplyStoredData(const TagManagerStoredData& data)
{
    // Has to come first: it clears the tables and also resets the sorting layers of the manager in
    // the context. If this is that manager, running it after the assignment below would lose the
    // layers just read.
    RegisterDefaultTagsAndLayerMasks();
    // User tag numbers stop at 30000; a longer list could not be numbered.
    for (size_t i = 0; i < data.tags.size() && kFirstUserTag + i <= kLastUserTag; ++i)
        RegisterTag(static_cast<uint32_t>(kFirstUserTag + i), data.tags[i]);
    // Stored names of built-in layers are read but not applied; the defaults registered above
    // supply those.
    for (int layer = kFirstUserLayer; layer < kNumLayers; ++layer)
        RegisterLayer(layer, data.layers[layer]);
    m_SortingLayers = data.sortingLayers;
    AddDefaultLayerIfNeeded();
}

TagManagerStoredData TagManager::MakeStoredData() const
{
    TagManagerStoredData data;
    GetUserTagNames(data.tags);
    // An empty list becomes one empty name, and a list of just A becomes A and an empty name. A
    // list already ending in an empty name is left alone, so repeated reading and writing does not
    // lengthen it.
    if (data.tags.empty() || !data.tags.back().empty())
        data.tags.push_back(std::string());
    for (int layer = 0; layer < kNumLayers; ++layer)
        data.layers[layer] = LayerToString(layer);
    data.sortingLayers = m_SortingLayers;
    return data;
}

int TagManager::GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    // With the layers Back, Default, Front the default index is 1, so Back gives -1 and Front
    // gives 1. An unknown identifier gives 0, the value of the default layer.
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return static_cast<int>(i) - m_DefaultLayerIndex;
    return 0;
}

uint32_t TagManager::GetSortingLayerUserIDFromValue(int value) const
{
    // Undoes the subtraction of the default index: value -1 with index 1 is position 0. The sum is
    // made in 64 bits because a value near the int maximum could overflow.
    const long long position = static_cast<long long>(value) + m_DefaultLayerIndex;
    if (position < 0 || position >= static_cast<long long>(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[static_cast<size_t>(position)].userID;
}

TagManager* GetTagManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(kTagManager);
    return manager && manager->IsDerivedFrom(kTagManagerClassID) ? static_cast<TagManager*>(manager) : nullptr;
}

int GetSortingLayerValueFromUniqueID(uint32_t uniqueID)
{
    TagManager* manager = GetTagManagerPtr();
    return manager ? manager->GetSortingLayerValueFromUniqueID(uniqueID) : 0;
}

uint32_t GetSortingLayerUserIDFromValue(int value)
{
    TagManager* manager = GetTagManagerPtr();
    return manager ? manager->GetSortingLayerUserIDFromValue(value) : 0;
}

void RegisterClass_TagManager()
{
    RegisterInitializeClassCallback(kTagManagerClassID, &RegisterClassWithSuper<TagManager>, nullptr, nullptr, nullptr);
}

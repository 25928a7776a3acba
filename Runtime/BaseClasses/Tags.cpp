// Tags and layers: name tables, registration with duplicate logging, and the conversions.
#include "Runtime/BaseClasses/Tags.h"

#include <map>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// std::string orders byte-wise (as unsigned bytes), the order the name maps need.
struct TagTables
{
    std::map<std::string, uint32_t> stringToTag;
    // Ordered by number, which GetUserTagNames relies on to read the user tags as one range.
    std::map<uint32_t, std::string> tagToString;
    std::map<std::string, int> stringToLayer;
    std::string layerNames[kNumLayers];
    // Returned by reference for unknown tags and out-of-range layers, so the caller gets a string
    // that lives as long as the tables.
    std::string empty;
};

TagTables* s_Tables = nullptr;

TagTables& Tables()
{
    // Created on first use, so calls made before StaticInitialize work too.
    if (!s_Tables)
        s_Tables = new TagTables();
    return *s_Tables;
}

int TagManagerInstanceID()
{
    Object* manager = GetManagerContext().m_Managers[kTagManager];
    return manager ? manager->GetInstanceID() : 0;
}

void LogDuplicate(const std::string& message)
{
    VELTO_LOG(message, kLog, TagManagerInstanceID());
}

RegisterRuntimeInitializeAndCleanup s_LayerTagCallbacks(LayerTagManager::StaticInitialize,
                                                        LayerTagManager::StaticDestroy, 0);
}  // namespace

void LayerTagManager::StaticInitialize()
{
    Tables();
}

void LayerTagManager::StaticDestroy()
{
    delete s_Tables;
    s_Tables = nullptr;
}

uint32_t StringToTag(const std::string& name)
{
    TagTables& t = Tables();
    auto it = t.stringToTag.find(name);
    return it == t.stringToTag.end() ? 0xFFFFFFFFu : it->second;
}

const std::string& TagToString(uint32_t tag)
{
    TagTables& t = Tables();
    auto it = t.tagToString.find(tag);
    return it == t.tagToString.end() ? t.empty : it->second;
}

int StringToLayer(const std::string& name)
{
    TagTables& t = Tables();
    auto it = t.stringToLayer.find(name);
    return it == t.stringToLayer.end() ? -1 : it->second;
}

const std::string& LayerToString(uint32_t layer)
{
    TagTables& t = Tables();
    // A negative layer arrives as a large unsigned number (-1 as 4294967295) and fails this test
    // as well.
    if (layer >= kNumLayers)
    {
        ErrorString("Layer index out of bounds");
        return t.empty;
    }
    return t.layerNames[layer];
}

void RegisterTag(uint32_t tag, const std::string& name)
{
    TagTables& t = Tables();
    // insert does not overwrite: if a user tag is named Player, StringToTag still gives
    // kPlayerTag, while TagToString of the new number gives Player too. Empty names may repeat
    // without a message, so unnamed entries can keep their numbers.
    if (!t.stringToTag.insert(std::make_pair(name, tag)).second && !name.empty())
        LogDuplicate("Default GameObject Tag: " + name + " already registered");
    if (!t.tagToString.insert(std::make_pair(tag, name)).second)
        LogDuplicate("Default GameObject Tag for name: " + name + " already registered");
}

void RegisterLayer(uint32_t layer, const std::string& name)
{
    TagTables& t = Tables();
    if (layer >= kNumLayers)
    {
        ErrorString("Layer index out of bounds");
        return;
    }
    if (!t.stringToLayer.insert(std::make_pair(name, static_cast<int>(layer))).second && !name.empty())
        LogDuplicate("Default GameObject BitMask: " + name + " already registered");
    // An empty string marks an unnamed layer; the first name given stays until
    // RegisterDefaultTagsAndLayerMasks clears it.
    if (t.layerNames[layer].empty())
        t.layerNames[layer] = name;
    else
        LogDuplicate("Default GameObject BitMask for name: " + name + " already registered");
}

void RegisterDefaultTagsAndLayerMasks()
{
    TagTables& t = Tables();
    // Registration keeps earlier entries, so without clearing, a second load would hold on to old
    // names and log duplicates.
    t.stringToTag.clear();
    t.tagToString.clear();
    t.stringToLayer.clear();
    for (std::string& name : t.layerNames)
        name.clear();

    // This can be the very manager whose ApplyStoredData is calling; that method assigns its own
    // sorting layers afterwards.
    if (TagManager* manager = GetTagManagerPtr())
        manager->ResetSortingLayers();

    RegisterTag(kUntagged, "Untagged");
    RegisterTag(kRespawnTag, "Respawn");
    RegisterTag(kFinishTag, "Finish");
    RegisterTag(kEditorOnlyTag, "EditorOnly");
    RegisterTag(kMainCameraTag, "MainCamera");
    RegisterTag(kGameControllerTag, "GameController");
    RegisterTag(kPlayerTag, "Player");
    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    // Layer 3 gets no default name, so LayerToString(3) is empty after this function.
    RegisterLayer(4, "Water");
    RegisterLayer(5, "UI");
}

void GetUserTagNames(std::vector<std::string>& out)
{
    TagTables& t = Tables();
    // Starts at the first number not below kFirstUserTag and appends in number order without
    // clearing the output. The position in the list becomes the offset from kFirstUserTag when
    // ApplyStoredData registers the names again.
    for (auto it = t.tagToString.lower_bound(kFirstUserTag); it != t.tagToString.end() && it->first <= kLastUserTag;
         ++it)
        out.push_back(it->second);
}

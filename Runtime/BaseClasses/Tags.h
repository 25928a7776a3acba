// Tags and layers: the process-wide name tables, the built-in names, and conversions between names and
// numbers. Tag 0 is untagged, 1-7 are built in, user tags start at 20000; there are 32 layers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum
{
    kUntagged = 0,
    kRespawnTag = 1,
    kFinishTag = 2,
    kEditorOnlyTag = 3,
    kMainCameraTag = 5,
    kPlayerTag = 6,
    kGameControllerTag = 7,
    kFirstUserTag = 20000,
    kLastUserTag = 30000,
    kNumLayers = 32,
    kFirstUserLayer = 8,
};

namespace LayerTagManager
{
void StaticInitialize();
void StaticDestroy();
}

// The tag number, or 0xFFFFFFFF when the name is not registered.
uint32_t StringToTag(const std::string& name);
const std::string& TagToString(uint32_t tag);
// The layer number, or -1.
int StringToLayer(const std::string& name);
// Logs "Layer index out of bounds" and gives the empty string for 32 and above.
const std::string& LayerToString(uint32_t layer);

void RegisterTag(uint32_t tag, const std::string& name);
void RegisterLayer(uint32_t layer, const std::string& name);
// Clears the tables, resets the tag manager's sorting layers, and registers the built-in names.
void RegisterDefaultTagsAndLayerMasks();
// The names of tags 20000 to 30000 in ascending number.
void GetUserTagNames(std::vector<std::string>& out);

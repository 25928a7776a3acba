// MeshRenderingSettings: the player's settings the mesh renderer and skinning read (dynamic batching from
// the build settings, bones per vertex from the current quality level, GPU skinning from the player
// settings). The settings live in managers built above the meshes, so their module installs the query;
// without one the managers' own defaults answer.
#pragma once

struct MeshRenderingSettings
{
    bool enableDynamicBatching = true; // build settings' "enableDynamicBatching"
    int blendWeights = 1;              // current quality level's bones per vertex: 1, 2 or 4
    bool gpuSkinning = false;          // player settings' "gpuSkinning"
};

typedef MeshRenderingSettings (*MeshRenderingSettingsQuery)();
// Null restores the defaults.
void SetMeshRenderingSettingsQuery(MeshRenderingSettingsQuery query);
MeshRenderingSettings GetMeshRenderingSettings();

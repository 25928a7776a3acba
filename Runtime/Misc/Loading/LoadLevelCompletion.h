// Load completion and scene unloading: the main-thread end of a level or main-data load (registering,
// binding managers, waking objects, merging an additive level's lightmaps, tidying up) and the unloading
// of the current scene before a level replaces it.
#pragma once

#include <string>
#include <vector>

class AwakeFromLoadQueue;

// Mode 2: the main data, the first level.
void CompletePreloadMainData(AwakeFromLoadQueue& queue);
// Mode 0: a level that replaces the scene (after UnloadGameScene).
void CompletePreloadManagerLoadLevel(const std::string& levelPath, AwakeFromLoadQueue& queue);
// Modes 1 and 5: an additive level; the current scene and its managers stay.
void PostLoadLevelAdditive(const std::string& levelPath, AwakeFromLoadQueue& queue);
void PostEditorLoadLevelAdditive(const std::string& levelPath, AwakeFromLoadQueue& queue);
// Closes the file when nothing holds it in memory, then wakes every queued object in order.
void CompleteAwakeSequence(const std::string& path, AwakeFromLoadQueue& queue);
void CleanupAfterLoad();
// Takes the loaded level's lightmaps into the current lightmap settings and drops its settings object.
void MergeLightmapData(AwakeFromLoadQueue& queue);
void PatchRendererLightmapIndices(AwakeFromLoadQueue& queue);
// Every behaviour of the queue on the built-in "Terrain" script gets "ShiftLightmapIndex" with `offset`.
void ShiftTerrainLightmapIndices(AwakeFromLoadQueue& queue, int offset);
// Checks that no scene object of a just-loaded level claims to belong to a file.
void VerifyNothingIsPersistentInLoadedScene(const std::string& levelPath, AwakeFromLoadQueue& queue);

// Destroys every scene game object not kept on load (roots with their hierarchy first), then the level
// managers, and prints the unload time.
void UnloadGameScene();
// Every live game object that is neither persistent nor marked DontSave, in registry order.
void CollectSceneGameObjects(std::vector<int>& instanceIDs);

// LevelLoading: the loaded level (index, or the name of a level an asset bundle supplied), the objects
// kept across level changes, and the level switch that runs once a level file has been read.
#pragma once

#include <string>

#include "Runtime/Containers/dynamic_array.h"

class AwakeFromLoadQueue;
class Object;

class LevelLoading
{
public:
    LevelLoading();

    void LoadLevel(int levelIndex, const std::string& levelPath, AwakeFromLoadQueue& queue);
    void ResetLoadLevel(int levelIndex);

    // Instance identifiers in the order they were added; duplicates allowed.
    dynamic_array<int> m_DontDestroyOnLoadObjects;
    int m_LoadedLevelIndex;
    bool m_IsLateBound;
    std::string m_LoadedLateBoundLevelName;
    std::string m_PendingLateBoundLevelName;
};

LevelLoading& GetLevelLoading();

void DontDestroyOnLoad(Object* object);
void PlayerLoadLevelFromThread(int levelIndex, const std::string& levelPath, AwakeFromLoadQueue& queue);
int PlayerGetLoadedLevel();
std::string PlayerGetLoadedLevelName();
int PlayerGetLevelCount();

// The manager context: a fixed table of 22 slots holding the live instance of each game manager, filled
// after loading, completed from code for missing managers, and emptied when a level's managers go.
#pragma once

#include <map>
#include <string>
#include <vector>

class Object;
class AwakeFromLoadQueue;

enum ManagerSlot
{
    kPlayerSettings = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kMonoManager = 5,
    kGraphicsSettings = 6,
    kTimeManager = 7,
    kDelayedCallManager = 8,
    kPhysicsManager = 9,
    kBuildSettings = 10,
    kQualitySettings = 11,
    kResourceManager = 12,
    kNetworkManager = 13,
    kMasterServerInterface = 14,
    kNavMeshLayers = 15,
    kPhysics2DSettings = 16,
    kGlobalManagerCount = 17,
    kSceneSettings = 17,
    kRenderSettings = 18,
    kHaloManager = 19,
    kLightmapSettings = 20,
    kNavMeshSettings = 21,
    kManagerCount = 22,
};

struct ManagerContext
{
    Object* m_Managers[kManagerCount] = {};
    int m_ManagerClassIDs[kManagerCount];

    ManagerContext();
    // Fills the class identifiers from the slot names; unregistered names stay -1.
    void InitializeClasses();
    static const char* GetSlotClassName(int slot);
};

const ManagerContext& GetManagerContext();
Object* GetManagerFromContext(int slot);
Object* GetManagerPtrFromContext(int slot);
Object* GetGameManagerIfExists(int slot);
bool IsManagerContextAvailable(int slot);
void SetManagerPtrInContext(int slot, Object* manager);
void ManagerContextInitializeClasses();

void CollectLevelGameManagers(std::vector<int>& instanceIDs);
void DestroyLevelManagers();

// What a data file holds: global manager class → instance identifier. The installed persistent object
// access supplies it and is told when the managers are loaded; without one no file has managers.
typedef std::map<int, int> GlobalManagerMap;

// Error text, empty on success.
std::string PlayerLoadSettingsAndInput(const std::string& path);
std::string PlayerLoadGlobalManagers(const std::string& path);
std::string ResetManagerContextFromLoaded();
void LoadManagers(AwakeFromLoadQueue& queue);

bool IsWorldPlaying();
// Tests switch play mode off to check what happens only while the world plays.
void SetIsWorldPlaying(bool playing);

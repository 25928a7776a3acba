// The abstract manager classes and their registration.
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"

GameManager::~GameManager()
{
    for (int slot = 0; slot < kManagerCount; ++slot)
        if (GetManagerPtrFromContext(slot) == this)
            SetManagerPtrInContext(slot, nullptr);
}

void RegisterClass_GameManager()
{
    RegisterInitializeClassCallback(kGameManagerClassID, &RegisterClassWithSuper<GameManager>, nullptr, nullptr,
                                    nullptr);
}

void RegisterClass_LevelGameManager()
{
    RegisterInitializeClassCallback(kLevelGameManagerClassID, &RegisterClassWithSuper<LevelGameManager>, nullptr,
                                    nullptr, nullptr);
}

void RegisterClass_GlobalGameManager()
{
    RegisterInitializeClassCallback(kGlobalGameManagerClassID, &RegisterClassWithSuper<GlobalGameManager>, nullptr,
                                    nullptr, nullptr);
}

// The abstract manager classes and their registration.
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/SerializeUtility.h"

// The abstract managers store only the Object part; concrete managers add their fields.
template<class TransferFunction>
void GameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// Passes through GameManager::Transfer on to Object, so a field added to GameManager would also
// enter the stored data of both derived classes.
template<class TransferFunction>
void LevelGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template<class TransferFunction>
void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(GameManager)
IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)
IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)

GameManager::~GameManager()
{
    // A manager does not record which slot it occupies, so all are searched. Only slots that still
    // hold this object are cleared: if a newer manager has taken the slot, its pointer stays.
    for (int slot = 0; slot < kManagerCount; ++slot)
        if (GetManagerPtrFromContext(slot) == this)
            SetManagerPtrInContext(slot, nullptr);
}

void RegisterClass_GameManager()
{
    // No class-wide setup or cleanup functions are passed, since these abstract classes keep no
    // static state here.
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

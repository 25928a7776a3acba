// ModuleInterfaces: the registered pointers of the optional modules' interfaces (audio lives in IAudio).
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IQualityTargets.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ITerrainManager.h"

// Lets engine code reach optional modules through their interfaces alone: each interface has one
// static pointer that its setter overwrites and its getter returns. A pointer is null until
// something registers, and again after its setter is given null, so callers have to test what they
// get. Replacing a pointer deletes nothing, so whoever registers an object still owns it and must
// clear the pointer before destroying it.
static IPhysics* s_IPhysics = nullptr;
// These null initialisers are constant, so they take effect before any static object's constructor
// runs, and a registration made from such a constructor is kept.
static IRaycast* s_IRaycast = nullptr;
static ITerrainManager* s_ITerrainManager = nullptr;
static IPhysics2D* s_IPhysics2D = nullptr;
static IAnimation* s_IAnimation = nullptr;
static IAnimationStateNetworkProvider* s_IAnimationStateNetworkProvider = nullptr;
static IQualityTargets* s_IQualityTargets = nullptr;

IPhysics* GetIPhysics() { return s_IPhysics; }
void SetIPhysics(IPhysics* physics) { s_IPhysics = physics; }
IRaycast* GetRaycastInterface() { return s_IRaycast; }
void SetRaycastInterface(IRaycast* raycast) { s_IRaycast = raycast; }
ITerrainManager* GetITerrainManager() { return s_ITerrainManager; }
void SetITerrainManager(ITerrainManager* manager) { s_ITerrainManager = manager; }
IPhysics2D* GetIPhysics2D() { return s_IPhysics2D; }
void SetIPhysics2D(IPhysics2D* physics) { s_IPhysics2D = physics; }
IAnimation* GetAnimationInterface() { return s_IAnimation; }
void SetAnimationInterface(IAnimation* animation) { s_IAnimation = animation; }
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider() { return s_IAnimationStateNetworkProvider; }
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider)
{
    s_IAnimationStateNetworkProvider = provider;
}
IQualityTargets* GetIQualityTargets() { return s_IQualityTargets; }
void SetIQualityTargets(IQualityTargets* targets) { s_IQualityTargets = targets; }

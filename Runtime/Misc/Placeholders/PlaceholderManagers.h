// Placeholder managers: for each manager slot whose owning module is not built yet, a class with the
// slot's real identifier and name and an empty stored form, so the main data loads and start-up finds
// every slot filled. An owning module replaces its placeholder by removing it from the list below.
#pragma once

#include <array>

#include "Runtime/BaseClasses/GameManager.h"

template<int ClassID>
class PlaceholderGlobalManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    PlaceholderGlobalManager(ObjectMemLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    static constexpr int GetClassIDStatic() { return ClassID; }
    int GetClassIDVirtualInternal() const override { return ClassID; }
};

template<int ClassID>
class PlaceholderLevelManager : public LevelGameManager
{
public:
    typedef LevelGameManager Super;
    PlaceholderLevelManager(ObjectMemLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
    static constexpr int GetClassIDStatic() { return ClassID; }
    int GetClassIDVirtualInternal() const override { return ClassID; }
};

// The class identifiers that have a placeholder (every manager has its real class now).
extern const std::array<int, 0> kPlaceholderLevelManagerClassIDs;

void RegisterClass_PlaceholderManagers();

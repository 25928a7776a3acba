// The abstract manager classes: project-wide (global) and per-level singletons are ordinary objects of
// classes derived from GameManager; the manager context points at the live instance of each.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

class GameManager : public Object
{
public:
    typedef Object Super;
    GameManager(ObjectMemLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()
    // Clears every context slot that still points at this manager.
    ~GameManager() override;

    static constexpr int GetClassIDStatic() { return kGameManagerClassID; }
    int GetClassIDVirtualInternal() const override { return kGameManagerClassID; }

    // No networking manager exists in this system: both do nothing.
    virtual void NetworkOnApplicationQuit() {}
    virtual void NetworkUpdate() {}
};

class LevelGameManager : public GameManager
{
public:
    typedef GameManager Super;
    LevelGameManager(ObjectMemLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kLevelGameManagerClassID; }
    int GetClassIDVirtualInternal() const override { return kLevelGameManagerClassID; }
    const char* GetName() const override { return GetClassName(); }
};

class GlobalGameManager : public GameManager
{
public:
    typedef GameManager Super;
    GlobalGameManager(ObjectMemLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kGlobalGameManagerClassID; }
    int GetClassIDVirtualInternal() const override { return kGlobalGameManagerClassID; }
    const char* GetName() const override { return GetClassName(); }
};

void RegisterClass_GameManager();
void RegisterClass_LevelGameManager();
void RegisterClass_GlobalGameManager();

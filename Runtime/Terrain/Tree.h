// Tree: a component on a tree prefab's game object that hands the wind to the object's mesh renderer
// before it draws. Only the terrain module's own class function registers it (tests do).
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Tree : public Velto::Component
{
public:
    typedef Velto::Component Super;
    Tree(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Component(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kTreeClassID; }
    int GetClassIDVirtualInternal() const override { return kTreeClassID; }
    // Asks the renderer for the pre-render message.
    int CalculateSupportedMessages() override { return 16; }

    // Sets "_Wind" on the mesh renderer's property block: the wind in the object's local space, w the
    // turbulence.
    void OnWillRenderObject();

    static void InitializeClass();
    static void CleanupClass() {}
};

void RegisterClass_Tree();
// The terrain module's own class function: TerrainData, then Tree. The module table does not run it.
void RegisterTerrainClasses();

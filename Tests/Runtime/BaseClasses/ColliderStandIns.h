// Stand-ins for the collider classes of the class table, which the physics module builds: the
// parameter class of the trigger and collision messages.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"

class StandInCollider : public Velto::Component
{
public:
    typedef Velto::Component Super;
    StandInCollider(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Component(label, mode) {}
    static constexpr int GetClassIDStatic() { return kColliderClassID; }
    int GetClassIDVirtualInternal() const override { return kColliderClassID; }
};

class StandInBoxCollider : public StandInCollider
{
public:
    typedef StandInCollider Super;
    StandInBoxCollider(ObjectMemLabel label, ObjectCreationMode mode) : StandInCollider(label, mode) {}
    static constexpr int GetClassIDStatic() { return kBoxColliderClassID; }
    int GetClassIDVirtualInternal() const override { return kBoxColliderClassID; }
};

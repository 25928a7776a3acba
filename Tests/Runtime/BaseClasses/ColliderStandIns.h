// Stand-ins for the collider classes of the class table, which the physics module builds: the
// parameter class of the trigger and collision messages.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"

class TestCollider : public Velto::Component
{
public:
    typedef Velto::Component Super;
    TestCollider(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Component(label, mode) {}
    static constexpr int GetClassIDStatic() { return kColliderClassID; }
    int GetClassIDVirtualInternal() const override { return kColliderClassID; }
};

class TestBoxCollider : public TestCollider
{
public:
    typedef TestCollider Super;
    TestBoxCollider(ObjectMemLabel label, ObjectCreationMode mode) : TestCollider(label, mode) {}
    static constexpr int GetClassIDStatic() { return kBoxColliderClassID; }
    int GetClassIDVirtualInternal() const override { return kBoxColliderClassID; }
};

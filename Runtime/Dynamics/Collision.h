// The records of the kit's reports: a trigger overlap, a touching pair with its contact points (the native
// `Collision` that collision messages carry), and a broken joint. The kit's callbacks only record them;
// the manager delivers them after the step.
#pragma once

#include <vector>

#include "Platform/PhysicsKit/NxTypes.h"
#include "Runtime/Math/Vector3.h"

class Collider;
class Rigidbody;

struct ContactPoint
{
    Collider* collider[2] = {nullptr, nullptr}; // null when the kit marks that shape as deleted
    Vector3f point;
    Vector3f normal; // as the kit reports it; side 1 sees it negated
};

struct Collision
{
    NxU32 events = 0; // 2 touch began, 4 touch ended, 8 still touching
    bool flipped = false; // the receiving side: false for side 0, true for side 1
    Rigidbody* rigidbody[2] = {nullptr, nullptr};
    Collider* collider[2] = {nullptr, nullptr};
    Vector3f normalForceSum;
    Vector3f frictionForceSum;
    Vector3f relativeVelocity; // actor 0's velocity minus actor 1's (zero for an actor that is not dynamic)
    std::vector<ContactPoint> contacts;
};

struct RecordedTrigger
{
    int status = 0; // 1 entered, 2 left, otherwise stays inside
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

struct RecordedJointBreak
{
    float force = 0;
    int jointInstanceID = 0; // 0 when the kit joint had no Joint
};

// The kit's callbacks: each appends to its list and never acts.
class TriggerMessage : public NxUserTriggerReport
{
public:
    explicit TriggerMessage(std::vector<RecordedTrigger>& list) : m_List(list) {}
    void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) override;

private:
    std::vector<RecordedTrigger>& m_List;
};

class ContactMessage : public NxUserContactReport
{
public:
    explicit ContactMessage(std::vector<Collision>& list) : m_List(list) {}
    void onContactNotify(NxContactPair& pair, NxU32 events) override;

private:
    std::vector<Collision>& m_List;
};

class BrokenJointMessage : public NxUserNotify
{
public:
    explicit BrokenJointMessage(std::vector<RecordedJointBreak>& list) : m_List(list) {}
    bool onJointBreak(float breakingImpulse, NxJoint& brokenJoint) override;
    void onWake(NxActor**, NxU32) override {}
    void onSleep(NxActor**, NxU32) override {}

private:
    std::vector<RecordedJointBreak>& m_List;
};

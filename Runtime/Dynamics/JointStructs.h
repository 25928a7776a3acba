// The stored records of the hinge, character and configurable joints: springs, motors, limits, soft limits
// and drives. Reading repairs values the kit must never see as NaN.
#pragma once

#include <limits>

#include "Runtime/Dynamics/DynamicsUtility.h"

// Transfer serves both directions: the fields pass through it in one fixed order, and only a read
// goes on to the repair, so writing stores the values as they stand.
struct JointSpring
{
    float spring = 0;
    float damper = 0;
    float targetPosition = 0; // degrees

    static const char* GetTypeString() { return "JointSpring"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", kDynamicsSimpleMeta);
        transfer.Transfer(damper, "damper", kDynamicsSimpleMeta);
        transfer.Transfer(targetPosition, "targetPosition", kDynamicsSimpleMeta);
        if (transfer.IsReading())
        {
            RepairNonFinite(spring, 0, "JointSpring", "spring");
            RepairNonFinite(damper, 0, "JointSpring", "damper");
            RepairNonFinite(targetPosition, 0, "JointSpring", "targetPosition");
        }
    }
};

// The two floats are repaired one by one, so a bad force does not disturb a good targetVelocity.
// freeSpin is an int, which cannot hold a NaN, and needs no repair.
struct JointMotor
{
    float targetVelocity = 0; // degrees per second
    float force = 0;
    int freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", kDynamicsSimpleMeta);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", static_cast<TransferMetaFlags>(256));
        if (transfer.IsReading())
        {
            RepairNonFinite(targetVelocity, 0, "JointMotor", "targetVelocity");
            RepairNonFinite(force, 0, "JointMotor", "force");
        }
    }
};

// Stored min, max, minBounce, maxBounce; each side also has a hardness the hinge hands the kit.
struct JointLimits
{
    // The members are grouped by side, while Transfer goes by kind: min, max, then the two
    // bounces. Reordering the members therefore leaves the transfer order alone.
    float min = 0; // degrees
    float minBounce = 0;
    // Transfer passes neither hardness, so reading a record leaves both as they were, 0 in a fresh
    // one.
    float minHardness = 0;
    float max = 0; // degrees
    float maxBounce = 0;
    float maxHardness = 0;

    static const char* GetTypeString() { return "JointLimits"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min", kDynamicsSimpleMeta);
        transfer.Transfer(max, "max", kDynamicsSimpleMeta);
        transfer.Transfer(minBounce, "minBounce", kDynamicsSimpleMeta);
        transfer.Transfer(maxBounce, "maxBounce", kDynamicsSimpleMeta);
        if (transfer.IsReading())
        {
            // Each value is checked alone and the sides are not compared: a min of 30 with a max
            // of 10 comes through unchanged.
            RepairNonFinite(min, 0, "JointLimits", "min");
            RepairNonFinite(max, 0, "JointLimits", "max");
            RepairNonFinite(minBounce, 0, "JointLimits", "minBounce");
            RepairNonFinite(maxBounce, 0, "JointLimits", "maxBounce");
        }
    }
};

struct SoftJointLimit
{
    // Nothing in the record tells which unit applies, so the code that uses it must know whether
    // limit has to go through JointRadians.
    float limit = 0; // degrees for angular limits, a distance for linear ones
    float bounciness = 0;
    float spring = 0;
    float damper = 0;

    static const char* GetTypeString() { return "SoftJointLimit"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit", kDynamicsSimpleMeta);
        transfer.Transfer(bounciness, "bounciness", kDynamicsSimpleMeta);
        transfer.Transfer(spring, "spring", kDynamicsSimpleMeta);
        transfer.Transfer(damper, "damper", kDynamicsSimpleMeta);
        if (transfer.IsReading())
        {
            RepairNonFinite(limit, 0, "SoftJointLimit", "limit");
            RepairNonFinite(bounciness, 0, "SoftJointLimit", "bounciness");
            RepairNonFinite(spring, 0, "SoftJointLimit", "spring");
            RepairNonFinite(damper, 0, "SoftJointLimit", "damper");
        }
    }
};

struct JointDrive
{
    int mode = 0; // 0 none, 1 position, 2 velocity, 3 both
    float positionSpring = 0;
    float positionDamper = 0;
    // The largest finite float leaves the drive practically uncapped, where 0 would allow it no
    // force.
    float maximumForce = std::numeric_limits<float>::max();

    static const char* GetTypeString() { return "JointDrive"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(mode, "mode", kDynamicsSimpleMeta);
        transfer.Transfer(positionSpring, "positionSpring", kDynamicsSimpleMeta);
        transfer.Transfer(positionDamper, "positionDamper", kDynamicsSimpleMeta);
        transfer.Transfer(maximumForce, "maximumForce", kDynamicsSimpleMeta);
        if (transfer.IsReading())
        {
            // The stored mode is a plain int and can hold any number: 3 passes, while 4 or -1 is
            // logged and becomes 0, so a bad record ends up with no drive.
            if (mode < 0 || mode > 3)
            {
                ErrorString(Format("JointDrive: mode %d is not a drive type; using 0", mode));
                mode = 0;
            }
            RepairNonFinite(positionSpring, 0, "JointDrive", "positionSpring");
            RepairNonFinite(positionDamper, 0, "JointDrive", "positionDamper");
            // The fallback here is the default, not 0 as for the spring and damper. Positive
            // infinity is swapped for the largest float without a repair call, since both mean a
            // force without a practical limit.
            if (std::isnan(maximumForce))
                RepairNonFinite(maximumForce, std::numeric_limits<float>::max(), "JointDrive", "maximumForce");
            else if (std::isinf(maximumForce))
                maximumForce = std::numeric_limits<float>::max();
        }
    }
};

// Degrees to the kit's radians.
inline float JointRadians(float degrees)
{
    // A full turn gives two pi. For 90 degrees: 90 / 360 is 0.25, times 2 is 0.5, times 3.1415927
    // is about 1.5708.
    return degrees / 360.0f * 2.0f * 3.1415927f;
}

// Rigs for the pose tests: a skeleton built from parents, identifiers, local transforms and axes, and a
// humanoid T-pose rig (root, 24 human bones with axes and limits, five fingers of three phalanges on each
// hand) whose right side mirrors its left.
#pragma once

#include <vector>

#include "Runtime/kinemor/human/Human.h"
#include "Runtime/kinemor/math/XformOps.h"

namespace rigtest
{
using kinemor::skeleton::Node;
using kinemor::skeleton::Skeleton;
using kinemor::skeleton::SkeletonPose;
using math::float4;
using math::xform;

// Owns the arrays a Skeleton and one local pose point into. Built once, then never resized.
struct TestRig
{
    std::vector<Node> nodes;
    std::vector<uint32_t> ids;
    std::vector<math::Axes> axes;
    std::vector<xform> reference;
    Skeleton skeleton;
    SkeletonPose pose;

    int AddNode(int parent, const float4& t, uint32_t id = 0, int axesId = -1)
    {
        Node node;
        node.m_ParentId = parent;
        node.m_AxesId = axesId;
        nodes.push_back(node);
        ids.push_back(id ? id : static_cast<uint32_t>(nodes.size()) * 101u);
        xform x;
        x.t = t;
        reference.push_back(x);
        return static_cast<int>(nodes.size()) - 1;
    }
    int AddAxes(const math::Axes& a)
    {
        axes.push_back(a);
        return static_cast<int>(axes.size()) - 1;
    }
    // Points the records at the arrays; call after the last node is added.
    void Bind()
    {
        skeleton.m_Count = static_cast<uint32_t>(nodes.size());
        skeleton.m_Node = nodes.empty() ? nullptr : nodes.data();
        skeleton.m_ID = ids.empty() ? nullptr : ids.data();
        skeleton.m_AxesCount = static_cast<uint32_t>(axes.size());
        skeleton.m_AxesArray = axes.empty() ? nullptr : axes.data();
        pose.m_Count = skeleton.m_Count;
        pose.m_X = reference.empty() ? nullptr : reference.data();
    }
};

// Axes with the given limits (radians) and decomposition type; other fields default.
inline math::Axes MakeAxes(const float4& minimum, const float4& maximum, uint32_t type = 1,
                           const float4& sign = float4(1, 1, 1, 1))
{
    math::Axes a;
    a.m_Limit.m_Min = minimum;
    a.m_Limit.m_Max = maximum;
    a.m_Type = type;
    a.m_Sgn = sign;
    return a;
}

// A humanoid T-pose: y up, the body's right towards +x, facing +z. Right-side axes flip their y and z
// signs so that equal muscle values on both sides give mirror-image poses.
struct HumanRig
{
    TestRig rig;
    kinemor::hand::Hand leftHand, rightHand;
    kinemor::human::Human human;

    HumanRig()
    {
        using namespace kinemor::human;
        const float4 lo(-0.6f, -0.8f, -1.4f, 0), hi(0.7f, 0.9f, 1.2f, 0);
        const float4 mirrorSign(1, -1, -1, 1);
        auto bone = [&](int humanBone, int parent, const float4& t, bool right) {
            const int axes = rig.AddAxes(MakeAxes(lo, hi, 1, right ? mirrorSign : float4(1, 1, 1, 1)));
            rig.axes.back().m_Length = math::length(t).tofloat();
            const int node = rig.AddNode(parent, t, 0, axes);
            if (humanBone >= 0)
                human.m_HumanBoneIndex[humanBone] = node;
            return node;
        };
        const int root = rig.AddNode(-1, float4(0, 0, 0, 0));
        const int hips = bone(kHips, root, float4(0, 1, 0, 0), false);
        for (int side = 0; side < 2; ++side)
        {
            const float sx = side ? 1.0f : -1.0f;
            const bool right = side == 1;
            const int upper = bone(kLeftUpperLeg + side, hips, float4(0.1f * sx, -0.05f, 0, 0), right);
            const int lower = bone(kLeftLowerLeg + side, upper, float4(0, -0.45f, 0.01f, 0), right);
            const int foot = bone(kLeftFoot + side, lower, float4(0, -0.45f, -0.01f, 0), right);
            bone(kLeftToes + side, foot, float4(0, -0.05f, 0.12f, 0), right);
        }
        const int spine = bone(kSpine, hips, float4(0, 0.1f, 0, 0), false);
        const int chest = bone(kChest, spine, float4(0, 0.2f, 0, 0), false);
        const int neck = bone(kNeck, chest, float4(0, 0.25f, 0, 0), false);
        const int head = bone(kHead, neck, float4(0, 0.1f, 0, 0), false);
        bone(kLeftEye, head, float4(-0.03f, 0.05f, 0.08f, 0), false);
        bone(kRightEye, head, float4(0.03f, 0.05f, 0.08f, 0), true);
        bone(kJaw, head, float4(0, -0.03f, 0.05f, 0), false);
        for (int side = 0; side < 2; ++side)
        {
            const float sx = side ? 1.0f : -1.0f;
            const bool right = side == 1;
            const int shoulder = bone(kLeftShoulder + side, chest, float4(0.05f * sx, 0.2f, 0, 0), right);
            const int upper = bone(kLeftUpperArm + side, shoulder, float4(0.1f * sx, 0, 0, 0), right);
            const int lower = bone(kLeftLowerArm + side, upper, float4(0.3f * sx, 0, -0.01f, 0), right);
            const int hand = bone(kLeftHand + side, lower, float4(0.25f * sx, 0, 0.01f, 0), right);
            kinemor::hand::Hand& h = right ? rightHand : leftHand;
            for (int finger = 0; finger < 5; ++finger)
            {
                int parent = hand;
                for (int phalanx = 0; phalanx < 3; ++phalanx)
                {
                    const float4 t = phalanx == 0 ? float4(0.08f * sx, 0, 0.04f - 0.02f * finger, 0)
                                                  : float4(0.03f * sx, 0, 0, 0);
                    parent = bone(-1, parent, t, right);
                    h.m_HandBoneIndex[3 * finger + phalanx] = parent;
                }
            }
        }
        rig.Bind();
        human.m_Skeleton = &rig.skeleton;
        human.m_SkeletonPose = &rig.pose;
        human.m_LeftHand = &leftHand;
        human.m_RightHand = &rightHand;
        human.m_HasLeftHand = true;
        human.m_HasRightHand = true;
    }
    HumanRig(const HumanRig&) = delete;
    HumanRig& operator=(const HumanRig&) = delete;
};
} // namespace rigtest

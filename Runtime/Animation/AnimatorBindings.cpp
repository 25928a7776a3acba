// Binding a controller's table to an animator's hierarchy, and writing evaluated values back.
#include "Runtime/Animation/AnimatorBindings.h"

#include <cmath>

#include "Runtime/Animation/AnimationPathHash.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/kinemor/Crc32.h"
#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/animation/ValueArray.h"
#include "Runtime/kinemor/skeleton/Skeleton.h"
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"

namespace VeltoEngine
{
namespace Animation
{
namespace
{
constexpr int kRectTransformID = 224;

void GenericBindingDestroyed(void* userData, void* sender, int eventType)
{
    if (eventType != kWillDestroyEvent)
        return;
    AnimatorGenericBindingConstant* constant = static_cast<AnimatorGenericBindingConstant*>(userData);
    // Transform curves keep their kind: the write-back numbers values per kind across all of them.
    for (BoundCurve& curve : constant->transformBindings)
        if (curve.targetObject == sender)
            curve.targetObject = nullptr;
    for (std::vector<BoundCurve>* list : {&constant->genericBindings, &constant->genericPPtrBindings})
        for (BoundCurve& curve : *list)
            if (curve.targetObject == sender)
                curve = BoundCurve();
}

template<class F>
void ForEachTarget(AnimatorGenericBindingConstant& constant, F f)
{
    for (std::vector<BoundCurve>* list : {&constant.transformBindings, &constant.genericBindings, &constant.genericPPtrBindings})
        for (BoundCurve& curve : *list)
            if (curve.targetObject)
                f(*curve.targetObject);
}

int SlotOfBindType(int bindType) { return bindType == 1 ? 0 : bindType == 2 ? 1 : 2; }

const float* TransformValue(const kinemor::ValueArray& values, int bindType, int index)
{
    const uint32_t count = bindType == 1 ? values.m_PositionCount : bindType == 2 ? values.m_QuaternionCount : values.m_ScaleCount;
    if (index < 0 || static_cast<uint32_t>(index) >= count)
        return nullptr;
    const ::math::float4* list = bindType == 1   ? values.m_PositionValues.Get()
                                        : bindType == 2 ? values.m_QuaternionValues.Get()
                                                        : values.m_ScaleValues.Get();
    return list[index].v;
}

// Stores without notifying and marks the change pending; the animator notifies the hierarchy once after.
// The comparing setters are the transform's only non-notifying stores, so an unchanged value leaves no
// pending bit (the same notification follows either way).
void WriteTransformValue(Transform& t, int bindType, const float* v)
{
    if (bindType == 1)
        t.SetLocalPositionOnCompareWithoutNotification(Vector3f(v[0], v[1], v[2]));
    else if (bindType == 2)
        t.SetLocalRotationOnCompareWithoutNotification(Normalize(Quaternionf(v[0], v[1], v[2], v[3])));
    else
        t.SetLocalScaleOnCompareWithoutNotification(Vector3f(v[0], v[1], v[2]));
}

bool DiffersFromConstant(const float* current, const float* constant, int n)
{
    for (int k = 0; k < n; ++k)
        if (!(std::fabs(current[k] - constant[k]) < 1e-5f))
            return true;
    return false;
}
} // namespace

void GenerateTransformBindingMapRecursive(Transform& transform, uint32_t reg, std::vector<TransformMapEntry>& out,
                                          const kinemor::animation::AvatarConstant* avatar, bool useSkeleton)
{
    const uint32_t hash = PathRegisterToHash(reg);
    int index = -1;
    if (avatar && useSkeleton && !avatar->m_AvatarSkeleton.IsNull())
        index = kinemor::skeleton::SkeletonFindNode(avatar->m_AvatarSkeleton.Get(), hash);
    else if (avatar && !useSkeleton && !avatar->m_SkeletonNameIDArray.IsNull())
        for (uint32_t i = 0; i < avatar->m_SkeletonNameIDCount && index < 0; ++i)
            if (avatar->m_SkeletonNameIDArray[i] == hash)
                index = static_cast<int>(i);
    out.push_back(TransformMapEntry{hash, &transform, index});
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
    {
        Transform& child = transform.GetChild(c);
        GenerateTransformBindingMapRecursive(child, AppendPathToHash(reg, child.GetName()), out, avatar, useSkeleton);
    }
}

size_t CalculateTransformBindingSizeBasedOnConstantOptimization(const AnimationSetBindings& table,
                                                                const std::vector<Transform*>& matched)
{
    size_t count = table.transformBindingsNonConstantSize;
    size_t offset = 0;
    for (size_t i = table.transformBindingsNonConstantSize; i < table.transformBindingsSize; ++i)
    {
        const int type = static_cast<int>(table.transformBindings[i].bindType);
        const int n = GetCurveCountForBindingType(static_cast<uint32_t>(type));
        const float* constant = table.constantCurveValues + offset;
        offset += static_cast<size_t>(n);
        const Transform* t = i < matched.size() ? matched[i] : nullptr;
        if (t == nullptr)
            continue;
        float current[4] = {};
        if (type == 1)
            current[0] = t->GetLocalPosition().x, current[1] = t->GetLocalPosition().y, current[2] = t->GetLocalPosition().z;
        else if (type == 2)
        {
            const Quaternionf& q = t->GetLocalRotation();
            current[0] = q.x, current[1] = q.y, current[2] = q.z, current[3] = q.w;
        }
        else
            current[0] = t->GetLocalScale().x, current[1] = t->GetLocalScale().y, current[2] = t->GetLocalScale().z;
        if (offset <= table.constantCurveValueCount && DiffersFromConstant(current, constant, n))
            count = i + 1;
    }
    return count;
}

AnimatorGenericBindingConstant* CreateAnimatorGenericBindings(const AnimationSetBindings& table, Transform& avatarRoot,
                                                              const kinemor::animation::AvatarConstant* avatar,
                                                              bool allowConstantOptimization, bool optimized)
{
    AnimatorGenericBindingConstant* constant = new AnimatorGenericBindingConstant();
    std::vector<TransformMapEntry> map;
    GenerateTransformBindingMapRecursive(avatarRoot, kEmptyPathRegister, map, avatar, !optimized);
    const auto findPath = [&map](uint32_t path) -> Transform* {
        for (const TransformMapEntry& e : map)
            if (e.path == path)
                return e.transform;
        return nullptr;
    };

    size_t kept = table.transformBindingsSize;
    if (!optimized)
    {
        std::vector<Transform*> matched(table.transformBindingsSize);
        for (size_t i = 0; i < table.transformBindingsSize; ++i)
            matched[i] = findPath(table.transformBindings[i].path);
        if (allowConstantOptimization)
        {
            kept = CalculateTransformBindingSizeBasedOnConstantOptimization(table, matched);
            constant->constantCurvesAtDefault = kept == table.transformBindingsNonConstantSize;
        }
        int perType[3] = {};
        constant->transformBindings.resize(kept);
        for (size_t i = 0; i < kept; ++i)
        {
            BoundCurve& curve = constant->transformBindings[i];
            const int type = static_cast<int>(table.transformBindings[i].bindType);
            curve.targetType = type;
            curve.targetObject = matched[i];
            const int position = perType[SlotOfBindType(type)]++;
            if (matched[i] == nullptr)
                continue;
            constant->hasRectTransform |= matched[i]->GetClassID() == kRectTransformID;
            constant->transformChangedMask |= type == 3 ? 11u : 3u;
            if (matched[i] == &avatarRoot)
                (type == 1 ? constant->rootPositionIndex : type == 2 ? constant->rootRotationIndex : constant->rootScaleIndex) = position;
        }
    }

    // Optimized: a path outside the skeleton stays unbound rather than falling to a transform without a
    // name index (the avatar root), which would receive values meant for another object.
    const auto targetOf = [&](uint32_t path) -> Transform* {
        if (!optimized)
            return findPath(path);
        const int node = avatar && !avatar->m_AvatarSkeleton.IsNull()
                             ? kinemor::skeleton::SkeletonFindNode(avatar->m_AvatarSkeleton.Get(), path)
                             : -1;
        if (node < 0)
            return nullptr;
        for (const TransformMapEntry& e : map)
            if (e.index == node)
                return e.transform;
        return nullptr;
    };
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    constant->genericBindings.resize(table.genericBindingsSize);
    for (size_t i = 0; i < table.genericBindingsSize; ++i)
        if (Transform* t = targetOf(table.genericBindings[i].path))
            cache.BindGeneric(table.genericBindings[i], *t, constant->genericBindings[i]);
    constant->genericPPtrBindings.resize(table.genericPPtrBindingsSize);
    for (size_t i = 0; i < table.genericPPtrBindingsSize; ++i)
        if (Transform* t = targetOf(table.genericPPtrBindings[i].path))
            cache.BindPPtrGeneric(table.genericPPtrBindings[i], *t, constant->genericPPtrBindings[i]);

    const size_t cut = optimized ? 0 : table.transformBindingsSize - kept;
    constant->valueCount = static_cast<uint32_t>(table.genericBindingsSize + table.genericPPtrBindingsSize +
                                                 table.transformBindingsSize - cut);
    ForEachTarget(*constant, [constant](Object& o) {
        if (!o.HasEvent(&GenericBindingDestroyed, constant))
            o.AddEvent(&GenericBindingDestroyed, constant);
    });
    return constant;
}

void DestroyAnimatorGenericBindings(AnimatorGenericBindingConstant* constant)
{
    if (constant == nullptr)
        return;
    ForEachTarget(*constant, [constant](Object& o) { o.RemoveEvent(&GenericBindingDestroyed, constant); });
    delete constant;
}

void SetGenericTransformPropertyValues(const AnimatorGenericBindingConstant& constant, const kinemor::ValueArray& values,
                                       Transform* skip)
{
    int perType[3] = {};
    for (const BoundCurve& curve : constant.transformBindings)
    {
        const int position = perType[SlotOfBindType(curve.targetType)]++;
        Transform* t = static_cast<Transform*>(curve.targetObject);
        if (t == nullptr || t == skip)
            continue;
        if (const float* v = TransformValue(values, curve.targetType, position))
            WriteTransformValue(*t, curve.targetType, v);
    }
}

bool HasGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& constant)
{
    return constant.rootPositionIndex != -1 || constant.rootRotationIndex != -1 || constant.rootScaleIndex != -1;
}

void SetGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& constant,
                                           const kinemor::ValueArray& values, Transform& root)
{
    const int32_t indices[3] = {constant.rootPositionIndex, constant.rootRotationIndex, constant.rootScaleIndex};
    for (int type = 1; type <= 3; ++type)
        if (indices[type - 1] != -1)
            if (const float* v = TransformValue(values, type, indices[type - 1]))
                WriteTransformValue(root, type, v);
    root.SendTransformChangedToModifiedTransforms();
}

void SetHumanTransformPropertyValues(Transform* const* slots, uint32_t count, const kinemor::skeleton::SkeletonPose& pose)
{
    if (count < 2)
        return;
    for (uint32_t i = 1; i < count && i < pose.m_Count; ++i)
        if (Transform* t = slots[i])
        {
            const ::math::xform& x = pose.m_X[i];
            t->SetLocalPositionOnCompareWithoutNotification(Vector3f(x.t.v[0], x.t.v[1], x.t.v[2]));
            t->SetLocalRotationOnCompareWithoutNotification(Normalize(Quaternionf(x.q.v[0], x.q.v[1], x.q.v[2], x.q.v[3])));
        }
}

void SetTransformPropertyApplyMainThread(Transform& transform, uint32_t genericMask, uint32_t avatarMask)
{
    if (genericMask != 0 || avatarMask != 0)
        transform.SendTransformChangedToModifiedTransforms();
}

void SetGenericFloatPropertyValues(const AnimatorGenericBindingConstant& constant, const kinemor::ValueArray& values)
{
    Object* pending = nullptr;
    const float* floats = values.m_FloatValues.IsNull() ? nullptr : values.m_FloatValues.Get();
    for (size_t i = 0; i < constant.genericBindings.size() && i < values.m_FloatCount; ++i)
    {
        const BoundCurve& curve = constant.genericBindings[i];
        if (curve.targetType == kUnboundKind)
            continue;
        if (SetBoundCurveFloatValue(curve, floats[i]) && curve.targetObject != pending)
        {
            if (pending)
                BoundCurveValueAwakeGeneric(*pending);
            pending = curve.targetObject;
        }
    }
    if (pending)
        BoundCurveValueAwakeGeneric(*pending);
}

void SetGenericPPtrPropertyValues(const AnimatorGenericBindingConstant& constant, const kinemor::ValueArray& values)
{
    Object* pending = nullptr;
    const int32_t* ints = values.m_IntValues.IsNull() ? nullptr : values.m_IntValues.Get();
    for (size_t i = 0; i < constant.genericPPtrBindings.size() && i < values.m_IntCount; ++i)
    {
        const BoundCurve& curve = constant.genericPPtrBindings[i];
        if (curve.targetType == kUnboundKind)
            continue;
        if (SetBoundCurveIntValue(curve, ints[i]) && curve.targetObject != pending)
        {
            if (pending)
                BoundCurveValueAwakeGeneric(*pending);
            pending = curve.targetObject;
        }
    }
    if (pending)
        BoundCurveValueAwakeGeneric(*pending);
}
} // namespace Animation
} // namespace VeltoEngine

// Binding a controller's table to an animator's hierarchy, and writing evaluated values back.
#include "Runtime/Animation/AnimatorBindings.h"

#include <cmath>

#include "Runtime/Animation/AnimationPathHash.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/kinemor/Crc32.h"
#include "Runtime/kinemor/animation/AnimationSet.h"
#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/animation/ControllerBinding.h"
#include "Runtime/kinemor/animation/ControllerConstant.h"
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

// The object is going away: forget it, so that unregistering later does not reach freed memory.
void ForgetRegistered(std::vector<Object*>& registered, Object* object, EventEntry::Callback* callback, void* userData)
{
    for (size_t i = 0; i < registered.size(); ++i)
        if (registered[i] == object)
        {
            registered[i] = registered.back();
            registered.pop_back();
            object->RemoveEvent(callback, userData);
            return;
        }
}

// Runs for each event of a registered target but acts on the destroy event alone. userData is the
// binding constant itself, so the constant must stay at one address while registered and must
// unregister before it is deleted.
void GenericBindingDestroyed(void* userData, void* sender, int eventType)
{
    if (eventType != kWillDestroyEvent)
        return;
    AnimatorGenericBindingConstant* constant = static_cast<AnimatorGenericBindingConstant*>(userData);
    // Transform curves keep their kind: the write-back numbers values per kind across all of them.
    for (BoundCurve& curve : constant->transformBindings)
        if (curve.targetObject == sender)
            curve.targetObject = nullptr;
    // These curves read their value by their own index in the list, so resetting one in place
    // leaves its neighbours' numbering intact. Erasing it would shift every later curve onto a
    // wrong value.
    for (std::vector<BoundCurve>* list : {&constant->genericBindings, &constant->genericPPtrBindings})
        for (BoundCurve& curve : *list)
            if (curve.targetObject == sender)
                curve = BoundCurve();
    ForgetRegistered(constant->registeredObjects, static_cast<Object*>(sender), &GenericBindingDestroyed, constant);
}

// Counterpart of GenericBindingDestroyed for the avatar side. Slots are set to null and never
// removed, because a slot's index in skeletonBindings is its skeleton node number and the writers
// test each slot for null.
void AvatarBindingDestroyed(void* userData, void* sender, int eventType)
{
    if (eventType != kWillDestroyEvent)
        return;
    AvatarBindingConstant* constant = static_cast<AvatarBindingConstant*>(userData);
    for (Transform*& slot : constant->skeletonBindings)
        if (slot == sender)
            slot = nullptr;
    for (FlattenedSkeletonTransform& record : constant->flattenedSkeletonTransforms)
        if (record.transform == sender)
            record.transform = nullptr;
    ForgetRegistered(constant->registeredObjects, static_cast<Object*>(sender), &AvatarBindingDestroyed, constant);
}

// Several curves often target one object, for example position and rotation of the same transform.
// The event pair of callback and userData is the key, so an object gets one entry per constant,
// while two constants can both watch it.
void RegisterOnce(std::vector<Object*>& registered, Object& object, EventEntry::Callback* callback, void* userData)
{
    if (object.HasEvent(callback, userData))
        return;
    object.AddEvent(callback, userData);
    registered.push_back(&object);
}

// Relies on the destroy callbacks having dropped dead objects from the list beforehand; otherwise
// RemoveEvent would be called on freed memory.
void UnregisterAll(std::vector<Object*>& registered, EventEntry::Callback* callback, void* userData)
{
    for (Object* object : registered)
        object->RemoveEvent(callback, userData);
    registered.clear();
}

// Visits an object once for each curve that targets it, so f has to cope with repeats.
// RegisterOnce does so through its HasEvent test.
template<class F>
void ForEachTarget(AnimatorGenericBindingConstant& constant, F f)
{
    for (std::vector<BoundCurve>* list : {&constant.transformBindings, &constant.genericBindings, &constant.genericPPtrBindings})
        for (BoundCurve& curve : *list)
            if (curve.targetObject)
                f(*curve.targetObject);
}

// Maps bind type 1 (position) to 0, 2 (rotation) to 1 and the rest (scale) to 2. This is the index
// of the per-type counters, and each loop that numbers transform values must use the same mapping.
int SlotOfBindType(int bindType) { return bindType == 1 ? 0 : bindType == 2 ? 1 : 2; }

// The index counts within one bind type, not across all bindings. Returns null when the value
// array holds fewer values of that type, in which case the caller leaves the transform as it is.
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

// Each component is compared on its own with a tolerance of 1e-5: 1.000004 against 1 counts as
// equal, 1.00002 as different. The negated test makes a NaN count as different, so such a binding
// is kept. A rotation and its negation also count as different, although they turn alike.
bool DiffersFromConstant(const float* current, const float* constant, int n)
{
    for (int k = 0; k < n; ++k)
        if (!(std::fabs(current[k] - constant[k]) < 1e-5f))
            return true;
    return false;
}
} // namespace

// Lists the transform and everything below it, parent before children, with the hash of its path
// from the starting transform. useSkeleton chooses what index means: the node in the avatar
// skeleton, or the position in the avatar's name ID array. It is -1 when the path is in neither or
// there is no avatar.
void GenerateTransformBindingMapRecursive(Transform& transform, uint32_t reg, std::vector<TransformMapEntry>& out,
                                          const kinemor::animation::AvatarConstant* avatar, bool useSkeleton)
{
    // reg is the running state of the path hash, and the finished hash is derived from it. The
    // recursion has to pass reg on, since AppendPathToHash continues from the running state rather
    // than from a finished hash.
    const uint32_t hash = PathRegisterToHash(reg);
    int index = -1;
    if (avatar && useSkeleton && !avatar->m_AvatarSkeleton.IsNull())
        index = kinemor::skeleton::SkeletonFindNode(avatar->m_AvatarSkeleton.Get(), hash);
    else if (avatar && !useSkeleton && !avatar->m_SkeletonNameIDArray.IsNull())
        for (uint32_t i = 0; i < avatar->m_SkeletonNameIDCount && index < 0; ++i)
            if (avatar->m_SkeletonNameIDArray[i] == hash)
                index = static_cast<int>(i);
    // Siblings with the same name produce the same hash and all get an entry. Lookups that take
    // the first match therefore pick the earliest one in this depth-first order.
    out.push_back(TransformMapEntry{hash, &transform, index});
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
    {
        Transform& child = transform.GetChild(c);
        GenerateTransformBindingMapRecursive(child, AppendPathToHash(reg, child.GetName()), out, avatar, useSkeleton);
    }
}

namespace
{
// Reads the current value of constant transform binding `i` into `out`; false when it has no transform.
typedef bool (*CurrentValueFn)(const void* context, size_t i, float* out);

// Returns how many leading transform bindings must stay. Non-constant bindings come first in the
// table and are all kept; the constant ones after them are kept up to the last whose value differs
// from the current one. With 5 non-constant bindings of 8, if only binding 6 differs the result is
// 7: binding 5 stays although it is equal, and only binding 7 is cut.
size_t KeptTransformBindings(const AnimationSetBindings& table, CurrentValueFn current, const void* context)
{
    size_t count = table.transformBindingsNonConstantSize;
    size_t offset = 0;
    for (size_t i = table.transformBindingsNonConstantSize; i < table.transformBindingsSize; ++i)
    {
        const int n = GetCurveCountForBindingType(table.transformBindings[i].bindType);
        const float* constant = table.constantCurveValues + offset;
        // The constants are packed back to back, so the offset must advance even for a binding
        // that is skipped below. If it did not, all later bindings would be compared with another
        // binding's constants.
        offset += static_cast<size_t>(n);
        float values[4] = {};
        // A binding without a current value has nothing to write to, so it does not extend the
        // kept range. It still stays if a later binding is kept.
        if (!current(context, i, values))
            continue;
        // offset already points past this binding's constants, so the test makes sure that all n
        // of them lie inside the table before they are read.
        if (offset <= table.constantCurveValueCount && DiffersFromConstant(values, constant, n))
            count = i + 1;
    }
    return count;
}

// Fills three floats for position and scale and four for rotation. The caller's fourth float is
// left untouched for the three-component types, hence the zeroed arrays at the call sites.
void ReadTransformValue(const Transform& t, uint32_t type, float* out)
{
    if (type == 1)
        out[0] = t.GetLocalPosition().x, out[1] = t.GetLocalPosition().y, out[2] = t.GetLocalPosition().z;
    else if (type == 2)
    {
        const Quaternionf& q = t.GetLocalRotation();
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
    }
    else
        out[0] = t.GetLocalScale().x, out[1] = t.GetLocalScale().y, out[2] = t.GetLocalScale().z;
}

// Context for CurrentFromTransform. Both pointers are borrowed from the caller, and matched runs
// parallel to the table's transform bindings.
struct MatchedTransforms
{
    const AnimationSetBindings* table;
    const std::vector<Transform*>* matched;
};

bool CurrentFromTransform(const void* context, size_t i, float* out)
{
    const MatchedTransforms& m = *static_cast<const MatchedTransforms*>(context);
    const Transform* t = i < m.matched->size() ? (*m.matched)[i] : nullptr;
    if (t == nullptr)
        return false;
    ReadTransformValue(*t, m.table->transformBindings[i].bindType, out);
    return true;
}

// Context for CurrentFromSkeletonPose, used when the bones have no transforms to read and the
// avatar's default pose stands for the current state.
struct SkeletonDefaults
{
    const AnimationSetBindings* table;
    const kinemor::animation::AvatarConstant* avatar;
};

bool CurrentFromSkeletonPose(const void* context, size_t i, float* out)
{
    const SkeletonDefaults& d = *static_cast<const SkeletonDefaults*>(context);
    if (d.avatar == nullptr || d.avatar->m_AvatarSkeleton.IsNull() || d.avatar->m_AvatarSkeletonPose.IsNull())
        return false;
    // The binding's path hash is looked up in the skeleton, and the node found is the index into
    // the pose. The pose count is checked separately because it is a different record from the
    // skeleton.
    const int node = kinemor::skeleton::SkeletonFindNode(d.avatar->m_AvatarSkeleton.Get(), d.table->transformBindings[i].path);
    const kinemor::skeleton::SkeletonPose& pose = *d.avatar->m_AvatarSkeletonPose.Get();
    if (node < 0 || static_cast<uint32_t>(node) >= pose.m_Count)
        return false;
    const uint32_t type = d.table->transformBindings[i].bindType;
    const ::math::float4& v = type == 1 ? pose.m_X[node].t : type == 2 ? pose.m_X[node].q : pose.m_X[node].s;
    // All four floats are copied for each type. For position and scale the fourth is not compared
    // later, as the caller looks at the type's own component count only.
    for (int k = 0; k < 4; ++k)
        out[k] = v.v[k];
    return true;
}

::math::float4* ValueSlot(kinemor::ValueArray& values, int bindType, int index)
{
    // Writable counterpart of TransformValue. Null stands for an index out of range or for a value
    // array without storage of that type.
    const uint32_t count = bindType == 1 ? values.m_PositionCount : bindType == 2 ? values.m_QuaternionCount : values.m_ScaleCount;
    kinemor::OffsetPtr<::math::float4>& list = bindType == 1 ? values.m_PositionValues : bindType == 2 ? values.m_QuaternionValues : values.m_ScaleValues;
    if (index < 0 || static_cast<uint32_t>(index) >= count || list.IsNull())
        return nullptr;
    return &list.Get()[index];
}

// Per kept transform binding, its position within its bind type goes into its node's entry of the map.
void BindControllerTQSMap(kinemor::animation::ControllerBindingConstant& binding, const AnimationSetBindings& table,
                          size_t kept, const std::vector<int>& nodes)
{
    // Without a map there is nothing to fill, and nodes is not looked at.
    if (binding.m_SkeletonTQSMap == nullptr)
        return;
    int perType[3] = {};
    for (size_t i = 0; i < kept; ++i)
    {
        const int type = static_cast<int>(table.transformBindings[i].bindType);
        // The counter advances before the node is checked. The value exists even when no skeleton
        // node matches, and skipping the count would shift all later values of that type. For
        // types 1, 2, 1 the positions are 0, 0, 1.
        const int position = perType[SlotOfBindType(type)]++;
        const int node = nodes[i];
        if (node < 0 || static_cast<uint32_t>(node) >= binding.m_SkeletonTQSMapCount)
            continue;
        kinemor::animation::SkeletonTQSMap& entry = binding.m_SkeletonTQSMap[node];
        (type == 1 ? entry.m_TIndex : type == 2 ? entry.m_QIndex : entry.m_SIndex) = position;
    }
}

// The values the animator starts from and falls back to: the hierarchy's current state, the bound
// properties' current values, and the controller's parameter defaults for the curves that drive them.
void InitializeDefaultValues(AnimatorGenericBindingConstant& constant, const kinemor::animation::AvatarConstant* avatar,
                             bool optimized)
{
    // Needs the curves bound and the controller binding created first, as it reads the former and
    // fills the latter's default value array. Without a controller binding or that array there is
    // nothing to initialize.
    kinemor::animation::ControllerBindingConstant* binding = constant.controllerBindingConstant;
    if (binding == nullptr || binding->m_DynamicValuesDefault == nullptr)
        return;
    kinemor::ValueArray& values = *binding->m_DynamicValuesDefault;
    if (!optimized)
    {
        int perType[3] = {};
        for (const BoundCurve& curve : constant.transformBindings)
        {
            // Same per-type numbering as the write-back in SetGenericTransformPropertyValues,
            // counting curves without a target too, so each default lands in the slot that the
            // write-back later reads for the same curve.
            const int position = perType[SlotOfBindType(curve.targetType)]++;
            const Transform* t = static_cast<const Transform*>(curve.targetObject);
            ::math::float4* slot = t ? ValueSlot(values, curve.targetType, position) : nullptr;
            if (slot == nullptr)
                continue;
            float v[4] = {0, 0, 0, 0};
            ReadTransformValue(*t, static_cast<uint32_t>(curve.targetType), v);
            *slot = ::math::float4(v[0], v[1], v[2], v[3]);
        }
    }
    else if (avatar && !avatar->m_AvatarSkeleton.IsNull() && !avatar->m_AvatarSkeletonPose.IsNull())
        kinemor::animation::ValueFromSkeletonPose(*avatar->m_AvatarSkeleton.Get(), *avatar->m_AvatarSkeletonPose.Get(),
                                                  binding->m_SkeletonTQSMap, values);
    // The float index is the curve's index in genericBindings. Unbound curves keep their slot with
    // whatever default the array already held.
    for (size_t i = 0; i < constant.genericBindings.size() && i < values.m_FloatCount; ++i)
        if (constant.genericBindings[i].targetType != kUnboundKind)
            values.m_FloatValues[i] = GetBoundCurveFloatValue(constant.genericBindings[i]);
    for (size_t i = 0; i < constant.genericPPtrBindings.size() && i < values.m_IntCount; ++i)
        if (constant.genericPPtrBindings[i].targetType != kUnboundKind)
            values.m_IntValues[i] = GetBoundCurveIntValue(constant.genericPPtrBindings[i]);

    // Comes last so that a parameter default replaces the property value read above where both
    // address the same slot. The copy looks up an index per controller value, so the index array
    // must be at least as long as the controller's value list, which the count test checks.
    const kinemor::animation::ControllerConstant* controller = binding->m_Controller;
    const kinemor::animation::AnimationSet* set = binding->m_AnimationSet;
    if (controller && set && set->m_AdditionalIndexArray && !controller->m_Values.IsNull() &&
        !controller->m_DefaultValues.IsNull() && set->m_AdditionalCount >= controller->m_Values->m_Count)
        kinemor::ValueArrayReverseCopy(controller->m_Values.Get(), controller->m_DefaultValues.Get(),
                                       binding->m_DynamicValuesConstant, &values, set->m_AdditionalIndexArray);
}
} // namespace

// Applies the cut rule of KeptTransformBindings to a kept hierarchy. matched has to be parallel to
// the table's transform bindings; a null or missing entry counts as having no current value.
size_t CalculateTransformBindingSizeBasedOnConstantOptimization(const AnimationSetBindings& table,
                                                                const std::vector<Transform*>& matched)
{
    const MatchedTransforms context{&table, &matched};
    return KeptTransformBindings(table, &CurrentFromTransform, &context);
}

// ---- Avatar binding constant ----------------------------------------------------------------------------

AvatarBindingConstant* CreateAvatarBindingConstant(Transform& avatarRoot, const kinemor::animation::AvatarConstant* avatar)
{
    // Starts with one empty slot per skeleton node. An avatar without a skeleton gives no slots,
    // and one without human bones gives slots that stay empty, so the result is a valid constant
    // in each case and not null.
    AvatarBindingConstant* constant = new AvatarBindingConstant();
    const kinemor::skeleton::Skeleton* skeleton =
        avatar && !avatar->m_AvatarSkeleton.IsNull() ? avatar->m_AvatarSkeleton.Get() : nullptr;
    const uint32_t count = skeleton ? skeleton->m_Count : 0;
    constant->skeletonBindings.assign(count, nullptr);
    if (count > 0 && avatar->m_HumanSkeletonIndexCount > 0 && !avatar->m_HumanSkeletonIndexArray.IsNull())
    {
        // Only human bones and the ancestors of the first (the hips' chain up to the root) may be bound.
        std::vector<bool> marked(count, false);
        const int32_t* human = avatar->m_HumanSkeletonIndexArray.Get();
        // Walks from the first human bone through its parents until the parent index is negative.
        // guard bounds the walk by the node count, so malformed parent links that form a loop
        // cannot hang it.
        for (int32_t n = human[0], guard = 0; n >= 0 && static_cast<uint32_t>(n) < count && guard <= static_cast<int32_t>(count);
             n = skeleton->m_Node[n].m_ParentId, ++guard)
            marked[static_cast<size_t>(n)] = true;
        for (uint32_t k = 1; k < avatar->m_HumanSkeletonIndexCount; ++k)
            if (human[k] >= 0 && static_cast<uint32_t>(human[k]) < count)
                marked[static_cast<size_t>(human[k])] = true;
        std::vector<TransformMapEntry> map;
        GenerateTransformBindingMapRecursive(avatarRoot, kEmptyPathRegister, map, avatar, true);
        // The first transform found for a node wins and later ones with the same path are ignored.
        // Unmarked nodes stay null, so transforms that match non-human bones are not moved by the
        // human write.
        for (const TransformMapEntry& e : map)
            if (e.index >= 0 && marked[static_cast<size_t>(e.index)] && constant->skeletonBindings[static_cast<size_t>(e.index)] == nullptr)
            {
                constant->skeletonBindings[static_cast<size_t>(e.index)] = e.transform;
                constant->transformChangedMask = 3;
            }
    }
    RegisterAvatarBindingObjects(*constant);
    return constant;
}

// Variant for a hierarchy whose bones are not transforms. The map is built with name ID indices,
// and only direct children of the avatar root are taken as exposed transforms.
AvatarBindingConstant* CreateAvatarBindingConstantOpt(Transform& avatarRoot, const kinemor::animation::AvatarConstant* avatar)
{
    AvatarBindingConstant* constant = new AvatarBindingConstant();
    const kinemor::skeleton::Skeleton* skeleton =
        avatar && !avatar->m_AvatarSkeleton.IsNull() ? avatar->m_AvatarSkeleton.Get() : nullptr;
    std::vector<TransformMapEntry> map;
    GenerateTransformBindingMapRecursive(avatarRoot, kEmptyPathRegister, map, avatar, false);
    for (const TransformMapEntry& e : map)
    {
        if (e.transform->GetParent() != &avatarRoot)
            continue;
        // Both indices start as the position in the name ID array. Only skeletonIndex is changed
        // below, so the index of the transform's own name survives in the record.
        FlattenedSkeletonTransform record{e.transform, e.index, e.index};
        // A skinned mesh exposed here follows its root bone rather than its own name.
        if (skeleton)
            if (Velto::GameObject* go = e.transform->GetGameObjectPtr())
                if (SkinnedMeshRenderer* skin = static_cast<SkinnedMeshRenderer*>(go->QueryComponentImplementation(kSkinnedMeshRendererClassID)))
                    if (Mesh* mesh = skin->GetMesh())
                        if (mesh->GetRootBoneNameHash() != 0)
                        {
                            const int node = kinemor::skeleton::SkeletonFindNode(skeleton, mesh->GetRootBoneNameHash());
                            // If the root bone is not in the skeleton, the record keeps following
                            // the transform's own name.
                            if (node >= 0)
                                record.skeletonIndex = node;
                        }
        // Tested after the root bone lookup on purpose: a skinned mesh whose own name is not in
        // the avatar still gets a record when its root bone is found.
        if (record.skeletonIndex != -1)
            constant->flattenedSkeletonTransforms.push_back(record);
    }
    RegisterAvatarBindingObjects(*constant);
    return constant;
}

// May be called again on a registered constant without doubling entries, because RegisterOnce
// skips objects that already carry the event.
void RegisterAvatarBindingObjects(AvatarBindingConstant& constant)
{
    for (Transform* t : constant.skeletonBindings)
        if (t)
            RegisterOnce(constant.registeredObjects, *t, &AvatarBindingDestroyed, &constant);
    for (const FlattenedSkeletonTransform& record : constant.flattenedSkeletonTransforms)
        if (record.transform)
            RegisterOnce(constant.registeredObjects, *record.transform, &AvatarBindingDestroyed, &constant);
}

void UnregisterAvatarBindingObjects(AvatarBindingConstant& constant)
{
    UnregisterAll(constant.registeredObjects, &AvatarBindingDestroyed, &constant);
}

// Unregisters before deleting, as the events hold the constant's address as userData and would
// otherwise call into freed memory when a transform is destroyed. Null is accepted.
void DestroyAvatarBindingConstant(AvatarBindingConstant* constant)
{
    if (constant == nullptr)
        return;
    UnregisterAvatarBindingObjects(*constant);
    delete constant;
}

// ---- Generic binding constant ---------------------------------------------------------------------------

AnimatorGenericBindingConstant* CreateAnimatorGenericBindings(const AnimationSetBindings& table, Transform& avatarRoot,
                                                              const kinemor::animation::AvatarConstant* avatar,
                                                              const kinemor::animation::ControllerConstant* controller,
                                                              bool allowConstantOptimization, bool optimized,
                                                              kinemor::memory::Allocator& alloc)
{
    // Builds in a fixed order: map the hierarchy, match the transform bindings, decide how many to
    // keep, bind the properties, then size and create the controller binding from the resulting
    // count. The defaults are read last because they need both the bound curves and the value
    // arrays.
    AnimatorGenericBindingConstant* constant = new AnimatorGenericBindingConstant();
    std::vector<TransformMapEntry> map;
    GenerateTransformBindingMapRecursive(avatarRoot, kEmptyPathRegister, map, avatar, !optimized);
    const auto findEntry = [&map](uint32_t path) -> const TransformMapEntry* {
        for (const TransformMapEntry& e : map)
            if (e.path == path)
                return &e;
        return nullptr;
    };
    const kinemor::skeleton::Skeleton* skeleton =
        avatar && !avatar->m_AvatarSkeleton.IsNull() ? avatar->m_AvatarSkeleton.Get() : nullptr;

    // Per transform binding: the matched transform (hierarchy kept) and its skeleton node.
    std::vector<Transform*> matched(table.transformBindingsSize, nullptr);
    // Holds skeleton node numbers in both modes. With the hierarchy kept the map is built against
    // the skeleton, so its index is the node; in optimized mode the node is looked up directly and
    // matched stays null.
    std::vector<int> nodes(table.transformBindingsSize, -1);
    for (size_t i = 0; i < table.transformBindingsSize; ++i)
    {
        if (optimized)
            nodes[i] = skeleton ? kinemor::skeleton::SkeletonFindNode(skeleton, table.transformBindings[i].path) : -1;
        else if (const TransformMapEntry* e = findEntry(table.transformBindings[i].path))
            matched[i] = e->transform, nodes[i] = e->index;
    }

    size_t kept = table.transformBindingsSize;
    if (allowConstantOptimization)
    {
        const MatchedTransforms fromTransforms{&table, &matched};
        const SkeletonDefaults fromPose{&table, avatar};
        // Both calls apply the same cut and differ in where the current value comes from: live
        // transforms, or the avatar's default pose when optimized.
        kept = optimized ? KeptTransformBindings(table, &CurrentFromSkeletonPose, &fromPose)
                         : KeptTransformBindings(table, &CurrentFromTransform, &fromTransforms);
        // True when not one constant binding had to be kept, so the constant curves add no values
        // for transforms at all.
        constant->constantCurvesAtDefault = kept == table.transformBindingsNonConstantSize;
    }
    // In optimized mode transformBindings stays empty, so SetGenericTransformPropertyValues has
    // nothing to write; the transform values reach the skeleton through the TQS map instead.
    if (!optimized)
    {
        int perType[3] = {};
        constant->transformBindings.resize(kept);
        for (size_t i = 0; i < kept; ++i)
        {
            BoundCurve& curve = constant->transformBindings[i];
            const int type = static_cast<int>(table.transformBindings[i].bindType);
            curve.targetType = type;
            curve.targetObject = matched[i];
            // Counted before the null check so that an unmatched binding still uses up its value,
            // as in the other loops that number values per type.
            const int position = perType[SlotOfBindType(type)]++;
            if (matched[i] == nullptr)
                continue;
            constant->hasRectTransform |= matched[i]->GetClassID() == kRectTransformID;
            // Masks of all bound curves are merged. Position and rotation contribute 3; scale
            // contributes 11, which is 3 with bit 8 added.
            constant->transformChangedMask |= type == 3 ? 11u : 3u;
            // Stores the position within the type, not the binding index, because
            // SetGenericRootTransformPropertyValues passes it straight to TransformValue. An index
            // left at -1 means that part of the root is not animated.
            if (matched[i] == &avatarRoot)
                (type == 1 ? constant->rootPositionIndex : type == 2 ? constant->rootRotationIndex : constant->rootScaleIndex) = position;
        }
    }

    // Optimized: a path outside the skeleton stays unbound rather than falling to a transform without a
    // name index (the avatar root), which would receive values meant for another object.
    const auto targetOf = [&](uint32_t path) -> Transform* {
        if (!optimized)
        {
            const TransformMapEntry* e = findEntry(path);
            return e ? e->transform : nullptr;
        }
        const int node = skeleton ? kinemor::skeleton::SkeletonFindNode(skeleton, path) : -1;
        if (node < 0)
            return nullptr;
        for (const TransformMapEntry& e : map)
            if (e.index == node)
                return e.transform;
        return nullptr;
    };
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    // Resized to the full table even if paths do not match. Unmatched curves stay
    // default-constructed, which keeps curve i paired with float value i.
    constant->genericBindings.resize(table.genericBindingsSize);
    for (size_t i = 0; i < table.genericBindingsSize; ++i)
        if (Transform* t = targetOf(table.genericBindings[i].path))
            cache.BindGeneric(table.genericBindings[i], *t, constant->genericBindings[i]);
    constant->genericPPtrBindings.resize(table.genericPPtrBindingsSize);
    for (size_t i = 0; i < table.genericPPtrBindingsSize; ++i)
        if (Transform* t = targetOf(table.genericPPtrBindings[i].path))
            cache.BindPPtrGeneric(table.genericPPtrBindings[i], *t, constant->genericPPtrBindings[i]);

    // The value count covers each property binding and the kept transform bindings. With 4
    // generic, 1 object reference and 10 transform bindings of which 7 are kept, cut is 3 and the
    // count is 4 + 1 + 10 - 3 = 12.
    const size_t cut = table.transformBindingsSize - kept;
    constant->valueCount = static_cast<uint32_t>(table.genericBindingsSize + table.genericPPtrBindingsSize +
                                                 table.transformBindingsSize - cut);
    constant->controllerBindingConstant =
        kinemor::animation::CreateControllerBindingConstant(controller, table.animationSet, constant->valueCount, avatar, alloc);
    // Must use the same kept count as the value count above. A larger one would put positions into
    // the map for which no value was reserved.
    if (constant->controllerBindingConstant)
        BindControllerTQSMap(*constant->controllerBindingConstant, table, kept, nodes);
    RegisterGenericBindingObjects(*constant);
    InitializeDefaultValues(*constant, avatar, optimized);
    return constant;
}

void RegisterGenericBindingObjects(AnimatorGenericBindingConstant& constant)
{
    ForEachTarget(constant, [&constant](Object& o) {
        RegisterOnce(constant.registeredObjects, o, &GenericBindingDestroyed, &constant);
    });
}

void UnregisterGenericBindingObjects(AnimatorGenericBindingConstant& constant)
{
    UnregisterAll(constant.registeredObjects, &GenericBindingDestroyed, &constant);
}

// alloc has to be the allocator given to CreateAnimatorGenericBindings, since the controller
// binding was made from it. The constant itself comes from new and is deleted separately.
void DestroyAnimatorGenericBindings(AnimatorGenericBindingConstant* constant, kinemor::memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    UnregisterGenericBindingObjects(*constant);
    kinemor::animation::DestroyControllerBindingConstant(constant->controllerBindingConstant, alloc);
    delete constant;
}

// Stores values without notifying, so the caller has to follow up with
// SetTransformPropertyApplyMainThread or the changes stay pending. skip names one transform to
// leave alone, and null skips none.
void SetGenericTransformPropertyValues(const AnimatorGenericBindingConstant& constant, const kinemor::ValueArray& values,
                                       Transform* skip)
{
    int perType[3] = {};
    for (const BoundCurve& curve : constant.transformBindings)
    {
        // Advances for null and skipped targets as well; otherwise leaving out one transform would
        // hand its value to the next curve of the same type.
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

// Writes the root's own curves separately, for the case where the general write was told to skip
// it. Parts the controller does not animate keep their value.
void SetGenericRootTransformPropertyValues(const AnimatorGenericBindingConstant& constant,
                                           const kinemor::ValueArray& values, Transform& root)
{
    const int32_t indices[3] = {constant.rootPositionIndex, constant.rootRotationIndex, constant.rootScaleIndex};
    for (int type = 1; type <= 3; ++type)
        if (indices[type - 1] != -1)
            if (const float* v = TransformValue(values, type, indices[type - 1]))
                WriteTransformValue(root, type, v);
    // Unlike the other transform writers here, this one notifies by itself, and the call is made
    // even if no value was written.
    root.SendTransformChangedToModifiedTransforms();
}

// Takes a local pose, and sets position and rotation but not scale. Node i of the pose goes to
// slot i.
void SetHumanTransformPropertyValues(const AvatarBindingConstant& constant, const kinemor::skeleton::SkeletonPose& pose)
{
    Transform* const* slots = constant.skeletonBindings.data();
    const uint32_t count = static_cast<uint32_t>(constant.skeletonBindings.size());
    if (count < 2)
        return;
    // Starts at 1, so node 0 of the skeleton is not written even if a transform is bound to it.
    // The second bound covers a pose with fewer nodes than the skeleton.
    for (uint32_t i = 1; i < count && i < pose.m_Count; ++i)
        if (Transform* t = slots[i])
        {
            const ::math::xform& x = pose.m_X[i];
            t->SetLocalPositionOnCompareWithoutNotification(Vector3f(x.t.v[0], x.t.v[1], x.t.v[2]));
            t->SetLocalRotationOnCompareWithoutNotification(Normalize(Quaternionf(x.q.v[0], x.q.v[1], x.q.v[2], x.q.v[3])));
        }
}

// Expects the pose in global space, unlike SetHumanTransformPropertyValues. Records whose
// transform was destroyed hold null and are skipped, as are nodes outside the pose.
void SetFlattenedSkeletonTransformsMainThread(const AvatarBindingConstant& constant,
                                              const kinemor::skeleton::SkeletonPose& globalPose)
{
    for (const FlattenedSkeletonTransform& record : constant.flattenedSkeletonTransforms)
    {
        if (record.transform == nullptr || record.skeletonIndex < 0 || static_cast<uint32_t>(record.skeletonIndex) >= globalPose.m_Count)
            continue;
        const ::math::xform& x = globalPose.m_X[record.skeletonIndex];
        record.transform->SetPositionAndRotationSafe(Vector3f(x.t.v[0], x.t.v[1], x.t.v[2]),
                                                     Normalize(Quaternionf(x.q.v[0], x.q.v[1], x.q.v[2], x.q.v[3])));
    }
}

// The second step after the non-notifying stores. A mask of 0 on both sides means that no
// transform was bound, so the hierarchy needs no notification.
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
        // Awake calls are grouped by runs of the same object. If curves 0 and 1 change A and curve
        // 2 changes B, A is awakened once when B is reached and B after the loop. A curve whose
        // set returns false neither starts nor ends a run. An object whose curves are not adjacent
        // can be awakened more than once.
        if (SetBoundCurveFloatValue(curve, floats[i]) && curve.targetObject != pending)
        {
            if (pending)
                BoundCurveValueAwakeGeneric(*pending);
            pending = curve.targetObject;
        }
    }
    // The loop awakens an object only when the next one turns up, so the last changed object is
    // still waiting here.
    if (pending)
        BoundCurveValueAwakeGeneric(*pending);
}

// Same run grouping as SetGenericFloatPropertyValues, with the integer values indexed by the
// curve's place in genericPPtrBindings.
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
    // Without this the last object in the list to change would keep its new reference but not get
    // its awake call.
    if (pending)
        BoundCurveValueAwakeGeneric(*pending);
}
} // namespace Animation
} // namespace VeltoEngine

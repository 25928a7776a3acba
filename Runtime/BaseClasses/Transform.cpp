// Transform hierarchy: local values, re-parenting, sibling order, change notification, path lookups,
// the repair after loading and the transform merge used by the unique-transform rule.
//
// Sections: construction and type · local values · notification · hierarchy · lifecycle · paths ·
// merge · registration.
#include "Runtime/BaseClasses/Transform.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Holds a transform's local values and its links to father and children, and tells the subtree
// when they change. A notifying setter stores the value and starts a walk that clears cached world
// matrices, sets a shared change stamp and sends messages; the OnCompare setters only record
// pending bits, which a later walk picks up. Changes to links also move a process-wide hierarchy
// version. Links read from a file are repaired before anything walks them, because the subtree
// walks and the climbs to the root rely on the hierarchy being a tree.
const float kEpsilon = 1e-5f;
// Compared with squared lengths, so it stands for a distance of 1e-5.
const float kCompareEpsilonSqr = 1e-10f;
// Counts the FindRelativeTransformWithPath calls in progress, including those reached again
// through FindActiveTransformWithPath.
int s_FindNesting = 0;

Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float magnitude = Magnitude(q);
    // The negated test also catches a NaN magnitude, which `magnitude < kEpsilon` would let
    // through to the division.
    if (!(magnitude >= kEpsilon))
        return Quaternionf::identity();
    return q / magnitude;
}

// Infinite or NaN: every exponent bit set.
float FiniteOrZero(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    // 1.0f has the bits 0x3F800000, which the mask leaves different from 0x7F800000, so it is
    // kept; infinity is exactly 0x7F800000 and becomes 0.
    return (bits & 0x7F800000u) == 0x7F800000u ? 0.0f : value;
}

// Does nothing for a transform without a game object.
void SendToGameObject(Transform& transform, const MessageIdentifier& message)
{
    if (Velto::GameObject* gameObject = transform.GetGameObjectPtr())
    {
        MessageData data;
        gameObject->SendMessageAny(message, data);
    }
}

// `name` is usually one segment inside a longer path and has no terminator at `length`, so the
// lengths are compared first. That also keeps "Arm" from matching "Armor".
bool NameMatches(const Transform& transform, const char* name, size_t length)
{
    const char* own = transform.GetName();
    return std::strlen(own) == length && std::memcmp(own, name, length) == 0;
}

// Tied to scope so that every return of the recursive lookup gives its count back.
struct FindNestingScope
{
    FindNestingScope() { ++s_FindNesting; }
    ~FindNestingScope() { --s_FindNesting; }
};
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Construction and type

int ComputeLocalTransformType(const Vector3f& scale)
{
    const float eps = 1e-4f;
    // Neighbouring axes are compared. (2, 2, 2) is uniform and (1, 1, 1) counts as no scale.
    if (std::fabs(scale.x - scale.y) < eps && std::fabs(scale.y - scale.z) < eps)
    {
        if (std::fabs(scale.x - 1.0f) < eps)
            return kTransformTypeNoScale;
        // A uniform negative scale is reported as non-uniform plus mirrored, since the mirrored
        // bit never stands alone: (-2, -2, -2) gives the same type as (1, -1, 1).
        return scale.x < 0.0f ? (kTransformTypeNonUniformScale | kTransformTypeMirrored) : kTransformTypeUniformScale;
    }
    // The product is negative when one or three axes are negative. (1, -1, 1) mirrors, while (-1,
    // -1, 1) gives +1 and is plain non-uniform; an axis of 0 also gives plain non-uniform.
    return scale.x * scale.y * scale.z < 0.0f ? (kTransformTypeNonUniformScale | kTransformTypeMirrored)
                                              : kTransformTypeNonUniformScale;
}

// All three value bits start out pending, so the first notification reports position, rotation and
// scale whatever bits it was sent with.
Transform::Transform(ObjectMemLabel label, ObjectCreationMode mode)
    : Velto::Component(label, mode)
    , m_LocalRotation(Quaternionf::identity())
    , m_LocalPosition(Vector3f::zero)
    , m_LocalScale(Vector3f::one)
    , m_WorldTypeCache(0)
    , m_WorldMatrixCacheValid(false)
    , m_HasChanged(false)
    , m_PendingChanges(kPositionRotationScale)
    , m_LocalTransformType(0)
    , m_SendsTransformChanged(false)
    , m_ChangeStamp(NewChangeStamp())
    , m_Children(kMemDynamicArray)
{
}

// Both counters are constant-initialised, so they already hold 1 for a transform built during
// static initialisation.
std::atomic<uint64_t> Transform::s_HierarchyVersion{1};
std::atomic<uint64_t> Transform::s_NextChangeStamp{1};

// The child list frees its own storage unless it borrows it; children and father are not touched.
Transform::~Transform() { HierarchyChanged(); }

// The type is derived from m_LocalScale, so code that writes the scale directly has to call this
// afterwards.
void Transform::RecalculateTransformType()
{
    m_LocalTransformType = static_cast<uint8_t>(ComputeLocalTransformType(m_LocalScale));
}

template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", 0x800);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", 0x800);
    transfer.Transfer(m_LocalScale, "m_LocalScale", 0x800);
    // The type is not part of the transferred data and has to be worked out again from the scale
    // just read.
    if (transfer.IsReading())
        RecalculateTransformType();
    // A copy into another transform keeps the destination's place in its hierarchy.
    if (!transfer.HasFlag(kObjectCopy))
    {
        // Reading replaces the father and the child list without going through the hierarchy
        // methods, so the version is moved here.
        if (transfer.IsReading())
            HierarchyChanged();
        transfer.Transfer(m_Children, "m_Children", 0x10041);
        transfer.Transfer(m_Father, "m_Father", 0x10001);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Transform)

// ---------------------------------------------------------------------------------------------------
// Local values

void Transform::SetLocalPosition(const Vector3f& position)
{
    // Stored and announced even when the value is unchanged;
    // SetLocalPositionOnCompareWithoutNotification is the one that compares.
    m_LocalPosition = position;
    SendTransformChanged(kChangedPosition);
}

void Transform::SetLocalRotationSafe(const Quaternionf& rotation)
{
    // A rotation of nearly zero length becomes identity, so what is stored can be used as a
    // rotation.
    m_LocalRotation = NormalizeSafe(rotation);
    SendTransformChanged(kChangedRotation);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    const float toRadians = 0.017453294f;
    // EulerToQuaternion is given radians: 90 degrees goes in as about 1.5708.
    SetLocalRotationSafe(EulerToQuaternion(degrees * toRadians));
}

Vector3f Transform::GetLocalEulerAngles() const
{
    const float toDegrees = 57.295776f;
    // Normalised again because the stored rotation need not have unit length: loading and the
    // OnCompare setter store it as given.
    return QuaternionToEuler(NormalizeSafe(m_LocalRotation)) * toDegrees;
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    // Done before the notification, so a message handler already sees the type that belongs to the
    // new scale.
    RecalculateTransformType();
    SendTransformChanged(kPositionRotationScale);
}

void Transform::SetLocalPositionOnCompareWithoutNotification(const Vector3f& position)
{
    // A move of 0.000005 squares to 2.5e-11, below the limit, and is dropped. A larger one is
    // stored with its bit pending; the cached matrix and the descendants are not touched until a
    // walk sends it.
    if (SqrMagnitude(position - m_LocalPosition) < kCompareEpsilonSqr)
        return;
    m_LocalPosition = position;
    m_PendingChanges |= kChangedPosition;
    m_ChangeStamp = NewChangeStamp();
}

void Transform::SetLocalRotationOnCompareWithoutNotification(const Quaternionf& rotation)
{
    // q and -q describe the same rotation, so being close to either counts as unchanged.
    if (SqrMagnitude(m_LocalRotation - rotation) < kCompareEpsilonSqr ||
        SqrMagnitude(m_LocalRotation + rotation) < kCompareEpsilonSqr)
        return;
    // Stored as given, without normalising.
    m_LocalRotation = rotation;
    m_PendingChanges |= kChangedRotation;
    m_ChangeStamp = NewChangeStamp();
}

void Transform::SetLocalScaleOnCompareWithoutNotification(const Vector3f& scale)
{
    if (!(SqrMagnitude(scale - m_LocalScale) < kCompareEpsilonSqr))
    {
        m_LocalScale = scale;
        m_PendingChanges |= kChangedScale;
        m_ChangeStamp = NewChangeStamp();
    }
    // Outside the comparison, so the type agrees with m_LocalScale on return even if the new scale
    // was ignored.
    RecalculateTransformType();
}

// ---------------------------------------------------------------------------------------------------
// Notification

void Transform::SendTransformChanged(int bits)
{
    // One stamp is drawn before the walk, so the whole subtree carries the same one.
    SendTransformChanged(bits, NewChangeStamp());
}

namespace
{
// One open level of a walk. The position is an index, not an iterator, because a visit may change
// the child list between steps.
struct WalkFrame
{
    Transform* transform;
    size_t next; // the next child to visit
    int bits;    // what its children are visited with
};

// One stack per thread keeps walks on different threads apart, and its storage is reused from walk
// to walk.
std::vector<WalkFrame>& WalkStack()
{
    static thread_local std::vector<WalkFrame> s_Stack;
    return s_Stack;
}
} // namespace

template <class Visit>
void Transform::WalkSubtree(Transform& root, int bits, Visit visit)
{
    // The root is visited before its child list is looked at, since the visit may change that
    // list.
    const int rootBits = visit(root, bits);
    if (rootBits < 0 || root.m_Children.empty())
        return;
    std::vector<WalkFrame>& stack = WalkStack();
    // Marks where this walk's frames begin. If an outer walk holds 3 frames and its visit starts
    // another walk, the inner one has base 3 and stops when the stack is back to 3, leaving the
    // outer frames in place.
    const size_t base = stack.size();
    stack.push_back({&root, 0, rootBits});
    while (stack.size() > base)
    {
        WalkFrame& top = stack.back();
        if (top.next >= top.transform->m_Children.size())
        {
            stack.pop_back();
            continue;
        }
        // `next` is advanced before the visit; afterwards `top` may point into storage the stack
        // has given up.
        Transform* child = top.transform->m_Children[top.next++].Resolve();
        // Copied for the same reason: a nested walk may grow the stack.
        const int childBits = top.bits;
        if (child == nullptr)
            continue;
        // The visit may walk a subtree of its own on the same stack, which may move it: `top` is not read again.
        const int own = visit(*child, childBits);
        // A leaf gets no frame, and a negative result leaves out everything below the child.
        if (own >= 0 && !child->m_Children.empty())
            stack.push_back({child, 0, own});
    }
}

void Transform::SendTransformChanged(int bits, uint64_t stamp)
{
    WalkSubtree(*this, bits, [stamp](Transform& transform, int inherited) {
        // Bits recorded by the setters without notification join the inherited ones. They are
        // cleared before any message goes out, so a change a handler makes in response stays
        // pending instead of being wiped.
        const int changes = inherited | transform.m_PendingChanges;
        transform.m_PendingChanges = 0;
        transform.m_WorldMatrixCacheValid = false;
        transform.m_HasChanged = true;
        transform.m_ChangeStamp = stamp;

        if (transform.m_SendsTransformChanged || (changes & kChangedParent))
        {
            if (Velto::GameObject* gameObject = transform.GetGameObjectPtr())
            {
                if (transform.m_SendsTransformChanged)
                {
                    MessageData data;
                    // The receiver gets the combined bits, not just those the call was started
                    // with.
                    data.SetInt(changes);
                    gameObject->SendMessageAny(kTransformChanged, data);
                }
                if (changes & (kChangedParent | kChangedSiblingOrder))
                {
                    gameObject->TransformParentHasChanged();
                    MessageData data;
                    gameObject->SendMessageAny(kTransformParentChanged, data);
                }
            }
        }
        // Turning or scaling a father moves its children in the world, so they are told of a
        // position change as well: rotation alone (2) reaches the children as 3. The other bits
        // are passed down too, so kChangedParent reaches all descendants.
        return changes | kChangedPosition;
    });
}

void Transform::SendBeforeParentingChanged()
{
    // Goes to the whole subtree, and has to run while the old links still stand.
    WalkSubtree(*this, 0, [](Transform& transform, int) {
        SendToGameObject(transform, kBeforeTransformParentChanged);
        return 0;
    });
}

void Transform::SetCacheDirty()
{
    SetCacheDirty(NewChangeStamp());
}

void Transform::SetCacheDirty(uint64_t stamp)
{
    // Sends nothing and leaves pending bits alone, so a later notification still reports them.
    WalkSubtree(*this, 0, [stamp](Transform& transform, int) {
        transform.m_WorldMatrixCacheValid = false;
        transform.m_HasChanged = true;
        transform.m_ChangeStamp = stamp;
        return 0;
    });
}

void Transform::Restamp(uint64_t stamp)
{
    WalkSubtree(*this, 0, [stamp](Transform& transform, int) {
        transform.m_ChangeStamp = stamp;
        return 0;
    });
}

void Transform::SendTransformChangedToModifiedTransforms()
{
    // Looks for the topmost transforms with pending bits. Sending from one covers its whole
    // subtree and clears the bits there, so -1 keeps this walk from going below it. With a clean
    // root, a child pending 2 and a grandchild pending 1, the child is sent 2 and the grandchild
    // 3, each once.
    WalkSubtree(*this, 0, [](Transform& transform, int) {
        if (!transform.m_PendingChanges)
            return 0;
        transform.SendTransformChanged(transform.m_PendingChanges);
        return -1;
    });
}

void Transform::BroadcastMessageAny(const MessageIdentifier& message, MessageData& data)
{
    WalkSubtree(*this, 0, [&](Transform& transform, int) {
        // A transform without a game object is passed over, but its children are still visited.
        if (Velto::GameObject* gameObject = transform.GetGameObjectPtr())
            gameObject->SendMessageAny(message, data);
        return 0;
    });
}

int Transform::CalculateSupportedMessages()
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    // 8 is the bit SupportedMessagesDidChange tests; the two must agree.
    return gameObject && gameObject->WillHandleMessage(kTransformChanged) ? 8 : 0;
}

void Transform::SupportedMessagesDidChange(int mask)
{
    // Compared before the flag is stored, so the hierarchy version moves only on a real change.
    if (m_SendsTransformChanged != ((mask & 8) != 0))
        HierarchyChanged();
    m_SendsTransformChanged = (mask & 8) != 0;
}

// ---------------------------------------------------------------------------------------------------
// Hierarchy

int Transform::Find(const Transform* child) const
{
    // A linear search by resolved pointer that returns the first match. Callers recognise a
    // missing child by a result equal to the child count.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i].Resolve() == child)
            return static_cast<int>(i);
    return GetChildrenCount();
}

void Transform::RemoveChildEntry(int index)
{
    const size_t count = m_Children.size();
    // An index equal to the count is ignored, which lets ClearChild pass on Find's "not found"
    // result unchecked.
    if (index < 0 || static_cast<size_t>(index) >= count)
        return;
    HierarchyChanged();
    // Shifts instead of swapping with the last entry, to keep sibling order. Removing index 1 from
    // [A, B, C, D] gives [A, C, D, D], and the pop leaves [A, C, D].
    for (size_t i = static_cast<size_t>(index); i + 1 < count; ++i)
        m_Children[i] = m_Children[i + 1];
    m_Children.pop_back();
}

void Transform::ClearChild(Transform* child)
{
    // Removes the first matching entry only; the child's own father reference is left to the
    // caller.
    RemoveChildEntry(Find(child));
}

bool Transform::SetParent(Transform* parent, SetParentOption options)
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::GameObject* parentObject = parent ? parent->GetGameObjectPtr() : nullptr;
    // The refusals come before the first message and the first link change, so a false result
    // leaves everything as it was.
    if ((gameObject && gameObject->IsDestroying()) || (parentObject && parentObject->IsDestroying()))
        return false;

    Transform* father = GetParent();
    Velto::GameObject* fatherObject = father ? father->GetGameObjectPtr() : nullptr;
    if ((fatherObject && fatherObject->IsActivating()) || (parentObject && parentObject->IsActivating()))
    {
        VELTO_LOG("Cannot change GameObject hierarchy while activating or deactivating the parent.", kError,
                  GetInstanceID());
        return false;
    }
    // Starts at the new parent itself, so parenting a transform to itself is refused as well as to
    // a descendant. A null parent skips the loop.
    for (Transform* walk = parent; walk; walk = walk->GetParent())
        if (walk == this)
            return false;

    SendBeforeParentingChanged();

    Vector3f worldPosition;
    Quaternionf worldRotation;
    // World values depend on the chain of fathers, so they are read before the links change.
    GetPositionAndRotation(worldPosition, worldRotation);
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    HierarchyChanged();
    // The transform leaves the old list first and is then appended to the new one. Setting the
    // current father again therefore moves it to the end: [A, B, C] becomes [B, C, A] for A.
    if (father)
        father->ClearChild(this);
    if (parent)
        parent->m_Children.push_back(ImmediatePtr<Transform>(this));
    m_Father = ImmediatePtr<Transform>(parent);

    if (options == kWorldPositionStays)
    {
        // Works out local values against the new father, so it has to follow the change of
        // m_Father.
        SetPositionAndRotationSafeWithoutNotification(worldPosition, worldRotation);
        SetWorldRotationAndScaleWithoutNotification(worldRotationAndScale);
        SendTransformChanged(kChangedParent);
    }
    else
        SendTransformChanged(kChangedParent | kPositionRotationScale);

    // Both fathers hear of it only after links and values are in their final state.
    if (father)
        SendToGameObject(*father, kTransformChildrenChanged);
    if (parent)
        SendToGameObject(*parent, kTransformChildrenChanged);
    // Handlers of the messages above may have read world matrices and filled the caches again, so
    // the subtree is invalidated once more under a fresh stamp.
    SetCacheDirty();
    return true;
}

void Transform::RemoveFromParent(bool notify)
{
    Transform* father = GetParent();
    if (!father)
        return;
    const bool send = notify && GetGameObjectPtr();
    if (send)
        SendBeforeParentingChanged();
    // The last entry is the common case when a hierarchy is torn down from its end.
    const int last = father->GetChildrenCount() - 1;
    // Needed here because the direct pop_back below does not go through RemoveChildEntry, which
    // moves the version itself.
    HierarchyChanged();
    // Checking the last entry first spares the linear search, which would add up when many
    // children are removed from the end.
    if (last >= 0 && father->m_Children[last].Resolve() == this)
        father->m_Children.pop_back();
    else
        father->ClearChild(this);
    if (send)
    {
        SendTransformChanged(kChangedParent);
        SendToGameObject(*father, kTransformChildrenChanged);
    }
}

void Transform::SetAsFirstSibling()
{
    Transform* father = GetParent();
    if (!father || father->GetChildrenCount() < 2)
        return;
    const int index = father->Find(this);
    // An index at or past the count means the father does not list this transform, so there is
    // nothing to move.
    if (index == 0 || index >= father->GetChildrenCount())
        return;
    HierarchyChanged();
    // Copied out because the shift overwrites its slot. Moving C in [A, B, C] goes through [A, B,
    // B] and [A, A, B] to [C, A, B].
    ImmediatePtr<Transform> self = father->m_Children[index];
    for (int i = index; i > 0; --i)
        father->m_Children[i] = father->m_Children[i - 1];
    father->m_Children[0] = self;
    SendTransformChanged(kChangedSiblingOrder);
}

bool IsChildOrSameTransform(const Transform& t, const Transform& other)
{
    for (const Transform* walk = &t; walk; walk = walk->GetParent())
        if (walk == &other)
            return true;
    return false;
}

int GetTransformDepth(const Transform& t)
{
    // A root has depth 0 and its direct child 1.
    int depth = 0;
    for (const Transform* walk = t.GetParent(); walk; walk = walk->GetParent())
        ++depth;
    return depth;
}

// ---------------------------------------------------------------------------------------------------
// Lifecycle

void Transform::Reset()
{
    Super::Reset();
    // Only the local values are reset; father and children stay.
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    RecalculateTransformType();
    m_WorldMatrixCacheValid = false;
    m_HasChanged = true;
    m_ChangeStamp = NewChangeStamp();
    // With a game object the descendants are invalidated and told too; without one only this
    // transform is marked.
    if (GetGameObjectPtr())
        SendTransformChanged(kPositionRotationScale);
}

void Transform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode & kDidLoadFromDisk)
    {
        // Every transform read from a file is awoken itself, and its children may not be repaired yet:
        // only this one is marked, so damaged links are never walked. Its load's queue repairs them all
        // beforehand.
        if (m_LinksRepaired)
            m_LinksRepaired = false;
        else
            RepairLoadedHierarchyLinks();
        m_WorldMatrixCacheValid = false;
        m_HasChanged = true;
        m_ChangeStamp = NewChangeStamp();
        return;
    }
    // Other modes walk the subtree at once, with or without a game object; messages follow only if
    // there is one.
    SetCacheDirty();
    RecalculateTransformType();
    if (GetGameObjectPtr())
        SendTransformChanged(kPositionRotationScale | kChangedKeepAnchors);
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    // Components are cleaned before the normalising below. A NaN would make the whole magnitude
    // NaN and lose the good components with it; a rotation left all zero becomes identity.
    for (int i = 0; i < 4; ++i)
        m_LocalRotation[i] = FiniteOrZero(m_LocalRotation[i]);
    for (int i = 0; i < 3; ++i)
    {
        m_LocalPosition[i] = FiniteOrZero(m_LocalPosition[i]);
        m_LocalScale[i] = FiniteOrZero(m_LocalScale[i]);
    }
    m_LocalRotation = NormalizeSafe(m_LocalRotation);

    // A father that does not list this transform gets it appended as its last child.
    if (Transform* father = GetParent())
        if (father->Find(this) == father->GetChildrenCount())
        {
            HierarchyChanged();
            father->m_Children.push_back(ImmediatePtr<Transform>(this));
        }

    // `i` moves on only past an entry that is kept, because a removal shifts the next entry into
    // its place.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i].Resolve();
        if (!child)
        {
            VELTO_LOG("CheckConsistency: Transform child can't be loaded", kError, GetInstanceID());
            RemoveChildEntry(static_cast<int>(i));
            continue;
        }
        if (child->GetParent() != this)
        {
            ErrorStringObject("CheckConsistency: Transform child has another parent", child);
            RemoveChildEntry(static_cast<int>(i));
            continue;
        }
        bool removedDuplicate = false;
        for (size_t j = i + 1; j < m_Children.size();)
        {
            // Later repeats of the child are removed and the first entry stays, so its place among
            // the siblings holds. The error is logged once per child, however many repeats there
            // were.
            if (m_Children[j].GetInstanceID() == child->GetInstanceID())
            {
                RemoveChildEntry(static_cast<int>(j));
                removedDuplicate = true;
            }
            else
                ++j;
        }
        if (removedDuplicate)
            ErrorStringObject("CheckConsistency: Transform child is linked multiple times to parent; removed "
                              "extraneous links from parent",
                              child);
        ++i;
    }
    // The scale may have lost non-finite components above.
    RecalculateTransformType();
}

void Transform::RepairLoadedHierarchyLinks()
{
    RepairLoadedHierarchyLinks(std::vector<Transform*>{this});
    // The batch version sets this flag to make a later awake skip the repair. Here the repair is
    // the awake's own, and a flag left set would make the next load skip it.
    m_LinksRepaired = false;
}

// Works in three passes whose order matters: clean each child list, break ancestor loops, then add
// transforms missing from their father's list. The last pass relies on the first for its quick
// lookup, and on the second so that it does not list a transform under a father it was detached
// from.
void Transform::RepairLoadedHierarchyLinks(const std::vector<Transform*>& loaded)
{
    // Each transform's own list first: entries that can't be loaded, name itself, name a child whose parent
    // is another transform or repeat an earlier entry go. A long list is checked for repeats through a set.
    std::unordered_set<const Transform*> seen;
    for (Transform* transform : loaded)
    {
        transform->HierarchyChanged();
        transform->m_LinksRepaired = true;
        TransformComList& children = transform->m_Children;
        // Find costs a scan per entry, which is fine for up to 16 entries but grows with the
        // square of a longer list.
        const bool longList = children.size() > 16;
        seen.clear();
        for (size_t i = 0; i < children.size();)
        {
            Transform* child = children[i].Resolve();
            const char* fault = nullptr;
            if (child == nullptr)
                fault = "a child that can't be loaded";
            else if (child == transform)
                fault = "itself as its child";
            else if (child->GetParent() != transform)
                fault = "a child whose parent is another transform";
            else if (longList ? !seen.insert(child).second : transform->Find(child) < static_cast<int>(i))
                fault = "a child more than once";
            if (fault == nullptr)
            {
                ++i;
                continue;
            }
            VELTO_LOG(Format("Transform read from a file lists %s; the entry is removed.", fault), kError,
                      transform->GetInstanceID());
            // `i` stays, as the next entry has moved into this place.
            transform->RemoveChildEntry(static_cast<int>(i));
        }
    }

    // The ancestor chains must end. A walk up from each transform stops at a root or at a transform known to
    // lead to one, so each link is walked about once: meeting its own path again is a loop, and the
    // transform it started from is detached from its parent.
    enum : uint8_t
    {
        kOnPath = 1,
        kEnds = 2,
    };
    // A transform not met yet gets 0 from operator[], which is neither state. Ancestors outside
    // the batch are entered as well.
    std::unordered_map<const Transform*, uint8_t> state;
    state.reserve(loaded.size() * 2);
    std::vector<Transform*> path;
    for (Transform* transform : loaded)
    {
        path.clear();
        bool loops = false;
        // Say A's father is B, B's is C and C's is B. From A the path is A, B, C and then B again,
        // so A is detached, though it is not in the loop itself. From B it is B, C, B, so B is
        // detached. From C the walk reaches B, known to end, and C keeps its father.
        for (Transform* t = transform; t != nullptr; t = t->GetParent())
        {
            uint8_t& known = state[t];
            if (known == kEnds)
                break;
            if (known == kOnPath)
            {
                loops = true;
                break;
            }
            known = kOnPath;
            path.push_back(t);
        }
        if (!loops)
        {
            for (Transform* t : path)
                state[t] = kEnds;
            continue;
        }
        // Detached, the transform is a root; the rest of its path is walked again from its own turn.
        for (Transform* t : path)
            state[t] = 0;
        state[transform] = kEnds;
        VELTO_LOG("Transform read from a file is its own ancestor; it is detached from its parent.", kError,
                  transform->GetInstanceID());
        // Meeting the path again takes at least one step to a father, so GetParent() is not null
        // here. It is needed to find the list, so m_Father is cleared last.
        transform->GetParent()->ClearChild(transform);
        transform->m_Father = ImmediatePtr<Transform>();
    }

    // Every transform is listed by its parent. A repaired parent's list holds only children whose parent it
    // is, so being in any repaired list is being in the parent's.
    std::unordered_set<const Transform*> repaired(loaded.begin(), loaded.end());
    std::unordered_set<const Transform*> listed;
    listed.reserve(loaded.size());
    for (Transform* transform : loaded)
        for (size_t i = 0; i < transform->m_Children.size(); ++i)
            listed.insert(transform->m_Children[i].Resolve());
    for (Transform* transform : loaded)
    {
        Transform* father = transform->GetParent();
        if (father == nullptr)
            continue;
        // A father outside the batch had no list repaired or collected, so its own list is
        // searched.
        const bool isListed = repaired.count(father) ? listed.count(transform) != 0
                                                     : father->Find(transform) < father->GetChildrenCount();
        if (isListed)
            continue;
        VELTO_LOG("Transform read from a file is not listed by its parent; it is added to the parent's children.",
                  kError, transform->GetInstanceID());
        father->m_Children.push_back(ImmediatePtr<Transform>(transform));
        // Keeps a transform that appears twice in `loaded` from being added twice.
        listed.insert(transform);
    }
}

// ---------------------------------------------------------------------------------------------------
// Path lookups

Transform* FindRelativeTransformWithPath(Transform& from, const char* path)
{
    FindNestingScope scope;
    // Bounds the recursion on deep or cyclic data.
    if (s_FindNesting > 2000 || !path)
        return nullptr;
    // The end of the path after a trailing slash also lands here, so "Arm/" finds the same
    // transform as "Arm".
    if (*path == '\0')
        return &from;
    if (*path == '/')
        return FindActiveTransformWithPath(path);

    const char* slash = std::strchr(path, '/');
    const size_t length = slash ? static_cast<size_t>(slash - path) : std::strlen(path);
    if (length == 2 && path[0] == '.' && path[1] == '.')
    {
        Transform* father = from.GetParent();
        // ".." on a root gives null, with or without more path behind it.
        if (!slash || !father)
            return father;
        return FindRelativeTransformWithPath(*father, slash + 1);
    }
    for (int i = 0; i < from.GetChildrenCount(); ++i)
    {
        Transform& child = from.GetChild(i);
        if (!NameMatches(child, path, length))
            continue;
        if (!slash)
            return &child;
        // Siblings may share a name, so a failed branch is not the end. With two children called
        // "Arm" and a "Hand" under the second only, "Arm/Hand" is still found.
        if (Transform* found = FindRelativeTransformWithPath(child, slash + 1))
            return found;
    }
    return nullptr;
}

Transform* FindActiveTransformWithPath(const char* path)
{
    if (!path)
        return nullptr;
    // A leading slash limits the first segment to transforms without a father; a path of just "/"
    // finds nothing.
    const bool rootOnly = *path == '/';
    if (rootOnly)
        ++path;
    if (*path == '\0')
        return nullptr;
    Velto::GameObjectManager* manager = Velto::GetGameObjectManagerPtr();
    if (!manager)
        return nullptr;

    const char* slash = std::strchr(path, '/');
    const size_t length = slash ? static_cast<size_t>(slash - path) : std::strlen(path);
    // Tagged objects are tried first, so they win over untagged ones of the same name. Each list
    // is circular and ends back at its head.
    for (Velto::GameObjectList* list : {&manager->m_TaggedNodes, &manager->m_ActiveNodes})
    {
        for (Velto::GameObjectListNode* node = list->head.next; node != &list->head; node = node->next)
        {
            Velto::GameObject& candidate = *node->owner;
            const char* name = candidate.GetName();
            if (std::strlen(name) != length || std::memcmp(name, path, length) != 0)
                continue;
            Transform* transform = candidate.QueryComponentTransform();
            if (!transform || (rootOnly && transform->GetParent()))
                continue;
            Transform* found = slash ? FindRelativeTransformWithPath(*transform, slash + 1) : transform;
            // The relative lookup does not look at activity, so an inactive result is turned down
            // here and the next candidate is tried.
            if (found && found->GetGameObjectPtr() && found->GetGameObjectPtr()->IsActive())
                return found;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Merge of two transforms of one game object

namespace Velto
{
void MergeTransformComponents(Transform& dropped, Transform& kept, bool copyValues)
{
    Transform::HierarchyChanged();
    kept.m_SendsTransformChanged = dropped.m_SendsTransformChanged;
    if (Transform* father = dropped.GetParent())
    {
        dropped.m_Father = ImmediatePtr<Transform>();
        // Looked up before either list is edited, as the slot is reused below.
        const int index = father->Find(&dropped);
        if (kept.GetParent())
            father->ClearChild(&dropped);
        else
        {
            // `kept` takes over the slot of `dropped`, which preserves sibling order. If `kept`
            // already has a father it stays there, and `dropped` is just taken off its list.
            if (index < father->GetChildrenCount())
                father->m_Children[index] = ImmediatePtr<Transform>(&kept);
            kept.m_Father = ImmediatePtr<Transform>(father);
        }
    }
    for (size_t i = 0; i < dropped.m_Children.size(); ++i)
    {
        Transform* child = dropped.m_Children[i].Resolve();
        // Children that `kept` already lists are skipped so none is listed twice; the others are
        // appended in their old order.
        if (!child || kept.Find(child) < kept.GetChildrenCount())
            continue;
        child->m_Father = ImmediatePtr<Transform>(&kept);
        kept.m_Children.push_back(ImmediatePtr<Transform>(child));
    }
    // The moved children now belong to `kept`, so `dropped` must not go on listing them.
    dropped.m_Children.clear();
    kept.Restamp(Transform::NewChangeStamp());

    if (copyValues)
    {
        kept.m_LocalPosition = dropped.m_LocalPosition;
        kept.m_LocalRotation = dropped.m_LocalRotation;
        kept.m_LocalScale = dropped.m_LocalScale;
        // The copied values are recorded as pending, not announced; the next notification that
        // reaches `kept` reports them.
        kept.m_PendingChanges |= Transform::kPositionRotationScale;
        kept.RecalculateTransformType();
    }
}
}  // namespace Velto

void RegisterClass_Transform()
{
    RegisterInitializeClassCallback(kTransformClassID, &RegisterClassWithSuper<Transform>, nullptr, nullptr, nullptr);
}

// Transform: position, rotation and scale relative to the parent, the parent and the ordered children,
// the change notification, path lookups, and the world-space queries with the cached world matrix.
#pragma once

#include <vector>

#include <atomic>
#include <cstdint>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// Set when an odd number of scales in a chain mirror; added to the non-uniform bit, never alone.
constexpr int kTransformTypeMirrored = 4;

class Transform : public Velto::Component
{
public:
    typedef Velto::Component Super;
    typedef dynamic_array<ImmediatePtr<Transform>> TransformComList;

    enum ChangeBits
    {
        kChangedPosition = 1,
        kChangedRotation = 2,
        kChangedScale = 8,
        kChangedParent = 32,
        kChangedKeepAnchors = 64,
        kChangedSiblingOrder = 128,
        kPositionRotationScale = kChangedPosition | kChangedRotation | kChangedScale,
    };

    enum SetParentOption
    {
        kWorldPositionStays = 1,
        kLocalPositionStays = 2,
    };

    Transform(ObjectMemLabel label, ObjectCreationMode mode);
    ~Transform() override;

    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kTransformClassID; }
    int GetClassIDVirtualInternal() const override { return kTransformClassID; }

    // ---- Hierarchy ----
    Transform* GetParent() const { return m_Father.Resolve(); }
    bool IsParentLinkResolved() const { return m_Father.IsResolved(); }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    const TransformComList& GetChildren() const { return m_Children; }
    Transform& GetChild(int index) const { return *m_Children[index].Resolve(); }
    TransformComList& GetChildrenInternal()
    {
        HierarchyChanged();
        return m_Children;
    }
    // Re-parents; false (nothing changed) for a cycle, a game object being destroyed, or a parent
    // that is being activated.
    bool SetParent(Transform* parent, SetParentOption options = kWorldPositionStays);
    void RemoveFromParent(bool notify = true);
    void SetAsFirstSibling();
    void ClearChild(Transform* child);
    // Position of the child's entry, or GetChildrenCount() when it is not a child.
    int Find(const Transform* child) const;
    // Sets the father reference only (loaders and cloning).
    void SetParentInternal(Transform* parent)
    {
        HierarchyChanged();
        m_Father = ImmediatePtr<Transform>(parent);
    }
    void SetParentInstanceIDInternal(int instanceID)
    {
        HierarchyChanged();
        m_Father.SetInstanceID(instanceID);
    }
    // Moves on every change of any transform's father, children or change-message flag (never 0): what
    // was found about a hierarchy's shape still holds while the version has not moved.
    static uint64_t GetHierarchyVersion() { return s_HierarchyVersion.load(std::memory_order_relaxed); }

    // ---- Local values ----
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotationSafe(const Quaternionf& rotation);
    void SetLocalEulerAngles(const Vector3f& degrees);
    Vector3f GetLocalEulerAngles() const;
    void SetLocalScale(const Vector3f& scale);
    void SetLocalPositionOnCompareWithoutNotification(const Vector3f& position);
    void SetLocalRotationOnCompareWithoutNotification(const Quaternionf& rotation);
    void SetLocalScaleOnCompareWithoutNotification(const Vector3f& scale);
    int GetLocalTransformType() const { return m_LocalTransformType; }
    int GetPendingChanges() const { return m_PendingChanges; }
    bool GetHasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool changed) { m_HasChanged = changed; }
    bool GetSendsTransformChanged() const { return m_SendsTransformChanged; }
    bool IsWorldMatrixCacheValid() const { return m_WorldMatrixCacheValid; }
    // Moves whenever the transform's place in the world may have moved: a change of its own or an
    // ancestor's (the visits that clear the world-matrix cache), a reset, a load, a re-parenting. What was
    // computed from the transform's world placement holds while its stamp stands. Stamps come from one
    // process-wide count, so a stamp is never repeated, by this transform or by a later one at its address.
    uint64_t GetChangeStamp() const { return m_ChangeStamp; }

    // ---- Notification ----
    void SendTransformChanged(int bits);
    void SendBeforeParentingChanged();
    void SetCacheDirty();
    void SendTransformChangedToModifiedTransforms();
    void BroadcastMessageAny(const MessageIdentifier& message, MessageData& data);
    int CalculateSupportedMessages() override;
    void SupportedMessagesDidChange(int mask) override;

    // ---- Lifecycle ----
    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    // Stored links are outside data: makes them describe a tree around a transform read from a file. Child
    // entries that do not resolve, repeat, name the transform itself or a transform whose father is another
    // are dropped; the transform leaves a father whose ancestor chain never ends or comes back to it, and is
    // added to a father that does not list it. Each repair is logged as an error.
    void RepairLoadedHierarchyLinks();
    // The same for every transform of one load at once, in time linear in the transforms and their links
    // however deep or wide the hierarchy: each is then not repaired again when it awakes.
    static void RepairLoadedHierarchyLinks(const std::vector<Transform*>& loaded);
    void RecalculateTransformType();

    // ---- World space ----
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Vector3f TransformPointWithLocalOffset(const Vector3f& target, const Vector3f& offset) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    int CalculateTransformMatrix(Matrix4x4f& out) const;
    int CalculateTransformMatrixIterative(Matrix4x4f& out) const;
    int CalculateLocalTransformMatrix(Matrix4x4f& out) const;
    int CalculateTransformMatrixDisableNonUniformScale(Matrix4x4f& world, Matrix4x4f& scale, float& uniform) const;
    int CalculateTransformMatrixScaleDelta(Matrix4x4f& out) const;

    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationSafe(const Quaternionf& rotation);
    void SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionWithLocalOffset(const Vector3f& target, const Vector3f& offset);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotationSafeWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& worldRotationAndScale);


private:
    friend void Velto::MergeTransformComponents(Transform& dropped, Transform& kept, bool copyValues);
    void RemoveChildEntry(int index);
    static void HierarchyChanged() { s_HierarchyVersion.fetch_add(1, std::memory_order_relaxed); }
    static std::atomic<uint64_t> s_HierarchyVersion;
    static uint64_t NewChangeStamp() { return s_NextChangeStamp.fetch_add(1, std::memory_order_relaxed); }
    static std::atomic<uint64_t> s_NextChangeStamp;
    // One visit of SendTransformChanged: the whole subtree takes the stamp drawn for the change.
    void SendTransformChanged(int bits, uint64_t stamp);
    void SetCacheDirty(uint64_t stamp);
    // Gives the subtree a new stamp and nothing else (a merge moves children under another father).
    void Restamp(uint64_t stamp);
    // Visits `root` and its subtree depth first, each transform before its children, in child order, each list
    // of children read again before each step (a visit may change the hierarchy). `visit(t, bits)` is given the
    // bits its parent's visit returned (`bits` for the root) and returns those for t's children, or a negative
    // value to leave them out. The walk keeps its own stack (nested walks share it), so a hierarchy of any depth
    // is walked.
    template <class Visit>
    static void WalkSubtree(Transform& root, int bits, Visit visit);

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    mutable Matrix4x4f m_WorldMatrixCache;
    mutable uint8_t m_WorldTypeCache;
    mutable bool m_WorldMatrixCacheValid;
    bool m_HasChanged;
    uint8_t m_PendingChanges;
    uint8_t m_LocalTransformType;
    bool m_SendsTransformChanged;
    bool m_LinksRepaired = false; // by its load's repair, before it awakes
    uint64_t m_ChangeStamp;
    TransformComList m_Children;
    ImmediatePtr<Transform> m_Father;
};

// Whether t is other or one of its descendants.
bool IsChildOrSameTransform(const Transform& t, const Transform& other);
int GetTransformDepth(const Transform& t);
Transform* FindRelativeTransformWithPath(Transform& from, const char* path);
Transform* FindActiveTransformWithPath(const char* path);
// The scale kind of one local scale (0, 1, 2 or 6).
int ComputeLocalTransformType(const Vector3f& scale);

void RegisterClass_Transform();

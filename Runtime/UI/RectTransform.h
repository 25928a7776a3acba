// UI::RectTransform: the layout transform of the UI canvas. Its local x and y follow from a rectangle laid
// out inside the parent's rectangle (anchors, anchored position, size delta, pivot); it caches that rectangle
// in its own pivot-relative space and pushes changes down to child rect transforms.
#pragma once

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

namespace UI
{
class RectTransform : public Transform
{
public:
    typedef Transform Super;

    // UpdateCachedRect result bits.
    enum UpdateResult
    {
        kLocalPositionChanged = 1,
        kRectChanged = 2,
    };

    RectTransform(ObjectMemLabel label, ObjectCreationMode mode);
    ~RectTransform() override;

    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kRectTransformClassID; }
    int GetClassIDVirtualInternal() const override { return kRectTransformClassID; }
    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The transform's reset, then the layout defaults; the cached rectangle stays.
    void Reset() override;
    // The size (and pivot) of a sprite on the same game object, when there is a sprite renderer.
    void SmartReset() override;
    // A rect transform always receives the transform-changed notification.
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(Velto::DeactivateOperation operation) override;

    // ---- Layout values ----
    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    // Each stores the value and re-lays out, unless it equals the old one within the comparison tolerance.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // ---- The rectangle ----
    // The cached rectangle (pivot-relative); computed first when it was never computed (all zero).
    const Rectf& GetRect();
    const Rectf& GetCachedRectWithoutUpdate() const { return m_Rect; }
    Rectf CalculateRectInParentSpace();
    Vector3f CalculateLocalPosition();
    int UpdateCachedRect();
    void DirtyRect();
    // Re-lays out every child rect transform of `transform` whose rectangle changes, depth first.
    static void DirtyRectRecurse(Transform& transform);
    // The handler of the transform-changed message (change bits of Transform::SendTransformChanged).
    void OnTransformChanged(int changeBits);

    void GetWorldSpace(Vector3f& position, Rectf& rect);
    // Resizes and moves the rect transform so its rectangle has the given size and sits at `position`.
    void SetWorldSpace(const Vector3f& position, const Rectf& rect);

    // Calls the script's RectTransform.SendReapplyDrivenProperties with this transform, while the script
    // manager exists.
    void SendReapplyDrivenProperties();

    // Driven properties are not recorded in the player.
    void SetDrivenByObject(Object*) {}
    void SetDrivenProperties(int) {}
    Object* GetDrivenByObject() const { return nullptr; }

private:
    bool SetLayoutValue(Vector2f& field, const Vector2f& value);
    void SanitizeLoadedValues();

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
};

// Whether a and b are equal in x and in y, up to their least significant bits (absolute 8e-5 near zero).
bool CompareIgnoreLeastSignificantBits(const Vector2f& a, const Vector2f& b);

void RegisterClass_RectTransform();
} // namespace UI

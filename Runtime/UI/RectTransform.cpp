// UI::RectTransform: layout in the parent's rectangle, the cached rectangle and its depth-first
// propagation, the reaction to outside moves, world-space sizing, the sprite-sized reset, storage and
// the call into the script side for driven properties.
//
// Sections: construction and storage · layout values · the rectangle · notification · lifecycle ·
// registration.
#include "Runtime/UI/RectTransform.h"

#include <cmath>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferMathTypes.h"
#include "Runtime/Utilities/LogAssert.h"

namespace UI
{
namespace
{
// The constructor, Reset and the repair of loaded values share these defaults. With both anchors
// on the same point, the size delta is the size itself, here 100 by 100.
const Vector2f kDefaultAnchor(0.5f, 0.5f);
const Vector2f kDefaultSizeDelta(100.0f, 100.0f);
const Vector2f kDefaultPivot(0.5f, 0.5f);
// The bit of the supported-message mask that switches the transform's change messages on.
const int kSupportsTransformChanged = 8;

void SendToGameObject(Transform& transform, const MessageIdentifier& message)
{
    if (Velto::GameObject* gameObject = transform.GetGameObjectPtr())
    {
        MessageData data;
        gameObject->SendMessageAny(message, data);
    }
}

void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<RectTransform*>(receiver)->OnTransformChanged(data.GetInt());
}

bool IsFinite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Exact comparison of the cached rectangle; NaN never equals, as with the values themselves.
bool SameRect(const Rectf& a, const Rectf& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
} // namespace

// The tolerance is a millionth of the larger magnitude but at least 8e-5, so the floor applies up
// to a magnitude of 80. Near 1000 two values may differ by almost 0.001 and still match. NaN
// matches nothing, so it always counts as a change.
bool CompareIgnoreLeastSignificantBits(const Vector2f& a, const Vector2f& b)
{
    auto close = [](float x, float y) {
        const float tolerance = std::max(1e-6f * std::max(std::fabs(x), std::fabs(y)), 8e-5f);
        return std::fabs(y - x) < tolerance;
    };
    return close(a.x, b.x) && close(a.y, b.y);
}

// ---------------------------------------------------------------------------------------------------
// Construction and storage

RectTransform::RectTransform(ObjectMemLabel label, ObjectCreationMode mode)
    : Transform(label, mode)
    , m_Rect(0.0f, 0.0f, 0.0f, 0.0f)
    , m_AnchorMin(kDefaultAnchor)
    , m_AnchorMax(kDefaultAnchor)
    , m_AnchoredPosition(0.0f, 0.0f)
    , m_SizeDelta(kDefaultSizeDelta)
    , m_Pivot(kDefaultPivot)
{
    // The transform's own switch: a rect transform always receives the transform-changed notification.
    Transform::SupportedMessagesDidChange(kSupportsTransformChanged);
}

RectTransform::~RectTransform() = default;

template<class TransferFunction>
void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin");
    transfer.Transfer(m_AnchorMax, "m_AnchorMax");
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
    transfer.Transfer(m_SizeDelta, "m_SizeDelta");
    transfer.Transfer(m_Pivot, "m_Pivot");
    if constexpr (TransferFunction::IsReading())
    {
        // A record that ends early (the reader has logged it) keeps the layout defaults, not zeros.
        if (transfer.GetCachedReader().IsOutOfBounds())
        {
            m_AnchorMin = kDefaultAnchor;
            m_AnchorMax = kDefaultAnchor;
            m_AnchoredPosition = Vector2f(0.0f, 0.0f);
            m_SizeDelta = kDefaultSizeDelta;
            m_Pivot = kDefaultPivot;
        }
        // Runs after a short record has been given its defaults, and only when reading, so writing
        // does not alter the object.
        SanitizeLoadedValues();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(RectTransform)

// Infinite or NaN layout values from a file would make every later layout of the subtree non-finite.
void RectTransform::SanitizeLoadedValues()
{
    struct Field
    {
        Vector2f* value;
        Vector2f fallback;
    };
    // Pairs each value with its own fallback. A vector is replaced whole: if only x is NaN, y goes
    // back to its default as well.
    const Field fields[] = {{&m_AnchorMin, kDefaultAnchor},
                            {&m_AnchorMax, kDefaultAnchor},
                            {&m_AnchoredPosition, Vector2f(0.0f, 0.0f)},
                            {&m_SizeDelta, kDefaultSizeDelta},
                            {&m_Pivot, kDefaultPivot}};
    bool repaired = false;
    for (const Field& field : fields)
    {
        if (IsFinite(*field.value))
            continue;
        *field.value = field.fallback;
        repaired = true;
    }
    // One message covers all repaired fields of the object.
    if (repaired)
        VELTO_LOG("RectTransform read from a file holds a non-finite layout value; it was reset to its default.",
                  kError, GetInstanceID());
}

// ---------------------------------------------------------------------------------------------------
// Layout values

bool RectTransform::SetLayoutValue(Vector2f& field, const Vector2f& value)
{
    // A value within the tolerance is dropped: the field keeps its old number, no layout runs and
    // no message is sent.
    if (CompareIgnoreLeastSignificantBits(field, value))
        return false;
    field = value;
    // The layout runs at once, so handlers for the subtree are called before the setter returns.
    DirtyRect();
    return true;
}

// Each of these setters lays out separately, so a handler may see the state between two calls when
// several values are changed in a row.
void RectTransform::SetAnchorMin(const Vector2f& value) { SetLayoutValue(m_AnchorMin, value); }
void RectTransform::SetAnchorMax(const Vector2f& value) { SetLayoutValue(m_AnchorMax, value); }
void RectTransform::SetAnchoredPosition(const Vector2f& value) { SetLayoutValue(m_AnchoredPosition, value); }
void RectTransform::SetSizeDelta(const Vector2f& value) { SetLayoutValue(m_SizeDelta, value); }
void RectTransform::SetPivot(const Vector2f& value) { SetLayoutValue(m_Pivot, value); }

// ---------------------------------------------------------------------------------------------------
// The rectangle

const Rectf& RectTransform::GetRect()
{
    // An all-zero rectangle stands for one not computed yet. The update may also move the local
    // position and send the transform change, so this getter can have side effects. A rectangle
    // that really is all zero is computed again on every call.
    if (m_Rect.x == 0.0f && m_Rect.y == 0.0f && m_Rect.width == 0.0f && m_Rect.height == 0.0f)
        UpdateCachedRect();
    return m_Rect;
}

// The parent's GetRect may in turn compute its own rectangle, so an uncached chain is resolved
// upwards. Take a parent rectangle at (-100, -50) of 200 by 100, anchors (0, 0) and (1, 1), a
// centred pivot, no offset and a size delta of (-20, -20): the result is at (-90, -40), 180 by 80,
// a margin of 10 on each side.
Rectf RectTransform::CalculateRectInParentSpace()
{
    Rectf parentRect(0.0f, 0.0f, 0.0f, 0.0f);
    // A plain transform (or none) above lays out against a zero rectangle.
    if (RectTransform* parent = dynamic_cast<RectTransform*>(GetParent()))
        parentRect = parent->GetRect();

    // The lower anchor as a point in the parent's space; the position and the size below are both
    // measured from it.
    const float ax = parentRect.x + parentRect.width * m_AnchorMin.x;
    const float ay = parentRect.y + parentRect.height * m_AnchorMin.y;
    Rectf rect;
    rect.x = ax + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x;
    rect.y = ay + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y;
    // The distance between the anchors plus the size delta. With equal anchors the distance is 0
    // and the size delta alone gives the width.
    rect.width = parentRect.x + parentRect.width * m_AnchorMax.x - ax + m_SizeDelta.x;
    rect.height = parentRect.y + parentRect.height * m_AnchorMax.y - ay + m_SizeDelta.y;
    return rect;
}

Vector3f RectTransform::CalculateLocalPosition()
{
    const Rectf rect = CalculateRectInParentSpace();
    // The local position is the pivot point of the rectangle. The layout has no say in z, so the
    // current value is passed through.
    return Vector3f(rect.x + rect.width * m_Pivot.x, rect.y + rect.height * m_Pivot.y, GetLocalPosition().z);
}

// Brings this transform alone up to date and reports as bits whether its local position, its
// rectangle or both changed. Children and the dimensions message are left to the caller.
int RectTransform::UpdateCachedRect()
{
    const Rectf inParent = CalculateRectInParentSpace();
    const Vector3f local(inParent.x + inParent.width * m_Pivot.x, inParent.y + inParent.height * m_Pivot.y,
                         GetLocalPosition().z);
    int result = 0;
    const Vector3f& current = GetLocalPosition();
    if (local.x != current.x || local.y != current.y || local.z != current.z)
    {
        // Stored and marked pending without a message; a move below the transform's own comparison
        // tolerance (1e-5) is not stored and sends nothing.
        SetLocalPositionOnCompareWithoutNotification(local);
        if (GetLocalPosition() == local)
        {
            // The layout bit tells this transform's own handler that the move came from the layout.
            SendTransformChanged(kChangedPosition | kChangedKeepAnchors);
            result |= kLocalPositionChanged;
        }
    }
    // The cached rectangle is relative to the pivot: a width of 100 with pivot 0.5 starts at x =
    // -50. A plain move therefore normally leaves it equal, and only the position bit is returned.
    const Rectf rect(inParent.x - local.x, inParent.y - local.y, inParent.width, inParent.height);
    if (SameRect(rect, m_Rect))
        return result;
    m_Rect = rect;
    return result | kRectChanged;
}

void RectTransform::DirtyRect()
{
    // Children depend on the size and origin of this rectangle, not on where it sits, so a move
    // alone stops here.
    if ((UpdateCachedRect() & kRectChanged) == 0)
        return;
    // The children are finished before this object is told, so when its handlers run the
    // rectangles below have already been updated.
    DirtyRectRecurse(*this);
    SendToGameObject(*this, kOnRectTransformDimensionsChange);
}

void RectTransform::DirtyRectRecurse(Transform& transform)
{
    // The count is read at every step: a message handler may change the hierarchy.
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        // A plain transform ends the walk on its branch, since rect transforms under it lay out
        // against a zero rectangle. An unchanged child ends it as well, because nothing its own
        // children depend on has changed.
        RectTransform* child = dynamic_cast<RectTransform*>(transform.GetChildrenInternal()[i].Resolve());
        if (child == nullptr || (child->UpdateCachedRect() & kRectChanged) == 0)
            continue;
        DirtyRectRecurse(*child);
        SendToGameObject(*child, kOnRectTransformDimensionsChange);
    }
}

void RectTransform::GetWorldSpace(Vector3f& position, Rectf& rect)
{
    // Takes the cached rectangle as it stands, without the computation GetRect may do. The
    // rectangle is in local space around the pivot; only the position is in world space.
    rect = m_Rect;
    position = GetPosition();
}

void RectTransform::SetWorldSpace(const Vector3f& position, const Rectf& rect)
{
    // The differences below are taken against m_Rect, so it has to match the current layout first.
    // Only the width and height of the given rectangle are used.
    UpdateCachedRect();
    // Adding the difference keeps the anchors as they are: going from a width of 100 to 150 raises
    // the size delta by 50, whatever part of the width comes from the anchors.
    m_SizeDelta.x += rect.width - m_Rect.width;
    m_SizeDelta.y += rect.height - m_Rect.height;
    UpdateCachedRect();

    const Vector3f delta = position - GetPosition();
    Transform* parent = GetParent();
    // The anchored position is measured in the parent's space, so the world offset is converted as
    // a direction, without translation. Under a parent scaled by 2, a world offset of 10 becomes
    // 5. The z part of the offset is not used.
    const Matrix4x4f worldToLocal = (parent ? parent : static_cast<Transform*>(this))->GetWorldToLocalMatrix();
    const Vector3f localDelta = worldToLocal.MultiplyVector3(delta);
    m_AnchoredPosition.x += localDelta.x;
    m_AnchoredPosition.y += localDelta.y;
    DirtyRect();
}

// ---------------------------------------------------------------------------------------------------
// Notification

void RectTransform::OnTransformChanged(int changeBits)
{
    if (changeBits & kChangedParent)
    {
        // The anchors are kept and applied to the new parent's rectangle, so the element is laid
        // out afresh instead of having its anchored position adjusted.
        DirtyRect();
        return;
    }
    // The keep-anchors bit marks a move made by UpdateCachedRect itself. Reacting to it would feed
    // the layout's own result back into the anchored position.
    if ((changeBits & kChangedPosition) == 0 || (changeBits & (kChangedKeepAnchors | kChangedSiblingOrder)) != 0)
        return;
    // The local position was moved from outside the layout: move the anchored position so that the
    // layout reproduces it.
    const Rectf rect = CalculateRectInParentSpace();
    // Where the layout alone would put the pivot; the gap between this point and the actual local
    // position is what was moved from outside.
    const Vector2f layout(rect.x + rect.width * m_Pivot.x, rect.y + rect.height * m_Pivot.y);
    const Vector3f& local = GetLocalPosition();
    // With an anchored x of 4, a layout result of 10 and a local x now at 25, the new anchored x
    // is 25 + 4 - 10 = 19, which lays out to 25 again.
    SetAnchoredPosition(Vector2f(local.x + m_AnchoredPosition.x - layout.x, local.y + m_AnchoredPosition.y - layout.y));
}

void RectTransform::SupportedMessagesDidChange(int)
{
    // The mask passed in is ignored, since handing it on could switch off the change messages that
    // OnTransformChanged relies on.
    Transform::SupportedMessagesDidChange(kSupportsTransformChanged);
}

void RectTransform::SendReapplyDrivenProperties()
{
    // The script side may be unavailable, and the method or the wrapper may not be found; in each
    // case the call is quietly left out.
    if (!IsManagerContextAvailable(kMonoManager))
        return;
    ScriptingInvocation invocation(kEngineAssemblyName, "VeltoEngine", "RectTransform", "SendReapplyDrivenProperties");
    if (!invocation.method.IsValid())
        return;
    ScriptingObjectPtr self = Scripting::ScriptingWrapperFor(this);
    if (self == nullptr)
        return;
    invocation.arguments.AddObject(self);
    invocation.contextInstanceID = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// ---------------------------------------------------------------------------------------------------
// Lifecycle

void RectTransform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The layout comes first, so the script side is called with the rectangle already computed
    // from the loaded values.
    DirtyRect();
    SendReapplyDrivenProperties();
}

void RectTransform::Reset()
{
    Super::Reset();
    // Written straight to the fields rather than through the setters, so these assignments run no
    // layout and send no messages.
    m_AnchorMin = kDefaultAnchor;
    m_AnchorMax = kDefaultAnchor;
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = kDefaultSizeDelta;
    m_Pivot = kDefaultPivot;
}

void RectTransform::SmartReset()
{
    Super::SmartReset();
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // The exact-type lookup is what makes the cast valid without a further check.
    auto* renderer = static_cast<SpriteRenderer*>(gameObject->QueryComponentExactTypeImplementation(kSpriteRendererClassID));
    if (renderer == nullptr)
        return;
    Sprite* sprite = renderer->GetSprite();
    // A sprite without a usable pixel scale sizes like no sprite, rather than to an infinite size.
    if (sprite == nullptr || !(sprite->m_PixelsToUnits > 0.0f))
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    // Pixels divided by pixels per unit: a sprite of 200 by 100 pixels at 100 per unit gives a
    // size of 2 by 1.
    const Vector2f size(sprite->m_Rect.width / sprite->m_PixelsToUnits, sprite->m_Rect.height / sprite->m_PixelsToUnits);
    SetSizeDelta(size);
    // The pivot divides by the size, so a sprite with a zero side keeps the current pivot.
    if (size.x != 0.0f && size.y != 0.0f)
    {
        const Vector3f min = sprite->GetBounds().GetMin();
        // The lower corner of the bounds is measured from the sprite's origin, so its negated
        // share of the size is the pivot. A corner at (-1, -0.5) with size 2 by 1 gives (0.5,
        // 0.5).
        SetPivot(Vector2f(-min.x / size.x, -min.y / size.y));
    }
}

void RectTransform::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // The removal message goes out only when this single component is being destroyed; the script
    // call below is made for every kind of deactivation.
    if (operation == Velto::kWillDestroySingleComponentDeactivate)
    {
        MessageData data;
        BroadcastMessageAny(kOnRectTransformRemoved, data);
    }
    SendReapplyDrivenProperties();
}

// ---------------------------------------------------------------------------------------------------
// Registration

void RectTransform::InitializeClass()
{
    // Data that stores the value under m_Position is read into m_AnchoredPosition.
    RegisterAllowNameConversion("RectTransform", "m_Position", "m_AnchoredPosition");
    // The handler reads the change bits with GetInt, so the message has to be registered with an
    // integer payload.
    Velto::GameObject::RegisterMessageHandler(kRectTransformClassID, kTransformChanged, &HandleTransformChanged,
                                              kMessageInt);
}

void RegisterClass_RectTransform()
{
    RegisterInitializeClassCallback(kRectTransformClassID, &RegisterClassWithSuper<RectTransform>,
                                    &RectTransform::InitializeClass, nullptr, nullptr);
}
} // namespace UI

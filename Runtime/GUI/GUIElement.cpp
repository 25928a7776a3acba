// GUIElement and GUILayer: the global element set with its queue, the draw pass and the hit test.
#include "Runtime/GUI/GUIElement.h"

#include <algorithm>
#include <limits>
#include <set>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"

namespace
{
// Layer 2 ("Ignore Raycast") is drawn but never hit.
const uint32_t kIgnoreRaycastMask = 1u << 2;

// The enabled elements by instance identifier, and the changes waiting for the next draw pass.
struct DelayedElementSet
{
    // Identifiers are kept instead of pointers, so an element destroyed before its removal is
    // applied resolves to null instead of dangling.
    std::set<int> set;
    std::vector<std::pair<bool, int>> queue; // (add, instance identifier)

    void ApplyDelayed()
    {
        // Replayed in the order they were queued, so the last change wins: add 7, remove 7 leaves
        // 7 out, and remove 7, add 7 leaves it in. Repeated adds or removes do no harm.
        for (const auto& change : queue)
        {
            if (change.first)
                set.insert(change.second);
            else
                set.erase(change.second);
        }
        queue.clear();
    }
};
// Exists only between InitializeClass and CleanupClass; the functions that use it check for null
// first.
DelayedElementSet* ms_GUIElements = nullptr;

GUIElement* ResolveElement(int instanceID)
{
    // The class check has to precede the cast, as the lookup yields a plain Object.
    Object* object = Object::IDToPointerNoThreadCheck(instanceID);
    return object != nullptr && object->IsDerivedFrom(kGUIElementClassID) ? static_cast<GUIElement*>(object) : nullptr;
}

// The camera's viewport size with its origin at (0, 0).
Rectf CameraPixelRect(const Camera& camera)
{
    const Rectf r = camera.GetScreenViewportRect();
    return Rectf(0.0f, 0.0f, r.width, r.height);
}
} // namespace

// ---- GUIElement ----

GUIElement::GUIElement(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

template<class TransferFunction>
void GUIElement::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(GUIElement)

void GUIElement::AddToManager()
{
    // Without the set the change is dropped, not kept for later.
    if (ms_GUIElements != nullptr)
        ms_GUIElements->queue.emplace_back(true, GetInstanceID());
}

// The element stays in the set until the next draw pass, so a hit test in between can still return
// it if its object exists.
void GUIElement::RemoveFromManager()
{
    if (ms_GUIElements != nullptr)
        ms_GUIElements->queue.emplace_back(false, GetInstanceID());
}

// The left and bottom edges count as inside, the right and top ones do not, so elements that share
// an edge are not both hit there.
bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf r = GetScreenRect(cameraRect);
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

float GUIElement::GetDepth() const
{
    // An element without a game object sorts at depth 0, and GetLayer likewise puts it on layer 0.
    Velto::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->GetTransform().GetLocalPosition().z : 0.0f;
}

int GUIElement::GetLayer() const
{
    Velto::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? int(go->GetLayer()) : 0;
}

bool SortGUIByDepth(const GUIElement* a, const GUIElement* b)
{
    // Smaller z comes first and is drawn first: z values 5, -1 and 0 are drawn as -1, 0, 5, which
    // leaves 5 on top. GUILayer::HitTest prefers the largest depth to agree with this.
    return a->GetDepth() < b->GetDepth();
}

// ---- GUILayer ----

GUILayer::GUILayer(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

template<class TransferFunction>
void GUILayer::Transfer(TransferFunction& transfer)
{
    // Neither this class nor GUIElement adds serialized data to what Behaviour transfers.
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

void GUILayer::InitializeClass()
{
    // A repeated call keeps the existing set and its queued changes.
    if (ms_GUIElements == nullptr)
        ms_GUIElements = new DelayedElementSet();
}

void GUILayer::CleanupClass()
{
    delete ms_GUIElements;
    ms_GUIElements = nullptr;
}

std::vector<int> GUILayer::GetElementIDs()
{
    if (ms_GUIElements == nullptr)
        return {};
    // A copy, which later draw passes do not alter; changes still in the queue are not in it.
    return std::vector<int>(ms_GUIElements->set.begin(), ms_GUIElements->set.end());
}

size_t GUILayer::GetQueuedChangeCount()
{
    return ms_GUIElements != nullptr ? ms_GUIElements->queue.size() : 0;
}

Camera* GUILayer::GetCamera() const
{
    Velto::GameObject* go = GetGameObjectPtr();
    // The query is by class id, which is what makes the static cast valid; null when the game
    // object has no camera.
    return go != nullptr ? static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID)) : nullptr;
}

void GUILayer::RenderGUILayer()
{
    if (ms_GUIElements == nullptr)
        return;
    // Done before the early returns, so the queue is emptied even when there is no element or
    // camera to draw.
    ms_GUIElements->ApplyDelayed();
    if (ms_GUIElements->set.empty())
        return;
    // Resolved once into a local list, because sorting needs the objects and the set is ordered by
    // identifier. Identifiers that no longer resolve are passed over but stay in the set.
    std::vector<GUIElement*> elements;
    elements.reserve(ms_GUIElements->set.size());
    for (int id : ms_GUIElements->set)
        if (GUIElement* element = ResolveElement(id))
            elements.push_back(element);
    // std::sort is not stable, so the drawing order of elements with equal depth is not defined.
    std::sort(elements.begin(), elements.end(), SortGUIByDepth);
    // A layer without a camera has nothing to draw into.
    Camera* camera = GetCamera();
    if (camera == nullptr)
        return;
    const uint32_t mask = camera->GetCullingMask();
    const Rectf cameraRect = CameraPixelRect(*camera);
    // Each layer is one bit of the mask: an element on layer 3 is drawn only if bit value 8 is
    // set. The shift needs a layer from 0 to 31.
    for (GUIElement* element : elements)
        if (mask & (1u << element->GetLayer()))
            element->RenderGUIElement(cameraRect);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPoint)
{
    Camera* camera = GetCamera();
    if (camera == nullptr || ms_GUIElements == nullptr)
        return nullptr;
    const Vector3f v = camera->ScreenToViewportPoint(Vector3f(screenPoint.x, screenPoint.y, 0.0f));
    // Points outside the camera's viewport hit nothing; 0 is inside and 1 is outside on both axes.
    if (v.x < 0.0f || v.x >= 1.0f || v.y < 0.0f || v.y >= 1.0f)
        return nullptr;
    const Rectf cameraRect = CameraPixelRect(*camera);
    const Rectf window = GetRenderManager().GetWindowRect();
    const Vector2f p(window.width * v.x, window.height * v.y);
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastMask;
    GUIElement* best = nullptr;
    // Minus infinity lets the first element hit win at any finite depth, including negative ones.
    float bestDepth = -std::numeric_limits<float>::infinity();
    for (int id : ms_GUIElements->set)
    {
        GUIElement* element = ResolveElement(id);
        if (element == nullptr || !(mask & (1u << element->GetLayer())))
            continue;
        // The strict comparison keeps the earlier element on a tie, and as the set is walked in
        // ascending order that is the one with the lower instance identifier.
        if (element->HitTest(p, cameraRect) && element->GetDepth() > bestDepth)
        {
            best = element;
            bestDepth = element->GetDepth();
        }
    }
    return best;
}

void RenderCameraGUILayer(Camera& camera)
{
    Velto::GameObject* go = camera.GetGameObjectPtr();
    if (go == nullptr)
        return;
    GUILayer* layer = static_cast<GUILayer*>(go->QueryComponentImplementation(kGUILayerClassID));
    // A disabled layer is passed over whole, so it does not apply the queued changes either.
    if (layer != nullptr && layer->GetEnabled())
        layer->RenderGUILayer();
}

void RegisterClass_GUIElement()
{
    RegisterInitializeClassCallback(kGUIElementClassID, &RegisterClassWithSuper<GUIElement>, nullptr, nullptr, nullptr);
}

void RegisterClass_GUILayer()
{
    // The layer class, not the element class, creates and frees the shared set, so elements can
    // only register while the layer class is initialized.
    RegisterInitializeClassCallback(kGUILayerClassID, &RegisterClassWithSuper<GUILayer>, &GUILayer::InitializeClass,
                                    nullptr, &GUILayer::CleanupClass);
}

// GUI elements: screen-space components placed by their transform in viewport units, drawn and hit-tested
// by the GUILayer on a camera's game object. The layer keeps one global set of the enabled elements;
// enabling and disabling only queue changes, which the next draw pass applies.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Camera;

class GUIElement : public Behaviour
{
public:
    typedef Behaviour Super;
    GUIElement(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kGUIElementClassID; }
    int GetClassIDVirtualInternal() const override { return kGUIElementClassID; }

    void AddToManager() override;
    void RemoveFromManager() override;

    // Draws into the camera's pixel rectangle (origin at 0, 0).
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    // Screen pixels, x to the right and y upward.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    bool HitTest(const Vector2f& point, const Rectf& cameraRect);
    // The z of the transform's local position.
    float GetDepth() const;
    int GetLayer() const;
};

class GUILayer : public Behaviour
{
public:
    typedef Behaviour Super;
    GUILayer(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kGUILayerClassID; }
    int GetClassIDVirtualInternal() const override { return kGUILayerClassID; }

    void Reset() override {}
    void SmartReset() override {}

    // Applies the queued changes, then draws the elements the camera renders, back to front by depth.
    void RenderGUILayer();
    // The element under a screen point, or null; the queue is not applied.
    GUIElement* HitTest(const Vector2f& screenPoint);

    static void InitializeClass();
    static void CleanupClass();

    // The element set in instance-identifier order, as the last draw pass left it (tests read it).
    static std::vector<int> GetElementIDs();
    static size_t GetQueuedChangeCount();

private:
    Camera* GetCamera() const;
};

bool SortGUIByDepth(const GUIElement* a, const GUIElement* b);

// The camera's render calls the layer of its game object through this.
void RenderCameraGUILayer(Camera& camera);

void RegisterClass_GUIElement();
void RegisterClass_GUILayer();

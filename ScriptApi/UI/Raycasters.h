// Raycasters (namespace VeltoEngine.EventSystems): each finds the objects under a pointer for one kind of
// content and appends them to the event system's hit list. They register with `RaycasterManager` while
// enabled. `PhysicsRaycaster` casts into 3D colliders, `Physics2DRaycaster` into 2D colliders.
#pragma once

#include <climits>

#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/LayerMask.h"
#include "ScriptApi/UI/EventData.h"
#include "ScriptApi/UI/UIBehaviour.h"

namespace api
{
struct RaycastHit;
}

namespace api::ui
{
using RaycastResultList = zx::List<RaycastResult>;

class BaseRaycaster : public UIBehaviour
{
public:
    static void DescribeMembers(zx::ClassBuilder<BaseRaycaster>& b);

    virtual void Raycast(zx::Ref<PointerEventData> eventData, zx::Ref<RaycastResultList> resultAppendList) = 0;
    virtual zx::Ref<api::Camera> get_eventCamera() = 0;
    virtual int32_t get_priority() { return 0; }
    virtual int32_t get_sortOrderPriority() { return INT32_MIN; }
    virtual int32_t get_renderOrderPriority() { return INT32_MIN; }

    void OnEnable() override;
    void OnDisable() override;
};

class RaycasterManager : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<RaycasterManager>& b);
    static void AddRaycaster(zx::Ref<BaseRaycaster> baseRaycaster);
    static void RemoveRaycasters(zx::Ref<BaseRaycaster> baseRaycaster);
    static zx::Ref<zx::List<zx::Ref<BaseRaycaster>>> GetRaycasters();
    static void ResetForTests() { s_Raycasters = nullptr; }

    static inline zx::Ref<zx::List<zx::Ref<BaseRaycaster>>> s_Raycasters;
};

class PhysicsRaycaster : public BaseRaycaster
{
public:
    static constexpr int32_t kNoEventMaskSet = -1;
    static void Describe(zx::ClassBuilder<PhysicsRaycaster>& b);
    void Ctor();

    zx::Ref<api::Camera> get_eventCamera() override;
    virtual int32_t get_depth();
    int32_t get_finalEventMask();
    api::LayerMask get_eventMask() { return m_EventMask; }
    void set_eventMask(api::LayerMask value) { m_EventMask = value; }
    void Raycast(zx::Ref<PointerEventData> eventData, zx::Ref<RaycastResultList> resultAppendList) override;

    static void ResetForTests() { s_HitDistanceComparer = nullptr; }

    zx::Ref<api::Camera> m_EventCamera;
    api::LayerMask m_EventMask;

    // Nearest first; made on first use and kept.
    using HitComparison = zx::Callback<int32_t(api::RaycastHit, api::RaycastHit)>;
    static inline zx::Ref<HitComparison> s_HitDistanceComparer;
};

class Physics2DRaycaster : public PhysicsRaycaster
{
public:
    static void Describe(zx::ClassBuilder<Physics2DRaycaster>& b);
    void Raycast(zx::Ref<PointerEventData> eventData, zx::Ref<RaycastResultList> resultAppendList) override;
};
} // namespace api::ui

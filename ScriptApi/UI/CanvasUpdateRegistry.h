// `CanvasUpdateRegistry` (namespace VeltoEngine.UI): the process-wide queues of UI elements waiting for a
// layout or a graphic rebuild, run once a frame from the canvas will-render event, outer layout roots
// first and stage by stage.
#pragma once

#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "ScriptApi/UI/Collections.h"

namespace api::ui
{
enum class CanvasUpdate : int32_t
{
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
    MaxUpdateValue = 5,
};

class ICanvasElement
{
public:
    virtual void Rebuild(CanvasUpdate executing) = 0;
    virtual zx::Ref<api::Transform> get_transform() = 0;
    virtual bool IsDestroyed() = 0;

protected:
    ~ICanvasElement() = default;
};

using CanvasElementRef = zx::Ref<ICanvasElement>;

class CanvasUpdateRegistry : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<CanvasUpdateRegistry>& b);
    void Ctor();

    static zx::Ref<CanvasUpdateRegistry> get_instance();
    static void RegisterCanvasElementForLayoutRebuild(CanvasElementRef element);
    // The same; false when an equal element was queued already (and this one is not).
    static bool TryRegisterCanvasElementForLayoutRebuild(CanvasElementRef element);
    static void RegisterCanvasElementForGraphicRebuild(CanvasElementRef element);
    static void UnRegisterCanvasElementForRebuild(CanvasElementRef element);
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();

    void InternalRegisterCanvasElementForLayoutRebuild(CanvasElementRef element);
    void InternalRegisterCanvasElementForGraphicRebuild(CanvasElementRef element);
    void InternalUnRegisterCanvasElementForLayoutRebuild(CanvasElementRef element);
    void InternalUnRegisterCanvasElementForGraphicRebuild(CanvasElementRef element);

    static void ResetForTests() { s_Instance = nullptr; }

    static inline zx::Ref<CanvasUpdateRegistry> s_Instance;
    bool m_PerformingLayoutUpdate;
    bool m_PerformingGraphicUpdate;
    zx::Ref<IndexedSet<CanvasElementRef>> m_LayoutRebuildQueue;
    zx::Ref<IndexedSet<CanvasElementRef>> m_GraphicRebuildQueue;
    using Comparison = zx::Callback<int32_t(CanvasElementRef, CanvasElementRef)>;
    static inline zx::Ref<Comparison> s_SortLayoutFunction;
    // The subscription, made once, so that checking it allocates nothing.
    zx::Ref<api::Canvas::WillRenderCanvases> m_PerformUpdateHandler;
    // The event's value last seen holding the subscription: delegates never change, so while the event
    // holds this same object the subscription stands, and the check reads no invocation list.
    zx::Ref<api::Canvas::WillRenderCanvases> m_SubscribedEvent;

private:
    void PerformUpdate();
    // The will-render event of an engine restarted in this process starts empty: subscribe again then.
    void SubscribeIfDropped();
    static void RunStages(IndexedSet<CanvasElementRef>& queue, CanvasUpdate first, CanvasUpdate last);
    // One stage over the queue; true when every element it met was a graphic.
    static bool RunStage(IndexedSet<CanvasElementRef>& queue, CanvasUpdate stage);
    static void RunGraphicStages(IndexedSet<CanvasElementRef>& queue);
    static bool ObjectValidForUpdate(CanvasElementRef element);
    static int32_t ParentCount(zx::Ref<api::Transform> child);
    static int32_t SortLayoutList(CanvasElementRef x, CanvasElementRef y);
};

void RegisterCanvasUpdateClasses(const char* image);
} // namespace api::ui

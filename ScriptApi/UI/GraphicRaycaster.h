// `GraphicRaycaster` (namespace VeltoEngine.UI): finds the graphics of its canvas under a pointer, topmost
// first, by the rect test and each graphic's filters; 2D or 3D physics objects in front of a camera or
// world canvas may block the hits.
#pragma once

#include "ScriptApi/UI/Graphic.h"
#include "ScriptApi/UI/Raycasters.h"

namespace api::ui
{
class GraphicRaycaster : public BaseRaycaster
{
public:
    enum class BlockingObjects : int32_t
    {
        None = 0,
        TwoD = 1,
        ThreeD = 2,
        All = 3,
    };
    static constexpr int32_t kNoEventMaskSet = -1;
    using GraphicList = zx::List<zx::Ref<Graphic>>;

    static void Describe(zx::ClassBuilder<GraphicRaycaster>& b);
    void Ctor();

    bool get_ignoreReversedGraphics() { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockingObjects get_blockingObjects() { return m_BlockingObjects; }
    void set_blockingObjects(BlockingObjects value) { m_BlockingObjects = value; }

    zx::Ref<api::Camera> get_eventCamera() override;
    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;
    void Raycast(zx::Ref<PointerEventData> eventData, zx::Ref<RaycastResultList> resultAppendList) override;

    static void ResetForTests() { s_SortedGraphics = nullptr; }

    bool m_IgnoreReversedGraphics;
    BlockingObjects m_BlockingObjects;
    api::LayerMask m_BlockingMask;
    zx::Ref<api::Canvas> m_Canvas;
    zx::Ref<GraphicList> m_RaycastResults;
    static inline zx::Ref<GraphicList> s_SortedGraphics;

private:
    zx::Ref<api::Canvas> get_canvas();
    static void Raycast(zx::Ref<api::Canvas> canvas, zx::Ref<api::Camera> eventCamera, api::Vector2 pointerPosition,
                        zx::Ref<GraphicList> results);
};

void RegisterGraphicRaycasterClasses(const char* image);
} // namespace api::ui

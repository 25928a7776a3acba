// UI::CanvasManager: the registry of canvases that draw as roots and of each canvas's dirty renderers,
// and the passes the six player-loop hooks run.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "Runtime/Mono/ScriptingBackend.h"

class Camera;

namespace UI
{
class Canvas;
class CanvasRenderer;

class CanvasManager
{
public:
    // Overlays go before the first listed canvas with a greater sorting order; the rest are appended.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // The index in the list, or the list length when not listed.
    int GetRenderOrder(const Canvas* canvas) const;
    void SortList();
    const std::vector<Canvas*>& GetCanvases() const { return m_Canvases; }

    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    // Forgets the renderer in every set (a renderer being destroyed).
    void ForgetRenderer(CanvasRenderer* renderer);
    // Forgets the canvas's set (a canvas being destroyed).
    void ForgetCanvas(Canvas* canvas);
    void UpdateDirtyRenderers(Canvas* canvas);
    bool IsDirty(const Canvas* canvas, const CanvasRenderer* renderer) const;

    void RenderOverlays();
    void EmitWorldGeometry();
    void EmitScreenSpaceCamerasGeometry();
    void EmitGeometryForCamera(Camera* camera);
    void UpdateCanvasRectTransform();
    void AlignCanvasRectTransformWithCamera();
    void WillRenderCanvases();

private:
    // A canvas's dirty renderers: added as they come (a frame adds each of them several times), put in
    // address order without repeats whenever read, the order an ordered set would give.
    struct DirtyList
    {
        DirtyList();
        std::vector<CanvasRenderer*> renderers;
        size_t ordered = 0; // how many leading entries are in order without repeats
        // Renderers put on the list since it was last emptied carry this mark, so a second mark costs nothing;
        // one taken off loses it (a renderer on two canvases' lists is simply listed again).
        uint32_t stamp;
        void Add(CanvasRenderer* renderer);
        void Order();
        void Clear();
    };
    std::vector<Canvas*> m_Canvases;
    std::map<Canvas*, DirtyList> m_DirtyRenderers;
    // The script method the will-render hook calls, found by name once for each script manager (a search
    // through every class of every image); looked for again while it is missing.
    ScriptingMethodZentrix m_WillRenderMethod;
    int m_WillRenderManagerID = 0;
};

// Made at the canvas class's initialisation with the six loop hooks, destroyed at its clean-up.
void InitializeCanvasManager();
void CleanupCanvasManager();
CanvasManager& GetCanvasManager();
CanvasManager* GetCanvasManagerPtr();
} // namespace UI

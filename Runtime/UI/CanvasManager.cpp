// UI::CanvasManager: the root canvas list and its order, the per-canvas dirty renderer sets, the passes of
// the six player-loop hooks and the camera seam of cameras rendered on demand.
#include "Runtime/UI/CanvasManager.h"

#include <algorithm>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCanvasSeam.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"

namespace UI
{
namespace
{
// Null before InitializeCanvasManager and after CleanupCanvasManager. The clean-up leaves the
// player-loop hooks installed, which is why each hook tests this pointer first.
CanvasManager* s_CanvasManager = nullptr;

// The property is global and keeps its value until the next call, so each drawing pass sets its
// own mode before it touches a canvas.
void SetGUIZTest(float mode)
{
    // Set several times a frame: interned once (again after a clean-up of the names).
    static const Tintforge::CachedPropertyName kZTestMode("velto_GUIZTestMode");
    Tintforge::GetGlobalProperties().SetFloat(kZTestMode.Get(), mode);
}

void HookUpdateCanvasRectTransform()
{
    if (s_CanvasManager)
        s_CanvasManager->UpdateCanvasRectTransform();
}
void HookAlignCanvasRectTransformWithCamera()
{
    if (s_CanvasManager)
        s_CanvasManager->AlignCanvasRectTransformWithCamera();
}
void HookWillRenderCanvases()
{
    if (s_CanvasManager)
        s_CanvasManager->WillRenderCanvases();
}
void HookEmitWorldGeometry()
{
    if (s_CanvasManager)
        s_CanvasManager->EmitWorldGeometry();
}
void HookEmitScreenSpaceCameraGeometry()
{
    if (s_CanvasManager)
        s_CanvasManager->EmitScreenSpaceCamerasGeometry();
}
void HookRenderOverlays()
{
    if (s_CanvasManager)
        s_CanvasManager->RenderOverlays();
}
void SeamEmitGeometryForCamera(Camera& camera)
{
    if (s_CanvasManager)
        s_CanvasManager->EmitGeometryForCamera(&camera);
}

// The list may change while a pass runs (a script subscriber, a canvas disabling itself): passes walk a copy.
std::vector<Canvas*> Snapshot(const std::vector<Canvas*>& canvases)
{
    return canvases;
}

// Compares the pointer without following it, so it can be asked about a canvas that has been
// destroyed since the snapshot. The passes must therefore call it before any method of the canvas.
bool StillListed(const std::vector<Canvas*>& canvases, Canvas* canvas)
{
    return std::find(canvases.begin(), canvases.end(), canvas) != canvases.end();
}
} // namespace

// An overlay canvas goes before the first canvas of a higher sorting order, hence after those
// equal to it: adding order 1 to 0, 1, 3 gives 0, 1, 1, 3 with the new one third. Other modes go
// to the end, whatever their order.
void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (canvas->GetRenderMode() == kRenderModeScreenSpaceOverlay)
    {
        auto it = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                               [&](const Canvas* c) { return c->GetSortingOrder() > canvas->GetSortingOrder(); });
        m_Canvases.insert(it, canvas);
        return;
    }
    m_Canvases.push_back(canvas);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    auto it = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    if (it != m_Canvases.end())
        m_Canvases.erase(it);
    // Done even when the canvas was not in the list, so no dirty set stays behind under its
    // pointer.
    m_DirtyRenderers.erase(canvas);
}

// For a canvas that is not listed the result is the number of canvases, one past the last valid
// position.
int CanvasManager::GetRenderOrder(const Canvas* canvas) const
{
    auto it = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    return int(it - m_Canvases.begin());
}

void CanvasManager::SortList()
{
    // Stable, so that canvases of one sorting order keep the order they were added in.
    std::stable_sort(m_Canvases.begin(), m_Canvases.end(), &CompareFunc);
}

namespace
{
// One counter serves all lists, so two lists do not share a stamp. It is incremented before use,
// so the first stamp is 1 and 0 is free to mean "in no list".
uint32_t s_LastDirtyListStamp = 0;
} // namespace

CanvasManager::DirtyList::DirtyList() : stamp(++s_LastDirtyListStamp) {}

// The new stamp makes the marks on all former entries stale at once, without visiting the
// renderers.
void CanvasManager::DirtyList::Clear()
{
    renderers.clear();
    ordered = 0;
    stamp = ++s_LastDirtyListStamp;
}

// The stamp makes a repeated mark cheap, but a renderer remembers only one list. If it is added to
// list A, then to B, then to A again, its stamp is B's, so A gets a second entry, which Order
// removes.
void CanvasManager::DirtyList::Add(CanvasRenderer* renderer)
{
    if (renderer->GetDirtyListStamp() == stamp)
        return;
    renderer->SetDirtyListStamp(stamp);
    renderers.push_back(renderer);
    // Repeats wait for the next read; a list that grows far past its distinct entries is tidied now.
    if (renderers.size() > 4 * ordered + 256)
        Order();
}

// Leaves the list sorted and free of repeats. Add calls it early at 257 entries while `ordered` is
// 0, and at 657 when 100 are in order, so the cost of sorting is spread over many additions.
void CanvasManager::DirtyList::Order()
{
    // Additions only append, so an unchanged size means nothing came in since the last ordering.
    // This holds only if whoever removes an entry also updates `ordered`.
    if (ordered == renderers.size())
        return;
    // Renderers made one after another and marked in that order often come in order already.
    if (!std::is_sorted(renderers.begin(), renderers.end()))
        std::sort(renderers.begin(), renderers.end());
    // std::unique drops only neighbouring repeats, so it depends on the sort above.
    renderers.erase(std::unique(renderers.begin(), renderers.end()), renderers.end());
    ordered = renderers.size();
}

// The first mark for a canvas creates its list, with a fresh stamp; the renderer is then synced by
// the next UpdateDirtyRenderers for that canvas.
void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas != nullptr)
        m_DirtyRenderers[canvas].Add(renderer);
}

namespace
{
template<class List>
void EraseRenderer(List& list, CanvasRenderer* renderer)
{
    // Must come first: the binary search needs sorted entries, and with repeats gone a single
    // erase removes the renderer completely.
    list.Order();
    const auto at = std::lower_bound(list.renderers.begin(), list.renderers.end(), renderer);
    // Without the reset, a later Add to this list would find a matching stamp and return without
    // adding the renderer. A stamp that belongs to another list is kept, as it is still valid
    // there.
    if (renderer->GetDirtyListStamp() == list.stamp)
        renderer->SetDirtyListStamp(0);
    if (at != list.renderers.end() && *at == renderer)
    {
        // Erasing keeps the order, so `ordered` just follows the size. Left at 10 after a removal
        // down to 9, it would equal the size again after one append, and Order would skip an
        // unsorted list.
        list.renderers.erase(at);
        list.ordered = list.renderers.size();
    }
}
} // namespace

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    auto it = m_DirtyRenderers.find(canvas);
    if (it != m_DirtyRenderers.end())
        EraseRenderer(it->second, renderer);
}

// Goes through every canvas's list, because a renderer marked under one canvas and later under
// another can stand in both.
void CanvasManager::ForgetRenderer(CanvasRenderer* renderer)
{
    for (auto& entry : m_DirtyRenderers)
        EraseRenderer(entry.second, renderer);
}

// Drops only the dirty set; the canvas keeps its place in m_Canvases. A later mark builds a new
// list whose new stamp lets the same renderers in again.
void CanvasManager::ForgetCanvas(Canvas* canvas)
{
    m_DirtyRenderers.erase(canvas);
}

// Searches linearly, since the list may hold unsorted additions and a const method cannot order
// it. The renderer's stamp would not do, because a mark for another canvas overwrites it. The
// const_cast only matches the map's key type.
bool CanvasManager::IsDirty(const Canvas* canvas, const CanvasRenderer* renderer) const
{
    auto it = m_DirtyRenderers.find(const_cast<Canvas*>(canvas));
    if (it == m_DirtyRenderers.end())
        return false;
    const std::vector<CanvasRenderer*>& renderers = it->second.renderers;
    return std::find(renderers.begin(), renderers.end(), renderer) != renderers.end();
}

void CanvasManager::UpdateDirtyRenderers(Canvas* canvas)
{
    auto it = m_DirtyRenderers.find(canvas);
    if (it == m_DirtyRenderers.end())
        return;
    it->second.Order();
    // Syncing may mark or remove renderers and so change the list, hence the walk over a copy. For
    // the same reason the entry is looked up again afterwards instead of reusing the iterator.
    const std::vector<CanvasRenderer*> renderers(it->second.renderers);
    for (CanvasRenderer* renderer : renderers)
        renderer->SyncDirtyElements();
    it = m_DirtyRenderers.find(canvas);
    if (it != m_DirtyRenderers.end())
        it->second.Clear();
}

void CanvasManager::RenderOverlays()
{
    GfxDevice& device = GetGfxDevice();
    if (RenderManager* renderManager = GetRenderManagerPtr())
    {
        // Overlays are drawn over the whole window. Without a render manager the device's current
        // viewport stays in use.
        const Rectf& window = renderManager->GetWindowRect();
        device.SetViewport(int(window.x), int(window.y), int(window.width), int(window.height));
    }
    // Overlays ignore scene depth; the other passes test against it with less-or-equal.
    SetGUIZTest(kGUIZTestAlways);
    for (Canvas* canvas : Snapshot(m_Canvases))
        if (StillListed(m_Canvases, canvas) && canvas->GetRenderMode() == kRenderModeScreenSpaceOverlay)
            canvas->RenderOverlays();
}

// World-space canvases are emitted here with no camera. The counter is local, so it starts from 0
// in each pass, and the canvases are handed it in list order.
void CanvasManager::EmitWorldGeometry()
{
    SetGUIZTest(kGUIZTestLessEqual);
    uint16_t counter = 0;
    for (Canvas* canvas : Snapshot(m_Canvases))
        if (StillListed(m_Canvases, canvas) && canvas->GetRenderMode() == kRenderModeWorldSpace)
            canvas->EmitWorldGeometry(nullptr, counter, false);
}

void CanvasManager::EmitScreenSpaceCamerasGeometry()
{
    SetGUIZTest(kGUIZTestLessEqual);
    uint16_t counter = 0;
    // The render mode is read when a canvas's turn comes, not when the snapshot is taken, so a
    // change made earlier in the pass counts.
    for (Canvas* canvas : Snapshot(m_Canvases))
        if (StillListed(m_Canvases, canvas) && canvas->GetRenderMode() == kRenderModeScreenSpaceCamera)
            canvas->EmitWorldGeometry(canvas->GetRootCanvas()->GetCamera(), counter, false);
}

// Covers in one walk what the two loop passes do separately: world-space canvases for any camera,
// camera canvases only when their root canvas uses this one. Overlay canvases are left out.
void CanvasManager::EmitGeometryForCamera(Camera* camera)
{
    SetGUIZTest(kGUIZTestLessEqual);
    uint16_t counter = 0;
    for (Canvas* canvas : Snapshot(m_Canvases))
    {
        if (!StillListed(m_Canvases, canvas))
            continue;
        const RenderMode mode = canvas->GetRenderMode();
        if (mode == kRenderModeWorldSpace ||
            (mode == kRenderModeScreenSpaceCamera && canvas->GetRootCanvas()->GetCamera() == camera))
            canvas->EmitWorldGeometry(camera, counter, false);
    }
}

void CanvasManager::UpdateCanvasRectTransform()
{
    for (Canvas* canvas : Snapshot(m_Canvases))
        if (StillListed(m_Canvases, canvas))
            canvas->UpdateCanvasRectTransform(false);
}

void CanvasManager::AlignCanvasRectTransformWithCamera()
{
    for (Canvas* canvas : Snapshot(m_Canvases))
    {
        if (!StillListed(m_Canvases, canvas) || canvas->GetRenderMode() != kRenderModeScreenSpaceCamera)
            continue;
        // The returned bits say what moved; zero means there is nothing to announce, so no
        // transform message is sent.
        const int bits = canvas->AlignCanvasRectTransformWithCamera();
        if (bits != 0)
            if (RectTransform* rect = canvas->GetRectTransform())
                rect->SendTransformChanged(bits);
    }
}

void CanvasManager::WillRenderCanvases()
{
    // Nothing to call until the script side registers the canvas class.
    if (!IsManagerContextAvailable(kMonoManager))
        return;
    MonoManager* scripts = GetMonoManagerPtr();
    const int managerID = scripts != nullptr ? scripts->GetInstanceID() : 0;
    // The method is cached together with the script manager's identifier. A manager with another
    // identifier makes the cached method stale and forces a new lookup; a failed lookup is tried
    // again on the next call.
    if (!m_WillRenderMethod.IsValid() || managerID != m_WillRenderManagerID)
    {
        m_WillRenderMethod = Scripting::GetMethod(kEngineAssemblyName, "VeltoEngine", "Canvas", "SendWillRenderCanvases");
        m_WillRenderManagerID = managerID;
    }
    if (!m_WillRenderMethod.IsValid() || managerID != m_WillRenderManagerID)
        return;
    ScriptingInvocation invocation(m_WillRenderMethod);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// Can be called again: an existing manager is kept with its canvases, and the same hooks are
// simply written once more.
void InitializeCanvasManager()
{
    if (s_CanvasManager == nullptr)
        s_CanvasManager = new CanvasManager();
    ModuleHooks& hooks = GetModuleHooks();
    hooks.playerLoop[kPlayerLoopHookUpdateCanvasRectTransform] = &HookUpdateCanvasRectTransform;
    hooks.playerLoop[kPlayerLoopHookAlignCanvasRectTransformWithCamera] = &HookAlignCanvasRectTransformWithCamera;
    hooks.playerLoop[kPlayerLoopHookWillRenderCanvases] = &HookWillRenderCanvases;
    hooks.playerLoop[kPlayerLoopHookCanvasManagerEmitWorldGeometry] = &HookEmitWorldGeometry;
    hooks.playerLoop[kPlayerLoopHookCanvasmanagerEmitScreenSpaceCameraGeometry] = &HookEmitScreenSpaceCameraGeometry;
    hooks.playerLoop[kPlayerLoopHookCanvasManagerRenderOverlays] = &HookRenderOverlays;
    SetCameraCanvasGeometryEmitter(&SeamEmitGeometryForCamera);
}

void CleanupCanvasManager()
{
    // The seam is taken away before the manager is deleted. The player-loop hooks stay, and do
    // nothing once the pointer is null.
    SetCameraCanvasGeometryEmitter(nullptr);
    delete s_CanvasManager;
    s_CanvasManager = nullptr;
}

// Creates the manager on first use and installs the hooks with it, also after a clean-up.
// GetCanvasManagerPtr never creates it, so its callers must handle null.
CanvasManager& GetCanvasManager()
{
    if (s_CanvasManager == nullptr)
        InitializeCanvasManager();
    return *s_CanvasManager;
}

CanvasManager* GetCanvasManagerPtr()
{
    return s_CanvasManager;
}
} // namespace UI

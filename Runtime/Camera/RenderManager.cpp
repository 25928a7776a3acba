// RenderManager: camera registration by depth, the two camera passes of a frame, renderables, the
// "OnRenderObject" list, and the device matrix helpers the drawing paths share.
#include "Runtime/Camera/RenderManager.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Modules/ModuleHooks.h"

namespace
{
// Keeps cameras in two depth-sorted lists and walks each in its own pass, culling and then
// rendering. While a pass runs a flag is up, and adding or removing a camera only queues the
// request until the pass ends. Cameras are held as PPtr and resolved again after culling, so one
// destroyed midway turns up as null. The singleton also calls behaviours through an installed
// function pointer, while the free helpers at the end work on device matrices and need no manager.
RenderManager* s_RenderManager = nullptr;

// Compares identifiers without resolving, so it also drops entries whose camera is gone; a null
// camera stands for identifier 0.
void RemoveEvery(RenderManager::CameraContainer& list, Camera* camera)
{
    const int instanceID = camera != nullptr ? camera->GetInstanceID() : 0;
    list.remove_if([instanceID](const PPtr<Camera>& entry) { return entry.GetInstanceID() == instanceID; });
}

RenderManager::OnRenderObjectInvoker s_OnRenderObjectInvoker = nullptr;
} // namespace

RenderManager::RenderManager() : m_WindowRect(0.0f, 0.0f, 128.0f, 128.0f), m_CurrentViewPort{0, 0, 128, 128}
{
}

RenderManager::~RenderManager() = default;

void RenderManager::InitializeClass()
{
    if (s_RenderManager == nullptr)
        s_RenderManager = new RenderManager();
}

void RenderManager::CleanupClass()
{
    delete s_RenderManager;
    s_RenderManager = nullptr;
}

// Dereferences unchecked, so it is valid only between InitializeClass and CleanupClass. Code that
// may run outside that span uses GetRenderManagerPtr and tests for null.
RenderManager& GetRenderManager()
{
    return *s_RenderManager;
}

RenderManager* GetRenderManagerPtr()
{
    return s_RenderManager;
}

// ---- Cameras --------------------------------------------------------------------------------------------

void RenderManager::AddCamera(Camera* camera)
{
    // A pass is iterating over the lists, so the change waits. Dropping a queued removal makes the
    // latest request win. A camera queued twice still ends up listed once, since the replay
    // removes it before inserting.
    if (m_InsideRenderOrCull)
    {
        RemoveEvery(m_CamerasToRemove, camera);
        m_CamerasToAdd.push_back(PPtr<Camera>(camera));
        return;
    }
    // Leaving every list first turns a repeated add into a move: after a change of depth or target
    // texture, adding again puts the camera in its new place.
    RemoveEvery(m_CamerasToAdd, camera);
    RemoveEvery(m_CamerasToRemove, camera);
    RemoveEvery(m_OnScreenCameras, camera);
    RemoveEvery(m_OffScreenCameras, camera);

    CameraContainer& list = camera->GetTargetTexture() != nullptr ? m_OffScreenCameras : m_OnScreenCameras;
    const float depth = camera->GetDepth();
    auto position = list.begin();
    // Stops at the first camera of greater depth, so equal depths keep their order of arrival.
    // Adding depth 0 to -1, 0, 5 inserts before the 5. Entries that no longer resolve are stepped
    // over.
    for (; position != list.end(); ++position)
    {
        Camera* other = position->Resolve();
        if (other != nullptr && other->GetDepth() > depth)
            break;
    }
    list.insert(position, PPtr<Camera>(camera));
}

void RenderManager::RemoveCamera(Camera* camera)
{
    // Cancels a queued add, or a camera added and removed within one pass would come back at its
    // end.
    RemoveEvery(m_CamerasToAdd, camera);
    RemoveEvery(m_CamerasToRemove, camera);
    if (m_InsideRenderOrCull)
        m_CamerasToRemove.push_back(PPtr<Camera>(camera));
    else
    {
        RemoveEvery(m_OnScreenCameras, camera);
        RemoveEvery(m_OffScreenCameras, camera);
    }
    // This is not queued: the front on-screen entry, the one of lowest depth, takes over at once,
    // or none if the list is empty.
    if (m_CurrentCamera.GetInstanceID() == camera->GetInstanceID())
        m_CurrentCamera = m_OnScreenCameras.empty() ? PPtr<Camera>() : m_OnScreenCameras.front();
}

// Call only with the flag cleared, or RemoveCamera and AddCamera would queue the requests again.
// Both queues are swapped into locals because those methods erase from the member queues, which
// would break the walk.
void RenderManager::AddRemoveCamerasDelayed()
{
    CameraContainer toRemove;
    toRemove.swap(m_CamerasToRemove);
    for (const PPtr<Camera>& entry : toRemove)
    {
        if (Camera* camera = entry.Resolve())
            RemoveCamera(camera);
        else
        {
            // A destroyed camera still leaves the lists by its identifier.
            const int instanceID = entry.GetInstanceID();
            auto same = [instanceID](const PPtr<Camera>& e) { return e.GetInstanceID() == instanceID; };
            m_OnScreenCameras.remove_if(same);
            m_OffScreenCameras.remove_if(same);
        }
    }
    CameraContainer toAdd;
    toAdd.swap(m_CamerasToAdd);
    for (const PPtr<Camera>& entry : toAdd)
        if (Camera* camera = entry.Resolve())
            AddCamera(camera);
}

Camera* RenderManager::GetCurrentCameraPtr() const
{
    return m_CurrentCamera.Resolve();
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = PPtr<Camera>(camera);
}

void RenderManager::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    for (const PPtr<Camera>& entry : m_OnScreenCameras)
        if (Camera* camera = entry.Resolve())
            camera->WindowSizeHasChanged();
}

// ---- The passes -----------------------------------------------------------------------------------------

void RenderManager::RenderOffscreenCameras()
{
    m_InsideRenderOrCull = 1;
    int savedViewport[4];
    // Cameras that draw into textures may change the viewport, so its four values are put back
    // after the loop.
    std::copy(m_CurrentViewPort, m_CurrentViewPort + 4, savedViewport);
    for (const PPtr<Camera>& entry : m_OffScreenCameras)
    {
        Camera* camera = entry.Resolve();
        m_CurrentCamera = PPtr<Camera>(camera);
        CullResults results;
        if (camera != nullptr && camera->GetEnabled())
            camera->Cull(results);
        // A script callback of the cull may have destroyed or disabled it.
        camera = entry.Resolve();
        if (camera != nullptr && camera->GetEnabled())
            camera->Render(results, kRenderFlagSetRenderTarget);
    }
    std::copy(savedViewport, savedViewport + 4, m_CurrentViewPort);
    m_InsideRenderOrCull = 0;
    AddRemoveCamerasDelayed();
}

void RenderManager::RenderCameras()
{
    m_InsideRenderOrCull = 1;
    for (const PPtr<Camera>& entry : m_OnScreenCameras)
    {
        // Begin and end bracket each entry, even one that does not resolve, so the calls stay
        // paired.
        Velto::GetScene().BeginCameraRender();
        Camera* camera = entry.Resolve();
        if (camera != nullptr)
        {
            m_CurrentCamera = PPtr<Camera>(camera);
            if (camera->GetEnabled() && camera->GetStereoEnabled())
                camera->RenderStereo(kRenderFlagSetRenderTarget);
            else if (camera->GetEnabled())
            {
                CullResults results;
                camera->Cull(results);
                camera = entry.Resolve();
                if (camera != nullptr && camera->GetEnabled())
                    camera->Render(results, kRenderFlagSetRenderTarget);
            }
        }
        else
            m_CurrentCamera = PPtr<Camera>();
        Velto::GetScene().EndCameraRender();
    }
    m_InsideRenderOrCull = 0;
    AddRemoveCamerasDelayed();
}

void RenderManager::UpdateAllRenderers()
{
    // Particle systems finish their pending updates here once they exist; then the renderers' step.
    CallPlayerLoopHook(kPlayerLoopHookParticlesEndUpdateAndRenderers);
}

// ---- Renderables ----------------------------------------------------------------------------------------

void RenderManager::AddCameraRenderable(Renderable* renderable, int queuePosition)
{
    // A multimap keeps equal keys in insertion order when inserted at the upper bound.
    m_Renderables.insert(m_Renderables.upper_bound(queuePosition), std::make_pair(queuePosition, renderable));
}

void RenderManager::RemoveCameraRenderable(Renderable* renderable)
{
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == renderable ? m_Renderables.erase(it) : std::next(it);
}

// ---- "OnRenderObject" -----------------------------------------------------------------------------------

void RenderManager::AddOnRenderObject(Behaviour& behaviour)
{
    // Removing first keeps one entry per behaviour. During a running invocation it also takes the
    // behaviour out of the pending list, so one added again then is next called in the following
    // run.
    RemoveOnRenderObject(behaviour);
    m_OnRenderObjectCallbacks.push_back(&behaviour);
}

void RenderManager::RemoveOnRenderObject(Behaviour& behaviour)
{
    m_OnRenderObjectCallbacks.remove(&behaviour);
    if (m_PendingOnRenderObject != nullptr)
        m_PendingOnRenderObject->remove(&behaviour);
}

void RenderManager::SetOnRenderObjectInvoker(OnRenderObjectInvoker invoker)
{
    s_OnRenderObjectInvoker = invoker;
}

RenderManager::OnRenderObjectInvoker RenderManager::GetOnRenderObjectInvoker()
{
    return s_OnRenderObjectInvoker;
}

// With A, B and C listed, A moves back and is called; if it removes B, B leaves the pending list
// and C is next. The run ends with the list in its old order, less the removed ones.
void RenderManager::InvokeOnRenderObjectCallbacks()
{
    // Each behaviour goes back into the list before its call, so a callback may remove itself or others
    // without the walk visiting anything twice or touching a removed entry.
    std::list<Behaviour*> pending;
    pending.swap(m_OnRenderObjectCallbacks);
    std::list<Behaviour*>* outer = m_PendingOnRenderObject;
    m_PendingOnRenderObject = &pending;
    while (!pending.empty())
    {
        Behaviour* behaviour = pending.front();
        m_OnRenderObjectCallbacks.splice(m_OnRenderObjectCallbacks.end(), pending, pending.begin());
        if (s_OnRenderObjectInvoker != nullptr)
            s_OnRenderObjectInvoker(*behaviour);
    }
    m_PendingOnRenderObject = outer;
}

// ---- Device matrix helpers ------------------------------------------------------------------------------

void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix.GetPtr(), TransformType(transformType));
}

// Overwrites all three device matrices and restores none; a caller that needs the old ones holds a
// DeviceMVPMatricesState around the call.
void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane, bool forceNoHalfTexelOffset, GfxDevice& device)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    if (device.UsesHalfTexelOffset() && !forceNoHalfTexelOffset)
    {
        // Pixel centres sit half a texel off: move the picture by half a pixel of the target.
        const int width = device.GetCurrentTargetWidth();
        const int height = device.GetCurrentTargetHeight();
        if (width > 0 && height > 0)
        {
            // Clip space is 2 wide, so a pixel of an 800-wide target is 2/800 and half of it
            // 1/800. Elements 12 and 13 are the x and y translation.
            ortho[12] -= 1.0f / float(width);
            ortho[13] += 1.0f / float(height);
        }
    }
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(kIdentityMatrixData);
    device.SetWorldMatrix(kIdentityMatrixData);
}

// The matrices are copied by value, so later changes on the device do not reach them. The device
// is held by reference and must outlive this object.
DeviceMVPMatricesState::DeviceMVPMatricesState(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

DeviceMVPMatricesState::~DeviceMVPMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View.GetPtr());
    m_Device.SetWorldMatrix(m_World.GetPtr());
}

// RenderManager: the process-wide list of active cameras, rendered once per frame: first the cameras
// that draw into render textures, then those that draw to the screen, each in ascending depth. It also
// knows the camera being culled or rendered, the window rectangle and the current pixel viewport, the
// extra renderables the render loops draw at fixed queue positions, and the script behaviours that get
// "OnRenderObject".
#pragma once

#include <list>
#include <map>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class Behaviour;
class Camera;
class GfxDevice;
struct CullResults;

// Something a render loop draws when it reaches a queue position.
class Renderable
{
public:
    virtual ~Renderable() {}
    virtual void RenderRenderable(const CullResults& cullResults) = 0;
};

class RenderManager
{
public:
    typedef std::list<PPtr<Camera>> CameraContainer;
    typedef std::multimap<int, Renderable*> Renderables;

    RenderManager();
    ~RenderManager();

    // Creates and destroys the singleton (graphics settings' class initialisation and clean-up).
    static void InitializeClass();
    static void CleanupClass();

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    // The two passes of a frame; each ends by applying the changes deferred during it.
    void RenderOffscreenCameras();
    void RenderCameras();

    Camera* GetCurrentCameraPtr() const;
    Camera& GetCurrentCamera() const { return *GetCurrentCameraPtr(); }
    void SetCurrentCamera(Camera* camera);

    const Rectf& GetWindowRect() const { return m_WindowRect; }
    // Stores the rectangle and tells every on-screen camera.
    void SetWindowRect(const Rectf& rect);
    const int* GetCurrentViewPort() const { return m_CurrentViewPort; }
    int* GetCurrentViewPortWriteable() { return m_CurrentViewPort; }

    void AddCameraRenderable(Renderable* renderable, int queuePosition);
    void RemoveCameraRenderable(Renderable* renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    // Script behaviours whose script has "OnRenderObject"; the script module adds and removes them and
    // installs how one is called (it builds above this folder).
    void AddOnRenderObject(Behaviour& behaviour);
    void RemoveOnRenderObject(Behaviour& behaviour);
    void InvokeOnRenderObjectCallbacks();
    typedef void (*OnRenderObjectInvoker)(Behaviour& behaviour);
    static void SetOnRenderObjectInvoker(OnRenderObjectInvoker invoker);
    static OnRenderObjectInvoker GetOnRenderObjectInvoker();

    // Brings every renderer queued for a scene update up to date (the player loop's renderer step, which
    // the renderers' module fills).
    static void UpdateAllRenderers();

    const CameraContainer& GetOnscreenCameras() const { return m_OnScreenCameras; }
    const CameraContainer& GetOffscreenCameras() const { return m_OffScreenCameras; }
    bool IsInsideRenderOrCull() const { return m_InsideRenderOrCull != 0; }

private:
    void AddRemoveCamerasDelayed();

    PPtr<Camera> m_CurrentCamera;
    CameraContainer m_OnScreenCameras;
    CameraContainer m_OffScreenCameras;
    CameraContainer m_CamerasToAdd;
    CameraContainer m_CamerasToRemove;
    unsigned char m_InsideRenderOrCull = 0;
    Rectf m_WindowRect;
    int m_CurrentViewPort[4];
    Renderables m_Renderables;
    std::list<Behaviour*> m_OnRenderObjectCallbacks;
    // The behaviours not yet called by the running InvokeOnRenderObjectCallbacks; null outside it.
    std::list<Behaviour*>* m_PendingOnRenderObject = nullptr;
};

RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();

// The device's world matrix and transform type for the next draws.
void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType);
// An orthographic projection over 0..1 in x and y, identity view and world.
void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane, bool forceNoHalfTexelOffset, GfxDevice& device);

// Saves the device's world, view and projection matrices; restores them when it goes.
class DeviceMVPMatricesState
{
public:
    explicit DeviceMVPMatricesState(GfxDevice& device);
    ~DeviceMVPMatricesState();
    DeviceMVPMatricesState(const DeviceMVPMatricesState&) = delete;
    DeviceMVPMatricesState& operator=(const DeviceMVPMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

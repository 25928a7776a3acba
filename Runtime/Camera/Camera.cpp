// Camera: construction, the stored form, registration with the render manager, the pixel rectangle,
// the cached matrices, the point conversions and the frustum planes.
#include "Runtime/Camera/Camera.h"

#include <cstring>
#include "Runtime/Camera/IntermediateRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/TransferMathTypes.h"
#include "Runtime/Utilities/LogAssert.h"

// The viewport rectangle's stored form: its corner, then its size.
// Render textures and shaders build above this folder: their references name them without their
// definitions.
template<>
const char* PPtrTypeString<RenderTexture>()
{
    return "PPtr<RenderTexture>";
}

namespace
{
// The shell's display list is not there yet: one display, the main one. Zero would disable every camera.
int GetConnectedDisplayCount()
{
    return 1;
}

RenderSurfaceHandle BackBufferColor()
{
    // The device may be absent here, for instance when a camera is built without graphics; the
    // handle then wraps null, which GetCameraRect treats like the window.
    GfxDevice* device = GetUncheckedGfxDevice();
    return RenderSurfaceHandle(device != nullptr ? device->GetBackBufferColorSurface() : nullptr);
}

RenderSurfaceHandle BackBufferDepth()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return RenderSurfaceHandle(device != nullptr ? device->GetBackBufferDepthSurface() : nullptr);
}
} // namespace

Camera::Camera(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_WorldToCameraMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldToClipMatrix.SetIdentity();
    m_SkyboxProjectionMatrix.SetIdentity();
    // Each camera owns its render loop from here until the destructor hands it to
    // DeleteRenderLoop.
    m_RenderLoop = CreateRenderLoop(*this);
    m_TargetColorBuffer[0] = BackBufferColor();
    m_TargetDepthBuffer = BackBufferDepth();
    // Reset repeats this colour and the full viewport rectangle below, so a changed default has to
    // be changed in both places.
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_LastPosition = Vector3f(0.0f, 0.0f, 0.0f);
}

Camera::~Camera()
{
    delete m_IntermediateRenderers;
    m_IntermediateRenderers = nullptr;
    CleanupDepthTextures();
    DeleteRenderLoop(m_RenderLoop);
    m_RenderLoop = nullptr;
}

// Created on first use, so a camera that never needs the list pays only for a null pointer. The
// camera keeps ownership and the destructor deletes it; callers must not hold the reference beyond
// the camera's life.
IntermediateRenderers& Camera::GetOrCreateIntermediateRenderers()
{
    if (m_IntermediateRenderers == nullptr)
        m_IntermediateRenderers = new IntermediateRenderers();
    return *m_IntermediateRenderers;
}

void Camera::Reset()
{
    Super::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_Aspect = 1.0f;
    m_Orthographic = 0;
    m_HDR = 0;
    m_SortMode = kSortDefault;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_ClearFlags = kSkybox;
    // The assignments above bypass the setters, so the cached matrices have to be marked stale by
    // hand.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = 1;
    m_TargetDisplay = 0;
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    // The path is held as a plain integer and may come from stored data, so any value outside the
    // known range is pulled to the nearest end.
    m_RenderingPath = std::clamp(m_RenderingPath, int(kRenderPathUsePlayerSettings), int(kRenderPathPrePass));
    // The comparisons are written so that a stored NaN is repaired too.
    if (!m_Orthographic && !(m_NearClip >= 0.01f))
        m_NearClip = 0.01f;
    // This must follow the near repair, because the limit is built from the near distance. With
    // near 0.3 a stored far of 0.1 becomes 0.31. The 0.01 minimum for near applies to perspective
    // only: an orthographic camera may keep a near distance of zero or below.
    if (!(m_FarClip >= m_NearClip + 0.01f))
        m_FarClip = m_NearClip + 0.01f;
}

// One body serves both reading and writing. The strings are the stored names, some of them with
// spaces, and existing data is matched against them, so renaming one needs a name conversion like
// the one in InitializeClass.
template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", TransferMetaFlags(0x800));
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", TransferMetaFlags(0x800));
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", TransferMetaFlags(0x800));
    // The flag travels as a bool and is written back as 0 or 1. When writing, the copy back
    // changes nothing; when reading, it is what delivers the loaded value.
    bool orthographic = m_Orthographic != 0;
    transfer.Transfer(orthographic, "orthographic");
    m_Orthographic = orthographic ? 1 : 0;
    // A bool is shorter than the float that follows, so the stream is padded here. The pair of
    // bools further down shares a single padding step after the second one.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    // The mask goes through BitField so that it is stored in that type's form, then its bits are
    // copied back for the reading case.
    BitField mask(m_CullingMask);
    transfer.Transfer(mask, "m_CullingMask");
    m_CullingMask = mask.m_Bits;
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    bool hdr = m_HDR != 0;
    transfer.Transfer(hdr, "m_HDR");
    m_HDR = hdr ? 1 : 0;
    bool occlusion = m_OcclusionCulling != 0;
    transfer.Transfer(occlusion, "m_OcclusionCulling");
    m_OcclusionCulling = occlusion ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
}

IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::InitializeClass()
{
    // This is how a moved transform reaches the cached matrices: the message ends in
    // HandleTransformChanged, which only raises flags. The matrices are rebuilt when next asked
    // for.
    Velto::GameObject::RegisterMessageHandler(kCameraClassID, kTransformChanged, &HandleTransformChanged, kMessageInt);
    // Data saved under the older spelling is still accepted for the field that Transfer calls
    // "orthographic".
    RegisterAllowNameConversion("Camera", "is ortho graphic", "orthographic");
}

void Camera::HandleTransformChanged(Object* receiver, int, MessageData&)
{
    // The cast relies on the handler being registered for the camera class alone.
    static_cast<Camera*>(receiver)->SetWorldToCameraDirty();
}

// The clip matrix is the product of projection and view, so a stale view makes it stale too. The
// projection itself does not depend on the transform and keeps its cache.
void Camera::SetWorldToCameraDirty()
{
    m_DirtyWorldToCameraMatrix = 1;
    m_DirtyWorldToClipMatrix = 1;
}

// ---- Registration ---------------------------------------------------------------------------------------

void Camera::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // When the values did not come from disk, a registered camera may have had its settings
    // changed in place. Taking it out and adding it again lets the manager see the current ones,
    // as SetDepth does.
    if ((mode & kDidLoadFromDisk) == 0 && IsAddedToManager())
    {
        RemoveFromManager();
        AddToManager();
    }
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = 1;
    // Needs the loaded viewport rectangle and target, from which the aspect is derived; an aspect
    // set by hand is left as it is.
    if (m_ImplicitAspect)
        ResetAspect();
    if (m_HDR)
        DisplayHDRWarnings();
}

void Camera::AddToManager()
{
    // Tools that load scenes without the graphics classes initialised have no render manager.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    // With one display connected only index 0 passes, so a camera aimed at display 1 is switched
    // off as soon as it is added.
    if (m_TargetDisplay >= uint32_t(GetConnectedDisplayCount()))
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

void Camera::WindowSizeHasChanged()
{
    // Only a derived aspect follows the window. One fixed through SetAspect stays until
    // ResetAspect is called.
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    Velto::GameObject* go = GetGameObjectPtr();
    // Re-registering is limited to a camera that is active and enabled; otherwise changing the
    // depth of a disabled camera would put it into the manager.
    if (go != nullptr && go->IsActive() && GetEnabled())
    {
        RemoveFromManager();
        AddToManager();
    }
}

// ---- Viewport and target --------------------------------------------------------------------------------

RenderTexture* Camera::GetTargetTexture() const
{
    // The camera stores only an instance ID, and the render target service turns it into a texture
    // on each call. ID 0 means no texture, and without the service the result is null as well.
    CameraRenderTargets* targets = GetCameraRenderTargets();
    const int instanceID = m_TargetTexture.GetInstanceID();
    return targets != nullptr && instanceID != 0 ? targets->ResolveRenderTexture(instanceID) : nullptr;
}

namespace
{
Rectf TextureRect(const RenderTexture& texture)
{
    int width = 0, height = 0;
    GetCameraRenderTargets()->GetSize(texture, width, height);
    return Rectf(0.0f, 0.0f, float(width), float(height));
}
} // namespace

// Gives the viewport in pixels. The target is chosen in order: the render texture, then an
// off-screen colour surface, then the window. Only the window can have a non-zero origin, so
// zeroOrigin changes nothing for the other two.
Rectf Camera::GetCameraRect(bool zeroOrigin) const
{
    Rectf target;
    RenderSurfaceBase* color0 = m_TargetColorBuffer[0].object;
    if (RenderTexture* texture = GetTargetTexture())
        target = TextureRect(*texture);
    else if (color0 != nullptr && !color0->backBuffer)
        // The back buffer's surface stands for the window: its size follows the window rectangle.
        target = Rectf(0.0f, 0.0f, float(color0->width), float(color0->height));
    else
    {
        // A secondary display would come next; this platform has none.
        const RenderManager* manager = GetRenderManagerPtr();
        // With no manager the target is empty, so the result has zero width and height;
        // ResetAspect and other callers have to cope with that.
        target = manager != nullptr ? manager->GetWindowRect() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        if (zeroOrigin)
            target.x = target.y = 0.0f;
    }
    const Rectf& v = m_NormalizedViewPortRect;
    // For a viewport of x 0.5 and width 0.75 on an 800 pixel target this gives x 400 and width
    // 600. The right edge is then cut from 1000 to 800, which leaves a width of 400.
    Rectf r(v.x * target.width + target.x, v.y * target.height + target.y, v.width * target.width,
            v.height * target.height);
    // Clamp to the target.
    const float right = std::min(r.x + r.width, target.x + target.width);
    const float top = std::min(r.y + r.height, target.y + target.height);
    // The far edges were measured from the unclamped corner and must be taken before it moves.
    // With x at -200 and width 800 the right edge is 600, so the result is x 0, width 600;
    // clamping first would give 800.
    r.x = std::max(r.x, target.x);
    r.y = std::max(r.y, target.y);
    // A viewport wholly outside the target would give a negative size: x 1200 against a right edge
    // of 800 makes -400, which becomes 0.
    r.width = std::max(right - r.x, 0.0f);
    r.height = std::max(top - r.y, 0.0f);
    return r;
}

Rectf Camera::GetRenderRectangle() const
{
    // While rendering goes to some texture other than the camera's own, the whole of that texture
    // is used and the normalized viewport is ignored.
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != GetTargetTexture())
        return TextureRect(*m_CurrentTargetTexture);
    return GetCameraRect(false);
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    CameraRenderTargets* targets = GetCameraRenderTargets();
    // Without a texture, or without the service that knows its surfaces, the camera falls back to
    // the back buffer. Both cases go through SetTargetTextureBuffers, so the bookkeeping lives in
    // one place.
    if (texture != nullptr && targets != nullptr)
    {
        color = targets->GetColorSurface(*texture);
        depth = targets->GetDepthSurface(*texture);
    }
    else
    {
        color = BackBufferColor();
        depth = BackBufferDepth();
    }
    SetTargetTextureBuffers(texture, 1, &color, depth, nullptr);
}

void Camera::SetTargetTextureBuffers(RenderTexture* texture, int count, RenderSurfaceHandle* colors,
                                     RenderSurfaceHandle depth, RenderTexture* originatingRT)
{
    // The caller's array must hold at least this many handles after clamping, since the loops
    // below read that far.
    count = std::clamp(count, 0, int(kMaxColorBuffers));
    CameraRenderTargets* targets = GetCameraRenderTargets();
    const int instanceID = texture != nullptr && targets != nullptr ? targets->GetInstanceID(*texture) : 0;
    // ID 0 stands for no texture both before and after, so in that case only the surfaces can tell
    // whether anything changed. With a texture, an equal ID is enough to leave early.
    if (m_TargetTexture.GetInstanceID() == instanceID)
    {
        bool same = count == m_TargetColorBufferCount && depth == m_TargetDepthBuffer;
        for (int i = 0; same && i < count; ++i)
            same = colors[i] == m_TargetColorBuffer[i];
        if (same || texture != nullptr)
            return;
    }
    // Both facts are read before anything is overwritten: GetTargetTexture resolves the ID that is
    // about to be replaced, and removing the camera below may affect which camera is current.
    const bool hadTarget = GetTargetTexture() != nullptr || m_TargetBuffersOriginatingRT != nullptr;
    RenderManager* manager = GetRenderManagerPtr();
    const bool wasCurrent = manager != nullptr && manager->GetCurrentCameraPtr() == this;

    m_TargetTexture.SetInstanceID(instanceID);
    // Slots past the count are set to empty handles so that no surface of the previous target
    // lingers there.
    for (int i = 0; i < kMaxColorBuffers; ++i)
        m_TargetColorBuffer[i] = i < count ? colors[i] : RenderSurfaceHandle();
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    m_TargetBuffersOriginatingRT = originatingRT;
    // Must come after the new texture and surfaces are stored, because GetCameraRect reads them to
    // find the size.
    if (m_ImplicitAspect)
        ResetAspect();
    if (IsAddedToManager() && manager != nullptr)
    {
        manager->RemoveCamera(this);
        manager->AddCamera(this);
        // The camera becomes current again only if it was so before and if both the old and the
        // new target are off-screen ones. A switch to or from plain buffers with no originating
        // texture leaves the choice to the manager.
        if (wasCurrent && hadTarget && (texture != nullptr || originatingRT != nullptr))
            manager->SetCurrentCamera(this);
    }
}

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 1e-5f || v.height <= 1e-5f)
        return false;
    // Rejects a rectangle that does not overlap the unit square. One that starts at x 1 is out,
    // while x -0.5 with width 1 still shows its right half and passes.
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    // The size is tested by magnitude, so a negative orthographic size is accepted; only one near
    // zero, which would collapse the volume, is refused.
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f;
    // A perspective projection divides by the near distance, so here it must be positive, a demand
    // that orthographic cameras do not share.
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1e-6f;
}

Vector3f Camera::GetPosition() const
{
    Velto::GameObject* go = GetGameObjectPtr();
    // A camera with no game object or no transform counts as standing at the origin.
    if (go == nullptr || go->QueryComponentTransform() == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return go->GetTransform().GetPosition();
}

// ---- Settings -------------------------------------------------------------------------------------------

namespace
{
// Every change to the projection also invalidates the clip matrix, which is built from it. Raising
// only the first flag would leave GetWorldToClipMatrix returning the old product.
inline void MarkProjectionDirty(uint8_t& projection, uint8_t& clip)
{
    projection = 1;
    clip = 1;
}
} // namespace

void Camera::SetFov(float fov)
{
    m_FieldOfView = fov;
    MarkProjectionDirty(m_DirtyProjectionMatrix, m_DirtyWorldToClipMatrix);
}

void Camera::SetNear(float nearPlane)
{
    m_NearClip = nearPlane;
    MarkProjectionDirty(m_DirtyProjectionMatrix, m_DirtyWorldToClipMatrix);
}

void Camera::SetFar(float farPlane)
{
    m_FarClip = farPlane;
    MarkProjectionDirty(m_DirtyProjectionMatrix, m_DirtyWorldToClipMatrix);
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty(m_DirtyProjectionMatrix, m_DirtyWorldToClipMatrix);
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic ? 1 : 0;
    MarkProjectionDirty(m_DirtyProjectionMatrix, m_DirtyWorldToClipMatrix);
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    MarkProjectionDirty(m_DirtyProjectionMatrix, m_DirtyWorldToClipMatrix);
    // Fixes the aspect: from here on, changes of viewport, target or window no longer recompute
    // it.
    m_ImplicitAspect = 0;
}

void Camera::ResetAspect()
{
    const Rectf r = GetCameraRect(true);
    // An empty rectangle, as when there is no window, falls back to 1 instead of dividing by zero.
    // A 1920 by 1080 target gives about 1.78.
    m_Aspect = r.height != 0.0f ? r.width / r.height : 1.0f;
    MarkProjectionDirty(m_DirtyProjectionMatrix, m_DirtyWorldToClipMatrix);
    m_ImplicitAspect = 1;
}

// ---- Matrices -------------------------------------------------------------------------------------------

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    // Rebuilt only when stale and when the transform is the source. With a matrix set by hand the
    // flag may stay raised, and the stored matrix is returned untouched.
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        Matrix4x4f flip;
        // The transform looks along its positive z while view space looks along negative z. A
        // point 5 units ahead has local z 5 and view z -5 after the flip.
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        Matrix4x4f worldToLocal;
        worldToLocal.SetIdentity();
        Velto::GameObject* go = GetGameObjectPtr();
        // Leaving out the scale keeps a scaled parent or object from stretching the picture.
        if (go != nullptr && go->QueryComponentTransform() != nullptr)
            worldToLocal = go->GetTransform().GetWorldToLocalMatrixNoScale();
        MultiplyMatrices4x4(&flip, &worldToLocal, &m_WorldToCameraMatrix);
        m_DirtyWorldToCameraMatrix = 0;
    }
    return m_WorldToCameraMatrix;
}

void Camera::GetImplicitProjectionMatrix(float nearPlane, float farPlane, Matrix4x4f& out) const
{
    // The orthographic size is half the height of the view. Size 5 with aspect 1.6 gives -8 to 8
    // across and -5 to 5 up.
    if (m_Orthographic)
        out.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize,
                     m_OrthographicSize, nearPlane, farPlane);
    else
        out.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        GetImplicitProjectionMatrix(m_NearClip, m_FarClip, m_ProjectionMatrix);
        m_DirtyProjectionMatrix = 0;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // This cache has its own flag, so anything that replaces either factor must raise it. The two
    // getters refresh their own matrices first if they are stale.
    if (m_DirtyWorldToClipMatrix)
    {
        MultiplyMatrices4x4(&GetProjectionMatrix(), &GetWorldToCameraMatrix(), &m_WorldToClipMatrix);
        m_DirtyWorldToClipMatrix = 0;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    // The view matrix contains the z flip, so the z axis of this inverse points backwards, away
    // from what the camera sees. Code that needs the forward direction negates it.
    Matrix4x4f result = GetWorldToCameraMatrix();
    result.Invert_Full();
    return result;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    // Without clearing this, the next transform change would raise the dirty flag and the getter
    // would overwrite the caller's matrix.
    m_ImplicitWorldToCameraMatrix = 0;
    m_DirtyWorldToClipMatrix = 1;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = 1;
    SetWorldToCameraDirty();
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = 0;
    m_DirtyWorldToClipMatrix = 1;
    // A projection with oblique terms cannot give the skybox's; keep the last one without them.
    if (matrix[2] == 0.0f && matrix[6] == 0.0f)
    {
        // The copy outlives a later projection with oblique terms, which skips this block, so the
        // skybox keeps using the last usable one until ResetProjectionMatrix.
        m_SkyboxProjectionMatrix = matrix;
        m_ImplicitSkyboxProjectionMatrix = 0;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = 1;
    m_ImplicitSkyboxProjectionMatrix = 1;
    MarkProjectionDirty(m_DirtyProjectionMatrix, m_DirtyWorldToClipMatrix);
}

void Camera::SetImplicitMatrixFlags(bool worldToCamera, bool projection)
{
    m_ImplicitWorldToCameraMatrix = worldToCamera ? 1 : 0;
    m_ImplicitProjectionMatrix = projection ? 1 : 0;
    // The flags alone decide the source of each matrix, so everything is marked stale: a matrix
    // switched to implicit is rebuilt on the next read, while an explicit one keeps its stored
    // value.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = 1;
}

void Camera::GetSkyboxProjectionMatrix(float nearPlane, Matrix4x4f& out) const
{
    if (m_ImplicitSkyboxProjectionMatrix)
    {
        GetImplicitProjectionMatrix(nearPlane, m_FarClip, out);
        return;
    }
    // Recovers the frustum edges from the stored matrix and moves them to the requested near
    // plane. Elements 0 and 5 hold the scale, 8 and 9 the shift from the centre. The camera's own
    // near distance cancels out between c and d.
    const Matrix4x4f& m = m_SkyboxProjectionMatrix;
    const float c = nearPlane / m_NearClip;
    const float d = 2.0f * m_NearClip / m[0];
    const float e = m[8] + 1.0f;
    const float a = 2.0f * m_NearClip / m[5];
    const float f = m[9] + 1.0f;
    // Near 0.3, requested near 0.6, element 0 at 1 and no shift give c 2, d 0.6 and e 1, so the
    // edges are -0.6 and 0.6. A shift moves both edges the same way.
    const float left = c * d * (e / 2.0f - 1.0f);
    const float right = c * d * e / 2.0f;
    const float top = c * a * f / 2.0f;
    const float bottom = c * a * (f / 2.0f - 1.0f);
    out.SetPerspective(left, right, top, bottom, nearPlane, m_FarClip);
}

namespace
{
// Tells whether a projection has terms outside the diagonal of its upper 3x3 part, as off-centre
// and oblique ones do. The two functions below then fall back to the clip distances in the
// settings.
bool HasOffDiagonal3x3(const Matrix4x4f& m)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && m.Get(row, column) != 0.0f)
                return true;
    return false;
}

Vector4f Row(const Matrix4x4f& m, int row)
{
    return Vector4f(m.Get(row, 0), m.Get(row, 1), m.Get(row, 2), m.Get(row, 3));
}
} // namespace

float Camera::GetProjectionNear() const
{
    if (m_ImplicitProjectionMatrix || HasOffDiagonal3x3(m_ProjectionMatrix))
        return m_NearClip;
    // The sum of the last two rows is the near plane in view space, and dividing by the length of
    // its normal gives the distance. For near 1 and far 3 the rows are (0, 0, -1, 0) and (0, 0,
    // -2, -3); their sum has z -3 and w -3, which gives 1.
    const Vector4f r = Row(m_ProjectionMatrix, 3) + Row(m_ProjectionMatrix, 2);
    return -r.w / Magnitude(Vector3f(r.x, r.y, r.z));
}

float Camera::GetProjectionFar() const
{
    if (m_ImplicitProjectionMatrix || HasOffDiagonal3x3(m_ProjectionMatrix))
        return m_FarClip;
    // The far plane is the difference of the same rows. In the example for near 1 and far 3 it is
    // (0, 0, 1, 3), which gives 3.
    const Vector4f r = Row(m_ProjectionMatrix, 3) - Row(m_ProjectionMatrix, 2);
    return r.w / Magnitude(Vector3f(r.x, r.y, r.z));
}

// ---- Conversions ----------------------------------------------------------------------------------------

bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const int viewport[4], Vector3f& out)
{
    const float w = worldToClip.Get(3, 0) * p.x + worldToClip.Get(3, 1) * p.y + worldToClip.Get(3, 2) * p.z +
                    worldToClip.Get(3, 3);
    // A point in the plane through the eye has no projection, and dividing by so small a w would
    // blow up. Points behind a perspective camera still succeed, so callers must look at the sign
    // of out.z.
    if (std::fabs(w) <= 1e-7f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    const float clipX = worldToClip.Get(0, 0) * p.x + worldToClip.Get(0, 1) * p.y + worldToClip.Get(0, 2) * p.z +
                        worldToClip.Get(0, 3);
    const float clipY = worldToClip.Get(1, 0) * p.x + worldToClip.Get(1, 1) * p.y + worldToClip.Get(1, 2) * p.z +
                        worldToClip.Get(1, 3);
    // Maps -1 to 1 onto the viewport: 0.5 with x 100 and width 800 gives 100 + 1.5 * 400 = 700.
    out.x = float(viewport[0]) + (clipX / w + 1.0f) * float(viewport[2]) * 0.5f;
    out.y = float(viewport[1]) + (clipY / w + 1.0f) * float(viewport[3]) * 0.5f;
    // The z result is the distance along the viewing direction in world units, positive in front,
    // and not the clip depth. CameraUnProject expects the same measure, so the two are inverses of
    // each other.
    out.z = -Dot(p - cameraToWorld.GetPosition(), cameraToWorld.GetAxisZ());
    return true;
}

bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const int viewport[4], Vector3f& out)
{
    const float x = (p.x - float(viewport[0])) * 2.0f / float(viewport[2]) - 1.0f;
    const float y = (p.y - float(viewport[1])) * 2.0f / float(viewport[3]) - 1.0f;
    // The depth 0.95 merely picks some point on the line through the pixel; the distance asked for
    // in p.z is applied at the end.
    const Vector4f clip(x, y, 0.95f, 1.0f);
    const float h = Dot(Row(clipToWorld, 3), clip);
    if (std::fabs(h) <= 1e-7f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    const Vector3f v(Dot(Row(clipToWorld, 0), clip) / h, Dot(Row(clipToWorld, 1), clip) / h,
                     Dot(Row(clipToWorld, 2), clip) / h);
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f forward = -cameraToWorld.GetAxisZ();
    const float depth = Dot(v - position, forward);
    // The perspective case divides by this depth, so a point level with the eye counts as a
    // failure.
    if (std::fabs(depth) < 1e-6f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    // A last row of 0, 0, 0, 1 means the inverse involves no perspective divide, so the kind of
    // projection is read from the matrix and not from the camera's setting. This keeps matrices
    // set by hand working.
    const bool orthographic = clipToWorld.Get(3, 0) == 0.0f && clipToWorld.Get(3, 1) == 0.0f &&
                              clipToWorld.Get(3, 2) == 0.0f && clipToWorld.Get(3, 3) == 1.0f;
    // Orthographic lines are parallel, so the point slides along the forward direction: depth 95
    // and p.z 10 move it back by 85. Perspective lines meet at the eye, so the offset from it is
    // scaled instead: depth 40 and p.z 10 keep a quarter.
    if (orthographic)
        out = v + forward * (p.z - depth);
    else
        out = position + (v - position) * (p.z / depth);
    return true;
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& worldPoint, bool* canProject) const
{
    int viewport[4];
    RectfToViewport(GetCameraRect(true), viewport);
    Vector3f out;
    const bool ok = CameraProject(worldPoint, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), viewport, out);
    // A failed projection returns the zero point, which could also be a real result, so this flag
    // is the only way to tell them apart.
    if (canProject != nullptr)
        *canProject = ok;
    return out;
}

// The z of the input is the distance from the camera along its view, in world units. With z 0 a
// perspective camera gives its own position for every pixel. A failure gives the world origin.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& screenPoint) const
{
    int viewport[4];
    RectfToViewport(GetCameraRect(true), viewport);
    Matrix4x4f clipToWorld = GetWorldToClipMatrix();
    clipToWorld.Invert_Full();
    Vector3f out;
    if (!CameraUnProject(screenPoint, GetCameraToWorldMatrix(), clipToWorld, viewport, out))
        return Vector3f(0.0f, 0.0f, 0.0f);
    return out;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& worldPoint) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(worldPoint));
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& screenPoint) const
{
    const Rectf r = GetCameraRect(true);
    // Only x and y are rescaled; z remains a world distance, which lets ViewportToWorldPoint chain
    // the conversions without losing it.
    return Vector3f((screenPoint.x - r.x) / r.width, (screenPoint.y - r.y) / r.height, screenPoint.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& viewportPoint) const
{
    const Rectf r = GetCameraRect(true);
    return Vector3f(r.x + viewportPoint.x * r.width, r.y + viewportPoint.y * r.height, viewportPoint.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& viewportPoint) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(viewportPoint));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& viewportPoint) const
{
    // z is normalized by the far distance alone; only x and y depend on it.
    const Vector4f ndc(2.0f * viewportPoint.x - 1.0f, 2.0f * viewportPoint.y - 1.0f,
                       2.0f * (viewportPoint.z - m_NearClip) / m_FarClip - 1.0f, 1.0f);
    Matrix4x4f inverse = GetProjectionMatrix();
    inverse.Invert_Full();
    const Vector4f r(Dot(Row(inverse, 0), ndc), Dot(Row(inverse, 1), ndc), Dot(Row(inverse, 2), ndc),
                     Dot(Row(inverse, 3), ndc));
    if (std::fabs(r.w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, viewportPoint.z);
    return Vector3f(r.x / r.w, r.y / r.w, viewportPoint.z);
}

Ray Camera::ScreenPointToRay(const Vector2f& screenPoint) const
{
    int viewport[4];
    RectfToViewport(GetCameraRect(true), viewport);
    const Matrix4x4f& worldToCamera = GetWorldToCameraMatrix();
    const Matrix4x4f& worldToClip = GetWorldToClipMatrix();
    // The same bits give the same inverse.
    if (!m_HasCameraToWorld || std::memcmp(&worldToCamera, &m_InvertedWorldToCamera, sizeof(Matrix4x4f)) != 0)
    {
        // The source is kept as the key because the inversion below overwrites the working copy.
        m_InvertedWorldToCamera = worldToCamera;
        m_RayCameraToWorld = worldToCamera;
        m_RayCameraToWorld.Invert_Full();
        m_HasCameraToWorld = true;
    }
    const Matrix4x4f& cameraToWorld = m_RayCameraToWorld;
    if (!m_HasClipToWorld || std::memcmp(&worldToClip, &m_InvertedWorldToClip, sizeof(Matrix4x4f)) != 0)
    {
        m_InvertedWorldToClip = worldToClip;
        m_ClipToWorldMatrix = worldToClip;
        m_ClipToWorldMatrix.Invert_Full();
        m_HasClipToWorld = true;
    }
    const Matrix4x4f& clipToWorld = m_ClipToWorldMatrix;
    Vector3f nearPoint;
    if (CameraUnProject(Vector3f(screenPoint.x, screenPoint.y, m_NearClip), cameraToWorld, clipToWorld, viewport,
                        nearPoint))
    {
        // Orthographic rays all run parallel to the view, so the direction comes from the camera
        // axis and only the origin depends on the pixel.
        if (m_Orthographic)
            return Ray(nearPoint, NormalizeSafe(-cameraToWorld.GetAxisZ()));
        Vector3f farPoint;
        // The second point lies 1000 units deeper on the same pixel line. The wide gap keeps
        // rounding in the two points from disturbing the direction.
        if (CameraUnProject(Vector3f(screenPoint.x, screenPoint.y, m_NearClip + 1000.0f), cameraToWorld,
                            clipToWorld, viewport, farPoint))
            return Ray(nearPoint, NormalizeSafe(farPoint - nearPoint));
    }
    // Reached when either unprojection fails; callers get a ray along world z from the camera's
    // position, with no sign that it is a substitute.
    return Ray(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
}

float Camera::CalculateFarPlaneWorldSpaceLength() const
{
    const Rectf r = GetCameraRect(true);
    // Measures between the two bottom corners of the view at the far distance. A 90 degree
    // perspective view with aspect 1 and far 1000 gives 2000.
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(a - b);
}

// ---- Frustum --------------------------------------------------------------------------------------------

namespace
{
// Plane order of ExtractProjectionPlanes: left, right, bottom, top, near, far.
const int kNearPlane = 4;
const int kFarPlane = 5;
} // namespace

void Camera::CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float farDistance,
                                    float& baseFarDistance, bool forceImplicitNearFar) const
{
    ExtractProjectionPlanes(worldToClip, planes);
    if (!m_ImplicitWorldToCameraMatrix && !forceImplicitNearFar)
    {
        // With a view matrix set by hand the extracted planes stand as they are. The base is the
        // far plane's distance less farDistance, so a caller can add another far distance to it
        // and get the matching plane.
        baseFarDistance = planes[kFarPlane].GetDistance() - farDistance;
        return;
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Vector3f z = cameraToWorld.GetAxisZ();
    const float length = Magnitude(z);
    // A degenerate matrix may have no usable z axis; a zero normal avoids dividing by almost
    // nothing.
    z = length > 1e-5f ? z / length : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f position = cameraToWorld.GetPosition();
    // The near and far planes are rebuilt from the position and axis, so terms in the projection
    // cannot tilt them. At the origin, looking along world z with near 0.3 and farDistance 100,
    // they are (0, 0, 1) with -0.3 and (0, 0, -1) with 100; a point at z 50 gives 49.7 and 50,
    // both positive and so inside.
    planes[kNearPlane] = Plane(-z, Dot(position, z) - m_NearClip);
    baseFarDistance = -Dot(position, z);
    planes[kFarPlane] = Plane(z, baseFarDistance + farDistance);
}

// ---- HDR warnings ---------------------------------------------------------------------------------------

void Camera::DisplayHDRWarnings() const
{
    // The two checks are independent, so both messages can appear. They only report: the HDR
    // setting itself keeps its value.
    if (GetQualityAntiAliasing() >= 1 && CalculateRenderingPath() == kRenderPathForward)
        VELTO_LOG("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This "
                            "camera will render without HDR buffers. Disable Antialiasing in the Quality settings "
                            "if you want to use HDR.",
                            kScriptingWarning, GetInstanceID());
    if (!DeviceSupportsHDRRenderTexture())
        VELTO_LOG(
            "HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.",
            kScriptingWarning, GetInstanceID());
}

void RegisterClass_Camera()
{
    // InitializeClass is passed as a callback, and it is what hooks up the transform message;
    // without this registration, moving a camera would not refresh its view matrix.
    RegisterInitializeClassCallback(kCameraClassID, &RegisterClassWithSuper<Camera>, &Camera::InitializeClass,
                                    nullptr, &Camera::CleanupClass);
}

// Camera: one view into the scene: its viewport in the target, its projection, what it clears, which
// layers it sees, its order among cameras and its target. It caches its view, projection and combined
// matrices, converts points between world, viewport and screen space, and registers itself with the
// render manager while it is enabled. Culling is in CameraCulling.cpp, rendering in CameraRendering.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Keeps a camera's settings in plain fields beside mutable matrix caches with dirty flags, so that
// const getters can bring a matrix up to date when it is asked for. A frame's data starts in Cull
// or StandaloneCull, meets in CustomCull and lands in a CullResults the caller passes by
// reference, which Render then takes in turn. Per-frame state, such as the current target, the HDR
// state in use and the culling and rendering marks, lives in the same object as the settings, so
// one camera can serve one cull at a time.
class RenderTexture;
class RenderLoop;
class IntermediateRenderers;
struct CullResults;
struct CullingParameters;
struct CameraCullingParameters;
struct SceneCullingParameters;
class Shader;

// Render textures build above this folder: the camera's reference names the class without its definition.
template<>
const char* PPtrTypeString<RenderTexture>();

// Render flags of Camera::Render and the operations it calls.
enum CameraRenderFlag
{
    // Each flag is a separate bit, so callers combine them with OR in one int: setting the render
    // target and preparing image filters is 0x02 | 0x04 = 0x06.
    kRenderFlagStandalone = 0x01,
    kRenderFlagSetRenderTarget = 0x02,
    kRenderFlagPrepareImageFilters = 0x04,
    kRenderFlagDontRestoreRenderState = 0x08,
    kRenderFlagSetRenderTargetFinal = 0x10,
    kRenderFlagExplicitShaderReplace = 0x20,
    kRenderFlagDontClearIntermediate = 0x40,
};

// Rendering paths: -1 follows the player setting.
enum RenderingPath
{
    // Negative so that it cannot collide with a real path, which count up from 0.
    // CalculateRenderingPath supplies the path that culling works with, so test its result and not
    // the stored setting.
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertex = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2,
};

// Declared ahead of the class because the function pointer type below takes a Camera reference.
class Camera;
// The GUI layer pass, filled by the GUI module (it builds above this folder): after the scene, the camera
// hands itself to it.
typedef void (*CameraGUILayerRenderer)(Camera& camera);
// Takes a plain function pointer for the whole process, not one per camera; the camera to draw
// arrives as the argument.
void SetCameraGUILayerRenderer(CameraGUILayerRenderer renderer);

class Camera : public Behaviour
{
public:
    typedef Behaviour Super;

    // These are consecutive values, not bits: kDepthOnly is 3, which does not mean kSkybox (1)
    // together with kSolidColor (2). Compare for equality, although the field and its accessors
    // speak of flags.
    enum ClearMode
    {
        kSkybox = 1,
        kSolidColor = 2,
        kDepthOnly = 3,
        kDontClear = 4,
    };
    enum SortMode
    {
        kSortDefault = 0,
        kSortPerspective = 1,
        kSortOrthographic = 2,
    };
    enum
    {
        // Sizes the colour buffer array, so valid indices run from 0 to 3. Raising it makes every
        // camera larger.
        kMaxColorBuffers = 4,
        // Matches the 32 bits of the culling mask, one bit per layer, and sizes the per-layer
        // distance array. A larger value would leave layers that no mask bit can name.
        kNumLayers = 32,
    };
    // Bits of the depth texture mode.
    enum
    {
        // Independent bits: 1 | 2 = 3 asks for both textures, unlike the clear modes, which
        // exclude each other.
        kDepthTexDepthBit = 1,
        kDepthTexDepthNormalsBit = 2,
    };

    Camera(ObjectMemLabel label, ObjectCreationMode mode);
    ~Camera() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kCameraClassID; }
    int GetClassIDVirtualInternal() const override { return kCameraClassID; }
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void WindowSizeHasChanged();

    // ---- Viewport and target ----
    Rectf GetCameraRect(bool zeroOrigin) const;
    Rectf GetRenderRectangle() const;
    Rectf GetScreenViewportRect() const { return GetCameraRect(true); }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    // Colours come as a pointer and a count, so the caller must supply at least that many handles;
    // the camera has room for kMaxColorBuffers of them.
    void SetTargetTextureBuffers(RenderTexture* texture, int count, RenderSurfaceHandle* colors,
                                 RenderSurfaceHandle depth, RenderTexture* originatingRT);
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    // The index is not checked. Keep it from 0 up to, but not including,
    // GetTargetColorBufferCount(), or the read may return an unused slot or leave the array.
    RenderSurfaceHandle GetTargetColorBuffer(int index) const { return m_TargetColorBuffer[index]; }
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    uint32_t GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(uint32_t display) { m_TargetDisplay = display; }
    // CustomCull asks this before it marks the camera as culling or sends any message, so a camera
    // that fails it leaves the results untouched and runs no script.
    bool IsValidToRender() const;
    Vector3f GetPosition() const;

    // ---- Settings ----
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float fov);
    float GetNear() const { return m_NearClip; }
    void SetNear(float nearPlane);
    float GetFar() const { return m_FarClip; }
    void SetFar(float farPlane);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic != 0; }
    void SetOrthographic(bool orthographic);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    // Plain store: the colour plays no part in any matrix, so no dirty flag has to be raised here.
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    // Takes effect at the next cull, which copies the mask into its parameters; results already
    // culled keep the mask they were made with.
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    // The setting is held as an int and cast here without a range check, so a stored value outside
    // the enum comes back as it is.
    SortMode GetSortMode() const { return SortMode(m_SortMode); }
    void SetSortMode(SortMode mode) { m_SortMode = mode; }
    bool GetHDR() const { return m_HDR != 0; }
    void SetHDR(bool hdr) { m_HDR = hdr ? 1 : 0; }
    // Reports the state in use, kept apart from the setting that GetHDR returns. The two can
    // differ, so code that must match the target in use should read this one.
    bool GetUsingHDR() const { return m_UsingHDR != 0; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling != 0; }
    void SetOcclusionCulling(bool occlusion) { m_OcclusionCulling = occlusion ? 1 : 0; }
    // Points at the camera's own array of kNumLayers floats, indexed by layer. The pointer is
    // valid as long as the camera lives, and later changes to the distances show through it.
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical != 0; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    int GetCurrentTargetFace() const { return m_CurrentTargetFace; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    bool IsRendering() const { return m_IsRendering != 0; }
    // True from just before the pre-cull message until the cull ends, so a script called from that
    // message can see that starting another cull of this camera will be refused.
    bool IsCulling() const { return m_IsCulling != 0; }
    RenderLoop* GetRenderLoop() const { return m_RenderLoop; }
    // Null until something has been created for this camera. Culling checks for that and leaves
    // the source empty; use GetOrCreateIntermediateRenderers when a list is required.
    IntermediateRenderers* GetIntermediateRenderers() const { return m_IntermediateRenderers; }
    IntermediateRenderers& GetOrCreateIntermediateRenderers();
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }

    // ---- Matrices ----
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    // Returned by value, unlike the three getters above, so the caller's copy stays as it is when
    // the camera moves.
    Matrix4x4f GetCameraToWorldMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    bool IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCameraMatrix != 0; }
    bool IsImplicitProjectionMatrix() const { return m_ImplicitProjectionMatrix != 0; }
    // Sets both implicit flags at once (the screenshot capture saves and restores them).
    void SetImplicitMatrixFlags(bool worldToCamera, bool projection);
    void GetImplicitProjectionMatrix(float nearPlane, float farPlane, Matrix4x4f& out) const;
    void GetSkyboxProjectionMatrix(float nearPlane, Matrix4x4f& out) const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    // Marks the view and combined matrices stale (the transform moved).
    void SetWorldToCameraDirty();

    // ---- Conversions ----
    Vector3f WorldToScreenPoint(const Vector3f& worldPoint, bool* canProject = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& screenPoint) const;
    Vector3f WorldToViewportPoint(const Vector3f& worldPoint) const;
    Vector3f ScreenToViewportPoint(const Vector3f& screenPoint) const;
    Vector3f ViewportToWorldPoint(const Vector3f& viewportPoint) const;
    Vector3f ViewportToScreenPoint(const Vector3f& viewportPoint) const;
    Vector3f ViewportToCameraPoint(const Vector3f& viewportPoint) const;
    Ray ScreenPointToRay(const Vector2f& screenPoint) const;
    float CalculateFarPlaneWorldSpaceLength() const;

    // ---- Culling (CameraCulling.cpp) ----
    void CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float farDistance,
                                float& baseFarDistance, bool forceImplicitNearFar) const;
    void Cull(CullResults& results);
    void StandaloneCull(Shader* replacementShader, const std::string& replacementTag, CullResults& results);
    void CustomCull(const CameraCullingParameters& parameters, CullResults& results);
    void CalculateCullingParameters(CullingParameters& parameters) const;
    // Takes any convex set of planes in place of the frustum and leaves layer culling off.
    // CalculateCullingParameters builds on it and switches layer culling on afterwards.
    void CalculateCustomCullingParameters(CullingParameters& parameters, const Plane* planes, int planeCount) const;

    // ---- Rendering (CameraRendering.cpp) ----
    int CalculateRenderingPath() const;
    void Render(CullResults& results, int renderFlags);
    void SetupRender(int renderFlags = 0);
    RenderSurfaceHandle ApplyRenderTexture();
    void SetCameraShaderProps();
    void ClearNoSkybox(bool clearColorOnly);
    void RenderSkybox();
    bool CalculateUsingHDR() const;
    bool CalculateNeedsToRenderIntoRT() const;
    int CalculateAntiAliasingForRT() const;
    bool GetUsesScreenForCompositing(bool forceIntoRT) const;
    void DoRenderPostLayers();
    void DoRenderGUILayer();
    void StandaloneRender(int renderFlags, Shader* replacementShader, const std::string& replacementTag);
    void StandaloneSetup();
    bool GetStereoEnabled() const;
    void RenderStereo(int renderFlags);
    void UpdateDepthTextures(const CullResults& results);
    // Draws the visible nodes into a temporary texture with the shader replacing theirs by "RenderType" and
    // publishes it as a global texture; false when the shader or the texture cannot be had.
    bool RenderDepthTexture(const CullResults& results, RenderTexture*& slot, int format, const char* shaderName,
                            const ColorRGBAf& clearColor, const char* property);
    // ---- Image filters (kept by the camera's render loop) ----
    void AddImageFilter(const struct ImageFilter& filter);
    void RemoveImageFilter(const struct ImageFilter& filter);
    void CleanupDepthTextures();

private:
    void DisplayHDRWarnings() const;
    void DoRender(CullResults& results, int renderFlags);
    void PrepareSceneCullingParameters(const CameraCullingParameters& parameters, int renderingPath,
                                       CullResults& results);
    // Static because it is called as a plain message handler; the object concerned arrives as the
    // receiver, not as this.
    static void HandleTransformChanged(Object* receiver, int messageID, MessageData& data);

    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    // The inverse of the last world-to-clip matrix a screen ray was made from, and that matrix: a frame's
    // rays through one camera invert it once.
    mutable Matrix4x4f m_InvertedWorldToClip;
    // Meaningful only together with the two members around it: the matrix it was inverted from and
    // the flag that says the pair has been filled. Changing one without the others would make rays
    // use a stale inverse.
    mutable Matrix4x4f m_ClipToWorldMatrix;
    mutable bool m_HasClipToWorld = false;
    // Likewise the camera-to-world matrix of the last world-to-camera matrix a screen ray was made from.
    mutable Matrix4x4f m_InvertedWorldToCamera;
    mutable Matrix4x4f m_RayCameraToWorld;
    mutable bool m_HasCameraToWorld = false;
    Matrix4x4f m_SkyboxProjectionMatrix;
    RenderLoop* m_RenderLoop = nullptr;
    // Held as a PPtr, a reference resolved through the object system, whereas the current target
    // below is a raw pointer that says nothing about whether the texture still exists.
    PPtr<RenderTexture> m_TargetTexture;
    RenderSurfaceHandle m_TargetColorBuffer[kMaxColorBuffers];
    // Starts at 1, not 0, since an ordinary camera draws into a single colour buffer.
    int m_TargetColorBufferCount = 1;
    RenderSurfaceHandle m_TargetDepthBuffer;
    RenderTexture* m_TargetBuffersOriginatingRT = nullptr;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    RenderTexture* m_CurrentTargetTexture = nullptr;
    uint32_t m_TargetDisplay = 0;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;
    IntermediateRenderers* m_IntermediateRenderers = nullptr;
    uint32_t m_ClearFlags = kSkybox;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    // All bits set, so a new camera sees all 32 layers. A mask of 0 sees none, and CustomCull then
    // skips terrain culling altogether.
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    uint32_t m_EventMask = 0xFFFFFFFFu;
    float m_Depth = 0.0f;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize = 5.0f;
    float m_FieldOfView = 60.0f;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    int m_RenderingPath = kRenderPathUsePlayerSettings;
    // Zero means no distance of its own: with planar culling such a layer falls back to the far
    // clip distance. Spherical culling hands the numbers on unchanged.
    float m_LayerCullDistances[kNumLayers] = {};
    float m_Aspect = 1.0f;
    int m_SortMode = kSortDefault;
    int m_CurrentTargetFace = -1;
    int m_DepthTextureMode = 0;
    // The three dirty flags start at 1 because the matrices hold nothing useful yet. The combined
    // matrix depends on the other two, so whatever makes either of them stale must mark it stale
    // as well.
    mutable uint8_t m_DirtyWorldToCameraMatrix = 1;
    mutable uint8_t m_DirtyProjectionMatrix = 1;
    mutable uint8_t m_DirtyWorldToClipMatrix = 1;
    uint8_t m_ImplicitWorldToCameraMatrix = 1;
    uint8_t m_ImplicitProjectionMatrix = 1;
    uint8_t m_ImplicitSkyboxProjectionMatrix = 1;
    uint8_t m_ImplicitAspect = 1;
    uint8_t m_Orthographic = 0;
    // On by default; Cull and StandaloneCull turn it into a request flag, and occlusion still runs
    // only when the scene has both its data and a query object.
    uint8_t m_OcclusionCulling = 1;
    uint8_t m_LayerCullSpherical = 0;
    uint8_t m_HDR = 0;
    uint8_t m_UsingHDR = 0;
    uint8_t m_IsRendering = 0;
    // The recursion guard of CustomCull. Every way out after it is set must clear it, otherwise
    // each later cull of this camera would be refused.
    uint8_t m_IsCulling = 0;
    float m_StereoSeparation = 0.022f;
    float m_StereoConvergence = 10.0f;
};

// Free projection helpers behind the conversions; each reports whether it succeeded.
bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const int viewport[4], Vector3f& out);
// Needs the inverse of the matrix that CameraProject takes: clip to world here, world to clip
// there. Both matrices have the same type, so the compiler will not catch a mix-up.
bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const int viewport[4], Vector3f& out);

// What the camera reads of the quality level and the device (CameraRendering.cpp).
int GetQualityAntiAliasing();
bool DeviceSupportsHDRRenderTexture();

void RegisterClass_Camera();

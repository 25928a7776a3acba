// The camera component: pixel rectangles and aspect, the repairs after loading, validity, projection of
// points, the cached matrices, custom projections and the stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "External/tintforge/Library/BuiltinShaderParamNames.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/ShaderCameraEffectServices.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class CameraTest : public CameraFixture
{
};

void ExpectRect(const Rectf& expected, const Rectf& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.width, actual.width) << what;
    EXPECT_FLOAT_EQ(expected.height, actual.height) << what;
}

TEST_F(CameraTest, PixelRectangleScalesAndClampsTheViewportToTheWindow)
{
    struct Case
    {
        Rectf window;
        Rectf viewport;
        Rectf expected;
        float aspect;
    };
    const Case cases[] = {
        {Rectf(0, 0, 1024, 768), Rectf(0.5f, 0, 0.5f, 1), Rectf(512, 0, 512, 768), 512.0f / 768.0f},
        {Rectf(0, 0, 100, 100), Rectf(0.5f, 0.5f, 1, 1), Rectf(50, 50, 50, 50), 1.0f},
        {Rectf(0, 0, 100, 100), Rectf(-0.5f, 0, 1, 1), Rectf(0, 0, 50, 100), 0.5f},
        // A viewport of no height keeps an aspect of 1.
        {Rectf(0, 0, 100, 100), Rectf(0, 0, 1, 0), Rectf(0, 0, 100, 0), 1.0f},
    };
    Camera* camera = MakeCamera();
    for (const Case& c : cases)
    {
        Manager().SetWindowRect(c.window);
        camera->SetNormalizedViewportRect(c.viewport);
        ExpectRect(c.expected, camera->GetCameraRect(true), "rect");
        EXPECT_NEAR(c.aspect, camera->GetAspect(), 1e-4f);
    }
    EXPECT_NEAR(0.667f, 512.0f / 768.0f, 1e-3f);
}

// Grab passes ask the shader module's query what the rendering camera covers; with no camera rendering
// there is nothing to grab.
TEST_F(CameraTest, TheGrabPassQueryAnswersWithTheRenderingCamera)
{
    RegisterShaderCameraEffectServices();
    const Tintforge::GrabPassCameraQuery query = Tintforge::GetGrabPassCameraQuery();
    ASSERT_NE(nullptr, query);
    Tintforge::GrabPassCamera answer;
    Manager().SetCurrentCamera(nullptr);
    EXPECT_FALSE(query(answer));

    Manager().SetWindowRect(Rectf(0, 0, 200, 100));
    Camera* camera = MakeCamera();
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    Manager().SetCurrentCamera(camera);
    ASSERT_TRUE(query(answer));
    Manager().SetCurrentCamera(nullptr);
    EXPECT_FLOAT_EQ(100.0f, answer.pixelWidth);
    EXPECT_FLOAT_EQ(100.0f, answer.pixelHeight);
    EXPECT_EQ(100, answer.viewport[0]);
    EXPECT_EQ(0, answer.viewport[1]);
    EXPECT_EQ(100, answer.viewport[2]);
    EXPECT_EQ(100, answer.viewport[3]);
    EXPECT_EQ(camera->GetUsingHDR(), answer.hdr);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(camera->GetProjectionMatrix().GetPtr()[i], answer.projection.GetPtr()[i]) << i;
}

TEST_F(CameraTest, WindowOriginOffsetsOnlyTheNonZeroOriginRectangle)
{
    Camera* camera = MakeCamera();
    Manager().SetWindowRect(Rectf(10, 20, 100, 50));
    ExpectRect(Rectf(10, 20, 100, 50), camera->GetCameraRect(false), "window origin");
    ExpectRect(Rectf(0, 0, 100, 50), camera->GetCameraRect(true), "zero origin");
    ExpectRect(Rectf(0, 0, 100, 50), camera->GetScreenViewportRect(), "the screen viewport is at the origin");
}

TEST_F(CameraTest, SetAspectFreezesItUntilReset)
{
    Camera* camera = MakeCamera();
    camera->SetAspect(3.0f);
    Manager().SetWindowRect(Rectf(0, 0, 200, 100));
    EXPECT_FLOAT_EQ(3.0f, camera->GetAspect());
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(2.0f, camera->GetAspect());
    Manager().SetWindowRect(Rectf(0, 0, 100, 100));
    EXPECT_FLOAT_EQ(1.0f, camera->GetAspect());
}

TEST_F(CameraTest, CheckConsistencyRepairsLoadedValues)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane;
        int path;
        float expectedNear, expectedFar;
        int expectedPath;
    };
    const Case cases[] = {
        {false, 0.0f, 0.0f, 5, 0.01f, 0.02f, 2},
        {false, 0.3f, 1000.0f, -7, 0.3f, 1000.0f, -1},
        {true, 0.0f, 10.0f, 1, 0.0f, 10.0f, 1},
        {true, -1.0f, -5.0f, 0, -1.0f, -0.99f, 0},
        {false, NAN, NAN, 2, 0.01f, 0.02f, 2},
    };
    Camera* camera = MakeCamera();
    for (const Case& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearPlane);
        camera->SetFar(c.farPlane);
        camera->SetRenderingPath(c.path);
        camera->CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectedNear, camera->GetNear());
        EXPECT_NEAR(c.expectedFar, camera->GetFar(), 1e-6f);
        EXPECT_EQ(c.expectedPath, camera->GetRenderingPath());
    }
}

TEST_F(CameraTest, ValidToRenderNeedsAViewportAndAProjection)
{
    Camera* camera = MakeCamera();
    EXPECT_TRUE(camera->IsValidToRender());
    camera->SetOrthographic(true);
    camera->SetNear(0.0f);
    EXPECT_TRUE(camera->IsValidToRender()) << "an orthographic camera may start at 0";
    camera->SetOrthographicSize(0.0f);
    EXPECT_FALSE(camera->IsValidToRender());
    camera->SetOrthographic(false);
    camera->SetNear(0.3f);
    camera->SetFov(0.0f);
    EXPECT_FALSE(camera->IsValidToRender());
    camera->SetFov(60.0f);
    camera->SetNear(0.0f);
    EXPECT_FALSE(camera->IsValidToRender());
    camera->SetNear(0.3f);
    camera->SetNormalizedViewportRect(Rectf(1.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(camera->IsValidToRender()) << "entirely right of the target";
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1e-6f));
    EXPECT_FALSE(camera->IsValidToRender());
    // No depth between the clip planes, perspective or orthographic.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    for (const bool orthographic : {false, true})
    {
        camera->SetOrthographic(orthographic);
        camera->SetOrthographicSize(5.0f);
        for (const float farPlane : {0.3f, 0.2f})
        {
            camera->SetFar(farPlane);
            EXPECT_FALSE(camera->IsValidToRender()) << orthographic << " far " << farPlane;
        }
        camera->SetFar(0.31f);
        EXPECT_TRUE(camera->IsValidToRender()) << orthographic;
    }
}

// A camera drawing into a texture other than its target (an image filter's intermediate) renders over that
// whole texture; drawing into its own target or the screen, over its viewport there.
TEST_F(CameraTest, TheRenderRectangleIsTheWholeOfAnIntermediateTextureElseTheViewport)
{
    const auto makeTexture = [this](int width, int height) {
        RenderTexture* texture = Create<RenderTexture>();
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    };
    RenderTexture* target = makeTexture(64, 32);
    RenderTexture* intermediate = makeTexture(40, 20);
    Camera* camera = MakeCamera();
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 0.5f));
    const struct
    {
        const char* name;
        RenderTexture *target, *current;
        Rectf expected;
    } cases[] = {
        {"screen", nullptr, nullptr, Rectf(64, 0, 64, 64)},
        {"own target, none current", target, nullptr, Rectf(32, 0, 32, 16)},
        {"own target, current", target, target, Rectf(32, 0, 32, 16)},
        {"own target, intermediate current", target, intermediate, Rectf(0, 0, 40, 20)},
        {"screen, intermediate current", nullptr, intermediate, Rectf(0, 0, 40, 20)},
    };
    for (const auto& c : cases)
    {
        camera->SetTargetTexture(c.target);
        camera->SetCurrentTargetTexture(c.current);
        ExpectRect(c.expected, camera->GetRenderRectangle(), c.name);
    }
    camera->SetCurrentTargetTexture(nullptr);
}

// Render targets that log what a camera asks of them; the one texture they know is 64 by 32.
class LoggingRenderTargets : public CameraRenderTargets
{
public:
    RenderTexture* ResolveRenderTexture(int instanceID) override
    {
        return texture != nullptr && instanceID == texture->GetInstanceID() ? texture : nullptr;
    }
    int GetInstanceID(const RenderTexture& t) override { return t.GetInstanceID(); }
    void GetSize(const RenderTexture&, int& width, int& height) override
    {
        width = 64;
        height = 32;
    }
    RenderSurfaceHandle GetColorSurface(const RenderTexture&) override { return RenderSurfaceHandle(); }
    RenderSurfaceHandle GetDepthSurface(const RenderTexture&) override { return RenderSurfaceHandle(); }
    bool IsCubemap(const RenderTexture&) override { return false; }
    int GetAntiAliasing(const RenderTexture&) override { return 4; }
    RenderTexture* EnsureCreated(RenderTexture* t) override
    {
        log.push_back(t == texture ? "create target" : "create other");
        return creatable ? t : nullptr;
    }
    void SetActive(RenderTexture* t, int face) override
    {
        log.push_back(std::string(t == nullptr ? "none" : t == texture ? "target" : "other") + " active, face " +
                      std::to_string(face));
    }
    void SetActiveSurfaces(int, RenderSurfaceHandle*, RenderSurfaceHandle, RenderTexture* owner) override
    {
        log.push_back(owner == nullptr ? "surfaces active" : "surfaces of a texture active");
    }
    void ReleaseTempBuffer(RenderTexture*) override { log.push_back("release"); }
    void Clear(unsigned, const float*, float, int) override {}
    bool IsScreenStereoscopic() override { return false; }

    RenderTexture* texture = nullptr;
    bool creatable = true;
    std::vector<std::string> log;
};

// Setting up the target: a camera with its own texture has it created and made active and draws into the
// whole of it (scaled by the viewport); one without, or whose texture cannot be made, draws to its surfaces.
TEST_F(CameraTest, SettingUpTheTargetCreatesAndActivatesTheCamerasOwnTexture)
{
    class UnflippedDevice : public NullGfxDevice
    {
    public:
        UnflippedDevice() { m_Renderer = kGfxRendererOpenGLES30; }
    } device;
    SetGfxDevice(&device);
    CameraRenderTargets* previous = GetCameraRenderTargets();
    LoggingRenderTargets targets;
    SetCameraRenderTargets(&targets);
    targets.texture = Create<RenderTexture>();
    Manager().SetWindowRect(Rectf(0, 0, 200, 100));
    Camera* camera = MakeCamera();
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    const struct
    {
        const char* name;
        bool ownTexture, creatable;
        std::vector<std::string> log;
        std::vector<int> viewport;
        bool drawsIntoTexture;
    } cases[] = {
        {"no texture", false, true, {"surfaces active"}, {100, 0, 100, 100}, false},
        {"own texture", true, true, {"create target", "target active, face -1"}, {32, 0, 32, 32}, true},
        {"texture not made", true, false, {"create target", "surfaces active"}, {32, 0, 32, 32}, false},
    };
    for (const auto& c : cases)
    {
        camera->SetTargetTexture(c.ownTexture ? targets.texture : nullptr);
        targets.creatable = c.creatable;
        targets.log.clear();
        camera->SetupRender(kRenderFlagSetRenderTarget);
        EXPECT_EQ(c.log, targets.log) << c.name;
        int viewport[4];
        device.GetViewport(viewport);
        EXPECT_EQ(c.viewport, std::vector<int>(viewport, viewport + 4)) << c.name;
        EXPECT_EQ(c.drawsIntoTexture ? targets.texture : nullptr, camera->GetCurrentTargetTexture()) << c.name;
        // A multisampling device draws with the texture's own sample count; the screen's is 1.
        const GraphicsCaps saved = gGraphicsCaps;
        gGraphicsCaps.hasMultiSample = true;
        EXPECT_EQ(c.ownTexture ? 4 : 1, camera->CalculateAntiAliasingForRT()) << c.name;
        gGraphicsCaps.hasMultiSample = false;
        EXPECT_EQ(1, camera->CalculateAntiAliasingForRT()) << c.name;
        gGraphicsCaps = saved;
    }
    // Without the flag the target is left as it is.
    targets.log.clear();
    camera->SetupRender(0);
    EXPECT_TRUE(targets.log.empty());
    // Without render-target services the device itself gets the camera's surfaces, at the top level.
    SetCameraRenderTargets(nullptr);
    device.ClearCallLog();
    camera->SetupRender(kRenderFlagSetRenderTarget);
    EXPECT_EQ(std::vector<std::string>{"SetRenderTargets 1 0 -1"}, device.GetCalls("SetRenderTargets"));
    camera->SetTargetTexture(nullptr);
    camera->SetCurrentTargetTexture(nullptr);
    SetCameraRenderTargets(previous);
    DestroyEveryObject();
    SetGfxDevice(&m_Device);
}

TEST_F(CameraTest, WorldPointsProjectIntoThePixelRectangle)
{
    Camera* camera = MakeCamera();
    camera->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, -10));
    bool canProject = false;
    // The camera looks down +z in the world; a point straight ahead lands in the middle.
    Vector3f screen = camera->WorldToScreenPoint(Vector3f(0, 0, 0), &canProject);
    EXPECT_TRUE(canProject);
    EXPECT_NEAR(64.0f, screen.x, 1e-3f);
    EXPECT_NEAR(64.0f, screen.y, 1e-3f);
    EXPECT_NEAR(10.0f, screen.z, 1e-4f);
    const Vector3f back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(0.0f, Magnitude(back), 1e-3f);

    // Rolled a quarter turn about its view axis, the camera sees above it what it saw to its right.
    Camera* rolled = MakeCamera("Rolled");
    rolled->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, -10));
    rolled->GetGameObject().GetTransform().SetLocalEulerAngles(Vector3f(0, 0, 90));
    for (const Vector3f& point : {Vector3f(2, 3, 0), Vector3f(-1, 0.5f, 4)})
    {
        const Vector3f expected = camera->WorldToScreenPoint(Vector3f(point.y, -point.x, point.z));
        const Vector3f seen = rolled->WorldToScreenPoint(point), back = rolled->ScreenToWorldPoint(expected);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(expected[i], seen[i], 1e-3f) << "rolled " << i;
            EXPECT_NEAR(point[i], back[i], 1e-3f) << "rolled back " << i;
        }
    }

    // A point in the camera plane cannot be projected.
    screen = camera->WorldToScreenPoint(Vector3f(3, 0, -10), &canProject);
    EXPECT_FALSE(canProject);
    EXPECT_EQ(0.0f, screen.x);
    EXPECT_EQ(0.0f, screen.y);
    EXPECT_EQ(0.0f, screen.z);
}

TEST_F(CameraTest, OrthographicRaysShareTheViewDirectionAndPerspectiveRaysStartOnTheNearPlane)
{
    Camera* camera = MakeCamera();
    camera->SetOrthographic(true);
    const Ray a = camera->ScreenPointToRay(Vector2f(10, 10));
    const Ray b = camera->ScreenPointToRay(Vector2f(100, 90));
    EXPECT_NEAR(1.0f, Dot(a.GetDirection(), b.GetDirection()), 1e-5f);
    EXPECT_NEAR(1.0f, a.GetDirection().z, 1e-5f);

    camera->SetOrthographic(false);
    const Ray c = camera->ScreenPointToRay(Vector2f(64, 64));
    EXPECT_NEAR(camera->GetNear(), c.GetOrigin().z, 1e-4f);
    EXPECT_NEAR(1.0f, c.GetDirection().z, 1e-4f);

    // A ray made after the camera moved starts where the camera now is.
    camera->GetGameObject().GetTransform().SetPosition(Vector3f(2, 0, 0));
    const Ray d = camera->ScreenPointToRay(Vector2f(64, 64));
    EXPECT_NEAR(c.GetOrigin().x + 2.0f, d.GetOrigin().x, 1e-4f);
}

TEST_F(CameraTest, MatricesFollowTheTransformAndTheSettings)
{
    Camera* camera = MakeCamera();
    Transform& transform = camera->GetGameObject().GetTransform();
    EXPECT_NEAR(0.0f, camera->GetWorldToCameraMatrix()[14], 1e-6f);
    transform.SetPosition(Vector3f(0, 0, 5));
    // World-to-local puts the origin at z = -5; the flip that makes the camera look down -z gives +5.
    EXPECT_NEAR(5.0f, camera->GetWorldToCameraMatrix()[14], 1e-5f);
    const float before = camera->GetProjectionMatrix()[0];
    camera->SetFov(30.0f);
    EXPECT_GT(camera->GetProjectionMatrix()[0], before);
    Matrix4x4f expected;
    MultiplyMatrices4x4(&camera->GetProjectionMatrix(), &camera->GetWorldToCameraMatrix(), &expected);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected[i], camera->GetWorldToClipMatrix()[i]);
}

TEST_F(CameraTest, CustomProjectionsAndTheSkyboxProjection)
{
    Camera* camera = MakeCamera();
    Matrix4x4f custom;
    custom.SetPerspective(90.0f, 1.0f, 2.0f, 50.0f);
    camera->SetProjectionMatrix(custom);
    EXPECT_FALSE(camera->IsImplicitProjectionMatrix());
    // The planes come from the matrix, not from the settings.
    EXPECT_NEAR(2.0f, camera->GetProjectionNear(), 1e-3f);
    EXPECT_NEAR(50.0f, camera->GetProjectionFar(), 1e-2f);
    Matrix4x4f skybox;
    camera->GetSkyboxProjectionMatrix(0.3f, skybox);
    Matrix4x4f expectedSkybox;
    // The custom frustum scaled to the new near plane, out to the camera's far plane.
    expectedSkybox.SetPerspective(90.0f, 1.0f, 0.3f, camera->GetFar());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expectedSkybox[i], skybox[i], 1e-4f) << i;

    // Oblique terms leave the skybox on the implicit projection.
    Camera* other = MakeCamera("Other");
    Matrix4x4f oblique = custom;
    oblique[2] = 0.25f;
    other->SetProjectionMatrix(oblique);
    Matrix4x4f implicitSkybox;
    other->GetSkyboxProjectionMatrix(1.0f, skybox);
    other->GetImplicitProjectionMatrix(1.0f, other->GetFar(), implicitSkybox);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(implicitSkybox[i], skybox[i]);

    // A matrix with any off-diagonal term in its upper 3 x 3 gives its clip planes from the settings.
    for (const auto& [row, column] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{0, 1}, std::pair{2, 1}, std::pair{0, 2},
                                      std::pair{1, 2}})
    {
        Matrix4x4f skewed = custom;
        skewed.Get(row, column) += 0.25f;
        other->SetProjectionMatrix(skewed);
        EXPECT_FLOAT_EQ(other->GetNear(), other->GetProjectionNear()) << row << ", " << column;
        EXPECT_FLOAT_EQ(other->GetFar(), other->GetProjectionFar()) << row << ", " << column;
    }
}

// The implicit flags a caller saved are put back as they were: an implicit matrix is computed again from the
// camera's settings, a custom one is kept.
TEST_F(CameraTest, ImplicitMatrixFlagsPutBackEachMatrixAsSaved)
{
    Camera* camera = MakeCamera();
    Matrix4x4f implicitProjection;
    camera->GetImplicitProjectionMatrix(camera->GetNear(), camera->GetFar(), implicitProjection);
    const Matrix4x4f implicitView = camera->GetWorldToCameraMatrix();
    Matrix4x4f customProjection, customView;
    customProjection.SetPerspective(90.0f, 1.0f, 2.0f, 50.0f);
    customView.SetTranslate(Vector3f(1, 2, 3));
    for (const bool view : {false, true})
        for (const bool projection : {false, true})
        {
            camera->SetProjectionMatrix(customProjection);
            camera->SetWorldToCameraMatrix(customView);
            camera->SetImplicitMatrixFlags(view, projection);
            EXPECT_EQ(view, camera->IsImplicitWorldToCameraMatrix()) << view << projection;
            EXPECT_EQ(projection, camera->IsImplicitProjectionMatrix()) << view << projection;
            const Matrix4x4f& expectedProjection = projection ? implicitProjection : customProjection;
            const Matrix4x4f& expectedView = view ? implicitView : customView;
            for (int i = 0; i < 16; ++i)
            {
                EXPECT_NEAR(expectedProjection[i], camera->GetProjectionMatrix()[i], 1e-5f) << view << projection << i;
                EXPECT_NEAR(expectedView[i], camera->GetWorldToCameraMatrix()[i], 1e-5f) << view << projection << i;
            }
        }
}

TEST_F(CameraTest, StoredFormRoundTripsAndKeepsTheOldOrthographicName)
{
    Camera* source = MakeCamera();
    source->SetClearFlags(Camera::kSolidColor);
    source->SetBackgroundColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    source->SetNormalizedViewportRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f));
    source->SetNear(0.5f);
    source->SetFar(200.0f);
    source->SetFov(45.0f);
    source->SetOrthographic(true);
    source->SetOrthographicSize(3.0f);
    source->SetDepth(-2.0f);
    source->SetCullingMask(0x0000FF0Fu);
    source->SetRenderingPath(kRenderPathPrePass);
    source->SetTargetDisplay(0);
    source->SetHDR(true);
    source->SetOcclusionCulling(false);
    std::vector<uint8_t> data;
    WriteObjectToVector(*source, &data);

    Camera* copy = Create<Camera>();
    ReadObjectFromVector(copy, data);
    EXPECT_EQ(uint32_t(Camera::kSolidColor), copy->GetClearFlags());
    EXPECT_FLOAT_EQ(0.3f, copy->GetBackgroundColor().b);
    ExpectRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), copy->GetNormalizedViewportRect(), "viewport");
    EXPECT_FLOAT_EQ(0.5f, copy->GetNear());
    EXPECT_FLOAT_EQ(200.0f, copy->GetFar());
    EXPECT_FLOAT_EQ(45.0f, copy->GetFov());
    EXPECT_TRUE(copy->GetOrthographic());
    EXPECT_FLOAT_EQ(3.0f, copy->GetOrthographicSize());
    EXPECT_FLOAT_EQ(-2.0f, copy->GetDepth());
    EXPECT_EQ(0x0000FF0Fu, copy->GetCullingMask());
    EXPECT_EQ(int(kRenderPathPrePass), copy->GetRenderingPath());
    EXPECT_TRUE(copy->GetHDR());
    EXPECT_FALSE(copy->GetOcclusionCulling());
    EXPECT_FLOAT_EQ(10.0f, copy->GetStereoConvergence());

    const AllowNameConversions::OldNames* names =
        GetGlobalNameConversions() != nullptr ? GetGlobalNameConversions()->Find("Camera", "orthographic") : nullptr;
    ASSERT_NE(nullptr, names);
    EXPECT_EQ(1u, names->count("is ortho graphic"));
}

// Data stored when the field was called "is ortho graphic": the older layout differs from today's only in
// that name, the reader goes by position, and the registry pairs the old name with "orthographic".
TEST_F(CameraTest, AFieldStoredAsIsOrthoGraphicLoadsIntoOrthographic)
{
    Camera* perspective = MakeCamera();
    perspective->SetNear(0.5f);
    perspective->SetFar(80.0f);
    TypeTree layout;
    GenerateTypeTree(*perspective, &layout);
    std::vector<std::string> fields;
    for (const TypeTree& child : layout.m_Children)
        fields.push_back(child.m_FieldName);
    const auto at = std::find(fields.begin(), fields.end(), "orthographic");
    ASSERT_NE(fields.end(), at);
    EXPECT_EQ("field of view", *(at - 1));
    EXPECT_EQ("orthographic size", *(at + 1));
    const AllowNameConversions::OldNames* names = GetGlobalNameConversions()->Find("Camera", "orthographic");
    ASSERT_NE(nullptr, names);
    ASSERT_EQ(1u, names->count("is ortho graphic"));

    // The old file's bytes: a perspective camera with the old-named flag set at its place.
    std::vector<uint8_t> stored, flagged;
    WriteObjectToVector(*perspective, &stored);
    perspective->SetOrthographic(true);
    WriteObjectToVector(*perspective, &flagged);
    ASSERT_EQ(stored.size(), flagged.size());
    size_t differing = 0, place = 0;
    for (size_t i = 0; i < stored.size(); ++i)
        if (stored[i] != flagged[i])
        {
            ++differing;
            place = i;
        }
    ASSERT_EQ(1u, differing) << "one byte holds the flag";
    EXPECT_EQ(0, stored[place]);
    stored[place] = 1;

    Camera* loaded = Create<Camera>();
    ReadObjectFromVector(loaded, stored);
    EXPECT_TRUE(loaded->GetOrthographic());
    EXPECT_FLOAT_EQ(0.5f, loaded->GetNear());
    EXPECT_FLOAT_EQ(80.0f, loaded->GetFar());
}

TEST_F(CameraTest, ADamagedStoredFormIsRefusedWithoutACrash)
{
    Camera* source = MakeCamera();
    std::vector<uint8_t> data;
    WriteObjectToVector(*source, &data);
    data.resize(data.size() / 2);
    Camera* copy = Create<Camera>();
    ReadObjectFromVector(copy, data);
    copy->CheckConsistency();
    EXPECT_TRUE(copy->GetNear() > 0.0f || copy->GetOrthographic());
    EXPECT_GE(copy->GetFar(), copy->GetNear() + 0.01f);
}

TEST_F(CameraTest, ATargetDisplayBeyondTheDisplaysDisablesTheCamera)
{
    Camera* camera = MakeCamera();
    camera->SetEnabled(false);
    camera->SetTargetDisplay(1);
    camera->SetEnabled(true);
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_TRUE(Order().empty());
}
} // namespace

// The path a camera renders with: the light pre-pass needs the device's pre-pass loop, render textures and a
// perspective camera, else forward; forward needs shader model 2, else vertex lit.
TEST_F(CameraTest, TheRenderingPathFallsBackToWhatTheDeviceAndTheProjectionAllow)
{
    const GraphicsCaps saved = gGraphicsCaps;
    struct Case
    {
        int asked;
        bool prePassLoop, renderToTexture, orthographic;
        int shaderCaps, expected;
    } cases[] = {
        {kRenderPathPrePass, true, true, false, 30, kRenderPathPrePass},
        {kRenderPathPrePass, false, true, false, 30, kRenderPathForward},
        {kRenderPathPrePass, true, false, false, 30, kRenderPathForward},
        {kRenderPathPrePass, true, true, true, 30, kRenderPathForward},
        {kRenderPathPrePass, false, true, false, 10, kRenderPathVertex},
        {kRenderPathForward, true, true, false, 20, kRenderPathForward},
        {kRenderPathForward, true, true, false, 19, kRenderPathVertex},
        {kRenderPathVertex, true, true, false, 30, kRenderPathVertex},
    };
    Camera* camera = MakeCamera();
    for (const Case& c : cases)
    {
        gGraphicsCaps.hasPrePassRenderLoop = c.prePassLoop;
        gGraphicsCaps.hasRenderToTexture = c.renderToTexture;
        gGraphicsCaps.shaderCaps = c.shaderCaps;
        camera->SetOrthographic(c.orthographic);
        camera->SetRenderingPath(c.asked);
        EXPECT_EQ(c.expected, camera->CalculateRenderingPath())
            << "asked " << c.asked << (c.prePassLoop ? "" : ", no pre-pass loop")
            << (c.renderToTexture ? "" : ", no render textures") << (c.orthographic ? ", orthographic" : "")
            << ", shader caps " << c.shaderCaps;
    }
    gGraphicsCaps = saved;
}

// A camera's clear by its clear flags: a solid colour clears everything, depth only the depth and stencil, a
// colour-only clear the colour alone, "don't clear" nothing; the background colour is cleared as it is in
// gamma space and linearised in linear space.
TEST_F(CameraTest, TheClearFollowsTheClearFlagsAndTheColourSpace)
{
    static bool s_Linear = false;
    const ModuleHooks savedHooks = GetModuleHooks();
    GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear] = [] { return s_Linear; };
    Camera* camera = MakeCamera();
    camera->SetBackgroundColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
    struct Case
    {
        uint32_t flags;
        bool colourOnly, linear;
        int mask;
    } cases[] = {{Camera::kSolidColor, false, false, kGfxClearAll},
                 {Camera::kSolidColor, true, false, kGfxClearColor},
                 {Camera::kDepthOnly, false, false, kGfxClearDepth | kGfxClearStencil},
                 {Camera::kDepthOnly, true, false, 0},
                 {Camera::kDontClear, false, false, 0},
                 {Camera::kSolidColor, false, true, kGfxClearAll}};
    for (const Case& c : cases)
    {
        s_Linear = c.linear;
        camera->SetClearFlags(c.flags);
        m_Device.ClearCallLog();
        camera->ClearNoSkybox(c.colourOnly);
        const std::vector<std::string> clears = m_Device.GetCalls("Clear");
        const std::string what = "flags " + std::to_string(c.flags) + (c.colourOnly ? ", colour only" : "") +
                                 (c.linear ? ", linear" : "");
        if (c.mask == 0)
        {
            EXPECT_TRUE(clears.empty()) << what;
            continue;
        }
        ASSERT_EQ(1u, clears.size()) << what;
        std::istringstream fields(clears[0].substr(clears[0].find(' ') + 1));
        double mask = 0, r = 0, g = 0, b = 0, a = 0;
        fields >> mask >> r >> g >> b >> a;
        EXPECT_EQ(c.mask, int(mask)) << what;
        EXPECT_NEAR(c.linear ? SRGBToLinear(0.5f) : 0.5f, r, 1e-4) << what;
        EXPECT_NEAR(c.linear ? SRGBToLinear(0.25f) : 0.25f, g, 1e-4) << what;
        EXPECT_NEAR(1.0f, b, 1e-4) << what;
        EXPECT_NEAR(0.75f, a, 1e-4) << what << ": alpha is never converted";
    }
    GetModuleHooks() = savedHooks;
}

namespace
{
void ExpectVector(const Vector3f& expected, const Vector3f& actual, float tolerance, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}
} // namespace

// The conversions between world, screen, viewport and camera space of a camera at the origin looking down
// +z, drawing into the right half of a 200 x 100 window (its pixel rectangle starts at x = 100), for a
// perspective camera (60 degrees, the far plane 2 tan 30 far wide) and an orthographic one (size 5).
TEST_F(CameraTest, PointsConvertBetweenWorldScreenViewportAndCameraSpace)
{
    // A window away from the screen's origin: points and rays are in the window's own pixels.
    Manager().SetWindowRect(Rectf(30, 40, 200, 100));
    Camera* camera = MakeCamera();
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    camera->SetNear(0.5f);
    camera->SetFar(40.0f);
    const float t = std::tan(30.0f * 3.14159265f / 180.0f);
    struct Case
    {
        const char* name;
        bool orthographic;
        // half the width of the view at depth 1 (perspective) or at any depth (orthographic)
        float halfWidthAt1, halfWidth;
    };
    const Case cases[] = {{"perspective", false, t, 0.0f}, {"orthographic", true, 0.0f, 5.0f}};
    for (const Case& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        camera->SetOrthographicSize(5.0f);
        const auto half = [&c](float depth) { return c.halfWidth + c.halfWidthAt1 * depth; };
        const std::string name = c.name;
        // The viewport's corners and middle in pixels, and back.
        ExpectVector(Vector3f(125, 50, 7), camera->ViewportToScreenPoint(Vector3f(0.25f, 0.5f, 7)), 1e-4f, name);
        ExpectVector(Vector3f(200, 0, 3), camera->ViewportToScreenPoint(Vector3f(1, 0, 3)), 1e-4f, name);
        ExpectVector(Vector3f(0.25f, 0.5f, 7), camera->ScreenToViewportPoint(Vector3f(125, 50, 7)), 1e-5f, name);
        // The right edge of the view at depth 10 is the viewport's right edge, halfway up.
        const Vector3f edge(half(10), 0, 10);
        ExpectVector(Vector3f(1, 0.5f, 10), camera->WorldToViewportPoint(edge), 1e-4f, name + " to viewport");
        ExpectVector(Vector3f(200, 50, 10), camera->WorldToScreenPoint(edge), 1e-2f, name + " to screen");
        ExpectVector(edge, camera->ViewportToWorldPoint(Vector3f(1, 0.5f, 10)), 1e-3f, name + " from viewport");
        // The ray through that pixel passes through the edge point, going away from the camera.
        const Ray ray = camera->ScreenPointToRay(Vector2f(200, 50));
        EXPECT_GT(ray.GetDirection().z, 0.0f) << name;
        EXPECT_NEAR(0.0f, Magnitude(Cross(edge - ray.GetOrigin(), ray.GetDirection())), 1e-3f) << name << " ray";
        ExpectVector(Vector3f(-half(20), half(20), 20), camera->ScreenToWorldPoint(Vector3f(100, 100, 20)), 1e-3f,
                     name + " from the top left");
        // Camera space keeps the asked z; x and y are those at the near plane (z = near) or the far one
        // (z = near + far).
        ExpectVector(Vector3f(half(0.5f), -half(0.5f), 0.5f), camera->ViewportToCameraPoint(Vector3f(1, 0, 0.5f)),
                     1e-4f, name + " camera space, near");
        ExpectVector(Vector3f(-0.5f * half(40), 0, 40.5f), camera->ViewportToCameraPoint(Vector3f(0.25f, 0.5f, 40.5f)),
                     1e-3f, name + " camera space, far");
        EXPECT_NEAR(2.0f * half(40), camera->CalculateFarPlaneWorldSpaceLength(), 1e-2f) << name;
    }
    // Moved off the axis (x and y apart), the camera still sees the same picture around its own axis.
    camera->SetOrthographic(false);
    camera->GetGameObject().GetTransform().SetPosition(Vector3f(1, -2, 0));
    ExpectVector(Vector3f(200, 50, 10), camera->WorldToScreenPoint(Vector3f(1 + 10 * t, -2, 10)), 1e-2f, "moved");
    ExpectVector(Vector3f(150, 100, 10), camera->WorldToScreenPoint(Vector3f(1, -2 + 10 * t, 10)), 1e-2f, "moved");
    camera->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, 0));
    // A viewport raised off the bottom: its pixel rectangle starts at y = 25.
    camera->SetNormalizedViewportRect(Rectf(0, 0.25f, 1, 0.5f));
    ExpectVector(Vector3f(50, 50, 1), camera->ViewportToScreenPoint(Vector3f(0.25f, 0.5f, 1)), 1e-4f, "raised");
    ExpectVector(Vector3f(0.25f, 0.5f, 1), camera->ScreenToViewportPoint(Vector3f(50, 50, 1)), 1e-5f, "raised");
}

// The frustum's near and far planes: from the camera's position and axis while its view matrix is implicit
// (or when asked), else from the projection, with the base far distance such that adding the far distance
// gives the far plane.
// A view set by hand holds while the camera moves; once reset, the camera's transform leads again, and the
// clip matrix follows in both steps.
TEST_F(CameraTest, AViewSetByHandHoldsUntilResetThenTheTransformLeadsAgain)
{
    Camera* other = MakeCamera("Other");
    other->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, -10));
    Camera* camera = MakeCamera();
    camera->WorldToScreenPoint(Vector3f(0, 0, 0)); // its matrices are now cached
    camera->SetWorldToCameraMatrix(other->GetWorldToCameraMatrix());
    ExpectVector(Vector3f(64, 64, 10), camera->WorldToScreenPoint(Vector3f(0, 0, 0)), 1e-3f, "set");
    camera->GetGameObject().GetTransform().SetPosition(Vector3f(5, 0, 0));
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(other->GetWorldToCameraMatrix()[i], camera->GetWorldToCameraMatrix()[i]) << i;
    ExpectVector(Vector3f(64, 64, 10), camera->WorldToScreenPoint(Vector3f(0, 0, 0)), 1e-3f, "moved");

    camera->ResetWorldToCameraMatrix();
    ExpectVector(Vector3f(64, 64, 7), camera->WorldToScreenPoint(Vector3f(5, 0, 7)), 1e-3f, "reset");
    ExpectVector(Vector3f(-5, 0, 0), camera->GetWorldToCameraMatrix().GetPosition(), 1e-5f, "reset");
}

TEST_F(CameraTest, FrustumPlanesComeFromTheCameraAxisOrFromTheMatrix)
{
    Camera* camera = MakeCamera();
    camera->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, -10));
    camera->SetNear(0.5f);
    camera->SetFar(100.0f);
    Plane planes[6];
    float base = 0.0f;
    for (const bool custom : {false, true})
        for (const bool force : {false, true})
        {
            if (custom)
                camera->SetWorldToCameraMatrix(camera->GetWorldToCameraMatrix());
            const std::string what = std::string(custom ? "custom view" : "implicit view") + (force ? ", forced" : "");
            camera->CalculateFrustumPlanes(planes, camera->GetWorldToClipMatrix(), 60.0f, base, force);
            if (custom && !force)
            {
                // Far as the projection has it (z = 90); the base is that less the distance asked.
                EXPECT_NEAR(0.0f, planes[5].GetDistanceToPoint(Vector3f(0, 0, 90)), 1e-2f) << what;
                EXPECT_NEAR(planes[5].GetDistance() - 60.0f, base, 1e-4f) << what;
                EXPECT_NEAR(30.0f, base, 1e-2f) << what;
                continue;
            }
            EXPECT_NEAR(0.0f, planes[4].GetDistanceToPoint(Vector3f(3, 1, -9.5f)), 1e-4f) << what;
            EXPECT_GT(planes[4].GetDistanceToPoint(Vector3f(0, 0, 0)), 0.0f) << what;
            EXPECT_NEAR(-10.0f, base, 1e-4f) << what;
            EXPECT_NEAR(0.0f, planes[5].GetDistanceToPoint(Vector3f(2, 2, 50)), 1e-4f) << what;
            EXPECT_GT(planes[5].GetDistanceToPoint(Vector3f(0, 0, 49)), 0.0f) << what;
            // The side planes come from the matrix either way.
            EXPECT_NEAR(0.0f, planes[0].GetDistanceToPoint(Vector3f(0, 0, -10)), 1e-4f) << what;
        }
}

namespace
{
Vector4f BuiltinVector(GfxDevice& device, const char* name)
{
    const BuiltinVectorSlot slot(name);
    EXPECT_GE(slot.Get(), 0) << name;
    return slot.Get() >= 0 ? device.GetBuiltinParamValues().GetVectorParam(slot.Get()) : Vector4f(0, 0, 0, 0);
}

void ExpectVector4(const Vector4f& expected, const Vector4f& actual, float tolerance, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    EXPECT_NEAR(expected.w, actual.w, tolerance) << what;
}
} // namespace

// What a camera sets up before it draws: the device's viewport, projection and view, and the shaders'
// built-in values of the camera (position, placement, clip planes, pixel size, depth conversion, the grey of
// the colour space) and of the clock (time, its sines and cosines, the step clamped to [0.005, 0.2]).
TEST_F(CameraTest, SetUpGivesTheDeviceItsMatricesAndTheShadersTheCameraAndClockValues)
{
    static bool s_Linear = false;
    const ModuleHooks savedHooks = GetModuleHooks();
    GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear] = [] { return s_Linear; };
    // A device whose screen rectangles need no flip.
    class UnflippedDevice : public NullGfxDevice
    {
    public:
        UnflippedDevice() { m_Renderer = kGfxRendererOpenGLES30; }
    } device;
    SetGfxDevice(&device);
    Manager().SetWindowRect(Rectf(0, 0, 200, 100));
    Camera* camera = MakeCamera();
    camera->GetGameObject().GetTransform().SetPosition(Vector3f(1, 2, 3));
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    camera->SetNear(0.5f);
    camera->SetFar(50.0f);
    TimeManager* time = Create<TimeManager>();
    struct Case
    {
        const char* name;
        bool clock, linear;
        double from, to; // the clock's last two readings
    };
    const Case cases[] = {
        {"no clock", false, false, 0, 0},       {"a step of 0.1", true, false, 3.9, 4.0},
        {"a long step", true, true, 4.0, 5.0},  {"a short step", true, false, 5.0, 5.001},
    };
    for (const Case& c : cases)
    {
        s_Linear = c.linear;
        SetManagerPtrInContext(kTimeManager, c.clock ? time : nullptr);
        time->SetTime(c.from);
        time->SetTime(c.to);
        camera->StandaloneSetup();
        const std::string what = c.name;

        int viewport[4];
        device.GetViewport(viewport);
        EXPECT_EQ((std::vector<int>{100, 0, 100, 100}), std::vector<int>(viewport, viewport + 4)) << what;
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_FLOAT_EQ(camera->GetProjectionMatrix()[i], device.GetProjectionMatrix()[i]) << what << i;
            EXPECT_FLOAT_EQ(camera->GetWorldToCameraMatrix()[i], device.GetViewMatrix()[i]) << what << i;
        }
        const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        const Matrix4x4f& worldToCamera = values.GetMatrixParam(kShaderMatWorldToCamera);
        const Matrix4x4f& cameraToWorld = values.GetMatrixParam(kShaderMatCameraToWorld);
        ExpectVector(Vector3f(-1, -2, -3), worldToCamera.GetPosition(), 1e-5f, what + " world to camera");
        ExpectVector(Vector3f(1, 2, 3), cameraToWorld.GetPosition(), 1e-5f, what + " camera to world");

        ExpectVector4(Vector4f(1, 2, 3, 0), BuiltinVector(device, "_WorldSpaceCameraPos"), 1e-6f, what);
        ExpectVector4(Vector4f(1, 0.5f, 50, 0.02f), BuiltinVector(device, "_ProjectionParams"), 1e-6f, what);
        ExpectVector4(Vector4f(100, 100, 1.01f, 1.01f), BuiltinVector(device, "_ScreenParams"), 1e-5f, what);
        ExpectVector4(Vector4f(-99, 100, -99.0f / 50, 2), BuiltinVector(device, "_ZBufferParams"), 1e-4f, what);
        const float grey = c.linear ? 0.214041f : 0.5f;
        ExpectVector4(Vector4f(grey, grey, grey, 0.5f), BuiltinVector(device, "velto_ColorSpaceGrey"), 1e-6f, what);

        const float t = c.clock ? float(c.to) : 0.0f;
        ExpectVector4(Vector4f(t / 20, t, 2 * t, 3 * t), BuiltinVector(device, "_Time"), 1e-5f, what);
        ExpectVector4(Vector4f(std::sin(t / 8), std::sin(t / 4), std::sin(t / 2), std::sin(t)),
                      BuiltinVector(device, "_SinTime"), 1e-5f, what);
        ExpectVector4(Vector4f(std::cos(t / 8), std::cos(t / 4), std::cos(t / 2), std::cos(t)),
                      BuiltinVector(device, "_CosTime"), 1e-5f, what);
        const float pi = 3.14159265f;
        ExpectVector4(Vector4f(std::fmod(t, pi), std::fmod(2 * t, pi), std::fmod(3 * t, pi), std::fmod(4 * t, pi)),
                      BuiltinVector(device, "_PiTime"), 1e-4f, what);
        const float dt = std::clamp(c.clock ? float(c.to - c.from) : 0.0f, 0.005f, 0.2f);
        const float sdt = std::clamp(c.clock ? time->GetSmoothDeltaTime() : 0.0f, 0.005f, 0.2f);
        ExpectVector4(Vector4f(dt, 1 / dt, sdt, 1 / sdt), BuiltinVector(device, "velto_DeltaTime"), 1e-3f, what);
    }
    // The view's six clip planes in world space, each in its own slot.
    if (GetRenderMaterials() != nullptr)
    {
        Plane planes[6];
        ExtractProjectionPlanes(Matrix4x4f(device.GetDeviceProjectionMatrix()) * Matrix4x4f(device.GetViewMatrix()),
                                planes);
        for (int i = 0; i < 6; ++i)
        {
            const Vector3f& n = planes[i].GetNormal();
            ExpectVector4(Vector4f(n.x, n.y, n.z, planes[i].GetDistance()),
                          BuiltinVector(device, ("velto_CameraWorldClipPlanes" + std::to_string(i)).c_str()), 1e-5f,
                          "clip plane " + std::to_string(i));
        }
    }
    else
        ADD_FAILURE() << "no render materials to take the clip planes";
    // A device drawing upside down (into a flipped texture) tells the shaders so.
    device.SetInvertProjectionMatrix(true);
    camera->SetCameraShaderProps();
    EXPECT_FLOAT_EQ(-1.0f, BuiltinVector(device, "_ProjectionParams").x);
    device.SetInvertProjectionMatrix(false);
    SetManagerPtrInContext(kTimeManager, nullptr);
    GetModuleHooks() = savedHooks;
    DestroySingleObject(time);
    DestroyEveryObject();
    SetGfxDevice(&m_Device);
}

// What a camera's cull hands on: the culling parameters (placement, frustum, layers, LOD inputs, the path's
// lighting choices) and the light pass's inputs (clip range, view, mask, the shadow distance capped by the
// far plane).
TEST_F(CameraTest, CullingHandsOnTheCamerasFrustumLayersAndLightInputs)
{
    const GraphicsCaps saved = gGraphicsCaps;
    gGraphicsCaps.hasPrePassRenderLoop = true;
    gGraphicsCaps.hasRenderToTexture = true;
    Manager().SetWindowRect(Rectf(0, 0, 200, 100));
    Camera* camera = MakeCamera();
    camera->GetGameObject().GetTransform().SetPosition(Vector3f(1, 0, -10));
    camera->SetNear(0.5f);
    camera->SetFov(45.0f);
    camera->SetOrthographicSize(3.0f);
    camera->SetCullingMask(0x0F0Fu);
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 0.5f));
    // Quality settings whose shadows reach 50 units.
    struct ShadowDistance : LightingServices
    {
        float GetQualityShadowDistance() override { return 50.0f; }
    } services;
    LightingServices& previous = GetLightingServices();
    SetLightingServices(&services);
    struct Case
    {
        int path, shaderCaps;
        float farPlane;
        int expectedPath;
        uint8_t excludeLightmapped;
    };
    const Case cases[] = {
        {kRenderPathForward, 30, 80.0f, kRenderPathForward, 1},
        {kRenderPathPrePass, 30, 30.0f, kRenderPathPrePass, 0},
        {kRenderPathForward, 10, 80.0f, kRenderPathVertex, 0},
    };
    for (const Case& c : cases)
    {
        gGraphicsCaps.shaderCaps = c.shaderCaps;
        camera->SetRenderingPath(c.path);
        camera->SetFar(c.farPlane);
        CullResults results;
        camera->Cull(results);
        const std::string what = "path " + std::to_string(c.path) + ", far " + std::to_string(c.farPlane);
        ASSERT_TRUE(results.isCulled) << what;
        const SceneCullingParameters& p = results.sceneCullParameters;
        ExpectVector(Vector3f(1, 0, -10), p.position, 1e-6f, what);
        ExpectVector(Vector3f(1, 0, -10), p.lodPosition, 1e-6f, what);
        EXPECT_FLOAT_EQ(45.0f, p.lodFieldOfView) << what;
        EXPECT_FLOAT_EQ(3.0f, p.orthoSize) << what;
        EXPECT_EQ(50, p.cameraPixelHeight) << what;
        EXPECT_EQ(0, p.isOrthographic) << what;
        EXPECT_EQ(0x0F0Fu, p.cullingMask) << what;
        ASSERT_EQ(6, p.cullingPlaneCount) << what;
        // Every layer is cut at the far plane, z = far - 10.
        EXPECT_EQ(int(kLayerCullPlanar), p.layerCull) << what;
        for (int layer : {0, 7, 31})
        {
            const Plane far(Vector3f(0, 0, -1), p.layerFarCullDistances[layer]);
            EXPECT_NEAR(0.0f, far.GetDistanceToPoint(Vector3f(0, 0, c.farPlane - 10.0f)), 1e-3f) << what << layer;
        }
        EXPECT_NEAR(0.0f, p.cullingPlanes[4].GetDistanceToPoint(Vector3f(5, 0, -9.5f)), 1e-4f) << what;
        EXPECT_EQ(c.expectedPath, p.renderPath) << what;
        EXPECT_EQ(c.excludeLightmapped, p.excludeLightmappedShadowCasters) << what;
        EXPECT_EQ(1, p.computePerObjectLights) << what;
        EXPECT_EQ(1, p.cullLights) << what;

        const LightCullingInput& lights = results.lightCullingInput;
        EXPECT_EQ(0x0F0Fu, lights.cullingMask) << what;
        EXPECT_EQ(6, lights.cullingPlaneCount) << what;
        EXPECT_FLOAT_EQ(0.5f, lights.nearClip) << what;
        EXPECT_FLOAT_EQ(c.farPlane, lights.farClip) << what;
        ExpectVector(Vector3f(1, 0, -10), lights.viewPosition, 1e-6f, what);
        ExpectVector(Vector3f(0, 0, 1), lights.viewDirection, 1e-5f, what);
        EXPECT_FLOAT_EQ(std::min(c.farPlane, 50.0f), lights.shadowDistance) << what;
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(camera->GetWorldToClipMatrix()[i], lights.worldToClip[i]) << what << i;
    }
    // Turned a quarter about y, the camera looks down +x.
    camera->GetGameObject().GetTransform().SetLocalEulerAngles(Vector3f(0, 90, 0));
    CullResults turned;
    camera->Cull(turned);
    ExpectVector(Vector3f(1, 0, 0), turned.lightCullingInput.viewDirection, 1e-5f, "turned");
    SetLightingServices(&previous);
    gGraphicsCaps = saved;
}

// A render on its own (a terrain imposter's): it opens and closes a frame unless one is open, draws nothing
// on a device that cannot draw, and, asked not to restore, leaves the camera's own set-up on the device.
TEST_F(CameraTest, AStandaloneRenderOpensAFrameWhenNeededAndCanLeaveItsSetUp)
{
    Camera* other = MakeCamera("Other");
    Camera* camera = MakeCamera();
    camera->SetClearFlags(Camera::kSolidColor);
    camera->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, -3));
    struct Case
    {
        const char* name;
        bool insideFrame, valid;
        std::vector<std::string> frames;
        bool drawn;
    };
    const Case cases[] = {
        {"a frame of its own", false, true, {"BeginFrame", "EndFrame"}, true},
        {"inside a frame", true, true, {}, true},
        {"a device that cannot draw", false, false, {"BeginFrame", "EndFrame"}, false},
    };
    const int flags = kRenderFlagSetRenderTarget | kRenderFlagDontRestoreRenderState;
    for (const Case& c : cases)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device.SetProjectionMatrix(identity);
        Manager().SetCurrentCamera(other);
        m_Device.SetInsideFrame(c.insideFrame);
        m_Device.SetValidState(c.valid);
        m_Device.ClearCallLog();
        camera->StandaloneRender(flags, nullptr, "");
        std::vector<std::string> frames;
        for (const std::string& call : m_Device.GetCallLog())
            if (call.rfind("BeginFrame", 0) == 0 || call.rfind("EndFrame", 0) == 0)
                frames.push_back(call);
        EXPECT_EQ(c.frames, frames) << c.name;
        EXPECT_EQ(c.insideFrame, m_Device.IsInsideFrame()) << c.name;
        EXPECT_EQ(c.drawn, !m_Device.GetCalls("Clear").empty()) << c.name;
        EXPECT_EQ(camera, Manager().GetCurrentCameraPtr()) << c.name;
        if (c.drawn)
        {
            for (int i = 0; i < 16; ++i)
                EXPECT_FLOAT_EQ(camera->GetProjectionMatrix()[i], m_Device.GetProjectionMatrix()[i]) << c.name << i;
        }
    }
    m_Device.SetInsideFrame(false);
    m_Device.SetValidState(true);
    Manager().SetCurrentCamera(nullptr);
}

namespace
{
struct FixedCameraSettings : CameraSettings
{
    int antiAliasing = 0;
    bool softParticles = false;
    int playerPath = kRenderPathForward;
    int GetQualityAntiAliasing() override { return antiAliasing; }
    bool GetQualitySoftParticles() override { return softParticles; }
    int GetPlayerRenderingPath() override { return playerPath; }
};

void NoFilter(Object*, RenderTexture*, RenderTexture*) {}
} // namespace

// How a camera draws: HDR needs the flag, a device with the HDR format, and no multisampling outside the
// light pre-pass; the pre-pass and image filters draw into a texture unless the device multisamples;
// the screen is drawn to directly for compositing when multisampling, or when the camera keeps what is
// there; soft particles come with the pre-pass; the player's path stands for "use player settings".
// HDR needs the device's HDR format to be a known format the device can render to; the plain format (0),
// which a device without half floats offers, counts too.
TEST_F(CameraTest, HDRRendersIntoTheDevicesHDRFormatWhenItIsAKnownSupportedFormat)
{
    const GraphicsCaps saved = gGraphicsCaps;
    class FormatDevice : public NullGfxDevice
    {
    public:
        RenderTextureFormat GetDefaultHDRRTFormat() const override { return format; }
        RenderTextureFormat format = 0;
    } device;
    SetGfxDevice(&device);
    const struct
    {
        int format;
        bool supported, expected;
    } cases[] = {
        {0, true, true}, {0, false, false}, {2, true, true}, {-1, true, false}, {kRTFormatCount, true, false},
    };
    for (const auto& c : cases)
    {
        device.format = RenderTextureFormat(c.format);
        for (int f = 0; f < kRTFormatCount; ++f)
            gGraphicsCaps.supportsRenderTextureFormat[f] = c.supported;
        EXPECT_EQ(c.expected, DeviceSupportsHDRRenderTexture()) << c.format << (c.supported ? " supported" : "");
    }
    SetGfxDevice(nullptr);
    EXPECT_FALSE(DeviceSupportsHDRRenderTexture()) << "no device";
    SetGfxDevice(&m_Device);
    gGraphicsCaps = saved;
}

// Unless asked not to, a render on its own puts back what it found: the current camera, the device's target,
// viewport and matrices.
TEST_F(CameraTest, AStandaloneRenderPutsBackTheCurrentCameraTargetViewportAndMatrices)
{
    Camera* other = MakeCamera("Other");
    Camera* camera = MakeCamera();
    camera->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, -3));
    camera->SetClearFlags(Camera::kSolidColor);
    CameraRenderTargets* previous = GetCameraRenderTargets();
    LoggingRenderTargets targets;
    SetCameraRenderTargets(&targets);
    targets.texture = Create<RenderTexture>();
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetScale(Vector3f(2, 3, 4));
    projection.SetTranslate(Vector3f(-1, 0, 0.5f));
    for (bool textureActive : {false, true})
    {
        const std::string what = textureActive ? "over a texture" : "over the screen";
        Manager().SetCurrentCamera(other);
        m_Device.SetActiveRenderTexture(textureActive ? targets.texture : nullptr);
        m_Device.SetViewport(1, 2, 30, 40);
        m_Device.SetWorldMatrix(world.GetPtr());
        m_Device.SetViewMatrix(view.GetPtr());
        m_Device.SetProjectionMatrix(projection);
        targets.log.clear();
        camera->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");

        EXPECT_EQ(other, Manager().GetCurrentCameraPtr()) << what;
        EXPECT_FALSE(camera->IsRendering()) << what;
        ASSERT_FALSE(targets.log.empty()) << what;
        EXPECT_EQ(textureActive ? "target active, face -1" : "none active, face -1", targets.log.back()) << what;
        int viewport[4];
        m_Device.GetViewport(viewport);
        EXPECT_EQ((std::vector<int>{1, 2, 30, 40}), std::vector<int>(viewport, viewport + 4)) << what;
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_FLOAT_EQ(world[i], m_Device.GetWorldMatrix()[i]) << what << i;
            EXPECT_FLOAT_EQ(view[i], m_Device.GetViewMatrix()[i]) << what << i;
            EXPECT_FLOAT_EQ(projection[i], m_Device.GetProjectionMatrix()[i]) << what << i;
        }
    }
    // With no camera current before, none is afterwards.
    Manager().SetCurrentCamera(nullptr);
    camera->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_EQ(nullptr, Manager().GetCurrentCameraPtr());
    m_Device.SetActiveRenderTexture(nullptr);
    SetCameraRenderTargets(previous);
}

TEST_F(CameraTest, HDRTexturesCompositingAndSoftParticlesFollowTheSettingsAndTheDevice)
{
    const GraphicsCaps saved = gGraphicsCaps;
    gGraphicsCaps.hasPrePassRenderLoop = true;
    gGraphicsCaps.hasRenderToTexture = true;
    gGraphicsCaps.shaderCaps = 30;
    gGraphicsCaps.hasNativeDepthTexture = true;
    CameraSettings* previous = GetCameraSettings();
    FixedCameraSettings settings;
    SetCameraSettings(&settings);
    RenderSurfaceBase screen;
    RenderSurfaceBase_Init(screen);
    screen.colorSurface = screen.backBuffer = true;
    m_Device.SetBackBufferColorSurface(&screen);
    Camera* camera = MakeCamera();
    const int hdrFormat = m_Device.GetDefaultHDRRTFormat();
    struct Case
    {
        const char* name;
        int path;
        bool hdr, hdrFormat, multisample, filter;
        int antiAliasing;
        uint32_t clear;
        bool usingHDR, intoRT, screenCompositing;
    };
    const Case cases[] = {
        {"forward", kRenderPathForward, false, true, false, false, 0, Camera::kSkybox, false, false, false},
        {"forward HDR", kRenderPathForward, true, true, false, false, 0, Camera::kSkybox, true, false, false},
        {"HDR without the format", kRenderPathForward, true, false, false, false, 0, Camera::kSkybox, false, false, false},
        {"HDR, multisampled", kRenderPathForward, true, true, true, false, 4, Camera::kSolidColor, false, false, true},
        {"HDR, multisampled pre-pass", kRenderPathPrePass, true, true, true, false, 4, Camera::kSkybox, true, true, true},
        {"a filter", kRenderPathForward, false, true, false, true, 0, Camera::kSkybox, false, true, false},
        {"a filter, multisampled", kRenderPathForward, false, true, true, true, 2, Camera::kSkybox, false, false, true},
        {"a filter, one sample", kRenderPathForward, false, true, true, true, 1, Camera::kSkybox, false, true, false},
        {"a filter, no multisampling device", kRenderPathForward, false, true, false, true, 4, Camera::kSkybox, false, true, false},
        {"depth only", kRenderPathForward, false, true, false, false, 0, Camera::kDepthOnly, false, false, true},
        {"don't clear", kRenderPathForward, false, true, false, false, 0, Camera::kDontClear, false, false, true},
        {"player's pre-pass", kRenderPathUsePlayerSettings, true, true, false, false, 4, Camera::kSkybox, true, true, false},
    };
    const ImageFilter filter(camera, &NoFilter, false, false);
    for (const Case& c : cases)
    {
        camera->SetRenderingPath(c.path);
        settings.playerPath = kRenderPathPrePass;
        settings.antiAliasing = c.antiAliasing;
        camera->SetHDR(c.hdr);
        camera->SetClearFlags(c.clear);
        gGraphicsCaps.supportsRenderTextureFormat[hdrFormat] = c.hdrFormat;
        gGraphicsCaps.hasMultiSample = c.multisample;
        if (c.filter)
            camera->AddImageFilter(filter);
        EXPECT_EQ(c.usingHDR, camera->CalculateUsingHDR()) << c.name;
        EXPECT_EQ(c.intoRT, camera->CalculateNeedsToRenderIntoRT()) << c.name;
        EXPECT_EQ(c.screenCompositing, camera->GetUsesScreenForCompositing(false)) << c.name;
        EXPECT_FALSE(camera->GetUsesScreenForCompositing(true)) << c.name << ": forced into a texture";
        EXPECT_EQ(1, camera->CalculateAntiAliasingForRT()) << c.name << ": no target texture";
        camera->RemoveImageFilter(filter);

        for (const bool soft : {false, true})
        {
            settings.softParticles = soft;
            CullResults results;
            camera->UpdateDepthTextures(results);
            const bool prePass = camera->CalculateRenderingPath() == kRenderPathPrePass;
            EXPECT_EQ(soft && prePass, g_ShaderKeywords.IsEnabled(keywords::kSoftParticlesOn)) << c.name << soft;
        }
    }
    // Without settings the player's path is forward.
    SetCameraSettings(nullptr);
    camera->SetRenderingPath(kRenderPathUsePlayerSettings);
    EXPECT_EQ(int(kRenderPathForward), camera->CalculateRenderingPath());
    g_ShaderKeywords.Disable(keywords::kSoftParticlesOn);
    SetCameraSettings(previous);
    gGraphicsCaps = saved;
    DestroyEveryObject();
    m_Device.SetBackBufferColorSurface(nullptr);
}

// Values changed through the stored form take effect at the awake that follows: a camera already in the
// manager is sorted again by its new depth, unless it has just been loaded from disk (it is added then).
// A light pre-pass camera on a device without native depth textures asks for a depth texture; when the depth
// shader is missing none is made, and the target is not made active again on its account.
TEST_F(CameraTest, ADepthTextureThatCannotBeMadeLeavesTheTargetAlone)
{
    const GraphicsCaps saved = gGraphicsCaps;
    gGraphicsCaps.hasPrePassRenderLoop = true;
    gGraphicsCaps.hasRenderToTexture = true;
    gGraphicsCaps.hasNativeDepthTexture = false;
    gGraphicsCaps.shaderCaps = 30;
    gGraphicsCaps.supportsRenderTextureFormat[1] = true;
    class UnflippedDevice : public NullGfxDevice
    {
    public:
        UnflippedDevice() { m_Renderer = kGfxRendererOpenGLES30; }
    } device;
    SetGfxDevice(&device);
    CameraRenderTargets* previous = GetCameraRenderTargets();
    LoggingRenderTargets targets;
    SetCameraRenderTargets(&targets);
    Camera* camera = MakeCamera();
    camera->SetRenderingPath(kRenderPathPrePass);
    ASSERT_EQ(int(kRenderPathPrePass), camera->CalculateRenderingPath());
    CullResults results;
    camera->UpdateDepthTextures(results);
    camera->CleanupDepthTextures();
    EXPECT_TRUE(targets.log.empty()) << "nothing made, nothing to give back";
    SetCameraRenderTargets(previous);
    DestroyEveryObject();
    SetGfxDevice(&m_Device);
    gGraphicsCaps = saved;
}

TEST_F(CameraTest, AnAwakeAfterAnEditSortsTheCameraByItsNewDepth)
{
    for (const bool fromDisk : {false, true})
    {
        Camera* a = MakeCamera("A", 1.25f);
        MakeCamera("B", 2.0f);
        ASSERT_EQ((std::vector<std::string>{"A", "B"}), Order());
        // A's stored form with its depth edited from 1.25 to 3.
        std::vector<uint8_t> data;
        WriteObjectToVector(*a, &data);
        const float from = 1.25f, to = 3.0f;
        uint8_t fromBytes[4], toBytes[4];
        std::memcpy(fromBytes, &from, 4);
        std::memcpy(toBytes, &to, 4);
        const auto at = std::search(data.begin(), data.end(), fromBytes, fromBytes + 4);
        ASSERT_NE(data.end(), at);
        ASSERT_EQ(data.end(), std::search(at + 1, data.end(), fromBytes, fromBytes + 4));
        std::copy(toBytes, toBytes + 4, at);
        ReadObjectFromVector(a, data);
        a->AwakeFromLoad(fromDisk ? kDidLoadFromDisk : kDefaultAwakeFromLoad);
        EXPECT_FLOAT_EQ(3.0f, a->GetDepth());
        EXPECT_EQ(fromDisk ? (std::vector<std::string>{"A", "B"}) : (std::vector<std::string>{"B", "A"}), Order())
            << fromDisk;
        DestroyEveryObject();
    }
}

// A new depth re-sorts a camera that is in the list; a disabled camera, or one on an inactive object, stays
// out of it.
TEST_F(CameraTest, ANewDepthResortsOnlyACameraInTheList)
{
    Camera* a = MakeCamera("A", 1.0f);
    MakeCamera("B", 2.0f);
    a->SetDepth(3.0f);
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), Order());
    a->SetEnabled(false);
    ASSERT_EQ(std::vector<std::string>{"B"}, Order());
    a->SetDepth(0.0f);
    EXPECT_EQ(std::vector<std::string>{"B"}, Order()) << "disabled";
    a->SetEnabled(true);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Order());
    a->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    a->SetDepth(4.0f);
    EXPECT_EQ(std::vector<std::string>{"B"}, Order()) << "inactive";
    a->GetGameObject().Activate();
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), Order());
}

// A camera's velocity is how far it moved since its last render over the frame's step; results that were
// never culled are not rendered and change nothing.
TEST_F(CameraTest, ARenderMeasuresTheCamerasVelocityAndSkipsUnculledResults)
{
    TimeManager* time = Create<TimeManager>();
    time->SetTime(1.0);
    time->SetTime(1.5); // a step of 0.5
    Camera* camera = MakeCamera();
    Transform& transform = camera->GetGameObject().GetTransform();
    struct Case
    {
        const char* name;
        bool clock, culled;
        Vector3f moveTo, velocity;
    };
    const Case cases[] = {
        {"moved 1 along x", true, true, Vector3f(1, 0, 0), Vector3f(2, 0, 0)},
        {"moved back and up", true, true, Vector3f(0, 3, 0), Vector3f(-2, 6, 0)},
        {"still", true, true, Vector3f(0, 3, 0), Vector3f(0, 0, 0)},
        {"no clock", false, true, Vector3f(6, 5, 5), Vector3f(0, 0, 0)},
        {"not culled", true, false, Vector3f(5, 5, 5), Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SetManagerPtrInContext(kTimeManager, c.clock ? time : nullptr);
        transform.SetPosition(c.moveTo);
        Manager().SetCurrentCamera(nullptr);
        CullResults results;
        if (c.culled)
            camera->Cull(results);
        camera->Render(results, 0);
        ExpectVector(c.velocity, camera->GetVelocity(), 1e-4f, c.name);
        EXPECT_EQ(c.culled ? camera : nullptr, Manager().GetCurrentCameraPtr()) << c.name;
    }
    // The skipped render did not take the position it was not rendered at: the next one measures from (6, 5, 5).
    SetManagerPtrInContext(kTimeManager, time);
    transform.SetPosition(Vector3f(0, 4, 0));
    CullResults results;
    camera->Cull(results);
    camera->Render(results, 0);
    ExpectVector(Vector3f(-12, -2, -10), camera->GetVelocity(), 1e-4f, "after the skipped render");
    SetManagerPtrInContext(kTimeManager, nullptr);
    Manager().SetCurrentCamera(nullptr);
}

// A camera given surfaces of its own (not the screen's) takes its pixel rectangle and aspect from the first
// surface's size; at most four colour surfaces are kept, the rest cleared; handing back the screen's
// surfaces returns it to the window.
TEST_F(CameraTest, OwnSurfacesGiveThePixelRectangleAndAtMostFourAreKept)
{
    Manager().SetWindowRect(Rectf(0, 0, 200, 100));
    Camera* camera = MakeCamera();
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    RenderSurfaceBase surfaces[6];
    RenderSurfaceHandle handles[6];
    for (int i = 0; i < 6; ++i)
    {
        RenderSurfaceBase_Init(surfaces[i]);
        surfaces[i].colorSurface = true;
        surfaces[i].width = 300 + i;
        surfaces[i].height = 200;
        handles[i] = RenderSurfaceHandle(&surfaces[i]);
    }
    struct Case
    {
        const char* name;
        int count, kept;
        Rectf rect;
    };
    const Case cases[] = {
        {"one surface", 1, 1, Rectf(150, 0, 150, 200)},
        {"six asked, four kept", 6, 4, Rectf(150, 0, 150, 200)},
        {"none", -1, 0, Rectf(100, 0, 100, 100)},
    };
    for (const Case& c : cases)
    {
        camera->SetTargetTextureBuffers(nullptr, c.count, handles, RenderSurfaceHandle(), nullptr);
        EXPECT_EQ(c.kept, camera->GetTargetColorBufferCount()) << c.name;
        for (int i = 0; i < Camera::kMaxColorBuffers; ++i)
            EXPECT_EQ(i < c.kept ? &surfaces[i] : nullptr, camera->GetTargetColorBuffer(i).object) << c.name << i;
        ExpectRect(c.rect, camera->GetCameraRect(false), c.name);
        EXPECT_NEAR(c.rect.width / c.rect.height, camera->GetAspect(), 1e-5f) << c.name;
    }
    // The screen's own surfaces: the window again.
    camera->SetTargetTexture(nullptr);
    ExpectRect(Rectf(100, 0, 100, 100), camera->GetCameraRect(false), "the screen");
    EXPECT_NEAR(1.0f, camera->GetAspect(), 1e-5f);
    DestroyEveryObject();
}

// Handing a camera the surfaces it already has changes nothing, not even its place among cameras of the
// same depth.
TEST_F(CameraTest, TheSameSurfacesAgainLeaveTheCameraWhereItIs)
{
    Camera* a = MakeCamera("A");
    MakeCamera("B");
    ASSERT_EQ((std::vector<std::string>{"A", "B"}), Order());
    a->SetTargetTexture(nullptr);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Order());
}

// An off-centre custom projection gives the skybox the same frustum, its edges scaled to the asked near
// plane and reaching the camera's far plane.
TEST_F(CameraTest, AnOffCentreProjectionGivesTheSkyboxTheSameFrustumScaled)
{
    Camera* camera = MakeCamera();
    camera->SetNear(2.0f);
    camera->SetFar(300.0f);
    Matrix4x4f custom;
    custom.SetPerspective(-1.0f, 3.0f, 2.0f, -0.5f, 2.0f, 50.0f);
    camera->SetProjectionMatrix(custom);
    for (const float nearPlane : {2.0f, 0.5f})
    {
        const float c = nearPlane / 2.0f;
        Matrix4x4f expected, skybox;
        expected.SetPerspective(-1.0f * c, 3.0f * c, 2.0f * c, -0.5f * c, nearPlane, 300.0f);
        camera->GetSkyboxProjectionMatrix(nearPlane, skybox);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(expected[i], skybox[i], 1e-4f) << nearPlane << " " << i;
    }
    // Back to the implicit projection, the skybox's is implicit too.
    camera->ResetProjectionMatrix();
    Matrix4x4f implicit, skybox;
    camera->GetImplicitProjectionMatrix(0.5f, 300.0f, implicit);
    camera->GetSkyboxProjectionMatrix(0.5f, skybox);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(implicit[i], skybox[i]) << i;
}

// A camera culls only while active, unless forced (a render on its own); one skipped for being inactive
// culls again once enabled, without a complaint of recursion.
TEST_F(CameraTest, AnInactiveCameraCullsOnlyWhenForcedAndCullsAgainOnceEnabled)
{
    Camera* camera = MakeCamera();
    camera->SetEnabled(false);
    LogCapture log;
    CullResults skipped;
    camera->Cull(skipped);
    EXPECT_FALSE(skipped.isCulled);
    CullResults forced;
    camera->StandaloneCull(nullptr, "", forced);
    EXPECT_TRUE(forced.isCulled);
    camera->SetEnabled(true);
    CullResults enabled;
    camera->Cull(enabled);
    EXPECT_TRUE(enabled.isCulled);
    EXPECT_EQ(0u, log.CountContaining("Recursive culling"));
}

// An HDR camera warns at its awake when it will render without HDR: with multisampling in the forward
// path, and when the device has no HDR texture format.
TEST_F(CameraTest, AnHDRCameraWarnsAtAwakeWhenItCannotRenderInHDR)
{
    const GraphicsCaps saved = gGraphicsCaps;
    gGraphicsCaps.hasPrePassRenderLoop = true;
    gGraphicsCaps.hasRenderToTexture = true;
    gGraphicsCaps.shaderCaps = 30;
    CameraSettings* previous = GetCameraSettings();
    FixedCameraSettings settings;
    SetCameraSettings(&settings);
    const int hdrFormat = m_Device.GetDefaultHDRRTFormat();
    const char kMultisample[] = "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported";
    const char kNoFormat[] = "HDR RenderTexture format is not supported on this platform";
    struct Case
    {
        const char* name;
        bool hdr;
        int path, antiAliasing;
        bool format, multisampleWarning, formatWarning;
    };
    const Case cases[] = {
        {"forward, no multisampling", true, kRenderPathForward, 0, true, false, false},
        {"forward, one sample", true, kRenderPathForward, 1, true, true, false},
        {"pre-pass, multisampled", true, kRenderPathPrePass, 4, true, false, false},
        {"no format", true, kRenderPathPrePass, 0, false, false, true},
        {"not HDR", false, kRenderPathForward, 4, false, false, false},
    };
    Camera* camera = MakeCamera();
    for (const Case& c : cases)
    {
        camera->SetHDR(c.hdr);
        camera->SetRenderingPath(c.path);
        settings.antiAliasing = c.antiAliasing;
        gGraphicsCaps.supportsRenderTextureFormat[hdrFormat] = c.format;
        LogCapture log;
        camera->AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_EQ(c.multisampleWarning ? 1u : 0u, log.CountContaining(kMultisample)) << c.name;
        EXPECT_EQ(c.formatWarning ? 1u : 0u, log.CountContaining(kNoFormat)) << c.name;
    }
    SetCameraSettings(previous);
    gGraphicsCaps = saved;
}

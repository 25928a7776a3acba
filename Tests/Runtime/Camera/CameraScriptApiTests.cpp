// The script-facing Camera over live cameras: every member through its internal call, the projection
// setters' effect on the cached matrices, the conversions, the main camera and the filling of a script
// array with every camera, and what a destroyed camera, a short array or a missing call raise.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/Camera/CameraScriptFixture.h"

namespace
{
using CameraScriptApiTest = CameraScriptFixture;

// Compares element by element with an absolute tolerance of 1e-5, so rounding in a rebuilt matrix
// still counts as the same while a difference of 2e-5 in a single element does not.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) > 1e-5f)
            return false;
    return true;
}

// Each case gets its own camera, so a setter is measured against default settings and not against
// what the previous case left behind.
TEST_F(CameraScriptApiTest, ProjectionSettersRebuildTheCachedMatricesAndTheSortModeChangesNone)
{
    struct Case
    {
        const char* member;
        std::function<void(api::Camera&)> set;
        // Expected for the projection and for the world-to-clip matrix alike, since the second is
        // the projection times the view and the view does not move here.
        bool changesProjection;
    };
    const Case cases[] = {
        {"fieldOfView", [](api::Camera& c) { c.set_fieldOfView(30.0f); }, true},
        {"nearClipPlane", [](api::Camera& c) { c.set_nearClipPlane(2.0f); }, true},
        {"farClipPlane", [](api::Camera& c) { c.set_farClipPlane(50.0f); }, true},
        {"orthographicSize", [](api::Camera& c) { c.set_orthographicSize(3.0f); }, true},
        {"orthographic", [](api::Camera& c) { c.set_orthographic(true); }, true},
        {"transparencySortMode",
         [](api::Camera& c) { c.set_transparencySortMode(api::TransparencySortMode::Orthographic); }, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.member);
        Camera* camera = MakeCamera(test.member);
        // The orthographic size shows only in an orthographic projection.
        if (std::string(test.member) == "orthographicSize")
            camera->SetOrthographic(true);
        // Held as copies: the getters return references into the camera, and a reference would
        // show the new matrix after the setter and compare equal to itself. Reading both here also
        // makes sure they have been computed once before the setter runs, so a setter that left
        // the old result in place would be noticed.
        const Matrix4x4f projectionBefore = camera->GetProjectionMatrix();
        const Matrix4x4f combinedBefore = camera->GetWorldToClipMatrix();
        test.set(*Script(camera));
        // Equality of two booleans checks both directions: a projection setter must change the
        // matrix, and the sort mode must leave it alone.
        EXPECT_EQ(test.changesProjection, !SameMatrix(projectionBefore, camera->GetProjectionMatrix()));
        EXPECT_EQ(test.changesProjection, !SameMatrix(combinedBefore, camera->GetWorldToClipMatrix()));
        // What the matrices were rebuilt from is what a fresh camera computes from the same settings.
        Matrix4x4f implicit;
        // The planes are read back from the camera after the setter. In the nearClipPlane case the
        // near plane passed is 2, so a projection still built from the old near plane would not
        // match.
        camera->GetImplicitProjectionMatrix(camera->GetNear(), camera->GetFar(), implicit);
        EXPECT_TRUE(SameMatrix(implicit, camera->GetProjectionMatrix()));
    }
}

// Values go in through the script object and are read first from the native camera, then back
// through the script. Checking both sides catches a getter and setter that agree with each other
// but use the wrong native field. The float settings all differ (45, 0.5, 80, 2.5, 3), so two
// crossed members cannot pass by chance.
TEST_F(CameraScriptApiTest, EveryMemberReadsAndWritesItsCamera)
{
    Camera* camera = MakeCamera("Eye");
    zx::Ref<api::Camera> script = Script(camera);
    script->set_fieldOfView(45.0f);
    script->set_nearClipPlane(0.5f);
    script->set_farClipPlane(80.0f);
    script->set_orthographicSize(2.5f);
    script->set_transparencySortMode(api::TransparencySortMode::Perspective);
    script->set_depth(3.0f);
    script->set_cullingMask(0x0F);
    script->set_eventMask(0x30);
    script->set_backgroundColor(api::Color(0.25f, 0.5f, 0.75f, 1.0f));
    script->set_rect(api::Rect(0.25f, 0.0f, 0.5f, 1.0f));
    script->set_clearFlags(api::CameraClearFlags::Depth);
    EXPECT_FLOAT_EQ(45.0f, camera->GetFov());
    EXPECT_FLOAT_EQ(0.5f, camera->GetNear());
    EXPECT_FLOAT_EQ(80.0f, camera->GetFar());
    EXPECT_FLOAT_EQ(2.5f, camera->GetOrthographicSize());
    // The script enum and the native constant are separate types, so this checks the mapping
    // between them; the clear flags below are checked the same way.
    EXPECT_EQ(Camera::kSortPerspective, camera->GetSortMode());
    EXPECT_FLOAT_EQ(3.0f, camera->GetDepth());
    EXPECT_EQ(0x0Fu, camera->GetCullingMask());
    EXPECT_EQ(0x30u, camera->GetEventMask());
    EXPECT_FLOAT_EQ(0.75f, camera->GetBackgroundColor().b);
    EXPECT_FLOAT_EQ(0.25f, camera->GetNormalizedViewportRect().x);
    EXPECT_EQ(uint32_t(Camera::kDepthOnly), camera->GetClearFlags());

    EXPECT_FLOAT_EQ(45.0f, script->get_fieldOfView());
    EXPECT_FLOAT_EQ(0.5f, script->get_nearClipPlane());
    EXPECT_FLOAT_EQ(80.0f, script->get_farClipPlane());
    EXPECT_FLOAT_EQ(2.5f, script->get_orthographicSize());
    EXPECT_EQ(api::TransparencySortMode::Perspective, script->get_transparencySortMode());
    EXPECT_FLOAT_EQ(3.0f, script->get_depth());
    EXPECT_EQ(0x0F, script->get_cullingMask());
    EXPECT_EQ(0x30, script->get_eventMask());
    EXPECT_FLOAT_EQ(0.5f, script->get_rect().m_Width);
    EXPECT_EQ(api::CameraClearFlags::Depth, script->get_clearFlags());
    // The older name always agrees.
    for (bool ortho : {true, false, true})
    {
        // A new camera is perspective, so true, false, true changes the value on every pass, and a
        // setter that ignored one direction would fail.
        script->set_orthographic(ortho);
        EXPECT_EQ(ortho, camera->GetOrthographic());
        EXPECT_EQ(ortho, script->get_orthographic());
        EXPECT_EQ(ortho, script->get_isOrthoGraphic());
    }
    // The pixel rectangle is the camera's own, origin at zero.
    const Rectf pixels = camera->GetCameraRect(true);
    const api::Rect scripted = script->get_pixelRect();
    EXPECT_FLOAT_EQ(pixels.x, scripted.m_XMin);
    EXPECT_FLOAT_EQ(pixels.y, scripted.m_YMin);
    EXPECT_FLOAT_EQ(pixels.width, scripted.m_Width);
    EXPECT_FLOAT_EQ(pixels.height, scripted.m_Height);
    // From the viewport set above and the fixture's 128 x 128 window: 0.25 * 128 = 32 and 0.5 *
    // 128 = 64. The fixed numbers keep the test from passing when both sides are wrong in the same
    // way.
    EXPECT_FLOAT_EQ(32.0f, scripted.m_XMin);
    EXPECT_FLOAT_EQ(64.0f, scripted.m_Width);
}

// A window placed away from the origin still gives scripts a pixel rectangle counted from its corner.
TEST_F(CameraScriptApiTest, ThePixelRectangleIsCountedFromTheWindowsCorner)
{
    Camera* camera = MakeCamera("Placed");
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.5f, 0.5f, 0.5f));
    // Set after the viewport, so the rectangle has to be worked out from the current window. 0.25
    // * 200 = 50 and 0.5 * 100 = 50; with the window's corner added they would be 60 and 70.
    GetRenderManager().SetWindowRect(Rectf(10.0f, 20.0f, 200.0f, 100.0f));
    const api::Rect pixels = Script(camera)->get_pixelRect();
    EXPECT_FLOAT_EQ(50.0f, pixels.m_XMin);
    EXPECT_FLOAT_EQ(50.0f, pixels.m_YMin);
    EXPECT_FLOAT_EQ(100.0f, pixels.m_Width);
    EXPECT_FLOAT_EQ(50.0f, pixels.m_Height);
}

TEST_F(CameraScriptApiTest, ConversionsRoundTripAndTheRayIgnoresTheScreenDepth)
{
    for (bool ortho : {false, true})
    {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera* camera = MakeCamera(ortho ? "Ortho" : "Persp");
        camera->SetOrthographic(ortho);
        zx::Ref<api::Camera> script = Script(camera);
        const api::Vector3 world(0.3f, -0.2f, 4.0f);
        // The z of a screen point is the distance along the view axis, here 4 - (-5) = 9 from the
        // fixture's camera at z = -5. ScreenToWorldPoint needs it to find the way back, so the
        // whole vector is passed on.
        const api::Vector3 screen = script->WorldToScreenPoint(world);
        const api::Vector3 back = script->ScreenToWorldPoint(screen);
        EXPECT_NEAR(world.x, back.x, 1e-4f);
        EXPECT_NEAR(world.y, back.y, 1e-4f);
        EXPECT_NEAR(world.z, back.z, 1e-4f);
        const api::Vector3 viewport = script->WorldToViewportPoint(world);
        const api::Vector3 fromViewport = script->ViewportToWorldPoint(viewport);
        EXPECT_NEAR(world.x, fromViewport.x, 1e-4f);
        const api::Vector3 screenToViewport = script->ScreenToViewportPoint(screen);
        EXPECT_NEAR(viewport.x, screenToViewport.x, 1e-5f);
        EXPECT_NEAR(viewport.y, screenToViewport.y, 1e-5f);

        const api::Ray flat = script->ScreenPointToRay(api::Vector3(40.0f, 90.0f, 0.0f));
        const api::Ray deep = script->ScreenPointToRay(api::Vector3(40.0f, 90.0f, 123.0f));
        // Compared byte for byte and not within a tolerance: the depth of 123 must not enter the
        // calculation at all, not even as a rounding difference.
        EXPECT_EQ(0, std::memcmp(&flat, &deep, sizeof(api::Ray)));
        api::Vector3 byRef(40.0f, 90.0f, 123.0f);
        // Calls the static internal call directly with the deep point; it must give the same bytes
        // as the member function.
        const api::Ray twin = api::Camera::INTERNAL_CALL_ScreenPointToRay(script, byRef);
        EXPECT_EQ(0, std::memcmp(&flat, &twin, sizeof(api::Ray)));
    }
}

TEST_F(CameraScriptApiTest, ADestroyedCameraRaisesTheNullReferenceExceptionForEveryMember)
{
    Camera* camera = MakeCamera("Gone");
    // Taken while the camera is alive, so the script object outlasts the native one, as a
    // reference kept in a script would.
    zx::Ref<api::Camera> script = Script(camera);
    DestroyObjectHighLevel(&camera->GetGameObject());
    // One call per entry, because an exception ends the function that raised it; several calls in
    // one entry would test only the first.
    const std::function<void()> members[] = {
        [&] { script->get_fieldOfView(); },
        [&] { script->set_fieldOfView(10.0f); },
        [&] { script->set_orthographic(true); },
        [&] { script->get_isOrthoGraphic(); },
        [&] { script->set_transparencySortMode(api::TransparencySortMode::Orthographic); },
        [&] { script->set_depth(1.0f); },
        [&] { script->get_pixelRect(); },
        [&] { script->set_rect(api::Rect(0, 0, 1, 1)); },
        [&] { script->get_targetTexture(); },
        [&] { script->WorldToScreenPoint(api::Vector3(0, 0, 1)); },
        [&] { script->ScreenPointToRay(api::Vector3(1, 1, 0)); },
    };
    // The first 31 characters are the type name (29) with the colon and space after it; the
    // message that follows is left open.
    for (const auto& member : members)
        EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf(member).substr(0, 31));
    // Wrapping a null camera gives a null reference and raises nothing, unlike a call on a
    // destroyed one.
    EXPECT_TRUE(Script(nullptr).IsNull());
}

TEST_F(CameraScriptApiTest, AnUnregisteredCallFailsWithItsNameInsteadOfCallingNull)
{
    // Static: a slot joins the process-wide list of slots for good.
    static api::ScriptCall missing("VeltoEngine.Camera::get_velocityOfLight()");
    // The pointer is only asked for and never called, so the exception must come from Get itself.
    const std::string raised = ScriptExceptionOf([&] { missing.Get<float (*)(zx::Object*)>(); });
    EXPECT_NE(std::string::npos, raised.find("MissingMethodException")) << raised;
    EXPECT_NE(std::string::npos, raised.find("VeltoEngine.Camera::get_velocityOfLight()")) << raised;
}

TEST_F(CameraScriptApiTest, MainIsTheFirstEnabledCameraTaggedMainCamera)
{
    Camera* first = MakeCamera("First");
    first->GetGameObject().SetTag(kMainCameraTag);
    // Keeps its tag while disabled for the rest of the test, so the later lookup has to pass over
    // it to reach the second camera.
    first->SetEnabled(false);
    EXPECT_TRUE(api::Camera::get_main().IsNull()) << "only a disabled main camera";
    Camera* second = MakeCamera("Second");
    MakeCamera("Untagged");
    // Tagged after it was created and enabled, so the lookup has to notice a tag that changes
    // later.
    second->GetGameObject().SetTag(kMainCameraTag);
    zx::Ref<api::Camera> main = api::Camera::get_main();
    ASSERT_FALSE(main.IsNull());
    EXPECT_EQ(second->GetInstanceID(), main->GetInstanceID());
    // The untagged camera is still enabled, so the null result shows that there is no falling back
    // to just any camera.
    second->SetEnabled(false);
    EXPECT_TRUE(api::Camera::get_main().IsNull());
}

TEST_F(CameraScriptApiTest, GetAllCamerasWritesOnScreenThenOffScreenCamerasThenNulls)
{
    // Has the lowest depth of the three but is expected last: having a target texture counts
    // before depth.
    Camera* offscreen = MakeCamera("Offscreen", -10.0f);
    RenderTexture* texture = Create<RenderTexture>();
    texture->SetWidth(16);
    texture->SetHeight(16);
    offscreen->SetTargetTexture(texture);
    // Created before the camera of depth 1 but expected after it, so the order on screen follows
    // depth and not creation.
    Camera* onscreen = MakeCamera("Onscreen", 5.0f);
    Camera* low = MakeCamera("Low", 1.0f);
    ASSERT_EQ(3, api::Camera::get_allCamerasCount());

    // One slot more than there are cameras, to show that the tail is set to null and that the
    // returned count is 3, not the array's length.
    auto cameras = zx::Array<zx::Ref<api::Camera>>::New(4);
    for (auto& slot : *cameras)
        slot = Script(low); // stale entries must be overwritten
    EXPECT_EQ(3, api::Camera::GetAllCameras(cameras));
    EXPECT_EQ(low->GetInstanceID(), cameras->Data()[0]->GetInstanceID());
    EXPECT_EQ(onscreen->GetInstanceID(), cameras->Data()[1]->GetInstanceID());
    EXPECT_EQ(offscreen->GetInstanceID(), cameras->Data()[2]->GetInstanceID());
    EXPECT_TRUE(cameras->Data()[3].IsNull());
    EXPECT_EQ(texture->GetInstanceID(), Script(offscreen)->get_targetTexture()->GetInstanceID());
}

TEST_F(CameraScriptApiTest, ANullOrShortArrayRaisesAndStaysUnchanged)
{
    MakeCamera("A");
    Camera* b = MakeCamera("B");
    auto shortArray = zx::Array<zx::Ref<api::Camera>>::New(1);
    // Filled with B on purpose: at equal depth A comes first, so a partial fill would put A here
    // and the check below would see it.
    shortArray->Data()[0] = Script(b);
    EXPECT_EQ("System.ArgumentException: Passed in array to fill with cameras is to small to hold the number of "
              "cameras. Use Camera.allCamerasCount to get the needed size.",
              ScriptExceptionOf([&] { api::Camera::GetAllCameras(shortArray); }));
    EXPECT_EQ(b->GetInstanceID(), shortArray->Data()[0]->GetInstanceID());
    // Only the 29 characters of the type name are compared, so the message is free to vary.
    EXPECT_EQ("System.NullReferenceException", ScriptExceptionOf([] { api::Camera::GetAllCameras(nullptr); })
                                                   .substr(0, 29));
}

TEST_F(CameraScriptApiTest, ATargetTextureThatIsGoneOrNoRenderTextureClearsTheTarget)
{
    Camera* camera = MakeCamera("Eye");
    RenderTexture* texture = Create<RenderTexture>();
    zx::Ref<api::RenderTexture> scriptTexture = Handle<api::RenderTexture>(texture);
    Script(camera)->set_targetTexture(scriptTexture);
    EXPECT_EQ(texture, camera->GetTargetTexture());
    DestroyObjectHighLevel(texture);
    // The reference itself is not null, but its native texture is gone. As an argument that clears
    // the target without raising, whereas a destroyed camera as the object of the call raises.
    Script(camera)->set_targetTexture(scriptTexture);
    EXPECT_EQ(nullptr, camera->GetTargetTexture());
    EXPECT_TRUE(Script(camera)->get_targetTexture().IsNull());
}
} // namespace

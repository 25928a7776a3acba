// The render manager: camera order by depth, target textures, the current camera, renderables and the
// window rectangle.
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Support/RenderTextureCaps.h"

namespace
{
class RenderManagerTest : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        m_SavedInvoker = RenderManager::GetOnRenderObjectInvoker();
        s_Called.clear();
        s_OnCall = nullptr;
    }
    void TearDown() override
    {
        RenderManager::SetOnRenderObjectInvoker(m_SavedInvoker);
        s_OnCall = nullptr;
        CameraFixture::TearDown();
    }

    // Records the behaviour called, then runs the test's step for it.
    static void Record(Behaviour& behaviour)
    {
        s_Called.push_back(behaviour.GetName());
        if (s_OnCall)
            s_OnCall(behaviour);
    }

    RenderManager::OnRenderObjectInvoker m_SavedInvoker = nullptr;
    static std::vector<std::string> s_Called;
    static std::function<void(Behaviour&)> s_OnCall;
};
std::vector<std::string> RenderManagerTest::s_Called;
std::function<void(Behaviour&)> RenderManagerTest::s_OnCall;

typedef std::vector<std::string> Names;

TEST_F(RenderManagerTest, CamerasSortByDepthAndEqualDepthsKeepTheirOrderOfAddition)
{
    MakeCamera("one", 1.0f);
    MakeCamera("minus", -1.0f);
    Camera* zero = MakeCamera("zero", 0.0f);
    EXPECT_EQ((Names{"minus", "zero", "one"}), Order());

    Camera* second = MakeCamera("zero2", 0.0f);
    EXPECT_EQ((Names{"minus", "zero", "zero2", "one"}), Order());
    // Setting the same depth again re-adds the camera behind its equals.
    zero->SetDepth(0.0f);
    EXPECT_EQ((Names{"minus", "zero2", "zero", "one"}), Order());
    second->SetEnabled(false);
    EXPECT_EQ((Names{"minus", "zero", "one"}), Order());
}

TEST_F(RenderManagerTest, ATargetTextureMovesACameraToTheOffscreenList)
{
    Camera* a = MakeCamera("a", 5.0f);
    MakeCamera("b", 0.0f);
    RenderTexture* texture = Create<RenderTexture>();
    texture->SetWidth(32);
    texture->SetHeight(16);
    a->SetTargetTexture(texture);
    EXPECT_EQ((Names{"b"}), Order());
    EXPECT_EQ((Names{"a"}), Order(true));
    // The target's size is the camera's pixel rectangle.
    EXPECT_FLOAT_EQ(32.0f, a->GetCameraRect(true).width);
    EXPECT_FLOAT_EQ(2.0f, a->GetAspect());
    a->SetTargetTexture(nullptr);
    EXPECT_EQ((Names{"b", "a"}), Order());
    EXPECT_TRUE(Order(true).empty());
}

TEST_F(RenderManagerTest, RemovingTheCurrentCameraFallsBackToTheFirstOnscreenCamera)
{
    Camera* a = MakeCamera("a", 0.0f);
    Camera* b = MakeCamera("b", 1.0f);
    Manager().SetCurrentCamera(b);
    b->SetEnabled(false);
    EXPECT_EQ(a, Manager().GetCurrentCameraPtr());
    Manager().SetCurrentCamera(a);
    a->SetEnabled(false);
    EXPECT_EQ(nullptr, Manager().GetCurrentCameraPtr());
}

TEST_F(RenderManagerTest, ADestroyedCameraIsSkippedByTheInsertionWalk)
{
    Camera* a = MakeCamera("a", 0.0f);
    MakeCamera("b", 2.0f);
    DestroyObjectHighLevel(&a->GetGameObject());
    MakeCamera("c", 1.0f);
    EXPECT_EQ((Names{"c", "b"}), Order());
}

struct TestRenderable : Renderable
{
    void RenderRenderable(const CullResults&) override {}
};

TEST_F(RenderManagerTest, RenderablesKeepRegistrationOrderAtOneQueuePosition)
{
    TestRenderable first, second, third;
    Manager().AddCameraRenderable(&first, 3000);
    Manager().AddCameraRenderable(&second, 2000);
    Manager().AddCameraRenderable(&third, 3000);
    Manager().AddCameraRenderable(&first, 4000);
    std::vector<Renderable*> order;
    for (const auto& entry : Manager().GetRenderables())
        order.push_back(entry.second);
    EXPECT_EQ((std::vector<Renderable*>{&second, &first, &third, &first}), order);
    Manager().RemoveCameraRenderable(&first);
    order.clear();
    for (const auto& entry : Manager().GetRenderables())
        order.push_back(entry.second);
    EXPECT_EQ((std::vector<Renderable*>{&second, &third}), order) << "every entry of the removed one goes, no other";
    Manager().RemoveCameraRenderable(&second);
    Manager().RemoveCameraRenderable(&third);
}

TEST_F(RenderManagerTest, TheWindowRectangleReachesTheOnscreenCamerasAndTheLowerFolders)
{
    Camera* camera = MakeCamera();
    Manager().SetWindowRect(Rectf(0, 0, 300, 100));
    EXPECT_FLOAT_EQ(3.0f, camera->GetAspect());
    const RenderTextureScreenQueries& queries = GetRenderTextureScreenQueries();
    ASSERT_NE(nullptr, queries.getWindowRect);
    EXPECT_EQ(300, queries.getWindowRect().width);
    Rectf pixels;
    Manager().SetCurrentCamera(nullptr);
    EXPECT_FALSE(queries.getCurrentCameraPixelRect(pixels));
    Manager().SetCurrentCamera(camera);
    ASSERT_TRUE(queries.getCurrentCameraPixelRect(pixels));
    EXPECT_FLOAT_EQ(100.0f, pixels.height);
}

// The temporary pool takes sizes below one from the current camera's pixel rectangle, which the render
// manager answers.
TEST_F(RenderManagerTest, ThePoolSizesRequestsBelowOneFromTheCurrentCamera)
{
    const testsupport::ScopedRenderTextureCaps caps;
    Manager().SetWindowRect(Rectf(0, 0, 640, 480));
    Camera* camera = MakeCamera();
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 0.5f));
    Manager().SetCurrentCamera(camera);
    RenderBufferManager pool;
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    } const cases[] = {{0, 256, 640, 256}, {-2, 0, 320, 240}, {0, -4, 640, 60}};
    for (const Case& c : cases)
    {
        RenderTexture* texture =
            pool.GetTempBuffer(c.width, c.height, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
        ASSERT_NE(nullptr, texture) << c.width << " x " << c.height;
        EXPECT_EQ(c.expectedWidth, texture->GetWidth()) << c.width << " x " << c.height;
        EXPECT_EQ(c.expectedHeight, texture->GetHeight()) << c.width << " x " << c.height;
    }
    pool.Cleanup();
}

// A camera that was current stays current when it moves from one target texture to another; any other
// change of target leaves the current camera to the render manager's fallback.
TEST_F(RenderManagerTest, OnlyACurrentCameraMovingBetweenTargetsStaysCurrent)
{
    struct Case
    {
        const char* name;
        bool fromTexture, toTexture, current, staysCurrent;
    } const cases[] = {
        {"texture to texture, current", true, true, true, true},
        {"texture to texture, not current", true, true, false, false},
        {"screen to texture, current", false, true, true, false},
        {"texture to screen, current", true, false, true, false},
    };
    for (const Case& c : cases)
    {
        Camera* screen = MakeCamera("screen", 0.0f);
        Camera* camera = MakeCamera("camera", 1.0f);
        RenderTexture* from = Create<RenderTexture>();
        RenderTexture* to = Create<RenderTexture>();
        for (RenderTexture* texture : {from, to})
        {
            texture->SetWidth(16);
            texture->SetHeight(16);
        }
        if (c.fromTexture)
            camera->SetTargetTexture(from);
        Manager().SetCurrentCamera(c.current ? camera : screen);
        camera->SetTargetTexture(c.toTexture ? to : nullptr);
        EXPECT_EQ(c.staysCurrent ? camera : screen, Manager().GetCurrentCameraPtr()) << c.name;
        Manager().SetCurrentCamera(nullptr);
        DestroyEveryObject();
    }
}

// "OnRenderObject" goes to each behaviour once per walk in the order they were added (adding again moves one
// to the end); a behaviour removed by an earlier callback of the same walk is not called.
TEST_F(RenderManagerTest, OnRenderObjectCallsEachBehaviourOnceInOrderAndSkipsThoseRemovedOnTheWay)
{
    RenderManager::SetOnRenderObjectInvoker(&Record);
    Camera* a = MakeCamera("a");
    Camera* b = MakeCamera("b");
    Camera* c = MakeCamera("c");
    for (Camera* camera : {a, b, c, a})
        Manager().AddOnRenderObject(*camera);
    Manager().InvokeOnRenderObjectCallbacks();
    EXPECT_EQ((Names{"b", "c", "a"}), s_Called);

    // b takes c out (not yet called) and itself; each stays out of later walks.
    s_OnCall = [&](Behaviour& behaviour) {
        if (&behaviour == b)
        {
            Manager().RemoveOnRenderObject(*c);
            Manager().RemoveOnRenderObject(*b);
        }
    };
    s_Called.clear();
    Manager().InvokeOnRenderObjectCallbacks();
    EXPECT_EQ((Names{"b", "a"}), s_Called);
    s_OnCall = nullptr;
    s_Called.clear();
    Manager().InvokeOnRenderObjectCallbacks();
    EXPECT_EQ((Names{"a"}), s_Called);
    // Without an invoker nothing is called and the list is kept.
    RenderManager::SetOnRenderObjectInvoker(nullptr);
    s_Called.clear();
    Manager().InvokeOnRenderObjectCallbacks();
    RenderManager::SetOnRenderObjectInvoker(&Record);
    Manager().InvokeOnRenderObjectCallbacks();
    EXPECT_EQ((Names{"a"}), s_Called);
    Manager().RemoveOnRenderObject(*a);
}

// Cameras enabled, disabled or destroyed while the cameras render join or leave the lists only once the
// pass is over; a camera disabled during the pass is not drawn by it.
TEST_F(RenderManagerTest, CamerasChangedDuringThePassTakeEffectAfterIt)
{
    RenderManager::SetOnRenderObjectInvoker(&Record);
    Camera* a = MakeCamera("a", 0.0f);
    Camera* b = MakeCamera("b", 1.0f);
    Camera* c = MakeCamera("c", 2.0f);
    Camera* late = MakeCamera("late", 0.5f);
    late->SetEnabled(false);
    Manager().AddOnRenderObject(*a);
    std::vector<std::string> rendered;
    std::vector<bool> inside;
    s_OnCall = [&](Behaviour&) {
        Camera* current = Manager().GetCurrentCameraPtr();
        rendered.push_back(current != nullptr ? current->GetName() : "none");
        inside.push_back(Manager().IsInsideRenderOrCull());
        if (current == a)
        {
            b->SetEnabled(false);
            late->SetEnabled(true);
            DestroyObjectHighLevel(&c->GetGameObject());
            EXPECT_EQ((Names{"a", "b"}), Order()) << "the lists hold still during the pass";
        }
    };
    Manager().RenderCameras();
    EXPECT_EQ((Names{"a"}), rendered);
    EXPECT_EQ((std::vector<bool>{true}), inside);
    EXPECT_FALSE(Manager().IsInsideRenderOrCull());
    EXPECT_EQ((Names{"a", "late"}), Order());
    EXPECT_EQ(2u, Manager().GetOnscreenCameras().size()) << "the destroyed camera's entry is gone too";

    s_OnCall = [&](Behaviour&) { rendered.push_back(Manager().GetCurrentCameraPtr()->GetName()); };
    rendered.clear();
    Manager().RenderCameras();
    EXPECT_EQ((Names{"a", "late"}), rendered);
    Manager().RemoveOnRenderObject(*a);
}

// The off-screen pass draws only the cameras with a target texture, each as the current camera, and gives
// back the viewport it found.
TEST_F(RenderManagerTest, TheOffscreenPassDrawsTheTextureCamerasAndRestoresTheViewport)
{
    RenderManager::SetOnRenderObjectInvoker(&Record);
    Camera* screen = MakeCamera("screen", 0.0f);
    Camera* first = MakeCamera("first", 3.0f);
    Camera* second = MakeCamera("second", 1.0f);
    Camera* off = MakeCamera("off", 2.0f);
    RenderTexture* texture = Create<RenderTexture>();
    texture->SetWidth(16);
    texture->SetHeight(8);
    for (Camera* camera : {first, second, off})
        camera->SetTargetTexture(texture);
    off->SetEnabled(false);
    Manager().AddOnRenderObject(*screen);
    std::vector<std::string> rendered;
    s_OnCall = [&](Behaviour&) { rendered.push_back(Manager().GetCurrentCameraPtr()->GetName()); };
    int* viewport = Manager().GetCurrentViewPortWriteable();
    const int before[4] = {1, 2, 30, 40};
    std::copy(before, before + 4, viewport);
    Manager().RenderOffscreenCameras();
    EXPECT_EQ((Names{"second", "first"}), rendered);
    EXPECT_EQ((std::vector<int>{1, 2, 30, 40}), std::vector<int>(viewport, viewport + 4));
    EXPECT_FALSE(Manager().IsInsideRenderOrCull());
    Manager().RemoveOnRenderObject(*screen);
}

// The full-screen projection maps 0..1 onto the clip square; a device with the half-texel offset moves it
// by half a pixel of the current target unless told not to. View and world become identity.
TEST_F(RenderManagerTest, FullScreenOrthoMatrixAndTheHalfTexelOffset)
{
    class HalfTexelDevice : public NullGfxDevice
    {
    public:
        HalfTexelDevice() { m_UsesHalfTexelOffset = true; }
        int GetCurrentTargetWidth() const override { return width; }
        int GetCurrentTargetHeight() const override { return height; }
        int width = 200, height = 100;
    };
    HalfTexelDevice device;
    const struct Case
    {
        bool force;
        int width, height;
        float dx, dy;
    } cases[] = {{false, 200, 100, -0.005f, 0.01f}, {true, 200, 100, 0, 0}, {false, 0, 100, 0, 0}, {false, 200, 0, 0, 0}};
    for (const Case& c : cases)
    {
        device.width = c.width;
        device.height = c.height;
        Matrix4x4f scrambled;
        scrambled.SetTranslate(Vector3f(5, 6, 7));
        device.SetViewMatrix(scrambled.GetPtr());
        device.SetWorldMatrix(scrambled.GetPtr());
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, c.force, device);
        const Matrix4x4f projection(device.GetProjectionMatrix());
        EXPECT_FLOAT_EQ(2.0f, projection[0]);
        EXPECT_FLOAT_EQ(2.0f, projection[5]);
        EXPECT_FLOAT_EQ(-1.0f + c.dx, projection[12]) << c.force << " " << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(-1.0f + c.dy, projection[13]) << c.force << " " << c.width << "x" << c.height;
        EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, Matrix4x4f(device.GetViewMatrix())));
        EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, Matrix4x4f(device.GetWorldMatrix())));
    }
    // Without the offset the corner is exact whatever the target.
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, m_Device);
    EXPECT_FLOAT_EQ(-1.0f, m_Device.GetProjectionMatrix()[12]);
    EXPECT_FLOAT_EQ(-1.0f, m_Device.GetProjectionMatrix()[13]);
}

// The matrices saved on entry come back when the guard goes, whatever was set in between.
TEST_F(RenderManagerTest, TheMatrixGuardRestoresWorldViewAndProjection)
{
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetScale(Vector3f(2, 2, 2));
    projection.SetOrtho(-4, 4, -2, 2, 0.5f, 50.0f);
    m_Device.SetWorldMatrix(world.GetPtr());
    m_Device.SetViewMatrix(view.GetPtr());
    m_Device.SetProjectionMatrix(projection);
    {
        DeviceMVPMatricesState saved(m_Device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, m_Device);
    }
    EXPECT_TRUE(CompareApproximately(world, Matrix4x4f(m_Device.GetWorldMatrix())));
    EXPECT_TRUE(CompareApproximately(view, Matrix4x4f(m_Device.GetViewMatrix())));
    EXPECT_TRUE(CompareApproximately(projection, Matrix4x4f(m_Device.GetProjectionMatrix())));
}
} // namespace

// The render manager: camera order by depth, target textures, the current camera, renderables and the
// window rectangle.
#include <gtest/gtest.h>

#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Support/RenderTextureCaps.h"

namespace
{
class RenderManagerTest : public CameraFixture
{
};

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
    EXPECT_EQ(2u, Manager().GetRenderables().size());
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
} // namespace

// The script canvas classes end to end: velto-data's UI layout level run by the player host in-process,
// headless. A script behaviour of this test's game image builds a canvas and a quad element through the
// script API, gives the quad its vertices, colour and the default canvas material through CanvasRenderer,
// and counts the will-render event; the overlay picture shows the quad where its vertices put it.
#include "Tests/Tools/Player/LevelRunFixture.h"


#include <string>
#include <vector>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tools/DataBuilder/UITestData.h"
#include "Tests/Tools/Player/ScreenshotReader.h"

namespace
{
const int kCanvasShotSize = 128;

struct CanvasSceneLog
{
    int willRender = 0;
    bool built = false;
    bool hadMaterial = false;
};
CanvasSceneLog& SceneLog()
{
    static CanvasSceneLog s_Log;
    return s_Log;
}

void CountWillRender() { ++SceneLog().willRender; }

// Builds "Overlay" (a rect transform and a canvas) with "Quad" under it: a 32 x 32 quad whose lower-left
// corner is the canvas's centre, white, tinted red through the renderer's colour.
class CanvasQuadScript : public api::DuruZizezodov
{
public:
    void Start()
    {
        zx::Ref<api::GameObject> overlay = zx::New<api::GameObject>(zx::Str("Overlay"));
        zx::Ref<api::RectTransform> overlayRect = overlay->AddComponent<api::RectTransform>();
        overlay->AddComponent<api::Canvas>();
        zx::Ref<api::GameObject> quad = zx::New<api::GameObject>(zx::Str("Quad"));
        zx::Ref<api::RectTransform> quadRect = quad->AddComponent<api::RectTransform>();
        quadRect->SetParent(overlayRect, false);
        zx::Ref<api::CanvasRenderer> renderer = quad->AddComponent<api::CanvasRenderer>();
        if (!overlayRect || !quadRect || !renderer)
            return;

        zx::Ref<zx::List<api::UIVertex>> vertices = zx::New<zx::List<api::UIVertex>>(4);
        const float corners[4][2] = {{0, 0}, {0, 32}, {32, 32}, {32, 0}};
        for (const auto& corner : corners)
        {
            api::UIVertex vertex = api::UIVertex::simpleVert;
            vertex.position = api::Vector3(corner[0], corner[1], 0);
            vertices->Add(vertex);
        }
        renderer->SetVertices(vertices);
        renderer->SetColor(api::Color(1, 0, 0, 1));
        zx::Ref<api::Material> material = api::Canvas::GetDefaultCanvasMaterial();
        SceneLog().hadMaterial = !material.IsNull();
        // A texture of its own: the shader's default white texture does not survive the engine restarts
        // that earlier runs of this test program make.
        zx::Ref<api::Texture2D> white = zx::New<api::Texture2D>(2, 2);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                white->SetPixel(x, y, api::Color(1, 1, 1, 1));
        white->Apply();
        renderer->SetMaterial(material, white);
        api::Canvas::add_willRenderCanvases(api::Canvas::WillRenderCanvases::Bind<&CountWillRender>());
        SceneLog().built = true;
    }

    void OnDestroy() { api::Canvas::remove_willRenderCanvases(api::Canvas::WillRenderCanvases::Bind<&CountWillRender>()); }
};

void RegisterCanvasSceneScripts()
{
    zx::RegisterClass<CanvasQuadScript, api::DuruZizezodov>(zx::kGameImageName, "CanvasScene", "CanvasQuadScript");
}
zx::ScriptImageRegistration s_CanvasSceneScripts(zx::kGameImageName, &RegisterCanvasSceneScripts);

class CanvasScriptSceneTest : public LevelRunFixture
{
protected:
    CanvasScriptSceneTest() : LevelRunFixture("UILayout") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        SceneLog() = CanvasSceneLog();
        m_UIData = m_UIBundle.Path() + "/Data";
        ASSERT_TRUE(BuildUITestFolder(m_UIData));
    }

    void WatchLevelPass() override
    {
        if (m_PassesInLevel == 1)
            if (Velto::GameObject* camera = FindGameObject("Main Camera"))
                ScriptHandleOf(*camera)->AddComponent<CanvasQuadScript>();
        // The script API reads the render mode but has no setter: a new canvas is world space, so the test
        // turns the script's canvas into an overlay once it exists.
        if (Velto::GameObject* overlay = FindGameObject("Overlay"))
            if (auto* canvas = static_cast<UI::Canvas*>(overlay->QueryComponentImplementation(kCanvasClassID)))
                if (canvas->GetStoredRenderMode() != UI::kRenderModeScreenSpaceOverlay)
                    canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
        if (SceneLog().built)
            m_WillRenderAtPass.push_back(SceneLog().willRender);
    }

    TemporaryFolder m_UIBundle;
    std::string m_UIData;
    std::vector<int> m_WillRenderAtPass;
};

TEST_F(CanvasScriptSceneTest, TheScriptBuiltQuadAppearsInTheOverlay)
{
    const std::string shot = m_Home.Path() + "/canvas.png";
    const std::string script = WriteScript("8 screenshot " + shot + "\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_UIData, "--size", "128x128", "--frames", "10", "--script", script})) << cap.All();
    ASSERT_TRUE(SceneLog().built) << cap.All();
    EXPECT_TRUE(SceneLog().hadMaterial);

    // One will-render call between two behaviour passes: once a frame.
    ASSERT_GE(m_WillRenderAtPass.size(), 3u);
    for (size_t i = 1; i < m_WillRenderAtPass.size(); ++i)
        EXPECT_EQ(m_WillRenderAtPass[i - 1] + 1, m_WillRenderAtPass[i]) << i;

    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kCanvasShotSize, actual.width) << "no screenshot at " << shot << "\n" << cap.All();
    // The quad covers screen pixels 64 to 95 in x and y (the canvas's centre is the screen's); the rest keeps
    // what the camera cleared to, read from a corner.
    picture::Image expected = actual;
    const uint8_t* cleared = actual.At(0, 0);
    const uint8_t background[4] = {cleared[0], cleared[1], cleared[2], cleared[3]};
    const uint8_t red[4] = {255, 0, 0, 255};
    expected.Fill(0, 0, kCanvasShotSize, kCanvasShotSize, background);
    expected.Fill(64, 64, 96, 96, red);
    const picture::Result result = picture::Compare("canvas-script-scene", expected, actual);
    EXPECT_TRUE(result.matches) << result.message;
}
} // namespace

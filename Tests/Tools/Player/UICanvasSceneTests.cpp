// The UI framework's canvas level end to end: velto-data's recipe run by the player host in-process,
// headless on the OpenGL ES 3.0 device, with a scripted finger pressing and lifting on the button. The
// screenshots show the sliced panel's corners texel for pixel, the button's tint at rest, pressed and
// highlighted once the press selected it, the marker gone after the one click, and the label's ink where the
// text generator's quads put the glyph cache's texels.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptApi/UI/Image.h"
#include "ScriptApi/UI/Selectable.h"
#include "ScriptApi/UI/Text.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/LabelInk.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/UICanvasData.h"

// A namespace of its own: the player tests compile in shared batches, where helpers of the same name meet.
namespace uicanvas_scene
{
// What the run leaves for the checks: the click count, the label's quads in view pixels (bottom-left
// origin) with their UVs, and the glyph cache as it was when the last screenshot was taken.
struct CanvasSceneSeen
{
    int clicks = 0;
    bool listening = false;
    std::vector<api::UIVertex> labelQuads; // moved into view pixels
    labelink::GlyphCache glyphs;
    // The damaged level's stored values as loaded.
    bool read = false;
    bool panelSprite = true, markerSprite = true, labelFont = true;
    float panelFill = -1;
    int panelOrigin = -1, labelSize = -1;
};

CanvasSceneSeen*& CurrentSeen()
{
    static CanvasSceneSeen* s_Seen = nullptr;
    return s_Seen;
}

void CountClick()
{
    if (CurrentSeen())
        ++CurrentSeen()->clicks;
}

// Ticks of the control script: the press and the release on the button's centre, screenshots after each
// has settled (the tint fades over 0.1 s, six frames).
const int kShotBefore = 6, kTouchDown = 8, kShotPressed = 20, kTouchUp = 22, kShotAfter = 34, kFrames = 60;

class UICanvasSceneTest : public LevelRunFixture
{
protected:
    UICanvasSceneTest() : LevelRunFixture(kUICanvasLevelName) {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_Data = m_Folder.Path() + "/canvas/Data";
        ASSERT_TRUE(BuildUICanvasFolder(m_Data));
        CurrentSeen() = &m_Seen;
    }

    void TearDown() override
    {
        CurrentSeen() = nullptr;
        LevelRunFixture::TearDown();
    }

    void WatchLevelPass() override
    {
        if (m_PassesInLevel == 1)
            if (Velto::GameObject* go = FindGameObject(kUICanvasButtonName))
                if (zx::Ref<api::ui::Button> button = ScriptHandleOf(*go)->GetComponent<api::ui::Button>())
                {
                    button->get_onClick()->AddListener(api::ui::Button::ButtonClickedEvent::Action::Bind<&CountClick>());
                    m_Seen.listening = true;
                }
        if (m_PassesInLevel == kShotAfter + 4)
            KeepLabel();
        if (m_PassesInLevel == 3)
            KeepStoredValues();
    }

    void KeepStoredValues()
    {
        Velto::GameObject* panel = FindGameObject(kUICanvasPanelName);
        Velto::GameObject* marker = FindGameObject(kUICanvasMarkerName);
        Velto::GameObject* label = FindGameObject(kUICanvasLabelName);
        if (!panel || !marker || !label)
            return;
        zx::Ref<api::ui::Image> panelImage = ScriptHandleOf(*panel)->GetComponent<api::ui::Image>();
        zx::Ref<api::ui::Image> markerImage = ScriptHandleOf(*marker)->GetComponent<api::ui::Image>();
        zx::Ref<api::ui::Text> text = ScriptHandleOf(*label)->GetComponent<api::ui::Text>();
        if (!panelImage || !markerImage || !text)
            return;
        m_Seen.read = true;
        m_Seen.panelSprite = !panelImage->get_sprite().IsNull();
        m_Seen.markerSprite = !markerImage->get_sprite().IsNull();
        m_Seen.labelFont = !text->get_font().IsNull();
        m_Seen.panelFill = panelImage->get_fillAmount();
        m_Seen.panelOrigin = panelImage->get_fillOrigin();
        m_Seen.labelSize = text->get_fontSize();
    }

    void KeepLabel()
    {
        Velto::GameObject* go = FindGameObject(kUICanvasLabelName);
        if (!go)
            return;
        zx::Ref<api::ui::Text> label = ScriptHandleOf(*go)->GetComponent<api::ui::Text>();
        if (!label)
            return;
        m_Seen.labelQuads = labelink::KeepLabelQuads(label);
        m_Seen.glyphs = labelink::KeepGlyphCache();
    }

    TemporaryFolder m_Folder;
    std::string m_Data;
    CanvasSceneSeen m_Seen;
};

// Screen pixels [x0, x1) x [y0, y1), bottom-left origin, of a rect centred on (x, y) canvas units from the
// view's centre.
struct Span
{
    int x0, y0, x1, y1;
};
Span SpanOf(const UICanvasRect& r)
{
    const float x = kUICanvasWidth / 2.0f + r.x, y = kUICanvasHeight / 2.0f + r.y;
    return {int(x - r.width / 2), int(y - r.height / 2), int(x + r.width / 2), int(y + r.height / 2)};
}

bool Near(const uint8_t* p, const int (&rgb)[3], int tolerance = 2)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - rgb[c]) > tolerance)
            return false;
    return true;
}

std::string Text(const uint8_t* p)
{
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
}

// The button's colour tinted by a state colour of grey `level` / 255.
void Tinted(int level, int (&rgb)[3])
{
    for (int c = 0; c < 3; ++c)
        rgb[c] = int(std::lround(kUICanvasButton[c] * level / 255.0));
}

// Pixels of the button away from its label.
const int kButtonPoints[][2] = {{90, 320}, {230, 300}, {100, 345}};

void ExpectButton(const picture::Image& shot, const int (&rgb)[3], const char* when)
{
    for (const auto& p : kButtonPoints)
        EXPECT_TRUE(Near(shot.At(p[0], p[1]), rgb))
            << when << ": the button reads " << Text(shot.At(p[0], p[1])) << " at " << p[0] << ", " << p[1]
            << ", expected (" << rgb[0] << ", " << rgb[1] << ", " << rgb[2] << ")";
}

TEST_F(UICanvasSceneTest, PressAndReleaseOnTheButtonClickOnceAndTintIt)
{
    const std::string before = m_Home.Path() + "/before.png";
    const std::string pressed = m_Home.Path() + "/pressed.png";
    const std::string after = m_Home.Path() + "/after.png";
    const Span buttonSpan = SpanOf(kUICanvasButtonRect);
    const int touchX = (buttonSpan.x0 + buttonSpan.x1) / 2;
    const int touchY = kUICanvasHeight - (buttonSpan.y0 + buttonSpan.y1) / 2; // from the top
    const std::string at = " " + std::to_string(touchX) + " " + std::to_string(touchY) + "\n";
    const std::string script = std::to_string(kShotBefore) + " screenshot " + before + "\n" +
                               std::to_string(kTouchDown) + " touch down 0" + at + std::to_string(kShotPressed) +
                               " screenshot " + pressed + "\n" + std::to_string(kTouchUp) + " touch up 0" + at +
                               std::to_string(kShotAfter) + " screenshot " + after + "\n";
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--size", "320x480", "--gles", "3", "--frames", std::to_string(kFrames),
                      "--script", WriteScript(script)}))
        << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    ASSERT_TRUE(m_Seen.listening) << cap.All();
    EXPECT_EQ(1, m_Seen.clicks);
    const picture::Image first = ReadScreenshotPNG(before);
    const picture::Image second = ReadScreenshotPNG(pressed);
    const picture::Image third = ReadScreenshotPNG(after);
    ASSERT_EQ(kUICanvasWidth, first.width) << cap.All();
    ASSERT_EQ(kUICanvasWidth, second.width) << cap.All();
    ASSERT_EQ(kUICanvasWidth, third.width) << cap.All();
    const std::string base = picture::OutputFolder() + "/es3-ui-canvas";
    picture::WritePNG(base + "-before.png", first);
    picture::WritePNG(base + "-pressed.png", second);
    picture::WritePNG(base + "-after.png", third);

    // The panel's corners: 8 x 8 texels each, drawn unstretched one texel per pixel.
    const Span panel = SpanOf(kUICanvasPanel);
    const int b = kUICanvasPanelBorder, last = kUICanvasPanelTexels - b;
    int wrongCorner = 0;
    std::string firstWrong;
    for (int corner = 0; corner < 4; ++corner)
    {
        const bool right = (corner & 1) != 0, top = (corner & 2) != 0;
        const int px = right ? panel.x1 - b : panel.x0, py = top ? panel.y1 - b : panel.y0;
        const int tx = right ? last : 0, ty = top ? last : 0;
        for (int j = 0; j < b; ++j)
            for (int i = 0; i < b; ++i)
            {
                unsigned char texel[3];
                UICanvasPanelTexel(tx + i, ty + j, texel);
                const int want[3] = {texel[0], texel[1], texel[2]};
                if (!Near(first.At(px + i, py + j), want) && wrongCorner++ == 0)
                    firstWrong = "pixel " + std::to_string(px + i) + ", " + std::to_string(py + j) + " reads " +
                                 Text(first.At(px + i, py + j)) + ", texel " + std::to_string(tx + i) + ", " +
                                 std::to_string(ty + j) + " is (" + std::to_string(want[0]) + ", " +
                                 std::to_string(want[1]) + ", " + std::to_string(want[2]) + ")";
            }
    }
    EXPECT_EQ(0, wrongCorner) << firstWrong;
    const int edge[3] = {kUICanvasPanelEdge[0], kUICanvasPanelEdge[1], kUICanvasPanelEdge[2]};
    const int middle[3] = {kUICanvasPanelMiddle[0], kUICanvasPanelMiddle[1], kUICanvasPanelMiddle[2]};
    EXPECT_TRUE(Near(first.At((panel.x0 + panel.x1) / 2, panel.y0 + 2), edge)) << Text(first.At(160, panel.y0 + 2));
    EXPECT_TRUE(Near(first.At(panel.x0 + 12, 240), middle)) << Text(first.At(panel.x0 + 12, 240));
    // Around the panel, the camera's background colour.
    const int background[3] = {kUICanvasBackground[0], kUICanvasBackground[1], kUICanvasBackground[2]};
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{panel.x1 + 4, panel.y1 + 4}})
        EXPECT_TRUE(Near(first.At(x, y), background)) << x << ", " << y << " reads " << Text(first.At(x, y));

    // The button at rest, pressed (200 / 255) once the fade has run, and highlighted (245 / 255) after the
    // release: the press selected it.
    int rgb[3];
    Tinted(255, rgb);
    ExpectButton(first, rgb, "before the press");
    Tinted(200, rgb);
    EXPECT_EQ(40, rgb[0]);
    EXPECT_EQ(160, rgb[2]);
    ExpectButton(second, rgb, "pressed");
    int highlighted[3];
    Tinted(245, highlighted);
    EXPECT_EQ(49, highlighted[0]);
    EXPECT_EQ(196, highlighted[2]);
    ExpectButton(third, highlighted, "after the release");

    // The marker's square shows the panel once the click has run.
    const Span marker = SpanOf(kUICanvasMarkerRect);
    const int green[3] = {kUICanvasMarker[0], kUICanvasMarker[1], kUICanvasMarker[2]};
    const int mx = (marker.x0 + marker.x1) / 2, my = (marker.y0 + marker.y1) / 2;
    EXPECT_TRUE(Near(first.At(mx, my), green)) << Text(first.At(mx, my));
    EXPECT_TRUE(Near(second.At(mx, my), green)) << Text(second.At(mx, my));
    for (const auto& p : {std::pair{mx, my}, std::pair{marker.x0 + 1, marker.y0 + 1}, std::pair{marker.x1 - 1, marker.y1 - 1}})
        EXPECT_TRUE(Near(third.At(p.first, p.second), middle)) << Text(third.At(p.first, p.second));

    // The label: every pixel of the button is its highlighted colour with the glyph cache's coverage at the
    // generator's quads blended over it in the label's colour, so ink shows only inside the quads.
    ASSERT_EQ(0u, m_Seen.labelQuads.size() % 4);
    ASSERT_LE(size_t(4 * std::string(kUICanvasLabelText).size()), m_Seen.labelQuads.size());
    ASSERT_FALSE(m_Seen.glyphs.texels.empty()) << "no Alpha8 glyph cache was kept";
    const int label[3] = {kUICanvasLabel[0], kUICanvasLabel[1], kUICanvasLabel[2]};
    const labelink::InkResult ink = labelink::CompareInk(third, m_Seen.labelQuads, m_Seen.glyphs, buttonSpan.x0,
                                                         buttonSpan.y0, buttonSpan.x1, buttonSpan.y1, highlighted,
                                                         label, 2);
    EXPECT_EQ(0, ink.outside) << "every quad inside the button";
    EXPECT_LT(100, ink.inked) << "the label shows little ink";
    EXPECT_EQ(0, ink.wrong) << ink.firstWrong;
}

template <class T> T* BehaviourOn(const char* name)
{
    Velto::GameObject* go = FindGameObject(name);
    if (!go)
        return nullptr;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<DuruZizezodov*>(go->GetComponentPtrAtIndex(i)))
            if (auto* instance = dynamic_cast<T*>(static_cast<zx::Object*>(behaviour->GetInstance())))
                return instance;
    return nullptr;
}

template <class T> zx::Ref<T> MistypedHandle(Object* object)
{
    // Deliberately of another class: the loader must check the class before use.
    return zx::Ref<T>(reinterpret_cast<T*>(static_cast<zx::Object*>(Scripting::ScriptingWrapperFor(object))));
}

// The canvas level with damaged fields: the panel's sprite names a texture, the marker's a font, the label's
// font a material, as a damaged file would; fill settings and the font size out of range.
void DescribeDamagedUICanvasData(DataFileBuilder& builder)
{
    DescribeUICanvasData(builder);
    auto* panel = BehaviourOn<api::ui::Image>(kUICanvasPanelName);
    auto* marker = BehaviourOn<api::ui::Image>(kUICanvasMarkerName);
    auto* label = BehaviourOn<api::ui::Text>(kUICanvasLabelName);
    std::vector<Object*> textures, materials, fonts;
    Object::FindObjectsOfType(kTexture2DClassID, &textures, false);
    Object::FindObjectsOfType(kMaterialClassID, &materials, false);
    Object::FindObjectsOfType(kFontClassID, &fonts, false);
    ASSERT_TRUE(panel && marker && label && !textures.empty() && !materials.empty() && !fonts.empty());
    panel->m_Sprite = MistypedHandle<api::Sprite>(textures.front());
    panel->m_FillAmount = 3.0f;
    panel->m_FillOrigin = 9;
    marker->m_Sprite = MistypedHandle<api::Sprite>(fonts.front());
    label->m_FontData.m_Font = MistypedHandle<api::Font>(materials.front());
    label->m_FontData.m_FontSize = 1000;
}

TEST_F(UICanvasSceneTest, DamagedReferencesReadAsNoneAndStoredSettingsAreRepaired)
{
    ASSERT_TRUE(BuildDataFolder(m_Data, &DescribeDamagedUICanvasData));
    const std::string shot = m_Home.Path() + "/damaged.png";
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--size", "320x480", "--frames", "8", "--script",
                      WriteScript("6 screenshot " + shot + "\n")}))
        << cap.All();
    ASSERT_TRUE(m_Seen.read) << cap.All();
    EXPECT_FALSE(m_Seen.panelSprite);
    EXPECT_FALSE(m_Seen.markerSprite);
    EXPECT_FALSE(m_Seen.labelFont);
    EXPECT_EQ(1.0f, m_Seen.panelFill);
    EXPECT_EQ(0, m_Seen.panelOrigin);
    EXPECT_EQ(300, m_Seen.labelSize);
    EXPECT_LE(2u, cap.CountContaining("not of 'Sprite'; the field is left empty")) << cap.All();
    EXPECT_LE(1u, cap.CountContaining("not of 'Font'; the field is left empty")) << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    // The panel and the marker draw plain quads of their colours; the label draws nothing.
    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kUICanvasWidth, actual.width) << cap.All();
    const int white[3] = {255, 255, 255};
    const int green[3] = {kUICanvasMarker[0], kUICanvasMarker[1], kUICanvasMarker[2]};
    const int button[3] = {kUICanvasButton[0], kUICanvasButton[1], kUICanvasButton[2]};
    EXPECT_TRUE(Near(actual.At(50, 70), white)) << Text(actual.At(50, 70));
    EXPECT_TRUE(Near(actual.At(160, 140), green)) << Text(actual.At(160, 140));
    const Span buttonSpan = SpanOf(kUICanvasButtonRect);
    for (int y = buttonSpan.y0; y < buttonSpan.y1; ++y)
        for (int x = buttonSpan.x0; x < buttonSpan.x1; ++x)
            if (!Near(actual.At(x, y), button))
            {
                ADD_FAILURE() << "pixel " << x << ", " << y << " of the button reads " << Text(actual.At(x, y));
                return;
            }
}
} // namespace uicanvas_scene

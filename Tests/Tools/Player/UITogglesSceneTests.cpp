// The UI framework's toggles level end to end: velto-data's recipe run by the player host in-process,
// headless on the OpenGL ES 3.0 device at the default iPhone 5 screen (640 x 1136). The canvas scaler gives
// the canvas a scale factor of 0.8; a tap on the second toggle fades its check mark in and the first one's
// out, a second tap leaves it on, and the outlined text shows its outline colour on all four sides.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <algorithm>
#include <string>

#include <cmath>
#include <limits>

#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "ScriptApi/UI/CanvasScaler.h"
#include "ScriptApi/UI/Toggle.h"
#include "ScriptApi/UI/VertexEffects.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/UITogglesData.h"

// A namespace of its own: the player tests compile in shared batches, where helpers of the same name meet.
namespace uitoggles_scene
{
const int kWidth = 640, kHeight = 1136;
const float kScale = 0.8f; // 640 / 800

class UITogglesSceneTest : public LevelRunFixture
{
protected:
    UITogglesSceneTest() : LevelRunFixture(kUITogglesLevelName) {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_Data = m_Folder.Path() + "/toggles/Data";
        ASSERT_TRUE(BuildUITogglesFolder(m_Data));
    }

    void WatchLevelPass() override
    {
        if (m_PassesInLevel != 3)
            return;
        if (Velto::GameObject* go = FindGameObject(kUITogglesCanvasName))
            if (zx::Ref<api::Canvas> canvas = ScriptHandleOf(*go)->GetComponent<api::Canvas>())
                m_ScaleFactor = canvas->get_scaleFactor();
        for (int i = 0; i < 3; ++i)
            if (Velto::GameObject* go = FindGameObject(kUITogglesToggleNames[i]))
                if (zx::Ref<api::ui::Toggle> toggle = ScriptHandleOf(*go)->GetComponent<api::ui::Toggle>())
                    m_Registered += toggle->get_group() && toggle->get_group()->m_Toggles->Contains(toggle) ? 1 : 0;
        if (Velto::GameObject* go = FindGameObject(kUITogglesTextName))
            if (zx::Ref<api::ui::Outline> outline = ScriptHandleOf(*go)->GetComponent<api::ui::Outline>())
                m_OutlineDistance = outline->get_effectDistance().x;
    }

    TemporaryFolder m_Folder;
    std::string m_Data;
    float m_ScaleFactor = 0;
    int m_Registered = 0;
    float m_OutlineDistance = 0;
};

// A view pixel (bottom-left origin) of a canvas point.
int PixelX(float x) { return int(kWidth / 2 + x * kScale); }
int PixelY(float y) { return int(kHeight / 2 + y * kScale); }

bool Near(const uint8_t* p, const unsigned char (&rgb)[3], int tolerance = 2)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - int(rgb[c])) > tolerance)
            return false;
    return true;
}

std::string Text(const uint8_t* p)
{
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
}

// Points of a toggle's check-mark area.
bool CheckShown(const picture::Image& shot, int toggle, const unsigned char (&rgb)[3], std::string& seen)
{
    const UICanvasRect& box = kUITogglesBoxes[toggle];
    for (float dx : {-40.0f, 0.0f, 40.0f})
        for (float dy : {-20.0f, 0.0f, 20.0f})
        {
            const uint8_t* p = shot.At(PixelX(box.x + dx), PixelY(box.y + dy));
            if (!Near(p, rgb))
            {
                seen = Text(p);
                return false;
            }
        }
    return true;
}

TEST_F(UITogglesSceneTest, TapsMoveTheCheckMarkAndTheTextIsOutlined)
{
    const std::string before = m_Home.Path() + "/before.png";
    const std::string midway = m_Home.Path() + "/midway.png";
    const std::string after = m_Home.Path() + "/after.png";
    const std::string again = m_Home.Path() + "/again.png";
    const UICanvasRect& second = kUITogglesBoxes[1];
    const std::string tap = " tap " + std::to_string(PixelX(second.x)) + " " + std::to_string(kHeight - PixelY(second.y)) + "\n";
    const std::string script = "6 screenshot " + before + "\n8" + tap + "10 screenshot " + midway + "\n20 screenshot " +
                               after + "\n22" + tap + "34 screenshot " + again + "\n";
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--gles", "3", "--frames", "40", "--script", WriteScript(script)})) << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    EXPECT_NEAR(kScale, m_ScaleFactor, 1e-6f) << cap.All();
    EXPECT_EQ(3, m_Registered);
    const picture::Image shots[4] = {ReadScreenshotPNG(before), ReadScreenshotPNG(midway), ReadScreenshotPNG(after),
                                     ReadScreenshotPNG(again)};
    for (const picture::Image& shot : shots)
        ASSERT_EQ(kWidth, shot.width) << cap.All();
    const char* names[4] = {"before", "midway", "after", "again"};
    for (int i = 0; i < 4; ++i)
        picture::WritePNG(picture::OutputFolder() + "/es3-ui-toggles-" + names[i] + ".png", shots[i]);

    // Before: the first toggle's check mark; after a tap on the second, and after a second tap, the second's.
    std::string seen;
    EXPECT_TRUE(CheckShown(shots[0], 0, kUITogglesCheck, seen)) << "before, first: " << seen;
    EXPECT_TRUE(CheckShown(shots[0], 1, kUITogglesBox, seen)) << "before, second: " << seen;
    EXPECT_TRUE(CheckShown(shots[0], 2, kUITogglesBox, seen)) << "before, third: " << seen;
    for (int i : {2, 3})
    {
        EXPECT_TRUE(CheckShown(shots[i], 0, kUITogglesBox, seen)) << names[i] << ", first: " << seen;
        EXPECT_TRUE(CheckShown(shots[i], 1, kUITogglesCheck, seen)) << names[i] << ", second: " << seen;
        EXPECT_TRUE(CheckShown(shots[i], 2, kUITogglesBox, seen)) << names[i] << ", third: " << seen;
    }
    // Midway through the 0.1 s fade both marks are partly shown.
    for (int toggle : {0, 1})
    {
        const UICanvasRect& box = kUITogglesBoxes[toggle];
        const uint8_t* p = shots[1].At(PixelX(box.x), PixelY(box.y));
        EXPECT_FALSE(Near(p, kUITogglesCheck, 8) || Near(p, kUITogglesBox, 8)) << "midway, toggle " << toggle << ": " << Text(p);
    }

    // The text's white ink lies inside its red outline on every side.
    const UICanvasRect& r = kUITogglesTextRect;
    int white[4] = {kWidth, kHeight, -1, -1}, red[4] = {kWidth, kHeight, -1, -1};
    int redPixels = 0;
    for (int y = PixelY(r.y - r.height / 2); y < PixelY(r.y + r.height / 2); ++y)
        for (int x = PixelX(r.x - r.width / 2); x < PixelX(r.x + r.width / 2); ++x)
        {
            const uint8_t* p = shots[3].At(x, y);
            int* box = Near(p, kUITogglesTextColour) ? white : Near(p, kUITogglesOutline) ? red : nullptr;
            if (!box)
                continue;
            redPixels += box == red ? 1 : 0;
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
    ASSERT_LE(0, white[2]) << "no white ink";
    EXPECT_LT(200, redPixels);
    EXPECT_LT(red[0], white[0] - 1);
    EXPECT_LT(red[1], white[1] - 1);
    EXPECT_GT(red[2], white[2] + 1);
    EXPECT_GT(red[3], white[3] + 1);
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

// The toggles level with stored values no setter would let through: a match that is not a number, an
// outline distance of 10,000 and a toggle transition of 7.
void DescribeDamagedUITogglesData(DataFileBuilder& builder)
{
    DescribeUITogglesData(builder);
    auto* scaler = BehaviourOn<api::ui::CanvasScaler>(kUITogglesCanvasName);
    auto* outline = BehaviourOn<api::ui::Outline>(kUITogglesTextName);
    auto* second = BehaviourOn<api::ui::Toggle>(kUITogglesToggleNames[1]);
    ASSERT_TRUE(scaler && outline && second);
    scaler->m_MatchWidthOrHeight = std::numeric_limits<float>::quiet_NaN();
    outline->m_EffectDistance = api::Vector2(10000, 10000);
    second->toggleTransition = api::ui::Toggle::ToggleTransition(7);
}

TEST_F(UITogglesSceneTest, StoredValuesOutOfRangeLoadAsStoredAndBehaveByTheRules)
{
    ASSERT_TRUE(BuildDataFolder(m_Data, &DescribeDamagedUITogglesData));
    const std::string midway = m_Home.Path() + "/midway.png";
    const std::string after = m_Home.Path() + "/after.png";
    const UICanvasRect& second = kUITogglesBoxes[1];
    const std::string script = "8 tap " + std::to_string(PixelX(second.x)) + " " +
                               std::to_string(kHeight - PixelY(second.y)) + "\n10 screenshot " + midway +
                               "\n20 screenshot " + after + "\n";
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--gles", "3", "--frames", "24", "--script", WriteScript(script)})) << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    // A match that is no number counts as 0: the width decides.
    EXPECT_NEAR(kScale, m_ScaleFactor, 1e-6f);
    // The distance is clamped by the setter only.
    EXPECT_EQ(10000.0f, m_OutlineDistance);
    // Transition 7 is not None: the second toggle's mark fades in.
    const picture::Image mid = ReadScreenshotPNG(midway), end = ReadScreenshotPNG(after);
    ASSERT_EQ(kWidth, end.width) << cap.All();
    const uint8_t* p = mid.At(PixelX(second.x), PixelY(second.y));
    EXPECT_FALSE(Near(p, kUITogglesCheck, 8) || Near(p, kUITogglesBox, 8)) << Text(p);
    std::string seen;
    EXPECT_TRUE(CheckShown(end, 1, kUITogglesCheck, seen)) << seen;
    // The outline's copies lie far off the view: only the text and its shadow remain near it.
    const uint8_t* centre = end.At(PixelX(kUITogglesTextRect.x), PixelY(kUITogglesTextRect.y));
    EXPECT_FALSE(Near(centre, kUITogglesOutline)) << Text(centre);
}
} // namespace uitoggles_scene

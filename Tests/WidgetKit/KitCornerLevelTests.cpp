// The kit's corner level run by the player host in-process, as velto-player runs it: the anchor and the
// stretch place and size their quads once and disable themselves, and every screen-fitting and animation
// component comes back from velto-data's files with its stored fields.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <limits>
#include <sstream>
#include <string>

#include "Runtime/Export/ScriptApi/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitDataRunFixture.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "WidgetKit/Screen/UIAnchor.h"
#include "WidgetKit/Screen/UIOrthoCamera.h"
#include "WidgetKit/Screen/UIStretch.h"
#include "WidgetKit/Widgets/AnimatedProperties.h"
#include "WidgetKit/Widgets/UI2DSpriteAnimation.h"
#include "WidgetKit/Widgets/UISpriteAnimation.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
// Damage stored in the corner level's files: the pinned button's anchor and the background's stretch.
struct CornerDamage
{
    const char* what;
    // Side and style are plain ints so that a row can hold numbers such as 42 or -1. They are cast
    // to the enums only when written into the components.
    int side;
    api::Vector2 relativeOffset, pixelOffset;
    int style;
    api::Vector2 relativeSize, initialSize;
};
// GoogleTest finds this function through the argument's namespace and uses it to print the
// parameter, so a failed case shows its description instead of raw bytes.
void PrintTo(const CornerDamage& d, std::ostream* os)
{
    *os << d.what;
}
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Values follow the member order. In the first row the side is 2, the relative offset (NaN, 0),
// the pixel offset (0, NaN), the style 5, the relative size (1, 1) and the initial size (0, 50).
const CornerDamage kCornerDamage[] = {
    {"NaN offsets, a zero initial width", 2, {kNaN, 0}, {0, kNaN}, 5, {1, 1}, {0, 50}},
    {"an unknown side and style", 42, {0, 0}, {0, 0}, 99, {1, 1}, {1, 1}},
    {"a negative side, NaN relative size, a zero initial height", -1, {0, 0}, {0, 0}, 6, {kNaN, 1}, {100, 0}},
};
// The describing function takes nothing but the builder, so the chosen row reaches it through this
// pointer. It must be set before the data is built and is null at other times.
const CornerDamage* s_CornerDamage = nullptr;

void DescribeDamagedKitCornerData(DataFileBuilder& builder)
{
    DescribeKitTestData(builder);
    kit::UIAnchor* anchor = KitScriptOn<kit::UIAnchor>(kKitCornerButtonName);
    kit::UIStretch* stretch = KitScriptOn<kit::UIStretch>(kKitCornerBackgroundName);
    // Also checks that a row was chosen, since each assignment below reads through s_CornerDamage.
    ASSERT_TRUE(anchor && stretch && s_CornerDamage);
    // The cast lets a number outside the named sides into the stored data, which is the point of
    // the second and third rows.
    anchor->side = static_cast<kit::UIAnchor::Side>(s_CornerDamage->side);
    anchor->relativeOffset = s_CornerDamage->relativeOffset;
    anchor->pixelOffset = s_CornerDamage->pixelOffset;
    stretch->style = static_cast<kit::UIStretch::Style>(s_CornerDamage->style);
    stretch->relativeSize = s_CornerDamage->relativeSize;
    stretch->initialSize = s_CornerDamage->initialSize;
}

// Builds the kit's data, runs the corner level and describes it in two strings: m_Seen for the
// placed button and background, m_Stored for the stored components. The damage tests derive from
// it and replace the data before they run.
class KitCornerLevelTest : public LevelRunFixture
{
protected:
    KitCornerLevelTest() : LevelRunFixture("KitCorner") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_DataFolder = m_Bundle.Path() + "/Data";
        ASSERT_TRUE(BuildKitTestFolder(m_DataFolder));
    }

    // Both strings are written anew on each pass, so a test sees the state of the last one. The
    // turned-device test depends on this, because the layout changes in the middle of its run.
    void WatchLevelPass() override
    {
        std::ostringstream seen;
        if (auto* button = KitScriptOn<kit::UIWidget>(kKitCornerButtonName))
        {
            // The button's place in its panel's space, in virtual pixels.
            const api::Vector3 p = button->get_transform()->get_parent()->InverseTransformPoint(
                button->get_transform()->get_position());
            // The position was converted from world space to the parent's space, so the numbers
            // are in the panel's virtual pixels and do not depend on its scale.
            seen << "button at " << p.x << " " << p.y;
            // The enabled state is printed as well, because an anchor that runs once must have
            // switched itself off after placing the button.
            if (auto* anchor = KitScriptOn<kit::UIAnchor>(kKitCornerButtonName))
                seen << (anchor->get_enabled() ? " anchor on" : " anchor off");
        }
        if (auto* background = KitScriptOn<kit::UIWidget>(kKitCornerBackgroundName))
        {
            seen << "; background " << background->get_width() << " x " << background->get_height();
            if (auto* stretch = KitScriptOn<kit::UIStretch>(kKitCornerBackgroundName))
                seen << (stretch->get_enabled() ? " stretch on" : " stretch off");
        }
        m_Seen = seen.str();

        std::ostringstream stored;
        // Takes raw pointers of any type with a get_name, hence the Get() calls where it is used.
        // Both results are std::string so that the conditional has one type.
        const auto name = [](auto* object) { return object ? zx::ToUtf8(object->get_name()) : std::string("none"); };
        if (auto* a = KitScriptOn<kit::UIAnchor>("Stored Anchor"))
            stored << "anchor " << name(a->uiCamera.Get()) << " " << name(a->widgetContainer.Get()) << " "
                   << (a->container ? zx::ToUtf8(a->container->get_name()) : "none") << " side "
                   << static_cast<int>(a->side) << " once " << a->runOnlyOnce << " offsets " << a->relativeOffset.x
                   << " " << a->relativeOffset.y << " " << a->pixelOffset.x << " " << a->pixelOffset.y;
        if (auto* s = KitScriptOn<kit::UIStretch>("Stored Stretch"))
            stored << "; stretch " << name(s->uiCamera.Get()) << " " << name(s->container.Get()) << " "
                   << name(s->widgetContainer.Get()) << " style " << static_cast<int>(s->style) << " once " << s->runOnlyOnce
                   << " sizes "
                   << s->relativeSize.x << " " << s->relativeSize.y << " " << s->initialSize.x << " "
                   << s->initialSize.y << " padding " << s->borderPadding.x << " " << s->borderPadding.y;
        if (KitScriptOn<kit::UIOrthoCamera>("Stored Cameras"))
            stored << "; ortho camera";
        if (auto* v = KitScriptOn<kit::UIViewport>("Stored Cameras"))
            stored << "; viewport " << name(v->sourceCamera.Get()) << " "
                   << (v->topLeft ? zx::ToUtf8(v->topLeft->get_name()) : "none") << " "
                   << (v->bottomRight ? zx::ToUtf8(v->bottomRight->get_name()) : "none") << " " << v->fullSize;
        if (auto* sa = KitScriptOn<kit::UISpriteAnimation>("Stored Sprite"))
            stored << "; sprite animation " << sa->mFPS << " " << zx::ToUtf8(sa->mPrefix) << " " << sa->mLoop << " "
                   << sa->mSnap;
        // A missing frame array prints -1 and is not indexed. With the array present, the second
        // frame prints "set" if its sprite reference was restored, so the expected text is "frames
        // 2 set".
        if (auto* sa2 = KitScriptOn<kit::UI2DSpriteAnimation>("Stored Animations"))
            stored << "; engine sprite animation " << sa2->framerate << " " << sa2->ignoreTimeScale << " " << sa2->loop
                   << " frames " << (sa2->frames ? sa2->frames->GetLength() : -1) << " "
                   << (sa2->frames && (*sa2->frames)[1] ? "set" : "none");
        if (auto* aa = KitScriptOn<kit::AnimatedAlpha>("Stored Animations"))
            stored << "; alpha " << aa->alpha;
        if (auto* ac = KitScriptOn<kit::AnimatedColor>("Stored Animations"))
            stored << "; colour " << ac->color.r << " " << ac->color.g << " " << ac->color.b;
        if (auto* aw = KitScriptOn<kit::AnimatedWidget>("Stored Animations"))
            stored << "; size " << aw->width << " " << aw->height;
        // The last value is the name of the referenced thumbnail, which shows that an asset
        // reference was restored along with the plain numbers.
        if (auto* sp = KitScriptOn<kit::UISnapshotPoint>("Stored Animations"))
            stored << "; snapshot " << sp->isOrthographic << " " << sp->nearClip << " " << sp->farClip << " "
                   << sp->fieldOfView << " " << sp->orthoSize << " " << name(sp->thumbnail.Get());
        m_Stored = stored.str();
    }

    TemporaryFolder m_Bundle;
    std::string m_DataFolder;
    std::string m_Seen;
    std::string m_Stored;
};

TEST_F(KitCornerLevelTest, PinnedButtonStretchedBackgroundAndStoredComponents)
{
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--size", "1136x640", "--frames", "6"})) << cap.All();
    // More than two passes must have been seen in the level, so that the anchor and the stretch
    // have had time to do their work and turn themselves off.
    ASSERT_GT(m_PassesInLevel, 2) << "the level did not load\n" << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    // No log line may contain the word "script" either, which is a wider check than the one for
    // exceptions.
    EXPECT_EQ(0u, cap.CountContaining("script")) << cap.All();
    // Constrained to 720: the screen is 1278 x 720 virtual pixels, its top-right corner at (639, 360).
    EXPECT_EQ("button at 579 320 anchor off; background 1278 x 720 stretch off", m_Seen);
    // Width is 1136 * 720 / 640 = 1278, so the corner is at 639, 360 and the button sits 60 left
    // of it and 40 below. The stored components print in the order of the blocks above; "offsets
    // 0.25 -0.5 3 4", for instance, is the relative offset followed by the pixel offset.
    EXPECT_EQ("anchor Stored Cameras Stored Widget Stored Target side 6 once 0 offsets 0.25 -0.5 3 4; stretch Stored Cameras "
              "Stored Cameras Stored Widget style 6 once 0 sizes 0.5 0.75 100 50 padding 6 8; ortho camera; viewport "
              "Stored Cameras Stored Target Stored Parts 2.5; sprite animation 12 sim 0 0; engine sprite animation -8 0 0 "
              "frames 2 set; alpha 0.375; colour 0.25 0.5 0.75; size 12.5 7; snapshot 0 0.5 50 60 12 Kit Atlas Texels",
              m_Stored);
}

// By the time of the turn both components have placed their objects and disabled themselves, so
// this checks that a change of screen size makes them work again and that they end up disabled
// once more.
TEST_F(KitCornerLevelTest, ATurnedDeviceReanchorsTheButtonAndRestretchesTheBackground)
{
    LogCapture cap;
    // The turn comes at 4 of 8 frames, which leaves frames before it for the first layout and
    // frames after it for the second.
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--size", "1136x640", "--frames", "8", "--script",
                      WriteScript("4 orient portrait\n")}))
        << cap.All();
    ASSERT_GT(m_PassesInLevel, 2) << "the level did not load\n" << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    // 640 x 1136 constrained to 720 is 405.6 x 720 virtual pixels: the top-right corner at (202.8, 360).
    EXPECT_EQ("button at 143 320 anchor off; background 406 x 720 stretch off", m_Seen) << cap.All();
}

// Each damaged form loads and runs: the button stays at the panel's centre and the background keeps its stored
// 10 x 10, with nothing thrown.
class KitCornerDamageTest : public KitCornerLevelTest, public testing::WithParamInterface<CornerDamage>
{
};

TEST_P(KitCornerDamageTest, DamagedAnchorAndStretchLeaveTheirObjectsWhereTheyAre)
{
    // The row is handed over just for the build. From then on the damage lives in the data files,
    // and the run reads it from there as it would any stored level.
    s_CornerDamage = &GetParam();
    ASSERT_TRUE(BuildDataFolder(m_DataFolder, &DescribeDamagedKitCornerData));
    s_CornerDamage = nullptr;
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--size", "1136x640", "--frames", "6"})) << cap.All();
    ASSERT_GT(m_PassesInLevel, 2) << "the level did not load\n" << cap.All();
    // NaN, zero sizes and unknown enum values must be handled without an exception, so the
    // components have to leave the layout alone instead of failing.
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    // Position 0 means that the text starts with the button at the centre. The space after the
    // second 0 keeps a value such as 0.5 from matching.
    EXPECT_EQ(0u, m_Seen.find("button at 0 0 ")) << m_Seen;
    // The closing space does the same for the height: 10 x 100 would not match.
    EXPECT_NE(std::string::npos, m_Seen.find("; background 10 x 10 ")) << m_Seen;
}

// Makes one test of each row in the table, so a new form of damage needs nothing more than a new
// row.
INSTANTIATE_TEST_SUITE_P(Damage, KitCornerDamageTest, testing::ValuesIn(kCornerDamage));
} // namespace

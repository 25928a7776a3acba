// The kit's button level run by the player host in-process, as velto-player runs it: the button and every
// button, key and localization component come back from velto-data's files with their stored fields, the
// click callback names the probe's OnPlay, and the label has taken its text from the Resources table.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <sstream>
#include <string>

#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitDataRunFixture.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/KitButtonData.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UIButtonFeedback.h"
#include "WidgetKit/Interaction/UIButtonMessage.h"
#include "WidgetKit/Interaction/UIImageButton.h"
#include "WidgetKit/Interaction/UIKeyBinding.h"
#include "WidgetKit/Interaction/UIKeyNavigation.h"
#include "WidgetKit/Interaction/UILocalize.h"
#include "WidgetKit/WidgetKitImage.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace
{
std::string Name(const zx::Ref<api::GameObject>& go) { return go ? zx::ToUtf8(go->get_name()) : "none"; }
// Stored strings may come back null. Printing "none" keeps a null apart from an empty string,
// which prints as nothing.
std::string Text(const zx::Ref<zx::String>& s) { return s ? zx::ToUtf8(s) : "none"; }

// Builds the kit's data into a temporary folder, runs the player on it and describes what was
// loaded as two strings: m_Seen for the live button and label, m_Stored for the fields of the
// stored components. Comparing whole strings shows all wrong fields of a failed load at once.
class KitButtonLevelTest : public LevelRunFixture
{
protected:
    KitButtonLevelTest() : LevelRunFixture("KitButton") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        // The kit's statics outlive a single test because the player runs in this process, so they
        // are reset before the data is built and again in TearDown.
        kit::ResetWidgetKitStatics();
        m_DataFolder = m_Bundle.Path() + "/Data";
        ASSERT_TRUE(BuildKitTestFolder(m_DataFolder));
    }
    void TearDown() override
    {
        kit::ResetWidgetKitStatics();
        LevelRunFixture::TearDown();
    }

    // Takes its snapshot from inside the run, while the level's objects are alive. After Run
    // returns, the tests look at the strings alone.
    void WatchLevelPass() override
    {
        // m_Stored stays empty until a stored component is found, so passes before that are looked
        // at again, and the first pass that finds one fixes both strings.
        if (!m_Stored.empty())
            return;
        std::ostringstream seen;
        if (auto* button = KitScriptOn<kit::UIButton>(kKitButtonName))
        {
            seen << "button enabled " << button->get_isEnabled() << " callbacks " << button->onClick->Count();
            // The entry is indexed only when there is exactly one. Any other number still shows up
            // in the count printed above.
            if (button->onClick->Count() == 1)
            {
                zx::Ref<api::DuruZizezodov> target = (*button->onClick)[0]->get_target();
                // With a target the text reads "OnPlay on Play Button". A callback without one
                // prints "none" after its method name, as there is no object to ask for a name.
                seen << " " << Text((*button->onClick)[0]->get_methodName()) << " on "
                     << (target ? Text(target->get_gameObject()->get_name()) : "none");
            }
        }
        if (auto* label = KitScriptOn<kit::UILabel>(kKitButtonLabelName))
            seen << "; label " << Text(label->get_text());
        m_Seen = seen.str();

        // Each block adds its part only if its component was found, so a component that failed to
        // load shows as a gap in the string. Bools print as 1 or 0, and enums are cast to int to
        // be printable.
        std::ostringstream stored;
        // The colour component and the button share the object "Stored Buttons" but are separate
        // components: the expected durations are 0.75 for this one and 0.5 for the button.
        if (auto* c = KitScriptOn<kit::UIButtonColor>("Stored Buttons"))
            stored << "colour " << Name(c->tweenTarget) << " " << c->hover.g << " " << c->pressed.b << " " << c->disabledColor.a
                   << " " << c->duration;
        if (auto* b = KitScriptOn<kit::UIButton>("Stored Buttons"))
            stored << "; button " << b->dragHighlight << " " << Text(b->hoverSprite) << " " << Text(b->pressedSprite) << " "
                   << Text(b->disabledSprite) << " " << b->pixelSnap << " " << b->duration;
        // The four sprite names are printed without spaces, so normal, hover, pressed and disabled
        // read together as "nhpd". Two swapped fields would change the order of the letters.
        if (auto* i = KitScriptOn<kit::UIImageButton>("Stored Buttons"))
            stored << "; image " << Text(i->normalSprite) << Text(i->hoverSprite) << Text(i->pressedSprite)
                   << Text(i->disabledSprite) << " " << i->pixelSnap;
        // tweenTarget is a component here and not an object, so the name is taken from its game
        // object after a null check.
        if (auto* o = KitScriptOn<kit::UIButtonOffset>("Stored Feedback"))
            stored << "; offset " << Name(o->tweenTarget ? o->tweenTarget->get_gameObject() : nullptr) << " " << o->hover.z << " "
                   << o->pressed.x << " " << o->duration;
        if (auto* r = KitScriptOn<kit::UIButtonRotation>("Stored Feedback"))
            stored << "; rotation " << r->pressed.z;
        if (auto* s = KitScriptOn<kit::UIButtonScale>("Stored Feedback"))
            stored << "; scale " << s->hover.x << " " << s->hover.z;
        if (auto* a = KitScriptOn<kit::UIButtonActivate>("Stored Feedback"))
            stored << "; activate " << Name(a->target) << " " << a->state;
        if (auto* m = KitScriptOn<kit::UIButtonMessage>("Stored Feedback"))
            stored << "; message " << Name(m->target) << " " << Text(m->functionName) << " " << static_cast<int>(m->trigger) << " "
                   << m->includeChildren;
        if (auto* k = KitScriptOn<kit::UIKeyBinding>("Stored Keys"))
            stored << "; binding " << static_cast<int>(k->keyCode) << " " << static_cast<int>(k->modifier) << " "
                   << static_cast<int>(k->action);
        if (auto* n = KitScriptOn<kit::UIKeyNavigation>("Stored Keys"))
            stored << "; navigation " << static_cast<int>(n->constraint) << " " << Name(n->onRight) << " " << n->startsSelected;
        if (auto* legacy = KitScriptOn<kit::UIButtonKeys>("Stored Button Target"))
            stored << "; legacy " << Name(legacy->selectOnUp ? legacy->selectOnUp->get_gameObject() : nullptr);
        if (auto* lo = KitScriptOn<kit::UILocalize>("Stored Text"))
            stored << "; localize " << Text(lo->key);
        m_Stored = stored.str();
    }

    TemporaryFolder m_Bundle;
    std::string m_DataFolder;
    std::string m_Seen;
    std::string m_Stored;
};

TEST_F(KitButtonLevelTest, TheButtonItsCallbackTheLabelAndEveryStoredComponentLoad)
{
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--size", "1136x640", "--frames", "4"})) << cap.All();
    // An exit code of 0 does not prove that the level was entered, and without a pass in it both
    // strings would be empty. The log is attached to explain such a failure.
    ASSERT_GT(m_PassesInLevel, 1) << "the level did not load\n" << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    EXPECT_EQ("button enabled 1 callbacks 1 OnPlay on Play Button; label Welcome", m_Seen);
    // The values follow the order of the stream statements above. For example, "offset Stored
    // Button Target 3 -4 0.3" is the target, hover.z, pressed.x and duration.
    EXPECT_EQ("colour Stored Button Target 0.2 0.7 0.5 0.75; button 1 lit down off 1 0.5; image nhpd 0; "
              "offset Stored Button Target 3 -4 0.3; rotation 15; scale 1.5 1; activate Stored Button Target 0; "
              "message Stored Button Target OnStoredMessage 4 1; binding 32 2 2; navigation 3 Stored Button Target 1; "
              "legacy Stored Feedback; localize Play",
              m_Stored);
}
// The button level as stored after its sprite's atlas entry was renamed and its click callback's target object
// went missing: the sprite names an entry the atlas lacks, the callback names OnPlay on no object.
void DescribeDamagedKitButtonData(DataFileBuilder& builder)
{
    // The undamaged level is described first, and then two of its fields are changed in place, so
    // everything else stays as in the intact data.
    DescribeKitTestData(builder);
    kit::UISprite* sprite = KitScriptOn<kit::UISprite>(kKitButtonName);
    kit::UIButton* button = KitScriptOn<kit::UIButton>(kKitButtonName);
    // ASSERT_TRUE returns from this function alone, which is why it must be void. It also guards
    // the pointer uses and the index [0] below.
    ASSERT_TRUE(sprite && button && button->onClick->Count() == 1);
    sprite->mSpriteName = zx::Str("No Such Sprite");
    (*button->onClick)[0]->Set(zx::Ref<api::DuruZizezodov>(), zx::Str("OnPlay"));
}

TEST_F(KitButtonLevelTest, AMissingSpriteAndAMissingCallbackTargetAreEachNamedOnceAndTheRestWorks)
{
    // SetUp has already built the intact data in this folder. This builds the damaged level in the
    // same place, where Run then reads it.
    ASSERT_TRUE(BuildDataFolder(m_DataFolder, &DescribeDamagedKitButtonData));
    // Two clicks on the button, then a tap beside it.
    const std::string script = "3 tap " + std::to_string(568 + kKitButtonX) + " 320\n7 tap " +
                               std::to_string(568 + kKitButtonX) + " 320\n11 tap 100 100\n";
    LogCapture cap;
    // The last scripted tap is at 11, so 16 frames leave room for its effects. The button taps are
    // given from the screen's middle: 568 is half of 1136 and 320 is half of 640.
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--size", "1136x640", "--frames", "16", "--script", WriteScript(script)}))
        << cap.All();
    ASSERT_GT(m_PassesInLevel, 1) << "the level did not load\n" << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    // Many frames draw the sprite and two taps hit the button, yet each message must appear
    // exactly once, so a problem that persists does not fill the log.
    EXPECT_EQ(1u, cap.CountContaining("has no sprite No Such Sprite")) << cap.All();
    EXPECT_EQ(1u, cap.CountContaining("The callback 'OnPlay' has no target")) << cap.All();
    // With no target there is no object to run OnPlay on, so neither of the two taps may leave
    // such a line.
    EXPECT_EQ(0u, cap.CountContaining(": OnPlay (")) << cap.All();
    // The label took its text and the tap beside the button reached the play field.
    EXPECT_NE(std::string::npos, m_Seen.find("; label Welcome")) << m_Seen;
    EXPECT_NE(0u, cap.CountContaining(std::string(kKitButtonFieldName) + ": OnClick")) << cap.All();
}
} // namespace

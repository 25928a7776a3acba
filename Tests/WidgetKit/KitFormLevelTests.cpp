// The kit's form level run by the player with scripted input: a tap selects the text field, scripted text
// types into the on-screen keyboard and Return submits once, stores the value and deselects the field;
// Escape cancels without submitting. Every stored field of the input field, pop-up list and text list loads,
// the pop-up list's run-time references as none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ScriptApi/PlayerPrefs.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tests/WidgetKit/KitDataRunFixture.h"
#include "Tools/DataBuilder/KitFormData.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Interaction/UIInput.h"
#include "WidgetKit/Interaction/UIPopupList.h"
#include "WidgetKit/WidgetKitImage.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UITextList.h"

namespace
{
// Plays the kit's form level headless from a written input script and checks what its widgets
// held. While the player runs, WatchPass copies their state into a FormSeen, and the tests read
// that record after Run returns instead of touching the level's objects. The first pass that finds
// the input field also adds a submit callback, which reaches the same record through s_FormSeen.
// The test for the opened list compares two screenshots instead. SetUp builds the data folder that
// every run loads.
struct FormSeen
{
    // Turns true in the first pass that finds the input field and stays so; false after a run
    // means the field never appeared.
    bool hooked = false;
    bool everSelected = false;
    bool selectedAtEnd = false;
    std::vector<std::string> submits;
    std::string shown;  // the field's label text at the last pass
    std::string stored; // the preference under the field's key at the last pass
    std::vector<std::string> choices; // each text the pop-up list's choice label showed, in turn
    // Text made by FormStoredParts in the first pass that finds the field, before the scripted tap
    // can change anything.
    std::string parts;
};

// The submit callback is a free function without an object of its own, so it finds the running
// test's record here. WatchPass sets the pointer and TearDown clears it.
FormSeen* s_FormSeen = nullptr;

void NoteFormSubmit()
{
    // Without a record the call is ignored. The value is taken from the field that is submitting
    // at this moment, and "(no current)" marks a submit that ran without one.
    if (s_FormSeen)
        s_FormSeen->submits.push_back(kit::UIInput::current ? zx::ToUtf8(kit::UIInput::current->get_value()) : "(no current)");
}

// Null gives "none" while an empty string stays empty, so the two can be told apart.
std::string FormText(const zx::Ref<zx::String>& s) { return s ? zx::ToUtf8(s) : "none"; }

std::string FormStoredParts()
{
    std::ostringstream out;
    // A component that is not found leaves its part out of the text, which then fails the
    // comparison in StoredFieldsLoad. The first five values are printed without spaces: "12715" is
    // input type 1, return key 2, keyboard type 7, hidden input 1 and validation 5.
    if (auto* input = KitScriptOn<kit::UIInput>(kKitFormStoredName))
        out << "input " << static_cast<int>(input->inputType) << static_cast<int>(input->onReturnKey)
            << static_cast<int>(input->keyboardType) << input->hideInput << static_cast<int>(input->validation) << " "
            << input->characterLimit << " " << FormText(input->savedAs) << " " << input->activeTextColor.b << " "
            << input->caretColor.a << " " << input->selectionColor.r << " label "
            << (input->label ? FormText(input->label->get_name()) : "none");
    if (auto* list = KitScriptOn<kit::UIPopupList>(kKitFormStoredName))
    {
        // Reading item 1 needs at least two stored items. In the expected text, "22 2 Two" is
        // position 2, alignment 2, two items and the second one's text; "012" is not animated,
        // localized, and 2 for openOn.
        out << "; list " << (list->atlas ? "atlas" : "no atlas") << " " << (list->bitmapFont ? "font" : "no font") << " "
            << list->fontSize << " " << FormText(list->backgroundSprite) << " " << FormText(list->highlightSprite) << " "
            << static_cast<int>(list->position) << static_cast<int>(list->alignment) << " " << list->items->Count() << " "
            << FormText((*list->items)[1]) << " " << list->padding.x << " " << list->textColor.g << " " << list->isAnimated
            << list->isLocalized << static_cast<int>(list->openOn);
        // The background and highlight are run-time references, so a list that was not opened
        // should report "no parts".
        out << " open " << list->get_isOpen() << " " << (list->Background() || list->HighlightSprite() ? "parts" : "no parts");
    }
    if (auto* chat = KitScriptOn<kit::UITextList>(kKitFormStoredName))
        out << "; chat " << static_cast<int>(chat->style) << " " << chat->paragraphHistory << " "
            << (chat->textLabel ? "label" : "no label");
    return out.str();
}

class KitFormLevelTest : public KitDataRunFixture<FormSeen>
{
protected:
    void SetUp() override
    {
        KitDataRunFixture<FormSeen>::SetUp();
        kit::ResetWidgetKitStatics();
        // A failed assertion here makes the test framework skip the test body, so no run starts on
        // a folder that was not built.
        ASSERT_TRUE(BuildKitTestFolder(m_Data));
    }
    void TearDown() override
    {
        // Cleared before the base is taken down, because the pointer leads into this fixture's own
        // record.
        s_FormSeen = nullptr;
        kit::ResetWidgetKitStatics();
        KitDataRunFixture<FormSeen>::TearDown();
    }
    void WatchPass() override
    {
        // Until the level is loaded there is no field, and such passes leave the record as it was.
        auto* input = KitScriptOn<kit::UIInput>(kKitFieldName);
        if (!input)
            return;
        s_FormSeen = &m_Seen;
        if (!m_Seen.hooked)
        {
            // Set so that the callback is added once; otherwise Add would run again in every pass.
            m_Seen.hooked = true;
            m_Seen.parts = FormStoredParts();
            kit::EventDelegate::Add(input->onSubmit, kit::EventDelegate::Callback::Bind<&NoteFormSubmit>());
        }
        // This flag keeps any selection seen during the run, while selectedAtEnd is overwritten
        // and tells only of the last pass. Together they show a field that was selected and then
        // let go.
        m_Seen.everSelected = m_Seen.everSelected || input->get_isSelected();
        m_Seen.selectedAtEnd = input->get_isSelected();
        m_Seen.shown = input->label ? FormText(input->label->get_text()) : "no label";
        m_Seen.stored = FormText(api::PlayerPrefs::GetString(zx::Str(kKitFormSavedAs)));
        if (auto* choice = KitScriptOn<kit::UILabel>(kKitPopupChoiceName))
        {
            const std::string text = FormText(choice->get_text());
            // Only changes are added: passes showing Red, Red, Green leave two entries, and a
            // return to Red would add a third.
            if (m_Seen.choices.empty() || m_Seen.choices.back() != text)
                m_Seen.choices.push_back(text);
        }
    }
    // A tap on the field at tick 5, the keyboard's text at tick 15 and the key `end` pressed at tick 20.
    int Type(const std::string& text, const std::string& end)
    {
        // Field offsets count from the screen's centre with y upwards, taps from the top left with
        // y downwards, so y is subtracted. A field at (100, 50) would be tapped at (668, 270).
        const int x = static_cast<int>(std::lround(1136 / 2 + kKitFieldX));
        const int y = static_cast<int>(std::lround(640 / 2 - kKitFieldY));
        // The order matters: the tap has to select the field before text can reach it, and the
        // closing key acts on the text typed by then.
        const std::string script = "1 level " + std::to_string(kKitFormLevel) + "\n5 tap " + std::to_string(x) + " " +
                                   std::to_string(y) + "\n15 text \"" + text + "\"\n20 key down " + end + "\n21 key up " + end +
                                   "\n";
        // Drawing is skipped, as these tests read widget state and no pixels. Forty frames leave
        // time after the key's release at tick 21 for the submit or cancel to show.
        return Run({"--data", m_Data, "--headless", "--skip-draw", "--size", "1136x640", "--frames", "40", "--script", WriteScript(script)});
    }
};

TEST_F(KitFormLevelTest, TypingOnTheKeyboardAndReturnSubmitsOnceAndStores)
{
    LogCapture cap;
    ASSERT_EQ(0, Type("abc", "return")) << cap.All();
    ASSERT_TRUE(m_Seen.hooked) << cap.All();
    EXPECT_TRUE(m_Seen.everSelected) << cap.All();
    // Compares the whole list, so a second submit from the same key press would fail as well.
    EXPECT_EQ(m_Seen.submits, (std::vector<std::string>{"abc"})) << cap.All();
    EXPECT_FALSE(m_Seen.selectedAtEnd);
    EXPECT_EQ(m_Seen.stored, "abc");
    EXPECT_EQ(m_Seen.shown, "abc");
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
}

TEST_F(KitFormLevelTest, EscapeCancelsWithoutSubmitting)
{
    LogCapture cap;
    ASSERT_EQ(0, Type("xyz", "escape")) << cap.All();
    // Selection is noted only in passes where the callback is already in place, so the empty
    // submit list below cannot come from a missing callback.
    EXPECT_TRUE(m_Seen.everSelected) << cap.All();
    EXPECT_TRUE(m_Seen.submits.empty());
    EXPECT_FALSE(m_Seen.selectedAtEnd);
}

TEST_F(KitFormLevelTest, ATapOpensTheListBelowThePopupDrawnWithItsSprite)
{
    // One picture is taken at tick 3, before the tap at tick 5, and one at tick 15. The run lasts
    // 17 frames to reach the second, and drawing stays on because pixels are compared.
    const std::string before = m_Bundle.Path() + "/before.png", open = m_Bundle.Path() + "/open.png";
    const int x = 1136 / 2 + kKitPopupX, y = 640 / 2 - kKitPopupY;
    const std::string script = "1 level " + std::to_string(kKitFormLevel) + "\n3 screenshot " + before + "\n5 tap " +
                               std::to_string(x) + " " + std::to_string(y) + "\n15 screenshot " + open + "\n";
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--headless", "--size", "1136x640", "--frames", "17", "--script", WriteScript(script)}))
        << cap.All();
    const picture::Image shut = ReadScreenshotPNG(before);
    const picture::Image shown = ReadScreenshotPNG(open);
    // Stops here if a picture has the wrong width, before pixels are read at positions meant for a
    // 1136 pixel wide screen.
    ASSERT_EQ(1136, shut.width) << cap.All();
    ASSERT_EQ(1136, shown.width) << cap.All();
    // Allows a difference of 2 in each of the first three channels: 100 and 102 match, 100 and 103
    // do not.
    auto same = [](const uint8_t* a, const uint8_t* b) {
        return std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2;
    };
    const uint8_t black[3] = {0, 0, 0};
    // Right of the item texts, three lines below the popup: black before, the popup sprite's fill once open.
    const int inX = x + kKitPopupWidth / 2 - 20, inY = y + 65;
    EXPECT_TRUE(same(shut.At(inX, inY), black));
    // The popup's own centre serves as the reference colour, so the check does not depend on a
    // fixed value for the sprite.
    EXPECT_TRUE(same(shown.At(inX, inY), shown.At(x, y))) << "the list's background is the popup's sliced sprite";
    // Nothing above the popup or below the three items.
    EXPECT_TRUE(same(shown.At(x, y - kKitPopupHeight), black));
    EXPECT_TRUE(same(shown.At(x, y + 140), black));
}

TEST_F(KitFormLevelTest, TheLabelBesideThePopupShowsTheChosenColour)
{
    // A tap opens the list below the popup; a tap on its second line ("Green", 62 pixels below the popup's
    // centre) chooses it and closes the list.
    const int x = 1136 / 2 + kKitPopupX, y = 640 / 2 - kKitPopupY;
    // The second tap waits seven ticks, since the list must be open before one of its lines can be
    // hit.
    const std::string script = "1 level " + std::to_string(kKitFormLevel) + "\n5 tap " + std::to_string(x) + " " +
                               std::to_string(y) + "\n12 tap " + std::to_string(x - 50) + " " + std::to_string(y + 62) +
                               "\n";
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--headless", "--size", "1136x640", "--frames", "24", "--script", WriteScript(script)}))
        << cap.All();
    // "Red" is the text shown before the choice. The list holds changes only, so nothing else was
    // shown in between.
    EXPECT_EQ(m_Seen.choices, (std::vector<std::string>{"Red", "Green"})) << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
}

TEST_F(KitFormLevelTest, StoredFieldsLoad)
{
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--headless", "--size", "1136x640", "--frames", "5", "--script",
                      WriteScript("1 level " + std::to_string(kKitFormLevel) + "\n")}))
        << cap.All();
    EXPECT_EQ(m_Seen.parts, "input 12715 12 Stored Key 0.3 0.7 0.9 label Stored Field Label; list atlas font 20 bordered "
                            "simple 22 2 Two 6 0.5 012 open 0 no parts; chat 1 7 label");
    // Nothing was typed in this run, so the label still shows the field's hint.
    EXPECT_EQ(m_Seen.shown, kKitFieldHint);
}
} // namespace

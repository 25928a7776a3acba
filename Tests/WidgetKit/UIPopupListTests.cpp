// The pop-up list: notifications, placement above or below, what opens it, keys, localized items, choosing
// with the click sound before closing, closing with and without animation, the list's width, empty items,
// labels showing the choice, and the language selection built on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tests/Runtime/Audio/AudioSourceFixture.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/WidgetKit/KitTriggerFixture.h"
#include "WidgetKit/Interaction/LanguageSelection.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIEventListener.h"
#include "WidgetKit/Interaction/UILocalize.h"
#include "WidgetKit/Interaction/UIPlaySound.h"
#include "WidgetKit/Interaction/UIPopupList.h"
#include "WidgetKit/Internal/Localization.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Tweens/TransformTweens.h"
#include "WidgetKit/Tweens/ValueTweens.h"
#include "WidgetKit/Widgets/BMFont.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UISpriteData.h"

namespace
{
using kit::Localization;
using kit::UILabel;
using kit::UIPopupList;
using kittest::Calls;

// The array gets exactly text.size() bytes with no terminating zero, so a reader has to go by the
// array's length. An empty text gives an empty array.
zx::Ref<zx::Array<uint8_t>> PopupBytes(const std::string& text)
{
    auto array = zx::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        array->Data()[i] = static_cast<uint8_t>(text[i]);
    return array;
}

// The callback takes no argument, so it learns which popup fired from the static
// UIPopupList::current. A "chose ..." entry therefore also proves that current was set while the
// notification ran; "no current" would show up as a mismatch in the expected list.
void NotePopupChoice()
{
    Calls().push_back(UIPopupList::current ? "chose " + zx::ToUtf8(UIPopupList::current->get_value()) : std::string("no current"));
}

// Every popup built here draws on the one atlas and font made in SetUp. Their numbers (borders 2,
// 3, 2, 1, a font size of 16 and a popup of 120 x 30) are what the expected positions and sizes in
// the tests are worked out from, so changing one means recalculating those.
class UIPopupListTest : public KitTriggerFixture
{
protected:
    void SetUp() override
    {
        KitTriggerFixture::SetUp();
        // The manager comes up before the listener is added, so that the audio component finds
        // audio already running.
        m_Audio = audiotest::StartCaptureManager(Create<AudioManager>(), false);
        NewObject("Ears")->AddComponent<api::AudioListener>();
        m_Cam->get_gameObject()->AddComponent<kit::UICamera>();
        m_Atlas = NewAtlas();
        m_Font = NewFont();
    }
    void TearDown() override
    {
        // The references are dropped before the base fixture tears the scene down, so that the
        // fields don't outlive the objects they point to.
        m_Atlas = nullptr;
        m_Font = nullptr;
        // Clip() makes clips that no field keeps, so they are found by class here. They are
        // gathered into a vector first and destroyed afterwards, which keeps the search apart from
        // the destruction.
        std::vector<Object*> clips;
        Object::FindObjectsOfType(kAudioClipClassID, &clips, false);
        for (Object* clip : clips)
            DestroySingleObject(clip);
        KitTriggerFixture::TearDown();
        // The manager is unregistered last, so that the clips and the scene's audio components are
        // torn down while it can still be found.
        SetManagerPtrInContext(kAudioManager, nullptr);
    }

    // Builds an atlas with two sprites that differ only in name. They may share one rectangle
    // because the tests look at borders and layout, never at pixels.
    zx::Ref<kit::UIAtlas> NewAtlas()
    {
        zx::Ref<kit::UIAtlas> atlas = NewObject("Atlas")->AddComponent<kit::UIAtlas>();
        zx::Ref<api::Material> material = zx::New<api::Material>(
            zx::Str("Shader \"Kit/Test\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { Color (1,1,1,1) } } }"));
        material->set_mainTexture(zx::New<api::Texture2D>(64, 64));
        atlas->set_spriteMaterial(material);
        for (const char* name : {"Back", "Glow"})
        {
            zx::Ref<kit::UISpriteData> sp = zx::New<kit::UISpriteData>();
            sp->name = zx::Str(name);
            sp->SetRect(0, 0, 16, 16);
            // The order is left, bottom, right, top. The bottom 3 enters the background's height
            // and the placement above the popup, the left 2 and top 1 offset the highlight, and
            // left and right together narrow the labels.
            sp->SetBorder(2, 3, 2, 1);
            atlas->get_spriteList()->Add(sp);
        }
        return atlas;
    }
    // A bitmap font of size 16 with every printable character 10 wide.
    zx::Ref<kit::UIFont> NewFont()
    {
        zx::Ref<kit::UIFont> font = NewObject("Font")->AddComponent<kit::UIFont>();
        zx::Ref<kit::BMFont> bm = font->get_bmFont();
        bm->set_charSize(16);
        bm->set_texWidth(256);
        bm->set_texHeight(256);
        for (int c = 32; c < 127; ++c)
        {
            // A new font has no glyphs yet, so true has GetGlyph create the missing one; the
            // result is written to without a null check.
            zx::Ref<kit::BMGlyph> g = bm->GetGlyph(c, true);
            g->width = 8;
            g->height = 12;
            // The advance is 2 more than the glyph's width, which leaves a gap between characters.
            // Text width follows the advance: at size 16 a single "A" takes 10, far less than the
            // popup's 120, so the popup decides how wide the list gets.
            g->advance = 10;
        }
        return font;
    }
    // A popup of 120 x 30 at (0, y) with three items, not animated unless asked.
    zx::Ref<UIPopupList> NewPopup(float y = 0.0f, bool animated = false)
    {
        // The position is the widget's centre, so the popup reaches from y - 15 to y + 15. The
        // placement test relies on this.
        zx::Ref<kit::UIWidget> w = NewWidget("Popup", 0.0f, y, 120, 30);
        zx::Ref<UIPopupList> list = w->get_gameObject()->AddComponent<UIPopupList>();
        list->atlas = m_Atlas;
        list->bitmapFont = m_Font;
        list->backgroundSprite = zx::Str("Back");
        list->highlightSprite = zx::Str("Glow");
        list->isAnimated = animated;
        for (const char* item : {"Red", "Green", "Blue"})
            list->AddItem(zx::Str(item));
        // Registered last, after the items are added, so Calls() holds only the choices a test
        // makes.
        kit::EventDelegate::Add(list->onChange, kit::EventDelegate::Callback::Bind<&NotePopupChoice>());
        return list;
    }
    // Reads what the labels show, which can differ from the items themselves: localized items
    // appear translated and a null item appears as "". The tests call it after Show, which builds
    // the labels.
    static std::vector<std::string> LabelTexts(const zx::Ref<UIPopupList>& list)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < list->Labels()->Count(); ++i)
            texts.push_back(zx::ToUtf8((*list->Labels())[i]->get_text()));
        return texts;
    }
    // Follows the way a click sound takes: the listener known to ZUDATools, the audio source on
    // the same object, then the native source behind the wrapper, whose one-shots are counted.
    size_t Played()
    {
        zx::Ref<api::AudioListener> listener = kit::ZUDATools::mListener;
        zx::Ref<api::AudioSource> source = listener ? listener->get_gameObject()->GetComponent<api::AudioSource>() : nullptr;
        // The source is not part of the fixture's setup, so its absence counts as nothing played
        // rather than as a failure.
        if (!source)
            return 0;
        return static_cast<::AudioSource*>(Scripting::GetCachedPtrFromScriptingWrapper(source.GetObject()))->GetOneShots().size();
    }
    zx::Ref<api::AudioClip> Clip()
    {
        const std::vector<uint8_t> wav = audiotest::SourceWav(44100, 440.0f);
        AudioClip* clip = Create<AudioClip>();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // won't compile in a function that returns one.
        EXPECT_TRUE(clip->SetAudioData(wav.data(), wav.size(), false, false, 0, false, 0, 0));
        return zx::Ref<api::AudioClip>(static_cast<api::AudioClip*>(Scripting::ScriptingWrapperFor(clip)));
    }

    AudioManager* m_Audio = nullptr;
    zx::Ref<kit::UIAtlas> m_Atlas;
    zx::Ref<kit::UIFont> m_Font;
};

TEST_F(UIPopupListTest, EveryValueNotifiesButNone)
{
    zx::Ref<UIPopupList> list = NewPopup();
    list->set_value(zx::Str("Green"));
    // Choosing the same value again still notifies, so listeners can't take a call to mean that
    // the value changed. The null that follows clears the value without any call, which is why
    // only two entries are expected.
    list->set_value(zx::Str("Green"));
    list->set_value(nullptr);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"chose Green", "chose Green"}));
    EXPECT_FALSE(list->get_value());
    // current is set only for the length of a notification and is empty again afterwards.
    EXPECT_FALSE(UIPopupList::current);
}

// The data of the chosen item: none before a choice, and none where the stored data list is missing or
// shorter than the items.
TEST_F(UIPopupListTest, DataComesWithTheChosenItemWhereTheListHasIt)
{
    zx::Ref<UIPopupList> list = NewPopup();
    EXPECT_FALSE(list->get_data()) << "nothing chosen";
    // AddItem without data still adds an empty slot to itemData, so index 2 already exists and
    // belongs to "Blue". The lists are matched by index, and the later check compares pointers:
    // the very same object must come back.
    zx::Ref<zx::String> token = zx::Str("blue data");
    (*list->itemData)[2] = token;
    list->set_value(zx::Str("Blue"));
    EXPECT_EQ(token.Get(), list->get_data().Get());
    list->set_value(zx::Str("Green"));
    EXPECT_FALSE(list->get_data()) << "added without data";
    list->set_value(zx::Str("Blue"));
    // Two entries remain while "Blue" still has index 2, so the lookup has to notice that 2 is
    // outside the data and return null instead of reading past it.
    list->itemData->RemoveAt(2);
    EXPECT_FALSE(list->get_data()) << "past the end of the data";
    list->itemData = nullptr;
    EXPECT_FALSE(list->get_data()) << "no data list";
}

TEST_F(UIPopupListTest, AutoOpensAboveInTheLowerHalfAndBelowInTheUpper)
{
    struct Case
    {
        float y;
        UIPopupList::Position position;
        bool above;
    };
    // The first two cases let the height on screen decide; the last two force the side that Auto
    // would not pick at that height, so a list that ignored its position setting would fail.
    for (const Case& c : {Case{-150.0f, UIPopupList::Position::Auto, true}, Case{150.0f, UIPopupList::Position::Auto, false},
                          Case{150.0f, UIPopupList::Position::Above, true}, Case{-150.0f, UIPopupList::Position::Below, false}})
    {
        zx::Ref<UIPopupList> list = NewPopup(c.y);
        list->position = c.position;
        list->Show();
        ASSERT_TRUE(list->get_isOpen());
        EXPECT_EQ(zx::ToUtf8(list->ListObject()->get_name()), "Drop-down List");
        // With three items the background is 70 high. For the popup at -150 its top edge is -135,
        // so the list's bottom belongs at -135 - 6 = -141 and its top at -71. For the popup at 150
        // opened below, the list's top is at 150 - 15 = 135.
        const float top = list->ListObject()->get_transform()->get_localPosition().y;
        const float height = static_cast<float>(list->Background()->get_height());
        // Above, the list's bottom meets the popup's top (less the background's bottom border of 3, taken twice:
        // once by the background's offset and once by its height); below, it hangs from the popup's bottom.
        if (c.above)
            EXPECT_NEAR(top - height, c.y + 15.0f - 6.0f, 0.5f) << c.y;
        else
            EXPECT_NEAR(top, c.y - 15.0f, 0.5f) << c.y;
        list->Close();
    }
}

TEST_F(UIPopupListTest, WhatOpensTheList)
{
    struct Case
    {
        UIPopupList::OpenOn openOn;
        int32_t touchID;
        bool click, doubleClick;
        bool opensOnClick, opensOnDoubleClick;
    };
    const Case cases[] = {
        {UIPopupList::OpenOn::ClickOrTap, 1, true, false, true, false},
        {UIPopupList::OpenOn::RightClick, -1, true, false, false, false},
        {UIPopupList::OpenOn::RightClick, -2, true, false, true, false},
        {UIPopupList::OpenOn::DoubleClick, 1, true, true, false, true},
        {UIPopupList::OpenOn::Manual, -2, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        zx::Ref<UIPopupList> list = NewPopup();
        list->openOn = c.openOn;
        // The touch ID is a static that OnClick reads to tell which button or finger clicked: for
        // RightClick, -2 opens the list and -1 does not. It has to be set before the call.
        kit::UICamera::currentTouchID = c.touchID;
        list->OnClick();
        EXPECT_EQ(list->get_isOpen(), c.opensOnClick) << static_cast<int>(c.openOn) << " " << c.touchID;
        // Closed between the two events, so that the second check sees only what the double click
        // did. With ClickOrTap the list would otherwise still be open from the click.
        list->Close();
        list->OnDoubleClick();
        EXPECT_EQ(list->get_isOpen(), c.opensOnDoubleClick) << static_cast<int>(c.openOn);
        list->Close();
    }
    // The ID is shared by all cameras and tests, so it is left on an ordinary touch rather than on
    // the last case's -2.
    kit::UICamera::currentTouchID = 1;
}

TEST_F(UIPopupListTest, ArrowKeysMoveTheChoiceAndEscapeCloses)
{
    zx::Ref<UIPopupList> list = NewPopup();
    // Opened with nothing chosen, the highlight starts on "Red" without reporting it, and the keys
    // move on from there: one step down chooses "Green", not "Red".
    list->Show();
    list->OnKey(static_cast<api::KeyCode>(273)); // up: nothing above the first item
    EXPECT_TRUE(Calls().empty());
    list->OnKey(static_cast<api::KeyCode>(274));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"chose Green"}));
    // Each successful step sets the value and notifies at once; no confirming key is needed. The
    // four remaining steps down and up go Green, Blue, Blue (no call), Green.
    list->OnKey(static_cast<api::KeyCode>(274));
    list->OnKey(static_cast<api::KeyCode>(274)); // past the last: nothing
    list->OnKey(static_cast<api::KeyCode>(273));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"chose Green", "chose Blue", "chose Green"}));
    list->OnKey(static_cast<api::KeyCode>(27));
    EXPECT_FALSE(list->get_isOpen());
}

TEST_F(UIPopupListTest, PressChoosesWithTheClickSoundAndReleaseCloses)
{
    zx::Ref<UIPopupList> list = NewPopup();
    // The sound sits on the popup, not on the items. The list has to look it up there and play it
    // itself when an item is pressed.
    zx::Ref<kit::UIPlaySound> sound = list->get_gameObject()->AddComponent<kit::UIPlaySound>();
    sound->audioClip = Clip();
    sound->trigger = kit::UIPlaySound::Trigger::OnClick;
    list->Show();
    zx::Ref<api::GameObject> blue = (*list->Labels())[2]->get_gameObject();
    ASSERT_TRUE(blue->GetComponent<api::Collider>() || blue->GetComponent<api::Collider2D>());
    // Show gives each label a listener next to its collider. The test invokes the listener's
    // delegates directly, so no ray has to hit the label, but without a collider real pointer
    // events would never arrive; hence the check above.
    zx::Ref<kit::UIEventListener> listener = blue->GetComponent<kit::UIEventListener>();
    ASSERT_TRUE(listener);
    // The choice, the notification and the sound all happen on the press, while the list stays
    // open until the click arrives. Doing any of them again on release or click would count the
    // choice twice.
    listener->onPress->Invoke(blue, true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"chose Blue"}));
    EXPECT_EQ(Played(), 1u);
    EXPECT_TRUE(list->get_isOpen());
    EXPECT_EQ(list->HighlightedLabel().Get(), (*list->Labels())[2].Get());
    // The release that follows chooses nothing more and sounds no second click.
    listener->onPress->Invoke(blue, false);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"chose Blue"}));
    EXPECT_EQ(Played(), 1u);
    // Not animated: the list is gone by the end of the frame.
    zx::Ref<api::GameObject> child = list->ListObject();
    // The list object was fetched before this call, because the popup lets go of it on closing.
    // Only a reference taken earlier can show that the object itself is destroyed: it then tests
    // as false.
    listener->onClick->Invoke(blue);
    EXPECT_FALSE(list->get_isOpen());
    Frames(1);
    EXPECT_FALSE(child);
}

TEST_F(UIPopupListTest, AnimatedListFadesOutBeforeItGoes)
{
    zx::Ref<UIPopupList> list = NewPopup(0.0f, true);
    list->Show();
    // Kept from before Close, since the popup reports itself closed at once while this object
    // lives on until its fade is over.
    zx::Ref<api::GameObject> child = list->ListObject();
    // Every widget fades in from transparent.
    EXPECT_FLOAT_EQ(list->Background()->get_color().a, 0.0f);
    list->Close();
    EXPECT_FALSE(list->get_isOpen());
    ASSERT_TRUE(child); // destroyed once the fade is over
    // The colliders go off immediately, so a list that is fading out can't be pressed again or
    // catch clicks meant for what lies beneath it.
    zx::Ref<zx::Array<zx::Ref<api::Collider>>> colliders = child->GetComponentsInChildren<api::Collider>();
    for (int32_t i = 0; !colliders.IsNull() && i < colliders->GetLength(); ++i)
        EXPECT_FALSE(colliders->Data()[i]->get_enabled());
    zx::Ref<zx::Array<zx::Ref<kit::TweenColor>>> fades = child->GetComponentsInChildren<kit::TweenColor>();
    ASSERT_FALSE(fades.IsNull());
    // Five is one fade each for the background, the highlight and the three labels.
    EXPECT_GE(fades->GetLength(), 5);
    EXPECT_FLOAT_EQ(fades->Data()[0]->to.a, 0.0f);
}

TEST_F(UIPopupListTest, AnimatedHighlightKeepsAimingAtALabelStillSlidingIn)
{
    zx::Ref<UIPopupList> list = NewPopup(0.0f, true);
    list->Show();
    // Chosen while the items still slide down from the list's top: each frame the highlight's tween is aimed
    // anew at where the label is then, not left where it was at the key.
    list->OnKey(static_cast<api::KeyCode>(274));
    // The highlight starts on "Red" at index 0, so one step down lands on index 1.
    zx::Ref<UILabel> green = (*list->Labels())[1];
    ASSERT_EQ(list->HighlightedLabel().Get(), green.Get());
    const float atKey = green->get_cachedTransform()->get_localPosition().y;
    zx::Ref<kit::TweenPosition> tween = list->HighlightSprite()->get_gameObject()->GetComponent<kit::TweenPosition>();
    ASSERT_TRUE(tween);
    // Long enough for the label to move, short enough for the highlight's tween to be still
    // running. Both are asserted below, because without them the comparison with the target would
    // prove nothing.
    Frames(3);
    ASSERT_TRUE(tween->get_enabled()) << "the highlight's tween lasts 0.1 s";
    const api::Vector3 now = green->get_cachedTransform()->get_localPosition();
    ASSERT_NE(now.y, atKey) << "the label has moved on";
    // The "Glow" sprite's borders: left 2, top 1.
    EXPECT_FLOAT_EQ(tween->to.x, now.x - 2.0f);
    EXPECT_FLOAT_EQ(tween->to.y, now.y + 1.0f);
    EXPECT_FLOAT_EQ(tween->to.z, now.z + 1.0f);
}

// The items hang one under another, a line of 16 plus the padding of 4 apart, and the background holds them
// all: the padding above the first and below the last, and its bottom border of 3 at either end.
// Opened with nothing chosen, the highlight sits on the first item; with a choice, on that one. Selecting
// something else closes the list.
TEST_F(UIPopupListTest, TheHighlightStartsOnTheChoiceOrTheFirstItemAndLosingTheSelectionCloses)
{
    zx::Ref<UIPopupList> list = NewPopup();
    list->Show();
    ASSERT_TRUE(list->get_isOpen());
    EXPECT_EQ((*list->Labels())[0].Get(), list->HighlightedLabel().Get());
    // Gaining the selection must leave the list open; only losing it closes the list.
    list->OnSelect(true);
    EXPECT_TRUE(list->get_isOpen());
    list->OnSelect(false);
    EXPECT_FALSE(list->get_isOpen());

    // Set while the list is closed: Show has to work out the highlighted item from the stored
    // value, since no label existed when the choice was made.
    list->set_value(zx::Str("Blue"));
    list->Show();
    ASSERT_TRUE(list->get_isOpen());
    EXPECT_EQ((*list->Labels())[2].Get(), list->HighlightedLabel().Get());
    list->Close();
}

TEST_F(UIPopupListTest, ItemsStandALineAndThePaddingApartOnABackgroundThatHoldsThemAll)
{
    // Label positions are local to the list and grow downward as negative values: -4, -24 and -44
    // for the three items.
    zx::Ref<UIPopupList> list = NewPopup();
    list->Show();
    ASSERT_TRUE(list->get_isOpen());
    ASSERT_EQ(3, list->Labels()->Count());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(-4.0f - 20.0f * static_cast<float>(i), (*list->Labels())[i]->get_cachedTransform()->get_localPosition().y)
            << i;
    // The 3 * 20 holds one line of 16 plus padding of 4 per item, so the padding below the last
    // item is already in it and the single 4 is the one above the first. The total is 70.
    EXPECT_EQ(3 + 4 + 3 * 20 + 3, list->Background()->get_height());
}

TEST_F(UIPopupListTest, ListIsAtLeastAsWideAsThePopupScaledAndShowsBadItemsEmpty)
{
    zx::Ref<UIPopupList> list = NewPopup();
    // The scale is 32 / 16 = 2, and the popup's 120 becomes a minimum list width of 240.
    list->fontSize = 32; // twice the font's size
    list->Clear();
    list->AddItem(zx::Str(""));
    // A null item must still get a label, shown empty, so that labels and items keep the same
    // indices; "A" is therefore at index 2.
    list->AddItem(nullptr);
    list->AddItem(zx::Str("A"));
    list->Show();
    ASSERT_TRUE(list->get_isOpen());
    EXPECT_EQ(list->Background()->get_width(), 240);
    EXPECT_EQ(LabelTexts(list), (std::vector<std::string>{"", "", "A"}));
    // Each side gives up the background's border of 2 and the padding of 4, so the label is 240 -
    // 12 = 228 wide, however short its text.
    EXPECT_EQ((*list->Labels())[2]->get_width(), 240 - 2 * (2 + 4));
}

TEST_F(UIPopupListTest, LocalizedItemsShowTextButReportKeysAndLabelsShowTheChoice)
{
    zx::Ref<kit::Localization::OldTable> map = zx::New<kit::Localization::OldTable>();
    map->Set(zx::Str("red"), zx::Str("Rouge"));
    map->Set(zx::Str("blue"), zx::Str("Bleu"));
    Localization::Set(zx::Str("French"), map);

    zx::Ref<UIPopupList> list = NewPopup();
    list->isLocalized = true;
    list->Clear();
    list->AddItem(zx::Str("red"));
    list->AddItem(zx::Str("blue"));
    zx::Ref<UILabel> shows = NewObject("Shows", m_Panel->get_gameObject())->AddComponent<UILabel>();
    shows->set_bitmapFont(m_Font);
    // The label's own method is the callback. Like NotePopupChoice it takes the choice from
    // UIPopupList::current, so the label needs no reference to the popup.
    kit::EventDelegate::Add(list->onChange, kit::EventDelegate::Callback::Bind<&UILabel::SetCurrentSelection>(shows));
    list->Show();
    EXPECT_EQ(LabelTexts(list), (std::vector<std::string>{"Rouge", "Bleu"}));
    list->OnKey(static_cast<api::KeyCode>(274));
    // Listeners receive the key "blue", never the translated "Bleu", so code that acts on the
    // choice keeps working in every language.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"chose blue"}));
    EXPECT_EQ(zx::ToUtf8(shows->get_text()), "Bleu");
    // With localization off the label shows the item as it is, although the table still holds
    // "Rouge" for it.
    list->isLocalized = false;
    list->set_value(zx::Str("red"));
    EXPECT_EQ(zx::ToUtf8(shows->get_text()), "red");
}

TEST_F(UIPopupListTest, LanguageSelectionListsLanguagesAndRelabels)
{
    m_Panel->get_gameObject()->AddComponent<kit::UIRoot>(); // the language change reaches labels under roots
    // The header row names the languages after the KEY column, and each further row gives one key
    // with its text per language. The header's order is also the order in which the popup lists
    // them.
    ASSERT_TRUE(Localization::LoadCSV(PopupBytes("KEY,English,French\nHello,Hello,Bonjour\n"), false));
    zx::Ref<UIPopupList> list = NewPopup();
    zx::Ref<kit::LanguageSelection> picker = list->get_gameObject()->AddComponent<kit::LanguageSelection>();
    zx::Ref<UILabel> greeting = NewObject("Greeting", m_Panel->get_gameObject())->AddComponent<UILabel>();
    greeting->set_bitmapFont(m_Font);
    zx::Ref<kit::UILocalize> loc = greeting->get_gameObject()->AddComponent<kit::UILocalize>();
    loc->key = zx::Str("Hello");
    // Start is called by hand because no frame runs here. The key must be set first, and the
    // greeting must be set up before the picker so that the later change has a label to reach.
    loc->Start();
    picker->Start();
    std::vector<std::string> items;
    for (int32_t i = 0; i < list->items->Count(); ++i)
        items.push_back(zx::ToUtf8((*list->items)[i]));
    // The languages replace the three colours that NewPopup added instead of following them.
    EXPECT_EQ(items, (std::vector<std::string>{"English", "French"}));
    EXPECT_EQ(zx::ToUtf8(list->get_value()), "English");
    EXPECT_EQ(zx::ToUtf8(greeting->get_text()), "Hello");
    list->Show();
    // One key press runs the whole chain: the popup moves from "English" to "French" and notifies,
    // the selection changes the current language, and that relabels the greeting. No frame passes
    // before the checks, so all of it has to happen within the call.
    list->OnKey(static_cast<api::KeyCode>(274));
    EXPECT_EQ(zx::ToUtf8(Localization::get_language()), "French");
    EXPECT_EQ(zx::ToUtf8(greeting->get_text()), "Bonjour");
}
} // namespace

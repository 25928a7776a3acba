// The script GUISkin: its built-in slots and their keys, lookups by name without regard to case, custom
// styles replacing built-ins, the warning and red error style of a missing name, and the conversion of a
// name into a style through the current skin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Zentrix/Collector.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/ScriptApi/FontClasses.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIStyleResources.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/ScriptApi/GUISkin.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Serialization/TransferScriptingObject.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using StyleRef = zx::Ref<api::GUIStyle>;
using StyleArray = zx::Array<StyleRef>;

// The tests share static state: the current skin, the current event, the default font and the GUI
// state. SetUp clears the GUI state and makes the script class known before a test creates skins
// with MakeSkin; TearDown resets all four, so no test sees what another left. A typical test fills
// a skin through its setters, looks styles up by name, and compares object identity, or reads the
// native style behind the script object through Native.
class GUISkinScriptTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        CleanupGUIState();
        MonoScript::CreateMonoScriptFromScriptingType(zx::ClassOf<api::GUISkin>());
    }
    void TearDown() override
    {
        // These statics are cleared before the base fixture tears down, so none of them still
        // refers to an object of the finished test.
        SetGUIDefaultFont(nullptr);
        api::GUISkin::current = nullptr;
        api::Event::s_Current = nullptr;
        CleanupGUIState();
        ScriptApiFixture::TearDown();
    }
    // The cast is unchecked and the result is dereferenced at once, so the style must be non-null.
    // The reference is to the style's own native object, not a copy.
    static ::GUIStyle& Native(StyleRef style) { return *static_cast<::GUIStyle*>(style->m_Ptr); }
    static StyleRef Named(const char* name)
    {
        StyleRef style = zx::New<api::GUIStyle>();
        style->set_name(zx::Str(name));
        return style;
    }
    zx::Ref<api::GUISkin> MakeSkin() { return api::ScriptableObject::CreateInstance<api::GUISkin>(); }
    // GetStyle ends its warning with the type of the current event, so a test of that text needs a
    // known one.
    void MakeLayoutEventCurrent()
    {
        zx::Ref<api::Event> e = zx::New<api::Event>();
        static_cast<InputEvent*>(e->m_Ptr)->type = InputEvent::kLayout;
        api::Event::s_Current = e;
    }
};

TEST_F(GUISkinScriptTest, ANewSkinHasOneEmptyCustomSlotAndTwentyDefaultStylesNamedByTheirKeys)
{
    zx::Root<api::GUISkin> skin(MakeSkin());
    ASSERT_TRUE(skin->get_customStyles());
    // A fresh skin's custom array holds one null entry, so code that walks custom styles has to
    // accept nulls even when nobody set any.
    ASSERT_EQ(1, skin->get_customStyles()->GetLength());
    EXPECT_TRUE(skin->get_customStyles()->Data()[0].IsNull());
    EXPECT_TRUE(skin->get_settings()->m_DoubleClickSelectsWord);
    EXPECT_FLOAT_EQ(-1.0f, skin->get_settings()->m_CursorFlashSpeed);

    // GetStyles is read directly here, so the cache is built first. Tests that go through
    // FindStyle or GetStyle don't need this call.
    skin->BuildStyleCache();
    EXPECT_EQ(api::GUISkin::kBuiltinStyleCount, skin->GetStyles()->Count());
    for (int i = 0; i < api::GUISkin::kBuiltinStyleCount; ++i)
    {
        StyleRef style = skin->Slot(i);
        ASSERT_TRUE(style) << api::GUISkin::SlotKey(i);
        // The comparison is exact: lookups ignore case, but a slot's style carries its key letter
        // for letter.
        EXPECT_EQ(api::GUISkin::SlotKey(i), Native(style).m_Name);
    }
    EXPECT_EQ("textfield", zx::ToUtf8(skin->get_textField()->get_name()));
}

TEST_F(GUISkinScriptTest, LookupsIgnoreLetterCaseAndCustomStylesReplaceBuiltins)
{
    zx::Root<api::GUISkin> skin(MakeSkin());
    // The setter renames the style it receives to the slot's key: "TextField" comes back as
    // "textfield".
    skin->set_textField(Named("TextField"));
    EXPECT_EQ("textfield", zx::ToUtf8(skin->get_textField()->get_name()));
    for (const char* name : {"Button", "button", "BUTTON", "bUtToN"})
        EXPECT_EQ(skin->get_button().Get(), skin->FindStyle(zx::Str(name)).Get()) << name;

    StyleRef customLabel = Named("Label");
    StyleRef first = Named("Fancy");
    StyleRef later = Named("fancy");
    // The null entry is skipped. "Fancy" and "fancy" are one key without regard to case, so the
    // later entry wins for either spelling.
    skin->set_customStyles(StyleArray::From({customLabel, nullptr, first, later}));
    EXPECT_EQ(customLabel.Get(), skin->FindStyle(zx::Str("label")).Get());
    // A custom style replaces a built-in in lookups by name only; the label slot still returns its
    // own style.
    EXPECT_NE(customLabel.Get(), skin->get_label().Get());
    EXPECT_EQ(later.Get(), skin->FindStyle(zx::Str("Fancy")).Get());
    EXPECT_EQ(later.Get(), skin->FindStyle(zx::Str("FANCY")).Get());
    // FindStyle answers a missing name with null, where GetStyle warns and gives the error style.
    EXPECT_TRUE(skin->FindStyle(zx::Str("missing")).IsNull());

    // The style that leaves a slot keeps its name.
    StyleRef old = skin->get_box();
    // Afterwards two style objects are named "box", the old one and the new one, so the name alone
    // doesn't tell which is in the slot.
    skin->set_box(Named("Framed"));
    EXPECT_EQ("box", zx::ToUtf8(old->get_name()));
    EXPECT_EQ("box", zx::ToUtf8(skin->get_box()->get_name()));
}

TEST_F(GUISkinScriptTest, AMissingNameWarnsWithTheEventTypeAndGivesTheRedErrorStyle)
{
    zx::Root<api::GUISkin> skin(MakeSkin());
    skin->set_name(zx::Str("Game"));
    MakeLayoutEventCurrent();
    LogCapture log;
    StyleRef style = skin->GetStyle(zx::Str("Nowhere"));
    EXPECT_TRUE(log.Contains("Unable to find style 'Nowhere' in skin 'Game' Layout"));
    // Identity is compared, not content: every caller with a missing name gets the same shared
    // error style, so changing it would show everywhere.
    EXPECT_EQ(api::GUISkin::get_error().Get(), style.Get());
    EXPECT_TRUE(Native(style).m_StretchHeight);
    EXPECT_EQ(ColorRGBAf(1, 0, 0, 1), Native(style).m_Normal.m_TextColor);
}

TEST_F(GUISkinScriptTest, NullCustomStylesAreLoggedAndTheBuiltinsStillWork)
{
    zx::Root<api::GUISkin> skin(MakeSkin());
    LogCapture log;
    skin->set_customStyles(nullptr);
    // Checked before any lookup, so the message has to come from the setter itself.
    EXPECT_TRUE(log.Contains("custom styles is null"));
    EXPECT_EQ(skin->get_window().Get(), skin->FindStyle(zx::Str("Window")).Get());
}

TEST_F(GUISkinScriptTest, ANameBecomesAStyleThroughTheCurrentSkin)
{
    {
        LogCapture log;
        // This half relies on no skin being current, which TearDown guarantees by resetting
        // GUISkin::current.
        EXPECT_EQ(api::GUISkin::get_error().Get(), api::GUIStyle::op_Implicit(zx::Str("button")).Get());
        EXPECT_TRUE(log.Contains("Unable to use a named GUIStyle without a current skin."));
    }
    zx::Root<api::GUISkin> skin(MakeSkin());
    skin->MakeCurrent();
    EXPECT_TRUE(api::GUISkin::current == skin.Get());
    // The conversion searches the current skin without regard to case, so "Button" gives the very
    // object in the button slot.
    EXPECT_EQ(skin->get_button().Get(), api::GUIStyle::op_Implicit(zx::Str("Button")).Get());
}

TEST_F(GUISkinScriptTest, TheEnumeratorYieldsEveryCachedStyleOnce)
{
    zx::Root<api::GUISkin> skin(MakeSkin());
    zx::Ref<StyleArray> custom = StyleArray::New(2);
    custom->Data()[0] = Named("Label"); // takes the built-in label's place
    custom->Data()[1] = Named("extra");
    skin->set_customStyles(custom);
    zx::Ref<zx::IEnumerator> styles = skin->GetEnumerator();
    std::vector<std::string> names;
    while (styles->MoveNext())
        names.push_back(zx::ToUtf8(zx::As<api::GUIStyle>(styles->GetCurrent())->get_name()));
    // The order of enumeration is left open. Sorting is needed for adjacent_find to catch every
    // duplicate and for binary_search to work at all.
    std::sort(names.begin(), names.end());
    // Twenty built-ins, with "Label" taking the place of "label" and "extra" added: 20 - 1 + 2 =
    // 21.
    EXPECT_EQ(21u, names.size());
    EXPECT_TRUE(std::adjacent_find(names.begin(), names.end()) == names.end());
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "Label"));
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "extra"));
    // The cached custom style keeps its capital letter, so the lower-case name would appear only
    // if the built-in were still in the cache.
    EXPECT_FALSE(std::binary_search(names.begin(), names.end(), "label"));
}
// A skin's stored fields that do not fit together (cut short, a name or the custom styles' count far
// beyond the data) are refused with the reader's error; the skin read keeps a style in every slot, short
// names and a custom list no longer than stored, and still finds its styles.
TEST_F(GUISkinScriptTest, DamagedStoredSkinsAreRefusedWithAnErrorAndStayUsable)
{
    zx::Root<api::GUISkin> source(MakeSkin());
    zx::Ref<StyleArray> custom = StyleArray::New(1);
    custom->Data()[0] = Named("Custom1");
    source->set_customStyles(custom);
    // The name is set on the style itself. Going through set_box would turn it back into "box" and
    // leave no distinctive bytes to search for.
    source->get_box()->set_name(zx::Str("Boxed"));
    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter cache(bytes);
        StreamedBinaryWrite write(0);
        write.GetCachedWriter().InitWrite(cache);
        TransferScriptingObject(write, source.Get().Get(), zx::ClassOf<api::GUISkin>(), nullptr);
        // Writing is completed before the block ends, because the searches and damaged copies
        // below work on the finished bytes.
        write.GetCachedWriter().CompleteWriting();
    }
    // The box's name, with its length word before it.
    size_t name = 4;
    // The search starts at 4 so that name - 4, the length word, is always inside the data.
    while (name + 5 <= bytes.size() && std::memcmp(bytes.data() + name, "Boxed", 5) != 0)
        ++name;
    // A failed search leaves name + 5 at one past the size, so it stops here instead of letting
    // the edits below hit wrong bytes.
    ASSERT_LT(name + 5, bytes.size());
    const int32_t huge = 0x7fffffff;
    std::vector<uint8_t> hugeName = bytes;
    // Only the length word changes; the data keeps its size, so the name claims 2147483647 bytes
    // that aren't there.
    std::memcpy(hugeName.data() + name - 4, &huge, 4);
    // The custom styles' count comes just before the first custom style's name length.
    size_t customName = 8;
    // Before the text lie the count (4 bytes) and the name length (4 bytes), so the count is at
    // customName - 8 and the search starts at 8.
    while (customName + 7 <= bytes.size() && std::memcmp(bytes.data() + customName, "Custom1", 7) != 0)
        ++customName;
    ASSERT_LT(customName + 7, bytes.size());
    // Works on a copy, so each case carries one kind of damage and the good bytes stay intact.
    auto withCount = [&](int32_t count) {
        std::vector<uint8_t> data = bytes;
        std::memcpy(data.data() + customName - 8, &count, 4);
        return data;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> data;
    };
    // The cut in the name keeps "Bo" while its length word still says 5. The count of 5000 is an
    // ordinary number, wrong only because one element is stored.
    const std::vector<Case> cases = {
        {"custom count beyond the data", withCount(5000)},
        {"huge custom count", withCount(0x7fffffff)},
        {"cut in the box's name", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(name) + 2)},
        {"cut halfway", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() / 2))},
        {"one byte short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
        {"huge name length", hugeName},
    };
    for (const Case& c : cases)
    {
        // A new skin for each case, so nothing kept from one damaged read can help or spoil the
        // next.
        zx::Root<api::GUISkin> back(MakeSkin());
        LogCapture log;
        {
            MemoryCacheReader cache(c.data);
            StreamedBinaryRead read(0);
            // The reader is given the size of the damaged data, which is how it can tell that a
            // count or length runs past the end.
            read.GetCachedReader().InitRead(cache, 0, c.data.size());
            TransferScriptingObject(read, back.Get().Get(), zx::ClassOf<api::GUISkin>(), nullptr);
            read.GetCachedReader().End();
        }
        EXPECT_GE(log.CountContaining("is corrupted!"), 1u) << c.what << log.All();
        for (int i = 0; i < api::GUISkin::kBuiltinStyleCount; ++i)
        {
            StyleRef style = back->Slot(i);
            ASSERT_TRUE(style) << c.what << ": " << api::GUISkin::SlotKey(i);
            // "Boxed" has 5 characters and the keys are short, so a name over 32 would mean the
            // false length was used.
            EXPECT_LE(Native(style).m_Name.size(), 32u) << c.what << ": " << api::GUISkin::SlotKey(i);
        }
        ASSERT_TRUE(back->get_customStyles()) << c.what;
        // One custom style was stored and a fresh skin has one entry too, so more than one could
        // come only from the false count.
        ASSERT_LE(back->get_customStyles()->GetLength(), 1) << c.what;
        // The cache is rebuilt from the fields the read left, so the lookup below tests those and
        // not an earlier state.
        back->BuildStyleCache();
        EXPECT_TRUE(back->FindStyle(zx::Str("button"))) << c.what;
    }
}
// The current skin's font becomes the font of every style without its own; another skin's leaves it.
TEST_F(GUISkinScriptTest, OnlyTheCurrentSkinsFontBecomesTheDefault)
{
    ::Font* shown = Create<::Font>();
    ::Font* other = Create<::Font>();
    zx::Ref<api::GUISkin> current = MakeSkin(), elsewhere = MakeSkin();
    // Set before the fonts, since set_font changes the default only for the skin that is current
    // at that moment.
    api::GUISkin::current = current;
    current->set_font(Handle<api::Font>(shown));
    // Set last on purpose: if any skin could change the default, `other` would now be in place and
    // both checks below would fail.
    elsewhere->set_font(Handle<api::Font>(other));
    ::GUIStyle plain;
    // The plain style has no font of its own, so it falls back to the default font.
    EXPECT_EQ(shown, plain.GetCurrentFont());
    EXPECT_EQ(shown, GetGUIDefaultFont());
}
} // namespace

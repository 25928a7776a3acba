// The script GUIStyle handle: lazily made state and offset handles that keep the style alive, the native
// fields behind its properties, the line height's rounding, its text form, and calls on a style without a
// native object; a new style's stored bytes against the ones Python's struct lays out, and damaged stored styles,
// alone and as a script's list of styles.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Zentrix/Collector.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/ScriptApi/GUIUtility.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/ScriptApi/GUIStyle.h"
#include "Runtime/Mono/Serialization/TransferScriptingObject.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A script whose stored field is a list of styles.
class StyleList : public api::DuruZizezodov
{
public:
    // The field is registered as public so that TransferScriptingObject writes and reads it under
    // the name "styles".
    static void Describe(zx::ClassBuilder<StyleList>& b) { b.Field("styles", &StyleList::styles).Public(); }
    zx::Ref<zx::Array<zx::Ref<api::GUIStyle>>> styles;
};

// SetUp calls this for each test, but the class may be registered only once per process, hence the
// static flag.
void RegisterStyleList()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<StyleList, api::DuruZizezodov>(zx::kGameImageName, "GUIStyleTest", "StyleList");
}

class GUIStyleScriptTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        RegisterStyleList();
        // Each test begins with no GUI state left over from an earlier one; TearDown clears it
        // again before the base fixture shuts down.
        CleanupGUIState();
    }
    void TearDown() override
    {
        CleanupGUIState();
        ScriptApiFixture::TearDown();
    }
    // The native style behind a handle. The handle must still have its native object, so this must
    // not be called after Cleanup, and the reference is good only as long as the style lives.
    static ::GUIStyle& Native(zx::Ref<api::GUIStyle> style) { return *static_cast<::GUIStyle*>(style->m_Ptr); }
};

// The margin handle is taken inside a block and outlives the style's only root. Reading it after
// collection goes through the native style, so a correct value shows that the handle kept the
// style alive.
TEST_F(GUIStyleScriptTest, SubHandlesAreMadeOnceAndKeepTheirStyleAlive)
{
    zx::Ref<api::RectOffset> margin;
    {
        zx::Root<api::GUIStyle> style(zx::New<api::GUIStyle>());
        margin = style->get_margin();
        EXPECT_EQ(margin.Get(), style->get_margin().Get());
        margin->set_left(6);
        // The handle writes straight into the native style's own field; it holds no copy of the
        // margin.
        EXPECT_EQ(6, Native(style.Get()).m_Margin.m_Left);
        EXPECT_NE(style->get_normal().Get(), style->get_hover().Get());
        EXPECT_EQ(style->get_hover().Get(), style->get_hover().Get());
    }
    // From here on the root is on the margin alone. The style can be reached only through it when
    // the collections run.
    zx::Root<api::RectOffset> held(margin);
    zx::Collector::Collect();
    zx::Collector::Collect();
    EXPECT_EQ(6, held->get_left());
    held->set_top(2);
    EXPECT_EQ(2, held->get_top());
}

TEST_F(GUIStyleScriptTest, PropertiesReachTheNativeStyle)
{
    zx::Ref<api::GUIStyle> style = zx::New<api::GUIStyle>();
    style->set_name(zx::Str("box"));
    EXPECT_EQ("GUIStyle 'box'", zx::ToUtf8(style->ToString()));
    EXPECT_EQ("GUIStyle ''", zx::ToUtf8(zx::New<api::GUIStyle>()->ToString()));
    style->set_wordWrap(true);
    // Word wrap is what makes the height depend on the width, so setting the one turns the other
    // on.
    EXPECT_TRUE(style->get_isHeightDependantOnWidth());
    style->set_stretchHeight(true);
    EXPECT_TRUE(Native(style).m_StretchHeight);
    style->set_contentOffset(api::Vector2(3, 4));
    EXPECT_FLOAT_EQ(4.0f, Native(style).m_ContentOffset.y);
    style->get_normal()->set_textColor(api::Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(0.5f, Native(style).m_Normal.m_TextColor.g);

    Font* font = Create<Font>();
    // A spacing of 12.5 lies halfway between two whole numbers, and the line height is expected to
    // go up to 13 rather than down to 12.
    font->m_LineSpacing = 12.5f;
    Native(style).m_Font = PPtr<Font>(font);
    EXPECT_FLOAT_EQ(13.0f, style->get_lineHeight());

    zx::Ref<api::GUIStyle> copy = zx::New<api::GUIStyle>(style);
    EXPECT_EQ("box", zx::ToUtf8(copy->get_name()));
    // The copy takes over the values but has a native object of its own, so changing or freeing
    // one leaves the other alone.
    EXPECT_NE(style->m_Ptr, copy->m_Ptr);

    // A state made by itself, not through a style, starts without a background and with an opaque
    // text colour.
    zx::Ref<api::GUIStyleState> state = zx::New<api::GUIStyleState>();
    EXPECT_FALSE(state->get_background());
    EXPECT_FLOAT_EQ(1.0f, static_cast<::GUIStyleState*>(state->m_Ptr)->m_TextColor.a);
    // A state of its own frees its native state once; cleaning up again is harmless.
    state->Cleanup();
    EXPECT_EQ(nullptr, state->m_Ptr);
    state->Cleanup();
    EXPECT_EQ(nullptr, state->m_Ptr);
}

TEST_F(GUIStyleScriptTest, EachStateHandleReachesItsOwnNativeState)
{
    using Getter = zx::Ref<api::GUIStyleState> (api::GUIStyle::*)();
    // Each row pairs a script getter with the native member it should reach, both as pointers to
    // members, so one loop can cover all eight states.
    const struct
    {
        Getter get;
        decltype(&::GUIStyle::m_Normal) native;
    } states[] = {
        {&api::GUIStyle::get_normal, &::GUIStyle::m_Normal},     {&api::GUIStyle::get_hover, &::GUIStyle::m_Hover},
        {&api::GUIStyle::get_active, &::GUIStyle::m_Active},     {&api::GUIStyle::get_focused, &::GUIStyle::m_Focused},
        {&api::GUIStyle::get_onNormal, &::GUIStyle::m_OnNormal}, {&api::GUIStyle::get_onHover, &::GUIStyle::m_OnHover},
        {&api::GUIStyle::get_onActive, &::GUIStyle::m_OnActive}, {&api::GUIStyle::get_onFocused, &::GUIStyle::m_OnFocused},
    };
    zx::Ref<api::GUIStyle> style = zx::New<api::GUIStyle>();
    // All eight colours are written before any is read: 0.1 for the first up to 0.8 for the last.
    // If two getters shared a native state, the later write would replace the earlier one and the
    // second loop would report it.
    for (size_t i = 0; i < std::size(states); ++i)
        ((*style).*states[i].get)()->set_textColor(api::Color(0.1f * float(i + 1), 0, 0, 1));
    for (size_t i = 0; i < std::size(states); ++i)
        EXPECT_FLOAT_EQ(0.1f * float(i + 1), (Native(style).*states[i].native).m_TextColor.r) << i;
}

TEST_F(GUIStyleScriptTest, AStyleWithoutItsNativeObjectRaisesInsteadOfCrashing)
{
    zx::Ref<api::GUIStyle> style = zx::New<api::GUIStyle>();
    // Frees the native style while the script handle stays reachable, which is the situation the
    // calls below have to survive.
    style->Cleanup();
    // The content is a valid one, so the exception can only be about the style.
    zx::Ref<api::GUIContent> content = zx::New<api::GUIContent>(zx::Str("x"));
    EXPECT_EQ("System.NullReferenceException: GetRef",
              ScriptExceptionOf([&] { style->CalcHeight(content, 100.0f); }));
    EXPECT_EQ("System.NullReferenceException: GetRef", ScriptExceptionOf([&] { style->get_lineHeight(); }));
    EXPECT_EQ("System.NullReferenceException: GetRef", ScriptExceptionOf([&] { style->get_wordWrap(); }));
}
TEST_F(GUIStyleScriptTest, ANewStyleStoresTheBytesPythonsStructLaysOut)
{
    // Tests/Runtime/IMGUI/Data/make_default_style.py writes the file.
    std::ifstream in(std::string(VELTO_SOURCE_DIR) + "/Tests/Runtime/IMGUI/Data/default_style.bin", std::ios::binary);
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function instead of a vector.
    const std::vector<uint8_t> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Stops here with a clear size mismatch if the file could not be opened, since the vector is
    // then empty.
    ASSERT_EQ(312u, expected.size());
    zx::Ref<api::GUIStyle> style = zx::New<api::GUIStyle>();
    EXPECT_EQ(expected, WriteToBytes(Native(style)));
}

TEST_F(GUIStyleScriptTest, DamagedStoredStylesAreRefusedWithTheReadersError)
{
    ::GUIStyle stored;
    stored.m_Name = "box";
    stored.m_FontSize = 14;
    const std::vector<uint8_t> bytes = WriteToBytes(stored);
    std::vector<uint8_t> hugeName = bytes;
    const int32_t length = 0x7fffffff;
    // The name is stored first, so the first four bytes are its length. They now claim 2147483647
    // characters, far more than the data holds.
    std::memcpy(hugeName.data(), &length, 4);
    // The cuts fall inside the name's length word (2 bytes), in the middle of the style (40 bytes)
    // and just before its last byte; the last case is whole but lies about the name's length.
    const std::vector<std::vector<uint8_t>> damaged = {
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2),
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40),
        std::vector<uint8_t>(bytes.begin(), bytes.end() - 1),
        hugeName,
    };
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        ::GUIStyle back;
        // A log for each case, so that an error from one cannot satisfy the check of the next.
        LogCapture log;
        ReadFromBytes(back, damaged[i]);
        EXPECT_GE(log.CountContaining("is corrupted!"), 1u) << "case " << i << log.All();
        // Three is the length of "box", so the name is at most what was really stored and never
        // sized by the damaged length.
        EXPECT_LE(back.m_Name.size(), 3u) << "case " << i;
    }
}
// A script's stored list of styles whose count runs past its bytes: the count is checked against the bytes
// left before any style is made, so the list reads empty. Reading on with the count would also meet the end
// of the data, so the error alone does not show the check; the list's length does.
TEST_F(GUIStyleScriptTest, AStoredListOfStylesCountedPastItsBytesReadsEmpty)
{
    ScriptingClassPtr klass = GameClass("GUIStyleTest", "StyleList");
    zx::Root<StyleList> source(zx::Ref<StyleList>(static_cast<StyleList*>(scripting_object_new(klass))));
    // Two styles with different names; the first name serves below as a landmark for finding the
    // list's count in the bytes.
    source->styles = zx::Array<zx::Ref<api::GUIStyle>>::New(2);
    for (int i = 0; i < 2; ++i)
    {
        source->styles->Data()[i] = zx::New<api::GUIStyle>();
        source->styles->Data()[i]->set_name(zx::Str(i == 0 ? "first" : "second"));
    }
    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter cache(bytes);
        StreamedBinaryWrite write(0);
        write.GetCachedWriter().InitWrite(cache);
        TransferScriptingObject(write, source.Get().Get(), klass, nullptr);
        // The writer works through a cache, so the bytes are complete only after this call.
        write.GetCachedWriter().CompleteWriting();
    }
    // The list's count, then the first style's name with its length word before it.
    size_t name = 8;
    // The search begins at 8 because two four-byte words, the count and the name's length, must
    // come before the name. That also keeps name - 8 from going below zero.
    while (name + 5 <= bytes.size() && std::memcmp(bytes.data() + name, "first", 5) != 0)
        ++name;
    ASSERT_LT(name + 5, bytes.size());
    // Reads the data into a fresh object and returns the list's length, or -1 if there is no list,
    // so an empty list and a null one can be told apart.
    const auto read = [&](const std::vector<uint8_t>& data) {
        zx::Root<StyleList> back(zx::Ref<StyleList>(static_cast<StyleList*>(scripting_object_new(klass))));
        MemoryCacheReader cache(data);
        StreamedBinaryRead reader(0);
        reader.GetCachedReader().InitRead(cache, 0, data.size());
        TransferScriptingObject(reader, back.Get().Get(), klass, nullptr);
        reader.GetCachedReader().End();
        return back->styles ? back->styles->GetLength() : -1;
    };
    {
        LogCapture log;
        // The undamaged bytes give both styles and an empty log, so the results below come from
        // the changed count and nothing else.
        EXPECT_EQ(2, read(bytes));
        EXPECT_EQ(0u, log.Count()) << log.All();
    }
    // One count is small enough that the list could simply be allocated, the other is the largest
    // a signed 32-bit word holds; both run past the bytes left.
    for (const int32_t count : {5000, 0x7fffffff})
    {
        std::vector<uint8_t> damaged = bytes;
        // Eight bytes before the name is the list's count; the word in between, the name's length,
        // stays as it was.
        std::memcpy(damaged.data() + name - 8, &count, 4);
        LogCapture log;
        ASSERT_EQ(0, read(damaged)) << count;
        EXPECT_GE(log.CountContaining("is corrupted!"), 1u) << count << log.All();
    }
}
// A script draw hands its flags to the native style: the active state's background (the only one the style
// has) is drawn only for a hovered, active draw.
TEST_F(GUIStyleScriptTest, AScriptDrawPicksTheStateOfTheFlagsItPasses)
{
    // The device lives on this test's stack, so the previous one must be put back before the test
    // returns. The checks in the loop are EXPECTs, which do not leave the function early, so that
    // line is reached.
    NullGfxDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&device);
    Texture2D* background = Create<Texture2D>();
    background->InitTexture(4, 4, kTexFormatARGB32);
    zx::Ref<api::GUIStyle> style = zx::New<api::GUIStyle>();
    Native(style).m_Active.m_Background = PPtr<Texture2D>(background);
    ObjectGUIState object;
    const struct
    {
        bool hover, active;
        // The background is one quad, so 4 vertices mean it was drawn and 0 that it was not. The
        // last row shows that active without hover does not pick the active state.
        uint32_t vertices;
    } cases[] = {{false, false, 0}, {true, false, 0}, {true, true, 4}, {false, true, 0}};
    for (const auto& c : cases)
    {
        GUIState& state = GetGUIState();
        InputEvent repaint;
        repaint.type = InputEvent::kRepaint;
        state.SetEvent(repaint);
        state.BeginOnGUI(object);
        state.m_CanvasGUIState.BeginOnGUI(*state.m_CurrentEvent);
        state.m_CanvasGUIState.Push(*state.m_CurrentEvent, Rectf(0, 0, 100, 100), Vector2f(0, 0), Vector2f(0, 0),
                                    false);
        // Clears what the last draw left in the chunk; otherwise the fourth case, which expects 0,
        // could still see the third one's 4 vertices.
        device.GetNullDynamicVBO().ReleaseChunk(0, 0);
        // The content is empty, so no text or image adds vertices, and the rectangle lies wholly
        // inside the 100 x 100 group, so clipping does not affect the count.
        style->Draw(api::Rect(10, 10, 20, 20), zx::New<api::GUIContent>(), c.hover, c.active, false, false);
        EXPECT_EQ(c.vertices, device.GetNullDynamicVBO().GetChunkVertexCount()) << c.hover << c.active;
        state.m_CanvasGUIState.Pop(*state.m_CurrentEvent);
        state.m_CanvasGUIState.EndOnGUI(*state.m_CurrentEvent);
        state.EndOnGUI();
    }
    SetGfxDevice(previous);
}
} // namespace

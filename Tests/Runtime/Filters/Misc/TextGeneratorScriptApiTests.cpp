// The script-facing text generator and text mesh over the bitmap-font fixture: regeneration only on change,
// settings equality, the bitmap-font warnings, the visible character count, the list and array calls,
// disposal, and a text mesh's text set from a script.
#include <gtest/gtest.h>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Misc/ScriptingTextGenerator.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/Filters/ScriptApi/TextMeshClasses.h"
#include "Runtime/IMGUI/ScriptApi/TextGenerator.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The native font and generator are driven through their script wrappers, so these tests cover
// both the layout results and the caching and copying on the script side.
class TextGeneratorScriptApiTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        m_Native = Create<::Font>();
        FillBitmapTestFont(*m_Native);
        m_Font = Handle<api::Font>(m_Native);
        m_Gen = zx::New<api::TextGenerator>();
    }
    void TearDown() override
    {
        // The dispose test arrives here with its generator already disposed, so Dispose has to
        // accept that. The references are dropped and the shared text state freed while the null
        // device is still set.
        m_Gen->Dispose();
        m_Gen = nullptr;
        m_Font = nullptr;
        TextMeshGenerator2::FlushAndFree();
        ResetDefaultTextFont();
        SetGfxDevice(m_Previous);
        ScriptApiFixture::TearDown();
    }

    api::TextGenerationSettings Settings(float width = 500.0f, float height = 500.0f)
    {
        // Value initialisation leaves the rest at zero: size 0 selects the font's own 12, best fit
        // is off, and the pivot is (0, 0).
        api::TextGenerationSettings s{};
        s.font = m_Font;
        s.color = api::Color(1, 1, 1, 1);
        s.lineSpacing = 1.0f;
        s.richText = true;
        s.generationExtents = api::Vector2(width, height);
        return s;
    }
    zx::Ref<zx::String> Str(const char* text) { return zx::String::FromUtf8(text); }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    ::Font* m_Native = nullptr;
    zx::Ref<api::Font> m_Font;
    zx::Ref<api::TextGenerator> m_Gen;
};

TEST_F(TextGeneratorScriptApiTest, PopulateGeneratesOnlyWhenStringOrSettingsChange)
{
    api::TextGenerationSettings s = Settings();
    EXPECT_TRUE(m_Gen->Populate(Str("Hi"), s));
    EXPECT_EQ(12, m_Gen->get_verts()->Count());
    // Reading the vertices copied them into a list, and this flag says the copy is current. A new
    // generation clears it, as the change to "Hit" shows below.
    EXPECT_TRUE(m_Gen->m_CachedVerts);

    // Equal settings: no generation (a mark left in the native generator survives), so the copied list
    // stays current.
    static_cast<ScriptingTextGenerator*>(m_Gen->m_Ptr)->m_FontSizeUsedForBestFit = -7;
    EXPECT_TRUE(m_Gen->Populate(Str("Hi"), s));
    EXPECT_EQ(-7, m_Gen->get_fontSizeUsedForBestFit());
    EXPECT_TRUE(m_Gen->m_CachedVerts);
    api::TextGenerationSettings outOfBounds = s;
    // This field takes no part in the comparison, so the Populate call with it further down must
    // not generate again.
    outOfBounds.generateOutOfBounds = true;
    api::TextGenerationSettings sameBytes = s;
    sameBytes.color = api::Color(0.999f, 1.0f, 1.0f, 1.0f); // 254.7 truncates to 254, not 255
    EXPECT_TRUE(s.Equals(outOfBounds));
    EXPECT_FALSE(s.Equals(sameBytes));
    sameBytes.color = api::Color(1.0f, 1.0f, 1.0f, 1.001f); // clamped to 255
    EXPECT_TRUE(s.Equals(sameBytes));
    m_Gen->Populate(Str("Hi"), outOfBounds);
    EXPECT_TRUE(m_Gen->m_CachedVerts);

    // A changed string is enough to generate again. Three letters and the end of the text make 4
    // characters and 16 vertices, and the size of 12 overwrites the mark of -7.
    m_Gen->Populate(Str("Hit"), s);
    EXPECT_FALSE(m_Gen->m_CachedVerts);
    EXPECT_EQ(16, m_Gen->get_vertexCount());
    EXPECT_EQ(4, m_Gen->get_characterCount());
    EXPECT_EQ(1, m_Gen->get_lineCount());
    EXPECT_EQ(4, m_Gen->get_characters()->Count());
    EXPECT_EQ(12, m_Gen->get_fontSizeUsedForBestFit());
    EXPECT_FLOAT_EQ(500.0f, m_Gen->get_rectExtents().get_width());

    // GetPreferredWidth works on its own copy of the settings.
    EXPECT_FLOAT_EQ(20.0f, m_Gen->GetPreferredWidth(Str("Hit"), s)); // H 8, i 4, t 8
    EXPECT_EQ(api::HorizontalWrapMode::Wrap, s.horizontalOverflow);
    EXPECT_FALSE(s.updateBounds);
}

TEST_F(TextGeneratorScriptApiTest, BitmapFontOverridesAndBestFitWarnVerbatim)
{
    LogCapture log;
    api::TextGenerationSettings s = Settings();
    // A bitmap font supports neither request: each one logs its own warning, and the text is still
    // generated at the font's size of 12.
    s.fontSize = 30;
    s.resizeTextForBestFit = true;
    EXPECT_TRUE(m_Gen->Populate(Str("a"), s));
    EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_TRUE(log.Contains("BestFit is only suppoerted for dynamic fonts."));
    EXPECT_EQ(12, m_Gen->get_fontSizeUsedForBestFit());
    // The settings kept for comparison are the ones passed, so the same call does not warn again.
    log.Clear();
    m_Gen->Populate(Str("a"), s);
    EXPECT_EQ(0u, log.Count());
}

TEST_F(TextGeneratorScriptApiTest, VisibleCharacterCountAndNullFont)
{
    // A generator that never generated: nothing visible, no size used.
    EXPECT_EQ(0, m_Gen->get_characterCountVisible());
    EXPECT_EQ(0, m_Gen->get_fontSizeUsedForBestFit());
    // 'f' would cross 44 and no second line fits 12: the text stops after "abcde".
    m_Gen->Populate(Str("abcde fghij"), Settings(44.0f, 12.0f));
    EXPECT_EQ(5, m_Gen->get_characterCountVisible());
    m_Gen->Populate(Str(""), Settings());
    EXPECT_EQ(0, m_Gen->get_characterCountVisible());

    api::TextGenerationSettings none = Settings();
    // The native generator keeps its old records when it gets no font, so the counts read from the
    // script must be 0 even though a character from the empty text may still be stored.
    none.font = nullptr;
    EXPECT_FALSE(m_Gen->Populate(Str("abc"), none));
    EXPECT_EQ(0, m_Gen->get_vertexCount());
    EXPECT_EQ(0, m_Gen->get_characterCount());
    EXPECT_EQ(0, m_Gen->GetVerticesArray()->GetLength());
}

TEST_F(TextGeneratorScriptApiTest, ListsAndArraysCopyTheRecords)
{
    // The line break has a character record and a quad of its own, so with the end of the text
    // this makes 5 characters and 20 vertices.
    m_Gen->Populate(Str("ab\nc"), Settings());
    // Room for 100 is more than the 20 vertices need, so the call must fill the existing array.
    // The saved reference lets the test detect a replacement.
    zx::Ref<zx::List<api::UIVertex>> list = zx::New<zx::List<api::UIVertex>>(100);
    zx::Ref<zx::Array<api::UIVertex>> storage = list->_items;
    m_Gen->GetVertices(list);
    EXPECT_EQ(20, list->Count());
    EXPECT_EQ(storage.Get(), list->_items.Get()); // large enough: kept
    // Filling the list counts as one modification however many items are copied.
    EXPECT_EQ(1, list->_version);
    // Vertex 5 is the second corner of the second quad, 4 + 1. 'b' runs from 8 to 16.
    EXPECT_FLOAT_EQ(16.0f, (*list)[5].position.x); // 'b', its right edge
    EXPECT_EQ(255, (*list)[5].color.a);

    zx::Ref<zx::Array<api::UILineInfo>> lines = m_Gen->GetLinesArray();
    ASSERT_EQ(2, lines->GetLength());
    // The second line starts after 'a', 'b' and the line break, so its first character is number
    // 3.
    EXPECT_EQ(3, lines->Data()[1].startCharIdx);
    EXPECT_EQ(12, lines->Data()[1].height);
    // The opposite case to the vertex list: with no capacity the call has to provide storage for
    // the 5 items itself.
    zx::Ref<zx::List<api::UICharInfo>> chars = zx::New<zx::List<api::UICharInfo>>(0);
    m_Gen->GetCharacters(chars);
    EXPECT_EQ(5, chars->Count());
    // Character 3 is 'c' on the second line, whose top lies one line height below the top of the
    // box: 500 - 12.
    EXPECT_FLOAT_EQ(488.0f, (*chars)[3].cursorPos.y); // pivot (0, 0): the 500-high box rises from 0

    EXPECT_EQ("System.ArgumentException: The results list cannot be null",
              ScriptExceptionOf([&] { m_Gen->GetLines(nullptr); }));
}

TEST_F(TextGeneratorScriptApiTest, DisposeTwiceIsHarmlessAndLaterCallsRaise)
{
    m_Gen->Dispose();
    m_Gen->Dispose();
    // The cleared pointer is what marks the generator as disposed, so later calls have nothing
    // native to reach and must raise.
    EXPECT_EQ(nullptr, m_Gen->m_Ptr);
    const std::string raised = ScriptExceptionOf([&] { m_Gen->get_vertexCount(); });
    EXPECT_NE(std::string::npos, raised.find("NullReferenceException")) << raised;
    // The text must also name GetRef, the step where a wrapper without its native object raises.
    EXPECT_NE(std::string::npos, raised.find("GetRef")) << raised;
}

TEST_F(TextGeneratorScriptApiTest, TextMeshTextFromAScriptRegeneratesTheMesh)
{
    Velto::GameObject* go = MakeGameObject("Label");
    ::TextMesh* native = AddComponent<::TextMesh>(go);
    native->Reset();
    native->m_Font = PPtr<::Font>(m_Native);
    native->m_Text = "Hi";
    // The fields were written directly, past any setter, so awakening is what builds the first
    // mesh: two letters and the end of the text, 3 * 4 = 12 vertices.
    native->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(12u, native->GetMesh()->GetVertexCount());

    zx::Ref<api::TextMesh> script = Handle<api::TextMesh>(native);
    EXPECT_EQ("Hi", std::string(script->get_text()->ToUtf8()));
    // The script setter must store the text and rebuild the mesh with no further call: five
    // letters and the end give 6 * 4 = 24 vertices.
    script->set_text(Str("Hello"));
    EXPECT_EQ("Hello", native->GetText());
    EXPECT_EQ(24u, native->GetMesh()->GetVertexCount());
}
} // namespace

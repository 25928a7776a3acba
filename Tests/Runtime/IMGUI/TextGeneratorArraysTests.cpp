// The script text generator over the native one: its record arrays (each holds the generated records from its
// first element on, one per vertex, character and line, and an empty one before anything is generated), and
// the out-of-bounds flag the settings hand over.
#include <gtest/gtest.h>

#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/IMGUI/ScriptApi/TextGenerator.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"

namespace
{
class TextGeneratorArraysTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        m_Font = Create<::Font>();
        FillBitmapTestFont(*m_Font);
    }
    void TearDown() override
    {
        TextMeshGenerator2::FlushAndFree();
        ResetDefaultTextFont();
        SetGfxDevice(m_Previous);
        ScriptApiFixture::TearDown();
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    ::Font* m_Font = nullptr;
};

TEST_F(TextGeneratorArraysTest, ArraysHoldTheRecordsFromTheirFirstElement)
{
    zx::Ref<api::TextGenerator> generator = zx::New<api::TextGenerator>();
    EXPECT_EQ(0, generator->GetCharactersArray()->GetLength()) << "nothing generated yet";
    EXPECT_EQ(0, generator->GetLinesArray()->GetLength());

    api::TextGenerationSettings settings{};
    settings.font = Handle<api::Font>(m_Font);
    settings.color = api::Color(1, 1, 1, 1);
    settings.lineSpacing = 1.0f;
    settings.generationExtents = api::Vector2(500, 500);
    ASSERT_TRUE(generator->Populate(zx::String::FromUtf8("ab\nc"), settings));

    // "a" and "b" are 8 wide: the second character's cursor at 8, its quad's right edge at 16.
    zx::Ref<zx::Array<api::UICharInfo>> characters = generator->GetCharactersArray();
    ASSERT_EQ(5, characters->GetLength());
    EXPECT_FLOAT_EQ(0.0f, characters->Data()[0].cursorPos.x);
    EXPECT_FLOAT_EQ(8.0f, characters->Data()[0].charWidth);
    EXPECT_FLOAT_EQ(8.0f, characters->Data()[1].cursorPos.x);
    zx::Ref<zx::Array<api::UIVertex>> vertices = generator->GetVerticesArray();
    ASSERT_EQ(20, vertices->GetLength());
    EXPECT_FLOAT_EQ(0.0f, vertices->Data()[0].position.x);
    EXPECT_FLOAT_EQ(16.0f, vertices->Data()[5].position.x);
    zx::Ref<zx::Array<api::UILineInfo>> lines = generator->GetLinesArray();
    ASSERT_EQ(2, lines->GetLength());
    EXPECT_EQ(0, lines->Data()[0].startCharIdx);
    EXPECT_EQ(12, lines->Data()[0].height);
    EXPECT_EQ(3, lines->Data()[1].startCharIdx);

    // A single record of each kind is copied too.
    ASSERT_TRUE(generator->Populate(zx::String::FromUtf8(""), settings));
    ASSERT_TRUE(generator->Populate(zx::String::FromUtf8("a"), settings));
    lines = generator->GetLinesArray();
    ASSERT_EQ(1, lines->GetLength());
    EXPECT_EQ(12, lines->Data()[0].height);
    characters = generator->GetCharactersArray();
    ASSERT_EQ(2, characters->GetLength()) << "the character and the end";
    EXPECT_FLOAT_EQ(8.0f, characters->Data()[1].cursorPos.x);
    generator->Dispose();
    EXPECT_EQ(nullptr, generator->m_Ptr) << "the native generator went with the disposal";
}
// Lines past the extents are generated only when the settings ask for them.
TEST_F(TextGeneratorArraysTest, OnlyTheOutOfBoundsFlagGeneratesTheLinesPastTheExtents)
{
    api::TextGenerationSettings settings{};
    settings.font = Handle<api::Font>(m_Font);
    settings.color = api::Color(1, 1, 1, 1);
    settings.lineSpacing = 1.0f;
    settings.generationExtents = api::Vector2(500, 12); // one line high
    for (bool outOfBounds : {false, true})
    {
        settings.generateOutOfBounds = outOfBounds;
        zx::Ref<api::TextGenerator> generator = zx::New<api::TextGenerator>();
        generator->Populate(zx::String::FromUtf8("ab\ncd"), settings);
        EXPECT_EQ(outOfBounds ? 2 : 1, generator->get_lineCount()) << outOfBounds;
        EXPECT_EQ(outOfBounds ? 24 : 12, generator->get_vertexCount()) << outOfBounds;
        generator->Dispose();
    }
}
} // namespace

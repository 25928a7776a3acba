// The script text generator's settings compare field by field: each field that differs makes them unequal,
// floats within the approximate tolerance do not, and the out-of-bounds flag is not compared.
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/IMGUI/ScriptApi/TextGenerator.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
using TextGenerationSettingsTest = ScriptApiFixture;

TEST_F(TextGenerationSettingsTest, EachComparedFieldTellsSettingsApart)
{
    // Value-initialization leaves the unnamed fields at zero or false, so a row that turns a flag
    // on or picks another enumerator really departs from the base.
    api::TextGenerationSettings base{};
    base.color = api::Color(1, 1, 1, 1);
    base.fontSize = 14;
    base.lineSpacing = 1.0f;
    // Near 200 neighbouring floats lie about 1.5e-5 apart, so the row adding 1e-5 rounds up to the
    // next float. The value does change, and the expected equality has to come from the tolerance.
    base.generationExtents = api::Vector2(200, 100);
    base.pivot = api::Vector2(0.5f, 0.5f);
    using Change = std::function<void(api::TextGenerationSettings&)>;
    // Each lambda has its own type; std::function gives them the common one an array needs.
    const struct
    {
        const char* what;
        Change change;
        bool equal;
    } cases[] = {
        {"unchanged", [](auto&) {}, true},
        {"out of bounds only", [](auto& s) { s.generateOutOfBounds = true; }, true},
        {"extents a hair wider", [](auto& s) { s.generationExtents.x += 1e-5f; }, true},
        {"extents wider", [](auto& s) { s.generationExtents.x = 201; }, false},
        {"extents taller", [](auto& s) { s.generationExtents.y = 101; }, false},
        {"pivot left", [](auto& s) { s.pivot.x = 0; }, false},
        {"pivot up", [](auto& s) { s.pivot.y = 1; }, false},
        {"font size", [](auto& s) { s.fontSize = 15; }, false},
        {"line spacing", [](auto& s) { s.lineSpacing = 1.5f; }, false},
        {"colour", [](auto& s) { s.color.g = 0.5f; }, false},
        {"anchor", [](auto& s) { s.textAnchor = api::TextAnchor::LowerRight; }, false},
        {"rich text", [](auto& s) { s.richText = true; }, false},
        {"best fit", [](auto& s) { s.resizeTextForBestFit = true; }, false},
        {"horizontal overflow", [](auto& s) { s.horizontalOverflow = api::HorizontalWrapMode::Overflow; }, false},
        {"vertical overflow", [](auto& s) { s.verticalOverflow = api::VerticalWrapMode::Overflow; }, false},
    };
    for (const auto& c : cases)
    {
        // A fresh copy per row, so that one row's change does not carry over into the next.
        api::TextGenerationSettings other = base;
        c.change(other);
        EXPECT_EQ(c.equal, base.Equals(other)) << c.what;
        // Compared the other way round too: the result must not depend on which side holds the
        // changed value.
        EXPECT_EQ(c.equal, other.Equals(base)) << c.what;
    }
}

TEST_F(TextGenerationSettingsTest, WithoutADynamicFontTheOverridesAreDroppedWithAWarning)
{
    // The two texts are searched for in the log letter for letter, so a change to the logged
    // wording has to be made here as well.
    const char kOverrides[] = "Font size and style overrides are only supported for dynamic fonts.";
    const char kBestFit[] = "BestFit is only suppoerted for dynamic fonts.";
    const struct
    {
        int32_t size;
        api::FontStyle style;
        bool bestFit;
        const char* warning; // none when null
    } cases[] = {
        {0, api::FontStyle::Normal, false, nullptr},
        {14, api::FontStyle::Normal, false, kOverrides},
        {0, api::FontStyle::Bold, false, kOverrides},
        {0, api::FontStyle::Normal, true, kBestFit},
    };
    zx::Ref<api::TextGenerator> generator = zx::New<api::TextGenerator>();
    for (const auto& c : cases)
    {
        // No font is set, which is what makes this the case without a dynamic font. Each row moves
        // at most one setting off its default, so a warning can be tied to that setting.
        api::TextGenerationSettings s{};
        s.fontSize = c.size;
        s.fontStyle = c.style;
        s.resizeTextForBestFit = c.bestFit;
        // Made anew inside the loop, so the count below covers this row's call and not the
        // warnings of earlier rows.
        LogCapture log;
        const api::TextGenerationSettings validated = generator->ValidatedSettings(s);
        EXPECT_EQ(0, validated.fontSize) << c.size;
        EXPECT_EQ(api::FontStyle::Normal, validated.fontStyle) << c.size;
        EXPECT_FALSE(validated.resizeTextForBestFit) << c.size;
        // The first row asks for nothing and must stay silent: dropping overrides that were never
        // set is no reason to warn.
        EXPECT_EQ(c.warning != nullptr ? 1u : 0u, log.Count()) << log.All();
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.Contains(c.warning)) << log.All();
        }
    }
}
} // namespace

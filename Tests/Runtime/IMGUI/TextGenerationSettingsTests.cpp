// The script text generator's settings compare field by field: each field that differs makes them unequal,
// floats within the approximate tolerance do not, and the out-of-bounds flag is not compared.
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/IMGUI/ScriptApi/TextGenerator.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
using TextGenerationSettingsTest = ScriptApiFixture;

TEST_F(TextGenerationSettingsTest, EachComparedFieldTellsSettingsApart)
{
    api::TextGenerationSettings base{};
    base.color = api::Color(1, 1, 1, 1);
    base.fontSize = 14;
    base.lineSpacing = 1.0f;
    base.generationExtents = api::Vector2(200, 100);
    base.pivot = api::Vector2(0.5f, 0.5f);
    using Change = std::function<void(api::TextGenerationSettings&)>;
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
        api::TextGenerationSettings other = base;
        c.change(other);
        EXPECT_EQ(c.equal, base.Equals(other)) << c.what;
        EXPECT_EQ(c.equal, other.Equals(base)) << c.what;
    }
}
} // namespace

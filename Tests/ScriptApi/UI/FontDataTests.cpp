// The font settings record: its defaults, and stored sizes clamped after loading but not when written.
#include <gtest/gtest.h>

#include "ScriptApi/UI/FontData.h"

using api::ui::FontData;

TEST(FontDataTest, DefaultsAndStoredSizeRepair)
{
    EXPECT_EQ(0, FontData{}.m_FontSize);
    EXPECT_FALSE(FontData{}.m_RichText);

    const FontData defaults = FontData::get_defaultFontData();
    EXPECT_EQ(14, defaults.m_FontSize);
    EXPECT_EQ(10, defaults.m_MinSize);
    EXPECT_EQ(40, defaults.m_MaxSize);
    EXPECT_TRUE(defaults.m_RichText);
    EXPECT_EQ(1.0f, defaults.m_LineSpacing);
    EXPECT_EQ(api::TextAnchor::UpperLeft, defaults.m_Alignment);
    EXPECT_EQ(api::HorizontalWrapMode::Wrap, defaults.m_HorizontalOverflow);
    EXPECT_EQ(api::VerticalWrapMode::Truncate, defaults.m_VerticalOverflow);

    FontData data = defaults;
    data.set_fontSize(500);
    EXPECT_EQ(500, data.get_fontSize()); // written at run time: unchecked
    data.set_minSize(1000);
    data.set_maxSize(-4);
    data.OnAfterDeserialize();
    EXPECT_EQ(300, data.m_FontSize);
    EXPECT_EQ(300, data.m_MinSize);
    EXPECT_EQ(0, data.m_MaxSize);
}

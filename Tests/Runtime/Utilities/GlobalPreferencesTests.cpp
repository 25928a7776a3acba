// Global preferences over the player-preferences store, and the copy buffer.
#include <gtest/gtest.h>

#include "Runtime/Utilities/CopyBuffer.h"
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Runtime/Utilities/UserDefaults.h"
#include "Runtime/Utilities/UserDefaultsPlayerPrefs.h"
#include "Tests/Runtime/Utilities/UserDefaultsTestHome.h"

namespace
{
TEST(GlobalPreferences, StringsAndBooleansPersist)
{
    UserDefaultsTestHome home;
    EXPECT_EQ(GetGlobalPreference("StatsDone"), "");
    EXPECT_FALSE(GetGlobalBoolPreference("StatsDone", false));
    SetGlobalBoolPreference("StatsDone", true);
    EXPECT_EQ(GetGlobalPreference("StatsDone"), "yes");
    ASSERT_TRUE(PlayerPrefs::Sync());

    // A fresh store over the same file sees what was saved.
    UserDefaults reread(UserDefaults::GetStandardFilePath());
    EXPECT_EQ(reread.GetValue("StatsDone").stringValue, "yes");

    const struct
    {
        const char* stored;
        bool withDefaultFalse;
        bool withDefaultTrue;
    } cases[] = {
        {"yes", true, true}, {"no", false, false}, {"Yes", false, true}, {"", false, true}, {"1", false, true},
    };
    for (const auto& c : cases)
    {
        SetGlobalPreference("Flag", c.stored);
        EXPECT_EQ(GetGlobalBoolPreference("Flag", false), c.withDefaultFalse) << c.stored;
        EXPECT_EQ(GetGlobalBoolPreference("Flag", true), c.withDefaultTrue) << c.stored;
    }
    SetGlobalBoolPreference("Flag", false);
    EXPECT_EQ(GetGlobalPreference("Flag"), "no");

    // A value of another kind is no string.
    PlayerPrefs::SetInt("Number", 1);
    EXPECT_EQ(GetGlobalPreference("Number"), "");
    EXPECT_TRUE(GetGlobalBoolPreference("Number", true));
}

TEST(CopyBuffer, ReplacesItsText)
{
    SetCopyBuffer("copied text");
    EXPECT_EQ(GetCopyBuffer(), "copied text");
    SetCopyBuffer("");
    EXPECT_EQ(GetCopyBuffer(), "");
}
} // namespace

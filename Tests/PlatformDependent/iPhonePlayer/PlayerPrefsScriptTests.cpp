// PlayerPrefs from script: key mapping, the read rules of each kind, null and NUL-cut text, and the
// registered names its members resolve.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlatformDependent/iPhonePlayer/ScriptApi/PlayerPrefs.h"
#include "Platform/Zentrix/InternalCalls.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Utilities/UserDefaults.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Runtime/Utilities/UserDefaultsTestHome.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Prefs = api::PlayerPrefs;
using zx::Str;

// Calls the script-facing preferences and checks them against the UserDefaults store behind them.
// Values are written through the script class, or straight into the store where a test needs a
// particular number kind. A read returns the stored value only if its kind suits the getter, and
// otherwise the caller's default. The save test opens a second store on the same file to see what
// was really written.
class PlayerPrefsScriptTest : public ScriptApiFixture
{
protected:
    UserDefaultsTestHome m_Home;
};

TEST_F(PlayerPrefsScriptTest, ReadsFollowTheKindOfTheStoredValue)
{
    // Both spellings name one entry, whichever of them is used to write, look up or delete it.
    Prefs::SetInt(Str("a@b"), 12);
    EXPECT_EQ(Prefs::GetInt(Str("a_b")), 12);
    EXPECT_TRUE(Prefs::HasKey(Str("a@b")) && Prefs::HasKey(Str("a_b")));
    Prefs::DeleteKey(Str("a_b"));
    EXPECT_FALSE(Prefs::HasKey(Str("a@b")));
    Prefs::SetInt(Str("a_b"), 1);
    Prefs::DeleteKey(Str("a@b"));
    EXPECT_FALSE(Prefs::HasKey(Str("a_b")));

    Prefs::SetFloat(Str("f"), 2.5f);
    Prefs::SetInt(Str("i"), -1);
    Prefs::SetString(Str("s"), Str(""));
    // These two entries are stored with kinds "c" and "B". GetInt accepts the first, while the
    // second exists for HasKey but gives the default from all three getters.
    UserDefaults::GetStandard().SetNumber("c", "c", 1);
    UserDefaults::GetStandard().SetNumber("B", "B", 1);
    const struct
    {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    } cases[] = {
        // defaults: 7, 9.5 and "d"
        {"f", 7, 2.5f, "d"}, {"i", -1, 9.5f, "d"}, {"s", 7, 9.5f, ""}, {"c", 1, 9.5f, "d"}, {"B", 7, 9.5f, "d"},
    };
    // There is no conversion between kinds: "f" holds 2.5, so GetInt returns its default 7,
    // GetFloat returns 2.5 and GetString returns "d".
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Prefs::GetInt(Str(c.key), 7), c.asInt);
        EXPECT_EQ(Prefs::GetFloat(Str(c.key), 9.5f), c.asFloat);
        EXPECT_EQ(Prefs::GetString(Str(c.key), Str("d"))->ToUtf8(), c.asString);
        EXPECT_TRUE(Prefs::HasKey(Str(c.key)));
    }
    EXPECT_EQ(Prefs::GetInt(Str("missing")), 0);
    EXPECT_EQ(Prefs::GetFloat(Str("missing")), 0.0f);
    EXPECT_EQ(Prefs::GetString(Str("missing"))->ToUtf8(), "");
    // A stored zero counts as a value, so the default 7 is not used.
    UserDefaults::GetStandard().SetNumber("c", "c", 0);
    EXPECT_EQ(Prefs::GetInt(Str("c"), 7), 0);
}

TEST_F(PlayerPrefsScriptTest, NullsAndNulCharacters)
{
    // Storing a null string still creates the key, so the read below does not fall back to "d".
    Prefs::SetString(Str("n"), zx::Ref<zx::String>());
    EXPECT_TRUE(Prefs::HasKey(Str("n")));
    EXPECT_EQ(Prefs::GetString(Str("n"), Str("d"))->ToUtf8(), "");

    Prefs::SetInt(zx::Ref<zx::String>(), 4);
    EXPECT_EQ(Prefs::GetInt(Str("")), 4);

    // The explicit length 3 keeps the NUL inside the string; without it the constructor would stop
    // there and nothing would be tested. Key and value are both cut, so "k" finds "v".
    Prefs::SetString(Str(std::string("k\0x", 3)), Str(std::string("v\0w", 3)));
    EXPECT_EQ(Prefs::GetString(Str("k"))->ToUtf8(), "v");
}

TEST_F(PlayerPrefsScriptTest, SaveWritesTheStoreThatARestartReads)
{
    Prefs::SetInt(Str("kept"), 3);
    Prefs::Save();
    // Set after the save, so it exists only in memory and the store reopened from the file must
    // not have it.
    Prefs::SetInt(Str("lost"), 4);
    UserDefaults restarted(UserDefaults::GetStandardFilePath());
    EXPECT_EQ(restarted.GetValue("kept").intValue, 3);
    EXPECT_FALSE(restarted.HasKey("lost"));
}

TEST_F(PlayerPrefsScriptTest, MembersResolveByTheirSignatures)
{
    for (const char* name : {"TrySetInt", "TrySetFloat", "TrySetSetString", "GetInt", "GetFloat", "GetString",
                             "HasKey", "DeleteKey", "Save"})
        EXPECT_NE(zx::ResolveInternalCall((std::string("VeltoEngine.PlayerPrefs::") + name).c_str()), nullptr) << name;
    // A name followed by its parameter list resolves too, not just the bare name used above.
    EXPECT_NE(zx::ResolveInternalCall("VeltoEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)"), nullptr);
}
} // namespace

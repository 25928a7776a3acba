// The user-defaults store: typed values through the file, atomic replacement, damaged files, and
// the preference functions' key mapping and read rules.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <limits>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Runtime/Utilities/UserDefaults.h"
#include "Runtime/Utilities/UserDefaultsPlayerPrefs.h"
#include "Tests/Runtime/Utilities/UserDefaultsTestHome.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(UserDefaults, TypedValuesRoundTripThroughTheFile)
{
    TemporaryFolder folder;
    const std::string path = folder / "prefs/store"; // the folder is made on first write
    // The explicit length keeps the part behind the NUL; without it the string would end there.
    // Keys and values with spaces, line ends and NULs show that the file finds their ends by
    // stored lengths and not by separators.
    const std::string oddKey("key with spaces\nand a newline and \0 a NUL", 41);
    {
        UserDefaults store(path);
        store.SetInt("int", -1);
        store.SetInt("big", std::numeric_limits<int64_t>::min());
        store.SetFloat("float", 0.1f);
        store.SetFloat("inf", std::numeric_limits<float>::infinity());
        store.SetString("empty", "");
        // The text imitates a record of the file, with numbers, a kind letter and a line end, so a
        // reader that searched for such marks would split it.
        store.SetString(oddKey, std::string("12 s 3 x\n\0\xff", 11));
        store.SetString("replaced", "first");
        // Setting a key again replaces the kind as well as the value, so the string must not come
        // back after loading.
        store.SetInt("replaced", 5);
        store.SetString("gone", "x");
        store.RemoveKey("gone");
        store.SetDictionary("dictionary", {{"Id", "7"}, {"", ""}, {"odd 2 s", std::string("1 \n\0", 4)}});
        store.SetDictionary("no entries", {});
        ASSERT_TRUE(store.Synchronize());
    }
    // A second object on the same path has none of the first one's memory, so what it returns was
    // read from the file.
    UserDefaults store(path);
    EXPECT_EQ(store.GetValue("int").kind, UserDefaults::kIntValue);
    EXPECT_EQ(store.GetValue("int").intValue, -1);
    EXPECT_EQ(store.GetValue("big").intValue, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(store.GetValue("float").kind, UserDefaults::kFloatValue);
    EXPECT_EQ(store.GetValue("float").floatValue, 0.1f);
    EXPECT_TRUE(std::isinf(store.GetValue("inf").floatValue));
    EXPECT_EQ(store.GetValue("empty").kind, UserDefaults::kStringValue);
    EXPECT_EQ(store.GetValue("empty").stringValue, "");
    EXPECT_EQ(store.GetValue(oddKey).stringValue, std::string("12 s 3 x\n\0\xff", 11));
    EXPECT_EQ(store.GetValue("replaced").kind, UserDefaults::kIntValue);
    EXPECT_FALSE(store.HasKey("gone"));
    // An absent key gives a value of kind kNoValue, which differs from the stored empty string and
    // the stored empty dictionary checked here.
    EXPECT_EQ(store.GetValue("missing").kind, UserDefaults::kNoValue);
    EXPECT_EQ(store.GetValue("dictionary").kind, UserDefaults::kDictionaryValue);
    const std::map<std::string, std::string> dictionary{{"Id", "7"}, {"", ""}, {"odd 2 s", std::string("1 \n\0", 4)}};
    EXPECT_EQ(store.GetValue("dictionary").dictionaryValue, dictionary);
    EXPECT_EQ(store.GetValue("no entries").kind, UserDefaults::kDictionaryValue);
    EXPECT_TRUE(store.GetValue("no entries").dictionaryValue.empty());
}

// The new contents go to a temporary file which then replaces the real one. The hook runs between
// these two steps, and returning false ends the write there, as if the process had died, so the
// old file must still be whole.
TEST(UserDefaults, WriteInterruptedBeforeTheRenameLeavesThePreviousFile)
{
    TemporaryFolder folder;
    const std::string path = folder / "store";
    UserDefaults store(path);
    store.SetString("Language", "English");
    ASSERT_TRUE(store.Synchronize());
    const std::string before = TemporaryFolder::ReadFile(path);

    std::string temporary;
    store.SetBeforeReplaceHook([&](const std::string& tempPath) {
        temporary = tempPath;
        return false;
    });
    store.SetString("Language", "German");
    EXPECT_FALSE(store.Synchronize());
    EXPECT_EQ(TemporaryFolder::ReadFile(path), before);
    EXPECT_NE(TemporaryFolder::ReadFile(temporary).find("German"), std::string::npos);
    // Loads the path afresh, since the first store already holds German in memory.
    EXPECT_EQ(UserDefaults(path).GetValue("Language").stringValue, "English");

    // The next write goes through over the stale temporary file.
    store.SetBeforeReplaceHook(nullptr);
    // Nothing was set since the failed call, so German reaching the file shows that a failed write
    // leaves the change pending for the next one.
    ASSERT_TRUE(store.Synchronize());
    EXPECT_EQ(UserDefaults(path).GetValue("Language").stringValue, "German");
    EXPECT_TRUE(TemporaryFolder::ReadFile(temporary).empty());
}

TEST(UserDefaults, DamagedFilesLoadEmptyWithAnError)
{
    TemporaryFolder folder;
    // The good form is a header line with the number 1, then one record per line: kind letter, key
    // length, key, value. Strings carry a length before their text, and dictionaries an entry
    // count before length-prefixed pairs. Each row breaks this once: "i 3 abc" ends before its
    // value, and the key length 18446744073709551615 is the largest 64-bit number, so adding it to
    // a read position would wrap round.
    const char* bad[] = {
        "",
        "not ours\n",
        "VeltoUserDefaults 2\n",
        "VeltoUserDefaults 1\ni 3 abc\n",
        "VeltoUserDefaults 1\ni 3 abc x\n",
        "VeltoUserDefaults 1\nf 1 a nope\n",
        "VeltoUserDefaults 1\ns 1 a 99999999999 short\n",
        "VeltoUserDefaults 1\ns 18446744073709551615 a\n",
        "VeltoUserDefaults 1\nq 1 a 1\n",
        "VeltoUserDefaults 1\ni 1 a 1",                 // no line end
        "VeltoUserDefaults 1\ni 1 a 99999999999999999999\n", // out of range
        "VeltoUserDefaults 1\nd 1 a 2 1 k 1 v\n",           // fewer entries than counted
        "VeltoUserDefaults 1\nd 1 a 1 1 k 5 v\n",           // an entry longer than the file
    };
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        const std::string path = folder.WriteFile("store", text);
        LogCapture capture;
        UserDefaults store(path);
        // Several rows hold a record for "a" that is partly readable, such as the one without a
        // line end. Nothing of it may be kept.
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_TRUE(capture.Contains("Ignoring the user defaults file " + path));
        // Writing replaces the damaged file with a sound one.
        store.SetInt("a", 2);
        ASSERT_TRUE(store.Synchronize());
        EXPECT_EQ(UserDefaults(path).GetValue("a").intValue, 2);
    }
}

TEST(UserDefaults, StoresWithoutAFileAndUnwritableFiles)
{
    // An empty path means a store without a file: values work in memory, and Synchronize reports
    // false because nothing can be saved.
    UserDefaults memoryOnly("");
    memoryOnly.SetInt("a", 1);
    EXPECT_EQ(memoryOnly.GetValue("a").intValue, 1);
    EXPECT_FALSE(memoryOnly.Synchronize());

    TemporaryFolder folder;
    // A regular file stands where the store's folder would have to be, so the folder cannot be
    // created whatever rights the process has.
    const std::string blocker = folder.WriteFile("blocker", "");
    UserDefaults unwritable(blocker + "/store");
    unwritable.SetInt("a", 1);
    LogCapture capture;
    EXPECT_FALSE(unwritable.Synchronize());
    EXPECT_EQ(capture.Count(), 1u);
    // A failed write must not cost the caller the value in memory.
    EXPECT_EQ(unwritable.GetValue("a").intValue, 1);
}

// Each failure says the system's reason: "Could not write the user defaults file" alone hid a full disk.
TEST(UserDefaults, AFailedWriteSaysWhy)
{
    TemporaryFolder folder;
    const std::string blocker = folder.WriteFile("blocker", "");
    const std::string inTheWay = folder / "in the way";
    // The file inside makes "in the way" a folder that is not empty, so renaming a file onto that
    // name fails at the last step of the write.
    const std::string held = folder.WriteFile("in the way/held", "");
    const std::string roomy = folder / "roomy";
    struct Case
    {
        std::string path;
        std::string said;
        bool small; // the process may write only a few bytes into a file, as a full disk allows
    } cases[] = {
        {blocker + "/store", "Could not create the user defaults folder " + blocker + ": a file has its name", false},
        {blocker + "/deeper/store", "Could not create the user defaults folder " + blocker + "/deeper: ", false},
        {inTheWay, "Could not replace the user defaults file " + inTheWay + ": Is a directory", false},
        {roomy, "Could not write the user defaults file " + roomy + ": File too large", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        UserDefaults store(c.path);
        // At 4096 characters the contents go far beyond the 64-byte limit set below, so the
        // limited case cannot succeed by being short.
        store.SetString("long", std::string(4096, 'x'));
        struct rlimit before = {};
        getrlimit(RLIMIT_FSIZE, &before);
        // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write call fails with an error instead, and that error gives the
        // "File too large" text.
        void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
        if (c.small)
        {
            struct rlimit small = before;
            // Lowers the soft limit and leaves the hard one alone, so the process may raise it
            // again afterwards without special rights.
            small.rlim_cur = 64;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        LogCapture capture;
        const bool written = store.Synchronize();
        // Limit and signal handler go back before the expectations, so a failing check cannot
        // leave the rest of the test program unable to write files.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(written);
        EXPECT_TRUE(capture.Contains(c.said)) << capture.All();
        // Exactly one message: a failure early in the write must not be followed by reports from
        // the later steps.
        EXPECT_EQ(1u, capture.Count()) << capture.All();
    }
    EXPECT_EQ("", TemporaryFolder::ReadFile(held));
}

// Two processes on one home wrote one temporary file over each other: the second rename found it gone
// ("Could not replace"), or a file renamed while the other still wrote it held a mixture.
TEST(UserDefaults, TwoProcessesOnOneFileEachWriteItWhole)
{
    TemporaryFolder folder;
    const std::string path = folder / "store";
    pid_t children[2] = {};
    for (int c = 0; c < 2; ++c)
    {
        // The store is created inside each child, so the processes share the path and no object.
        // Each then writes 60 times while the other does the same.
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0)
        {
            UserDefaults store(path);
            for (int round = 0; round < 60; ++round)
            {
                // Length and letter both follow from the writer's number: child 0 writes 1000
                // times 'a', child 1 writes 1100 times 'b'. A file mixed from both would therefore
                // show.
                store.SetString("filler", std::string(size_t(1000 + 100 * c), char('a' + c)));
                store.SetInt("writer", c);
                if (!store.Synchronize())
                    _exit(1);
            }
            // Leaves without running destructors or exit handlers, so the child does not destroy
            // its copy of the temporary folder object while the parent and the other child still
            // use the folder.
            _exit(0);
        }
    }
    for (const pid_t child : children)
    {
        int status = 0;
        // Waiting for both children comes before the file is read, so no write is under way by
        // then. A child that failed a save exits with 1 and is caught here.
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    LogCapture capture;
    UserDefaults store(path);
    EXPECT_EQ(0u, capture.Count()) << capture.All();
    // Either child may have written last, so the stored number decides which filler is expected: 1
    // asks for 1100 times 'b'.
    const int64_t writer = store.GetValue("writer").intValue;
    EXPECT_EQ(std::string(size_t(1000 + 100 * writer), char('a' + writer)), store.GetValue("filler").stringValue);
}

TEST(PlayerPrefs, KeysMapAtSignsToUnderscores)
{
    UserDefaultsTestHome home;
    // Every at sign becomes an underscore and existing underscores stay, so "user@level" and
    // "user_level" name the same entry, as the calls below rely on.
    EXPECT_EQ(PlayerPrefs::GetPreferencesKey("a@b@@c_"), "a_b__c_");
    // A key ends at its first NUL. The same cut applies to string values, which is why
    // "v\0ignored" reads back as "v" further down.
    EXPECT_EQ(PlayerPrefs::GetPreferencesKey(std::string("cut\0@", 5)), "cut");

    PlayerPrefs::SetInt("user@level", 12);
    EXPECT_EQ(PlayerPrefs::GetInt("user_level"), 12);
    EXPECT_TRUE(PlayerPrefs::HasKey("user_level"));
    PlayerPrefs::DeleteKey("user_level");
    EXPECT_FALSE(PlayerPrefs::HasKey("user@level"));

    PlayerPrefs::SetString(std::string("k\0ignored", 9), std::string("v\0ignored", 9));
    EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
}

TEST(PlayerPrefs, ValuesOfAnotherKindReadAsTheDefault)
{
    UserDefaultsTestHome home;
    PlayerPrefs::SetFloat("f", 2.5f);
    PlayerPrefs::SetInt("i", -1);
    PlayerPrefs::SetString("s", "");
    // Each row reads one key through all three getters. Just the getter of the stored kind returns
    // the value and the others fall back to the given default: nothing is converted, so 2.5 does
    // not read as the integer 2.
    const struct
    {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    } cases[] = {
        // defaults used below: 7, 9.5 and "d"
        {"f", 7, 2.5f, "d"},
        {"i", -1, 9.5f, "d"},
        {"s", 7, 9.5f, ""},
        {"missing", 7, 9.5f, "d"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 7), c.asInt);
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, 9.5f), c.asFloat);
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "d"), c.asString);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    EXPECT_TRUE(PlayerPrefs::HasKey("f") && PlayerPrefs::HasKey("i") && PlayerPrefs::HasKey("s"));

    // Integers are stored sign-extended and read back truncated to 32 bits.
    UserDefaults::GetStandard().SetInt("wide", 0x100000005ll);
    // 0x100000005 is 2 to the power of 32 plus 5, so the low 32 bits leave 5.
    EXPECT_EQ(PlayerPrefs::GetInt("wide"), 5);
    EXPECT_EQ(UserDefaults::GetStandard().GetValue("i").intValue, -1);
}

TEST(PlayerPrefs, StandardStoreFollowsTheHomeFolder)
{
    std::string firstFile;
    {
        UserDefaultsTestHome first;
        firstFile = UserDefaults::GetStandardFilePath();
        EXPECT_EQ(firstFile, first.Folder() / "Library/Preferences/velto.userdefaults");
        PlayerPrefs::SetInt("VeltoGraphicsQuality", 2);
        {
            UserDefaultsTestHome second;
            // The second home has a store file of its own, so a value set under the first must not
            // be visible here.
            EXPECT_FALSE(PlayerPrefs::HasKey("VeltoGraphicsQuality"));
            // Leaving the first home wrote its unsaved value.
            EXPECT_EQ(UserDefaults(firstFile).GetValue("VeltoGraphicsQuality").intValue, 2);
        }
        // The inner home's destructor has restored the first folder. The default 3 differs from
        // the stored 2, so the value must come from the first home's file again.
        EXPECT_EQ(PlayerPrefs::GetInt("VeltoGraphicsQuality", 3), 2);
    }
}
TEST(PlayerPrefs, NumbersOfOtherTypeCodesFollowTheReadRules)
{
    UserDefaultsTestHome home;
    UserDefaults& store = UserDefaults::GetStandard();
    // The code given with a number decides which getter accepts it: "c" and "s" read as integers,
    // "d" reads as a float, and "B" reads as neither, though HasKey finds it in each case.
    store.SetNumber("bool", "c", 1);
    store.SetNumber("cbool", "B", 1);
    store.SetNumber("short", "s", -3);
    store.SetNumber("double", "d", 4);
    const struct
    {
        const char* key;
        int asInt;
        float asFloat;
    } cases[] = {
        {"bool", 1, 9.5f},
        {"cbool", 7, 9.5f},
        {"short", -3, 9.5f},
        {"double", 7, 4.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 7), c.asInt);
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, 9.5f), c.asFloat);
        EXPECT_TRUE(PlayerPrefs::HasKey(c.key));
    }

    // The codes survive the file; "d" is kept as a float number, which reads the same.
    ASSERT_TRUE(store.Synchronize());
    UserDefaults reread(store.GetFilePath());
    EXPECT_EQ(reread.GetValue("bool").typeCode, "c");
    EXPECT_EQ(reread.GetValue("cbool").typeCode, "B");
    EXPECT_EQ(reread.GetValue("short").intValue, -3);
    EXPECT_EQ(reread.GetValue("double").kind, UserDefaults::kFloatValue);
}

TEST(UserDefaults, FilesWrittenBeforeTypeCodesLoadWithTheSetterCodes)
{
    TemporaryFolder folder;
    UserDefaults old(folder.WriteFile("old", "VeltoUserDefaults 1\ni 1 a 5\nf 1 b 1.5\n"));
    // The old records hold just a kind letter, i or f, and no code. Loading must supply one: "q"
    // for integers and "f" for floats.
    EXPECT_EQ(old.GetValue("a").typeCode, "q");
    EXPECT_EQ(old.GetValue("a").intValue, 5);
    EXPECT_EQ(old.GetValue("b").typeCode, "f");
}

} // namespace

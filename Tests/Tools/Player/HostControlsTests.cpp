// Host controls: the control script's grammar, commands read from a pipe without blocking, and signals.
#include "Platform/Services/Store.h"
#include "Tools/Player/HostControls.h"
#include "Tools/Player/PlayerOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/ioctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace
{
// The commands the player's reference (docs/player.md) names in its control tables: every `…` span in a row's
// first cell, from the life-cycle table to the paragraph after the last one, with the cells' escaped bars read
// as bars.
std::set<std::string> ReferenceCommandForms()
{
    // The path starts from the source tree, so the test doesn't depend on the folder it is run
    // from. If the page can't be opened, the first getline fails, the set stays empty and the
    // caller reports every parsed command as lacking in the page.
    std::ifstream page(std::string(VELTO_SOURCE_DIR) + "/docs/player.md");
    std::set<std::string> forms;
    std::string line;
    bool inTables = false;
    while (std::getline(page, line))
    {
        // `rfind(text, 0) == 0` looks at position 0 alone, so it is a starts-with test. A mention
        // of the same words further along a line neither opens nor closes the range.
        if (line.rfind("Controls, from `--script`", 0) == 0)
            inTables = true;
        else if (inTables && line.rfind("A line with an unknown command", 0) == 0)
            break;
        // A row counts if its first cell opens with a code span. That leaves out prose, the
        // tables' header rows and their `---` separators.
        if (!inTables || line.rfind("| `", 0) != 0)
            continue;
        // The first cell runs from just after the leading bar to the next bar that has no
        // backslash before it: "| `a \| b` | text |" gives " `a | b` ".
        std::string cell;
        for (size_t i = 1; i < line.size() && line[i] != '|'; ++i)
        {
            // Stepping over the backslash here puts `i` on the bar inside the loop body, after the
            // loop's own test for a bar has run. The bar is therefore copied into the cell and
            // doesn't end it.
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|')
                ++i;
            cell += line[i];
        }
        // Backticks are taken in pairs. In "`a` `b`" the first pair is at 0 and 2, which inserts
        // "a"; the search resumes at 3, finds the next opening one at 4 and inserts "b". Without
        // the step past the closing backtick it would be read as an opening one.
        for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open))
        {
            const size_t close = cell.find('`', open + 1);
            if (close == std::string::npos)
                break;
            forms.insert(cell.substr(open + 1, close - open - 1));
            open = close + 1;
        }
    }
    return forms;
}

// Gives each form its own indented line, in the set's sorted order, for a failure message. An
// empty set gives an empty text.
std::string Listed(const std::set<std::string>& forms)
{
    std::string text;
    for (const std::string& form : forms)
        text += "\n  " + form;
    return text;
}

// The help, the parser's table and the reference's tables name the same commands: none can gain or lose one
// alone, and every command the player knows has a form there.
TEST(HostControls, TheHelpAndThePlayerReferenceNameEveryCommandTheParserReads)
{
    const std::string usage = GetPlayerUsage();
    std::set<std::string> parsed, verbs;
    for (const std::string& word : LifeCycleCommandWords())
    {
        parsed.insert(word);
        verbs.insert(word);
        // The blank before the word and the comma or line end after it keep a word from being
        // matched as part of a longer one.
        EXPECT_TRUE(usage.find(" " + word + ",") != std::string::npos || usage.find(" " + word + "\n") != std::string::npos)
            << word;
    }
    // They stand in one list, a comma between two, that ends its line.
    std::string list;
    for (const std::string& word : LifeCycleCommandWords())
        list += (list.empty() ? "" : ", ") + word;
    // The check above accepts the words wherever they stand in the help; this one pins their
    // order, their separators and the line end right after the last word.
    EXPECT_NE(usage.find("quit): " + list + "\n"), std::string::npos) << usage;
    for (const ScriptCommandForm& form : ScriptCommandForms())
    {
        parsed.insert(form.form);
        verbs.insert(form.verb);
        // The form must start with its verb as a whole word. When the form is longer than the
        // verb, a blank has to follow the verb; when the two are equal, the character at the
        // verb's length is the terminating zero and nothing more is asked for.
        EXPECT_EQ(std::string(form.form).rfind(std::string(form.verb) + (form.form[std::strlen(form.verb)] ? " " : ""), 0),
                  0u) << form.form;
        // A form has to open an indented help line. The 3 below is the length of "\n  ", so
        // `after` is the character following the form, which must be a blank or a line end. If the
        // form isn't found, `after` is meaningless, and the test of `at` comes first so that it is
        // not used as an index.
        const size_t at = usage.find("\n  " + std::string(form.form));
        const size_t after = at + 3 + std::strlen(form.form);
        EXPECT_TRUE(at != std::string::npos && (usage[after] == ' ' || usage[after] == '\n')) << form.form;
        EXPECT_NE(usage.find(form.what), std::string::npos) << form.form;
    }
    // Walks the enumeration by number, so it relies on the commands running from 0 to
    // kHostCommandCount - 1 without gaps. A command added without a name or without a help form
    // fails here.
    for (int command = 0; command < kHostCommandCount; ++command)
    {
        const std::string name = HostCommandName(HostCommand(command));
        EXPECT_NE("?", name) << command << " has no name";
        // The verb is the name's first word, so "tap object" is looked up as "tap". In a one-word
        // name find returns npos and substr keeps the whole name.
        EXPECT_TRUE(verbs.count(name.substr(0, name.find(' ')))) << name << " has no form in the help";
    }

    const std::set<std::string> reference = ReferenceCommandForms();
    std::set<std::string> onlyParsed, onlyReference;
    // set_difference needs both ranges sorted the same way, which two std::set of strings give. It
    // yields what is in the first and not in the second, hence one call for each direction.
    std::set_difference(parsed.begin(), parsed.end(), reference.begin(), reference.end(),
                        std::inserter(onlyParsed, onlyParsed.end()));
    std::set_difference(reference.begin(), reference.end(), parsed.begin(), parsed.end(),
                        std::inserter(onlyReference, onlyReference.end()));
    EXPECT_TRUE(onlyParsed.empty()) << "docs/player.md's tables lack:" << Listed(onlyParsed);
    EXPECT_TRUE(onlyReference.empty()) << "the parser reads none of docs/player.md's:" << Listed(onlyReference);
}

TEST(HostControls, ControlScriptsParseTickStampedCommandsAndRefuseAnythingElse)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    // The script mixes what the grammar lets pass: a comment, an empty line, leading blanks, a tab
    // between tick and command, a blank and a carriage return at the end, two commands on one
    // tick, and a last line without a newline.
    ASSERT_TRUE(ParseControlScript("# start\n\n0 pause\n  4\tresume \r\n4 focus\n9 unfocus\n12 quit", commands, error));
    ASSERT_EQ(5u, commands.size());
    const HostCommand expected[] = {kHostPause, kHostResume, kHostFocus, kHostUnfocus, kHostQuit};
    const int ticks[] = {0, 4, 4, 9, 12};
    for (size_t i = 0; i < commands.size(); ++i)
    {
        EXPECT_EQ(expected[i], commands[i].command) << i;
        EXPECT_EQ(ticks[i], commands[i].tick) << i;
    }

    // The second text is a part the error must contain. Line numbers count from 1, ticks may
    // repeat but not go back, and 99999999999 is above the largest tick, 1000000000.
    const std::pair<const char*, const char*> bad[] = {
        {"pause\n", "line 1"},
        {"1 pause\n2 jump\n", "line 2"},
        {"-1 pause\n", "line 1"},
        {"1x pause\n", "line 1"},
        {"99999999999 pause\n", "line 1"},
        {"5 pause\n3 resume\n", "line 2: tick 3 comes before tick 5"},
        {"4\n", "line 1"},
    };
    for (const std::pair<const char*, const char*>& c : bad)
    {
        // Emptying the error as well keeps a message left by the previous row from satisfying the
        // search below.
        commands.clear();
        error.clear();
        EXPECT_FALSE(ParseControlScript(c.first, commands, error)) << c.first;
        EXPECT_NE(std::string::npos, error.find(c.second)) << error;
    }
}

// A script saved with a UTF-8 byte-order mark was refused as "the tick '5'...", the mark invisible: at the start
// it is skipped; anywhere else it, and the other characters that print as nothing, are shown escaped.
TEST(HostControls, AByteOrderMarkIsSkippedAtTheStartAndShownElsewhere)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, the 5 would become part of the last escape.
    ASSERT_TRUE(ParseControlScript("\xef\xbb\xbf" "5 quit\n", commands, error)) << error;
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(5, commands[0].tick);
    // The doubled backslashes stand for the visible text \xef in the message, not for the byte.
    // The last row shows that one mark is skipped at the start and no more: the second becomes
    // part of the tick.
    const std::pair<const char*, const char*> cases[] = {
        {"1 pause\n\xef\xbb\xbf" "5 quit\n", "line 2: the tick '\\xef\\xbb\\xbf5' is not a whole number"},
        {"5\xe2\x80\x8b quit\n", "line 1: the tick '5\\xe2\\x80\\x8b' is not a whole number"},
        {"\xef\xbb\xbf\xef\xbb\xbf" "5 quit\n", "line 1: the tick '\\xef\\xbb\\xbf5' is not a whole number"},
    };
    for (const auto& [text, why] : cases)
    {
        commands.clear();
        EXPECT_FALSE(ParseControlScript(text, commands, error)) << text;
        // Compares just the beginning of the message, up to the length of the expected text, so
        // what follows the reason is left open here.
        EXPECT_EQ(std::string(why), error.substr(0, std::strlen(why))) << error;
    }
}

// Each bad line says what is wrong with it, not only that it is no "TICK COMMAND".
TEST(HostControls, EachBadLineSaysWhatIsWrongWithIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"3 key down nosuchkey", "line 1: no key named 'nosuchkey' in the key-name table"},
        {"3 touch down 10 5 5", "line 1: no finger '10' (fingers are 0 to 9)"},
        {"3 orient sideways", "line 1: no orientation 'sideways' (portrait, upside-down, landscape-left, "
                              "landscape-right)"},
        {"3 screenshot a.png 9", "line 1: the screenshot factor is a whole number from 0 to 8 or 'views', not '9'"},
        {"3 jump", "line 1: no command 'jump' (velto-player --help lists the script's commands)"},
        {"3 quit now", "line 1: 'quit' takes nothing after it"},
        {"x quit", "line 1: the tick 'x' is not a whole number from 0 to 1000000000"},
        {"4", "line 1: expected 'TICK COMMAND', and no command follows the tick"},
        {"3 gc auth maybe", "line 1: expected 'gc auth ok|fail'"},
        {"3 store buy maybe", "line 1: expected 'store buy ok|cancel|fail|defer' or 'store load ok|fail' or "
                              "'store sheet ok|fail'"},
        {"3 screenshot \"a b.png", "line 1: the file name's opening quote has no closing one"},
        {"3 screenshot \"a b\".png", "line 1: the quoted file name runs on after its closing quote"},
        {"3 screenshot \"\"", "line 1: the quoted file name is empty"},
    };
    for (const auto& [line, why] : cases)
    {
        std::vector<ScriptedCommand> commands;
        std::string error;
        EXPECT_FALSE(ParseControlScript(line, commands, error)) << line;
        EXPECT_EQ(std::string(why), error.substr(0, std::strlen(why))) << error;
        // Whatever the reason, the message also quotes the line as it was written.
        EXPECT_NE(std::string::npos, error.find(std::string("in '") + line + "'")) << error;
    }
    // Bytes a terminal cannot show come back escaped; letters beyond ASCII stay as they are.
    std::vector<ScriptedCommand> shown;
    std::string why;
    // The length 13 covers the whole text: seven bytes of "3 jump ", three single bytes, a blank
    // and the two bytes of é in UTF-8. The byte \xc3 is escaped since a blank follows it where
    // UTF-8 needs a continuation byte; the same byte inside é is part of a whole letter and stays.
    EXPECT_FALSE(ParseControlScript(std::string("3 jump \x01\xff\xc3 é", 13), shown, why));
    EXPECT_EQ("line 1: no command 'jump' (velto-player --help lists the script's commands), in '3 jump \\x01\\xff\\xc3 é'",
              why);
    // A line longer than a script's line is refused by its number alone (its text would fill the terminal).
    std::vector<ScriptedCommand> commands;
    std::string error;
    // The 4096 letters alone reach the limit, and the tick, the verb and the quotes take the line
    // over it. The good first line shows that the number reported is that of the long line.
    EXPECT_FALSE(ParseControlScript("1 pause\n2 text \"" + std::string(kMaxScriptLineBytes, 'a') + "\"\n", commands,
                                    error));
    EXPECT_EQ("line 2 is longer than 4096 bytes", error);
}

// A file name in double quotes may hold blanks and letters beyond ASCII.
TEST(HostControls, AQuotedScreenshotFileHoldsBlanks)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseControlScript("1 screenshot \"my shots/ünë.png\"\n2 screenshot  \"a b.png\"  3\n", commands,
                                   error))
        << error;
    ASSERT_EQ(2u, commands.size());
    EXPECT_EQ("my shots/ünë.png", commands[0].path);
    // A shot without a factor has key 0. The second line shows that more than one blank may stand
    // before the name and before the factor.
    EXPECT_EQ(0, commands[0].key);
    EXPECT_EQ("a b.png", commands[1].path);
    EXPECT_EQ(3, commands[1].key);
}

// A shot at its factor may be as large as the device renders on a side, and no larger, whichever way the view
// turns.
TEST(HostControls, AScreenshotLargerThanTheDeviceRendersIsRefusedByItsLine)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseControlScript("1 pause\n5 screenshot s.png 8\n", commands, error)) << error;
    // The limit itself is allowed: 2048 * 8 = 16384.
    EXPECT_TRUE(CheckScriptedPoints(commands, 2048, 100, error)) << error;
    EXPECT_FALSE(CheckScriptedPoints(commands, 100, 2049, error));
    EXPECT_EQ("line 2: a screenshot of the 100x2049 view at factor 8 would be 800x16392 pixels, more than the 16384 "
              "pixels on a side the device renders",
              error);
    commands.clear();
    ASSERT_TRUE(ParseControlScript("5 screenshot s.png\n", commands, error)) << error;
    // A shot without a factor is measured at the view's own size, so a view that just meets the
    // limit passes.
    EXPECT_TRUE(CheckScriptedPoints(commands, 16384, 16384, error)) << error;
}

TEST(HostControls, InputLinesCarryFingersPointsAndKeyNames)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    // A key's name is the rest of the line and may hold a blank, as "left ctrl" does. The parser
    // turns it into the number kept in `key`.
    ASSERT_TRUE(ParseControlScript("1 tap 10 20.5\n2 touch down 3 1 2\n2 touch move 3 4 5\n3 touch up 3 4 5\n"
                                   "4 key down left ctrl\n5 key up a\n",
                                   commands, error))
        << error;
    ASSERT_EQ(6u, commands.size());
    EXPECT_EQ(kHostTap, commands[0].command);
    EXPECT_FLOAT_EQ(20.5f, commands[0].y);
    EXPECT_EQ(kHostTouchMove, commands[2].command);
    EXPECT_EQ(3, commands[2].finger);
    EXPECT_EQ(306, commands[4].key);
    EXPECT_EQ(97, commands[5].key);
    EXPECT_TRUE(CheckScriptedPoints(commands, 10, 21, error));
    EXPECT_FALSE(CheckScriptedPoints(commands, 9, 21, error));
    EXPECT_NE(std::string::npos, error.find("line 1")) << error;
}

// A point on the view's far edges is inside it, each kind of point alike; one past either edge is not.
TEST(HostControls, ScriptedPointsOnTheViewsFarEdgesAreInside)
{
    struct Case
    {
        const char* script;
        int outsideLine;  // 0: every point inside
    };
    const Case cases[] = {{"1 tap 320 480\n", 0},
                          {"1 tap 320.5 480\n", 1},
                          {"1 tap 320 480.5\n", 1},
                          {"1 touch down 0 0 480\n2 touch move 0 320 480\n3 touch up 0 320 0\n", 0},
                          {"1 touch down 0 0 0\n2 touch move 0 320 481\n", 2},
                          {"1 touch down 0 0 0\n2 touch up 0 321 0\n", 2}};
    for (const Case& c : cases)
    {
        std::vector<ScriptedCommand> commands;
        std::string error;
        ASSERT_TRUE(ParseControlScript(c.script, commands, error)) << c.script << error;
        EXPECT_EQ(CheckScriptedPoints(commands, 320, 480, error), c.outsideLine == 0) << c.script;
        if (c.outsideLine != 0) {
            EXPECT_EQ(error, "line " + std::to_string(c.outsideLine) + ": the point lies outside the 320x480 view")
                << c.script;
        }
    }
}

TEST(HostControls, NotificationLinesCarryTheRestOfTheLine)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    // The payload is taken as it stands, with its blanks, braces and quotes. A register-error may
    // come without a text, which leaves `text` empty; a push or an open-url may not.
    ASSERT_TRUE(ParseControlScript("1 push {\"aps\": {\"alert\": \"a b\"}}\n2 device-token 0aFF\n3 register-error\n"
                                   "4 register-error offline now\n5 open-url velto://x?y=1\n6 local-notification {}\n",
                                   commands, error))
        << error;
    ASSERT_EQ(6u, commands.size());
    EXPECT_EQ(kHostPush, commands[0].command);
    EXPECT_EQ("{\"aps\": {\"alert\": \"a b\"}}", commands[0].text);
    // The token's hex digits, in either case, become bytes: "0aFF" is the two bytes 0x0a and 0xff.
    // That is why an odd number of digits and a letter outside a to f are refused below.
    EXPECT_EQ(std::string("\x0a\xff", 2), commands[1].text);
    EXPECT_EQ("", commands[2].text);
    EXPECT_EQ("offline now", commands[3].text);
    EXPECT_EQ("velto://x?y=1", commands[4].text);
    EXPECT_EQ(kHostLocalNotification, commands[5].command);
    for (const char* bad : {"1 device-token 0a0\n", "1 device-token xyz1\n", "1 push\n", "1 open-url\n"})
        EXPECT_FALSE(ParseControlScript(bad, commands, error)) << bad;
}

TEST(HostControls, AdvertisementAndAudioRouteLines)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    // The command's words are kept together in `text` for whoever carries it out. Blanks around
    // them are dropped, so "ad  click " gives "click".
    ASSERT_TRUE(ParseControlScript("1 ad banner load\n2 ad banner fail\n3 ad  click \n4 audio-route-change\n", commands,
                                   error))
        << error;
    ASSERT_EQ(4u, commands.size());
    EXPECT_EQ(kHostAd, commands[0].command);
    EXPECT_EQ("banner load", commands[0].text);
    EXPECT_EQ("banner fail", commands[1].text);
    EXPECT_EQ("click", commands[2].text);
    EXPECT_EQ(kHostAudioRouteChange, commands[3].command);
    // A network may be named.
    std::vector<ScriptedCommand> named;
    ASSERT_TRUE(ParseControlScript("1 ad banner fail native\n2 ad interstitial load platform\n3 ad interstitial fail\n",
                                   named, error))
        << error;
    ASSERT_EQ(3u, named.size());
    EXPECT_EQ("banner fail native", named[0].text);
    EXPECT_EQ("interstitial load platform", named[1].text);
    // Two of the rows show that the word after the outcome has to be a known network and that
    // nothing may follow it.
    for (const char* bad : {"1 ad\n", "1 ad banner\n", "1 ad tap\n", "1 audio-route-change now\n",
                            "1 ad banner load elsewhere\n", "1 ad interstitial load plugin now\n"})
        EXPECT_FALSE(ParseControlScript(bad, commands, error)) << bad;
}

TEST(HostControls, LevelStatsAndMarkLines)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    // The level number travels in `key`, and 0 is a valid one. A sign, trailing letters or a
    // second number make the line bad.
    ASSERT_TRUE(ParseControlScript("1 level 9\n2 stats\n3 level 0\n4 mark\n", commands, error)) << error;
    ASSERT_EQ(4u, commands.size());
    EXPECT_EQ(kHostLoadLevel, commands[0].command);
    EXPECT_EQ(9, commands[0].key);
    EXPECT_EQ(kHostStats, commands[1].command);
    EXPECT_EQ(0, commands[2].key);
    EXPECT_EQ(kHostMark, commands[3].command);
    for (const char* bad : {"1 level\n", "1 level -1\n", "1 level 2x\n", "1 level 1 2\n", "1 stats now\n", "1 mark 2\n"})
        EXPECT_FALSE(ParseControlScript(bad, commands, error)) << bad;
}

TEST(HostControls, TapObjectAndLocateLinesNameTheObjectWithItsBlanks)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    // Blanks inside an object's name are kept and those at the line's end are dropped. The third
    // line shows that "tap" followed by numbers is still a tap at a point.
    ASSERT_TRUE(ParseControlScript("1 tap object No Ads\n2 tap object Screens Panel/PreStart/Sound  \n3 tap 4 5\n"
                                   "4 locate Rate Button\n",
                                   commands, error))
        << error;
    ASSERT_EQ(4u, commands.size());
    EXPECT_EQ(kHostLocate, commands[3].command);
    EXPECT_EQ("Rate Button", commands[3].text);
    EXPECT_EQ(kHostTapObject, commands[0].command);
    EXPECT_EQ("No Ads", commands[0].text);
    EXPECT_EQ("Screens Panel/PreStart/Sound", commands[1].text);
    EXPECT_EQ(kHostTap, commands[2].command);
    EXPECT_EQ(4.0f, commands[2].x);
    EXPECT_STREQ("tap object", HostCommandName(kHostTapObject));
    // "tap objects 2" must not be read as "tap object" with the rest as its name: the word has to
    // end there. A name made of blanks counts as missing.
    for (const char* bad : {"1 tap object\n", "1 tap object   \n", "1 tap objects 2\n", "1 tap 4\n", "1 locate\n"})
        EXPECT_FALSE(ParseControlScript(bad, commands, error)) << bad;

    // A name of up to 256 characters is taken whole; a longer one is refused.
    for (const char* verb : {"locate", "tap object"})
    {
        for (size_t length : {size_t(256), size_t(257)})
        {
            const std::string name(length, 'n');
            const bool parsed = ParseControlScript("1 " + std::string(verb) + " " + name + "\n", commands, error);
            EXPECT_EQ(length == 256, parsed) << verb << " " << length;
            if (parsed)
            {
                // The vector's last command is this line's only when the parse succeeded, so the
                // refused length of 257 is not looked up.
                EXPECT_EQ(name, commands.back().text) << verb;
            }
        }
    }
}

TEST(HostControls, AuthorizeLinesCarryTheRequestedMode)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    // The mode is kept as the plain number in `key`. Names such as "camera" and negative numbers
    // are refused.
    ASSERT_TRUE(ParseControlScript("1 authorize 3\n2 authorize 0\n", commands, error)) << error;
    ASSERT_EQ(2u, commands.size());
    EXPECT_EQ(kHostAuthorize, commands[0].command);
    EXPECT_EQ(3, commands[0].key);
    EXPECT_EQ(0, commands[1].key);
    EXPECT_STREQ("authorize", HostCommandName(kHostAuthorize));
    for (const char* bad : {"1 authorize\n", "1 authorize -1\n", "1 authorize camera\n", "1 authorize 1 2\n"})
        EXPECT_FALSE(ParseControlScript(bad, commands, error)) << bad;
}

TEST(HostControls, StoreLinesCarryTheirScriptedOutcome)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    // The outcome travels in `key`: a buy holds one of the store's purchase constants, while a
    // load or a sheet that fails holds 0. The first two lines share a tick and keep their order.
    ASSERT_TRUE(ParseControlScript("1 store buy defer\n1 store buy ok\n2 store load fail\n3 store sheet fail\n", commands,
                                   error))
        << error;
    ASSERT_EQ(4u, commands.size());
    EXPECT_EQ(kHostStoreSheet, commands[3].command);
    EXPECT_EQ(0, commands[3].key);
    EXPECT_EQ(kHostStoreBuy, commands[0].command);
    EXPECT_EQ(services::kStorePurchaseIsDeferred, commands[0].key);
    EXPECT_EQ(services::kStorePurchaseSucceeds, commands[1].key);
    EXPECT_EQ(kHostStoreLoad, commands[2].command);
    EXPECT_EQ(0, commands[2].key);
    for (const char* bad : {"1 store buy\n", "1 store buy later\n", "1 store load maybe\n", "1 store buy ok now\n",
                            "1 store sheet\n"})
        EXPECT_FALSE(ParseControlScript(bad, commands, error)) << bad;
}

TEST(HostControls, ScreenshotLinesCarryTheirPathAndFactor)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    // A shot of the views has key 0, the same as a shot without a factor, so it is `text` that
    // tells the two apart.
    ASSERT_TRUE(ParseControlScript("1 screenshot shot.png\n2 screenshot /tmp/big.png 2\n3 screenshot seen.png views\n",
                                   commands, error))
        << error;
    ASSERT_EQ(3u, commands.size());
    EXPECT_EQ("views", commands[2].text);
    EXPECT_EQ(0, commands[2].key);
    EXPECT_EQ("", commands[0].text);
    EXPECT_EQ(kHostScreenshot, commands[0].command);
    EXPECT_EQ("shot.png", commands[0].path);
    EXPECT_EQ(0, commands[0].key);
    EXPECT_EQ("/tmp/big.png", commands[1].path);
    EXPECT_EQ(2, commands[1].key);
    for (const char* bad : {"1 screenshot\n", "1 screenshot a.png -1\n", "1 screenshot a.png 9\n",
                            "1 screenshot a.png 2x\n", "1 screenshot a.png 2 3\n"})
        EXPECT_FALSE(ParseControlScript(bad, commands, error)) << bad;

    // Starting from an empty list makes sure that the two commands counted below come from this
    // script and not from the refused lines above.
    commands.clear();
    ASSERT_TRUE(ParseControlScript("1 connect-display 1280 720\n2 disconnect-display 1\n", commands, error)) << error;
    ASSERT_EQ(2u, commands.size());
    // A display's width and height use the point's fields `x` and `y`. Neither may be 0, and 99999
    // is over the size accepted. Displays are disconnected by a number that starts at 1.
    EXPECT_EQ(kHostConnectDisplay, commands[0].command);
    EXPECT_EQ(1280.0f, commands[0].x);
    EXPECT_EQ(720.0f, commands[0].y);
    EXPECT_EQ(kHostDisconnectDisplay, commands[1].command);
    EXPECT_EQ(1, commands[1].key);
    for (const char* bad : {"1 connect-display 1280\n", "1 connect-display 0 720\n", "1 connect-display 1280 x\n",
                            "1 connect-display 99999 720\n", "1 disconnect-display 0\n", "1 disconnect-display\n",
                            "1 disconnect-display 1 2\n"})
        EXPECT_FALSE(ParseControlScript(bad, commands, error)) << bad;
}

TEST(HostControls, CommandsArriveByCompleteLinesWithoutBlocking)
{
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    CommandLineReader reader(fds[0]);
    std::vector<HostCommand> commands;
    std::vector<std::string> unknown, refused;
    // The pipe is empty but its writer is still open, so a blocking read would hang the test here.
    reader.Poll(commands, unknown, refused);
    EXPECT_TRUE(commands.empty());

    // The 13 bytes are two whole lines, 6 and 4 bytes long, and the 3 bytes "qui". The reader must
    // hold back the unfinished part, neither running it nor reporting it as unknown.
    ASSERT_EQ(13, write(fds[1], "pause\nfoo\nqui", 13));
    reader.Poll(commands, unknown, refused);
    EXPECT_EQ(std::vector<HostCommand>{kHostPause}, commands);
    EXPECT_EQ(std::vector<std::string>{"foo"}, unknown);

    // These two bytes complete the held "qui" to "quit". Closing the writer then lets the polls
    // below meet the end of the stream.
    ASSERT_EQ(2, write(fds[1], "t\n", 2));
    close(fds[1]);
    commands.clear();
    reader.Poll(commands, unknown, refused);
    // A further poll at the end of the stream must neither repeat the command nor remove it. Poll
    // adds to the lists it is given, so the caller empties them.
    reader.Poll(commands, unknown, refused);
    EXPECT_EQ(std::vector<HostCommand>{kHostQuit}, commands);
    close(fds[0]);
}

// A stream that never pauses is read a few kilobytes a tick: `yes quit` quits at the first line, /dev/zero is
// said to be no text and left alone, an endless line is refused once and the next line is read again.
TEST(HostControls, AStreamThatNeverPausesIsReadBoundedPerPoll)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<HostCommand> commands;
        // Null means that nothing is refused; otherwise this is how the single expected message
        // begins.
        const char* refused;
    };
    std::string yesQuit;
    while (yesQuit.size() < 64 * 1024)
        yesQuit += "quit\n";
    const Case cases[] = {
        {"yes quit", yesQuit, {kHostQuit}, nullptr},
        {"zeros", std::string(16 * 1024, '\0'), {}, "standard input holds a byte (0) that is no text"},
        {"a long line", std::string(6000, 'a') + "\npause\n", {kHostPause},
         "a line of standard input is longer than 4096 bytes (it begins 'aaaa"},
    };
    for (const Case& c : cases)
    {
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        // The pipe holds at most its buffer: what does not fit stays in the writer, as from a program that never ends.
        const size_t most = std::min<size_t>(c.bytes.size(), 60 * 1024);
        // The test writes and reads on one thread, so a write larger than the pipe's room would
        // wait for ever. The 60 KB stay below Linux's usual 64 KB pipe, and at 5 bytes a line they
        // are 12288 whole "quit" lines.
        ASSERT_EQ(ssize_t(most), write(fds[1], c.bytes.data(), most)) << c.what;
        CommandLineReader reader(fds[0]);
        std::vector<HostCommand> commands;
        std::vector<std::string> unknown, refused;
        reader.Poll(commands, unknown, refused);
        // The second poll reads on where the first stopped. It must not report the zeros or the
        // long line again: one message in all is expected below.
        reader.Poll(commands, unknown, refused);
        // One poll may read many "quit" lines. How many commands come of them is left open, so
        // equal neighbours are merged before comparing.
        if (!commands.empty())
            commands.erase(std::unique(commands.begin(), commands.end()), commands.end());
        EXPECT_EQ(c.commands, commands) << c.what;
        EXPECT_TRUE(unknown.empty()) << c.what;
        ASSERT_EQ(c.refused ? 1u : 0u, refused.size()) << c.what;
        if (c.refused)
        {
            EXPECT_EQ(0u, refused[0].find(c.refused)) << refused[0];
        }
        // What was left is still in the pipe: each poll took a bounded part.
        int left = 0;
        // FIONREAD gives the number of bytes still unread in the pipe, without taking them out.
        ASSERT_EQ(0, ioctl(fds[0], FIONREAD, &left));
        // The two shorter inputs may be used up by two polls, so only the "yes quit" case has to
        // leave something behind.
        if (c.bytes.size() > 32 * 1024)
        {
            EXPECT_GT(left, 0) << c.what;
        }
        close(fds[0]);
        close(fds[1]);
    }
}

TEST(HostControls, SignalsBecomeCommandsAndABrokenPipeIsIgnored)
{
    // The guard must be in place before the first raise, since the default action of each of these
    // four signals ends the process.
    HostSignalGuard guard;
    std::raise(SIGPIPE);
    std::raise(SIGUSR2);
    std::raise(SIGUSR1);
    std::raise(SIGTERM);
    std::vector<HostCommand> commands;
    HostSignalGuard::Poll(commands);
    // SIGPIPE adds nothing to the list; the other three signals give one command each.
    EXPECT_EQ((std::vector<HostCommand>{kHostPause, kHostResume, kHostQuit}), commands);
    commands.clear();
    // Polling takes the pending signals, so a second call finds none.
    HostSignalGuard::Poll(commands);
    EXPECT_TRUE(commands.empty());
}

// The terminal closing quits as SIGTERM does (it ended the process with 129, no clean-up and no closing line);
// a run started to outlive its terminal (nohup) keeps ignoring it.
TEST(HostControls, AHangUpQuitsUnlessTheRunWasStartedIgnoringIt)
{
    // The disposition of SIGHUP belongs to the whole process. It is saved here and put back at the
    // end, so later tests see what this one found.
    struct sigaction before = {};
    sigaction(SIGHUP, nullptr, &before);
    for (const bool ignored : {false, true})
    {
        struct sigaction start = {};
        start.sa_handler = ignored ? SIG_IGN : SIG_DFL;
        // This has to come before the guard is built, because the guard's behaviour depends on
        // whether SIGHUP was being ignored at that moment.
        sigaction(SIGHUP, &start, nullptr);
        std::vector<HostCommand> commands;
        {
            // The inner block ends the guard's life before the handler is read again below. The
            // poll stays inside it, while the guard is still in force.
            HostSignalGuard guard;
            std::raise(SIGHUP);
            HostSignalGuard::Poll(commands);
        }
        EXPECT_EQ(ignored ? std::vector<HostCommand>{} : std::vector<HostCommand>{kHostQuit}, commands) << ignored;
        struct sigaction after = {};
        sigaction(SIGHUP, nullptr, &after);
        EXPECT_EQ(start.sa_handler, after.sa_handler) << "the guard left its handler behind";
    }
    sigaction(SIGHUP, &before, nullptr);
}

// A frame that never ends still lets a quit signal end the process: at the grace alarm, or at once on a
// second quit signal.
TEST(HostControls, AQuitSignalEndsAProcessWhoseFrameNeverEnds)
{
    for (const int second : {SIGALRM, SIGTERM, SIGINT})
    {
        // The signals are meant to end the process, so they are raised in a child and the parent
        // reads how it ended.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            HostSignalGuard guard;
            std::raise(SIGTERM);
            // Raising SIGALRM directly stands for the grace time running out, so the test needn't
            // wait for it.
            std::raise(second);  // the frame is still running: nobody polled
            // Reached only if the second signal did not end the child, and then the 0 fails the
            // check for 1 below. _exit skips the exit handlers and stream flushing that the child
            // has copied from the test program.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // A child killed by a signal's default action has not exited in this sense. The guard's
        // handler must end the process itself, with status 1.
        ASSERT_TRUE(WIFEXITED(status)) << second;
        EXPECT_EQ(1, WEXITSTATUS(status)) << second;
    }
}

TEST(HostControls, AFolderOrAMissingFileIsNotAControlScript)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    std::string folder = testing::TempDir();
    // TempDir ends in a slash; without it the name matches the one in the message, and the missing
    // file's path below gets a single slash.
    folder.pop_back();
    // On Linux a folder can be opened for reading and fails only when it is read, so the loader
    // has to recognise it to give this message.
    EXPECT_FALSE(LoadControlScript(folder, commands, error));
    EXPECT_EQ("the control script '" + folder + "' is a folder", error);
    const std::string missing = folder + "/no such script.txt";
    EXPECT_FALSE(LoadControlScript(missing, commands, error));
    EXPECT_EQ("cannot open the control script '" + missing + "': No such file or directory", error);
}
} // namespace

TEST(HostControls, OrientLinesNameOneOfTheFourOrientations)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseControlScript("1 orient portrait\n2 orient upside-down\n3 orient landscape-left\n"
                                   "4 orient landscape-right\n",
                                   commands, error))
        << error;
    ASSERT_EQ(4u, commands.size());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(kHostOrient, commands[size_t(i)].command);
        // The orientations are numbered 1 to 4 in the order of the script's lines. They are
        // written by name only: "orient 3" is refused.
        EXPECT_EQ(i + 1, commands[size_t(i)].key);
    }
    for (const char* bad : {"1 orient\n", "1 orient sideways\n", "1 orient portrait now\n", "1 orient 3\n"})
        EXPECT_FALSE(ParseControlScript(bad, commands, error)) << bad;
}

TEST(HostControls, GyroLocationAndHeadingLines)
{
    std::vector<ScriptedCommand> commands;
    std::string error;
    // A rate takes three numbers and an attitude four. A location takes from two to five, a
    // heading either two or all five: three are refused below.
    ASSERT_TRUE(ParseControlScript("1 gyro rate 1 2 3\n1 gyro attitude 0 0 1 0\n2 location 52.5 13.4\n"
                                   "2 location 1 2 3 4 5\n3 heading 10 20\n3 heading 10 20 1 0 0.5\n",
                                   commands, error))
        << error;
    ASSERT_EQ(6u, commands.size());
    EXPECT_EQ(kHostGyro, commands[0].command);
    EXPECT_EQ(0, commands[0].key);
    EXPECT_EQ(3.0f, commands[0].values[2]);
    // `key` tells the two kinds of gyro line apart: 0 for a rate, 4 for an attitude.
    EXPECT_EQ(4, commands[1].key);
    EXPECT_EQ(0.0f, commands[1].values[3]);
    EXPECT_EQ(kHostLocation, commands[2].command);
    // 13.4 has no exact binary form, so this equality holds as long as the parsed number rounds to
    // the same float as the literal.
    EXPECT_EQ(13.4f, commands[2].values[1]);
    EXPECT_EQ(5.0f, commands[3].values[4]);
    EXPECT_EQ(kHostHeading, commands[4].command);
    EXPECT_EQ(0.5f, commands[5].values[4]);
    // Besides wrong counts and unknown words, "nan" is refused, although common number parsers
    // accept it.
    for (const char* bad : {"1 gyro\n", "1 gyro rate 1 2\n", "1 gyro spin 1 2 3\n", "1 gyro attitude 0 0 1\n",
                            "1 location 52\n", "1 location 1 2 3 4 5 6\n", "1 location nan 1\n",
                            "1 heading 10\n", "1 heading 10 20 1\n", "1 heading 10 x\n"})
        EXPECT_FALSE(ParseControlScript(bad, commands, error)) << bad;
}

// The localization table: loading through the load function, language selection and its preference,
// lookups with the " Mobile" variant, the older one-language form, the row rules of the table file, bad
// tables and names, formatting, and the localized label.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ScriptApi/PlayerPrefs.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Runtime/Utilities/UserDefaultsTestHome.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UILocalize.h"
#include "WidgetKit/Internal/Localization.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace
{
using kit::Localization;
using Strings = std::vector<std::string>;

// What the load function serves: the table under "Localization", older-form files by name.
std::vector<std::pair<std::string, std::string>>& LocFiles()
{
    // The list is a function-local static because LocLoad is bound as a plain function and carries
    // no state of its own. It outlives a single test, so SetUp empties it.
    static std::vector<std::pair<std::string, std::string>> s_Files;
    return s_Files;
}
Strings& LocAsked()
{
    static Strings s_Asked;
    return s_Asked;
}
// Notes the name before searching, so requests that find nothing show up in LocAsked as well. The
// search takes the first entry with a matching name and ignores later ones; an unknown name yields
// null.
zx::Ref<zx::Array<uint8_t>> LocLoad(zx::Ref<zx::String> name)
{
    const std::string wanted = zx::ToUtf8(name);
    LocAsked().push_back(wanted);
    for (const auto& [file, bytes] : LocFiles())
        if (file == wanted)
        {
            auto array = zx::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
            // Copies by size and not up to a terminator, so a zero byte inside a table reaches the
            // parser.
            for (size_t i = 0; i < bytes.size(); ++i)
                array->Data()[i] = static_cast<uint8_t>(bytes[i]);
            return array;
        }
    return nullptr;
}

std::string Text(const zx::Ref<zx::String>& s) { return s ? zx::ToUtf8(s) : std::string("<none>"); }

class LocalizationTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        // Both lists are static and still hold what the previous test left in them.
        LocFiles().clear();
        LocAsked().clear();
    }
    // The load function over these files; "Localization" is the table.
    void Serve(const std::string& table)
    {
        // Appends without replacing. Since LocLoad returns the first match, a test that serves a
        // second table has to clear LocFiles first, or the old table is read again.
        LocFiles().push_back({"Localization", table});
        Localization::loadFunction = Localization::LoadFunction::Bind<&LocLoad>();
    }
    static std::string Get(const char* key) { return Text(Localization::Get(zx::Str(key))); }
    // A null array gives an empty list here, so a test that must tell "no table" from "no
    // languages" asks get_knownLanguages itself.
    static Strings Known()
    {
        Strings names;
        if (zx::Ref<zx::Array<zx::Ref<zx::String>>> known = Localization::get_knownLanguages())
            for (int32_t i = 0; i < known->GetLength(); ++i)
                names.push_back(Text(known->Data()[i]));
        return names;
    }
    static void Select(const char* language) { Localization::set_language(zx::Str(language)); }
    // The default "<unset>" is returned when nothing was stored, which keeps that case apart from
    // a stored language name.
    static std::string Stored() { return Text(api::PlayerPrefs::GetString(zx::Str("Language"), zx::Str("<unset>"))); }
    static zx::Ref<zx::Array<uint8_t>> Bytes(const std::string& text)
    {
        auto array = zx::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
        for (size_t i = 0; i < text.size(); ++i)
            array->Data()[i] = static_cast<uint8_t>(text[i]);
        return array;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it is in place
    // for each preference the test reads or writes.
    UserDefaultsTestHome m_Home;
};

// Two rows matter beyond plain lookup: "Hello Mobile" is preferred when "Hello" is asked for, and
// "Bye" has no third cell, which leaves it without a French text.
const char* const kTable = "Key,English,French\n"
                           "Hello,Hello,Bonjour\n"
                           "Hello Mobile,Hi,Salut\n"
                           "Bye,Bye\n";

TEST_F(LocalizationTest, TheHeaderNamesTheLanguagesAndLookupsFollowTheSelectedColumn)
{
    Serve(kTable);
    // The extra parentheses are needed: the preprocessor would otherwise take the comma inside the
    // braces as a separator of macro arguments.
    EXPECT_EQ((Strings{"English", "French"}), Known());
    EXPECT_EQ("English", Text(Localization::get_language()));
    EXPECT_EQ("Hi", Get("Hello")); // the mobile variant first
    EXPECT_TRUE(Localization::Exists(zx::Str("Hello")));
    EXPECT_TRUE(Localization::Exists(zx::Str("Hello Mobile")));
    EXPECT_FALSE(Localization::Exists(zx::Str("Nothing")));
    EXPECT_EQ("Nothing", Get("Nothing"));
    // A null key gives null back, unlike an unknown key, which comes back as the text.
    EXPECT_FALSE(Localization::Get(nullptr));

    Select("French");
    EXPECT_EQ("Salut", Get("Hello"));
    // The header row is itself an entry, stored under "KEY" although the table spells it "Key".
    // Its texts are the language names, so the lookup returns the name of the selected column.
    EXPECT_EQ("French", Get("KEY"));
    EXPECT_EQ("Bye", Get("Bye")); // no French text: the key
    EXPECT_EQ("French", Stored());
    EXPECT_EQ(Strings{"Localization"}, LocAsked()); // read once for the whole run
}

TEST_F(LocalizationTest, RowsFollowTheTableFileRules)
{
    struct Case
    {
        const char* row;
        const char* key;
        const char* english;
    };
    // In the first row the quotes protect the comma and each doubled quote stands for one, giving
    // a, "b". In the crlf row the \r\n inside the quotes comes back as two newlines, while the one
    // ending the row adds nothing. In the esc row the table holds a backslash and an n, which
    // become one newline. The \x02 escape stops at the l of lead; a key starting with a to f would
    // be swallowed as hex digits.
    const Case cases[] = {
        {"q,\"a, \"\"b\"\"\"\n", "q", "a, \"b\""},
        {"two,\"first\nsecond\"\n", "two", "first\nsecond"},
        {"crlf,\"first\r\nsecond\"\r\n", "crlf", "first\n\nsecond"},
        {"esc,one\\ntwo\n", "esc", "one\ntwo"},
        {"open,\"\nrest\"\n", "open", "\nrest"}, // a line ending right after the opening quote continues the field
        {"\x01\x02lead,after controls\n", "lead", "after controls"},
    };
    for (const Case& c : cases)
    {
        // The reset drops the table loaded for the previous case, and clearing LocFiles keeps
        // LocLoad from serving that table again. Serve has to come after both.
        Localization::ResetForTests();
        LocFiles().clear();
        Serve(std::string("KEY,English\n") + c.row);
        EXPECT_EQ(c.english, Get(c.key)) << c.row;
    }
    // A trailing comma adds no empty text, so the second language has none.
    Localization::ResetForTests();
    LocFiles().clear();
    Serve("KEY,English,French\nend,End,\n");
    auto texts = (*Localization::get_dictionary())[zx::Str("end")];
    EXPECT_EQ(1, texts->GetLength());
}

TEST_F(LocalizationTest, WithoutAPreferenceOrATableTheLanguageIsEnglishAndKeysComeBack)
{
    // No load function is bound in this test, so the answers below come from the defaults alone.
    EXPECT_EQ("English", Text(Localization::get_language()));
    EXPECT_FALSE(Localization::get_knownLanguages());
    EXPECT_EQ("Hello", Get("Hello"));
    // A stored preference is kept.
    Localization::ResetForTests();
    // Written after the reset and before the language is asked for. German comes back although no
    // table confirms it.
    api::PlayerPrefs::SetString(zx::Str("Language"), zx::Str("German"));
    EXPECT_EQ("German", Text(Localization::get_language()));
}

TEST_F(LocalizationTest, SetWithAMapMakesThatLanguageTheOnlyOneStoresItAndBroadcasts)
{
    zx::Ref<api::GameObject> root = NewObject("Root");
    // The broadcast checked below arrives at this object's recorder, and the recorder names the
    // object in its entry, "Root:OnLocalize".
    root->AddComponent<kit::UIRoot>();
    root->AddComponent<kittest::MessageRecorder>();
    // Throws away what was recorded during set-up, so the later comparison sees the one message
    // caused by Set.
    TakeMessages();
    auto map = zx::New<Localization::OldTable>();
    map->Set(zx::Str("Hello"), zx::Str("Hallo"));
    Localization::Set(zx::Str("German"), map);
    EXPECT_EQ(Strings{"German"}, Known());
    EXPECT_EQ("German", Stored());
    EXPECT_EQ(Strings{"Root:OnLocalize"}, TakeMessages());
    EXPECT_EQ("Hallo", Get("Hello"));
    // The older form from bytes: comments, trimming, later lines win.
    Localization::Set(zx::Str("Dutch"), Bytes("// notes\nHello = Hoi\nBye=  Dag \nBye = Doei\n"));
    EXPECT_EQ("Hoi", Get("Hello"));
    EXPECT_EQ("Doei", Get("Bye"));
}

TEST_F(LocalizationTest, ALanguageTheTableLacksKeepsTheTableAndTheLanguageInUse)
{
    Serve(kTable);
    Select("French");
    // Created after French was selected, so the count below covers the refused selection alone.
    LogCapture log;
    Select("Klingon");
    EXPECT_EQ(1u, log.CountContaining("Localization: the table has no language 'Klingon'; keeping 'French'"));
    EXPECT_EQ("French", Text(Localization::get_language()));
    EXPECT_EQ("Salut", Get("Hello"));
    EXPECT_EQ("French", Stored());

    // A stale preference at start-up falls back to the first language instead of emptying the table.
    Localization::ResetForTests();
    // Binds the function without calling Serve, because LocFiles still holds kTable from the start
    // of the test.
    Localization::loadFunction = Localization::LoadFunction::Bind<&LocLoad>();
    // The stale name has to be stored before the first lookup, which loads the table and picks the
    // language. Klingon is no column, so English is used and Hello gives its mobile text, Hi.
    api::PlayerPrefs::SetString(zx::Str("Language"), zx::Str("Klingon"));
    EXPECT_EQ("Hi", Get("Hello"));
    EXPECT_EQ("English", Text(Localization::get_language()));

    // The last column selected, then a table with fewer languages loaded: that column is gone, so the
    // first language is kept, and its texts come back.
    Localization::ResetForTests();
    LocFiles().clear();
    Serve("Key,English,French,German\nHello,Good day,Bonjour,Hallo\n");
    Select("German");
    ASSERT_EQ("Hallo", Get("Hello"));
    // German was the third language, and the new rows hold two texts each, so a column position
    // kept from before would lie past their end. Passing false replaces the table instead of
    // merging into it. The assert stops the test here because the checks below depend on the new
    // table.
    ASSERT_TRUE(Localization::LoadCSV(Bytes("Key,English,French\nHello,Good day,Bonjour\n"), false));
    // A second capture keeps this message apart from the one about French counted earlier.
    LogCapture narrower;
    Select("Klingon");
    EXPECT_EQ(1u, narrower.CountContaining("the table has no language 'Klingon'; keeping 'English'")) << narrower.All();
    EXPECT_EQ("English", Text(Localization::get_language()));
    EXPECT_EQ("Good day", Get("Hello"));
    Select("French");
    EXPECT_EQ("Bonjour", Get("Hello"));
}

TEST_F(LocalizationTest, OnlyPlainLanguageNamesReachTheLoadFunction)
{
    Localization::loadFunction = Localization::LoadFunction::Bind<&LocLoad>();
    LocFiles().push_back({"Pirate", "Hello = Ahoy\n"});
    LogCapture log;
    // The names cover a slash, a backslash with a colon, and a dot. Each is refused as a file
    // name, so only the table itself is requested.
    for (const char* name : {"../../etc/passwd", "a/b", "C:\\x", "dot.name"})
    {
        // Cleared for each name, so the comparison sees the requests of this round only.
        LocAsked().clear();
        Localization::ResetForTests();
        Localization::loadFunction = Localization::LoadFunction::Bind<&LocLoad>();
        Select(name);
        EXPECT_EQ(Strings{"Localization"}, LocAsked()) << name;
    }
    // The capture lives outside the loop, so the four refused names add up to four messages.
    EXPECT_EQ(4u, log.CountContaining("is not a language name; no file is looked up for it"));
    Localization::ResetForTests();
    Localization::loadFunction = Localization::LoadFunction::Bind<&LocLoad>();
    // No table is served under "Localization", so a plain name leads to a request for the file of
    // that name, which is read in the "key = value" form.
    Select("Pirate");
    EXPECT_EQ("Ahoy", Get("Hello"));
}

TEST_F(LocalizationTest, BadTablesAreLoggedAndLeaveTheTableAsItWas)
{
    Serve(kTable);
    EXPECT_EQ("Hi", Get("Hello"));
    LogCapture log;
    // A header with a single cell has a key column but no language. The call returns false, and
    // the lookup further down still finds the text of kTable.
    EXPECT_FALSE(Localization::LoadCSV(Bytes("OnlyKey\nHello,Nope\n"), false));
    EXPECT_EQ(1u, log.CountContaining("the table's first row names no language"));
    EXPECT_FALSE(Localization::LoadCSV(Bytes(""), false));
    EXPECT_EQ("Hi", Get("Hello"));

    // Of the four data rows, the second Hello overrides the first with a warning, the row with the
    // empty key is skipped, and so is Lone, which has no text. That leaves KEY and Hello. Getting
    // "Two" also shows that the old "Hello Mobile" row is gone, since it would have been
    // preferred.
    EXPECT_TRUE(Localization::LoadCSV(Bytes("KEY,English\nHello,One\nHello,Two\n,Empty key\nLone\n"), false));
    EXPECT_EQ(1u, log.CountContaining("Localization key 'Hello' is already present"));
    EXPECT_EQ("Two", Get("Hello"));
    EXPECT_EQ(2, Localization::get_dictionary()->Count()); // KEY and Hello
    // A merge with the same languages adds without warnings.
    log.Clear();
    // Passing true merges into the existing table, where a key that is already present is no cause
    // for a warning.
    EXPECT_TRUE(Localization::LoadCSV(Bytes("KEY,English\nHello,Three\nNew,Fresh\n"), true));
    EXPECT_EQ(0u, log.Count());
    EXPECT_EQ("Fresh", Get("New"));
}

TEST_F(LocalizationTest, DamagedTablesLoadWhatTheyHoldAndNeverMore)
{
    struct Case
    {
        // A std::string and not a char pointer, because one case has a zero byte in the middle.
        std::string bytes;
        std::string key;
        std::string english; // "<none>": the key is not in the table
        int entries;         // KEY included
    };
    // One mebibyte of text in a single cell, 1,048,576 characters.
    const std::string big(1 << 20, 'x');
    // The nul case passes its length, because the constructor would otherwise stop at the zero
    // byte: 12 bytes of header, then "nul,a", the zero, b and the newline make 20. In the bad case
    // \xff becomes one replacement character, and \xc3 another because the "(" after it cannot
    // continue the sequence; the "(" itself is kept.
    const Case cases[] = {
        {"KEY,English\nok,Fine\nopen,\"never closed\n", "open", "<none>", 2}, // the open row is dropped
        {std::string("KEY,English\nnul,a\0b\n", 20), "nul", std::string("a\0b", 3), 2},
        {"\xef\xbb\xbfKey,English\nHello,Hi\n", "KEY", "English", 2},         // the first cell is replaced
        {"KEY,English\nbad,\xff\xc3\x28\n", "bad", "\xef\xbf\xbd\xef\xbf\xbd(", 2}, // replacement characters
        {"KEY,English\nbig," + big + "\n", "big", big, 2},
    };
    for (const Case& c : cases)
    {
        Localization::ResetForTests();
        LocFiles().clear();
        Serve(c.bytes);
        Strings known = Known();
        EXPECT_EQ(Strings{"English"}, known);
        EXPECT_EQ(c.entries, Localization::get_dictionary()->Count());
        zx::Ref<zx::Array<zx::Ref<zx::String>>> texts;
        // Uses TryGetValue because Get returns the key for a missing entry and would hide that the
        // row was dropped. The array leaves out the key, so index 0 is the English text.
        const bool found = Localization::get_dictionary()->TryGetValue(zx::Str(c.key), texts);
        EXPECT_EQ(c.english, found ? Text(texts->Data()[0]) : std::string("<none>")) << c.key;
    }
}

TEST_F(LocalizationTest, FormatFillsPlaceholdersAndReturnsAMalformedTextUnformatted)
{
    Serve("KEY,English\nScore,\"You scored {0} of {1}\"\nBroken,Oops {0\n");
    // The array holds objects, so the integers are boxed. Placeholder {0} takes 7 and {1} takes 9.
    auto args = zx::Array<zx::Ref<zx::Object>>::New(2);
    args->Data()[0] = zx::Box(int32_t{7});
    args->Data()[1] = zx::Box(int32_t{9});
    EXPECT_EQ("You scored 7 of 9", Text(Localization::Format(zx::Str("Score"), args)));
    LogCapture log;
    EXPECT_EQ("Oops {0", Text(Localization::Format(zx::Str("Broken"), args)));
    EXPECT_EQ(1u, log.CountContaining("Localization.Format: the text of 'Broken' is not a valid format"));
    // With a null argument array the text comes back with its placeholders still in it.
    EXPECT_EQ("You scored {0} of {1}", Text(Localization::Format(zx::Str("Score"), nullptr)));
}

TEST_F(LocalizationTest, ALabelWhoseTextIsAKeyTranslatesItselfAndKeepsTheKey)
{
    Serve(kTable);
    zx::Ref<api::GameObject> root = NewObject("Root");
    root->AddComponent<kit::UIRoot>();
    zx::Ref<api::GameObject> go = NewObject("Title", root);
    zx::Ref<kit::UILabel> label = go->AddComponent<kit::UILabel>();
    // The text is set before Start, because the component is given no key and takes the label's
    // text as one.
    label->set_text(zx::Str("Hello"));
    zx::Ref<kit::UILocalize> localize = go->AddComponent<kit::UILocalize>();
    localize->Start();
    EXPECT_EQ("Hi", Text(label->get_text()));
    // The key stays "Hello" after the label shows "Hi", which is what lets a later language change
    // look it up again.
    EXPECT_EQ("Hello", Text(localize->key));
    Select("French"); // broadcast to the root's hierarchy
    EXPECT_EQ("Salut", Text(label->get_text()));
    localize->set_enabled(false);
    // Written while the component is disabled, so only the refresh on enabling can bring back
    // "Salut".
    label->set_text(zx::Str("stale"));
    localize->set_enabled(true); // refreshed when enabled again after its start
    EXPECT_EQ("Salut", Text(label->get_text()));
}

TEST_F(LocalizationTest, ALocalizedSpriteShowsItsImageAndBecomesItsButtonsNormalImage)
{
    Serve("KEY,English\nPlay,play_en\n");
    zx::Ref<api::GameObject> go = NewObject("Play");
    zx::Ref<kit::UISprite> sprite = go->AddComponent<kit::UISprite>();
    sprite->set_spriteName(zx::Str("placeholder"));
    zx::Ref<kit::UIButton> button = go->AddComponent<kit::UIButton>();
    // The button's target is the object carrying the sprite, which ties the localized image to the
    // button's normal image.
    button->tweenTarget = go;
    zx::Ref<kit::UILocalize> localize = go->AddComponent<kit::UILocalize>();
    // There is no label to take a key from, so it is assigned before Start.
    localize->key = zx::Str("Play");
    localize->Start();
    EXPECT_EQ("play_en", Text(sprite->get_spriteName()));
    EXPECT_EQ("play_en", Text(button->get_normalSprite()));
    localize->set_value(zx::Str("")); // an empty value changes nothing
    EXPECT_EQ("play_en", Text(sprite->get_spriteName()));
}

// Runs Python with the script and returns what it printed.
std::string RunPython(const std::string& script, const std::string& argument)
{
    // The shell sees the script inside double quotes and the argument inside single quotes. The
    // script therefore must not contain a double quote, a dollar sign or a backtick, which is why
    // it writes chr(34), and the path must not contain a single quote.
    const std::string command = "python3 -c \"" + script + "\" '" + argument + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    std::string out;
    char chunk[4096];
    // fread returns 0 at the end of the output, which ends the loop.
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe))
        out.append(chunk, n);
    // The exit status is not passed on. The caller notices a failed run by the empty output or a
    // wrong number of rows.
    pclose(pipe);
    return out;
}

TEST_F(LocalizationTest, AFileWrittenByPythonsCsvModuleLoadsToTheTablePythonReads)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/python.csv";
    // Python writes the table and prints, per row read back, the key and each text in hexadecimal UTF-8.
    const std::string script =
        "import csv, sys\n"
        "rows = [['KEY', 'English', 'Fran\\u00e7ais'], ['plain', 'Play', 'Jouer'], ['comma', 'a, b', 'c, d'],\n"
        "        ['quote', 'say ' + chr(34) + 'hi' + chr(34), '\\u00ab oui \\u00bb'], ['lines', 'one\\ntwo', 'un\\ndeux'],\n"
        "        ['spaces', '  padded  ', ' x']]\n"
        "with open(sys.argv[1], 'w', newline='', encoding='utf-8') as f: csv.writer(f).writerows(rows)\n"
        "for row in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')):\n"
        "    print(' '.join(cell.encode('utf-8').hex() or '-' for cell in row))\n";
    const std::string printed = RunPython(script, path);
    ASSERT_FALSE(printed.empty());
    // Binary mode hands the parser the file's line ends exactly as the csv module wrote them.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(std::string::npos, bytes.find("\"a, b\"")); // Python quoted what needed it
    Serve(bytes);

    // Turns two hex digits into one byte, so "4869" gives "Hi". The script prints "-" for an empty
    // cell, because an empty word would vanish when the line is split at spaces.
    const auto unhex = [](const std::string& h) {
        std::string s;
        if (h == "-")
            return s;
        for (size_t i = 0; i + 1 < h.size(); i += 2)
            s.push_back(static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16)));
        return s;
    };
    std::vector<Strings> rows;
    // Splitting by line and by space cannot cut a cell, since hex digits contain neither. Newlines
    // and padding inside the texts survive the trip this way.
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);)
    {
        Strings cells;
        std::istringstream words(line);
        for (std::string w; words >> w;)
            cells.push_back(unhex(w));
        rows.push_back(cells);
    }
    // The header and five data rows. It is an assert because the code below indexes into these
    // rows.
    ASSERT_EQ(6u, rows.size());
    // The literal is split after \xa7 because the a of "ais" is a hex digit and would be read as
    // part of the escape.
    EXPECT_EQ((Strings{"English", "Fran\xc3\xa7" "ais"}), Known());
    for (size_t column = 1; column <= 2; ++column)
    {
        Select(rows[0][column].c_str());
        // Starts at 1, since row 0 is the header and supplies the language names to select.
        for (size_t r = 1; r < rows.size(); ++r)
            EXPECT_EQ(rows[r][column], Get(rows[r][0].c_str())) << rows[r][0] << " in " << rows[0][column];
    }
}
} // namespace

// Path-name string rules.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
struct PathCase
{
    const char* input;
    const char* extension;
    const char* withoutExtension;
    const char* withoutLast;
    const char* last;
};

TEST(PathNameUtility, ComponentRulesOverTable)
{
    const PathCase cases[] = {
        // input          extension  without extension  without last   last
        {"file.tar.gz", "gz", "file.tar", "", "file.tar.gz"},
        {"dir.x/file", "", "dir.x/file", "dir.x", "file"},
        {"a/.b", "b", "a/", "a", ".b"},
        {"a/b.c", "c", "a/b", "a", "b.c"},
        {"/file", "", "/file", "", "file"},
        {"file", "", "file", "", "file"},
        {"a/b/", "", "a/b/", "a/b", ""},
        {"a.", "", "a", "", "a."},
        {"", "", "", "", ""},
        {"/x/y.z/w.v", "v", "/x/y.z/w", "/x/y.z", "w.v"},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(GetPathNameExtension(c.input), c.extension);
        EXPECT_EQ(DeletePathNameExtension(c.input), c.withoutExtension);
        EXPECT_EQ(DeleteLastPathNameComponent(c.input), c.withoutLast);
        EXPECT_EQ(GetLastPathNameComponent(c.input), c.last);
    }
}

TEST(PathNameUtility, AppendJoinsWithExactlyOneSeparator)
{
    const struct
    {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"}, {"", "b", "b"},    {"a", "", "a"},
        {"a/", "b", "a/b"},  {"a", "/b", "a/b"}, {"/", "/b", "/b"}, {"a//", "//b", "a///b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppendPathName(c.a, c.b), c.joined) << c.a << " + " << c.b;

    EXPECT_EQ(AppendPathNameExtension("a/b", "txt"), "a/b.txt");
    EXPECT_EQ(AppendPathNameExtension("a/b", ""), "a/b");
}

TEST(PathNameUtility, SeparatedComponentsSkipEmptyPieces)
{
    const struct
    {
        const char* text;
        char separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"/a//b/", '/', {"a", "b"}},
        {"a", '/', {"a"}},
        {"", '/', {}},
        {"///", '/', {}},
        {"x;yy;;z", ';', {"x", "yy", "z"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindSeparatedPathComponents(c.text, strlen(c.text), c.separator), c.pieces) << c.text;

    // Only the given length is looked at.
    EXPECT_EQ(FindSeparatedPathComponents("ab/cd", 4, '/'), (std::vector<std::string>{"ab", "c"}));
}
} // namespace

// The shader error list: order, duplicates, error detection and clearing.
#include <gtest/gtest.h>

#include "External/tintforge/Library/ShaderErrors.h"

namespace
{
// Covers the sorted, duplicate-free list that collects shader errors and warnings. Messages
// flattens a list to its texts in stored order, so a test can check order and content in one
// comparison. AddShaderError takes the message, the line, the warning flag and the program-error
// flag.
std::vector<std::string> Messages(const ShaderErrors& errors)
{
    std::vector<std::string> out;
    for (const ShaderErrors::ShaderError& e : errors.GetErrors())
        out.push_back(e.message);
    return out;
}
} // namespace

TEST(ShaderErrors, EntriesAreOrderedErrorsFirstThenByLineAndMessage)
{
    ShaderErrors errors;
    errors.AddShaderError("w3", 3, true, false);
    errors.AddShaderError("e7", 7, false, false);
    errors.AddShaderError("b same line", 5, false, false);
    errors.AddShaderError("a same line", 5, false, false);
    errors.AddShaderError("no line", -1, false, false);
    errors.AddShaderError("w1", 1, true, true);
    EXPECT_EQ((std::vector<std::string>{"no line", "a same line", "b same line", "e7", "w1", "w3"}), Messages(errors));
}

TEST(ShaderErrors, EqualEntriesAreKeptOnce)
{
    ShaderErrors errors;
    errors.AddShaderError("dup", 2, false, false);
    errors.AddShaderError("dup", 2, false, false);
    errors.AddShaderError("dup", 2, false, true); // differs only in the program-error flag
    ASSERT_EQ(1u, errors.GetCount());
    // The entry added first stays; the later one with the flag set does not replace it.
    EXPECT_FALSE(errors.GetErrors().begin()->programError);
    errors.AddShaderError("dup", 2, true, false);
    errors.AddShaderError("dup", 3, false, false);
    // A different warning flag or line makes a new entry, giving three with the first.
    EXPECT_EQ(3u, errors.GetCount());

    // File and ordering key take part in the order as well.
    ShaderErrors::ShaderError a("m", "", "a.shader", -1, 9, false, false);
    // The fifth argument is smaller here than in a, 1 against 9, so a < b holds only because the
    // file name is compared before it.
    ShaderErrors::ShaderError b("m", "", "b.shader", -1, 1, false, false);
    ShaderErrors::ShaderError c("m", "", "b.shader", 0, 1, false, false);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < c);
    EXPECT_FALSE(c < b);
}

TEST(ShaderErrors, HasErrorsAndClearing)
{
    ShaderErrors errors;
    EXPECT_FALSE(errors.HasErrors());
    errors.AddShaderError("only a warning", 1, true, false);
    EXPECT_FALSE(errors.HasErrors());
    errors.AddShaderError("parse", 2, false, false);
    EXPECT_TRUE(errors.HasErrors());

    errors.AddShaderError("compile", 4, false, true);
    errors.ClearNonProgramErrors();
    // The warning goes together with the parse error, since neither carries the program-error
    // flag.
    EXPECT_EQ(std::vector<std::string>{"compile"}, Messages(errors));
    EXPECT_TRUE(errors.HasErrors());
}

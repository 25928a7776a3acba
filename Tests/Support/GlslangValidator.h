// The reference GLSL compiler (glslangValidator) run on the stage texts the tests build: one place writes the
// text to the program's scratch folder, runs the tool and turns a refusal into a message naming the program,
// the stage and what the tool said.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport
{
enum class GlslStage
{
    kVertex,
    kFragment
};
inline constexpr GlslStage kGlslStages[] = {GlslStage::kVertex, GlslStage::kFragment};

// "VERTEX" or "FRAGMENT", as the program texts' #ifdef blocks name the stages.
const char* GlslStageName(GlslStage stage);

// Whether glslangValidator is on the PATH.
bool HaveGlslangValidator();

// One stage's text exactly as given (GLSL ES 1.00 when it names no version). `what` names the program in
// the messages; a refusal carries the validator's output.
testing::AssertionResult GlslangAccepts(const std::string& what, GlslStage stage, const std::string& text);

// One stage of a "!!GLES" or "!!GLES3" program text: the body of its `#ifdef VERTEX` block (up to the
// `#endif` before `#ifdef FRAGMENT`) or of its `#ifdef FRAGMENT` block (up to the last `#endif`), declared
// GLSL ES 1.00 under "!!GLES". A text without the block fails with a message saying so.
testing::AssertionResult GlslangAcceptsProgramStage(const std::string& what, GlslStage stage,
                                                    const std::string& program);
} // namespace testsupport

// Ends the test as skipped when glslangValidator is not installed.
#define SKIP_WITHOUT_GLSLANG_VALIDATOR()                                                                    \
    do                                                                                                      \
    {                                                                                                       \
        if (!testsupport::HaveGlslangValidator())                                                           \
            GTEST_SKIP() << "glslangValidator is not installed";                                            \
    } while (false)

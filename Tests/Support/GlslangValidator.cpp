// glslangValidator over one stage text at a time, its verdict and output as a GoogleTest assertion result.
#include "Tests/Support/GlslangValidator.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Tests/Support/OutputFolder.h"

namespace testsupport
{
namespace
{
// Enough for every message the tool gives on a stage; a runaway output is cut rather than held whole.
constexpr size_t kMaxOutput = 64 * 1024;

std::string Describe(const std::string& what, GlslStage stage)
{
    return std::string(stage == GlslStage::kVertex ? "the vertex stage of " : "the fragment stage of ") + what;
}
} // namespace

const char* GlslStageName(GlslStage stage)
{
    return stage == GlslStage::kVertex ? "VERTEX" : "FRAGMENT";
}

bool HaveGlslangValidator()
{
    return std::system("command -v glslangValidator > /dev/null 2>&1") == 0;
}

testing::AssertionResult GlslangAccepts(const std::string& what, GlslStage stage, const std::string& text)
{
    // The name is the process's own: test programs of both generations validate side by side. The
    // extension tells the tool the stage.
    const std::string folder = OutputFolder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored); // the first test of a fresh build tree
    const std::string file = folder + "/glslang-" + std::to_string(getpid()) +
                             (stage == GlslStage::kVertex ? ".vert" : ".frag");
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
        if (!out.flush())
            return testing::AssertionFailure() << "cannot write " << file << " to validate " << Describe(what, stage);
    }
    std::string output;
    int status = -1;
    if (FILE* pipe = popen(("glslangValidator '" + file + "' 2>&1").c_str(), "r"))
    {
        char buffer[4096];
        for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
            if (output.size() < kMaxOutput)
                output.append(buffer, read);
        status = pclose(pipe);
    }
    std::remove(file.c_str());
    while (!output.empty() && std::isspace(static_cast<unsigned char>(output.back())))
        output.pop_back();
    if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return testing::AssertionSuccess() << "glslangValidator accepted " << Describe(what, stage);
    return testing::AssertionFailure() << "glslangValidator refused " << Describe(what, stage) << ":\n" << output;
}

testing::AssertionResult GlslangAcceptsProgramStage(const std::string& what, GlslStage stage,
                                                    const std::string& program)
{
    const bool es3 = program.compare(0, 8, "!!GLES3\n") == 0;
    const std::string open = std::string("#ifdef ") + GlslStageName(stage) + "\n";
    const size_t found = program.find(open);
    if (found == std::string::npos)
        return testing::AssertionFailure() << what << " has no " << open.substr(0, open.size() - 1) << " block";
    const size_t begin = found + open.size();
    const size_t end =
        stage == GlslStage::kVertex ? program.find("#endif\n#ifdef FRAGMENT", begin) : program.rfind("#endif");
    if (end == std::string::npos || end < begin)
        return testing::AssertionFailure() << what << ": its " << open.substr(0, open.size() - 1)
                                           << " block has no #endif";
    return GlslangAccepts(what, stage, (es3 ? "" : "#version 100\n") + program.substr(begin, end - begin));
}
} // namespace testsupport

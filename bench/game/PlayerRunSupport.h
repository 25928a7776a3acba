// What the benchmarks that run velto-data and velto-player as child processes share: the environment of a
// headless child on the software renderer, and a scratch folder for the Data folders, removed at exit.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace playerrun
{
// Mesa's software renderer without a display, as the player's headless tests run it, rasterizing on the
// drawing thread unless the caller says otherwise: the CPU time is then the frame's work and not the
// rasterizer threads' waiting, which swamps the figure on a loaded machine. The rest of this process's
// environment follows; `pointers` is the null-ended list posix_spawn takes, pointing into `variables`.
struct HeadlessEnvironment
{
    HeadlessEnvironment()
    {
        variables = {"LIBGL_ALWAYS_SOFTWARE=1", "EGL_PLATFORM=surfaceless"};
        if (getenv("LP_NUM_THREADS") == nullptr)
            variables.push_back("LP_NUM_THREADS=0");
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp(*e, "LIBGL_ALWAYS_SOFTWARE=", 22) != 0 && std::strncmp(*e, "EGL_PLATFORM=", 13) != 0)
                variables.push_back(*e);
        for (std::string& v : variables)
            pointers.push_back(v.data());
        pointers.push_back(nullptr);
    }
    HeadlessEnvironment(const HeadlessEnvironment&) = delete;
    HeadlessEnvironment& operator=(const HeadlessEnvironment&) = delete;

    std::vector<std::string> variables;
    std::vector<char*> pointers;
};

// A scratch folder (`root`, empty until made) and whether what it should hold was written.
struct ScratchFolder
{
    ~ScratchFolder()
    {
        if (!root.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    }
    std::string root;
    bool ready = false;
};
} // namespace playerrun

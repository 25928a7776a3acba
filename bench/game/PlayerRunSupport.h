// What the benchmarks that run velto-data and velto-player as child processes share: the environment of a
// headless child on the software renderer, and a scratch folder for the Data folders, removed at exit.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

// A child run headless (`args[0]` its path) with its standard output piped back to be read line by line and
// its errors dropped. Not started (`pid` -1) when the pipe or the spawn failed; `Finish` then says false.
class PipedChild
{
public:
    explicit PipedChild(std::vector<std::string> args)
    {
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        HeadlessEnvironment environment;
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.pointers.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0)
        {
            close(out[0]);
            return;
        }
        m_Pid = child;
        m_Lines = fdopen(out[0], "r");
        if (m_Lines == nullptr)
            close(out[0]);
    }
    ~PipedChild() { Finish(); }
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    pid_t Pid() const { return m_Pid; }
    // The next line of its output, newline kept; false at its end (the player flushes each line, so a line
    // arrives as it is written).
    bool NextLine(const char*& line)
    {
        if (m_Lines == nullptr || getline(&m_Line, &m_Capacity, m_Lines) < 0)
            return false;
        line = m_Line;
        return true;
    }
    // Closes the pipe and waits for the child: whether it ran and exited 0.
    bool Finish()
    {
        std::free(m_Line);
        m_Line = nullptr;
        if (m_Lines != nullptr)
            std::fclose(m_Lines);
        m_Lines = nullptr;
        if (m_Pid < 0)
            return false;
        int status = 0;
        const bool ok = waitpid(m_Pid, &status, 0) == m_Pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        m_Pid = -1;
        return ok;
    }

private:
    pid_t m_Pid = -1;
    std::FILE* m_Lines = nullptr;
    char* m_Line = nullptr;
    size_t m_Capacity = 0;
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

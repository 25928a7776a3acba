// HostControls: the life-cycle commands a headless host takes (pause, resume, focus, unfocus, quit), from
// a tick-stamped script, from lines on a file descriptor, and from signals.
#pragma once

#include <signal.h>

#include <string>
#include <vector>

enum HostCommand
{
    kHostPause,   // the application resigns active
    kHostResume,  // it becomes active again
    kHostFocus,
    kHostUnfocus,
    kHostQuit     // the application terminates
};

// False for an unknown word (surrounding blanks are ignored).
bool ParseHostCommand(const std::string& text, HostCommand& command);
const char* HostCommandName(HostCommand command);

struct ScriptedCommand
{
    int tick;
    HostCommand command;
};

// Lines "TICK COMMAND"; blank lines and lines starting with '#' are skipped. Ticks must not go back.
// False with `error` naming the line when the text is not a script.
bool ParseControlScript(const std::string& text, std::vector<ScriptedCommand>& commands, std::string& error);
bool LoadControlScript(const std::string& path, std::vector<ScriptedCommand>& commands, std::string& error);

// Complete lines readable now from a descriptor, without blocking; keeps a partial line for later.
class CommandLineReader
{
public:
    explicit CommandLineReader(int fd) : m_Fd(fd) {}
    // Appends the commands of the complete lines; unknown words are reported in `unknown`.
    void Poll(std::vector<HostCommand>& commands, std::vector<std::string>& unknown);

private:
    int m_Fd;
    bool m_Closed = false;
    std::string m_Pending;
};

// SIGPIPE ignored; SIGINT and SIGTERM ask to quit, SIGUSR1 to pause, SIGUSR2 to resume. A frame that has
// not ended five seconds after a quit signal, or a second quit signal before it ends, ends the process
// with exit code 1 and no clean-up (the alarm signal is taken for this). The previous handlers come back
// when the guard goes.
class HostSignalGuard
{
public:
    HostSignalGuard();
    ~HostSignalGuard();
    HostSignalGuard(const HostSignalGuard&) = delete;
    HostSignalGuard& operator=(const HostSignalGuard&) = delete;

    // The commands signalled since the last call, in the order pause, resume, quit.
    static void Poll(std::vector<HostCommand>& commands);

    static const int kSignalCount = 6;

private:
    struct sigaction m_Saved[kSignalCount];
};

// The test program's own scratch and home folder, and the check of the state each test leaves behind.
#include "Tests/Support/ProcessSandbox.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace testsupport
{
namespace
{
// The user's own settings and data folders, all pointed into the program's home.
struct HomeVariable
{
    const char* name;
    const char* under;  // below the home folder; null for the home itself
};
constexpr HomeVariable kHomeVariables[] = {
    {"HOME", nullptr},
    {"XDG_DATA_HOME", ".local/share"},
    {"XDG_CONFIG_HOME", ".config"},
    {"XDG_CACHE_HOME", ".cache"},
    {"XDG_STATE_HOME", ".local/state"},
    {"XDG_RUNTIME_DIR", "run"},
};
} // namespace

ProcessSandbox::ProcessSandbox(const std::string& base)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const std::string root = base.empty() ? fs::temp_directory_path(error).string() : base;
    fs::create_directories(root, error);
    std::string folder = root + "/gtest-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr)
        return;
    m_Folder = folder;
    m_Temp = folder + "/tmp";
    const std::string home = folder + "/home";
    if (!fs::create_directory(m_Temp, error) || !fs::create_directory(home, error))
        return;
    // Test programs run side by side (two engineers, or one suite's parallel entries) would otherwise write
    // and read the same names in /tmp.
    setenv("TEST_TMPDIR", m_Temp.c_str(), 1);
    for (const HomeVariable& variable : kHomeVariables)
    {
        const std::string path = variable.under ? home + "/" + variable.under : home;
        fs::create_directories(path, error);
        setenv(variable.name, path.c_str(), 1);
    }
    // The runtime folder must be the user's alone, as the session's is.
    fs::permissions(home + "/run", fs::perms::owner_all, fs::perm_options::replace, error);
    // It would name a home folder of the engine's outside the program's.
    unsetenv("VELTO_HOME");
    // Run by hand, the output gets a folder of this process's own rather than fixed names in the system's
    // temporary folder, which a second copy of the program would write too.
    if (base.empty())
    {
        const std::string output = folder + "/out";
        if (!fs::create_directory(output, error))
            return;
        setenv("VELTO_TEST_TMP", output.c_str(), 1);
        m_Output = output;
    }
    m_Home = home;
}

ProcessSandbox::~ProcessSandbox()
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (m_Folder.empty())
        return;
    if (m_RunFailed && !m_Output.empty() && !fs::is_empty(m_Output, ignored))
    {
        fs::remove_all(m_Temp, ignored);
        fs::remove_all(m_Home, ignored);
        std::fprintf(stderr, "test output kept in %s\n", m_Output.c_str());
        return;
    }
    fs::remove_all(m_Folder, ignored);
}

ProcessState ProcessState::Current()
{
    ProcessState state;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        state.environment.emplace_back(*entry);
    std::sort(state.environment.begin(), state.environment.end());
    std::error_code error;
    state.workingFolder = std::filesystem::current_path(error).string();
    return state;
}

std::string ProcessState::Differences(const ProcessState& before, const ProcessState& after)
{
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::string report;
    size_t i = 0, j = 0;
    while (i < before.environment.size() || j < after.environment.size())
    {
        const std::string* old = i < before.environment.size() ? &before.environment[i] : nullptr;
        const std::string* now = j < after.environment.size() ? &after.environment[j] : nullptr;
        if (old && now && *old == *now)
        {
            ++i, ++j;
            continue;
        }
        if (old && now && nameOf(*old) == nameOf(*now))
        {
            report += "changed: " + *old + " -> " + *now + "\n";
            ++i, ++j;
        }
        else if (now && (!old || nameOf(*now) < nameOf(*old)))
        {
            report += "added: " + *now + "\n";
            ++j;
        }
        else
        {
            report += "removed: " + *old + "\n";
            ++i;
        }
    }
    if (before.workingFolder != after.workingFolder)
        report += "working folder: " + before.workingFolder + " -> " + after.workingFolder + "\n";
    return report;
}

void ProcessStateGuard::OnTestEnd(const testing::TestInfo&)
{
    const std::string differences = ProcessState::Differences(m_TestStart, ProcessState::Current());
    EXPECT_TRUE(differences.empty()) << "the test left the process changed:\n" << differences;
    m_TestLeft = m_TestLeft || !differences.empty();
}

void ProcessStateGuard::OnTestSuiteEnd(const testing::TestSuite& suite)
{
    // A test that left the process changed has failed for it already.
    if (m_TestLeft)
        return;
    const std::string differences = ProcessState::Differences(m_SuiteStart, ProcessState::Current());
    EXPECT_TRUE(differences.empty()) << "the suite " << suite.name() << " left the process changed:\n" << differences;
}
} // namespace testsupport

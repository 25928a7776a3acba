// What every test program gets from the shared entry point: scratch and a home folder of its own, and a
// check that no test leaves the process's environment or working folder changed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport
{
// A fresh folder for the program, removed at exit: `tmp` (GoogleTest's TempDir()) and `home`, which HOME,
// the XDG folders and the runtime folder point into, so that nothing a test runs finds the user's files.
// Without a base, the program's output (pictures, scratch files: whatever tests write under VELTO_TEST_TMP)
// goes to `out` in the same folder, which VELTO_TEST_TMP then names; it is kept, and its path printed, when
// the run failed and left something in it.
class ProcessSandbox
{
public:
    // `base` holds the folder and takes the output; empty means the system's temporary folder.
    explicit ProcessSandbox(const std::string& base);
    ~ProcessSandbox();
    ProcessSandbox(const ProcessSandbox&) = delete;
    ProcessSandbox& operator=(const ProcessSandbox&) = delete;

    bool IsReady() const { return !m_Home.empty(); }
    const std::string& Home() const { return m_Home; }
    const std::string& TempDir() const { return m_Temp; }
    // The output folder of a run without a base; empty with one.
    const std::string& Output() const { return m_Output; }
    // A failed run keeps what it wrote, for a look at its pictures.
    void SetRunFailed(bool failed) { m_RunFailed = failed; }

private:
    std::string m_Folder;
    std::string m_Temp;
    std::string m_Home;
    std::string m_Output;
    bool m_RunFailed = false;
};

// The environment as sorted "NAME=value" lines, and the working folder.
struct ProcessState
{
    std::vector<std::string> environment;
    std::string workingFolder;

    static ProcessState Current();
    // One line per difference ("changed: A=1 -> A=2", "added: B=3", ...), empty when the two are alike.
    static std::string Differences(const ProcessState& before, const ProcessState& after);
};

// Fails a test (and a suite, for what its suite set-up and tear-down leave) that ends with the environment or
// the working folder other than it found them: later tests would start from what it left.
class ProcessStateGuard : public testing::EmptyTestEventListener
{
public:
    void OnTestSuiteStart(const testing::TestSuite&) override
    {
        m_SuiteStart = ProcessState::Current();
        m_TestLeft = false;
    }
    void OnTestStart(const testing::TestInfo&) override { m_TestStart = ProcessState::Current(); }
    void OnTestEnd(const testing::TestInfo&) override;
    void OnTestSuiteEnd(const testing::TestSuite&) override;

private:
    ProcessState m_SuiteStart;
    ProcessState m_TestStart;
    bool m_TestLeft = false;
};
} // namespace testsupport

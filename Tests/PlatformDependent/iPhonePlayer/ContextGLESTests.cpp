// ContextGLES through a fake host: the order of the shell calls, the retry for a lazily made main
// context, and the window rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ContextGLES.h"
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "Runtime/Camera/RenderManager.h"

namespace
{
// Logs each request by a short name, so a test can compare the whole order of calls with one list.
class ContextShell : public IVeltoHost
{
public:
    void* GetDataContextEAGL() override
    {
        calls.push_back("data");
        return dataContext;
    }
    void InitMainScreenRendering(int* width, int* height) override
    {
        calls.push_back("init");
        *width = 320;
        *height = 480;
    }
    void* GetMainScreenContextGLES() override
    {
        calls.push_back("main");
        // The counter goes up before the test: the first request gives 1 and null, the second
        // gives 2 and the context's address.
        return ++mainAsked >= 2 ? &mainContext : nullptr; // made on the second request
    }
    void MakeCurrentContextEAGL(void* context) override
    {
        // A context that is neither the main one nor null is logged as "current ?", so a wrong
        // pointer shows up in the compared list.
        calls.push_back(context == &mainContext ? "current main" : context == nullptr ? "current none" : "current ?");
    }

    std::vector<std::string> calls;
    void* dataContext = this;
    int mainContext = 0;
    int mainAsked = 0;
};

class ContextGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ContextGLES::Reset();
        SetVeltoHost(&m_Shell);
        // Creation stores the window rectangle in the render manager, so the manager must exist
        // before a test calls Create.
        RenderManager::InitializeClass();
    }
    void TearDown() override
    {
        RenderManager::CleanupClass();
        // The host is detached here because m_Shell is destroyed with the fixture, after TearDown.
        SetVeltoHost(nullptr);
        ContextGLES::Reset();
    }
    ContextShell m_Shell;
};

TEST_F(ContextGLESTest, CreationAsksTheShellInOrderAndSetsTheWindow)
{
    EXPECT_TRUE(ContextGLES::Create(3));
    // "main" appears twice because the first request returned null and was repeated; only then is
    // the context made current.
    EXPECT_EQ((std::vector<std::string>{"data", "init", "main", "main", "current main"}), m_Shell.calls);
    EXPECT_EQ(320.0f, GetRenderManager().GetWindowRect().width);
    EXPECT_EQ(480.0f, GetRenderManager().GetWindowRect().height);

    m_Shell.calls.clear();
    AcquireGLES30Context();
    ReleaseGLES30Context();
    EXPECT_EQ((std::vector<std::string>{"current main", "current none"}), m_Shell.calls);
    // Starts as true so that the false below proves the call wrote to it.
    bool reset = true;
    EXPECT_TRUE(ContextGLES::HandleInvalidState(&reset));
    EXPECT_FALSE(reset);
    EXPECT_TRUE(ContextGLES::IsValid());
}

TEST_F(ContextGLESTest, NoDataContextIsAFailure)
{
    // The host's first answer is null, so creation must report false.
    m_Shell.dataContext = nullptr;
    EXPECT_FALSE(ContextGLES::Create(2));
}
} // namespace

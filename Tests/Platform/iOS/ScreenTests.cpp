/*
 * Checks that a screen takes its size and scale from the device profile in force when it is made,
 * and which targets of standard output count as a console. Both tests alter process-wide state,
 * then restore it before comparing the results.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/Screen.h"

TEST(Screen, MainScreenFollowsTheCurrentProfile)
{
    const ios::Screen phone = ios::Screen::Main();
    EXPECT_EQ(320.0f, phone.GetBounds().width);
    EXPECT_EQ(640.0f, phone.GetNativeBounds().width);
    EXPECT_EQ(1136.0f, phone.GetNativeBounds().height);

    ios::DeviceProfile plus;
    ASSERT_TRUE(ios::FindDeviceProfile("iphone6plus", &plus));
    ios::SetCurrentDeviceProfile(plus);
    const ios::Screen big = ios::Screen::Main();
    // Resetting before the checks shows that the screen made above keeps its own values: scale 3
    // and 1242 by 2208 pixels.
    ios::ResetCurrentDeviceProfile();
    EXPECT_EQ(3.0f, big.GetScale());
    EXPECT_EQ(1242.0f, big.GetNativeBounds().width);
    EXPECT_EQ(2208.0f, big.GetNativeBounds().height);
}

// "No console": standard output is neither a terminal, a pipe nor a file (as when it is /dev/null or
// closed), and only then does the engine's log go to the platform log.
TEST(Screen, StandardOutputIsAConsoleWhenAFileOrPipe)
{
    // Text still buffered would otherwise end up in the temporary file below.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    const auto redirected = [](int fd) {
        dup2(fd, STDOUT_FILENO);
        close(fd);
        return ios::IsStandardOutputConsole();
    };
    std::string path = testing::TempDir() + "velto-console-XXXXXX";
    const int file = mkstemp(path.data());
    ASSERT_GE(file, 0);
    unlink(path.c_str());
    const bool toFile = redirected(file);
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    const bool toPipe = redirected(fds[1]);
    close(fds[0]);
    const bool toNull = redirected(open("/dev/null", O_WRONLY));
    close(STDOUT_FILENO);
    const bool closed = ios::IsStandardOutputConsole();
    // Results wait in booleans until here, because a failed expectation prints to standard output.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_TRUE(toFile);
    EXPECT_TRUE(toPipe);
    EXPECT_FALSE(toNull);
    EXPECT_FALSE(closed);
}

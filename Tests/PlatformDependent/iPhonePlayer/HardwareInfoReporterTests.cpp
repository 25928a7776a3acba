/*
 * Checks when the hardware report is sent at start-up and what its POST carries, against a
 * loopback TLS server. A report goes out only if the player setting allows it, the player is not
 * headless, the stored mark is not set and the endpoint is https; a null pending request shows
 * that nothing was started. These conditions are process-wide, so the fixture sets them before
 * each test and shuts sending off again afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "Platform/iOS/URLConnection.h"
#include "PlatformDependent/iPhonePlayer/HardwareInfoReporter.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Runtime/Misc/Player/PlayerFixture.h"
#include "Tests/Support/LoopbackServer.h"

using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackServer;

namespace
{
class HardwareInfoReporterTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        SetupArgv(0, nullptr);
        HardwareInfoReporter::SetHeadless(false);
        SetGlobalBoolPreference(kHardwareReportDoneKey, false);
        SetGlobalPreference("HardwareReportURL", "");
        InstallPlayerSettings();
        // The loopback server's certificate is signed by a test authority, which the connection
        // has to be told about.
        ios::SetURLConnectionCAFile(testsupport::TestCertificates::Get().caFile);
    }
    void TearDown() override
    {
        // The pending request is dropped before the connections it runs on are reset.
        HardwareInfoReporter::Get().Shutdown();
        HardwareInfoReporter::SetHeadless(true);
        SetGlobalBoolPreference(kHardwareReportDoneKey, false);
        SetGlobalPreference("HardwareReportURL", "");
        ios::ResetURLConnections();
        PlayerFixture::TearDown();
    }
    static void PumpUntilDone(WWW* request)
    {
        // Bounded at 3000 steps of 0.01 s, about 30 s of pumping, so a server that never answers
        // fails the test instead of hanging it. A null request returns at once.
        for (int i = 0; i < 3000 && request && !request->IsDone(); ++i)
            ios::PumpURLConnections(0.01);
    }
};

TEST_F(HardwareInfoReporterTest, SendsOnceWhenAllowedAndMarksTheAttemptFirst)
{
    LoopbackServer server([](const HttpRequest&) { return HttpReply(); }, true);
    SetGlobalPreference("HardwareReportURL", server.Url("/HWStats.cgi"));
    HardwareInfoReporter& reporter = HardwareInfoReporter::Get();

    GetPlayerSettings().enableHWStatistics = false;
    reporter.ReportHardwareInfo();
    EXPECT_EQ(nullptr, reporter.GetPendingRequest());
    // A refused report must leave the mark unset, or the first allowed start would send nothing.
    // The stored text for false is "no".
    EXPECT_EQ("no", GetGlobalPreference(kHardwareReportDoneKey));

    GetPlayerSettings().enableHWStatistics = true;
    HardwareInfoReporter::SetHeadless(true);
    reporter.ReportHardwareInfo();
    EXPECT_EQ(nullptr, reporter.GetPendingRequest());
    HardwareInfoReporter::SetHeadless(false);

    reporter.ReportHardwareInfo();
    ASSERT_NE(nullptr, reporter.GetPendingRequest());
    // The mark is already set while the request is still pending, so a send that fails later is
    // not tried again.
    EXPECT_TRUE(GetGlobalBoolPreference(kHardwareReportDoneKey, false));
    PumpUntilDone(reporter.GetPendingRequest());
    reporter.Shutdown();
    EXPECT_EQ(nullptr, reporter.GetPendingRequest());

    // A second start-up sends nothing.
    reporter.ReportHardwareInfo();
    EXPECT_EQ(nullptr, reporter.GetPendingRequest());
    const auto requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ("/HWStats.cgi", requests[0].target);
    EXPECT_EQ("application/x-www-form-urlencoded", requests[0].Header("Content-Type"));

    // The hash is the MD5 of the digest input, as md5sum computes it.
    const HardwareInfo info = HardwareInfoReporter::GatherHardwareInfo();
    const TemporaryFolder scratch;
    const std::string path = scratch / "hw-digest-input";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before md5sum reads it. Binary mode keeps the bytes exact.
    std::ofstream(path, std::ios::binary) << HardwareReportDigestInput(info);
    std::string md5;
    if (FILE* pipe = popen(("md5sum '" + path + "'").c_str(), "r"))
    {
        char line[128] = {};
        // The line starts with the 32 hex digits, followed by the file name, which is cut off. If
        // the tool cannot run, md5 stays empty and the comparison fails.
        if (std::fgets(line, sizeof line, pipe))
            md5.assign(line, 32);
        pclose(pipe);
    }
    EXPECT_EQ(md5, HardwareInfoReporter::ComputeDigest(info));
    // The info is gathered a second time here, so it must come out the same as when the report was
    // sent. The & on both sides ties the match to the whole field.
    EXPECT_NE(std::string::npos, requests[0].body.find("&hash=" + md5 + "&"));
}

TEST_F(HardwareInfoReporterTest, PlainHttpOrNoEndpointSendsNothing)
{
    GetPlayerSettings().enableHWStatistics = true;
    HardwareInfoReporter& reporter = HardwareInfoReporter::Get();
    // The fixture left the endpoint empty, so this covers the case of no endpoint; the second call
    // covers plain http.
    reporter.ReportHardwareInfo();
    EXPECT_EQ(nullptr, reporter.GetPendingRequest());
    SetGlobalPreference("HardwareReportURL", "http://127.0.0.1:9/HWStats.cgi");
    reporter.ReportHardwareInfo();
    EXPECT_EQ(nullptr, reporter.GetPendingRequest());
    // Neither call used up the one attempt: a later start with an https endpoint can still send.
    EXPECT_FALSE(GetGlobalBoolPreference(kHardwareReportDoneKey, false));
}
} // namespace

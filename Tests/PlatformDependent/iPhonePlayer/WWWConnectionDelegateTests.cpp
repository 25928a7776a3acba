// The shell's web request delegate over a loopback server: a response whose announced length is past the
// body limit fails on its first bytes, before the rest comes.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/iOS/URLConnection.h"
#include "PlatformDependent/iPhonePlayer/WWWConnectionDelegate.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Export/iPhoneWWW.h"
#include "Tests/Runtime/Export/WWWFixture.h"
#include "Tests/Support/LoopbackServer.h"

using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackServer;

namespace
{
class WWWConnectionDelegateTest : public WWWFixture
{
};

// The claim alone is enough: ten bytes in, with the rest of the body held back by the server.
TEST_F(WWWConnectionDelegateTest, AnAnnouncedLengthPastTheLimitFailsOnTheFirstBytes)
{
    HttpReply big;
    big.body = std::string(5000, 'b');
    big.pieces = {10};
    LoopbackServer server([&](const HttpRequest&) { return big; });
    SetWWWMaxBodySize(4096);
    WWW* request = WWW::Create(server.Url("/").c_str(), nullptr, 0, {});
    EXPECT_TRUE(PumpUntil([&] { return request->GetError() != nullptr; }));
    EXPECT_STREQ("The response is larger than the web request allows.", request->GetError());
    EXPECT_EQ(0u, request->GetPartialSize());
    server.Release();
    request->Release();
}
} // namespace

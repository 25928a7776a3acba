/*
 * Runs URL connections against a loopback server or local files and compares the delegate events
 * with the expected order. A test starts a connection, then pumps until the recorder sees a finish
 * or a failure, or the connection stops running. Callbacks fill the recorder during those pumps,
 * so it has to outlive its connection. The cases cover redirects, error statuses, credentials,
 * header filtering, TLS trust, and cancelling or destroying a connection from inside a callback.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/iOS/RunLoop.h"
#include "Platform/iOS/URLConnection.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackServer.h"

using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackServer;

namespace
{
// Records every event as a line, in order.
struct Recorder : ios::URLConnectionDelegate
{
    std::vector<std::string> events;
    ios::URLResponse response;
    std::string data;
    std::string error;
    bool ended = false;
    bool cancelOnResponse = false;
    std::vector<ios::URLCredential> credentials;  // answered in turn; none left declines
    int challenges = 0;

    void DidReceiveResponse(ios::URLConnection& c, const ios::URLResponse& r) override
    {
        events.push_back("response " + std::to_string(r.status));
        response = r;
        // Cancelling here sets no end flag, as neither finish nor failure follows; Run notices
        // through IsRunning instead.
        if (cancelOnResponse)
            c.Cancel();
    }
    void DidReceiveData(ios::URLConnection&, const uint8_t* bytes, size_t n) override
    {
        // Successive chunks collapse into one entry, so the expected lists don't depend on how the
        // body was split. Reading the last event needs a non-empty list, which holds because the
        // response is recorded before any data.
        if (events.back() != "data")
            events.push_back("data");
        data.append(reinterpret_cast<const char*>(bytes), n);
    }
    void DidFinishLoading(ios::URLConnection&) override
    {
        events.push_back("finish");
        ended = true;
    }
    void DidFailWithError(ios::URLConnection&, const std::string& text) override
    {
        events.push_back("fail");
        error = text;
        ended = true;
    }
    bool WillSendRequestForAuthenticationChallenge(ios::URLConnection&, int previous, ios::URLCredential& out) override
    {
        ++challenges;
        // The count of earlier attempts doubles as the index of the next credential. With one
        // credential, previous 0 supplies it and previous 1 declines.
        if (previous >= int(credentials.size()))
            return false;
        out = credentials[size_t(previous)];
        return true;
    }
};

class URLConnectionTest : public ::testing::Test
{
protected:
    void TearDown() override { ios::ResetURLConnections(); }

    std::unique_ptr<ios::URLConnection> Run(ios::URLRequest request, Recorder& recorder)
    {
        auto connection = ios::URLConnection::Start(std::move(request), &recorder);
        // The count keeps a stalled connection from hanging the test: 3000 pumps of 0.01 come to
        // 30 seconds if each waits its full time. The IsRunning check ends the loop for cancelled
        // connections, which never set the end flag.
        for (int i = 0; i < 3000 && !recorder.ended && connection->IsRunning(); ++i)
            ios::PumpURLConnections(0.01);
        return connection;
    }
    static ios::URLRequest Get(const std::string& url)
    {
        ios::URLRequest request;
        request.url = url;
        return request;
    }
};

TEST_F(URLConnectionTest, DeliversResponseDataAndFinishInOrderWithTheFinalHeaders)
{
    LoopbackServer server([](const HttpRequest& r) {
        HttpReply reply;
        // Only the redirect carries X-Hop and only the final reply carries X-Final, so the headers
        // reveal which reply was reported.
        if (r.target == "/start")
        {
            reply.status = 302;
            reply.reason = "Found";
            reply.headers = {{"Location", "/final"}, {"X-Hop", "1"}};
            return reply;
        }
        reply.headers = {{"Content-Type", "text/plain"}, {"X-Final", "yes"}};
        reply.body = "hello";
        return reply;
    });
    Recorder recorder;
    Run(Get(server.Url("/start")), recorder);
    // The 302 leaves no event of its own; the delegate sees just the reply the redirect led to.
    EXPECT_EQ((std::vector<std::string>{"response 200", "data", "finish"}), recorder.events);
    EXPECT_EQ("hello", recorder.data);
    EXPECT_TRUE(recorder.response.isHTTP);
    EXPECT_EQ(5, recorder.response.expectedLength);
    bool hop = false, final = false;
    for (const auto& [name, value] : recorder.response.headers)
    {
        hop |= name == "X-Hop";
        final |= name == "X-Final" && value == "yes";
    }
    EXPECT_FALSE(hop);
    EXPECT_TRUE(final);
}

TEST_F(URLConnectionTest, BodylessAndErrorStatusesStillReportTheirResponse)
{
    LoopbackServer server([](const HttpRequest& r) {
        HttpReply reply;
        // The request path chooses the status: "/404" skips the slash and becomes 404.
        reply.status = std::atoi(r.target.c_str() + 1);
        reply.reason = "Whatever";
        reply.body = reply.status == 204 ? "" : "page";
        return reply;
    });
    for (int status : {204, 404})
    {
        Recorder recorder;
        Run(Get(server.Url("/" + std::to_string(status))), recorder);
        ASSERT_FALSE(recorder.events.empty()) << status;
        // Only the first and last events are compared, since 204 has no body and so no data event
        // between them, while 404 has one.
        EXPECT_EQ("response " + std::to_string(status), recorder.events.front());
        EXPECT_EQ("finish", recorder.events.back());
    }
    Recorder cancelling;
    cancelling.cancelOnResponse = true;
    Run(Get(server.Url("/404")), cancelling);
    // The 404 has a body, yet after the cancel neither data nor a finish may arrive.
    EXPECT_EQ((std::vector<std::string>{"response 404"}), cancelling.events);
    EXPECT_STREQ("Not Found", ios::GetHTTPStatusText(404));
    // A code without a text of its own gets the text for its class, here the 4xx one.
    EXPECT_STREQ("Client Error", ios::GetHTTPStatusText(499));
}

TEST_F(URLConnectionTest, OfflineRunsReachOnlyLoopback)
{
    LoopbackServer server([](const HttpRequest& r) {
        HttpReply reply;
        if (r.target == "/away")
        {
            reply.status = 301;
            reply.headers = {{"Location", "http://192.0.2.1/elsewhere"}};
        }
        return reply;
    });
    Recorder named;
    Run(Get("http://example.com/"), named);
    EXPECT_EQ((std::vector<std::string>{"fail"}), named.events);
    EXPECT_EQ("network access is disabled", named.error);

    // The first hop is loopback and allowed, so this shows that the restriction is applied again
    // to the redirect's target.
    Recorder redirected;
    Run(Get(server.Url("/away")), redirected);
    EXPECT_EQ("network access is disabled", redirected.error);

    Recorder local;
    // The name localhost has to pass as well as the server's default address.
    Run(Get(server.Url("/", "localhost")), local);
    EXPECT_EQ("finish", local.events.back());
}

TEST_F(URLConnectionTest, RedirectLoopsAndRedirectsToFilesFail)
{
    LoopbackServer server([](const HttpRequest& r) {
        HttpReply reply;
        reply.status = 302;
        reply.headers = {{"Location", r.target == "/file" ? "file:///etc/hostname" : "/loop"}};
        return reply;
    });
    Recorder loop;
    Run(Get(server.Url("/loop")), loop);
    EXPECT_EQ((std::vector<std::string>{"fail"}), loop.events);
    EXPECT_EQ("too many HTTP redirects", loop.error);
    // Eleven requests are the first one plus at most ten followed redirects.
    EXPECT_LE(server.Requests().size(), 11u);

    Recorder file;
    Run(Get(server.Url("/file")), file);
    // A server's reply must not lead the connection to a local file, although a file URL given
    // directly is served.
    EXPECT_EQ((std::vector<std::string>{"fail"}), file.events);
}

TEST_F(URLConnectionTest, ServesFileURLsWithoutHTTPResponse)
{
    const TemporaryFolder scratch;
    const std::string path = scratch / "url-connection-file.txt";
    std::ofstream(path) << "file body";
    Recorder recorder;
    Run(Get("file://" + path), recorder);
    // A file has no HTTP status, so the recorder notes 0.
    EXPECT_EQ((std::vector<std::string>{"response 0", "data", "finish"}), recorder.events);
    EXPECT_FALSE(recorder.response.isHTTP);
    EXPECT_EQ("file body", recorder.data);
}

TEST_F(URLConnectionTest, CredentialsGoOnlyAfterAChallenge)
{
    LoopbackServer server([](const HttpRequest& r) {
        HttpReply reply;
        if (r.Header("Authorization") == "Basic dXNlcjpwdw==" && r.target == "/ok")
        {
            reply.body = "secret";
            return reply;
        }
        reply.status = 401;
        reply.reason = "Unauthorized";
        reply.headers = {{"WWW-Authenticate", "Basic realm=\"test\""}};
        reply.body = "denied";
        return reply;
    });
    Recorder accepted;
    accepted.credentials = {{"user", "pw"}};
    Run(Get(server.Url("/ok")), accepted);
    // The 401 and its "denied" body stay out of the events; only the reply to the authorised retry
    // is delivered.
    EXPECT_EQ((std::vector<std::string>{"response 200", "data", "finish"}), accepted.events);
    EXPECT_EQ("secret", accepted.data);
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    // The first request must go out without credentials, even though the delegate has some to
    // offer.
    EXPECT_EQ(0, requests.front().CountHeader("Authorization"));

    // Wrong credentials: the second challenge is declined and the connection fails.
    Recorder refused;
    refused.credentials = {{"user", "pw"}};
    Run(Get(server.Url("/never")), refused);
    // The first challenge hands over the only credential, the server answers 401 again, and the
    // second finds none left.
    EXPECT_EQ(2, refused.challenges);
    EXPECT_EQ((std::vector<std::string>{"fail"}), refused.events);
}

TEST_F(URLConnectionTest, HeadersWithLineBreaksAreDroppedAndPostsCarryTheirBody)
{
    LoopbackServer server([](const HttpRequest& r) {
        HttpReply reply;
        reply.body = r.method + ":" + r.body;
        return reply;
    });
    ios::URLRequest request = Get(server.Url("/post"));
    request.method = "POST";
    request.body = {'a', '=', '1'};
    // The explicit length of 6 keeps the NUL inside the name; without it the string would end at
    // "X-Nul".
    request.headers = {{"X-Good", "1"}, {"X-Bad", "1\r\nX-Injected: 1"}, {std::string("X-Nul\0", 6), "v"}};
    LogCapture log;
    Recorder recorder;
    Run(request, recorder);
    EXPECT_EQ("POST:a=1", recorder.data);
    // One message each for X-Bad and X-Nul; the request itself still goes out with its good
    // header.
    EXPECT_EQ(2u, log.CountContaining("header names and values may not hold line breaks or NUL"));
    const auto requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(1, requests[0].CountHeader("X-Good"));
    EXPECT_EQ(0, requests[0].CountHeader("X-Injected"));
    EXPECT_EQ(0, requests[0].CountHeader("X-Bad"));
}

TEST_F(URLConnectionTest, HttpsVerifiesTheServerAgainstTheTrustedAuthorities)
{
    const auto& certs = testsupport::TestCertificates::Get();
    ASSERT_FALSE(certs.caFile.empty()) << "openssl could not make the test CA";
    LoopbackServer server(
        [](const HttpRequest&) {
            HttpReply reply;
            reply.body = "tls";
            return reply;
        },
        true);
    // This run has to come before the CA file is set, as the same server is accepted afterwards.
    Recorder untrusted;
    Run(Get(server.Url("/")), untrusted);
    EXPECT_EQ((std::vector<std::string>{"fail"}), untrusted.events);

    ios::SetURLConnectionCAFile(certs.caFile);
    Recorder trusted;
    Run(Get(server.Url("/")), trusted);
    EXPECT_EQ("tls", trusted.data);
    EXPECT_EQ("finish", trusted.events.back());
}

TEST_F(URLConnectionTest, DestroyingAConnectionInsideItsCallbackIsSafe)
{
    LoopbackServer server([](const HttpRequest&) {
        HttpReply reply;
        reply.body = std::string(100000, 'x');
        return reply;
    });
    struct Destroyer : Recorder
    {
        std::unique_ptr<ios::URLConnection> connection;
        void DidReceiveData(ios::URLConnection&, const uint8_t*, size_t) override
        {
            events.push_back("data");
            // The connection goes away while its own callback is still running. The delegate is a
            // separate object, so setting the flag afterwards remains valid.
            connection.reset();
            ended = true;
        }
    } destroyer;
    destroyer.connection = ios::URLConnection::Start(Get(server.Url("/")), &destroyer);
    for (int i = 0; i < 3000 && !destroyer.ended; ++i)
        ios::PumpURLConnections(0.01);
    // One more pump gives a late event the chance to show up; the list must still end at the
    // single data entry.
    ios::PumpURLConnections(0.0);
    EXPECT_EQ((std::vector<std::string>{"response 200", "data"}), destroyer.events);
    EXPECT_EQ(0u, ios::GetRunningURLConnectionCount());
}

TEST_F(URLConnectionTest, ALoopResetThatDropsThePumpDoesNotStallLaterRequests)
{
    const TemporaryFolder scratch;
    const std::string path = scratch / "url-connection-reset.txt";
    std::ofstream(path) << "body";
    ios::RunLoop& loop = ios::RunLoop::Main();
    loop.Reset();
    Recorder dropped, later;
    auto first = ios::URLConnection::Start(Get("file://" + path), &dropped);
    // The second start has to queue a pump again, even though the first one's never ran.
    loop.Reset();  // the queued pump goes with it
    auto second = ios::URLConnection::Start(Get("file://" + path), &later);
    // The loop is run here rather than the connections pumped directly, because only that shows
    // whether a pump was queued.
    for (int i = 0; i < 3000 && !(dropped.ended && later.ended); ++i)
        loop.RunOnce();
    loop.Reset();
    // The first connection completes too: the reset lost its pump, not the connection.
    EXPECT_EQ("body", dropped.data);
    EXPECT_EQ((std::vector<std::string>{"response 0", "data", "finish"}), later.events);
}
} // namespace

/*
 * Runs web requests end to end against a loopback HTTP server, first through the native WWW object
 * and then through the script class api::WWW with its form, encoder and header helpers. Simple
 * cases call Fetch, which creates a request and pumps the connections until it is done. Cases
 * about a half-delivered reply let the server send a first piece, look at the request in that
 * state, and then call Release on the server for the rest. Native requests are reference counted
 * and given back with Release, while script requests are ended with Dispose. The fixture's
 * teardown clears what is left between tests.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/iOS/URLConnection.h"
#include "Platform/Zentrix/Exception.h"
#include "PlatformDependent/CommonWebPlugin/VeltoWebStream.h"
#include "PlatformDependent/iPhonePlayer/WWWConnectionDelegate.h"
#include "Runtime/Export/ScriptApi/WWW.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Export/iPhoneWWW.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Tests/PlatformDependent/CommonWebPlugin/WebStreamFixture.h"
#include "Tests/Runtime/Export/WWWFixture.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackServer.h"

using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackServer;

namespace
{
// Joins method, target and body with single blanks, so a request without a body still ends in one:
// a GET of /e comes back as "GET /e ".
HttpReply Echo(const HttpRequest& r)
{
    HttpReply reply;
    reply.body = r.method + " " + r.target + " " + r.body;
    return reply;
}

// Keeps the fixture's teardown and adds the two helpers that the native tests share.
class WWWTest : public WWWFixture
{
protected:
    // The caller owns the returned request and must Release it. The pump is bounded and its result
    // is dropped here, so a stuck request comes back unfinished and shows up in the caller's
    // expectations instead of hanging the run. A null post with length 0 makes a plain GET.
    static WWW* Fetch(const std::string& url, const WWWHeaders& headers = {}, const char* post = nullptr,
                      int postLength = 0)
    {
        WWW* request = WWW::Create(url.c_str(), reinterpret_cast<const uint8_t*>(post), postLength, headers);
        PumpUntil([&] { return request->IsDone(); });
        return request;
    }
    // Copies by size and not up to a terminator, so zero bytes survive and the text stays valid
    // after the request is released.
    static std::string Text(WWW* request)
    {
        return std::string(reinterpret_cast<const char*>(request->GetData()), request->GetSize());
    }
};

TEST_F(WWWTest, VersionHeaderGoesOnlyToLowerCaseHttpSchemesAndReplacesTheCallers)
{
    LoopbackServer server([](const HttpRequest&) { return HttpReply(); });
    const std::string port = std::to_string(server.Port());
    struct Case
    {
        std::string url;
        bool carries;
    };
    // The cases run one after the other, so requests[0] below is the lower-case URL and
    // requests[1] the upper-case one.
    for (const Case& c : {Case{"http://127.0.0.1:" + port + "/a", true}, Case{"HTTP://127.0.0.1:" + port + "/b", false}})
    {
        // The caller's own value tells the outcomes apart: it has to vanish where the engine sets
        // the header and has to arrive untouched where the engine stays out.
        WWW* request = Fetch(c.url, {{"X-Velto-Version", "mine"}});
        request->Release();
    }
    const auto requests = server.Requests();
    // An assert and not an expectation, because the lines below index both entries.
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("1.0.0f1", requests[0].Header("X-Velto-Version"));
    // A count of 1 shows that the caller's value was replaced; appending would have sent the
    // header twice.
    EXPECT_EQ(1, requests[0].CountHeader("X-Velto-Version"));
    EXPECT_EQ("mine", requests[1].Header("X-Velto-Version"));

    // file and ftp URLs never get it: file is served, ftp is not a scheme the connection speaks.
    const TemporaryFolder scratch;
    const std::string path = scratch / "www-file.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the request reads it.
    std::ofstream(path) << "local";
    WWW* file = Fetch("file://" + path);
    EXPECT_EQ("local", Text(file));
    EXPECT_EQ(nullptr, file->GetError());
    file->Release();
    WWW* ftp = Fetch("ftp://127.0.0.1:" + port + "/x");
    EXPECT_NE(nullptr, ftp->GetError());
    ftp->Release();
}

// The length decides the method, not the pointer: a non-null post of 0 bytes is sent as a GET.
TEST_F(WWWTest, EmptyPostIsAGetAndContentLengthIsTheBodys)
{
    LoopbackServer server(&Echo);
    WWW* empty = Fetch(server.Url("/e"), {}, "", 0);
    EXPECT_EQ("GET /e ", Text(empty));
    empty->Release();
    // The caller claims 99 bytes for a body of 3. Were that passed on, a server would wait for 96
    // bytes that never come, so the length of the real body has to win.
    WWW* post = Fetch(server.Url("/p"), {{"Content-Length", "99"}}, "k=v", 3);
    EXPECT_EQ("POST /p k=v", Text(post));
    EXPECT_FLOAT_EQ(1.0f, post->GetUploadProgress());
    post->Release();
    // Index 1 is the POST, since the GET above was the first request this server saw.
    EXPECT_EQ("3", server.Requests()[1].Header("Content-Length"));
    EXPECT_EQ(1, server.Requests()[1].CountHeader("Content-Length"));
}

// The credentials leave the URL before anything is sent. The first request goes out without them,
// the server answers 401, and only the answer to that challenge carries them.
TEST_F(WWWTest, UrlCredentialsAreStrippedAndOfferedOnTheFirstChallengeOnly)
{
    LoopbackServer server([](const HttpRequest& r) {
        HttpReply reply;
        if (r.Header("Authorization") == "Basic dXNlcjpwdw==")
        {
            // The accepted reply returns the target, which lets the test see the path exactly as
            // the server received it.
            reply.body = r.target;
            return reply;
        }
        reply.status = 401;
        reply.reason = "Unauthorized";
        reply.headers = {{"WWW-Authenticate", "Basic realm=\"r\""}};
        return reply;
    });
    const std::string port = std::to_string(server.Port());
    WWW* request = Fetch("http://user:pw@127.0.0.1:" + port + "/path/x?q=1&r=2#frag");
    // Path and query arrive whole, and the fragment stays behind because HTTP does not send it.
    EXPECT_EQ("/path/x?q=1&r=2", Text(request));
    // The URL kept by the request loses only the "user:pw@" part; the fragment is still there.
    EXPECT_EQ("http://127.0.0.1:" + port + "/path/x?q=1&r=2#frag", std::string(request->GetUrl()));
    request->Release();
    const auto requests = server.Requests();
    // At least two requests are needed, the unauthenticated one and its repeat. The exact number
    // is left open.
    ASSERT_GE(requests.size(), 2u);
    // front() is the request made before any challenge, so it must not give the credentials away.
    EXPECT_EQ(0, requests.front().CountHeader("Authorization"));
    EXPECT_EQ(std::string::npos, requests.front().target.find("user"));

    // Without credentials the challenge is declined and the request fails.
    WWW* anonymous = Fetch(server.Url("/"));
    EXPECT_NE(nullptr, anonymous->GetError());
    anonymous->Release();
}

// A status outside 200 to 299 still ends the request as done, but with an error and with the body
// thrown away. Inside that range there is no error, whatever the exact number.
TEST_F(WWWTest, StatusesOutside2xxEndDoneWithTheirErrorAndNoData)
{
    LoopbackServer server([](const HttpRequest& r) {
        HttpReply reply;
        // The target names the status: for "/404" the + 1 skips the slash and atoi reads 404.
        reply.status = std::atoi(r.target.c_str() + 1);
        reply.reason = "Server Text";
        // HTTP allows no body on a 204, so the server must not send one.
        reply.body = reply.status == 204 ? "" : "body";
        return reply;
    });
    struct Case
    {
        int status;
        const char* error;
        const char* data;
    };
    // The 404 row expects "Not Found" although the server says "Server Text": the wording follows
    // from the code, not from the reason line. Its "body" is dropped too, while the same bytes are
    // kept for 299.
    for (const Case& c : {Case{404, "404: Not Found", ""}, Case{204, nullptr, ""}, Case{299, nullptr, "body"}})
    {
        WWW* request = Fetch(server.Url("/" + std::to_string(c.status)));
        EXPECT_TRUE(request->IsDone()) << c.status;
        if (c.error)
        {
            EXPECT_STREQ(c.error, request->GetError());
        }
        else
        {
            // Success is a null error, not an empty string, so it is compared as a pointer.
            EXPECT_EQ(nullptr, request->GetError()) << c.status;
        }
        EXPECT_EQ(c.data, Text(request)) << c.status;
        request->Release();
    }
}

// Without a Content-Length there is no total to divide by, so progress cannot be a fraction and
// only the end of the request moves it.
TEST_F(WWWTest, ProgressWithoutAnnouncedLengthStaysZeroUntilTheEnd)
{
    HttpReply pieces;
    pieces.body = std::string(3000, 'p');
    pieces.sendLength = false;
    // The server sends 1000 bytes and then holds the other 2000 until it is released, which gives
    // a stable moment to look at the request.
    pieces.pieces = {1000};
    LoopbackServer server([&](const HttpRequest&) { return pieces; });
    WWW* request = WWW::Create(server.Url("/").c_str(), nullptr, 0, {});
    ASSERT_TRUE(PumpUntil([&] { return request->GetPartialSize() >= 1000; }));
    EXPECT_FALSE(request->IsDone());
    // 1000 bytes are in, yet progress and remaining time both stay at zero because the total is
    // unknown.
    EXPECT_EQ(0.0f, request->GetProgress());
    EXPECT_EQ(0.0, request->GetETA());
    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
    // The 1 comes from the request being done; no announced length was ever reached.
    EXPECT_EQ(1.0f, request->GetProgress());
    EXPECT_EQ(3000u, request->GetSize());
    request->Release();
}

// The estimate is remaining bytes divided by the average speed since the start, with the elapsed
// time raised to 0.1 seconds if it is shorter.
TEST_F(WWWTest, EtaCountsAtLeastATenthOfASecond)
{
    const double start = GetTimeSinceStartup();
    m_Clock.AdvanceSeconds(0.05);
    // Only 0.05 s have passed but 0.1 s is counted: 500 bytes in 0.1 s is 5000 a second, so the
    // other 500 need 0.1 s. Without the floor the result would be 0.05.
    EXPECT_NEAR(0.1, CalculateEta(500, 1000, start), 1e-9);
    m_Clock.AdvanceSeconds(1.95);
    // Now 2 s have passed: 250 bytes a second leave 2 s for the remaining 500.
    EXPECT_NEAR(2.0, CalculateEta(500, 1000, start), 1e-6);
    // An unknown total of 0, and a count beyond the total, both give zero and not a negative time.
    EXPECT_EQ(0.0, CalculateEta(500, 0, start));
    EXPECT_EQ(0.0, CalculateEta(1200, 1000, start));
}

// Cancelling does not count as finishing: IsDone stays false for good, so code that waits on it
// must not wait for a cancelled request.
TEST_F(WWWTest, CancelledRequestStopsAtTheNextChunkAndNeverEnds)
{
    HttpReply pieces;
    pieces.body = std::string(3000, 'c');
    pieces.pieces = {1000};
    LoopbackServer server([&](const HttpRequest&) { return pieces; });
    WWW* request = WWW::Create(server.Url("/").c_str(), nullptr, 0, {});
    ASSERT_TRUE(PumpUntil([&] { return request->GetPartialSize() >= 1000; }));
    request->Cancel();
    server.Release();
    // Waits for the connection to go away, because IsDone would never become true here.
    PumpUntil([] { return ios::GetRunningURLConnectionCount() == 0; });
    EXPECT_FALSE(request->IsDone());
    request->Release();

    // The server holds this reply after its first chunk too, until released.
    WWW* finished = WWW::Create(server.Url("/").c_str(), nullptr, 0, {});
    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return finished->IsDone(); }));
    // Cancelling after the end changes nothing; a finished request stays finished.
    finished->Cancel();
    EXPECT_TRUE(finished->IsDone());
    finished->Release();
}

// Whether a body is a web stream can only be told from its header. Bytes that arrive before the
// header is complete must be kept and handed to the stream later, or decompression would start in
// the middle of the data.
TEST_F(WWWTest, WebStreamHeaderSplitOverChunksFeedsTheStreamEveryByte)
{
    const std::vector<uint8_t> container = webtest::Container(webtest::SampleFiles(), false);
    HttpReply reply;
    reply.body.assign(container.begin(), container.end());
    // The first piece of 10 bytes is too short to recognise the container, so no stream exists at
    // the check below.
    reply.pieces = {10};
    LoopbackServer server([&](const HttpRequest&) { return reply; });
    WWW* request = WWW::Create(server.Url("/web").c_str(), nullptr, 0, {});
    ASSERT_TRUE(PumpUntil([&] { return request->GetPartialSize() >= 10; }));
    EXPECT_EQ(nullptr, request->GetVeltoWebStream());
    server.Release();
    // Waits for the download alone, since the stream may still be decompressing then.
    // BlockUntilDone below covers that second stage, and only after it can the stream's result be
    // checked.
    ASSERT_TRUE(PumpUntil([&] { return static_cast<iPhoneWWW*>(request)->IsDownloadingDone(); }));
    VeltoWebStream* stream = request->GetVeltoWebStream();
    ASSERT_NE(nullptr, stream);
    request->BlockUntilDone();
    EXPECT_FALSE(stream->IsFailed()) << stream->GetError();
    EXPECT_TRUE(stream->IsDecompressionFinished());
    request->Release();

    // Plain bytes never make a stream.
    WWW* plain = Fetch(LoopbackServer([](const HttpRequest&) { return HttpReply(); }).Url("/"));
    // The temporary server lives until the end of the statement above, so it was still listening
    // while Fetch pumped.
    EXPECT_EQ(nullptr, plain->GetVeltoWebStream());
    plain->Release();
}

// The limit is checked two ways: against the announced length, and against the bytes received when
// no length is announced. Both give the same error.
TEST_F(WWWTest, OversizedBodiesFailTheRequest)
{
    HttpReply big;
    big.body = std::string(5000, 'b');
    // The body is captured by reference, so switching off sendLength further down changes the next
    // reply of this same server.
    LoopbackServer server([&](const HttpRequest&) { return big; });
    // 4096 lies below the 5000 bytes of the body, so both requests have to fail.
    SetWWWMaxBodySize(4096);
    WWW* announced = Fetch(server.Url("/"));
    EXPECT_STREQ("The response is larger than the web request allows.", announced->GetError());
    announced->Release();
    big.sendLength = false;
    WWW* unannounced = Fetch(server.Url("/"));
    EXPECT_STREQ("The response is larger than the web request allows.", unannounced->GetError());
    // Without a length the excess shows only as bytes arrive. What was stored by then may not pass
    // the limit.
    EXPECT_LE(unannounced->GetSize(), 4096u);
    unannounced->Release();
}

// ---- Waiting from a coroutine ----

int s_Done = 0;
// The callbacks are plain functions and cannot capture a test's locals, so they report through
// these two counters.
int s_Cleaned = 0;
void OnDone(Object*, void*) { ++s_Done; }
void OnCleanup(void*) { ++s_Cleaned; }

// Cleanup runs in both outcomes, but the callback runs only if the object is still alive in the
// next frame. Anything the caller allocates for the call therefore belongs in the cleanup
// function.
TEST_F(WWWTest, CallWhenDoneCallsBackNextFrameOrOnlyCleansUpWhenTheObjectDies)
{
    // The counters outlive a test, so they start from zero here in case the test is repeated in
    // the same process.
    s_Done = s_Cleaned = 0;
    LoopbackServer server([](const HttpRequest&) { return HttpReply(); });
    WWW* request = Fetch(server.Url("/"));
    Velto::GameObject* holder = MakeGameObject("holder");
    request->CallWhenDone(&OnDone, holder, nullptr, &OnCleanup);
    // The pending call holds its own reference, which keeps the request alive even if the caller
    // releases it before the next frame.
    EXPECT_EQ(2, request->GetRefCount());
    // The request is already done, and still the callback does not run inside CallWhenDone.
    EXPECT_EQ(0, s_Done);
    RunFrames(1);
    EXPECT_EQ(1, s_Done);
    EXPECT_EQ(1, s_Cleaned);
    // The pending reference is gone again, leaving only the test's own.
    EXPECT_EQ(1, request->GetRefCount());

    Velto::GameObject* doomed = MakeGameObject("doomed");
    request->CallWhenDone(&OnDone, doomed, nullptr, &OnCleanup);
    // The object dies between the registration and the frame that would have called back, so
    // s_Done stays at 1 while s_Cleaned goes to 2.
    DestroyObjectHighLevel(doomed);
    RunFrames(1);
    EXPECT_EQ(1, s_Done);
    EXPECT_EQ(2, s_Cleaned);
    // The reference is dropped on this path as well; otherwise the request would leak.
    EXPECT_EQ(1, request->GetRefCount());
    request->Release();
}

// ---- The script classes ----

using api::ByteArray;

// Takes the array's length, so zero bytes inside it do not cut the text short.
std::string AsText(const zx::Ref<ByteArray>& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->GetLength()));
}

// Copies the raw bytes with no conversion, which lets the tests pass values such as 0xff that are
// not valid UTF-8. Empty text gives an array of length 0.
zx::Ref<ByteArray> BytesFrom(const std::string& text)
{
    zx::Ref<ByteArray> bytes = ByteArray::New(int32_t(text.size()));
    std::memcpy(bytes->Data(), text.data(), text.size());
    return bytes;
}

// Reading early is treated differently by member: bytes are empty and the error is null, but the
// text throws. After Dispose a read throws another exception.
TEST_F(WWWTest, ScriptRequestSendsHeaderPairsAndGuardsEarlyAndDisposedReads)
{
    HttpReply reply;
    reply.body = "ok";
    // One byte is sent and the second is held, so the reads before Release see a request that has
    // started but not ended.
    reply.pieces = {1};
    LoopbackServer server([&](const HttpRequest&) { return reply; });
    zx::Ref<api::WWW> www = zx::New<api::WWW>();
    // Headers are a flat list of name, value, name, value. The third string has no partner, so X-B
    // is not sent at all.
    auto headers = zx::Array<zx::Ref<zx::String>>::From({zx::Str("X-A"), zx::Str("1"), zx::Str("X-B")});
    www->InitWWW(zx::Str(server.Url("/s")), nullptr, headers);
    EXPECT_EQ(0, www->get_bytes()->GetLength());
    EXPECT_TRUE(www->get_error().IsNull());
    EXPECT_EQ("VeltoEngine.VeltoException: WWW is not ready downloading yet",
              ScriptExceptionOf([&] { www->get_text(); }));
    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return www->get_isDone(); }));
    EXPECT_EQ("ok", www->get_text()->ToUtf8());
    const auto requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("1", requests[0].Header("X-A"));
    EXPECT_EQ(0, requests[0].CountHeader("X-B"));

    www->Dispose();
    EXPECT_EQ("System.NullReferenceException: WWW class has already been disposed.",
              ScriptExceptionOf([&] { www->get_isDone(); }));
    // Disposing twice is allowed and must not throw.
    www->Dispose();
}

// Checks the encoded text itself and then that an independent parser gets the same fields back.
TEST_F(WWWTest, FormBodyIsUrlEncodedAsParseQslReadsIt)
{
    zx::Ref<api::WWWForm> form = zx::New<api::WWWForm>();
    form->Ctor();
    EXPECT_EQ("", AsText(form->get_data()));
    form->AddField(zx::Str("a b"), zx::Str("x&y"));
    form->AddField(zx::Str("c"), zx::Str("\xc3\xa9"));
    const std::string body = AsText(form->get_data());
    // A blank becomes '+', and '&' becomes %26 so that it cannot end the field. The accented
    // letter is two UTF-8 bytes, c3 and a9, each escaped on its own with lower-case digits.
    EXPECT_EQ("a+b=x%26y&c=%c3%a9", body);
    // The body sits in single quotes for the shell, which works because this encoded text contains
    // none. Python exits with 0 only when the pairs match in content and order.
    const std::string command = "python3 -c \"import sys, urllib.parse; "
                                "sys.exit(0 if urllib.parse.parse_qsl(sys.argv[1]) == [('a b', 'x&y'), ('c', '\\u00e9')] "
                                "else 1)\" '" + body + "'";
    EXPECT_EQ(0, std::system(command.c_str()));
    // '/' and '@' are printable but escaped all the same, while '~' and '-' pass. The newline and
    // 0xff show that the control and high bytes are escaped too.
    EXPECT_EQ("%2f~-%40+%0a%ff", AsText(api::WWWTranscoder::URLEncode(BytesFrom("/~-@ \n\xff"))));
}

// The encoder under the URL form: bytes 33 to 126 pass unless the set given forces them, every other
// byte but the blank is escaped, in the digits' case asked for.
TEST_F(WWWTest, EncodeKeepsThePrintableBytesOutsideTheForcedSet)
{
    const struct
    {
        const char* input;
        char escape, space;
        const char* force;
        bool uppercase;
        const char* expected;
    } cases[] = {
        {"\x1f !\"~\x7f", '%', '+', "", false, "%1f+!\"~%7f"},
        {"!a~", '%', '+', "a", false, "!%61~"},
        {"\xab \x80!", '=', '_', "!", true, "=AB_=80=21"},
        {"", '%', '+', "", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, AsText(api::WWWTranscoder::Encode(BytesFrom(c.input), uint8_t(c.escape), uint8_t(c.space),
                                                                BytesFrom(c.force), c.uppercase)))
            << c.input;
}

// The bytes are turned into text by the charset named in Content-Type. A missing name means UTF-8
// without a word, and an unknown one means UTF-8 with a log entry.
TEST_F(WWWTest, TextDecodesByTheResponsesCharacterSet)
{
    struct Case
    {
        const char* contentType;
        std::string body;
        const char* text;
        const char* logged;
    };
    // The parameter name matches in any case and with blanks around '='. In the first two rows the
    // single byte e9 is a Latin-1 letter and becomes c3 a9 in UTF-8; in the other rows the body is
    // already UTF-8 and comes back unchanged.
    const Case cases[] = {
        {"text/plain; ChArSeT = iso-8859-1", "\xe9t\xe9", "\xc3\xa9t\xc3\xa9", nullptr},
        {"text/plain; charset=\"iso-8859-1\"", "\xe9", "\xc3\xa9", nullptr},
        {"text/plain; charset=\"iso-8859-1\"; q=1", "\xc3\xa9", "\xc3\xa9", "Unsupported encoding: 'iso-8859-1\"'"},
        {"text/plain; charset=x-nothing", "\xc3\xa9", "\xc3\xa9", "Unsupported encoding: 'x-nothing'"},
        {"text/plain", "\xc3\xa9", "\xc3\xa9", nullptr},
    };
    for (const Case& c : cases)
    {
        LoopbackServer server([&](const HttpRequest&) {
            HttpReply reply;
            reply.headers = {{"Content-Type", c.contentType}};
            reply.body = c.body;
            return reply;
        });
        zx::Ref<api::WWW> www = zx::New<api::WWW>();
        www->InitWWW(zx::Str(server.Url("/")), nullptr, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return www->get_isDone(); }));
        // Decoding happens when the text is read, so the capture starts just before that and sees
        // only its messages.
        LogCapture log;
        EXPECT_EQ(c.text, www->get_text()->ToUtf8()) << c.contentType;
        if (c.logged)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.All();
        }
        else
        {
            EXPECT_FALSE(log.Contains("Unsupported encoding")) << c.contentType;
        }
        www->Dispose();
    }
}

// Names are folded to upper case, so lines that differ only in case share one entry and the last
// one wins.
TEST_F(WWWTest, HeaderParsingUpperCasesNamesAndKeepsTheLaterValue)
{
    // Five pieces of input leave two entries: the first line goes under STATUS, both content types
    // fold into CONTENT-TYPE, and "bad line" has no colon and is skipped.
    auto parsed = api::WWW::ParseHTTPHeaderString(zx::Str("HTTP/1.1 200 OK\nContent-Type: a\ncontent-type: b\nbad line\n"));
    EXPECT_EQ(2, parsed->Count());
    EXPECT_EQ("b", (*parsed)[zx::Str("CONTENT-TYPE")]->ToUtf8());
    EXPECT_EQ("HTTP/1.1 200 OK", (*parsed)[zx::Str("STATUS")]->ToUtf8());
    EXPECT_EQ("System.ArgumentException: input was null to ParseHTTPHeaderString",
              ScriptExceptionOf([] { api::WWW::ParseHTTPHeaderString(nullptr); }).substr(0, 66));
}

// The flat form holds its own writable copy of the name, and ToScript builds a script value from
// whatever the flat form contains by then.
TEST_F(WWWTest, CacheIndexFlatFormCarriesTheNameAsTextForOneCall)
{
    api::CacheIndex index{zx::String::FromUtf8("Caché"), 1024, 3600};
    api::MarshalledCacheIndex flat(index);
    EXPECT_STREQ("Caché", flat.Get()->name);
    EXPECT_EQ(1024, flat.Get()->bytesUsed);
    EXPECT_EQ(3600, flat.Get()->expires);
    // Swaps one byte for one byte, so the text keeps its length and stays within its buffer.
    flat.Get()->name[0] = 'K';
    flat.Get()->expires = 7;
    const api::CacheIndex back = flat.ToScript();
    EXPECT_EQ("Kaché", back.name->ToUtf8());
    EXPECT_EQ(7, back.expires);

    // A null name stays null in both directions and does not turn into an empty string.
    api::MarshalledCacheIndex unnamed(api::CacheIndex{});
    EXPECT_EQ(nullptr, unnamed.Get()->name);
    EXPECT_FALSE(unnamed.ToScript().name);
}

// Anything that cannot be decoded yields an 8 x 8 question mark and one log entry, never a null
// texture, so scripts can use the result without a check.
TEST_F(WWWTest, TextureDecodesTheDownloadAndShowsAQuestionMarkForAnythingElse)
{
    // A 3 x 2 picture whose every texel differs, as the page would serve it.
    zx::Ref<api::Texture2D> source = zx::New<api::Texture2D>(3, 2, api::TextureFormat::ARGB32, false);
    // Red is 0, 0.5 or 1 by column, green 0 or 1 by row, and blue is fixed, so a flipped or
    // shifted picture cannot pass the comparison below.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source->SetPixel(x, y, api::Color{x / 2.0f, y * 1.0f, 0.2f, 1});
    source->Apply(false, false);
    zx::Ref<zx::Array<uint8_t>> png = source->EncodeToPNG();
    ASSERT_FALSE(png.IsNull());
    const std::string pngBody(png->begin(), png->end());
    LoopbackServer server([&](const HttpRequest& r) {
        HttpReply reply;
        if (r.target == "/missing")
        {
            reply.status = 404;
            reply.reason = "Not Found";
        }
        reply.body = r.target == "/picture" ? pngBody : "no picture";
        return reply;
    });
    // Goes from the script wrapper to the native texture, whose size and readability are what the
    // test checks.
    const auto texture = [](zx::Ref<api::Texture2D> handle) {
        return static_cast<::Texture2D*>(Scripting::GetCachedPtrFromScriptingWrapper(handle.Get()));
    };
    struct Case
    {
        const char* path;
        bool markNonReadable;
        int width, height;
        const char* error; // logged
    };
    // "no picture" is 10 bytes long, hence the 10 in the third message. The missing page sends the
    // same body, but a failed status keeps no data, hence the 0.
    const Case cases[] = {
        {"/picture", false, 3, 2, nullptr},
        {"/picture", true, 3, 2, nullptr},
        {"/text", false, 8, 8, "Could not decode 10 bytes as a JPEG or PNG image"},
        {"/missing", false, 8, 8, "Could not decode 0 bytes as a JPEG or PNG image"},
    };
    for (const Case& c : cases)
    {
        zx::Ref<api::WWW> www = zx::New<api::WWW>();
        www->InitWWW(zx::Str(server.Url(c.path)), nullptr, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return www->get_isDone(); })) << c.path;
        LogCapture cap;
        ::Texture2D* made = texture(c.markNonReadable ? www->GetTexture(true) : www->get_texture());
        ASSERT_NE(nullptr, made) << c.path;
        EXPECT_EQ(c.width, made->GetDataWidth()) << c.path;
        EXPECT_EQ(c.height, made->GetDataHeight()) << c.path;
        EXPECT_EQ(!c.markNonReadable, made->IsReadable()) << c.path;
        // Rows without an expected message look for the common start of the message and demand
        // that it is absent.
        EXPECT_EQ(c.error ? 1u : 0u, cap.CountContaining(c.error ? c.error : "Could not decode")) << cap.All();
        // A texture made non-readable has no pixels to fetch, so the texels are compared only for
        // the readable picture.
        if (!c.markNonReadable && !c.error)
        {
            ColorRGBA32 texels[6];
            ASSERT_TRUE(made->GetPixels32(0, texels));
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                {
                    const ColorRGBA32& texel = texels[y * 3 + x];
                    // The middle column is 0.5 x 255 = 127.5, which may round either way, so a
                    // difference of 1 is allowed. Green and blue (0.2 x 255 = 51) come out whole
                    // and must match exactly.
                    EXPECT_NEAR(x * 127.5f, texel.r, 1) << x << "," << y;
                    EXPECT_EQ(y * 255, texel.g) << x << "," << y;
                    EXPECT_EQ(51, texel.b) << x << "," << y;
                }
        }
        www->Dispose();
    }

    // Before the last byte arrives the page is not read yet: the question mark, whatever has come.
    HttpReply slow;
    slow.body = pngBody;
    slow.pieces = {8};
    LoopbackServer held([&](const HttpRequest&) { return slow; });
    zx::Ref<api::WWW> early = zx::New<api::WWW>();
    early->InitWWW(zx::Str(held.Url("/picture")), nullptr, nullptr);
    // A few rounds give the first 8 bytes time to arrive. The exact count does not matter, because
    // the server holds the rest and the request cannot finish.
    for (int i = 0; i < 5; ++i)
        ios::PumpURLConnections(0.01);
    {
        LogCapture cap;
        ::Texture2D* made = texture(early->get_texture());
        EXPECT_EQ(8, made->GetDataWidth());
        // The decoder is given 0 bytes and not the 8 that may have come: an unfinished download
        // counts as empty.
        EXPECT_EQ(1u, cap.CountContaining("Could not decode 0 bytes")) << cap.All();
    }
    held.Release();
    held.Release();
    ASSERT_TRUE(PumpUntil([&] { return early->get_isDone(); }));
    // The earlier question mark was not kept; asking again after the end decodes the real picture.
    EXPECT_EQ(3, texture(early->get_texture())->GetDataWidth());
    early->Dispose();
    EXPECT_EQ("System.NullReferenceException: WWW class has already been disposed.",
              ScriptExceptionOf([&] { early->get_texture(); }));
}

} // namespace

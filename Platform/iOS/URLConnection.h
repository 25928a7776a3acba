// URLConnection: one HTTP, HTTPS or file transfer over libcurl's multi interface, driven on the main
// thread: every run-loop turn pumps the transfers, so a delegate hears, between frames and in this order,
// one response, the data chunks and one end event (finished or failed). Redirects (http and https only,
// at most 10), a 60 s connect time-out, a low-speed limit and certificate checks are the defaults.
// Credentials are offered only when the server asks (a 401 with a challenge).
// Offline by default: a host that is not loopback fails with "network access is disabled" until a run
// allows the network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ios
{
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct URLRequest
{
    std::string method = "GET";
    std::string url;
    HeaderList headers;
    std::vector<uint8_t> body;
};

struct URLResponse
{
    bool isHTTP = false;
    int status = 0;
    // The announced length; -1 when unknown.
    int64_t expectedLength = -1;
    // The final response's header fields in arrival order (earlier responses of redirects dropped).
    HeaderList headers;
};

struct URLCredential
{
    std::string user;
    std::string password;
};

class URLConnection;

// Every call comes from the pump on the main thread. A delegate may cancel or destroy its connection
// from inside any of them.
class URLConnectionDelegate
{
public:
    virtual ~URLConnectionDelegate() = default;
    virtual void DidReceiveResponse(URLConnection&, const URLResponse&) {}
    virtual void DidReceiveData(URLConnection&, const uint8_t*, size_t) {}
    virtual void DidFinishLoading(URLConnection&) {}
    virtual void DidFailWithError(URLConnection&, const std::string&) {}
    virtual void DidSendBodyData(URLConnection&, int64_t /*written*/, int64_t /*expected*/) {}
    // A server challenge; `previousFailureCount` counts earlier challenges of this connection. True with
    // `credential` filled answers it; false cancels it and the connection fails.
    virtual bool WillSendRequestForAuthenticationChallenge(URLConnection&, int, URLCredential&) { return false; }
};

class URLConnection
{
public:
    // Starts at once; events come from later pumps. The delegate is not owned and must outlive the
    // connection or cancel it.
    static std::unique_ptr<URLConnection> Start(URLRequest request, URLConnectionDelegate* delegate);
    ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // No further events after this.
    void Cancel();
    bool IsRunning() const;
    const std::string& GetURL() const;

    struct Impl;

private:
    explicit URLConnection(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

// A URL's parts as the platform's URL object gives them; `valid` false when it does not parse.
struct URLParts
{
    bool valid = false;
    std::string scheme, user, password, host, port, path, query, fragment;
};
URLParts ParseURL(const std::string& url);

// One pump: advances every transfer and delivers their events. `waitSeconds` lets it wait that long for
// socket activity first (tests; the run loop pumps without waiting).
void PumpURLConnections(double waitSeconds = 0.0);
size_t GetRunningURLConnectionCount();

// A blocking GET on the calling thread (any thread), with the connections' defaults and offline rule.
// The body is kept up to `maxBytes`: with `truncateLonger` the rest is dropped unread, otherwise a longer
// body fails. An HTTP status of 400 or above fails too.
struct URLDataResult
{
    bool ok = false;
    int status = 0;
    std::vector<uint8_t> data;
    std::string error;
};
URLDataResult LoadURLData(const std::string& url, size_t maxBytes, bool truncateLonger);
// Starts the transfer library on the calling thread. The thread that starts it keeps the TLS library's
// per-thread state, so the main thread calls this before a worker thread's first LoadURLData.
void PrepareURLDataLoading();

// Whether hosts other than loopback may be reached (off at start).
void SetNetworkAllowed(bool allowed);
bool IsNetworkAllowed();
// The certificate authorities to trust instead of the system's (tests); empty restores the system's.
void SetURLConnectionCAFile(const std::string& path);
// The reason text of an HTTP status ("Not Found"); the generic text of its class for unlisted codes.
const char* GetHTTPStatusText(int status);
// Back to the start-up state: running connections cancelled, offline, system CAs.
void ResetURLConnections();
} // namespace ios

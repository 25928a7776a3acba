// The URL connection over libcurl's multi interface. Contents: process state and the offline check;
// the transfer (options, header parsing, the first-byte response, challenges); the pump.
#include "Platform/iOS/URLConnection.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>

#include "Platform/iOS/RunLoop.h"
#include "Runtime/Utilities/LogAssert.h"

namespace ios
{
namespace
{
const long kConnectTimeoutSeconds = 60;
// A transfer slower than 1 byte/s for 60 s counts as stalled, like the platform's idle time-out.
const long kLowSpeedLimit = 1;
const long kLowSpeedSeconds = 60;
const long kMaxRedirects = 10;
const char kOfflineError[] = "network access is disabled";
const char kAuthCancelledError[] = "authentication was cancelled";

// Only the network flag is atomic. The lists, the depth and the pump flag have no lock and belong
// to the thread that pumps.
struct Globals
{
    CURLM* multi = nullptr;
    // Pointers only, not owned. A connection that failed inside Start is listed too, so that the
    // next pump can report it.
    std::list<URLConnection::Impl*> running;
    // States whose connection was destroyed during a pump. This list owns them until that pump
    // deletes them.
    std::vector<URLConnection::Impl*> orphans;
    bool pumpPosted = false;
    // Read by blocking loads on other threads.
    std::atomic<bool> networkAllowed{false};
    std::string caFile;
    // Above zero while a pump runs, which is when curl or a delegate call may still be using a
    // connection's state.
    int pumpDepth = 0;
};

Globals& G()
{
    static Globals g;
    return g;
}

// Created by the first transfer. The pump reads the field directly, so pumping with nothing ever
// started does not set curl up.
CURLM* Multi()
{
    if (!G().multi)
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        G().multi = curl_multi_init();
    }
    return G().multi;
}

bool IsLoopbackHost(std::string host)
{
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (host.size() > 1 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

bool IsLoopbackAddress(const sockaddr* address)
{
    if (address->sa_family == AF_INET)
    {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6)
    {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr) && v6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

std::string SchemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return scheme;
}

// Empty for URLs without a host (file) and unparsable ones (curl reports those itself).
std::string HostOf(const std::string& url)
{
    std::string host;
    CURLU* parsed = curl_url();
    char* part = nullptr;
    // Schemes curl cannot transfer are parsed as well, so their host still goes through the
    // offline check.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK)
        host = part;
    curl_free(part);
    curl_url_cleanup(parsed);
    return host;
}

bool HasLineBreakOrNul(const std::string& text)
{
    // The explicit length 3 keeps the NUL in the search set; built from the bare literal, the
    // string would end before it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string Trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return std::string();
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// Groups related curl codes under one user-facing text. Codes without a case of their own fall
// back to curl's wording.
std::string DescribeError(CURLcode code)
{
    switch (code)
    {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return "unsupported URL";
    case CURLE_COULDNT_RESOLVE_HOST:
        return "A server with the specified hostname could not be found.";
    case CURLE_COULDNT_CONNECT:
        return "Could not connect to the server.";
    case CURLE_OPERATION_TIMEDOUT:
        return "The request timed out.";
    case CURLE_TOO_MANY_REDIRECTS:
        return "too many HTTP redirects";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case CURLE_FILE_COULDNT_READ_FILE:
        return "The requested URL was not found on this server.";
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return "The network connection was lost.";
    default:
        return curl_easy_strerror(code);
    }
}

void EnsurePumpScheduled();

// Shared by the pumped connections and the blocking load, so both follow the same limits and
// certificate rules. curl copies the strings, so the arguments need not outlive the call.
void SetTransferDefaults(CURL* easy, const std::string& url, const std::string& caFile)
{
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Narrower than the list above: a server's redirect must not lead to a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedLimit);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    // Keeps curl from using signals for its time-outs, which would be unsafe with loads on several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to name the host that was asked for.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
}
} // namespace

// ---- The transfer ----------------------------------------------------------------------------------

struct URLConnection::Impl
{
    // Must stay unchanged while the handle lives: curl keeps a pointer into the body and does not
    // copy it.
    URLRequest request;
    URLConnectionDelegate* delegate = nullptr;
    // Each use of this pointer is preceded by a delegate check. The connection's destructor clears
    // the delegate, so a state that outlives its connection never touches it.
    URLConnection* owner = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // The current response's status line and fields; a new status line restarts them.
    HeaderList responseHeaders;
    bool responseDelivered = false;
    bool cancelled = false;
    // True while the easy handle is attached to the multi handle. This is separate from being
    // listed in the global running list.
    bool running = false;
    bool retryWithCredentials = false;
    bool offlineRefused = false;
    bool challengeCancelled = false;
    int challengeCount = 0;
    // Starts at -1 so that a first progress report of 0 bytes still counts as a change.
    int64_t lastUploaded = -1;
    // Set when Start could not begin the transfer; the next pump delivers it as the error.
    std::string immediateFailure;
    URLCredential credential;

    // The order matters: the handle leaves the multi handle before it is cleaned up, and the
    // header list is freed last because curl refers to it without copying.
    ~Impl()
    {
        if (easy)
        {
            if (running)
                curl_multi_remove_handle(Multi(), easy);
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headerList);
        G().running.remove(this);
    }

    bool Configure();
    // May be called repeatedly. It must not run inside a curl callback, where curl refuses to
    // remove a handle; Finish may call it because the pump reads results after curl has returned.
    void Stop()
    {
        if (running)
        {
            curl_multi_remove_handle(Multi(), easy);
            running = false;
        }
        G().running.remove(this);
    }

    // The final response, handed over before the first body byte or at the end of a body-less one.
    // False when the transfer must stop here (cancelled, or a challenge takes over).
    bool DeliverResponse();
    void Finish(CURLcode result);

    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow);
    static curl_socket_t OnOpenSocket(void* self, curlsocktype, curl_sockaddr* address);
};

bool URLConnection::Impl::Configure()
{
    easy = curl_easy_init();
    if (!easy)
        return false;
    // Lets the pump get from a finished easy handle back to this state.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    SetTransferDefaults(easy, request.url, G().caFile);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // curl calls the progress function only when this is 0. Both upload reports and prompt
    // cancelling depend on it.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Impl::OnOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);

    for (const auto& [name, value] : request.headers)
    {
        // A line break or NUL would let a header end the request and begin another.
        if (HasLineBreakOrNul(name) || HasLineBreakOrNul(value) || name.empty())
        {
            ErrorString("Dropped the request header \"" + std::string(name.c_str()) +
                        "\": header names and values may not hold line breaks or NUL");
            continue;
        }
        headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
    }
    // The body goes at once; curl's "Expect: 100-continue" handshake would only delay it.
    headerList = curl_slist_append(headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);

    if (request.method == "POST")
    {
        // The size is given explicitly so that a body holding NUL bytes is sent whole.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        // An empty body still needs a non-null pointer; with null, curl would fetch the body
        // through its read callback instead.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.empty() ? "" : (const char*)request.body.data());
    }
    else if (request.method != "GET")
    {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    return true;
}

// curl passes one complete header line per call: "Content-Type: text/html" is split at index 12
// and both halves are trimmed. Repeated names stay separate entries. Returning any count other
// than the one received would abort the transfer.
size_t URLConnection::Impl::OnHeader(char* data, size_t size, size_t count, void* self)
{
    Impl& impl = *static_cast<Impl*>(self);
    const std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0)
    {
        impl.responseHeaders.clear();
        return size * count;
    }
    const size_t colon = line.find(':');
    // Skips lines that are not fields, such as the blank line that ends the header block.
    if (colon != std::string::npos && colon > 0)
        impl.responseHeaders.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    return size * count;
}

// Called for each body chunk and again at the end, but only the first successful call reaches the
// delegate. A 401 challenge returns false without marking the response delivered, so the delegate
// does not see that response and the answer to a retry can still be delivered.
bool URLConnection::Impl::DeliverResponse()
{
    if (responseDelivered)
        return !cancelled;
    URLResponse response;
    // The address after redirects decides whether this counts as HTTP, not the one requested.
    const char* effective = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    const std::string scheme = SchemeOf(effective ? effective : request.url);
    response.isHTTP = scheme == "http" || scheme == "https";
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    response.expectedLength = length;
    if (response.isHTTP)
        response.headers = responseHeaders;

    if (response.isHTTP && status == 401)
    {
        const bool challenged = std::any_of(responseHeaders.begin(), responseHeaders.end(), [](const auto& field) {
            return strcasecmp(field.first.c_str(), "WWW-Authenticate") == 0;
        });
        if (challenged)
        {
            URLCredential offered;
            // The first challenge passes 0, the second 1, so a delegate can stop offering
            // credentials that were already turned down.
            const int previous = challengeCount++;
            if (delegate && delegate->WillSendRequestForAuthenticationChallenge(*owner, previous, offered))
            {
                credential = offered;
                // Only noted here, since this may run inside a curl callback. Finish sends the
                // request again once the handle is detached.
                retryWithCredentials = true;
            }
            else
            {
                challengeCancelled = true;
            }
            return false;
        }
    }
    // Set before the delegate is called; it also ends the upload reports in OnProgress.
    responseDelivered = true;
    if (delegate)
        delegate->DidReceiveResponse(*owner, response);
    // Read again because the delegate may have cancelled or destroyed the connection during the
    // call.
    return !cancelled;
}

size_t URLConnection::Impl::OnWrite(char* data, size_t size, size_t count, void* self)
{
    Impl& impl = *static_cast<Impl*>(self);
    // Returning 0 makes curl end the transfer with a write error. Finish then tells a cancel or a
    // challenge from a real failure by the flags.
    if (impl.cancelled || !impl.DeliverResponse())
        return 0;
    // The bytes are curl's and last only for this call, so a delegate that needs them later must
    // copy them.
    if (impl.delegate)
        impl.delegate->DidReceiveData(*impl.owner, reinterpret_cast<const uint8_t*>(data), size * count);
    return size * count;
}

// curl calls this often, even without progress, so a report goes out only when the byte count has
// changed. A nonzero result aborts the transfer, which is how a cancel takes effect while no data
// arrives.
int URLConnection::Impl::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow)
{
    Impl& impl = *static_cast<Impl*>(self);
    if (impl.cancelled)
        return 1;
    if (ulTotal > 0 && ulNow != impl.lastUploaded && !impl.responseDelivered)
    {
        impl.lastUploaded = ulNow;
        if (impl.delegate)
            impl.delegate->DidSendBodyData(*impl.owner, ulNow, ulTotal);
    }
    return impl.cancelled ? 1 : 0;
}

curl_socket_t URLConnection::Impl::OnOpenSocket(void* self, curlsocktype, curl_sockaddr* address)
{
    Impl& impl = *static_cast<Impl*>(self);
    // Redirects are checked here too: an offline run reaches loopback addresses only.
    if (!G().networkAllowed && !IsLoopbackAddress(&address->addr))
    {
        // curl itself would report a mere connection failure; the flag lets Finish give the
        // offline text.
        impl.offlineRefused = true;
        return CURL_SOCKET_BAD;
    }
    return socket(address->family, address->socktype, address->protocol);
}

// Takes a completed transfer to its retry or its end event. Cancelled connections end silently.
void URLConnection::Impl::Finish(CURLcode result)
{
    // Comes first because a handle must be detached before it can be added again, and so that
    // IsRunning is already false in the end event.
    Stop();
    if (cancelled)
        return;
    // Checked before the result, which is usually just the write error caused by refusing the body
    // of the 401.
    if (retryWithCredentials)
    {
        retryWithCredentials = false;
        responseHeaders.clear();
        curl_easy_setopt(easy, CURLOPT_USERNAME, credential.user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, credential.password.c_str());
        // Lets curl choose among the methods the server offers.
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
        // The same handle is reused, so the address, headers and body set by Configure are sent
        // again.
        if (curl_multi_add_handle(Multi(), easy) == CURLM_OK)
        {
            running = true;
            G().running.push_back(this);
            return;
        }
        result = CURLE_FAILED_INIT;
    }
    // A response without a body never reached OnWrite, so it is delivered here. If it was
    // delivered earlier, this only checks for a cancel.
    if (result == CURLE_OK && !DeliverResponse())
    {
        if (cancelled)
            return;
        if (retryWithCredentials)
        {
            // A 401 without a body asks for its retry only now. The second pass takes the branch
            // above, which clears the flag, so this does not repeat.
            Finish(CURLE_OK);
            return;
        }
    }
    if (!delegate)
        return;
    // The flags come before the result: a refused challenge without a body ends with CURLE_OK and
    // must still fail. The delegate may destroy the connection in these calls, as the pump frees
    // the state later.
    if (challengeCancelled)
        delegate->DidFailWithError(*owner, kAuthCancelledError);
    else if (offlineRefused)
        delegate->DidFailWithError(*owner, kOfflineError);
    else if (result != CURLE_OK)
        delegate->DidFailWithError(*owner, DescribeError(result));
    else
        delegate->DidFinishLoading(*owner);
}

// ---- The connection ----------------------------------------------------------------------------------

URLConnection::URLConnection(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl))
{
    m_Impl->owner = this;
}

// Never returns null and never calls the delegate. A failure is stored for the next pump, so the
// caller holds the connection before it hears of any event.
std::unique_ptr<URLConnection> URLConnection::Start(URLRequest request, URLConnectionDelegate* delegate)
{
    auto impl = std::make_unique<Impl>();
    impl->request = std::move(request);
    impl->delegate = delegate;
    std::unique_ptr<URLConnection> connection(new URLConnection(std::move(impl)));
    Impl& state = *connection->m_Impl;
    const std::string host = HostOf(state.request.url);
    // Refusing by host name here avoids even a name lookup while offline.
    if (!G().networkAllowed && !host.empty() && !IsLoopbackHost(host))
        state.immediateFailure = kOfflineError;
    else if (!state.Configure())
        state.immediateFailure = "The connection failed.";
    else if (curl_multi_add_handle(Multi(), state.easy) == CURLM_OK)
        state.running = true;
    else
        state.immediateFailure = "The connection failed.";
    // Failed connections are added as well, or the pump would neither find them nor be rescheduled
    // for them.
    G().running.push_back(&state);
    EnsurePumpScheduled();
    return connection;
}

URLConnection::~URLConnection()
{
    m_Impl->cancelled = true;
    // With no delegate, a state that lives on until the pump ends can no longer call out.
    m_Impl->delegate = nullptr;
    // Destroyed from inside one of its own callbacks: curl still holds the handle, so the state is freed
    // after the pump.
    if (G().pumpDepth > 0)
        G().orphans.push_back(m_Impl.release());
}

// During a pump the handle stays attached: the callbacks see the flag and abort, and the sweep at
// the end of the pump detaches it.
void URLConnection::Cancel()
{
    m_Impl->cancelled = true;
    if (G().pumpDepth == 0)
        m_Impl->Stop();
}

// Also true for a connection whose start failed but whose error has not been reported yet.
bool URLConnection::IsRunning() const
{
    return !m_Impl->cancelled &&
           std::find(G().running.begin(), G().running.end(), m_Impl.get()) != G().running.end();
}

const std::string& URLConnection::GetURL() const
{
    return m_Impl->request.url;
}

// ---- The pump ------------------------------------------------------------------------------------------

void PumpURLConnections(double waitSeconds)
{
    Globals& g = G();
    // A delegate that pumps from inside an event gets no effect, because curl's multi handle
    // cannot be driven from its own callbacks.
    if (g.pumpDepth > 0)
        return;
    ++g.pumpDepth;
    // Connections that failed before they started (offline, bad set-up) report now, a turn after Start.
    std::vector<URLConnection::Impl*> failing;
    for (URLConnection::Impl* impl : g.running)
        if (!impl->immediateFailure.empty() && !impl->running)
            failing.push_back(impl);
    for (URLConnection::Impl* impl : failing)
    {
        impl->Stop();
        if (!impl->cancelled && impl->delegate)
            impl->delegate->DidFailWithError(*impl->owner, impl->immediateFailure);
    }
    int active = 0;
    if (g.multi)
    {
        // Returns early on socket activity; 0.25 s becomes a limit of 250 ms.
        if (waitSeconds > 0.0)
            curl_multi_poll(g.multi, nullptr, 0, int(waitSeconds * 1000.0), nullptr);
        curl_multi_perform(g.multi, &active);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(g.multi, &left))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            URLConnection::Impl* impl = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &impl);
            // The result is passed by value because Finish removes the handle, after which the
            // message may no longer be read.
            if (impl)
                impl->Finish(message->data.result);
        }
    }
    --g.pumpDepth;
    // No curl call or delegate is on the stack any more, so states orphaned during this pump can
    // be freed.
    std::vector<URLConnection::Impl*> orphans;
    orphans.swap(g.orphans);
    for (URLConnection::Impl* impl : orphans)
        delete impl;
    // Walks a copy, since Stop erases entries from the list itself.
    for (URLConnection::Impl* impl : std::vector<URLConnection::Impl*>(g.running.begin(), g.running.end()))
        if (impl->cancelled)
            impl->Stop();
}

// Parts the URL lacks stay empty, and a URL that does not parse leaves them all empty.
URLParts ParseURL(const std::string& url)
{
    URLParts parts;
    CURLU* parsed = curl_url();
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        parts.valid = true;
        const std::pair<CURLUPart, std::string*> fields[] = {
            {CURLUPART_SCHEME, &parts.scheme}, {CURLUPART_USER, &parts.user},   {CURLUPART_PASSWORD, &parts.password},
            {CURLUPART_HOST, &parts.host},     {CURLUPART_PORT, &parts.port},   {CURLUPART_PATH, &parts.path},
            {CURLUPART_QUERY, &parts.query},   {CURLUPART_FRAGMENT, &parts.fragment}};
        for (const auto& [part, out] : fields)
        {
            char* text = nullptr;
            // Only user and password are percent-decoded: "p%40ss" becomes "p@ss", while a path or
            // query keeps its escapes.
            const unsigned decode = part == CURLUPART_USER || part == CURLUPART_PASSWORD ? CURLU_URLDECODE : 0;
            if (curl_url_get(parsed, part, &text, decode) == CURLUE_OK && text)
                *out = text;
            curl_free(text);
        }
    }
    curl_url_cleanup(parsed);
    return parts;
}

size_t GetRunningURLConnectionCount()
{
    return G().running.size();
}

namespace
{
// Rides along with the posted pump: a loop reset drops the task unrun, and the flag must not stay set
// then, or no later request would be pumped.
struct PumpTicket
{
    bool ran = false;
    ~PumpTicket()
    {
        // After a run the flag is left alone, because the task may already have posted the next
        // pump and set it again.
        if (!ran)
            G().pumpPosted = false;
    }
};

// Keeps at most one pump task posted by this function. Each task posts the next while connections
// remain, so pumping stops by itself when the list is empty.
void EnsurePumpScheduled()
{
    if (G().pumpPosted)
        return;
    G().pumpPosted = true;
    // The ticket is shared so that copies of the task hold one ticket, which is destroyed with the
    // last copy.
    RunLoop::Main().Post([ticket = std::make_shared<PumpTicket>()] {
        ticket->ran = true;
        // Cleared before pumping so that a Start inside a delegate can post the next pump; the
        // call below then finds it posted and does nothing.
        G().pumpPosted = false;
        PumpURLConnections(0.0);
        if (!G().running.empty())
            EnsurePumpScheduled();
    });
}
} // namespace

// ---- The blocking load ---------------------------------------------------------------------------------

namespace
{
struct BlockingLoad
{
    size_t maxBytes = 0;
    bool truncate = false;
    bool tooLong = false;
    bool cut = false;
    bool offlineRefused = false;
    std::vector<uint8_t> data;

    static size_t OnWrite(char* bytes, size_t size, size_t count, void* self)
    {
        BlockingLoad& load = *static_cast<BlockingLoad*>(self);
        const size_t length = size * count;
        // Cannot wrap, as the data never grows past maxBytes. With a limit of 10, 8 bytes held and
        // 5 arriving, room is 2: truncating keeps those 2, otherwise none of the chunk is kept. A
        // body of exactly 10 bytes passes.
        const size_t room = load.maxBytes - load.data.size();
        if (length > room)
        {
            load.data.insert(load.data.end(), bytes, bytes + (load.truncate ? room : 0));
            (load.truncate ? load.cut : load.tooLong) = true;
            return 0;
        }
        load.data.insert(load.data.end(), bytes, bytes + length);
        return length;
    }
    static curl_socket_t OnOpenSocket(void* self, curlsocktype, curl_sockaddr* address)
    {
        if (!G().networkAllowed && !IsLoopbackAddress(&address->addr))
        {
            static_cast<BlockingLoad*>(self)->offlineRefused = true;
            return CURL_SOCKET_BAD;
        }
        return socket(address->family, address->socktype, address->protocol);
    }
};

std::once_flag s_CurlInit;
} // namespace

void PrepareURLDataLoading()
{
    std::call_once(s_CurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Uses its own easy handle and a load state on the stack, so it needs neither the pump nor the
// running list. On failure the result may still hold the status and the bytes received.
URLDataResult LoadURLData(const std::string& url, size_t maxBytes, bool truncateLonger)
{
    URLDataResult result;
    const std::string host = HostOf(url);
    if (!G().networkAllowed && !host.empty() && !IsLoopbackHost(host))
    {
        result.error = kOfflineError;
        return result;
    }
    PrepareURLDataLoading();
    CURL* easy = curl_easy_init();
    if (!easy)
    {
        result.error = "The connection failed.";
        return result;
    }
    BlockingLoad load;
    load.maxBytes = maxBytes;
    load.truncate = truncateLonger;
    // The CA file is set on the main thread before loads start (tests).
    SetTransferDefaults(easy, url, G().caFile);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &BlockingLoad::OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &load);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &BlockingLoad::OnOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &load);
    const CURLcode code = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    result.status = int(status);
    // The refusal and the length limit are tested first because each also leaves a curl error with
    // a less exact text. A write error after an intended cut is no failure.
    if (load.offlineRefused)
        result.error = kOfflineError;
    else if (load.tooLong)
        result.error = "the answer is longer than " + std::to_string(maxBytes) + " bytes";
    else if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && load.cut))
        result.error = DescribeError(code);
    else if (status >= 400)
        result.error = "HTTP status " + std::to_string(status) + " " + GetHTTPStatusText(int(status));
    result.ok = result.error.empty();
    result.data = std::move(load.data);
    return result;
}

void SetNetworkAllowed(bool allowed)
{
    // Read when a socket is opened, so connections already open are not affected.
    G().networkAllowed = allowed;
}

bool IsNetworkAllowed()
{
    return G().networkAllowed;
}

void SetURLConnectionCAFile(const std::string& path)
{
    // Read when a transfer is set up; those already started keep the file they had.
    G().caFile = path;
}

// Never null, and the text is static, so callers need not free it. An unlisted 418 gives "Client
// Error"; 99 or 600 gives "Unknown".
const char* GetHTTPStatusText(int status)
{
    struct Row
    {
        int status;
        const char* text;
    };
    static const Row kTexts[] = {
        {100, "Continue"}, {101, "Switching Protocols"}, {200, "OK"}, {201, "Created"}, {202, "Accepted"},
        {203, "Non-Authoritative Information"}, {204, "No Content"}, {205, "Reset Content"},
        {206, "Partial Content"}, {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"},
        {303, "See Other"}, {304, "Not Modified"}, {305, "Use Proxy"}, {307, "Temporary Redirect"},
        {308, "Permanent Redirect"}, {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"},
        {403, "Forbidden"}, {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
        {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Payload Too Large"},
        {414, "URI Too Long"}, {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"}, {429, "Too Many Requests"}, {500, "Internal Server Error"},
        {501, "Not Implemented"}, {502, "Bad Gateway"}, {503, "Service Unavailable"},
        {504, "Gateway Timeout"}, {505, "HTTP Version Not Supported"},
    };
    for (const Row& row : kTexts)
        if (row.status == status)
            return row.text;
    if (status >= 100 && status < 200)
        return "Informational";
    if (status >= 200 && status < 300)
        return "Success";
    if (status >= 300 && status < 400)
        return "Redirection";
    if (status >= 400 && status < 500)
        return "Client Error";
    if (status >= 500 && status < 600)
        return "Server Error";
    return "Unknown";
}

// The connection objects stay with their owners and hear no further event. The list is copied
// because Stop erases from it.
void ResetURLConnections()
{
    Globals& g = G();
    for (URLConnection::Impl* impl : std::vector<URLConnection::Impl*>(g.running.begin(), g.running.end()))
    {
        impl->cancelled = true;
        impl->Stop();
    }
    g.pumpPosted = false;
    g.networkAllowed = false;
    g.caFile.clear();
}
} // namespace ios

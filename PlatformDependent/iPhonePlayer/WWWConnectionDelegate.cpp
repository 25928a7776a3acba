// The connection delegate, its class lookup by name, the default request provider and the shell's C
// entry points that start, read and stop web-request connections.
#include "PlatformDependent/iPhonePlayer/WWWConnectionDelegate.h"

#include <strings.h>

#include <algorithm>
#include <map>

#include "Platform/iOS/PlatformAssert.h"
#include "Runtime/Export/iPhoneWWW.h"
#include "Runtime/Utilities/LogAssert.h"

// Turns a web request into a platform URL connection and passes the connection's events back to
// the owning request. StartConnection makes a delegate through the class tables, lets the
// remembered provider build the platform request and starts the connection with the delegate as
// receiver; the callbacks then collect bytes and report with `udata`. The delegate pointer is also
// the opaque handle of the C entry points, so it stays usable until VeltoDestroyWWWConnection
// deletes it. Tables, provider and body limit are one set shared by the whole process.
const char* WWWDelegateClassName = "VeltoWWWConnectionDelegate";
// Consulted only when Provider() has no instance yet, whereas the delegate name is looked up again
// for each new connection.
const char* WWWRequestProviderClassName = "VeltoWWWRequestDefaultProvider";

namespace
{
const size_t kMaxPresize = 16u << 20;
const size_t kDefaultMaxBody = 512u << 20;

class DefaultProvider : public VeltoWWWRequestProvider
{
public:
    ios::URLRequest AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                              const ios::HeaderList& headers) override
    {
        ios::URLRequest request;
        request.method = method;
        request.url = url;
        request.headers = headers;
        return request;
    }
};

// The factories return raw new objects: a delegate belongs to whoever holds the handle, a provider
// to the `provider` pointer.
struct ClassTables
{
    std::map<std::string, std::function<VeltoWWWConnectionDelegate*()>> delegates;
    std::map<std::string, std::function<VeltoWWWRequestProvider*()>> providers;
    std::unique_ptr<VeltoWWWRequestProvider> provider;  // looked up once, then remembered
    size_t maxBody = kDefaultMaxBody;

    ClassTables() { AddDefaults(); }
    void AddDefaults()
    {
        delegates["VeltoWWWConnectionDelegate"] = [] { return new VeltoWWWConnectionDelegate(); };
        providers["VeltoWWWRequestDefaultProvider"] = [] { return new DefaultProvider(); };
    }
};

ClassTables& Tables()
{
    // Built on first use, so a registration made from another file's static initialiser already
    // finds the tables ready.
    static ClassTables tables;
    return tables;
}

VeltoWWWRequestProvider& Provider()
{
    ClassTables& t = Tables();
    if (!t.provider)
    {
        // The null test keeps a null name away from the std::string constructor, which must not be
        // given one.
        auto it = t.providers.find(WWWRequestProviderClassName ? WWWRequestProviderClassName : "");
        if (it == t.providers.end())
            ios::AssertionFailure("You MUST implement VeltoWWWRequestProvider protocol");
        t.provider.reset(it->second());
    }
    return *t.provider;
}

VeltoWWWConnectionDelegate* Delegate(void* handle)
{
    // Valid only for a pointer StartConnection returned: it became void* from this same class, so
    // the cast back restores it for subclasses too.
    return static_cast<VeltoWWWConnectionDelegate*>(handle);
}

// Headers, URL and body are copied, so the caller's buffers need not outlive the call; `udata`
// must, because the later reports carry it.
void* StartConnection(void* udata, const void* headerDict, const char* url, const char* method, const void* body,
                      unsigned length)
{
    VeltoWWWConnectionDelegate* delegate = VeltoWWWConnectionDelegate::NewDelegateWithCStringURL(url, udata);
    ios::HeaderList headers;
    if (headerDict)
        headers = *static_cast<const WWWHeaderDict*>(headerDict);
    // A non-null body counts as a body even at length 0. With a 12-byte body, a caller's
    // "content-length: 5" is dropped whatever its letter case and "Content-Length: 12" is
    // appended.
    if (body)
    {
        // The length always describes the body actually sent, whatever the caller claimed.
        for (auto it = headers.begin(); it != headers.end();)
            it = strcasecmp(it->first.c_str(), "Content-Length") == 0 ? headers.erase(it) : it + 1;
        headers.emplace_back("Content-Length", std::to_string(length));
    }
    // Takes the delegate's URL, not the argument, because InitWithURL has already removed user
    // name and password from it.
    ios::URLRequest request = Provider().AllocRequestForHTTPMethod(method, delegate->url, headers);
    if (body)
        request.body.assign(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + length);
    // The delegate is complete before it is handed over as receiver. `connection` stays null until
    // Start returns, a state that FailOversized and Cleanup test for.
    delegate->connection = ios::URLConnection::Start(std::move(request), delegate);
    return delegate;
}
} // namespace

// Replaces an entry of the same name. The factory must return a new object on each call, since
// every handle is deleted on its own.
void RegisterWWWDelegateClass(const std::string& name, std::function<VeltoWWWConnectionDelegate*()> make)
{
    Tables().delegates[name] = std::move(make);
}

// Does not swap a provider that is already in use: Provider() keeps its first instance until the
// reset.
void RegisterWWWRequestProviderClass(const std::string& name, std::function<VeltoWWWRequestProvider*()> make)
{
    Tables().providers[name] = std::move(make);
}

// The limit is read again for each chunk, so a change also reaches connections that are already
// running.
void SetWWWMaxBodySize(size_t bytes)
{
    Tables().maxBody = bytes;
}

size_t GetWWWMaxBodySize()
{
    return Tables().maxBody;
}

void ResetWWWConnectionClasses()
{
    ClassTables& t = Tables();
    t.delegates.clear();
    t.providers.clear();
    t.AddDefaults();
    t.provider.reset();
    t.maxBody = kDefaultMaxBody;
    // The names go back together with the tables, because a custom name would no longer be found
    // after the clear.
    WWWDelegateClassName = "VeltoWWWConnectionDelegate";
    WWWRequestProviderClassName = "VeltoWWWRequestDefaultProvider";
}

// ---- The delegate ----

VeltoWWWConnectionDelegate* VeltoWWWConnectionDelegate::NewDelegateWithCStringURL(const char* url, void* udata)
{
    ClassTables& t = Tables();
    auto it = t.delegates.find(WWWDelegateClassName ? WWWDelegateClassName : "");
    if (it == t.delegates.end())
        ios::AssertionFailure("You MUST subclass VeltoWWWConnectionDelegate");
    // The factory sets neither URL nor owner, so InitWithURL must run before the object is used.
    // The caller owns the result.
    VeltoWWWConnectionDelegate* delegate = it->second();
    delegate->InitWithURL(url ? url : "", udata);
    return delegate;
}

void VeltoWWWConnectionDelegate::InitWithURL(const std::string& text, void* owner)
{
    m_RetryCount = 0;
    url = text;
    const ios::URLParts parts = ios::ParseURL(text);
    // A URL that does not parse or names no user is kept exactly as given. Otherwise it is put
    // together again from its parts; separators are added only for parts present, so port 8080,
    // path /a and query b=1 end as ":8080/a?b=1".
    if (parts.valid && !parts.user.empty())
    {
        // Credentials leave the URL and are offered only when the server asks.
        user = parts.user;
        password = parts.password;
        url = parts.scheme + "://" + parts.host;
        if (!parts.port.empty())
            url += ":" + parts.port;
        url += parts.path;
        if (!parts.query.empty())
            url += "?" + parts.query;
        if (!parts.fragment.empty())
            url += "#" + parts.fragment;
    }
    udata = owner;
}

VeltoWWWConnectionDelegate::~VeltoWWWConnectionDelegate()
{
    // After VeltoDestroyWWWConnection this is a second Cleanup, which finds the connection gone
    // and the buffers empty.
    Cleanup();
}

void VeltoWWWConnectionDelegate::Cleanup()
{
    m_ResponseHeader.clear();
    if (connection)
        connection->Cancel();
    connection.reset();
    m_Data.clear();
    // clear() alone keeps the capacity; this asks for the memory itself to be given back.
    m_Data.shrink_to_fit();
    m_HasData = false;
}

void VeltoWWWConnectionDelegate::DidReceiveResponse(ios::URLConnection& c, const ios::URLResponse& response)
{
    // A response that is not HTTP counts as status 200 and is reported with null header text.
    m_Status = 200;
    const char* headerText = nullptr;
    if (response.isHTTP)
    {
        // Rebuilt for each HTTP response, so the lines of an earlier one do not pile up. The text
        // lives in the member because the report gets only a pointer into it.
        m_ResponseHeader.clear();
        m_ResponseHeader.reserve(1024);
        for (const auto& [name, value] : response.headers)
            m_ResponseHeader += name + ": " + value + "\n";
        headerText = m_ResponseHeader.c_str();
        m_Status = response.status;
        // An unknown length becomes 0, which DidReceiveData takes as "nothing announced".
        m_EstimatedLength = response.expectedLength > 0 ? response.expectedLength : 0;
    }
    // A 404 first sends the status error and cancels; the response report below still follows with
    // status and headers.
    if (m_Status < 200 || m_Status >= 300)
    {
        VeltoReportWWWStatusError(udata, m_Status, ios::GetHTTPStatusText(m_Status));
        c.Cancel();
    }
    VeltoReportWWWReceivedResponse(udata, m_Status, int(m_EstimatedLength), headerText);
}

void VeltoWWWConnectionDelegate::FailOversized()
{
    if (connection)
        connection->Cancel();
    VeltoReportWWWFailedWithError(udata, "The response is larger than the web request allows.");
}

void VeltoWWWConnectionDelegate::DidReceiveData(ios::URLConnection& c, const uint8_t* bytes, size_t count)
{
    const size_t limit = GetWWWMaxBodySize();
    // Runs for the first chunk only. Under the default limit, an announced 600 MiB fails before a
    // byte is stored, while an announced 100 MiB reserves 16 MiB and grows from there.
    if (!m_HasData)
    {
        // An announced length is only a claim: it sizes the buffer up to a bound, never beyond the limit.
        if (m_EstimatedLength > 0 && uint64_t(m_EstimatedLength) > limit)
        {
            FailOversized();
            return;
        }
        m_HasData = true;
        m_Data.reserve(m_EstimatedLength > 0 ? std::min<size_t>(size_t(m_EstimatedLength), kMaxPresize) : 1024);
    }
    // Tested before the insert, against the real byte count, so a body without an announced length
    // is bounded too. Exactly `limit` bytes are still accepted.
    if (m_Data.size() + count > limit)
    {
        FailOversized();
        return;
    }
    m_Data.insert(m_Data.end(), bytes, bytes + count);
    // Reports the running total, not the size of this chunk.
    VeltoReportWWWReceivedData(udata, int(m_Data.size()), int(m_EstimatedLength));
    if (shouldAbort)
        c.Cancel();
}

void VeltoWWWConnectionDelegate::DidFinishLoading(ios::URLConnection&)
{
    VeltoReportWWWFinishedLoadingData(udata);
}

void VeltoWWWConnectionDelegate::DidFailWithError(ios::URLConnection&, const std::string& description)
{
    VeltoReportWWWFailedWithError(udata, description.c_str());
}

void VeltoWWWConnectionDelegate::DidSendBodyData(ios::URLConnection&, int64_t written, int64_t expected)
{
    VeltoReportWWWSentData(udata, int(written), int(expected));
}

bool VeltoWWWConnectionDelegate::WillSendRequestForAuthenticationChallenge(ios::URLConnection& c, int,
                                                                          ios::URLCredential& credential)
{
    // A subclass that reports success has dealt with the challenge itself: the stored credentials
    // are not offered and the attempt is not counted.
    if (ImplementsChallengeHook())
    {
        bool success = false;
        HandleAuthenticationChallenge(c, success);
        if (success)
            return false;
    }
    ++m_RetryCount;
    // Credentials are offered once. A second challenge means they were refused, and sending them
    // again would only repeat the refusal.
    if (m_RetryCount == 1 && !user.empty() && !password.empty())
    {
        credential = ios::URLCredential{user, password};
        return true;
    }
    return false;
}

// ---- The shell's entry points ----

extern "C" {
void* VeltoStartWWWConnectionGet(void* udata, const void* headerDict, const char* url)
{
    return StartConnection(udata, headerDict, url, "GET", nullptr, 0);
}

void* VeltoStartWWWConnectionPost(void* udata, const void* headerDict, const char* url, const void* data,
                                  unsigned length)
{
    // The non-null pointer makes a POST without data still count as having a body, so its
    // Content-Length header is sent.
    return StartConnection(udata, headerDict, url, "POST", data ? data : "", length);
}

void VeltoDestroyWWWConnection(void* connection)
{
    if (!connection)
        return;
    Delegate(connection)->Cleanup();
    delete Delegate(connection);
}

// Null until the first chunk is accepted. The pointer goes into the growing buffer, so a later
// chunk may invalidate it.
const void* VeltoGetWWWData(void* connection)
{
    return connection && Delegate(connection)->HasData() ? Delegate(connection)->GetData().data() : nullptr;
}

int VeltoGetWWWDataLength(void* connection)
{
    return connection ? int(Delegate(connection)->GetData().size()) : 0;
}

const char* VeltoGetWWWURL(void* connection)
{
    return connection ? Delegate(connection)->url.c_str() : "";
}

// Only sets a flag: the connection is cancelled when the next chunk has been stored and reported.
void VeltoShouldCancelWWW(void* connection)
{
    if (connection)
        Delegate(connection)->shouldAbort = true;
}
}

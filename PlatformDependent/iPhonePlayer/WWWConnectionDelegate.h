// VeltoWWWConnectionDelegate: the shell's side of a web request. It holds the platform URL connection,
// collects the received bytes and turns the connection's events into the request's report entry points.
// The delegate and request-provider classes are chosen by name (the globals below), so an application
// may substitute subclasses; the engine reaches all of it through the C entry points of
// Runtime/Export/iPhoneWWW.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/iOS/URLConnection.h"

class VeltoWWWConnectionDelegate : public ios::URLConnectionDelegate
{
public:
    // A delegate of the class named by `WWWDelegateClassName` for the URL and owner.
    static VeltoWWWConnectionDelegate* NewDelegateWithCStringURL(const char* url, void* udata);

    VeltoWWWConnectionDelegate() = default;
    ~VeltoWWWConnectionDelegate() override;

    // Releases the URL, the header text, the connection (cancelled) and the data.
    void Cleanup();

    std::string url;       // without user name and password
    std::string user;
    std::string password;
    std::unique_ptr<ios::URLConnection> connection;
    void* udata = nullptr;  // the owning request, not retained
    bool shouldAbort = false;

    const std::vector<uint8_t>& GetData() const { return m_Data; }
    bool HasData() const { return m_HasData; }

    // The optional hook a subclass may implement to answer challenges itself; the base class does not.
    virtual bool ImplementsChallengeHook() const { return false; }
    virtual void HandleAuthenticationChallenge(ios::URLConnection&, bool& success) { success = false; }

    void DidReceiveResponse(ios::URLConnection& c, const ios::URLResponse& response) override;
    void DidReceiveData(ios::URLConnection& c, const uint8_t* bytes, size_t count) override;
    void DidFinishLoading(ios::URLConnection& c) override;
    void DidFailWithError(ios::URLConnection& c, const std::string& description) override;
    void DidSendBodyData(ios::URLConnection& c, int64_t written, int64_t expected) override;
    bool WillSendRequestForAuthenticationChallenge(ios::URLConnection& c, int previousFailureCount,
                                                   ios::URLCredential& credential) override;

private:
    void InitWithURL(const std::string& url, void* udata);
    void FailOversized();

    std::vector<uint8_t> m_Data;
    bool m_HasData = false;
    std::string m_ResponseHeader;
    int m_Status = 0;
    int64_t m_EstimatedLength = 0;
    int m_RetryCount = 0;
};

// Makes the platform request for a method, URL and headers.
class VeltoWWWRequestProvider
{
public:
    virtual ~VeltoWWWRequestProvider() = default;
    virtual ios::URLRequest AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                      const ios::HeaderList& headers) = 0;
};

// The class names the shell looks up (defaults "VeltoWWWConnectionDelegate" and
// "VeltoWWWRequestDefaultProvider"); only registered classes are found.
extern const char* WWWDelegateClassName;
extern const char* WWWRequestProviderClassName;
void RegisterWWWDelegateClass(const std::string& name, std::function<VeltoWWWConnectionDelegate*()> make);
void RegisterWWWRequestProviderClass(const std::string& name, std::function<VeltoWWWRequestProvider*()> make);

// The most a response body may hold (default 512 MiB); a larger one fails the request. The buffer is
// pre-sized to the announced length only up to 16 MiB.
void SetWWWMaxBodySize(size_t bytes);
size_t GetWWWMaxBodySize();
// Back to the defaults: class names, the remembered provider, the body limit (tests).
void ResetWWWConnectionClasses();

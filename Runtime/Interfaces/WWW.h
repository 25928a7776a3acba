// WWW: the engine's web request, reference-counted and shared by the script class, coroutines waiting on
// it, streamed audio clips, web streams and the hardware report. The bytes received so far are read
// under the partial-data guard; bytes that begin with a web-stream signature also feed a web stream,
// and the request then counts as done when that stream is. `WWW::Create` (Runtime/Export/WWW.cpp)
// makes the platform's request; tests derive their own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Threads/Thread.h"

class AudioClip;
class Object;
class VeltoWebStream;

typedef std::map<std::string, std::string> WWWHeaders;

class WWW
{
public:
    typedef void RequestDoneCallback(Object* object, void* userData);
    typedef void RequestCleanupCallback(void* userData);

    // A new request with one reference; it starts at once. URLs starting "http" get the header
    // "X-Velto-Version". Null or 0-length post data makes a GET.
    static WWW* Create(const char* url, const uint8_t* postData, int postLength, const WWWHeaders& headers,
                       bool crossDomainChecked = true, bool cached = false, int cacheVersion = 0, uint32_t crc = 0);
    // Calls `callback` once, in the first frame after this one in which the request is done; the
    // clean-up runs when the wait ends either way (done, or `object` destroyed first).
    void CallWhenDone(RequestDoneCallback* callback, Object* object, void* userData,
                      RequestCleanupCallback* cleanup);

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() const = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() const = 0;
    // Seconds left; 0 when unknown or done.
    virtual double GetETA() const { return 0.0; }
    // Guard the partial data against the thread that appends to it.
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() {}
    // 0 to 1; 0 while the size is not known.
    virtual float GetProgress() const = 0;
    virtual float GetUploadProgress() const { return 0.0f; }
    // The error text, or null when there is none; a failed web stream's error is taken over once.
    virtual const char* GetError();
    virtual void SetError(const std::string& error) { m_Error = error; }
    virtual const char* GetUrl() const = 0;
    virtual std::string GetResponseHeaders() { return m_ResponseHeaders; }
    virtual bool HasDownloadedOrMayBlock() { return IsDone(); }
    virtual void BlockUntilDone() {}
    // 1: access allowed (nothing is ever refused on this ground).
    virtual int GetSecurityPolicy() const { return 1; }
    virtual int GetType() const { return 0; }
    VeltoWebStream* GetVeltoWebStream() const { return m_WebStream; }
    virtual bool IsCached() const;
    virtual void SetThreadPriority(ThreadPriority priority);
    ThreadPriority GetThreadPriority() const { return m_ThreadPriority; }
    virtual ~WWW();
    // The transport ended (finished, failed or refused by status).
    virtual bool IsDownloadingDone() const { return false; }
    // Hands the web stream the bytes that arrived since the last call; decides first whether they are one.
    virtual void FeedVeltoWebStream(bool isDone);
    // The complete size from the web stream's header once parsed, else 0.
    virtual size_t GetEstimatedDownloadSize() const;
    // With a web stream its finished state, else `IsDownloadingDone`.
    virtual bool IsDone() const;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    // Deletes the request with its last reference.
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }

protected:
    WWW() = default;
    WWW(bool cached, int cacheVersion, uint32_t crc) : m_Cached(cached), m_CacheVersion(cacheVersion), m_CRC(crc) {}

    std::string m_Error;
    std::string m_ResponseHeaders;

private:
    VeltoWebStream* m_WebStream = nullptr;
    bool m_StreamDecided = false;
    size_t m_BytesFed = 0;
    bool m_Cached = false;
    int m_CacheVersion = 0;
    uint32_t m_CRC = 0;
    ThreadPriority m_ThreadPriority = kNormalPriority;
    std::atomic<int> m_RefCount{1};
    AudioClip* m_AudioClip = nullptr;
};

// The base behaviour of the engine's web request: creation, errors taken over from a failed web stream,
// feeding the web stream, the time-left estimate and the per-frame wait for completion.
#include "Runtime/Export/WWW.h"

#include <cstring>

#include "PlatformDependent/CommonWebPlugin/VeltoWebStream.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/iPhoneWWW.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/PlatformClock.h"

// Creates a web request and moves its downloaded bytes into a web stream when they turn out to
// hold one. The transport calls FeedVeltoWebStream as data arrives; that method first decides from
// the leading bytes whether a stream exists, then hands over what is new. Once m_WebStream is set,
// questions about completion, caching and size go to it instead of the plain download.
// CallWhenDone builds on IsDone: it keeps the request alive with a reference while a delayed call
// polls, and Cleanup gives that reference back.
WWW* WWW::Create(const char* url, const uint8_t* postData, int postLength, const WWWHeaders& headers,
                 bool /*crossDomainChecked*/, bool cached, int cacheVersion, uint32_t crc)
{
    // The caller's map is const, so the version header goes into a copy.
    WWWHeaders copied = headers;
    // Case-sensitive on purpose: "https" starts with "http" too, "HTTP://" does not.
    if (url && std::strlen(url) > 3 && std::strncmp(url, "http", 4) == 0)
        copied["X-Velto-Version"] = kVeltoEngineVersion;
    return new iPhoneWWW(url ? url : "", postData, postLength, copied, cached, cacheVersion, crc);
}

WWW::~WWW()
{
    if (m_WebStream)
        m_WebStream->Release();
}

// An error already stored in m_Error wins. A stream failure is turned into text once and kept
// there, so the returned pointer refers to a member rather than a temporary and later calls give
// the same message.
const char* WWW::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    if (m_WebStream && m_WebStream->IsFailed())
    {
        m_Error = m_WebStream->GetError() + " URL: " + GetUrl();
        return m_Error.c_str();
    }
    return nullptr;
}

bool WWW::IsCached() const
{
    return m_WebStream ? m_WebStream->IsCaching() : m_Cached;
}

// The value is stored as well as forwarded, because the stream may not exist yet;
// FeedVeltoWebStream passes the stored priority on when it creates one.
void WWW::SetThreadPriority(ThreadPriority priority)
{
    m_ThreadPriority = priority;
    if (m_WebStream)
        m_WebStream->SetThreadPriority(priority);
}

bool WWW::IsDone() const
{
    return m_WebStream ? m_WebStream->IsFinished() : IsDownloadingDone();
}

size_t WWW::GetEstimatedDownloadSize() const
{
    if (m_WebStream && m_WebStream->IsHeaderParsed())
        return m_WebStream->GetHeader().completeFileSize;
    return 0;
}

void WWW::FeedVeltoWebStream(bool isDone)
{
    if (!m_StreamDecided)
    {
        LockPartialData();
        VeltoWebStreamHeader header;
        const uint8_t* data = GetPartialData();
        const int parsed = data ? ParseStreamHeader(header, data, data + GetPartialSize()) : kParseHeaderNeedMore;
        // The header is parsed from the start of the buffer at each attempt, so a result of "need
        // more" keeps no state and simply leaves the question open for the next feed.
        UnlockPartialData();
        if (parsed == kParseHeaderNotWebStream)
        {
            m_StreamDecided = true;
        }
        else if (parsed == kParseHeaderOK)
        {
            // Only a cached request gives the stream a URL and version; otherwise it gets null and
            // 0. The checksum is passed in both cases.
            m_WebStream = m_Cached ? new VeltoWebStream(GetUrl(), m_CacheVersion, m_CRC)
                                   : new VeltoWebStream(nullptr, 0, m_CRC);
            m_WebStream->SetThreadPriority(m_ThreadPriority);
            m_WebStream->Retain();
            m_StreamDecided = true;
        }
        else if (isDone)
        {
            // The download ended inside a would-be header: it never becomes a stream.
            m_StreamDecided = true;
        }
    }
    if (m_WebStream)
    {
        LockPartialData();
        const size_t size = GetPartialSize();
        // m_BytesFed moves only once a stream exists, so bytes that arrived while the header was
        // incomplete are still delivered. If the header completes at 100 bytes, the stream gets
        // bytes 0 to 99; at 250 bytes it gets the next 150. The final feed is made even with
        // nothing new, so that the stream learns the input has ended.
        if (size > m_BytesFed || isDone)
            m_WebStream->FeedDownloadData(GetPartialData() + m_BytesFed, size - m_BytesFed, isDone);
        m_BytesFed = size;
        UnlockPartialData();
    }
}

double CalculateEta(int received, int expected, double startTime)
{
    if (expected <= 0 || received <= 0)
        return 0.0;
    // With 250 of 1000 bytes after 0.05 s, 750 remain, the time counts as 0.1 s, the rate is 2500
    // bytes per second and the result is 0.3 s. Receiving more than expected gives 0, not a
    // negative time.
    const double remaining = expected > received ? double(expected - received) : 0.0;
    double elapsed = GetTimeSinceStartup() - startTime;
    if (elapsed < 0.1)
        elapsed = 0.1;
    const double rate = received / elapsed;
    return remaining / rate;
}

WWWHeaderDict CreateDictFromMap(const WWWHeaders& headers)
{
    WWWHeaderDict dict;
    dict.reserve(headers.size());
    for (const auto& pair : headers)
        dict.push_back(pair);
    return dict;
}

// ---- Waiting from a coroutine ----

namespace WWWDelayCall
{
struct Record
{
    WWW* request;
    WWW::RequestDoneCallback* callback;
    Object* object;
    void* userData;
    WWW::RequestCleanupCallback* cleanup;
};

void Callback(Object* object, void* userData)
{
    Record* record = static_cast<Record*>(userData);
    if (!record->request->IsDone())
        return;
    // The callback runs before the cancellation because it still needs the record's fields. The
    // record itself is the cancel key, so another wait on the same object is not matched.
    record->callback(object, record->userData);
    GetDelayedCallManager().CancelCallDelayed(object ? object->GetInstanceID() : 0, &Callback, &MatchForCancel,
                                              record);
}

void Cleanup(void* userData)
{
    Record* record = static_cast<Record*>(userData);
    record->request->Release();
    if (record->cleanup)
        record->cleanup(record->userData);
    delete record;
}

bool MatchForCancel(void* userData, void* cancelData)
{
    return userData == cancelData;
}
} // namespace WWWDelayCall

void WWW::CallWhenDone(RequestDoneCallback* callback, Object* object, void* userData, RequestCleanupCallback* cleanup)
{
    auto* record = new WWWDelayCall::Record{this, callback, object, userData, cleanup};
    // This reference lets the caller drop its own while the wait is pending; Cleanup releases it.
    Retain();
    CallDelayed(&WWWDelayCall::Callback, object ? object->GetInstanceID() : 0, 0.0f, record, -1.0f,
                &WWWDelayCall::Cleanup,
                DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame);
}

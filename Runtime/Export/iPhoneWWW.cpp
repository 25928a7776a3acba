// The platform web request: starting the shell's connection, reading its buffer and taking its reports.
#include "Runtime/Export/iPhoneWWW.h"

#include <cstdio>

#include "PlatformDependent/CommonWebPlugin/VeltoWebStream.h"
#include "Runtime/Utilities/PlatformClock.h"

// Runs a request over the shell's connection, which holds the downloaded bytes while this class
// holds the state around them. The constructor starts the connection with the object itself as
// user data, and the C report functions at the end cast that pointer back and call the matching On
// method. Those methods record length, progress, errors and completion, and on new data or the end
// they have the base class feed its web stream from the connection's buffer. The destructor
// destroys the connection.
iPhoneWWW::iPhoneWWW(const char* url, const uint8_t* postData, int postLength, const WWWHeaders& headers, bool cached,
                     int cacheVersion, uint32_t crc)
    : WWW(cached, cacheVersion, crc)
{
    DoInit(url, postData, postLength, headers);
}

void iPhoneWWW::DoInit(const char* url, const uint8_t* postData, int postLength, const WWWHeaders& headers)
{
    // The clock is read before the connection starts, so the time-left estimate includes the time
    // spent connecting.
    m_StartTime = GetTimeSinceStartup();
    // The dictionary is a local passed by address, so the shell has to take what it needs before
    // DoInit returns.
    const WWWHeaderDict dict = CreateDictFromMap(headers);
    // A body that is null or has no bytes is sent as a GET.
    if (postData && postLength > 0)
        m_Connection = VeltoStartWWWConnectionPost(this, &dict, url, postData, unsigned(postLength));
    else
        m_Connection = VeltoStartWWWConnectionGet(this, &dict, url);
}

iPhoneWWW::~iPhoneWWW()
{
    VeltoDestroyWWWConnection(m_Connection);
    m_Connection = nullptr;
}

const uint8_t* iPhoneWWW::GetData()
{
    return static_cast<const uint8_t*>(VeltoGetWWWData(m_Connection));
}

const uint8_t* iPhoneWWW::GetPartialData() const
{
    return static_cast<const uint8_t*>(VeltoGetWWWData(m_Connection));
}

size_t iPhoneWWW::GetSize()
{
    return size_t(VeltoGetWWWDataLength(m_Connection));
}

size_t iPhoneWWW::GetPartialSize() const
{
    return size_t(VeltoGetWWWDataLength(m_Connection));
}

void iPhoneWWW::Cancel()
{
    if (!m_DownloadingDone)
        VeltoShouldCancelWWW(m_Connection);
}

float iPhoneWWW::GetProgress() const
{
    // Completion is tested first, so a finished download reports 1 even if its length was never
    // known. While running, 300 of 1200 bytes gives 0.25, and an unknown length gives 0.
    if (m_DownloadingDone)
        return 1.0f;
    if (m_ExpectedLength == 0)
        return 0.0f;
    return float(VeltoGetWWWDataLength(m_Connection)) / float(m_ExpectedLength);
}

const char* iPhoneWWW::GetUrl() const
{
    return VeltoGetWWWURL(m_Connection);
}

void iPhoneWWW::BlockUntilDone()
{
    // The transport itself is never waited on; only a web stream's unpacking can be.
    if (VeltoWebStream* stream = GetVeltoWebStream())
        stream->WaitForThreadDecompression();
}

size_t iPhoneWWW::GetEstimatedDownloadSize() const
{
    // The length from the response is preferred; the base class can still supply one from the
    // stream's header.
    return m_ExpectedLength != 0 ? size_t(m_ExpectedLength) : WWW::GetEstimatedDownloadSize();
}

void iPhoneWWW::OnStatusError(int status, const char* statusText)
{
    m_DownloadingDone = true;
    // Room for six characters of number, the colon, the space and the terminator. Status 404 with
    // "Not Found" becomes "404: Not Found".
    char prefix[9];
    std::snprintf(prefix, sizeof prefix, "%d: ", status);
    m_Error = std::string(prefix) + (statusText ? statusText : "");
}

void iPhoneWWW::OnFailedWithError(const char* description)
{
    m_DownloadingDone = true;
    m_Error = description ? description : "";
    // Passing true settles a header that was still incomplete, or tells an existing stream that no
    // more input follows.
    FeedVeltoWebStream(true);
}

void iPhoneWWW::OnReceivedResponse(int, int expectedLength, const char* headers)
{
    m_ResponseReceived = true;
    m_ExpectedLength = uint32_t(expectedLength);
    if (headers)
        m_ResponseHeaders = headers;
}

void iPhoneWWW::OnReceivedData(int received, int expectedLength)
{
    // The counts serve only the estimate. The bytes are not passed in here; the feed reads them
    // through GetPartialData.
    m_Eta = CalculateEta(received, expectedLength, m_StartTime);
    FeedVeltoWebStream(false);
}

void iPhoneWWW::OnFinishedLoading()
{
    // This ends the transport only: with a web stream present, IsDone stays false until the stream
    // has finished too.
    m_DownloadingDone = true;
    FeedVeltoWebStream(true);
}

void iPhoneWWW::OnSentData(int written, int toWrite)
{
    // 50 of 200 bytes gives 0.25, and an empty upload gives 0. GetUploadProgress stops using this
    // value once a response has arrived.
    m_UploadProgress = toWrite > 0 ? double(float(written) / float(toWrite)) : 0.0;
}

extern "C" {
void VeltoReportWWWStatusError(void* udata, int status, const char* statusText)
{
    // The cast is valid because DoInit handed over an iPhoneWWW pointer; passing a pointer to
    // another type as user data would break each of these functions.
    static_cast<iPhoneWWW*>(udata)->OnStatusError(status, statusText);
}

void VeltoReportWWWFailedWithError(void* udata, const char* description)
{
    static_cast<iPhoneWWW*>(udata)->OnFailedWithError(description);
}

void VeltoReportWWWReceivedResponse(void* udata, int status, int expectedLength, const char* headers)
{
    static_cast<iPhoneWWW*>(udata)->OnReceivedResponse(status, expectedLength, headers);
}

void VeltoReportWWWReceivedData(void* udata, int received, int expectedLength)
{
    static_cast<iPhoneWWW*>(udata)->OnReceivedData(received, expectedLength);
}

void VeltoReportWWWFinishedLoadingData(void* udata)
{
    static_cast<iPhoneWWW*>(udata)->OnFinishedLoading();
}

void VeltoReportWWWSentData(void* udata, int written, int toWrite)
{
    static_cast<iPhoneWWW*>(udata)->OnSentData(written, toWrite);
}
}

// iPhoneWWW: the platform's web request, a WWW whose transport is the shell's connection delegate. The
// engine drives the delegate through the shell's C entry points and the delegate reports back through the
// report entry points; everything runs on the main thread, between frames.
#pragma once

#include "Runtime/Export/WWW.h"

class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const uint8_t* postData, int postLength, const WWWHeaders& headers, bool cached,
              int cacheVersion, uint32_t crc);
    ~iPhoneWWW() override;

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() const override;
    size_t GetSize() override;
    size_t GetPartialSize() const override;
    double GetETA() const override { return m_DownloadingDone ? 0.0 : m_Eta; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() const override;
    float GetUploadProgress() const override { return m_ResponseReceived ? 1.0f : float(m_UploadProgress); }
    const char* GetError() override { return m_Error.empty() ? nullptr : m_Error.c_str(); }
    const char* GetUrl() const override;
    std::string GetResponseHeaders() override { return m_ResponseHeaders; }
    bool HasDownloadedOrMayBlock() override { return m_DownloadingDone; }
    void BlockUntilDone() override;
    int GetType() const override { return 1; }
    bool IsDownloadingDone() const override { return m_DownloadingDone; }
    size_t GetEstimatedDownloadSize() const override;

    // The report entry points' effects.
    void OnStatusError(int status, const char* statusText);
    void OnFailedWithError(const char* description);
    void OnReceivedResponse(int status, int expectedLength, const char* headers);
    void OnReceivedData(int received, int expectedLength);
    void OnFinishedLoading();
    void OnSentData(int written, int toWrite);

private:
    void DoInit(const char* url, const uint8_t* postData, int postLength, const WWWHeaders& headers);

    void* m_Connection = nullptr;
    double m_StartTime = 0.0;
    double m_Eta = 0.0;
    double m_UploadProgress = 0.0;
    uint64_t m_ExpectedLength = 0;
    bool m_DownloadingDone = false;
    bool m_ResponseReceived = false;
};

// The shell's entry points (the connection delegate, PlatformDependent/iPhonePlayer).
extern "C" {
void* VeltoStartWWWConnectionGet(void* udata, const void* headerDict, const char* url);
void* VeltoStartWWWConnectionPost(void* udata, const void* headerDict, const char* url, const void* data,
                                  unsigned length);
void VeltoDestroyWWWConnection(void* connection);
const void* VeltoGetWWWData(void* connection);
int VeltoGetWWWDataLength(void* connection);
const char* VeltoGetWWWURL(void* connection);
void VeltoShouldCancelWWW(void* connection);

// What the shell reports into the request.
void VeltoReportWWWStatusError(void* udata, int status, const char* statusText);
void VeltoReportWWWFailedWithError(void* udata, const char* description);
void VeltoReportWWWReceivedResponse(void* udata, int status, int expectedLength, const char* headers);
void VeltoReportWWWReceivedData(void* udata, int received, int expectedLength);
void VeltoReportWWWFinishedLoadingData(void* udata);
void VeltoReportWWWSentData(void* udata, int written, int toWrite);
}

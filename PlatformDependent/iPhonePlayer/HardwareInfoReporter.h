// HardwareInfoReporter: once per installation, when the player settings allow it, posts one anonymous
// description of the device to the statistics endpoint during graphics start-up, and lets the request go
// at shutdown. Nothing reads the answer. The endpoint is an https URL from configuration (the global
// preference "HardwareReportURL"), empty by default; headless runs count as automation.
#pragma once

#include <string>

#include "Runtime/Utilities/HardwareInfoReport.h"

class WWW;

class HardwareInfoReporter
{
public:
    static HardwareInfoReporter& Get();

    void ReportHardwareInfo();
    // Releases the pending request, if any.
    void Shutdown();

    // The values of this device (graphics caps, screen, settings and system information).
    static HardwareInfo GatherHardwareInfo();
    static std::string ComputeDigest(const HardwareInfo& info);

    WWW* GetPendingRequest() const { return m_Request; }
    // Whether the process runs without a display (reports are then never sent). True in this build's
    // player; a windowed shell clears it.
    static void SetHeadless(bool headless);

private:
    WWW* m_Request = nullptr;
};

// The engine-step entry points.
void ReportHardwareInfoStep();
void ShutdownHardwareReporterStep();

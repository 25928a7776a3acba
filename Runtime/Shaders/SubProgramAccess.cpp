// The shader module's answer to ISubPrograms, for device fronts that prepare program values themselves.
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Interfaces/ISubPrograms.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
// Forwards device-side requests to the subprogram passed in, through one static object without
// state of its own. A fog mode from 1 to kFogModeCount - 1 selects that variant; any other, such
// as -1, reads the parameters of variant 0 and is ignored for failure marks.
class SubProgramAccess : public ISubPrograms
{
public:
    GpuProgram* GetGpuProgram(Tintforge::SubProgram* sub) override { return sub->GetGpuProgram(); }
    // Prepares parameters on demand: MakeReady runs only while the status isn't ready.
    GpuProgramParameters* GetReadyParams(Tintforge::SubProgram* sub, int fogMode) override
    {
        GpuProgramParameters& params = sub->GetParams(fogMode > 0 && fogMode < kFogModeCount ? fogMode : 0);
        if (params.GetStatus() != GpuProgramParameters::kStatusReady)
            params.MakeReady();
        return &params;
    }
    // Makes the same choice but skips MakeReady, so the caller may get parameters that aren't
    // ready yet.
    GpuProgramParameters* GetParams(Tintforge::SubProgram* sub, int fogMode) override
    {
        return &sub->GetParams(fogMode > 0 && fogMode < kFogModeCount ? fogMode : 0);
    }
    bool IsFogVariantFailed(Tintforge::SubProgram* sub, int fogMode) override
    {
        return fogMode > 0 && fogMode < kFogModeCount && sub->IsFogVariantFailed(fogMode);
    }
    void MarkFogVariantFailed(Tintforge::SubProgram* sub, int fogMode) override
    {
        if (fogMode > 0 && fogMode < kFogModeCount)
            sub->MarkFogVariantFailed(fogMode);
    }
    const ChannelAssigns* GetChannels(Tintforge::SubProgram* sub) override { return &sub->GetChannels(); }
};
SubProgramAccess s_SubProgramAccess;
} // namespace

void RegisterSubProgramAccess()
{
    SetISubPrograms(&s_SubProgramAccess);
}

// ISubPrograms: what the device front needs of a shader sub-program without reaching into the shader
// module: its device program, its parameter layout for a fog mode (made ready) and its channel
// assignment. The shader module answers it; until it registers, sub-programs bind nothing.
#pragma once

class ChannelAssigns;
class GpuProgram;
class GpuProgramParameters;
namespace Tintforge
{
class SubProgram;
}

class ISubPrograms
{
public:
    virtual ~ISubPrograms() {}
    virtual GpuProgram* GetGpuProgram(Tintforge::SubProgram* subProgram) = 0;
    // The layout for a fog mode (0-3), ready for PrepareValues.
    virtual GpuProgramParameters* GetReadyParams(Tintforge::SubProgram* subProgram, int fogMode) = 0;
    // The layout for a fog mode as it stands, for the device that fills it when it makes the fogged program.
    virtual GpuProgramParameters* GetParams(Tintforge::SubProgram*, int) { return nullptr; }
    // A fog mode the device could not make the variant of, remembered so it is asked once.
    virtual bool IsFogVariantFailed(Tintforge::SubProgram*, int) { return false; }
    virtual void MarkFogVariantFailed(Tintforge::SubProgram*, int) {}
    virtual const ChannelAssigns* GetChannels(Tintforge::SubProgram* subProgram) = 0;
};

ISubPrograms* GetISubPrograms();
void SetISubPrograms(ISubPrograms* subPrograms);

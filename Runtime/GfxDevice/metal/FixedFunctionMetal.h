// FixedFunctionMetal: the fixed-function emulation of the Metal back end: Metal shading-language source
// generated from a fixed-function key, the two uniform blocks every generated program shares, and the
// cache of compiled programs per key (vertex and fragment programs cached apart, so keys differing only
// in one stage's fields share the other stage's program).
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "Runtime/GfxDevice/FixedFunctionState.h"

class BuiltinShaderParamValues;
class ConstantBuffersMetal;
class GpuProgramMetal;
class GpuProgramParameters;

namespace ffp
{
// One stage's declarations and entry function.
void GenerateVProgBody(std::ostringstream& out, const FfpState& key);
void GenerateFShaderBody(std::ostringstream& out, const FfpState& key);

namespace metal
{
// Both stages in one source, for one library with the entries "ffpMtlVProgMain" and "ffpMtlFShaderMain".
std::string BuildShaderSource(const FfpState& key);
std::string BuildVProgSource(const FfpState& key);
std::string BuildFShaderSource(const FfpState& key);
// Fills the two shared parameter layouts (each first cleared of constant buffers) and makes them ready.
void FillProgramParams(GpuProgramParameters& vertexParams, GpuProgramParameters& fragmentParams);

// Sizes of the two uniform blocks in bytes. The fragment block holds one environment colour for each of
// the 8 units a key may use, then the alpha-test reference.
const int kVertexUniformSize = 1424;
const int kFragmentUniformSize = 144;

// Whether a unit reads its texture (its colour or alpha combiner takes the texture as a source).
bool IsUnitUsed(const FfpState& key, int unit);
} // namespace metal
} // namespace ffp

// The programs generated so far, per key. A key whose source did not compile keeps a null program and is
// not compiled again. Render thread only.
class FixedFunctionProgramsMetal
{
public:
    FixedFunctionProgramsMetal();
    ~FixedFunctionProgramsMetal();
    FixedFunctionProgramsMetal(const FixedFunctionProgramsMetal&) = delete;
    FixedFunctionProgramsMetal& operator=(const FixedFunctionProgramsMetal&) = delete;

    // The key's two programs, generated and compiled on first use (one compile when both are missing).
    void GetPrograms(const FfpState& key, GpuProgramMetal*& vertex, GpuProgramMetal*& fragment);
    // Reserves the two stages' constant space and writes both blocks from the built-in values.
    void ApplyPrograms(const FfpState& key, ConstantBuffersMetal& constants, const BuiltinShaderParamValues& builtins,
                       GpuProgramMetal*& vertex, GpuProgramMetal*& fragment);

    const GpuProgramParameters& GetVertexParams() const { return *m_VertexParams; }
    const GpuProgramParameters& GetFragmentParams() const { return *m_FragmentParams; }
    size_t GetVertexProgramCount() const { return m_Vertex.size(); }
    size_t GetFragmentProgramCount() const { return m_Fragment.size(); }

private:
    std::map<FfpState, GpuProgramMetal*, ffp::VertexStateCompare> m_Vertex;
    std::map<FfpState, GpuProgramMetal*, ffp::FragmentStateCompare> m_Fragment;
    GpuProgramParameters* m_VertexParams;
    GpuProgramParameters* m_FragmentParams;
    bool m_ParamsFilled = false;
};

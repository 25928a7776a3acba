// GpuProgramMetal: compiling, fog variants and applying values and textures.
//
// Sections: creation and compiling; fog variants; values and textures.
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include <algorithm>
#include <cstring>

#include "External/tintforge/Library/FastPropertyName.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/metal/ConstantBuffersMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/Math/FloatToHalfConverter.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Creation and compiling -----------------------------------------------------------------------------

namespace
{
// The kind of program every Metal program is, in the base's field for it.
const int kMetalProgramValue = 3;
// For text starting with "metal_vs" and a newline, characters 0 to 7 choose the stage, character 8
// is the newline, and the shader source proper begins at index 9.
const size_t kSourceStart = 9; // the 8-character prefix and one separator
} // namespace

// The stage given here is final for programs made from plain source or a library.
// CreateFromTintforgeSource replaces it with the one named in the text prefix.
GpuProgramMetal::GpuProgramMetal(ShaderType stage) : m_Stage(stage)
{
    // Anything that is not the vertex stage is treated as fragment.
    m_ImplType = stage == kShaderVertex ? kShaderVertex : kShaderFragment;
    m_Value = kMetalProgramValue;
}

GpuProgramMetal::~GpuProgramMetal()
{
    // Slots hold one reference each or null. Setting a slot to null gives its reference back, and
    // variants that were never built need no special case.
    for (MTLFunction*& f : m_Functions)
        metal::SetRetained<MTLFunction>(f, nullptr);
}

// The caller owns the returned library and must release it, as CompileSource does. Null means
// there was no device or the source did not compile.
MTLLibrary* CreateMTLLibraryFromSource(const std::string& source)
{
    if (metal::g_Device == nullptr)
    {
        printf_console("Metal: no device to compile a shader with\n");
        return nullptr;
    }
    NSError* error = nullptr;
    MTLLibrary* library = metal::g_Device->newLibraryWithSource(source, nullptr, &error);
    // The result is decided by the library pointer, not by the error, so a shader that merely
    // causes warnings is still returned below.
    if (error != nullptr)
    {
        // Warnings come this way too, with a usable library.
        const std::string& description = error->localizedDescription();
        printf_console("%s\n%s\n\n", description.empty() ? "<unknown>" : description.c_str(),
                       error->localizedFailureReason().c_str());
        // The source is printed next to the message because a patched fog variant exists nowhere
        // else in readable form.
        DebugTextLineByLine(source.c_str(), -1);
        error->release();
    }
    return library;
}

// Fills one variant slot. Slot 0 is the plain function and the higher slots are indexed by fog
// mode. Whatever the slot held before is replaced, even by null when the entry point is missing.
bool GpuProgramMetal::LoadBinary(MTLLibrary* library, const char* entryName, int slot)
{
    if (slot < 0 || slot >= kFogSlots)
        return false;
    MTLFunction* function = library != nullptr ? library->newFunctionWithName(entryName) : nullptr;
    // newFunctionWithName returns a reference that belongs to this method, and the slot takes one
    // of its own. The release that follows drops the first, so exactly the slot's reference
    // remains.
    metal::SetRetained(m_Functions[slot], function);
    if (function != nullptr)
        function->release();
    else
        printf_console("Metal: Failed to get shader entry point '%s'\n", entryName);
    return m_Functions[slot] != nullptr;
}

bool GpuProgramMetal::CompileSource(const std::string& source, const char* entryName, int slot)
{
    MTLLibrary* library = CreateMTLLibraryFromSource(source);
    if (library == nullptr)
        return false;
    const bool loaded = LoadBinary(library, entryName, slot);
    // The functions stay valid without this reference, so the library can go as soon as the entry
    // point has been looked up, whether or not that worked.
    library->release();
    return loaded;
}

bool GpuProgramMetal::CreateFromTintforgeSource(const std::string& text)
{
    // The full text is kept, prefix included, because CreatePatchedFogShader edits a copy of it
    // later, when a fog mode is first used.
    m_Source = text;
    // Text shorter than 8 characters simply compares as unequal and is taken as a fragment shader.
    m_Stage = text.compare(0, 8, "metal_vs") == 0 ? kShaderVertex : kShaderFragment;
    m_ImplType = m_Stage;
    // substr throws when the start lies beyond the end, so text of 9 characters or fewer is turned
    // into an empty source. The missing entry point then makes the load fail in the ordinary way.
    const bool ok = CompileSource(text.size() > kSourceStart ? text.substr(kSourceStart) : std::string(),
                                  "xlatMtlMain", 0);
    if (!ok)
        m_NotSupported = true;
    return ok;
}

GpuProgram* CreateMetalShaderTintforge(const std::string& text, CreateGpuProgramOutput&)
{
    // The stage is a placeholder until the prefix has been read. The result of the compile is not
    // checked here: a failed program is still returned, marked as not supported, and the caller
    // owns it.
    GpuProgramMetal* program = new GpuProgramMetal(kShaderFragment);
    program->CreateFromTintforgeSource(text);
    return program;
}

GpuProgramMetal* CreateMetalShaderSource(ShaderType stage, const std::string& source, const char* entryName)
{
    GpuProgramMetal* program = new GpuProgramMetal(stage);
    // Unlike the factory function above, this one returns null on failure. It also leaves m_Source
    // empty, so such a program cannot be patched for fog and uses its plain function in every fog
    // mode.
    if (!program->CompileSource(source, entryName, 0))
    {
        delete program;
        return nullptr;
    }
    return program;
}

GpuProgramMetal* CreateMetalShaderFromLibrary(ShaderType stage, MTLLibrary* library, const char* entryName)
{
    GpuProgramMetal* program = new GpuProgramMetal(stage);
    // No source text exists for a library function either, so GetShader gives the plain function
    // here for all fog modes too.
    if (!program->LoadBinary(library, entryName, 0))
    {
        delete program;
        return nullptr;
    }
    return program;
}

void RegisterMetalGpuProgramFactory()
{
    SetGpuProgramFactory(kGpuProgramMetal, &CreateMetalShaderTintforge);
}

// ---- Fog variants ---------------------------------------------------------------------------------------

MTLFunction* GpuProgramMetal::GetShader(int fogMode)
{
    // No fog, or a mode without a slot, gets the plain function. This check also keeps the array
    // index and the shift below in range.
    if (fogMode <= 0 || fogMode >= kFogSlots)
        return m_Functions[0];
    if (m_Functions[fogMode] != nullptr)
        return m_Functions[fogMode];
    // Variants are built on first use. The bit for a mode is set once its build has failed, so a
    // shader that cannot be patched costs one attempt rather than a search or compile at each
    // request.
    if ((m_FogFailureMask & (1u << fogMode)) == 0)
        return CreatePatchedFogShader(fogMode);
    // Drawing without the fog patch is the fallback after a failure. This can still be null if the
    // program itself did not compile.
    return m_Functions[0];
}

MTLFunction* GpuProgramMetal::CreatePatchedFogShader(int fogMode)
{
    // The patch functions may stop halfway with some text already inserted, so they work on a
    // copy. m_Source has to stay intact for the other fog modes.
    std::string copy = m_Source;
    // Only the vertex patch depends on the mode. The fragment patch gives the same text for each
    // mode, but the result is stored per mode, so both stages can be looked up in the same way.
    const bool patched = !copy.empty() && (m_Stage == kShaderVertex ? PatchVertexShaderFogMetal(copy, fogMode)
                                                                     : PatchPixelShaderFogMetal(copy));
    if (patched && CompileSource(copy.size() > kSourceStart ? copy.substr(kSourceStart) : std::string(),
                                 "xlatMtlMain", fogMode))
        return m_Functions[fogMode];
    m_FogFailureMask |= 1u << fogMode;
    return m_Functions[0];
}

namespace
{
// The patches find their places by exact text, so a change in spacing or naming in the generated
// shaders makes the search fail and the plain function is used.
const char kUniformMarker[] = "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]";
const char kReturnMarker[] = "return _mtl_o;";

// Works on the first match only and leaves the text untouched when the marker is absent.
bool InsertBefore(std::string& text, const char* marker, const std::string& insertion)
{
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return false;
    text.insert(at, insertion);
    return true;
}

// The fog buffer indices: the vertex function reads fog parameters at vertex buffer 6, the fragment
// function the fog colour at fragment buffer 1.
const int kVertexFogBuffer = 6;
const int kFragmentFogBuffer = 1;
} // namespace

// The vertex output and the fragment input must both gain this member with the same name and type,
// since that is how Metal links the two stages.
bool InsertFogVaryingMetal(std::string& text, bool isOutputStruct)
{
    const char* opening = isOutputStruct ? "struct xlatMtlShaderOutput {" : "struct xlatMtlShaderInput {";
    const size_t start = text.find(opening);
    if (start == std::string::npos)
        return false;
    // The search starts at the opening of the struct, so the first "};" after it closes that
    // struct and not an earlier one. Inserting there makes fogVar the last member.
    const size_t end = text.find("};", start);
    if (end == std::string::npos)
        return false;
    text.insert(end, "  half fogVar;\n");
    return true;
}

// Adds a fog parameter buffer to the function signature, a varying to the output, and the code
// that fills it. A false result can leave partial edits in the text, which must then be thrown
// away.
bool PatchVertexShaderFogMetal(std::string& text, int fogMode)
{
    // The struct has to come before the function that names it in its parameter list, so it goes
    // directly in front of the function.
    if (!InsertBefore(text, "vertex xlatMtlShaderOutput", "struct metalFogStruct { float4 fogParams; };\n"))
        return false;
    // The insertion ends with a comma because it stands in front of the existing uniform
    // parameter. A shader without that parameter cannot be patched.
    if (!InsertBefore(text, kUniformMarker,
                      Format("constant metalFogStruct& _mtl_fog [[buffer(%d)]], ", kVertexFogBuffer)))
        return false;
    if (!InsertFogVaryingMetal(text, true))
        return false;
    // The code below reads _mtl_o.gl_Position.z, so without a float4 position in the output it
    // would not compile. Checking the text is cheaper than a failed compile.
    if (text.find("float4 gl_Position [[position]]") == std::string::npos)
        return false;
    const char* code = "";
    // A factor of 1 keeps the surface colour and 0 gives pure fog. Linear with z = -0.02 and w = 2
    // gives 0.5 at depth 75. Exp with y = 0.5 gives 2^-1 = 0.5 at depth 2. Exp2 with x = 0.5 gives
    // 2^-(2 * 2) = 0.0625 at depth 4.
    if (fogMode == kFogLinear)
        code = "  _mtl_o.fogVar = saturate (_mtl_fog.fogParams.z * _mtl_o.gl_Position.z + _mtl_fog.fogParams.w);\n";
    else if (fogMode == kFogExp)
        code = "  float _patchFog = _mtl_fog.fogParams.y * _mtl_o.gl_Position.z;\n"
               "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n";
    else if (fogMode == kFogExp2)
        code = "  float _patchFog = _mtl_fog.fogParams.x * _mtl_o.gl_Position.z;\n"
               "  _patchFog = _patchFog * _patchFog;\n"
               "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n";
    // The return is the last point where the position has its final value, so the factor is
    // computed just before it.
    return InsertBefore(text, kReturnMarker, code);
}

// The counterpart of the vertex patch: it takes in the varying and blends the fog colour over the
// finished colour. Both stages must be patched for the same draw, or fogVar has no source.
bool PatchPixelShaderFogMetal(std::string& text)
{
    if (!InsertBefore(text, "fragment xlatMtlShaderOutput", "struct metalFogStruct { half4 fogColor; };\n"))
        return false;
    if (!InsertBefore(text, kUniformMarker,
                      Format("constant metalFogStruct& _mtl_fog [[buffer(%d)]], ", kFragmentFogBuffer)))
        return false;
    if (!InsertFogVaryingMetal(text, false))
        return false;
    // The inserted blend works on the rgb of a half4 output named like this. A shader that writes
    // another type or several differently named outputs is left without fog.
    if (text.find("half4 _glesFragData_0 [[color(0)]]") == std::string::npos)
        return false;
    // mix returns its first argument at 0 and its second at 1, so fogVar 0.25 gives a quarter
    // surface colour and three quarters fog. Alpha is not touched.
    return InsertBefore(text, kReturnMarker,
                        "  _mtl_o._glesFragData_0.rgb = mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, "
                        "_mtl_i.fogVar);\n");
}

// ---- Values and textures --------------------------------------------------------------------------------

namespace
{
// Moves a cursor past values of the packed buffer this program does not write: PrepareValues puts the
// loose value parameters first and every constant buffer's values after them, so the first buffer's
// values and the texture records are found only after skipping the others.
void SkipValues(const dynamic_array<GpuProgramParameters::ValueParameter>& params, const uint8_t*& cursor)
{
    for (const GpuProgramParameters::ValueParameter& p : params)
    {
        // A single-row value has a fixed size in the packed buffer. Anything else is stored as a
        // 32-bit count followed by that many floats, so a full matrix takes 4 + 16 * 4 = 68 bytes.
        if (p.rows == 1)
            cursor += GpuProgramParameters::kVectorSize;
        else
        {
            int32_t n = 0;
            std::memcpy(&n, cursor, 4);
            // The clamp has to match the one in ApplyValueParams, so that both move over the same
            // number of bytes for the same record.
            cursor += 4 + size_t(std::clamp(n, 0, 16)) * 4;
        }
    }
}
} // namespace

// The offset is in bytes from the start of the stage's block, and count is the number of values,
// not bytes. The source is float for every type and is converted on the way.
void GpuProgramMetal::WriteToCB(ConstantBuffersMetal*, uint8_t* destination, ShaderParamType type, int offset,
                                const float* floats, int count)
{
    // The destination is null when there is no constant buffer object. Callers need not test for
    // that, and the write is simply left out.
    if (destination == nullptr || count <= 0)
        return;
    uint8_t* out = destination + offset;
    // Values beyond the limit are dropped. The bound also protects the fixed array used for the
    // half conversion.
    count = std::min(count, GpuProgramParameters::kMaxArrayFloats);
    switch (type)
    {
    case kShaderParamFloat: std::memcpy(out, floats, size_t(count) * 4); break;
    case kShaderParamBool:
        for (int i = 0; i < count; ++i)
            out[i] = floats[i] != 0.0f ? 1 : 0;
        break;
    case kShaderParamHalf:
    {
        Half halves[GpuProgramParameters::kMaxArrayFloats];
        g_FloatToHalf.Convert(count, floats, halves);
        std::memcpy(out, halves, size_t(count) * 2);
        break;
    }
    case kShaderParamShort:
        for (int i = 0; i < count; ++i)
        {
            // The conversion cuts toward zero, so 2.9 becomes 2 and -2.7 becomes -2. Values are
            // packed two bytes apart.
            const int16_t v = int16_t(int32_t(floats[i]));
            // memcpy is used because the offset need not be aligned for the type being written.
            std::memcpy(out + 2 * i, &v, 2);
        }
        break;
    // The remaining types are written as 32-bit integers, again cut toward zero.
    default:
        for (int i = 0; i < count; ++i)
        {
            const int32_t v = int32_t(floats[i]);
            std::memcpy(out + 4 * i, &v, 4);
        }
        break;
    }
}

void GpuProgramMetal::ApplyValueParams(const GpuProgramParameters& params, const BuiltinShaderParamValues* builtins,
                                       const uint8_t** cursor)
{
    // Only the first constant buffer is written, as it is the one the shader declares at buffer 0.
    // With nothing in it the cursor stays where it is.
    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = params.GetConstantBuffers();
    if (buffers.empty() || buffers[0].valueParams.empty())
        return;
    // Without a ring the loop still runs, and WriteToCB ignores the null destination.
    ConstantBuffersMetal* ring = metal::g_ConstantBuffers;
    uint8_t* destination = ring != nullptr ? ring->GetStageConstants(m_Stage) : nullptr;
    for (const GpuProgramParameters::ValueParameter& p : buffers[0].valueParams)
    {
        const uint32_t name = uint32_t(p.name);
        // The name doubles as a code: some bits tell whether it is a built-in vector or matrix,
        // and the rest are an index into the built-in table. Both are tested before use, because
        // an ordinary name could give an index out of range.
        const int builtin = int(name & Tintforge::kBuiltinIndexMask);
        // Starting from zeros means that a matrix stored with fewer than 16 floats gets zeros in
        // the rest instead of values from the previous parameter.
        float values[16] = {};
        int count;
        bool have = true;
        if (p.rows == 1)
        {
            count = p.cols;
            // A cursor takes precedence over the built-ins. The packed vector is four floats
            // whatever p.cols says, so 16 bytes are read even when fewer values are written.
            if (cursor != nullptr)
            {
                std::memcpy(values, *cursor, 16);
                *cursor += 16;
            }
            else if (builtins != nullptr && (name & Tintforge::kBuiltinKindMask) == Tintforge::kBuiltinVectorBits &&
                     builtin < kBuiltinVectorParamCount)
                std::memcpy(values, &builtins->GetVectorParam(builtin), 16);
            else
                have = false;
        }
        else
        {
            count = 16;
            if (cursor != nullptr)
            {
                int32_t n = 0;
                std::memcpy(&n, *cursor, 4);
                // The count comes from the buffer, so it is limited before it sizes a copy into
                // the 16-float array.
                n = std::clamp(n, 0, 16);
                std::memcpy(values, *cursor + 4, size_t(n) * 4);
                *cursor += 4 + size_t(n) * 4;
            }
            else if (builtins != nullptr && (name & Tintforge::kBuiltinKindMask) == Tintforge::kBuiltinMatrixBits &&
                     builtin < kBuiltinMatrixParamCount)
                std::memcpy(values, builtins->GetMatrixParam(builtin).GetPtr(), 64);
            else
                have = false;
        }
        // A value the built-ins do not hold (the per-object matrices) is the device's to write.
        if (have)
            WriteToCB(ring, destination, p.type, p.index, values, count);
    }
}

// Reads the packed buffer in the order it was written: loose values, then the values of each
// constant buffer, then one texture record per texture parameter. A step that moved the cursor by
// the wrong amount would garble all that follows.
void GpuProgramMetal::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* valueBuffer)
{
    // Without packed values there are no built-ins to fall back on either, so this call writes
    // nothing and no textures are bound.
    if (valueBuffer == nullptr)
    {
        ApplyValueParams(params, nullptr, nullptr);
        return;
    }
    const uint8_t* cursor = valueBuffer;
    SkipValues(params.GetValueParamsRaw(), cursor);
    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = params.GetConstantBuffers();
    if (!buffers.empty())
    {
        // ApplyValueParams moves the cursor past the first buffer at most. Going back and skipping
        // all buffers in one loop puts it at the texture records whether or not that method
        // returned early.
        const uint8_t* first = cursor;
        ApplyValueParams(params, nullptr, &cursor);
        cursor = first;
        for (const GpuProgramParameters::ConstantBuffer& cb : buffers)
            SkipValues(cb.valueParams, cursor);
    }
    GfxDevice* device = GetUncheckedRealGfxDevice();
    for (const GpuProgramParameters::TextureParameter& t : params.GetTextureParams())
    {
        TexEnvData env;
        // The record is copied out because the packed buffer gives no promise of alignment for
        // TexEnvData.
        std::memcpy(&env, cursor, sizeof(env));
        cursor += sizeof(env);
        // The cursor has already moved on, so the remaining records are still read from the right
        // place when there is no device.
        if (device == nullptr)
            continue;
        // Mip bias is passed for the fragment stage only, since other stages have no screen
        // derivatives to choose a mip level from.
        const float bias = m_Stage == kShaderFragment ? env.mipBias : 0.0f;
        device->SetTexture(m_Stage, t.index, t.samplerIndex, env.textureID, env.GetDimension(), bias);
        // Texture transforms belong to the eight fixed-function units, so higher units and vertex
        // textures get a binding but no transform.
        if (m_Stage == kShaderFragment && t.index <= 7)
            device->SetTextureTransform(t.index, env.GetDimension(), env.GetTexGen(), env.IsIdentityMatrix(),
                                        env.matrix);
    }
}

void GpuProgramMetal::ApplyFFPGpuProgram(const GpuProgramParameters& params, const BuiltinShaderParamValues& builtins)
{
    // A null cursor sends the lookup to the built-in tables. Parameters that are not built-ins
    // found there are left unwritten, so the device can supply them.
    ApplyValueParams(params, &builtins, nullptr);
}

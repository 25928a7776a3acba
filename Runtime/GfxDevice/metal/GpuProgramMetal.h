// GpuProgramMetal: one stage (vertex or fragment) of Metal shading-language source compiled at run time
// into a library, from which one named entry function is taken; fog variants are patched into the kept
// source on first use. Values go into the per-draw constant space of the constant ring; textures bind
// through the device.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GpuProgram.h"

class BuiltinShaderParamValues;
class ConstantBuffersMetal;

class GpuProgramMetal : public GpuProgram
{
public:
    static const int kFogSlots = 4;

    explicit GpuProgramMetal(ShaderType stage);
    ~GpuProgramMetal() override;
    GpuProgramMetal(const GpuProgramMetal&) = delete;
    GpuProgramMetal& operator=(const GpuProgramMetal&) = delete;

    // A program text with its 8-character stage prefix and one separator; the entry is "xlatMtlMain".
    // On failure the program is marked not supported.
    bool CreateFromTintforgeSource(const std::string& text);
    bool CompileSource(const std::string& source, const char* entryName, int slot);
    bool LoadBinary(MTLLibrary* library, const char* entryName, int slot);

    // The function for a fog mode: slot 0 for modes 0 and below; otherwise the mode's variant, patched and
    // compiled on first request; slot 0 again once the mode has failed.
    MTLFunction* GetShader(int fogMode);
    MTLFunction* CreatePatchedFogShader(int fogMode);

    // Values from the packed buffer PrepareValues filled, then the textures that follow them.
    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* valueBuffer) override;
    // Values of a generated program, read from the device's built-in values.
    void ApplyFFPGpuProgram(const GpuProgramParameters& params, const BuiltinShaderParamValues& builtins);
    // Writes the first constant buffer's values at the stage's constant space; values come from the
    // cursor when it is not null (and it moves past them), else from the built-ins.
    void ApplyValueParams(const GpuProgramParameters& params, const BuiltinShaderParamValues* builtins,
                          const uint8_t** cursor);
    static void WriteToCB(ConstantBuffersMetal* constantBuffers, uint8_t* destination, ShaderParamType type,
                          int offset, const float* floats, int count);

    ShaderType GetStage() const { return m_Stage; }
    const std::string& GetSource() const { return m_Source; }
    MTLFunction* GetFunction(int slot) const { return m_Functions[slot]; }
    uint32_t GetFogFailureMask() const { return m_FogFailureMask; }

private:
    MTLFunction* m_Functions[kFogSlots] = {};
    ShaderType m_Stage;
    std::string m_Source;
    uint32_t m_FogFailureMask = 0;
};

// The Metal branch of program creation: the program even when compiling failed (then not supported).
GpuProgram* CreateMetalShaderTintforge(const std::string& text, CreateGpuProgramOutput& output);
// A generated program compiled under the entry name; null (and nothing kept) when it does not compile.
GpuProgramMetal* CreateMetalShaderSource(ShaderType stage, const std::string& source, const char* entryName);
GpuProgramMetal* CreateMetalShaderFromLibrary(ShaderType stage, MTLLibrary* library, const char* entryName);
// Compiles on the back end's device; prints the error text and the source when the compiler says anything.
// The library belongs to the caller; null when compiling failed.
MTLLibrary* CreateMTLLibraryFromSource(const std::string& source);
// Makes Metal program texts go to CreateMetalShaderTintforge.
void RegisterMetalGpuProgramFactory();

// Source edits for fog variants; each returns whether it succeeded (the text may be partly edited).
bool PatchVertexShaderFogMetal(std::string& text, int fogMode);
bool PatchPixelShaderFogMetal(std::string& text);
bool InsertFogVaryingMetal(std::string& text, bool isOutputStruct);

// ShaderState: the render-state template of one pass (blend, depth, raster, stencil, fixed-function
// lighting, material, fog) with its programs by stage. Values may name properties, so device state
// objects are cached per state key, one key per combination of the property values involved.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

class ChannelAssigns;
class PropertyNamesSet;
class Shader;

namespace Tintforge
{
class Program;
class SubProgram;
struct ParserShaderState;
struct ParsedStencilOp;

// The fog mode of states that leave it to the scene (fog mode -1).
extern int g_GlobalFogMode;
// Cleared while a render loop draws with its own stencil use.
extern bool g_GlobalAllowShaderStencil;

struct ShaderBlendStateDesc
{
    FloatVal srcBlend, destBlend, srcBlendAlpha, destBlendAlpha, blendOp, blendOpAlpha, colorMask, alphaTest,
        alphaToMask;
};
struct ShaderDepthStateDesc
{
    FloatVal depthWrite, depthFunc;
};
struct ShaderRasterStateDesc
{
    FloatVal cullMode, depthBias, slopeScaledDepthBias;
};
struct ShaderStencilStateDesc
{
    struct OpDesc
    {
        FloatVal comp, pass, fail, zFail;
        OpDesc();
        bool IsDefault() const;
    };
    FloatVal readMask, writeMask;
    OpDesc general, front, back;
    ShaderStencilStateDesc();
};

class ShaderState
{
public:
    struct DeviceStates
    {
        uint32_t key;
        DeviceBlendState* blend;
        DeviceDepthState* depth;
        DeviceRasterState* raster;
        DeviceStencilState* stencil;
    };

    ShaderState();
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    // Converts a parsed state; names of values resolved at every apply go to the names set and the list.
    void FromParsedShaderState(const ParserShaderState& parsed, std::vector<int>& stateProperties,
                               PropertyNamesSet& names);

    // Returns the chosen vertex variant's channels, or null.
    const ChannelAssigns* ApplyShaderState(uint32_t stateKey, const PropertySheet* sheet, const Shader* shader);
    void BuildDeviceStates(uint32_t stateKey, const PropertySheet* sheet);
    void FindPropsAffectingStateBlocks(const PropertySheet* defaults, std::vector<int>& shaderWide);
    uint32_t SetProgram(ShaderType stage, Program* program, const Shader* shader);
    bool IsShaderStateSupported() const;
    void FindSubProgramsToUse(const Shader* shader, SubProgram* out[kShaderTypeCount]);
    bool GetSupportsFullForwardShadows() const;
    void MainThreadCleanup();

    void ToGfxBlendState(const PropertySheet* sheet, GfxBlendState& out) const;
    void ToGfxDepthState(const PropertySheet* sheet, GfxDepthState& out) const;
    void ToGfxRasterState(const PropertySheet* sheet, GfxRasterState& out) const;
    void ToGfxStencilState(const PropertySheet* sheet, int cullMode, GfxStencilState& out) const;

    Program* GetProgram(int stage) const { return m_Programs[stage]; }
    bool HasProgram(int stage) const { return m_Programs[stage] != nullptr; }
    const std::vector<DeviceStates>& GetDeviceStates() const { return m_DeviceStates; }
    const std::vector<int>& GetStateProperties() const { return m_StateProperties; }
    bool NeedsDynamicKey() const { return m_NeedsDynamicKey; }

    FloatVal alphaRef, shininess;
    VectorVal color, matDiffuse, matAmbient, matSpecular, matEmission;
    FloatVal stencilRef;
    bool lighting = false;
    bool separateSpecular = false;
    FloatVal fogStart, fogEnd, fogDensity;
    VectorVal fogColor;
    int fogMode = -1;
    int colorMaterial = 0;
    bool unsupported = false;
    ShaderBlendStateDesc blend;
    ShaderDepthStateDesc depth;
    ShaderRasterStateDesc raster;
    ShaderStencilStateDesc stencil;

private:
    std::vector<DeviceStates> m_DeviceStates;
    Program* m_Programs[kShaderTypeCount] = {};
    std::vector<int> m_StateProperties;
    bool m_NeedsDynamicKey = false;
};

// Adds an ordinary property name of a value to the list (unless present).
void AddPropertyToArray(const PropertySheet* defaults, std::vector<int>& list, const FloatVal& value,
                        bool* needsDynamicKey);
// The state key of a list of properties: a hash of their float values (0 for an empty list).
uint32_t ComputeStateBlockValuesHash(const std::vector<int>& properties, const PropertySheet* sheet);
// Resolves a value with the sheet.
float ResolveFloat(const FloatVal& value, const PropertySheet* sheet);
// Sets the chosen variants on the device, preparing each stage's values.
void SetShaders(SubProgram* programs[kShaderTypeCount], const PropertySheet* sheet);
} // namespace Tintforge

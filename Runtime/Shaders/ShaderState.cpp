// ShaderState: conversions to device state records, the per-key cache of device state objects, the
// program slots and applying a state before a draw.
#include "Runtime/Shaders/ShaderState.h"

#include <algorithm>
#include <cstring>

#include "External/MurmurHash/MurmurHash2.h"
#include "External/tintforge/Library/ParserShader.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace Tintforge
{
// Parsed render state is turned into values that are either constants or property names, and these
// into device state objects kept per key. FromParsedShaderState fills the descriptions and builds
// the entry for key 0; FindPropsAffectingStateBlocks then records which properties can change the
// state objects. SetProgram fills the stage slots, each holding a reference. At a draw,
// ApplyShaderState sets fog, picks and binds the sub-programs, sets material and color, and
// selects the state entry by key, building one if the key has to be computed from current values.
// The global fog mode, stencil switch and keyword set feed into every apply.
int g_GlobalFogMode = kFogDisabled;
bool g_GlobalAllowShaderStencil = true;

namespace
{
FloatVal Constant(float v)
{
    FloatVal f;
    f.val = v;
    return f;
}

// A prop of -1 marks a constant. Any other value is a property name index, and the number is then
// looked up in a sheet when the state is resolved.
FloatVal FromParsed(const ParserStateValue& v)
{
    FloatVal f;
    if (v.prop == -1)
        f.val = v.val;
    else
        f.name.index = v.prop;
    return f;
}

VectorVal FromParsed(const ParserVectorValue& v)
{
    VectorVal out;
    // One name can stand for the whole vector, in which case the components are not read.
    // Otherwise each component is converted alone and may itself be a constant or a name.
    if (v.prop != -1)
    {
        out.name.index = v.prop;
        return out;
    }
    out.val[0] = FromParsed(v.x);
    out.val[1] = FromParsed(v.y);
    out.val[2] = FromParsed(v.z);
    out.val[3] = FromParsed(v.w);
    return out;
}

ShaderStencilStateDesc::OpDesc FromParsed(const ParsedStencilOp& op)
{
    ShaderStencilStateDesc::OpDesc out;
    out.comp = FromParsed(op.comp);
    out.pass = FromParsed(op.pass);
    out.fail = FromParsed(op.fail);
    out.zFail = FromParsed(op.zFail);
    return out;
}

// True for names that live in property sheets. Constants carry no valid name, and built-in names
// are excluded, so neither enters the property lists.
bool IsOrdinary(FastPropertyName name)
{
    return name.IsValid() && !name.IsBuiltin();
}

void AddUnique(std::vector<int>& list, int id)
{
    if (std::find(list.begin(), list.end(), id) == list.end())
        list.push_back(id);
}

// Notes a value read at every apply in the pass's names and the subshader's list.
void NoteFloat(const FloatVal& v, std::vector<int>& list, PropertyNamesSet& names)
{
    if (!IsOrdinary(v.name))
        return;
    names.Add(v.name.index, 4);
    AddUnique(list, v.name.index);
}

// A vector bound to one name is noted once. Without such a name the four components are checked
// separately, so a vector mixing constants and properties notes just the properties.
void NoteVector(const VectorVal& v, std::vector<int>& list, PropertyNamesSet& names)
{
    if (IsOrdinary(v.name))
    {
        names.Add(v.name.index, 16);
        AddUnique(list, v.name.index);
        return;
    }
    for (const FloatVal& c : v.val)
        NoteFloat(c, list, names);
}

int Clamped(const FloatVal& v, const PropertySheet* sheet, int lo, int hi)
{
    // The fraction is dropped before clamping: 7.9 becomes 7, and 12 with the range 0 to 10
    // becomes 10. Property values can be set to anything, and this keeps the resulting codes
    // within range.
    return std::clamp(int(ResolveFloat(v, sheet)), lo, hi);
}
} // namespace

// A value without a name is a constant and needs no sheet; a named one is read through the sheet
// at each call, so its result can change between draws.
float ResolveFloat(const FloatVal& value, const PropertySheet* sheet)
{
    if (!value.name.IsValid())
        return value.val;
    shaderprops::PropertyLocation location;
    return *shaderprops::GetFloat(sheet, value.name, location);
}

// These constants must stay equal to those tested in IsDefault, or an untouched description would
// count as set and enable the stencil.
ShaderStencilStateDesc::OpDesc::OpDesc() : comp(Constant(8)), pass(Constant(0)), fail(Constant(0)), zFail(Constant(0))
{
}

// Any bound name makes the description non-default, even if the property currently holds the
// default number, because its value is not known until it is resolved.
bool ShaderStencilStateDesc::OpDesc::IsDefault() const
{
    return !comp.name.IsValid() && !pass.name.IsValid() && !fail.name.IsValid() && !zFail.name.IsValid() &&
           comp.val == 8 && pass.val == 0 && fail.val == 0 && zFail.val == 0;
}

ShaderStencilStateDesc::ShaderStencilStateDesc() : readMask(Constant(255)), writeMask(Constant(255))
{
}

// Starting values for a state that was not parsed. FromParsedShaderState replaces these
// descriptions completely.
ShaderState::ShaderState()
{
    blend.srcBlend = blend.srcBlendAlpha = Constant(1);
    blend.colorMask = Constant(15);
    depth.depthWrite = Constant(1);
    depth.depthFunc = Constant(kFuncLess);
    raster.cullMode = Constant(kCullBack);
}

ShaderState::~ShaderState()
{
    MainThreadCleanup();
}

// Gives back the reference held for each stage. The slots are nulled, so the destructor can run
// this again after an explicit call without releasing twice.
void ShaderState::MainThreadCleanup()
{
    for (Program*& p : m_Programs)
        if (p != nullptr)
        {
            p->Release();
            p = nullptr;
        }
}

void ShaderState::FromParsedShaderState(const ParserShaderState& p, std::vector<int>& stateProperties,
                                        PropertyNamesSet& names)
{
    alphaRef = FromParsed(p.alphaTestRef);
    shininess = FromParsed(p.shininess);
    color = FromParsed(p.color);
    matDiffuse = FromParsed(p.matDiffuse);
    matAmbient = FromParsed(p.matAmbient);
    matSpecular = FromParsed(p.matSpecular);
    matEmission = FromParsed(p.matEmission);
    stencilRef = FromParsed(p.stencilRef);
    fogStart = FromParsed(p.fogStart);
    fogEnd = FromParsed(p.fogEnd);
    fogDensity = FromParsed(p.fogDensity);
    fogColor = FromParsed(p.fogColor);
    // Brace initialization goes by position, so the order here must follow the members'
    // declaration order; the same holds for depth and raster below.
    blend = {FromParsed(p.srcBlend),    FromParsed(p.destBlend), FromParsed(p.srcBlendAlpha),
             FromParsed(p.destBlendAlpha), FromParsed(p.blendOp), FromParsed(p.blendOpAlpha),
             FromParsed(p.colorMask),   FromParsed(p.alphaTest), FromParsed(p.alphaToMask)};
    depth = {FromParsed(p.zWrite), FromParsed(p.zTest)};
    raster = {FromParsed(p.culling), FromParsed(p.offsetUnits), FromParsed(p.offsetFactor)};
    stencil.readMask = FromParsed(p.stencilReadMask);
    stencil.writeMask = FromParsed(p.stencilWriteMask);
    stencil.general = FromParsed(p.stencilOp);
    stencil.front = FromParsed(p.stencilOpFront);
    stencil.back = FromParsed(p.stencilOpBack);

    // Values sent separately at each apply are noted here. Blend, depth, raster and
    // stencil-operation values are baked into state objects and collected by
    // FindPropsAffectingStateBlocks instead.
    NoteFloat(shininess, stateProperties, names);
    for (const VectorVal* v : {&color, &matDiffuse, &matAmbient, &matSpecular, &matEmission})
        NoteVector(*v, stateProperties, names);
    for (const FloatVal* f : {&fogStart, &fogEnd, &fogDensity})
        NoteFloat(*f, stateProperties, names);
    NoteVector(fogColor, stateProperties, names);
    NoteFloat(alphaRef, stateProperties, names);
    NoteFloat(stencilRef, stateProperties, names);

    lighting = p.lighting;
    separateSpecular = p.separateSpecular;
    // Codes outside their ranges would index the device's per-mode tables.
    fogMode = p.fogMode >= -1 && p.fogMode < kFogModeCount ? p.fogMode : -1;
    colorMaterial = p.colorMaterial >= 0 && p.colorMaterial <= kColorMatAmbientAndDiffuse ? p.colorMaterial : 0;
    // Builds the entry for key 0 from the global sheet. It becomes the front entry on a fresh
    // state, which is the fallback at apply time and the one IsShaderStateSupported examines. The
    // descriptions above must be complete first.
    BuildDeviceStates(0, GetGlobalPropertiesPtr());
}

// ---- Conversions ----------------------------------------------------------------------------------------

void ShaderState::ToGfxBlendState(const PropertySheet* sheet, GfxBlendState& out) const
{
    out.srcBlend = Clamped(blend.srcBlend, sheet, 0, 10);
    out.dstBlend = Clamped(blend.destBlend, sheet, 0, 10);
    out.srcBlendAlpha = Clamped(blend.srcBlendAlpha, sheet, 0, 10);
    out.dstBlendAlpha = Clamped(blend.destBlendAlpha, sheet, 0, 10);
    out.blendOp = Clamped(blend.blendOp, sheet, 0, 20);
    out.blendOpAlpha = Clamped(blend.blendOpAlpha, sheet, 0, 20);
    out.renderTargetWriteMask = Clamped(blend.colorMask, sheet, 0, 15);
    out.alphaTest = Clamped(blend.alphaTest, sheet, 0, 8);
    out.alphaToMask = ResolveFloat(blend.alphaToMask, sheet) != 0.0f;
}

void ShaderState::ToGfxDepthState(const PropertySheet* sheet, GfxDepthState& out) const
{
    out.depthWrite = ResolveFloat(depth.depthWrite, sheet) != 0.0f;
    out.depthFunc = Clamped(depth.depthFunc, sheet, 0, 8);
}

void ShaderState::ToGfxRasterState(const PropertySheet* sheet, GfxRasterState& out) const
{
    out.cullMode = Clamped(raster.cullMode, sheet, 0, 2);
    out.depthBias = int(ResolveFloat(raster.depthBias, sheet));
    out.slopeScaledDepthBias = ResolveFloat(raster.slopeScaledDepthBias, sheet);
}

void ShaderState::ToGfxStencilState(const PropertySheet* sheet, int cullMode, GfxStencilState& out) const
{
    // The masks are cut to their low eight bits, not clamped: 255 stays 255, and 256 becomes 0.
    out.readMask = uint8_t(int(ResolveFloat(stencil.readMask, sheet)));
    out.writeMask = uint8_t(int(ResolveFloat(stencil.writeMask, sheet)));
    const ShaderStencilStateDesc::OpDesc* front = &stencil.front;
    const ShaderStencilStateDesc::OpDesc* back = &stencil.back;
    // A general operation that is set overrides the faces that can be seen: the front when back
    // faces are culled, the back when front faces are culled, both without culling. With
    // kCullBack, the back side still uses its own description.
    if (!stencil.general.IsDefault())
    {
        front = cullMode == kCullBack || cullMode == kCullOff ? &stencil.general : &stencil.front;
        back = cullMode == kCullFront || cullMode == kCullOff ? &stencil.general : &stencil.back;
    }
    auto apply = [&](const ShaderStencilStateDesc::OpDesc& op, int& func, int& pass, int& fail, int& zFail) {
        // A default description leaves the record's fields for that side alone and does not switch
        // the stencil on; either side being set is enough to enable it.
        if (op.IsDefault())
            return;
        func = Clamped(op.comp, sheet, 0, 8);
        pass = Clamped(op.pass, sheet, 0, 7);
        fail = Clamped(op.fail, sheet, 0, 7);
        zFail = Clamped(op.zFail, sheet, 0, 7);
        out.stencilEnable = true;
    };
    apply(*front, out.stencilFuncFront, out.stencilPassOpFront, out.stencilFailOpFront, out.stencilZFailOpFront);
    apply(*back, out.stencilFuncBack, out.stencilPassOpBack, out.stencilFailOpBack, out.stencilZFailOpBack);
}

// ---- Device states --------------------------------------------------------------------------------------

void ShaderState::BuildDeviceStates(uint32_t stateKey, const PropertySheet* sheet)
{
    // A key already present returns at once without looking at the sheet, so a key must stand for
    // one set of values: reusing it with other values would keep the old objects.
    for (const DeviceStates& d : m_DeviceStates)
        if (d.key == stateKey)
            return;
    GfxBlendState b;
    b.alphaTest = kFuncDisabled;
    GfxDepthState dp;
    dp.depthFunc = kFuncLess;
    GfxRasterState r;
    GfxStencilState s;
    ToGfxBlendState(sheet, b);
    ToGfxDepthState(sheet, dp);
    ToGfxRasterState(sheet, r);
    // Has to follow the raster conversion, because the resolved cull mode decides which faces take
    // the general stencil operation.
    ToGfxStencilState(sheet, r.cullMode, s);
    DeviceStates entry = {stateKey, nullptr, nullptr, nullptr, nullptr};
    // Without a device the entry is still added, with null objects. The key then counts as built,
    // and IsShaderStateSupported reads the null blend object as "nothing to object to".
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        entry.blend = device.CreateBlendState(b);
        entry.depth = device.CreateDepthState(dp);
        entry.raster = device.CreateRasterState(r);
        entry.stencil = device.CreateStencilState(s);
    }
    m_DeviceStates.push_back(entry);
}

void AddPropertyToArray(const PropertySheet* defaults, std::vector<int>& list, const FloatVal& value,
                        bool* needsDynamicKey)
{
    if (!IsOrdinary(value.name))
        return;
    AddUnique(list, value.name.index);
    // A property missing from the defaults raises the flag, which is never lowered here. One such
    // value is enough to make the whole state compute its key at each apply.
    if (needsDynamicKey != nullptr && (defaults == nullptr || defaults->FindFloat(value.name) == nullptr))
        *needsDynamicKey = true;
}

// Collects the properties that the state objects depend on. Alpha reference and stencil reference
// are absent on purpose of the key: they are passed beside the objects at apply time, so changing
// them needs no new entry.
void ShaderState::FindPropsAffectingStateBlocks(const PropertySheet* defaults, std::vector<int>& shaderWide)
{
    m_StateProperties.clear();
    m_NeedsDynamicKey = false;
    const FloatVal* values[] = {&blend.alphaTest,  &blend.srcBlend,      &blend.destBlend,
                                &blend.srcBlendAlpha, &blend.destBlendAlpha, &blend.colorMask,
                                &blend.alphaToMask, &blend.blendOp,     &blend.blendOpAlpha,
                                &depth.depthWrite, &depth.depthFunc,    &raster.cullMode,
                                &raster.depthBias, &raster.slopeScaledDepthBias, &stencil.readMask,
                                &stencil.writeMask};
    for (const FloatVal* v : values)
        AddPropertyToArray(defaults, m_StateProperties, *v, &m_NeedsDynamicKey);
    for (const ShaderStencilStateDesc::OpDesc* op : {&stencil.general, &stencil.front, &stencil.back})
        for (const FloatVal* v : {&op->comp, &op->pass, &op->fail, &op->zFail})
            AddPropertyToArray(defaults, m_StateProperties, *v, &m_NeedsDynamicKey);
    // The shader-wide list gathers properties from several states without repeats; it is added to,
    // not cleared, while this state's own list starts empty on each call.
    for (int id : m_StateProperties)
        AddUnique(shaderWide, id);
}

// Derives a key from the current property values. They are hashed in list order, so the same
// values in another order give another key, and callers must keep the list's order stable.
uint32_t ComputeStateBlockValuesHash(const std::vector<int>& properties, const PropertySheet* sheet)
{
    // With no properties nothing can vary, and the result is 0, the key of the entry built from
    // the parsed state.
    if (properties.empty())
        return 0;
    // Small lists hash from the stack; long ones from the heap.
    const size_t kStackFloats = (1999 - 15) / sizeof(float);
    float stackValues[kStackFloats];
    std::vector<float> heapValues;
    float* values = stackValues;
    if (properties.size() > kStackFloats)
    {
        heapValues.resize(properties.size());
        values = heapValues.data();
    }
    for (size_t i = 0; i < properties.size(); ++i)
    {
        FastPropertyName name;
        name.index = properties[i];
        shaderprops::PropertyLocation location;
        values[i] = *shaderprops::GetFloat(sheet, name, location);
    }
    return MurmurHash2A(values, properties.size() * sizeof(float), 0x9747b28c);
}

// ---- Programs -------------------------------------------------------------------------------------------

uint32_t ShaderState::SetProgram(ShaderType stage, Program* program, const Shader* shader)
{
    if (program == nullptr || stage < 0 || stage >= kShaderTypeCount)
        return 0;
    if (!program->IsSupported(shader))
    {
        // An unsupported program marks the whole state, and nothing here resets the mark;
        // IsShaderStateSupported then returns false whatever the other stages hold.
        unsupported = true;
        return 0;
    }
    // The new reference is taken before the old one is released. If the same program is set again,
    // the reverse order could drop its last reference while it is still needed.
    program->Retain();
    if (m_Programs[stage] != nullptr)
        m_Programs[stage]->Release();
    m_Programs[stage] = program;
    return program->ComputeMeshComponentsAndShadows();
}

bool ShaderState::GetSupportsFullForwardShadows() const
{
    for (const Program* p : m_Programs)
        if (p != nullptr && p->GetSupportsShadows())
            return true;
    return false;
}

// Picks the best variant per stage for the current global keywords and writes every element of
// out, with null for an empty stage. Callers may pass an uninitialized array.
void ShaderState::FindSubProgramsToUse(const Shader* shader, SubProgram* out[kShaderTypeCount])
{
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        int result = 0;
        out[i] = m_Programs[i] != nullptr ? m_Programs[i]->GetMatchingSubProgram(shader, g_ShaderKeywords, result)
                                          : nullptr;
    }
    const SubProgram* fragment = out[kShaderFragment];
    // The picks stand when there is a vertex variant, no fragment program, or a fragment program
    // that is not GLSL. Only a GLSL fragment left without a vertex partner goes on to the
    // replacement.
    if (out[kShaderVertex] != nullptr || fragment == nullptr || fragment->GetGpuProgram() == nullptr ||
        fragment->GetGpuProgram()->GetImplType() != kShaderImplGLSL)
        return;
    // No vertex variant for a GLSL fragment program: draw with the error shader's first pass.
    const IntShader* fallback = Shader::GetDefaultRuntimeShader();
    const Pass* pass = fallback != nullptr ? fallback->GetActiveFirstPass() : nullptr;
    // All stages are replaced together, so the stages come from one program set and the original
    // fragment program is not mixed in. Without a usable error shader, every stage becomes null.
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        const Program* p = pass != nullptr ? pass->GetState().GetProgram(i) : nullptr;
        out[i] = p != nullptr && p->GetSubProgramCount() > 0 ? p->GetSubProgram(0) : nullptr;
    }
    Shader::MarkShaderHasErrors(shader);
}

// A device that is not threadable receives the sub-programs and the sheet directly. For a
// threadable one, the values are resolved here into byte buffers, so the device call itself needs
// no sheet.
void SetShaders(SubProgram* programs[kShaderTypeCount], const PropertySheet* sheet)
{
    GfxDevice& device = GetGfxDevice();
    if (!device.IsThreadable())
    {
        device.SetShadersMainThread(programs, sheet);
        return;
    }
    // Each stage's values are prepared here and copied by the device.
    static std::vector<uint8_t> s_Values[kShaderTypeCount];
    GpuProgram* gpu[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    // The OpenGL ES devices draw a program fogged by the device's fog mode, with that mode's layout.
    const GfxDeviceRenderer renderer = device.GetRenderer();
    // On other renderers the fog index stays 0, so they use the unfogged layout whatever the fog
    // mode is.
    const bool fogVariants = renderer == kGfxRendererOpenGL || renderer == kGfxRendererOpenGLES20Mobile ||
                             renderer == kGfxRendererOpenGLES20Desktop || renderer == kGfxRendererOpenGLES30;
    const int fog = fogVariants ? device.GetFogParams().mode : 0;
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        if (programs[i] == nullptr || programs[i]->GetGpuProgram() == nullptr)
            continue;
        int index = fog > 0 && fog < kFogModeCount ? fog : 0;
        // The device fills a fogged layout as it makes the fogged program. One it could not make stays empty
        // and the device draws the program unfogged, so the values come from the unfogged layout; the
        // failure is remembered and not asked of the device again.
        if (index > 0 && programs[i]->IsFogVariantFailed(index))
            index = 0;
        // The layout is filled on first use. Its status is tested again after the request, because
        // the unchanged status is how a failure shows; the sub-program is then marked and this
        // draw uses layout 0.
        if (index > 0 && programs[i]->GetParams(index).GetStatus() != GpuProgramParameters::kStatusReady)
        {
            static_cast<GfxThreadableDevice&>(device).CreateShaderParameters(programs[i], FogMode(index));
            if (programs[i]->GetParams(index).GetStatus() != GpuProgramParameters::kStatusReady)
            {
                programs[i]->MarkFogVariantFailed(index);
                index = 0;
            }
        }
        GpuProgramParameters& p = programs[i]->GetParams(index);
        // Only layout 0 can still be unready here, since a fogged index was either found ready or
        // reset to 0 above.
        if (p.GetStatus() != GpuProgramParameters::kStatusReady)
            p.MakeReady();
        // At least 16 bytes are reserved, so data() points to real storage even for a program
        // without values: a size of 0 gives 16, and 40 stays 40.
        s_Values[i].resize(size_t(std::max(p.GetValuesSize(), 16)));
        p.PrepareValues(sheet, s_Values[i].data());
        gpu[i] = programs[i]->GetGpuProgram();
        params[i] = &p;
        buffers[i] = s_Values[i].data();
    }
    const ChannelAssigns* channels = programs[kShaderVertex] != nullptr ? &programs[kShaderVertex]->GetChannels() : nullptr;
    static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(channels, gpu, params, buffers);
}

// ---- Applying -------------------------------------------------------------------------------------------

const ChannelAssigns* ShaderState::ApplyShaderState(uint32_t stateKey, const PropertySheet* sheet, const Shader* shader)
{
    GfxDevice& device = GetGfxDevice();
    // The state's own mode wins; -1 defers to the global mode. Fog is set before the programs
    // because SetShaders reads the mode back from the device to choose the parameter layout.
    const int fog = fogMode == -1 ? g_GlobalFogMode : fogMode;
    if (fog != kFogDisabled)
        GraphicsHelper::EnableFog(FogMode(fog), fogStart, fogEnd, fogDensity, fogColor, sheet);
    else
        device.DisableFog();

    SubProgram* programs[kShaderTypeCount];
    FindSubProgramsToUse(shader, programs);
    SetShaders(programs, sheet);
    device.SetFFLighting(lighting, separateSpecular, ColorMaterialMode(colorMaterial));
    // Material values are needed by fixed-function lighting and also passed on whenever a vertex
    // program is set, even with lighting off.
    if (lighting || m_Programs[kShaderVertex] != nullptr)
        GraphicsHelper::SetMaterial(matAmbient, matDiffuse, matSpecular, matEmission, shininess, sheet);
    GraphicsHelper::SetColor(color, sheet);

    // The caller's key does not cover properties missing from the defaults, so it is replaced by a
    // hash of the current values. New values build a new entry, and values seen before find theirs
    // again.
    if (m_NeedsDynamicKey)
    {
        stateKey = ComputeStateBlockValuesHash(m_StateProperties, sheet);
        BuildDeviceStates(stateKey, sheet);
    }
    if (m_DeviceStates.empty())
        BuildDeviceStates(0, GetGlobalPropertiesPtr());
    // Taken after the builds above, which may add entries. If no entry has the key, the front one
    // is used, so there is always a state to set.
    const DeviceStates* entry = &m_DeviceStates.front();
    for (const DeviceStates& d : m_DeviceStates)
        if (d.key == stateKey)
        {
            entry = &d;
            break;
        }
    GraphicsHelper::SetBlendState(entry->blend, alphaRef, sheet);
    device.SetDepthState(entry->depth);
    device.SetRasterState(entry->raster);
    // With the switch off the device's stencil state is not touched, so whatever was set outside
    // the shader stays in force.
    if (g_GlobalAllowShaderStencil)
        device.SetStencilState(entry->stencil, int(ResolveFloat(stencilRef, sheet)));
    return programs[kShaderVertex] != nullptr ? &programs[kShaderVertex]->GetChannels() : nullptr;
}

// Compares the first entry with the device's capabilities. Entries built later from other property
// values are not examined, so the answer describes the state as first built.
bool ShaderState::IsShaderStateSupported() const
{
    if (unsupported)
        return false;
    if (m_DeviceStates.empty() || m_DeviceStates.front().blend == nullptr)
        return true;
    const GfxBlendState& b = m_DeviceStates.front().blend->sourceState;
    const GraphicsCaps& caps = gGraphicsCaps;
    if (!caps.hasBlendSrcDstColor &&
        (b.srcBlend == kBlendSrcColor || b.srcBlend == kBlendOneMinusSrcColor || b.dstBlend == kBlendDstColor ||
         b.dstBlend == kBlendOneMinusDstColor))
        return false;
    // Equal color and alpha settings need no separate alpha blending; a difference in source
    // factor, destination factor or operation is enough to require it.
    if (!caps.hasSeparateAlphaBlend &&
        (b.srcBlend != b.srcBlendAlpha || b.dstBlend != b.dstBlendAlpha || b.blendOp != b.blendOpAlpha))
        return false;
    auto isSub = [](int op) { return op == kBlendOpSub || op == kBlendOpRevSub; };
    auto isMinMax = [](int op) { return op == kBlendOpMin || op == kBlendOpMax; };
    if (!caps.hasBlendSub && (isSub(b.blendOp) || isSub(b.blendOpAlpha)))
        return false;
    if (!caps.hasBlendMinMax && (isMinMax(b.blendOp) || isMinMax(b.blendOpAlpha)))
        return false;
    // Operation codes from 5 up are treated as logic operations here, so on a device without them
    // a code of 4 passes this test and 5 fails it.
    if (!caps.hasBlendLogicOps && b.blendOp >= 5)
        return false;
    return true;
}
} // namespace Tintforge

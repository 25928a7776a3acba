// Pass: applying a pass, its support test, light mode and options, vertex channels, value hashes and
// building a pass from the parsed form.
#include "Runtime/Shaders/ShaderPass.h"

#include <algorithm>
#include <cstring>

#include "External/MurmurHash/MurmurHash2.h"
#include "External/tintforge/Library/ParserShader.h"
#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace Tintforge
{
// Builds passes from their parsed form, tests whether the device can run them, and applies them.
// CreateFromParsedPass fills state, programs, texture stages and property names; IsPassSupported
// creates the texture combiners that ApplyPass later sets when no fragment program is active, so
// the test has to come first. Grab passes take another path: they copy the camera's picture into a
// pooled texture, shared between passes through s_GrabState, and publish it as a global property.
// The order of this table must match PassType, since SetupPassOptions stores an index into it as
// the light mode.
const char* const kPassLightModeTypeNames[kPassTypeCount] = {
    "ALWAYS",      "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD",  "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR"};

namespace
{
// Looked up each time: the tag table is emptied at runtime clean-up and renumbered in the next run.
int LightModeTag()
{
    return GetShaderTagID("LIGHTMODE");
}

int RequireOptionsTag()
{
    return GetShaderTagID("REQUIREOPTIONS");
}

// False for -1, which stands for "no name", and for built-in names, which carry bits of
// kBuiltinKindMask. Only names that pass are recorded as properties the pass depends on.
bool IsOrdinaryName(int id)
{
    return id != -1 && (uint32_t(id) & kBuiltinKindMask) == 0;
}

// Grab textures of the current render loop: the unnamed one, and one per name (null when its request
// failed).
struct GrabPassState
{
    RenderTexture* unnamed = nullptr;
    std::vector<std::pair<int, RenderTexture*>> named;
};
// Shared by the grab passes of different shaders. The textures are borrowed from the pool, so they
// must be returned or forgotten, not deleted.
GrabPassState s_GrabState;
GrabPassCameraQuery s_GrabCameraQuery = nullptr;

void ReturnToPool(RenderTexture* texture)
{
    if (texture != nullptr)
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->ReleaseTempBuffer(texture);
}
} // namespace

// Ignores case: "ForwardBase" gives 4. An unknown name gives -1, which the caller must handle
// before using the result as a light mode.
int FindLightModeIndex(const char* value)
{
    for (int i = 0; i < kPassTypeCount; ++i)
        if (StrICmp(value, kPassLightModeTypeNames[i]) == 0)
            return i;
    return -1;
}

Pass::Pass(PassType type) : m_Type(type)
{
}

Pass::~Pass()
{
    MainThreadCleanup();
}

void Pass::Release()
{
    // The last release deletes the pass, so the caller must not touch it after giving up its
    // reference.
    if (--m_RefCount == 0)
        delete this;
}

void Pass::MainThreadCleanup()
{
    m_State.MainThreadCleanup();
    // Deleting needs a device; without one only the handle is dropped. Because Reset follows, the
    // destructor's second run of this clean-up does not delete the combiners twice.
    if (m_Combiners.IsValid() && IsGfxDevice())
        GetGfxDevice().DeleteTextureCombiners(m_Combiners);
    m_Combiners.Reset();
}

int Pass::GetTag(int tag) const
{
    const auto it = m_Tags.find(tag);
    // -1 means the tag is absent; SetupPassOptions relies on this to keep its defaults.
    return it == m_Tags.end() ? -1 : it->second;
}

// ---- Applying -------------------------------------------------------------------------------------------

const ChannelAssigns* Pass::ApplyPass(uint32_t stateKey, const PropertySheet* sheet, const Shader* shader)
{
    // A grab pass gives null even when it succeeds, so null from ApplyPass means "nothing to draw
    // with this pass" and not necessarily an error.
    if (m_Type == kPassGrab)
        return ApplyGrabPass();
    if (m_Type != kPassNormal)
        return nullptr;
    // The state goes first because it decides whether a fragment program is active, which the
    // combiner check below asks the device about.
    const ChannelAssigns* channels = m_State.ApplyShaderState(stateKey, sheet, shader);
    GfxDevice& device = GetGfxDevice();
    if (!device.IsShaderActive(kShaderFragment))
        device.SetTextureCombiners(m_Combiners, sheet);
    // Channels returned by the applied state take precedence over the ones collected for the pass.
    return channels != nullptr ? channels : &m_Channels;
}

void SetGrabPassCameraQuery(GrabPassCameraQuery query)
{
    s_GrabCameraQuery = query;
}

GrabPassCameraQuery GetGrabPassCameraQuery()
{
    return s_GrabCameraQuery;
}

// Returns null on every path, as a grab only prepares a texture for later passes. Without a query
// or a rendering camera it changes nothing.
const ChannelAssigns* Pass::ApplyGrabPass()
{
    GrabPassCamera camera;
    if (s_GrabCameraQuery == nullptr || !s_GrabCameraQuery(camera))
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    // Rounds to the nearest pixel: 1023.6 becomes 1024. With an active render texture, its size
    // replaces the camera's.
    int width = int(camera.pixelWidth + 0.5f), height = int(camera.pixelHeight + 0.5f);
    if (const RenderTexture* active = device.GetActiveRenderTexture())
    {
        width = active->GetWidth();
        height = active->GetHeight();
    }
    // Gives null when there is no pool or the pool cannot deliver. An HDR camera gets the HDR
    // format so that bright values survive the copy.
    auto request = [&]() -> RenderTexture* {
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        return pool != nullptr ? pool->GetTempBuffer(width, height, kDepthFormat24,
                                                     camera.hdr ? kRTFormatDefaultHDR : kRTFormatDefault, 0,
                                                     kRTReadWriteDefault, 1)
                               : nullptr;
    };
    RenderTexture* texture = nullptr;
    bool grab = false;
    if (!m_GrabTextureName.IsValid())
    {
        // An unnamed grab copies afresh each time, so later passes see what was drawn since the
        // last one. The old texture goes back before the new request, which lets the pool hand it
        // out again instead of holding two.
        ReturnToPool(s_GrabState.unnamed);
        s_GrabState.unnamed = texture = request();
        grab = true;
    }
    else
    {
        // A named grab is shared: the first pass with the name copies the screen, and later ones
        // reuse that texture without copying until the frame state is cleared. What was drawn in
        // between is therefore not in it.
        auto it = std::find_if(s_GrabState.named.begin(), s_GrabState.named.end(),
                               [&](const std::pair<int, RenderTexture*>& e) { return e.first == m_GrabTextureName.index; });
        if (it != s_GrabState.named.end() && it->second != nullptr)
            texture = it->second;
        else
        {
            // A name whose earlier request failed tries again but grabs only the first time.
            grab = it == s_GrabState.named.end();
            texture = request();
            s_GrabState.named.emplace_back(m_GrabTextureName.index, texture);
        }
    }
    if (texture == nullptr)
        return nullptr;
    if (grab)
    {
        texture->GrabPixels(camera.viewport[0], camera.viewport[1], camera.viewport[2], camera.viewport[3]);
        texture->CorrectVerticalTexelSize(false);
    }
    // Set on reuse too, since another user of the shared texture may have changed the filter.
    texture->SetFilterMode(kTexFilterBilinear);
    static const FastPropertyName s_GrabTexture("_GrabTexture");
    TexEnv* env = texture->SetGlobalProperty(m_GrabTextureName.IsValid() ? m_GrabTextureName : s_GrabTexture);
    // Clip space to texture space; v runs down on devices whose textures start at the top.
    const float s = device.GetInvertProjectionMatrix() || device.UsesOpenGLTextureCoords() ? 0.5f : -0.5f;
    // Maps -1..1 to 0..1 after the division by w: x = -1 gives 0 and x = 1 gives 1. With s = 0.5,
    // y behaves the same; with s = -0.5, y = 1 gives 0 and y = -1 gives 1.
    Matrix4x4f clipToTexture;
    clipToTexture.SetIdentity();
    clipToTexture.Get(0, 0) = 0.5f;
    clipToTexture.Get(0, 3) = 0.5f;
    clipToTexture.Get(1, 1) = s;
    clipToTexture.Get(1, 3) = 0.5f;
    clipToTexture.Get(2, 2) = 0.5f;
    clipToTexture.Get(2, 3) = 0.5f;
    Matrix4x4f matrix;
    // The projection acts first, then the mapping to texture space. The product takes eye-space
    // positions, which is why it is paired with eye-linear coordinate generation below.
    MultiplyMatrices4x4(&clipToTexture, &camera.projection, &matrix);
    env->SetTextureMatrix(matrix);
    env->SetTexGen(kTexGenEyeLinear);
    return nullptr;
}

void ClearGrabPassFrameState()
{
    // Textures are returned before the state is reset; the reset then drops the pointers, so a
    // second call cannot release them again.
    ReturnToPool(s_GrabState.unnamed);
    for (const auto& entry : s_GrabState.named)
        ReturnToPool(entry.second);
    s_GrabState = GrabPassState();
}

void Pass::DidClearAllTempRenderTextures()
{
    // Only forgets the pointers, unlike ClearGrabPassFrameState: the pool's textures have already
    // been cleared, so there is nothing left to give back.
    s_GrabState = GrabPassState();
}

// ---- Support, options, channels -------------------------------------------------------------------------

bool Pass::IsPassSupported(const PropertySheet* sheet, const char* shaderName)
{
    if (m_Type == kPassUse)
        return false;
    if (m_Type == kPassGrab)
        return RenderTexture::IsEnabled() && gGraphicsCaps.npotRT >= 1;
    if (!m_State.IsShaderStateSupported())
    {
        printf_console("WARNING: Shader ");
        printf_console("Unsupported: '%s' - Pass '%s' shader state not supported\n", shaderName, m_Name.c_str());
        return false;
    }
    // Without a device (the data builder) there is nothing to judge the stages against.
    if (m_Combiners.IsValid() || !IsGfxDevice())
        return true;
    const bool vertexColorOrLighting =
        m_State.lighting || m_State.HasProgram(kShaderVertex) ||
        m_Channels.GetSourceForTarget(kVertexCompColor) != kShaderChannelNone || m_State.colorMaterial != 0;
    // More than a test: the handle made here is the one ApplyPass sets on the device.
    m_Combiners = GetGfxDevice().CreateTextureCombiners(int(m_Stages.size()), m_Stages.data(), sheet,
                                                        vertexColorOrLighting, m_State.separateSpecular);
    if (!m_Combiners.IsValid())
    {
        printf_console("WARNING: Shader ");
        printf_console("Unsupported: '%s' - Invalid texture combiner\n", shaderName);
        return false;
    }
    return true;
}

int Pass::SetupPassOptions()
{
    // The default without a LIGHTMODE tag: fixed-function lighting makes it a vertex-lit pass,
    // otherwise it is drawn always.
    int lightMode = m_State.lighting ? kPassVertex : kPassAlways;
    const int value = GetTag(LightModeTag());
    if (value != -1)
    {
        const char* text = GetShaderTagName(value);
        lightMode = FindLightModeIndex(text);
        if (lightMode < 0)
        {
            // An unknown value is reported and falls back to ALWAYS, even when lighting is on and
            // the untagged default would have been the vertex mode.
            ErrorString(std::string("Invalid lightMode: ") + text);
            lightMode = kPassAlways;
        }
    }
    uint32_t options = 0;
    const int required = GetTag(RequireOptionsTag());
    if (required != -1)
    {
        std::string upper = GetShaderTagName(required);
        // Upper-cases ASCII letters by hand, so the match ignores case and does not depend on the
        // locale.
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        if (upper.find("SOFTVEGETATION") != std::string::npos)
            options |= 1;
    }
    // Light mode in the upper 16 bits, option flags in the lower: FORWARDBASE (4) with
    // SOFTVEGETATION gives (4 << 16) | 1 = 0x40001.
    m_Options = (uint32_t(lightMode) << 16) | options;
    return lightMode;
}

uint32_t Pass::CollectPassChannels(const PropertySheet* sheet)
{
    const bool hasVertexProgram = m_State.HasProgram(kShaderVertex);
    // Channels already bound are adjusted; an empty set is derived from the state and stages. The
    // result is stored in m_Channels, so a second call on a derived pass comes through this
    // branch.
    if (!m_Channels.IsEmpty())
    {
        if (hasVertexProgram)
            m_Channels.Unbind(kVertexCompTexCoord);
        else
        {
            const ShaderChannel generic = m_Channels.GetSourceForTarget(kVertexCompTexCoord);
            if (generic != kShaderChannelNone)
            {
                // Spreads the generic texture coordinate over the stages' own units, at most
                // eight. With three stages of which the middle one generates its coordinates,
                // units 0 and 2 are bound. A stage whose texture is not found in the sheet gets no
                // binding.
                for (size_t i = 0; i < m_Stages.size() && i < 8; ++i)
                {
                    int dim = -1, texGen = -1;
                    GetTexEnvInfoFromName(m_Stages[i].texturePropertyName, dim, texGen, sheet);
                    const TexEnv* env = sheet != nullptr ? sheet->GetTexEnv(m_Stages[i].texturePropertyName) : nullptr;
                    if (env != nullptr && env->texGen == kTexGenDisabled)
                        m_Channels.Bind(generic, VertexComponent(kVertexCompTexCoord0 + int(i)));
                }
                m_Channels.Unbind(kVertexCompTexCoord);
            }
            // Fixed-function vertex processing cannot do without positions, so they are bound even
            // if the shader text left them out.
            m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        }
    }
    else
    {
        m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        if (m_State.lighting)
            m_Channels.Bind(kShaderChannelNormal, kVertexCompNormal);
        if (m_State.colorMaterial != 0)
            m_Channels.Bind(kShaderChannelColor, kVertexCompColor);
        for (size_t i = 0; i < m_Stages.size() && i < 8; ++i)
        {
            int dim = -1, texGen = -1;
            GetTexEnvInfoFromName(m_Stages[i].texturePropertyName, dim, texGen, sheet);
            // Sphere and cube mapping compute coordinates from normals. Object-linear generation
            // uses the position, bound above, and so adds nothing; the remaining modes read the
            // first texture coordinate into the stage's own unit.
            if (texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal)
                m_Channels.Bind(kShaderChannelNormal, kVertexCompNormal);
            else if (texGen != kTexGenObject)
                m_Channels.Bind(kShaderChannelTexCoord0, VertexComponent(kVertexCompTexCoord0 + int(i)));
        }
        // With a fragment program but no vertex program, the inputs the fragment program reads
        // have to be added here.
        if (m_State.HasProgram(kShaderFragment) && !hasVertexProgram)
            m_State.GetProgram(kShaderFragment)->CollectFragmentChannels(m_Channels, sheet);
    }
    // Has to come after the last Bind or Unbind, as it recomputes a property of the finished set.
    m_Channels.RecalculateIsDirectlyWired();
    // Adds the mesh components that the programs reported when the pass was built, which the
    // channel bindings alone may not show.
    return m_Channels.GetSourceMap() | m_MeshComponents;
}

uint32_t Pass::ComputePassValuesHash(const ShaderKeywordSet& keywords, const PropertySheet* sheet, const Shader* shader)
{
    std::vector<uint8_t> buffer(16);
    // The address keeps passes with equal values apart. It also means the hash holds only within
    // this run and this pass's lifetime, so it must not be saved.
    const uint64_t identity = uint64_t(reinterpret_cast<uintptr_t>(this));
    const uint64_t mask = keywords.GetMask();
    std::memcpy(buffer.data(), &identity, 8);
    std::memcpy(buffer.data() + 8, &mask, 8);
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        Program* program = m_State.GetProgram(stage);
        int result = 0;
        SubProgram* sub = program != nullptr ? program->GetMatchingSubProgram(shader, g_ShaderKeywords, result) : nullptr;
        if (sub == nullptr)
            continue;
        GpuProgramParameters& params = sub->GetParams(0);
        // The parameters must be made ready before their value size is read for the buffer below.
        if (params.GetStatus() != GpuProgramParameters::kStatusReady)
            params.MakeReady();
        const size_t start = buffer.size();
        // An offset is kept instead of a pointer because resize may move the buffer. From offset
        // 16 with 32 bytes of values it grows to 64; if PrepareValues stops at 48, it is cut back
        // to 48, so spare bytes are not hashed. New bytes are zeroed, so gaps left by
        // PrepareValues do not make the hash vary.
        buffer.resize(start + size_t(params.GetValuesSize()) + 16);
        uint8_t* end = params.PrepareValues(sheet, buffer.data() + start);
        buffer.resize(size_t(end - buffer.data()));
    }
    return MurmurHash2A(buffer.data(), buffer.size(), 0x9747b28c);
}

// ---- Lookups used by the device -------------------------------------------------------------------------

const TexEnv* GetTexEnvForBinding(const TextureBinding& stage, const PropertySheet* sheet)
{
    // The lookup requires a place to report where it found the texture; callers here only need the
    // entry, so it is dropped.
    shaderprops::PropertyLocation location;
    return shaderprops::GetTexEnv(sheet, stage.texturePropertyName, kTexDimAny, location);
}

void GetTexEnvInfoFromName(FastPropertyName name, int& outDimension, int& outTexGen, const PropertySheet* sheet)
{
    shaderprops::GetTexEnvInfo(sheet, name, outDimension, outTexGen);
}

// ---- Building -------------------------------------------------------------------------------------------

namespace
{
VectorVal ToVectorVal(const ParserVectorValue& v)
{
    VectorVal out;
    // A name for the whole vector wins and the components are ignored. Otherwise each component is
    // a number or a name of its own, so (1, named property, 0, 1) keeps three numbers and one
    // name.
    if (v.prop != -1)
    {
        out.name.index = v.prop;
        return out;
    }
    const ParserStateValue* c[4] = {&v.x, &v.y, &v.z, &v.w};
    for (int i = 0; i < 4; ++i)
    {
        if (c[i]->prop == -1)
            out.val[i].val = c[i]->val;
        else
            out.val[i].name.index = c[i]->prop;
    }
    return out;
}

// Records a name with its value size for the pass, and its ID once in the caller's list. Numbers,
// whose ID is -1, and built-in names are ignored, so callers may pass component IDs unchecked.
void NoteName(int id, int bytes, PropertyNamesSet& names, std::vector<int>& list)
{
    if (!IsOrdinaryName(id))
        return;
    names.Add(id, bytes);
    if (std::find(list.begin(), list.end(), id) == list.end())
        list.push_back(id);
}
} // namespace

Pass* Pass::CreateFromParsedPass(const ParserPass& parsed, ShaderErrors& errors, std::vector<int>& stateProperties,
                                 const Shader* shader)
{
    Pass* pass = new Pass(kPassNormal);
    pass->m_State.FromParsedShaderState(parsed.state, stateProperties, pass->m_PropertyNames);
    ChannelsFromParsed(parsed.state.channels, pass->m_Channels);
    pass->m_Tags = parsed.state.tags;
    pass->m_Name = parsed.state.name;
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        // A stage without a program is normal and leaves its slot in the state untouched.
        if (parsed.programs[stage] == nullptr)
            continue;
        Program* program = Program::CreateFromParsedProgram(*parsed.programs[stage], ShaderType(stage),
                                                            parsed.state.gpuProgramID, errors, &pass->m_PropertyNames);
        pass->m_MeshComponents |= pass->m_State.SetProgram(ShaderType(stage), program, shader);
        // Gives up the reference from creation after the state has been handed the program;
        // releasing first could delete it before it is stored.
        program->Release();
    }
    // Sized once up front, so the references taken in the loop stay valid. The index matters:
    // CollectPassChannels uses it as the texture unit.
    pass->m_Stages.resize(parsed.stages.size());
    for (size_t i = 0; i < parsed.stages.size(); ++i)
    {
        const ParserSetTexture& in = parsed.stages[i];
        TextureBinding& out = pass->m_Stages[i];
        out.texturePropertyName.index = in.texture;
        out.firstValue = in.texture;
        NoteName(in.texture, 88, pass->m_PropertyNames, stateProperties);
        out.matrixPropertyName.index = in.matrix;
        // The matrix name goes into the pass's own names only, not into stateProperties; 64 bytes
        // is sixteen floats.
        if (IsOrdinaryName(in.matrix))
            pass->m_PropertyNames.Add(in.matrix, 64);
        out.colorCombiner = in.combColor;
        out.alphaCombiner = in.combAlpha;
        if (in.hasConstantColor)
        {
            out.hasConstantColor = true;
            out.constantColor = ToVectorVal(in.constantColor);
            // A named vector is noted as one property of 16 bytes, four floats; otherwise its
            // named components are noted separately at 4 bytes each.
            if (IsOrdinaryName(out.constantColor.name.index))
                NoteName(out.constantColor.name.index, 16, pass->m_PropertyNames, stateProperties);
            else
                for (const FloatVal& c : out.constantColor.val)
                    NoteName(c.name.index, 4, pass->m_PropertyNames, stateProperties);
        }
    }
    return pass;
}

Pass* Pass::CreateFromParsedPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(kPassGrab);
    pass->m_Name = parsed.name;
    pass->m_Tags = parsed.tags;
    // With no name written, m_GrabTextureName stays invalid, which ApplyGrabPass reads as "copy
    // every time and publish as _GrabTexture".
    if (!parsed.textureName.empty())
        pass->m_GrabTextureName.Init(parsed.textureName.c_str());
    return pass;
}
} // namespace Tintforge

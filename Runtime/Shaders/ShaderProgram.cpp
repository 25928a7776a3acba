// Programs and sub-programs: compiling variants, building them from the parsed form and choosing the
// variant for a keyword set.
#include "Runtime/Shaders/ShaderProgram.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <map>

#include "External/tintforge/Library/ParserShader.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace Tintforge
{
namespace
{
// A missing device counts as the null renderer too. AddSubProgram relies on this to keep variants
// that report themselves unsupported, because without a real device no program can be supported.
bool IsNullRenderer()
{
    return !IsGfxDevice() || GetGfxDevice().GetRenderer() == kGfxRendererNull;
}

// Binds a texture parameter's coordinates the way its generation mode needs.
void BindTexCoordsForTexGen(ChannelAssigns& channels, int texGen, int stage)
{
    // Normal-based modes need the mesh normal instead of a coordinate set, and object mode binds
    // nothing here. Otherwise the stage number picks the component: stage 2 reads the vertex
    // channel of texture coordinates 0 into kVertexCompTexCoord0 + 2. Stages from 8 up get no
    // binding.
    if (texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal)
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    else if (texGen != kTexGenObject && stage < 8)
        channels.Bind(kShaderChannelTexCoord0, VertexComponent(kVertexCompTexCoord0 + stage));
}

// Parsed counts and codes are checked before they size a value record.
int Components(int count)
{
    // A count of 0 becomes 1 and a count of 7 becomes 4.
    return std::clamp(count, 1, 4);
}

// A code outside the range from kShaderParamFloat to kShaderParamShort falls back to float, so the
// cast never yields a value beyond the two ends.
ShaderParamType ParamType(int type)
{
    return type >= kShaderParamFloat && type <= kShaderParamShort ? ShaderParamType(type) : kShaderParamFloat;
}
} // namespace

void ChannelsFromParsed(const ParserBindChannels& parsed, ChannelAssigns& out)
{
    // A component is bound only when its bit is set in the mask and its source is not negative; a
    // set bit with a negative source is skipped.
    for (int c = 0; c < kVertexCompCount; ++c)
        if ((parsed.boundComponents & (1u << c)) != 0 && parsed.source[c] >= 0)
            out.Bind(ShaderChannel(parsed.source[c]), VertexComponent(c));
    // The flag is derived from the bindings, so it is recomputed once they are all in place.
    out.RecalculateIsDirectlyWired();
}

// ---- SubProgram -----------------------------------------------------------------------------------------

SubProgram::SubProgram(const std::string& text, ShaderErrors& errors, PropertyNamesSet*)
{
    CreateGpuProgramOutput output;
    m_GpuProgram = IsGfxDevice() ? GetGfxDevice().CreateGpuProgram(text, output) : nullptr;
    // This comes before the device's layout is taken over, because it deletes whatever the slots
    // hold and fills them with fresh layouts.
    SetPerFogModeParamsEnabled(output.perFogModeParamsEnabled);
    if (output.params != nullptr)
    {
        // The device's layout becomes fog slot 0.
        const bool shared = m_Params[1] == m_Params[0];
        // Sharing has to be tested before this point, since replacing slot 0 would make the
        // comparison with slot 1 meaningless. The sub-program now owns the device's layout, and in
        // shared mode the other slots must follow it or they would point to the deleted one.
        delete m_Params[0];
        m_Params[0] = output.params;
        output.params = nullptr;
        if (shared)
            m_Params[1] = m_Params[2] = m_Params[3] = m_Params[0];
    }
    if (output.channelAssigns != nullptr)
        m_Channels = *output.channelAssigns;
    if (output.shaderErrors != nullptr && !output.shaderErrors->IsEmpty())
        errors = *output.shaderErrors;
}

SubProgram::~SubProgram()
{
    // While a device exists it destroys the program itself. The plain delete covers a device that
    // is already gone and a program that was never created.
    if (m_GpuProgram != nullptr && IsGfxDevice())
        GetGfxDevice().DestroyGpuProgram(m_GpuProgram);
    else
        delete m_GpuProgram;
    DeleteParams();
}

// The slots hold either one shared object or separate ones, and comparing with slot 0 tells which.
// With one shared object the loop deletes nothing and it is freed once at the end. A mixture, such
// as slots 1 and 2 sharing an object that slot 0 does not, would be freed twice. Slots are nulled
// so that a second call does no harm.
void SubProgram::DeleteParams()
{
    GpuProgramParameters* first = m_Params[0];
    for (int i = 1; i < kFogModeCount; ++i)
        if (m_Params[i] != first)
            delete m_Params[i];
    delete first;
    for (GpuProgramParameters*& p : m_Params)
        p = nullptr;
}

void SubProgram::SetPerFogModeParamsEnabled(bool enabled)
{
    // Fresh layouts: a variant that failed before may be made for them.
    DeleteParams();
    m_FailedFogVariants = 0;
    if (enabled)
    {
        for (GpuProgramParameters*& p : m_Params)
            p = new GpuProgramParameters();
        return;
    }
    GpuProgramParameters* shared = new GpuProgramParameters();
    for (GpuProgramParameters*& p : m_Params)
        p = shared;
}

bool SubProgram::IsSupported() const
{
    return m_GpuProgram != nullptr && m_GpuProgram->IsSupported();
}

void SubProgram::CollectFragmentChannels(ChannelAssigns& channels, const PropertySheet* sheet) const
{
    const std::vector<GpuProgramParameters::TextureParameter>& textures = m_Params[0]->GetTextureParams();
    for (size_t i = 0; i < textures.size(); ++i)
    {
        FastPropertyName name;
        name.index = textures[i].name;
        int dim = -1, texGen = -1;
        shaderprops::GetTexEnvInfo(sheet, name, dim, texGen);
        BindTexCoordsForTexGen(channels, texGen, int(i));
    }
}

SubProgram* SubProgram::CreateFromParsedSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors,
                                                   PropertyNamesSet* names)
{
    SubProgram* sub = new SubProgram(parsed.programText, errors, names);
    // Bindings reported by the device win over the parsed ones. If neither source gives any, the
    // position is bound so that the channel set is not empty.
    if (sub->m_Channels.IsEmpty())
    {
        ChannelsFromParsed(parsed.channels, sub->m_Channels);
        if (sub->m_Channels.IsEmpty())
            sub->m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    }
    // Parsed parameters are added to slot 0 only. When the slots share one layout, this reaches
    // every fog mode.
    GpuProgramParameters& params = *sub->m_Params[0];
    for (const ParserSubProgram::VectorParameter& p : parsed.vectorParams)
        params.AddVectorParam(p.index, ParamType(p.type), Components(p.dim), p.name.c_str(), -1, names);
    for (const ParserSubProgram::MatrixParameter& p : parsed.matrixParams)
        params.AddMatrixParam(p.index, ParamType(p.type), p.name.c_str(), Components(p.rowCount), 4, -1, names);
    params.SetConstantBufferCount(parsed.constantBuffers.size());
    for (size_t i = 0; i < parsed.constantBuffers.size(); ++i)
    {
        const ParserSubProgram::ConstantBuffer& cb = parsed.constantBuffers[i];
        GpuProgramParameters::ConstantBuffer& target = params.GetConstantBuffers()[i];
        target.name = FastPropertyName(cb.name.c_str()).index;
        // The size is rounded up to a multiple of 16: 20 becomes 32, 16 stays 16, and a negative
        // size counts as 0.
        target.size = (std::max(cb.size, 0) + 15) & ~15;
        // The value -1 remains when no binding carries the buffer's name. If several do, the last
        // one counts.
        target.bindIndex = -1;
        for (const ParserSubProgram::BufferBinding& b : parsed.constantBufferBindings)
            if (b.name == cb.name)
                target.bindIndex = b.index;
        if (IsGfxDevice())
            GetGfxDevice().SetConstantBufferInfo(target.name, target.size);
        for (const ParserSubProgram::VectorParameter& p : cb.vectorParams)
            params.AddVectorParam(p.index, ParamType(p.type), Components(p.dim), p.name.c_str(), int(i), names);
        for (const ParserSubProgram::MatrixParameter& p : cb.matrixParams)
            params.AddMatrixParam(p.index, ParamType(p.type), p.name.c_str(), Components(p.rowCount), 4, int(i),
                                  names);
    }
    params.MakeReady();
    for (const ParserSubProgram::TextureParameter& p : parsed.textureParams)
        params.AddTextureParam(p.index, p.samplerIndex, p.name.c_str(),
                               p.dim >= kTexDimNone && p.dim <= kTexDimAny ? TextureDimension(p.dim) : kTexDimAny, names);
    // The limit is tested after all textures are added, and before the caller asks IsSupported to
    // sort the variant.
    if (sub->m_GpuProgram != nullptr && int(params.GetTextureParams().size()) > gGraphicsCaps.maxTexUnits)
        sub->m_GpuProgram->MarkNotSupported();
    for (const ParserSubProgram::BufferBinding& p : parsed.bufferParams)
        params.AddBufferParam(p.index, p.name.c_str(), names);
    return sub;
}

// ---- Program --------------------------------------------------------------------------------------------

size_t Program::ShaderKeywordHashFunctor::operator()(const ShaderKeywordSet& keywords) const
{
    // Only the mask is read, so equal keyword sets give equal hashes. The additions and shifts may
    // wrap, which is well defined for unsigned values.
    uint64_t h = keywords.GetMask();
    h = h + (h << 12) + 0x7ED55D16u;
    h = (h ^ (h >> 19)) ^ 0xC761C23Cu;
    h = h + (h << 5) + 0x165667B1u;
    return size_t(h);
}

Program::Program(int expectedVariants, ShaderType stage) : m_Stage(stage)
{
    const size_t reserve = size_t(std::max(expectedVariants, 0));
    m_SubPrograms.reserve(reserve);
    m_KeywordSets.reserve(reserve);
    ShaderKeywordSet empty;
    // The hash map reserves one key to mark free slots, here the set with all 64 bits on. That set
    // must therefore never be looked up or inserted.
    empty.SetMask(~uint64_t(0));
    m_Cache.set_empty_key(empty);
}

Program::~Program()
{
    for (SubProgram* sub : m_SubPrograms)
    {
        // The device is told first, while the object still exists.
        if (IsGfxDevice())
            GetGfxDevice().DestroySubProgram(sub);
        delete sub;
    }
}

void Program::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The memory order makes other threads' earlier writes visible before the delete.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Takes ownership: a rejected variant is deleted here, so the caller must not touch it afterwards.
// The two vectors grow together, and index i in one belongs to index i in the other.
void Program::AddSubProgram(SubProgram* sub, const ShaderKeywordSet& keywords)
{
    if (sub == nullptr)
        return;
    // Set even if the variant is then rejected, which lets IsSupported tell a program that was
    // offered variants from an empty one.
    m_VariantsOffered = true;
    if (sub->IsSupported() || IsNullRenderer())
    {
        m_SubPrograms.push_back(sub);
        m_KeywordSets.push_back(keywords);
        return;
    }
    m_HasUnsupportedVariant = true;
    delete sub;
}

void Program::ComputeSupportsShadows()
{
    static const int kShadowKeywords[3] = {keywords::Create("SHADOWS_DEPTH"), keywords::Create("SHADOWS_SCREEN"),
                                           keywords::Create("SHADOWS_CUBE")};
    m_SupportsShadows = false;
    for (const ShaderKeywordSet& set : m_KeywordSets)
        for (int k : kShadowKeywords)
            m_SupportsShadows = m_SupportsShadows || set.IsEnabled(k);
}

uint32_t Program::ComputeMeshComponentsAndShadows()
{
    ComputeSupportsShadows();
    uint32_t mask = 0;
    for (const SubProgram* sub : m_SubPrograms)
        mask |= sub->GetChannels().GetSourceMap();
    return mask;
}

bool Program::IsSupported(const Shader*) const
{
    // One rejected variant makes the whole program unsupported, even if others were kept.
    if (m_VariantsOffered || m_GpuProgramID != -1)
        return !m_HasUnsupportedVariant;
    return false;
}

void Program::CollectFragmentChannels(ChannelAssigns& channels, const PropertySheet* sheet) const
{
    for (const SubProgram* sub : m_SubPrograms)
        sub->CollectFragmentChannels(channels, sheet);
}

SubProgram* Program::FindBestMatchingSubProgram(const ShaderKeywordSet& keywords) const
{
    const uint64_t wanted = keywords.GetMask();
    int bestScore = INT_MIN;
    SubProgram* best = nullptr;
    for (size_t i = 0; i < m_SubPrograms.size(); ++i)
    {
        const uint64_t has = m_KeywordSets[i].GetMask();
        // Each wanted keyword the variant has adds 1, and each one it has beyond those wanted
        // costs 16. With A and B wanted, a variant with A scores 1, one with none scores 0, and
        // one with A, B and C scores 2 - 16 = -14, so A is chosen. On a tie the earlier variant
        // stays.
        const int score = std::popcount(wanted & has) - 16 * std::popcount(has & ~wanted);
        if (score > bestScore)
        {
            bestScore = score;
            best = m_SubPrograms[i];
        }
    }
    return best;
}

SubProgram* Program::GetMatchingSubProgram(const Shader*, const ShaderKeywordSet& keywords, int& outResult)
{
    outResult = 0;
    if (m_GpuProgramID == -1 && m_SubPrograms.empty())
        return nullptr;
    auto it = m_Cache.find(keywords);
    if (it != m_Cache.end())
        return it->second;
    SubProgram* best = FindBestMatchingSubProgram(keywords);
    // AddSubProgram does not clear this cache, so variants have to be added before the first
    // lookup.
    m_Cache.insert(std::make_pair(keywords, best));
    return best;
}

Program* Program::CreateFromParsedProgram(const ParserProgram& parsed, ShaderType stage, int gpuProgramID,
                                          ShaderErrors& errors, PropertyNamesSet* names)
{
    static const int kShadowsNative = keywords::Create("SHADOWS_NATIVE");
    struct Filed
    {
        ShaderKeywordSet keywords;
        std::vector<SubProgram*> supported, unsupported;
    };
    std::vector<Filed> byIndex;
    // Maps a keyword mask to a position in byIndex, not to a pointer, because the vector may move
    // its elements as it grows. Groups keep the order in which their sets first appear.
    std::map<uint64_t, size_t> indexOf;
    const bool nullRenderer = IsNullRenderer();
    for (const std::unique_ptr<ParserSubProgram>& parsedSub : parsed.subPrograms)
    {
        if (parsedSub == nullptr)
            continue;
        const ShaderKeywordSet& set = parsedSub->keywords;
        auto found = indexOf.find(set.GetMask());
        if (found == indexOf.end())
        {
            found = indexOf.emplace(set.GetMask(), byIndex.size()).first;
            byIndex.push_back(Filed{set, {}, {}});
        }
        if (!nullRenderer && !gGraphicsCaps.hasNativeShadowMap && set.IsEnabled(kShadowsNative))
            continue;
        if (!CheckGpuProgramUsable(parsedSub->programText.c_str()))
            continue;
        SubProgram* sub = SubProgram::CreateFromParsedSubProgram(*parsedSub, errors, names);
        (sub->IsSupported() ? byIndex[found->second].supported : byIndex[found->second].unsupported).push_back(sub);
    }
    size_t total = 0;
    for (const Filed& f : byIndex)
        total += f.supported.empty() ? f.unsupported.size() : f.supported.size();
    Program* program = new Program(int(total), stage);
    program->m_GpuProgramID = gpuProgramID;
    for (Filed& f : byIndex)
    {
        // Failed variants are dropped when the same keyword set has a supported one, so they never
        // reach AddSubProgram and do not mark the program unsupported. If all variants of a set
        // failed, they are passed on, and AddSubProgram rejects them unless the renderer is null.
        std::vector<SubProgram*>& taken = f.supported.empty() ? f.unsupported : f.supported;
        std::vector<SubProgram*>& dropped = f.supported.empty() ? f.supported : f.unsupported;
        for (SubProgram* sub : dropped)
            delete sub;
        for (SubProgram* sub : taken)
            program->AddSubProgram(sub, f.keywords);
    }
    return program;
}
} // namespace Tintforge

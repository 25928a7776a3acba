// IntShader and SubShader: building from the parsed form, fallback and linking, post-load set-up
// (active subshader, queue, rendering paths) and the queue parser.
#include "Runtime/Shaders/IntShader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>

#include "External/tintforge/Library/ParserShader.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "External/tintforge/Library/ShaderParser.h"
#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace Tintforge
{
namespace
{
// Turns a parsed shader into its runtime form and picks what to draw with. CreateFromParsedShader
// builds the default properties and subshaders, appends copies of the fallback's subshaders, then
// links, which drops unsupported subshaders. PostLoad is a separate later step that reads pass
// options and tags and chooses the active subshader and one for each rendering path. Passes are
// reference counted and can be shared between shaders. Tags are held as numbers from a shared
// table, with -1 for a missing tag.
int TagID(const char* text)
{
    return GetShaderTagID(text);
}

// Tag identifiers are looked up each time, not kept: the tag table is emptied at runtime clean-up and
// numbers the names afresh in the next run of the same process.
int QueueTag()
{
    return TagID("QUEUE");
}

int LightModeTagID()
{
    return TagID("LIGHTMODE");
}

bool TagValueIs(int value, const char* text)
{
    // GetTag gives -1 for a missing tag, so that is tested before the number is turned into a
    // name; a missing tag equals no text.
    return value != -1 && StrICmp(GetShaderTagName(value), text) == 0;
}

// Parses the queue tag's value; logs and leaves the output when it names no queue.
void ReadQueueTag(const ShaderTagMap& tags, int& queue)
{
    // A missing tag leaves `queue` as it was, so callers put their default in first: -1 for a
    // subshader, 2000 for the whole shader.
    const auto it = tags.find(QueueTag());
    if (it == tags.end())
        return;
    const char* value = GetShaderTagName(it->second);
    if (!ParseQueueAndOffset(value, queue))
        ErrorString(std::string("Undefined Queue: '") + value + "'");
}
} // namespace

// Accepts a queue name in either letter case, alone or followed by a signed offset: "Geometry"
// gives 2000 and "Transparent-5" gives 3000 - 5 = 2995. For null, empty or unknown text it returns
// false and leaves outQueue untouched.
bool ParseQueueAndOffset(const char* text, int& outQueue)
{
    static const struct
    {
        const char* name;
        int queue;
    } kQueues[] = {{"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000},
                   {"OVERLAY", 4000}};
    std::string upper = text != nullptr ? text : "";
    // ASCII letters are folded by hand, so the result does not depend on the C locale, as toupper
    // would.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (const auto& q : kQueues)
    {
        const size_t length = std::strlen(q.name);
        // Only the prefix is compared, since an offset may follow. A text shorter than the name
        // compares unequal.
        if (upper.compare(0, length, q.name) != 0)
            continue;
        if (upper.size() == length)
        {
            outQueue = q.queue;
            return true;
        }
        const char* start = upper.c_str() + length;
        char* end = nullptr;
        errno = 0;
        const long offset = std::strtol(start, &end, 10);
        // Without digits after the name, as in "Geometry+", there is no offset to add; no other
        // name fits either, so the call ends in false.
        if (end == start)
            continue;
        // An offset beyond the int range would wrap; it keeps the nearest representable queue.
        const long long queue = std::clamp<long long>(q.queue + (long long)offset, INT_MIN, INT_MAX);
        outQueue = int(queue);
        return true;
    }
    return false;
}

// Returns the position of the first match, which SubShader::PostLoad stores for the shadow passes,
// or -1 when there is none.
int FindLightModePass(const SubShader& subShader, ShaderPassType lightMode)
{
    for (int i = 0; i < subShader.GetValidPassCount(); ++i)
        if (TagValueIs(subShader.GetPass(i)->GetTag(LightModeTagID()), kPassLightModeTypeNames[lightMode]))
            return i;
    return -1;
}

Pass* FindLightModePass(const IntShader* shader, ShaderPassType lightMode)
{
    if (shader == nullptr)
        return nullptr;
    // The table numbers each name once whatever its letter case, so a tag value names the mode exactly when
    // it is the mode's number; a mode the table has never seen names no pass. Materials ask this at every
    // property change, so the names are not compared pass by pass.
    // The light-mode tag's own number is asked for at the first pass, as comparing names pass by pass did (it
    // enters the table then).
    // Both numbers are kept while the table stays as it was.
    struct KnownTag
    {
        uint32_t version = UINT32_MAX;
        int id = -1;
    };
    static KnownTag s_Modes[kPassTypeCount];
    static KnownTag s_LightMode;
    KnownTag& mode = s_Modes[lightMode];
    if (mode.version != GetShaderTagTableVersion())
    {
        // This lookup does not add the name to the table. A result of -1 is kept too, and asked
        // for again only when the table's version changes.
        mode.id = FindShaderTagID(kPassLightModeTypeNames[lightMode]);
        mode.version = GetShaderTagTableVersion();
    }
    const int wanted = mode.id;
    int lightModeTag = -1;
    for (int s = 0; s < shader->GetSubShaderCount(); ++s)
    {
        const SubShader& sub = shader->GetSubShader(s);
        for (int p = 0; p < sub.GetTotalPassCount(); ++p)
        {
            if (lightModeTag == -1)
            {
                if (s_LightMode.version != GetShaderTagTableVersion())
                {
                    s_LightMode.id = LightModeTagID();
                    // Read after the lookup, because LightModeTagID can add the name to the table
                    // and an earlier reading might already be out of date.
                    s_LightMode.version = GetShaderTagTableVersion();
                }
                lightModeTag = s_LightMode.id;
            }
            // A pass without the tag gives -1 as well, so without the first test an unknown mode
            // would match an untagged pass.
            if (wanted != -1 && sub.GetPass(p)->GetTag(lightModeTag) == wanted)
                return sub.GetPass(p);
        }
    }
    return nullptr;
}

// ---- SubShader ------------------------------------------------------------------------------------------

SubShader::~SubShader()
{
    // This gives up only the subshader's own reference; a pass shared through UsePass or a
    // fallback lives on with its other holders.
    for (Pass* pass : m_Passes)
        pass->Release();
}

void SubShader::MainThreadCleanup()
{
    for (Pass* pass : m_Passes)
        pass->MainThreadCleanup();
}

int SubShader::GetTag(int tag) const
{
    const auto it = m_Tags.find(tag);
    return it == m_Tags.end() ? -1 : it->second;
}

// Makes the copy that ResolveFallback adds to another shader. Path flags, forward-add marks and
// the queue are not copied, as PostLoad works them out again.
SubShader* SubShader::CreateFromSubShader(const SubShader& source)
{
    SubShader* copy = new SubShader();
    copy->m_Passes = source.m_Passes;
    // Both subshaders now point to the same passes and each destructor releases them, so the copy
    // needs references of its own.
    for (Pass* pass : copy->m_Passes)
        pass->Retain();
    // Counting starts again from all passes, because LinkShader runs IsSubShaderSupported on the
    // copy and takes unsupported ones off; starting from the source's reduced count would subtract
    // them twice.
    copy->m_ValidPassCount = int(copy->m_Passes.size());
    copy->m_Tags = source.m_Tags;
    copy->m_Channels = source.m_Channels;
    copy->m_LOD = source.m_LOD;
    copy->m_CastsShadows = source.m_CastsShadows;
    copy->m_ShadowCasterPass = source.m_ShadowCasterPass;
    copy->m_ShadowCollectorPass = source.m_ShadowCollectorPass;
    return copy;
}

// Takes a reference for each pass it adds, and the caller has to pass it on or release it. Several
// passes with the same name are all returned, in list order.
void SubShader::FindNamedPasses(const std::string& name, std::vector<Pass*>& out) const
{
    for (Pass* pass : m_Passes)
        if (pass->GetName() == name)
        {
            pass->Retain();
            out.push_back(pass);
        }
}

void SubShader::CollectChannels(const PropertySheet* sheet)
{
    m_Channels = 0;
    for (Pass* pass : m_Passes)
        m_Channels |= pass->CollectPassChannels(sheet);
}

// Besides answering, this edits the subshader: an unsupported shadow pass stays in the list but
// leaves the valid count, an unsupported VertexLMRGBM pass is removed, and another unsupported
// pass rejects the whole subshader. It is meant to run once, as a second call would take the same
// shadow passes off the count again.
bool SubShader::IsSubShaderSupported(const PropertySheet* sheet, const char* shaderName)
{
    for (size_t i = 0; i < m_Passes.size();)
    {
        Pass* pass = m_Passes[i];
        if (pass->IsPassSupported(sheet, shaderName))
        {
            ++i;
            continue;
        }
        const int lightMode = pass->GetTag(LightModeTagID());
        if (TagValueIs(lightMode, "SHADOWCASTER") || TagValueIs(lightMode, "SHADOWCOLLECTOR"))
        {
            --m_ValidPassCount;
            ++i;
        }
        else if (TagValueIs(lightMode, "VertexLMRGBM"))
        {
            // The vector holds bare pointers, so the reference is released before the erase. The
            // index stays put because the next pass moves into this slot.
            pass->Release();
            m_Passes.erase(m_Passes.begin() + std::ptrdiff_t(i));
            --m_ValidPassCount;
        }
        else
            return false;
    }
    return true;
}

void SubShader::PostLoad()
{
    // Each bit stands for a rendering path, and IntShader::PostLoad tests bit 1 << path. A
    // forward-add pass sets no bit, so it cannot claim the forward path without a base pass.
    m_PathFlags = 0;
    m_ForwardAddFullShadows = false;
    m_HasForwardAdd = false;
    const int shadowSupportTag = TagID("SHADOWSUPPORT");
    bool hasAlways = false;
    for (Pass* pass : m_Passes)
    {
        switch (pass->SetupPassOptions())
        {
        case kPassVertex: m_PathFlags |= 1; break;
        case kPassVertexLM:
        case kPassVertexLMRGBM: m_PathFlags |= 2; break;
        case kPassForwardBase: m_PathFlags |= 4; break;
        case kPassPrepassBase:
        case kPassPrepassFinal: m_PathFlags |= 8; break;
        case kPassForwardAdd:
            m_HasForwardAdd = true;
            m_ForwardAddFullShadows = m_ForwardAddFullShadows || pass->GetState().GetSupportsFullForwardShadows() ||
                                      pass->GetTag(shadowSupportTag) != -1;
            break;
        case kPassAlways: hasAlways = true; break;
        default: break;
        }
    }
    // 5 is 1 | 4, the vertex and forward bits. It applies only when no pass claimed a path: a
    // vertex pass beside an always pass leaves the flags at 1.
    if (m_PathFlags == 0 && hasAlways)
        m_PathFlags = 5;
    m_ShadowCasterPass = FindLightModePass(*this, kPassShadowCaster);
    m_ShadowCollectorPass = FindLightModePass(*this, kPassShadowCollector);
    // A missing tag is not "true", so a subshader casts shadows unless it says otherwise.
    m_CastsShadows = !TagValueIs(GetTag(TagID("ForceNoShadowCasting")), "true");
    // -1 records that the subshader names no queue; IntShader::GetRenderQueue then answers with
    // the shader's own.
    m_RenderQueue = -1;
    ReadQueueTag(m_Tags, m_RenderQueue);
}

SubShader* SubShader::CreateFromParsedSubShader(const ParserSubShader& parsed, ShaderDependencyList& dependencies,
                                                bool useDependencies, ShaderErrors& errors, const Shader* shader)
{
    SubShader* sub = new SubShader();
    sub->m_Passes.reserve(parsed.passes.size());
    for (const std::unique_ptr<ParserBasePass>& base : parsed.passes)
    {
        if (base == nullptr)
            continue;
        if (base->passType == kParserPassNormal)
        {
            sub->m_Passes.push_back(
                Pass::CreateFromParsedPass(static_cast<const ParserPass&>(*base), errors, sub->m_StateProperties, shader));
            ++sub->m_ValidPassCount;
        }
        else if (base->passType == kParserPassGrab)
        {
            sub->m_Passes.push_back(Pass::CreateFromParsedPass(static_cast<const ParserGrabPass&>(*base)));
            ++sub->m_ValidPassCount;
        }
        else
        {
            const std::string& text = static_cast<const ParserUsePass&>(*base).name;
            // The last slash is the separator, because shader names contain slashes themselves:
            // "UI/Default/BASE" means pass BASE of shader "UI/Default".
            const size_t slash = text.rfind('/');
            std::vector<Pass*> found;
            if (slash == std::string::npos || slash == 0)
                errors.AddShaderError("UsePass: unable to separate shader/passname part in '" + text + "'", -1, false,
                                      false);
            else if (Shader* other = FindTintforgeShader(text.substr(0, slash), dependencies, useDependencies))
            {
                // Only the other shader's first subshader is searched for the pass name.
                const IntShader* runtime = other->GetRuntimeShader();
                if (runtime != nullptr && runtime->GetSubShaderCount() > 0)
                    runtime->GetSubShader(0).FindNamedPasses(text.substr(slash + 1), found);
            }
            if (found.empty())
            {
                // One UsePass that finds nothing gives up the whole subshader. Deleting it
                // releases the passes gathered so far, and the caller leaves a null result out.
                delete sub;
                return nullptr;
            }
            // FindNamedPasses already took a reference for each of these, so none is added; the
            // destructor releases them.
            sub->m_Passes.insert(sub->m_Passes.end(), found.begin(), found.end());
            sub->m_ValidPassCount += int(found.size());
        }
    }
    sub->m_Tags = parsed.tags;
    sub->m_LOD = parsed.lod;
    return sub;
}

// ---- IntShader ------------------------------------------------------------------------------------------

IntShader::IntShader() = default;

IntShader::~IntShader()
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    for (SubShader* sub : m_SubShaders)
        delete sub;
}

void IntShader::MainThreadCleanup()
{
    for (SubShader* sub : m_SubShaders)
        sub->MainThreadCleanup();
}

const Pass* IntShader::GetActiveFirstPass() const
{
    // PostLoad sets the active index to 0 even for an empty list, so emptiness has to be tested
    // before the active subshader is fetched.
    if (m_SubShaders.empty())
        return nullptr;
    const SubShader& sub = GetActiveSubShader();
    return sub.GetTotalPassCount() > 0 ? sub.GetPass(0) : nullptr;
}

int IntShader::GetTag(int tag, bool activeOnly) const
{
    if (activeOnly)
        return m_SubShaders.empty() ? -1 : GetActiveSubShader().GetTag(tag);
    // The first subshader that has the tag wins, so the shader's own come before those added from
    // a fallback.
    for (const SubShader* sub : m_SubShaders)
        if (const int value = sub->GetTag(tag); value != -1)
            return value;
    return -1;
}

int IntShader::GetRenderQueue(int subShaderIndex) const
{
    // An index out of range, such as -1, asks for the queue of the shader as a whole.
    if (subShaderIndex < 0 || subShaderIndex >= GetSubShaderCount())
        return m_RenderQueue;
    const int queue = m_SubShaders[size_t(subShaderIndex)]->GetRenderQueue();
    return queue != -1 ? queue : m_RenderQueue;
}

std::string IntShader::GetDependency(const std::string& name) const
{
    for (const auto& d : m_Dependencies)
        if (d.first == name)
            return d.second;
    return std::string();
}

// The caller gets a new sheet of its own, filled from the defaults or empty when there are none.
PropertySheet* IntShader::MakeProperties() const
{
    return m_DefaultProperties != nullptr ? new PropertySheet(*m_DefaultProperties) : new PropertySheet();
}

void IntShader::CreateStateBlocksForKey(uint32_t key, const PropertySheet* sheet)
{
    for (SubShader* sub : m_SubShaders)
        for (int i = 0; i < sub->GetValidPassCount(); ++i)
            sub->GetPass(i)->GetState().BuildDeviceStates(key, sheet);
}

void IntShader::PostLoad()
{
    for (SubShader* sub : m_SubShaders)
        sub->PostLoad();
    // -1 means the shader sets no limit of its own, so the global one applies.
    const int limit = m_MaximumLOD != -1 ? m_MaximumLOD : g_GlobalMaximumShaderLOD;
    m_ActiveSubShader = -1;
    for (int& slot : m_PathSubShaders)
        slot = -1;
    for (int i = 0; i < GetSubShaderCount(); ++i)
    {
        const SubShader& sub = *m_SubShaders[size_t(i)];
        if (sub.GetLOD() > limit)
            continue;
        // List order decides. With LODs 600, 300 and 200 and a limit of 400, index 0 is skipped
        // and index 1 becomes active; each path slot likewise takes the first subshader within the
        // limit that has its bit.
        if (m_ActiveSubShader == -1)
            m_ActiveSubShader = i;
        for (int path = 0; path < kPathCount; ++path)
            if (m_PathSubShaders[path] == -1 && (sub.GetPathFlags() & (1 << path)) != 0)
                m_PathSubShaders[path] = i;
    }
    // A faster path chosen earlier in the list wins over the forward and pre-pass paths.
    for (int path = kPathForward; path < kPathCount; ++path)
        for (int lower = 0; lower < path; ++lower)
            if (m_PathSubShaders[lower] != -1 && m_PathSubShaders[lower] < m_PathSubShaders[path])
                m_PathSubShaders[path] = -1;
    // When every subshader is above the limit, the first one is used rather than none.
    if (m_ActiveSubShader == -1)
        m_ActiveSubShader = 0;
    // These defaults are set before the early return, so a shader without subshaders still has a
    // defined queue.
    m_RenderQueue = 2000;
    m_IgnoreProjector = false;
    if (m_SubShaders.empty())
        return;
    ReadQueueTag(GetActiveSubShader().GetTags(), m_RenderQueue);
    m_IgnoreProjector = TagValueIs(GetActiveSubShader().GetTag(TagID("IGNOREPROJECTOR")), "true");
}

void IntShader::ResolveFallback(ShaderDependencyList& dependencies, bool useDependencies)
{
    if (m_FallbackName.empty())
        return;
    Shader* fallback = FindTintforgeShader(m_FallbackName, dependencies, useDependencies);
    const IntShader* runtime = fallback != nullptr ? fallback->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
    {
        printf_console("Shader '%s': fallback shader '%s' not found\n", g_LastParsedShaderName.c_str(),
                       m_FallbackName.c_str());
        return;
    }
    // Copies go after the shader's own subshaders, so PostLoad prefers the own ones. The
    // fallback's list already includes what it took from its own fallback, so a chain needs no
    // further walk here.
    for (const SubShader* sub : runtime->m_SubShaders)
        m_SubShaders.push_back(SubShader::CreateFromSubShader(*sub));
}

void IntShader::LinkShader(ShaderDependencyList& dependencies, bool useDependencies)
{
    for (const auto& d : m_Dependencies)
        if (FindTintforgeShader(d.second, dependencies, useDependencies) == nullptr)
            printf_console("Shader '%s': dependency '%s' shader '%s' not found\n", g_LastParsedShaderName.c_str(),
                           d.first.c_str(), d.second.c_str());
    // Walking backwards means an erase moves only entries that have already been checked.
    for (size_t i = m_SubShaders.size(); i-- > 0;)
        if (!m_SubShaders[i]->IsSubShaderSupported(m_DefaultProperties, g_LastParsedShaderName.c_str()))
        {
            delete m_SubShaders[i];
            m_SubShaders.erase(m_SubShaders.begin() + std::ptrdiff_t(i));
        }
    // This runs after the removal, so dropped subshaders add nothing to the state block
    // properties.
    for (SubShader* sub : m_SubShaders)
    {
        sub->CollectChannels(m_DefaultProperties);
        for (int i = 0; i < sub->GetValidPassCount(); ++i)
            sub->GetPass(i)->GetState().FindPropsAffectingStateBlocks(m_DefaultProperties, m_StateBlockProperties);
    }
}

IntShader* IntShader::CreateFromParsedShader(const ParserShader& parsed, ShaderDependencyList& dependencies,
                                             bool useDependencies, ShaderErrors& errors, const Shader* shader)
{
    if (!useDependencies)
        dependencies.clear();
    IntShader* runtime = new IntShader();
    // On this error m_FallbackName stays empty, so ResolveFallback returns at once and the shader
    // is not looked up while it is being built.
    if (!parsed.fallback.empty() && parsed.fallback == parsed.name)
        errors.AddShaderError("can't fallback to the same shader name '" + parsed.name + "'", 0, true, false);
    else
        runtime->m_FallbackName = parsed.fallback;
    runtime->m_CustomEditorName = parsed.customEditor;
    runtime->m_Dependencies = parsed.dependencies;

    PropertySheet* defaults = new PropertySheet();
    for (const ParserProperty& p : parsed.properties.props)
    {
        const FastPropertyName name(p.name.c_str());
        switch (p.type)
        {
        case ParserProperty::kColor:
            // Colours and vectors are both stored as vectors; the tag marks which ones are
            // colours.
            defaults->SetColorTag(name);
            defaults->SetVector(name, p.defValue);
            break;
        case ParserProperty::kVector: defaults->SetVector(name, p.defValue); break;
        case ParserProperty::kFloat:
        case ParserProperty::kRange: defaults->SetFloat(name, p.defValue[0]); break;
        case ParserProperty::kTexture:
        {
            ParserTextureProperty tex;
            tex.texMatrixName = p.texMatrixName;
            tex.defaultTextureName = p.defaultTextureName;
            tex.dimension = p.texDim;
            tex.texGenMode = p.texGenMode;
            defaults->AddTextureFromParsed(name, new TexEnv(tex));
            break;
        }
        default: break;
        }
    }
    runtime->m_DefaultProperties = defaults;

    // Subshaders that could not be built are left out, so the list may end up empty; PostLoad and
    // GetActiveFirstPass allow for that.
    for (const std::unique_ptr<ParserSubShader>& parsedSub : parsed.subShaders)
        if (parsedSub != nullptr)
            if (SubShader* sub = SubShader::CreateFromParsedSubShader(*parsedSub, dependencies, useDependencies, errors,
                                                                      shader))
                runtime->m_SubShaders.push_back(sub);
    // The fallback is resolved before linking so that the copied subshaders are checked for
    // support as well. The default properties must be set by now, because LinkShader passes them
    // to the support and channel checks.
    runtime->ResolveFallback(dependencies, useDependencies);
    runtime->LinkShader(dependencies, useDependencies);
    return runtime;
}
} // namespace Tintforge

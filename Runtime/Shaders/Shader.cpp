// Shader: parsing on load, the built-in error and clear shaders, the per-frame swap of shaders that
// failed at draw time, reloading, and the stored form.
#include "Runtime/Shaders/Shader.h"

#include <algorithm>

#include "External/tintforge/Library/ParserShader.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "External/tintforge/Library/ShaderParser.h"
#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParseShader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Turns shader text into a runtime shader and decides what a shader draws with when that fails.
// Parse builds m_RuntimeShader from m_Script or falls back to the shared s_DefaultRuntimeShader,
// and PostLoad then looks up the shadow passes inside it. Drawing goes through SetPass and the
// shadow pass getters, which accept a missing runtime shader. Failures at draw time are queued and
// swapped for the error shader later, in HandleShadersWithErrors. Reloading drops the runtime
// shaders and parses the kept text again.
Shader* s_DefaultShader = nullptr;
// Shared by the shaders that cannot use their own. Comparing with this pointer is how the code
// tells a borrowed runtime shader, which must not be deleted, from an owned one.
Tintforge::IntShader* s_DefaultRuntimeShader = nullptr;
Shader* s_ScreenClearShader = nullptr;
bool s_MissingDefaultReported = false;
// Held as PPtr, so that an entry is resolved again when the list is handled and one that no longer
// resolves is skipped.
std::vector<PPtr<Shader>> s_ShadersWithErrors;

const char* const kErrorShaderName = "Internal-ErrorShader.shader";
const char* const kClearShaderName = "Internal-Clear.shader";

void StaticInitializeShader()
{
}

void StaticDestroyShader()
{
    s_ShadersWithErrors.clear();
}

RegisterRuntimeInitializeAndCleanup s_ShaderCallbacks(StaticInitializeShader, StaticDestroyShader, 0);

int CurrentRenderer()
{
    return IsGfxDevice() ? int(GetGfxDevice().GetRenderer()) : int(kGfxRendererNull);
}
} // namespace

Shader::Shader(ObjectMemLabel label, ObjectCreationMode mode) : TextAsset(label, mode)
{
    // A null default is taken as the sign that the shader runtime still has to be set up, so this
    // can run for several shaders in a row until GetDefault supplies one.
    if (s_DefaultRuntimeShader == nullptr)
        Tintforge::InitShaderRuntime();
    // Until its text is parsed, a new shader borrows the error shader, or holds null when none is
    // loaded.
    m_RuntimeShader = s_DefaultRuntimeShader;
    PostLoad();
}

Shader::~Shader()
{
    // Only an owned runtime shader is deleted, as others may still borrow the shared one. This
    // covers the error shader itself: its runtime shader stays until UnloadDefaultTintforgeShader.
    if (m_RuntimeShader != s_DefaultRuntimeShader)
        delete m_RuntimeShader;
    // Clearing the cached pointers makes GetDefault and GetScreenClearShader load again instead of
    // returning a destroyed object.
    if (s_DefaultShader == this)
        s_DefaultShader = nullptr;
    if (s_ScreenClearShader == this)
        s_ScreenClearShader = nullptr;
}

// Leaves the shader with no runtime shader at all, not with the error shader. The shadow passes
// were found through the runtime shader, so they are cleared with it.
void Shader::DropRuntimeShader()
{
    if (m_RuntimeShader != s_DefaultRuntimeShader)
        delete m_RuntimeShader;
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
}

bool Shader::MainThreadCleanup()
{
    if (m_RuntimeShader != nullptr && m_RuntimeShader != s_DefaultRuntimeShader)
        m_RuntimeShader->MainThreadCleanup();
    return true;
}

void Shader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The base class call comes first because it belongs to loading the text that is parsed here.
    // Parse leaves the shadow passes null and PostLoad fills them in, so the two go together.
    Parse(m_Script.data(), m_Script.size());
    PostLoad();
}

void Shader::AwakeFromLoadThreaded()
{
    // Lets go of the borrowed error shader without deleting it and marks the text as unparsed. No
    // parsing happens here; AwakeFromLoad does it.
    if (m_RuntimeShader == s_DefaultRuntimeShader)
    {
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
        m_NeedsParsing = true;
    }
}

bool Shader::SetShaderScript(const std::string& text)
{
    m_Script = text;
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    Parse(m_Script.data(), m_Script.size());
    PostLoad();
    // Comes after PostLoad so that materials refresh against the finished runtime shader; Parse
    // has deleted the previous one.
    Velto::Material::RefreshMaterialsUsing(*this);
    // False means that the text was not usable. If no error shader is loaded, both pointers are
    // null after a failed parse and the result is still false.
    return m_RuntimeShader != s_DefaultRuntimeShader;
}

void Shader::Parse(const char* text, size_t length)
{
    m_NeedsParsing = false;
    // The old runtime shader goes before the new one is built, so no pointer into it may be kept
    // across a call to Parse.
    if (m_RuntimeShader != s_DefaultRuntimeShader)
        delete m_RuntimeShader;
    m_RuntimeShader = nullptr;

    ShaderErrors errors;
    std::unique_ptr<Tintforge::ParserShader> parsed;
    m_RuntimeShader =
        Tintforge::ParseShader(text, length, m_Dependencies, m_ShaderIsBaked, parsed, errors, CurrentRenderer(), this);
    parsed.reset();
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    // The name comes from a global that holds the last parsed shader's name, so it is copied
    // before another parse can replace it.
    m_ParsedName = Tintforge::g_LastParsedShaderName;
    // Parse errors reach the console so a broken shader in a data file says why it looks wrong.
    for (const ShaderErrors::ShaderError& e : errors.GetErrors())
        if (!e.warning)
            printf_console("Shader error in '%s': %s at line %d\n", m_ParsedName.c_str(), e.message.c_str(), e.line);

    // Without a graphics device (the data builder) no program can be supported; the text is kept and parsed
    // again on the device that loads it, so only a text that does not parse is worth a warning here.
    if (m_RuntimeShader == nullptr && !IsGfxDevice() && errors.GetErrors().empty())
        m_RuntimeShader = s_DefaultRuntimeShader;
    else if (m_RuntimeShader == nullptr)
    {
        printf_console("WARNING: Shader ");
        printf_console("Unsupported: '%s' - Setting to default shader.\n", m_ParsedName.c_str());
        // This is null when no error shader is loaded; SetPass then returns null and nothing is
        // drawn.
        m_RuntimeShader = s_DefaultRuntimeShader;
    }
    else if (m_RuntimeShader->GetSubShaderCount() == 0)
    {
        printf_console("ERROR: Shader ");
        printf_console("%s - Has No SubShaders - Setting to default shader.\n", m_ParsedName.c_str());
        const Shader* self = this;
        ErrorStringObject(Format("No valid subshaders in '%.255s'.shader", m_ParsedName.c_str()), self);
        // Here the parse did produce an object, which this shader owns, so it is deleted before
        // the error shader takes its place. The branches above had nothing to delete.
        delete m_RuntimeShader;
        m_RuntimeShader = s_DefaultRuntimeShader;
    }
}

void Shader::PostLoad()
{
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    if (m_RuntimeShader == nullptr)
        return;
    // For a shader that fell back, this runs on the shared error shader, once for each shader that
    // borrows it.
    m_RuntimeShader->PostLoad();
    m_ShadowCasterPass = Tintforge::FindLightModePass(m_RuntimeShader, Tintforge::kPassShadowCaster);
    m_ShadowCollectorPass = Tintforge::FindLightModePass(m_RuntimeShader, Tintforge::kPassShadowCollector);
}

bool Shader::IsSupported() const
{
    return m_RuntimeShader != s_DefaultRuntimeShader;
}

Tintforge::PropertySheet* Shader::MakeProperties() const
{
    // Without a runtime shader the caller still gets a sheet, a new and empty one, instead of
    // null.
    return m_RuntimeShader != nullptr ? m_RuntimeShader->MakeProperties() : new Tintforge::PropertySheet();
}

const ChannelAssigns* Shader::SetPass(int subShader, int pass, uint32_t stateKey, const Tintforge::PropertySheet* sheet)
{
    // A shader that cannot run and has no error shader to borrow from draws nothing.
    if (m_RuntimeShader == nullptr || subShader < 0 || subShader >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    Tintforge::SubShader& sub = m_RuntimeShader->GetSubShader(subShader);
    // With two passes, 0 and 1 are accepted, while -1 and 2 return null. The bound is the total
    // pass count, not the valid pass count that the script binding checks.
    if (pass < 0 || pass >= sub.GetTotalPassCount())
        return nullptr;
    return sub.GetPass(pass)->ApplyPass(stateKey, sheet, this);
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->GetActiveSubShaderIndex() : 0;
}

Tintforge::Pass* Shader::GetShadowCasterPassToUse(int subShader) const
{
    if (m_RuntimeShader == nullptr || subShader < 0 || subShader >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const Tintforge::SubShader& sub = m_RuntimeShader->GetSubShader(subShader);
    if (!sub.GetCastsShadows())
        return nullptr;
    // The subshader's own caster pass wins. A negative index means it has none, and the pass that
    // PostLoad found for the whole shader is used, which may itself be null. A subshader that
    // casts no shadows has already returned null.
    return sub.GetShadowCasterPassIndex() >= 0 ? sub.GetPass(sub.GetShadowCasterPassIndex()) : m_ShadowCasterPass;
}

Tintforge::Pass* Shader::GetShadowCollectorPassToUse(int subShader) const
{
    if (m_RuntimeShader == nullptr || subShader < 0 || subShader >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const Tintforge::SubShader& sub = m_RuntimeShader->GetSubShader(subShader);
    // The same choice as for the caster pass, but without a test of whether the subshader casts
    // shadows.
    return sub.GetShadowCollectorPassIndex() >= 0 ? sub.GetPass(sub.GetShadowCollectorPassIndex())
                                                  : m_ShadowCollectorPass;
}

// The first match wins: if subshaders 1 and 3 both carry the value, the result is 1. No match and
// no runtime shader both give -1.
int Shader::GetSubShaderWithTagValue(int tag, int value) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    for (int i = 0; i < m_RuntimeShader->GetSubShaderCount(); ++i)
        if (m_RuntimeShader->GetSubShader(i).GetTag(tag) == value)
            return i;
    return -1;
}

// ---- Built-in shaders -----------------------------------------------------------------------------------

Shader* Shader::GetDefault()
{
    if (s_DefaultShader != nullptr)
        return s_DefaultShader;
    s_DefaultShader = GetBuiltinResourceManager().GetResource<Shader>(kErrorShaderName);
    if (s_DefaultShader == nullptr)
    {
        // Without it, shaders that cannot run draw nothing; say so once instead of on every try, and not at
        // all when the resource file's own line has said why nothing in it loads.
        if (!s_MissingDefaultReported && !GetBuiltinResourceManager().HasReportedUnreadableFile())
            ErrorString(Format("The built-in shader '%s' is missing; shaders that cannot run will draw nothing",
                               kErrorShaderName));
        // Set even when the message was held back, so later failures stay silent too. The load
        // itself is tried again on each call, because s_DefaultShader is still null.
        s_MissingDefaultReported = true;
        return nullptr;
    }
    // From here on other shaders can borrow this runtime shader, and the pointer comparisons
    // recognise it as the shared one.
    s_DefaultRuntimeShader = s_DefaultShader->m_RuntimeShader;
    return s_DefaultShader;
}

Tintforge::IntShader* Shader::GetDefaultRuntimeShader()
{
    return s_DefaultRuntimeShader;
}

void Shader::LoadDefaultShaders()
{
    GetDefault();
}

Shader* Shader::GetScreenClearShader()
{
    // A failed load leaves the pointer null, so the next call tries again.
    if (s_ScreenClearShader == nullptr)
        s_ScreenClearShader = GetBuiltinResourceManager().GetResource<Shader>(kClearShaderName);
    return s_ScreenClearShader;
}

void Shader::SetDefaultShaderForTests(Shader* shader)
{
    s_DefaultShader = shader;
    s_DefaultRuntimeShader = shader != nullptr ? shader->m_RuntimeShader : nullptr;
}

void Shader::ResetDefaultShadersForTests()
{
    s_DefaultShader = nullptr;
    s_ScreenClearShader = nullptr;
    s_MissingDefaultReported = false;
}

// ---- Shaders that failed at draw time -------------------------------------------------------------------

void Shader::MarkShaderHasErrors(const Shader* shader)
{
    // Only queues the shader. Its runtime shader may be in use by the draw that failed, so
    // deleting it is left to HandleShadersWithErrors.
    s_ShadersWithErrors.push_back(PPtr<Shader>(shader));
}

size_t Shader::GetShadersWithErrorsCount()
{
    return s_ShadersWithErrors.size();
}

void Shader::HandleShadersWithErrors()
{
    if (s_ShadersWithErrors.empty())
        return;
    for (const PPtr<Shader>& ref : s_ShadersWithErrors)
    {
        Shader* shader = ref.Resolve();
        // A shader can be queued more than once. By its second entry it already has the error
        // shader, so it is skipped and nothing is deleted twice.
        if (shader == nullptr || shader->m_RuntimeShader == s_DefaultRuntimeShader)
            continue;
        delete shader->m_RuntimeShader;
        shader->m_RuntimeShader = s_DefaultRuntimeShader;
        shader->m_ShadowCasterPass = shader->m_ShadowCollectorPass = nullptr;
    }
    s_ShadersWithErrors.clear();
    InvalidateAllDisplayLists();
}

void Shader::InvalidateAllDisplayLists()
{
    // A swapped or dropped runtime shader makes every material's recorded state stale.
    std::vector<Object*> materials;
    Object::FindObjectsOfType(kMaterialClassID, &materials, false);
    for (Object* o : materials)
        static_cast<Velto::Material*>(o)->InvalidateDisplayLists();
}

// ---- Reloading ------------------------------------------------------------------------------------------

void Shader::DeleteAllShaders(std::vector<int>& out)
{
    out.clear();
    Object::FindAllDerivedObjects(kShaderClassID, &out, false);
    for (int id : out)
    {
        Shader* shader = PPtr<Shader>::FromInstanceID(id).Resolve();
        // Shaders on the error shader, including the error shader itself, keep it, but their ids
        // stay in `out`, so RecreateAllShaders still sees them.
        if (shader == nullptr || shader->m_RuntimeShader == s_DefaultRuntimeShader)
            continue;
        shader->DropRuntimeShader();
        shader->m_NeedsParsing = true;
    }
    InvalidateAllDisplayLists();
}

void Shader::RecreateAllShaders(const std::vector<int>& shaders)
{
    for (int id : shaders)
    {
        Shader* shader = PPtr<Shader>::FromInstanceID(id).Resolve();
        // The error shader is left out because others borrow its runtime shader, and parsing it
        // again would replace that object under them.
        if (shader == nullptr || shader == s_DefaultShader)
            continue;
        shader->Parse(shader->m_Script.data(), shader->m_Script.size());
        shader->PostLoad();
    }
}

void Shader::ReloadAllShaders()
{
    std::vector<int> shaders;
    // Owned runtime shaders are all dropped before the first text is parsed again. The ids carry
    // the set from one step to the next, and one that no longer resolves is skipped.
    DeleteAllShaders(shaders);
    RecreateAllShaders(shaders);
}

void Shader::UnloadDefaultTintforgeShader()
{
    if (s_DefaultRuntimeShader == nullptr)
        return;
    // Every shader drawing as the error shader lets go of it, so none keeps a freed pointer.
    std::vector<Object*> shaders;
    Object::FindObjectsOfType(kShaderClassID, &shaders, false);
    for (Object* o : shaders)
    {
        Shader* shader = static_cast<Shader*>(o);
        if (shader->m_RuntimeShader == s_DefaultRuntimeShader)
        {
            shader->m_RuntimeShader = nullptr;
            shader->m_ShadowCasterPass = shader->m_ShadowCollectorPass = nullptr;
        }
    }
    delete s_DefaultRuntimeShader;
    s_DefaultRuntimeShader = nullptr;
}

void CleanupShaders()
{
    // The error shader is deleted first, while the shader runtime is still up.
    Shader::UnloadDefaultTintforgeShader();
    Tintforge::CleanupShaderRuntime();
}

// ---- Stored form ----------------------------------------------------------------------------------------

template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    // Written shaders always look their names up among their dependencies.
    bool baked = transfer.IsWriting() ? true : m_ShaderIsBaked;
    // A local copy is transferred so that writing true leaves this object's own flag alone; only
    // reading copies the value back.
    transfer.Transfer(baked, "m_ShaderIsBaked");
    if (transfer.IsReading())
        m_ShaderIsBaked = baked;
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Shader)

void RegisterClass_Shader()
{
    RegisterInitializeClassCallback(kShaderClassID, &RegisterClassWithSuper<Shader>, nullptr, nullptr, nullptr);
}

// The shader a "Dependency" line of the text names under `name` (for instance "BillboardShader"); null
// when the text has no such line or the named shader is not found.
Shader* Shader::GetDependency(const std::string& name)
{
    if (m_RuntimeShader == nullptr)
        return nullptr;
    // The runtime shader answers this, so a shader that fell back is asked for the error shader's
    // dependencies, not for those in its own text.
    const std::string target = m_RuntimeShader->GetDependency(name);
    return target.empty() ? nullptr : FindTintforgeShader(target, m_Dependencies, m_ShaderIsBaked);
}

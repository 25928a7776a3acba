// ScriptMapper: the shader registry, its name map and its stored form.
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"

namespace
{
// Finds shaders by name and keeps the registry's two maps in step. m_ObjectToName is the stored
// one, and Rebuild derives its inverse, m_NameToObject, after an Add and after reading. FindShader
// tries the given name first and then the current name of a legacy one.
const int kHideAndDontSave = 13;
}

Shader* NameToObjectMap::Find(const std::string& name) const
{
    // Entries of one name are in increasing identifier order; the last usable one wins, and one that is
    // hidden and never saved only when nothing else answers.
    Shader* found = nullptr;
    Shader* hidden = nullptr;
    const auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second.Resolve();
        if (shader == nullptr)
            continue;
        if (shader->GetHideFlags() == kHideAndDontSave)
            hidden = shader;
        else
            found = shader;
    }
    return found != nullptr ? found : hidden;
}

void NameToObjectMap::Add(Shader* shader, const std::string& name)
{
    // Assignment inserts or overwrites, so a shader has one name at a time. The full rebuild is
    // what removes the old name from the inverse map after a rename.
    m_ObjectToName[PPtr<Shader>(shader)] = name;
    Rebuild();
}

void NameToObjectMap::Rebuild()
{
    m_NameToObject.clear();
    // The walk follows the key order of m_ObjectToName, and emplace puts an equal key after those
    // already present; this gives Find its increasing order within a name.
    for (const auto& entry : m_ObjectToName)
        m_NameToObject.emplace(entry.second, entry.first);
}

template<class TransferFunction>
void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
        m_ObjectToName.clear();
    transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    if constexpr (TransferFunction::IsReading())
        Rebuild();
}

Shader* ScriptMapper::FindShader(const std::string& name) const
{
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    const char* current = GetNonLegacyShaderName(name);
    return current != nullptr ? m_Shaders.Find(current) : nullptr;
}

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders");
}

IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

ScriptMapper* GetScriptMapperPtr()
{
    return static_cast<ScriptMapper*>(GetManagerPtrFromContext(kScriptMapper));
}

// Dereferences without a check, so the manager must exist. Callers that may run without one use
// GetScriptMapperPtr.
ScriptMapper& GetScriptMapper()
{
    return *GetScriptMapperPtr();
}

void RegisterClass_ScriptMapper()
{
    RegisterInitializeClassCallback(kScriptMapperClassID, &RegisterClassWithSuper<ScriptMapper>, nullptr, nullptr,
                                    nullptr);
}

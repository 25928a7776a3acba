// MonoScript: its class identity, registration as a runtime script and its stored form.
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Class identity fields are not edited by hand.
const TransferMetaFlags kMetaNotEditable = static_cast<TransferMetaFlags>(0x10);
}  // namespace

MonoScript::~MonoScript()
{
    if (m_ScriptCache)
        m_ScriptCache->Release();
}

void MonoScript::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadThreaded) == 0)
    {
        RebuildFromAwake();
        ReportMissingClass();
    }
}

void MonoScript::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    RebuildFromAwake();
    ReportMissingClass();
}

void MonoScript::ReportMissingClass() const
{
    // A loaded script naming a class the script manager's assemblies do not hold: said once, by the script
    // asset; the behaviours of it keep their game objects and do nothing. Without a manager nothing resolves.
    if (m_ClassName.empty() || GetClass() != nullptr || GetMonoManagerPtr() == nullptr)
        return;
    ErrorString(Format("The script class '%s' of the assembly '%s' could not be found; its behaviours will do nothing",
                       GetScriptFullClassName().c_str(), m_AssemblyName.c_str()));
}

void MonoScript::RebuildFromAwake()
{
    Rebuild(scripting_class_from_fullname(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str()));
}

void MonoScript::Rebuild(ScriptingClassPtr klass)
{
    if (m_ScriptCache)
        m_ScriptCache->Release();
    m_ScriptCache = FindOrCreateMonoScriptCache(klass, this);  // already held for this asset
}

ScriptingClassPtr MonoScript::GetClass() const
{
    return m_ScriptCache ? m_ScriptCache->m_Class : nullptr;
}

int MonoScript::GetScriptType() const
{
    return m_ScriptCache ? m_ScriptCache->m_ScriptType : kScriptTypeNotInitialized;
}

std::string MonoScript::GetScriptFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

void MonoScript::SetClassIdentity(const std::string& className, const std::string& nameSpace,
                                  const std::string& assemblyName)
{
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
}

void MonoScript::Init(const std::string& text, const std::string& className, const std::string& nameSpace,
                      const std::string& assemblyName, bool isEditorScript)
{
    SetScript(text);
    SetClassIdentity(className, nameSpace, assemblyName);
    m_PropertiesHash = 0;
    m_IsEditorScript = isEditorScript;
    if (MonoManager* manager = GetMonoManagerPtr())
        manager->GetMonoScriptManager().RegisterRuntimeScript(this);
}

void MonoScript::Init(ScriptingClassPtr klass)
{
    Init(std::string(), scripting_class_get_name(klass), scripting_class_get_namespace(klass),
         AppendPathNameExtension(scripting_class_get_assemblyname(klass), "dll"), false);
}

MonoScript* MonoScript::CreateMonoScriptFromScriptingType(ScriptingClassPtr klass)
{
    // Through the class factory, so the memory goes back to the allocator that destroying objects uses.
    MonoScript* script =
        static_cast<MonoScript*>(Object::Produce(kMonoScriptClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    script->Reset();
    script->Init(klass);
    script->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return script;
}

template<class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text and path name of a plain text asset are not part of a script asset's stored form.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash");
    transfer.Transfer(m_ClassName, "m_ClassName", kMetaNotEditable);
    transfer.Transfer(m_Namespace, "m_Namespace", kMetaNotEditable);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kMetaNotEditable);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kMetaHidden);
}

IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

std::string BuildScriptClassId(const std::string& assemblyName, const std::string& nameSpace,
                               const std::string& className)
{
    return Format("%s:%s:%s", assemblyName.c_str(), nameSpace.c_str(), className.c_str());
}

std::string BuildScriptClassId(ScriptingClassPtr klass)
{
    return BuildScriptClassId(scripting_class_get_assemblyname(klass), scripting_class_get_namespace(klass),
                              scripting_class_get_name(klass));
}

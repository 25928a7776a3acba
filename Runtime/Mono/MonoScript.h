// MonoScript: the script asset naming one script class (class name, namespace, assembly) with its
// execution order and properties hash.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/TextAsset.h"

struct MonoScriptCache;

class MonoScript : public TextAsset
{
public:
    typedef TextAsset Super;
    MonoScript(ObjectMemLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}
    ~MonoScript() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kMonoScriptClassID; }
    int GetClassIDVirtualInternal() const override { return kMonoScriptClassID; }
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // Sets the text and the class identity and registers the asset as a runtime script; the execution
    // order is kept.
    void Init(const std::string& text, const std::string& className, const std::string& nameSpace,
              const std::string& assemblyName, bool isEditorScript);
    // The identity of an existing class, its assembly named with the "dll" extension.
    void Init(ScriptingClassPtr klass);
    // A new registered asset for a class that has none.
    static MonoScript* CreateMonoScriptFromScriptingType(ScriptingClassPtr klass);

    // A loading-thread awake already built the cache; the main-thread awake then leaves it.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    // Resolves the named class and holds its method cache (kind -7 when the class is not found).
    void RebuildFromAwake();
    void Rebuild(ScriptingClassPtr klass);
    ScriptingClassPtr GetClass() const;
    // The cache's script kind; -1 before the class was resolved.
    int GetScriptType() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }

    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    const std::string& GetScriptClassName() const override { return m_ClassName; }
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    void SetIsEditorScript(bool editorScript) { m_IsEditorScript = editorScript; }
    // The class name, preceded by the namespace and one dot when there is a namespace.
    std::string GetScriptFullClassName() const;
    // Sets the identity of the script's class.
    void SetClassIdentity(const std::string& className, const std::string& nameSpace, const std::string& assemblyName);

private:
    void ReportMissingClass() const;

    int32_t m_ExecutionOrder = 0;
    uint32_t m_PropertiesHash = 0;
    MonoScriptCache* m_ScriptCache = nullptr;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript = false;
};

// "assembly:namespace:class", the key that names a script class.
std::string BuildScriptClassId(const std::string& assemblyName, const std::string& nameSpace,
                               const std::string& className);
std::string BuildScriptClassId(ScriptingClassPtr klass);

void RegisterClass_MonoScript();

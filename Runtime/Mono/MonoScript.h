// MonoScript: the script asset naming one script class (class name, namespace, assembly) with its
// execution order. The method cache and class resolution come with the script host.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Mono/TextAsset.h"

class MonoScript : public TextAsset
{
public:
    typedef TextAsset Super;
    MonoScript(ObjectMemLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}

    static constexpr int GetClassIDStatic() { return kMonoScriptClassID; }
    int GetClassIDVirtualInternal() const override { return kMonoScriptClassID; }
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    const std::string& GetScriptClassName() const { return m_ClassName; }
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    void SetIsEditorScript(bool editorScript) { m_IsEditorScript = editorScript; }
    // The class name, preceded by the namespace and one dot when there is a namespace.
    std::string GetScriptFullClassName() const;
    // Sets the identity of the script's class.
    void SetClassIdentity(const std::string& className, const std::string& nameSpace, const std::string& assemblyName);

private:
    int32_t m_ExecutionOrder = 0;
    uint32_t m_PropertiesHash = 0;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript = false;
};

void RegisterClass_MonoScript();

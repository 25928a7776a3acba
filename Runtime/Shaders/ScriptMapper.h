// ScriptMapper: the global registry of the shaders a build includes, found by the name written in their
// text (legacy names too). Stored in the main data as shader -> name pairs.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Shader;

class NameToObjectMap
{
public:
    DECLARE_SERIALIZE(NameToObjectMap)

    // The shader registered under the name (the one with the largest identifier that is not
    // hide-and-don't-save); null when none resolves.
    Shader* Find(const std::string& name) const;
    // Adds or renames a shader's entry.
    void Add(Shader* shader, const std::string& name);
    void Rebuild();
    size_t GetCount() const { return m_ObjectToName.size(); }

private:
    std::map<PPtr<Shader>, std::string> m_ObjectToName;
    std::multimap<std::string, PPtr<Shader>> m_NameToObject;
};

class ScriptMapper : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    DECLARE_OBJECT_SERIALIZE()
    ScriptMapper(ObjectMemLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    static constexpr int GetClassIDStatic() { return kScriptMapperClassID; }
    int GetClassIDVirtualInternal() const override { return kScriptMapperClassID; }
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // The shader of that name, or of the current name when it is a legacy one; null when none.
    Shader* FindShader(const std::string& name) const;
    void AddShader(Shader* shader, const std::string& name) { m_Shaders.Add(shader, name); }
    const NameToObjectMap& GetShaders() const { return m_Shaders; }

private:
    NameToObjectMap m_Shaders;
};

ScriptMapper& GetScriptMapper();
ScriptMapper* GetScriptMapperPtr();
void RegisterClass_ScriptMapper();

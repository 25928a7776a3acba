// GraphicsSettings: the project-wide graphics settings (manager slot 6): the shaders always included in
// the build, held so that they stay loaded for the whole run. Its class initialisation creates the
// render manager and its class clean-up destroys it.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Shader;

// Shaders build above this folder: the list names the class without its definition.
template<>
const char* PPtrTypeString<Shader>();

class GraphicsSettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    typedef std::vector<PPtr<Shader>> ShaderArray;

    GraphicsSettings(ObjectMemLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kGraphicsSettingsClassID; }
    int GetClassIDVirtualInternal() const override { return kGraphicsSettingsClassID; }

    static void InitializeClass();
    static void CleanupClass();

    const ShaderArray& GetAlwaysIncludedShaders() const { return m_AlwaysIncludedShaders; }
    ShaderArray& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }

private:
    ShaderArray m_AlwaysIncludedShaders;
};

GraphicsSettings* GetGraphicsSettingsPtr();

void RegisterClass_GraphicsSettings();

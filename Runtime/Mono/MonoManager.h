// The script manager: the global manager (slot 5) that opens the script assemblies, finds script
// classes by name, holds the common script classes and maps native class IDs to engine script classes.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Mono/ScriptingBackend.h"

class ScriptingManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    // Enters the manager context's script-manager slot.
    ScriptingManager(ObjectMemLabel label, ObjectCreationMode mode);
    ~ScriptingManager() override;

    virtual void RebuildClassIDToScriptingClass();
    virtual bool IsTrustedToken(const std::string&) { return false; }

    // The engine script class of a native class or of its nearest base that has one; null when none or
    // when the identifier lies outside the table.
    ScriptingClassPtr ClassIDToScriptingClass(int classID) const;
    // The native class whose own name gives exactly this engine script class; -1 otherwise.
    int ClassIDForScriptingClass(ScriptingClassPtr klass) const;
    ScriptingObjectPtr CreateInstance(ScriptingClassPtr klass);

    CommonScriptingClasses& GetCommonClasses() { return m_CommonScriptingClasses; }
    MonoScriptManager& GetMonoScriptManager() { return m_MonoScriptManager; }
    std::set<PPtr<MonoScript>>& GetRuntimeScripts() { return m_MonoScriptManager.GetRuntimeScripts(); }

protected:
    MonoScriptManager m_MonoScriptManager;
    CommonScriptingClasses m_CommonScriptingClasses;
    std::vector<ScriptingClassPtr> m_ClassIDToScriptingClass;
    std::vector<std::pair<ScriptingClassPtr, int>> m_ScriptingClassToClassID;
};

class MonoManager : public ScriptingManager
{
public:
    // The class table registers MonoManager directly under GlobalGameManager; ScriptingManager stores
    // nothing of its own, so its base is the stored super class.
    typedef GlobalGameManager Super;
    MonoManager(ObjectMemLabel label, ObjectCreationMode mode) : ScriptingManager(label, mode) {}
    ~MonoManager() override;

    static constexpr int GetClassIDStatic() { return kMonoManagerClassID; }
    int GetClassIDVirtualInternal() const override { return kMonoManagerClassID; }
    DECLARE_OBJECT_SERIALIZE()

    // Assemblies, common classes, class tables, then the log preprocessor.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void LoadAssemblies();

    // The core library first, then each opened assembly in order; the assembly name is not used.
    ScriptingClassPtr GetScriptingClass(const char* assembly, const char* nameSpace, const char* name) const;
    // The same search through the live manager; only the core library before one exists.
    static ScriptingClassPtr GetScriptingClassStatic(const char* assembly, const char* nameSpace, const char* name);
    int GetAssemblyIndexFromImage(ScriptingImagePtr image) const;
    ScriptingImagePtr GetImageFromAssemblyIndex(int index) const;
    // VeltoEngine.<name> of the engine image; logs when missing unless optional.
    ScriptingClassPtr GetBuiltinMonoClass(const char* name, bool optional = false) const;
    ScriptingClassPtr GetBuiltinScriptingClass(const char* name, bool optional = false) const
    {
        return GetBuiltinMonoClass(name, optional);
    }

    std::vector<std::string>& GetAssemblyNames() { return m_AssemblyNames; }

private:
    std::vector<std::string> m_AssemblyNames;
    std::vector<ScriptingImagePtr> m_ScriptImages;
};

MonoManager& GetMonoManager();
MonoManager* GetMonoManagerPtr();
ScriptingManager& GetScriptingManager();

// The player loop's mouse-event step: SendMouseEvents.DoSendMouseEvents(guiUsedMouse, 1) when the
// script manager has found that method; a script exception is logged.
void SendMouseEventsToScripts(int guiUsedMouse);

void RegisterClass_MonoManager();

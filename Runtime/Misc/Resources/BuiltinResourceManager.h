// BuiltinResourceManager: the process-wide table of the engine's own assets (internal shaders, the default
// font, primitive meshes, the default GUI skin), found by file name and class in the built-in resource file.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingBackend.h"

class Object;

// Where the built-in assets are stored; the player maps it to the file in its data folder.
extern const char* const kResourcePath;

class BuiltinResourceManager
{
public:
    struct Resource
    {
        const char* name;
        int classID;
        int fileID;      // local identifier in the resource file
        int instanceID;  // handed out when registered; nothing is loaded then
    };

    // Registered with runtime initialization and cleanup.
    static void StaticInitialize();
    static void StaticDestroy();
    // Fills the one instance; engine initialization with graphics calls it.
    static void InitializeAllResources();

    // Sets the resource path and registers the built-in table, sorted by name and class.
    void InitializeResources();
    void RegisterResourceInternal(int fileID, const char* name, const char* className);
    // The object of exactly this name and class, loaded when needed; null when the table has no such
    // entry (silently) or the object cannot be loaded (with an error; a resource file that cannot be read
    // at all is named once, with why, and its objects are null quietly from then on).
    Object* GetResource(int classID, const std::string& name);
    template<class T>
    T* GetResource(const std::string& name)
    {
        return static_cast<T*>(GetResource(T::GetClassIDStatic(), name));
    }

    const std::string& GetResourcePath() const { return m_ResourcePath; }
    const std::vector<Resource>& GetResources() const { return m_Resources; }
    // True once a lookup found the resource file missing or unreadable and said so.
    bool HasReportedUnreadableFile() const { return m_UnreadableFileReported; }

private:
    // After a failed load: whether the file itself is at fault (it never opened), said once per table fill.
    bool ReportUnreadableFile();

    std::string m_ResourcePath;
    std::vector<Resource> m_Resources;
    bool m_UnreadableFileReported = false;
};

BuiltinResourceManager& GetBuiltinResourceManager();

// The script call behind fetching a built-in resource by type and path: an empty path raises "Invalid
// path"; the result is the object's script object when it is of the asked script type, else null.
ScriptingObjectPtr GetScriptingBuiltinResourceFromManager(BuiltinResourceManager& manager,
                                                          ScriptingClassPtr type, const std::string& path);
ScriptingObjectPtr GetScriptingBuiltinResource(ScriptingClassPtr type, const std::string& path);

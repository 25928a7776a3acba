// BuiltinResourceManager: the built-in table, lookup by name and class, and the script call.
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

// Keeps a table of the engine's built-in assets and finds them by class and name.
// InitializeResources fills it from a static list, turning each file identifier into an instance
// identifier, and sorts it; GetResource relies on that order for its binary search and then
// resolves the object. If the resource file itself did not load, one report stands for all its
// assets. Script requests use the same lookup, followed by a check of the script type.
const char* const kResourcePath = "Library/velto default resources";

namespace
{
// Null before StaticInitialize and after StaticDestroy; GetBuiltinResourceManager creates the
// manager again if it is asked for in between.
BuiltinResourceManager* s_BuiltinResourceManager = nullptr;

RegisterRuntimeInitializeAndCleanup s_BuiltinResourceCallbacks(BuiltinResourceManager::StaticInitialize,
                                                               BuiltinResourceManager::StaticDestroy, 0);

// Sort order of the table: name byte-wise, then class identifier.
bool ResourceLess(const BuiltinResourceManager::Resource& a, const BuiltinResourceManager::Resource& b)
{
    // One name can stand for several assets: "Arial.ttf" is listed as a Material, a Font and a
    // Texture2D, and the class identifier tells them apart. The comparison is case-sensitive, so
    // "cube.fbx" does not find "Cube.fbx".
    const int byName = std::strcmp(a.name, b.name);
    return byName != 0 ? byName < 0 : a.classID < b.classID;
}

struct BuiltinEntry
{
    // Identifies the asset inside the resource file; registration combines it with the file's path
    // to get the instance identifier.
    int fileID;
    const char* name;
    // Kept as text here and turned into a class identifier when the entry is registered.
    const char* className;
};

// The built-in assets in registration order.
const BuiltinEntry kBuiltinEntries[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {60, "Shadow-ScreenBlur.shader", "Shader"},
    {61, "Camera-DepthTexture.shader", "Shader"},
    {62, "Camera-DepthNormalTexture.shader", "Shader"},
    {63, "Internal-PrePassLighting.shader", "Shader"},
    {64, "Internal-PrePassCollectShadows.shader", "Shader"},
    {65, "Internal-CombineDepthNormals.shader", "Shader"},
    {66, "Internal-BlitCopy.shader", "Shader"},
    {67, "Shadow-ScreenBlurRotated.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {102, "Internal-Flare.shader", "Shader"},
    {105, "Internal-Halo.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {9000, "Internal-GUITextureClip.shader", "Shader"},
    {9001, "Internal-GUITextureClipText.shader", "Shader"},
    {9002, "Internal-GUITexture.shader", "Shader"},
    {9003, "Internal-GUITextureBlit.shader", "Shader"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10104, "Font.mat", "Material"}, // what a GUI text without material or font shows through
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10753, "Sprites-Default.shader", "Shader"},
    {10754, "Sprites-Default.mat", "Material"},
    // The default diffuse material's shader ("Diffuse"): content lit in real time needs no shader of its own.
    {10755, "Normal-Diffuse.shader", "Shader"},
    // The UI canvas's default material shaders, found by their names "UI/Default" and "UI/Default Font".
    {10770, "UI-Default.shader", "Shader"},
    {10782, "UI-DefaultFont.shader", "Shader"},
    {11000, "GameSkin/GameSkin.guiskin", "DuruZizezodov"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11998, "DeveloperConsole", "MonoScript"},
    {11999, "UserAuthorizationDialog", "MonoScript"},
    {12000, "Terrain", "MonoScript"},
    {12001, "GUISkin", "MonoScript"},
    {12100, "TerrainEngine/Splatmap/Lightmap-FirstPass.shader", "Shader"},
    {12101, "TerrainEngine/Splatmap/Lightmap-AddPass.shader", "Shader"},
    {12102, "TerrainEngine/BillboardTree.shader", "Shader"},
    {12103, "TerrainEngine/Details/BillboardWavingDoublePass.shader", "Shader"},
    {12104, "TerrainEngine/Details/Vertexlit.shader", "Shader"},
    {12105, "TerrainEngine/Details/WavingDoublePass.shader", "Shader"},
};
}  // namespace

void BuiltinResourceManager::StaticInitialize()
{
    // A second call keeps the existing manager and its table.
    if (!s_BuiltinResourceManager)
        s_BuiltinResourceManager = VELTO_NEW(BuiltinResourceManager, kMemResource)();
}

void BuiltinResourceManager::StaticDestroy()
{
    VELTO_DELETE(s_BuiltinResourceManager, kMemResource);
    // Cleared so that a later StaticInitialize creates a new manager instead of keeping a dangling
    // pointer.
    s_BuiltinResourceManager = nullptr;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Runtime initialization creates it; programs that skip that step still get one.
    BuiltinResourceManager::StaticInitialize();
    // Creating the manager does not run InitializeResources, which must be called before lookups
    // can find the built-in assets.
    return *s_BuiltinResourceManager;
}

void BuiltinResourceManager::InitializeAllResources()
{
    GetBuiltinResourceManager().InitializeResources();
}

void BuiltinResourceManager::InitializeResources()
{
    // Filling again (a restarted engine) replaces the table rather than doubling it.
    m_Resources.clear();
    // Must be set before the loop, because each registration uses this path to obtain its instance
    // identifier.
    m_ResourcePath = kResourcePath;
    // Lets a restarted engine report an unreadable file once more.
    m_UnreadableFileReported = false;
    for (const BuiltinEntry& entry : kBuiltinEntries)
        RegisterResourceInternal(entry.fileID, entry.name, entry.className);
    // GetResource's binary search needs this order. Should two entries share both name and class,
    // the stable sort keeps the one registered first in front, and the search returns that one.
    std::stable_sort(m_Resources.begin(), m_Resources.end(), ResourceLess);
}

void BuiltinResourceManager::RegisterResourceInternal(int fileID, const char* name, const char* className)
{
    Resource resource;
    // Stores only the pointer, so the name must outlive the table; the string literals of
    // kBuiltinEntries do.
    resource.name = name;
    resource.classID = Object::StringToClassID(className);
    resource.fileID = fileID;
    PersistentManager* persistent = GetPersistentManagerPtr();
    // Worked out once, at registration. If no persistent manager exists yet, the entry keeps 0
    // until InitializeResources runs again.
    resource.instanceID = persistent ? persistent->GetInstanceIDFromPathAndFileID(m_ResourcePath, fileID) : 0;
    m_Resources.push_back(resource);
}

Object* BuiltinResourceManager::GetResource(int classID, const std::string& name)
{
    Resource key;
    // The key borrows the caller's text for the length of the search; its file and instance
    // identifiers stay unset because ResourceLess does not read them.
    key.name = name.c_str();
    key.classID = classID;
    std::vector<Resource>::const_iterator found =
        std::lower_bound(m_Resources.begin(), m_Resources.end(), key, ResourceLess);
    // The search yields the first entry not below the key, which may be another asset: "Cube.fbx"
    // asked for as a Font can land on the Mesh of that name or on a neighbour. The class must
    // match the table exactly, so asking for a base class finds nothing. A miss returns null
    // without an error.
    if (found == m_Resources.end() || found->classID != classID || std::strcmp(found->name, key.name) != 0)
        return nullptr;

    Object* object = PPtrToObject(found->instanceID);
    // The table only states which class is expected; the loaded object is checked as well, and a
    // derived class is accepted.
    if (object && object->IsDerivedFrom(classID))
        return object;
    // An entry that is listed but did not load gets its own error only when the file as a whole is
    // not to blame.
    if (!ReportUnreadableFile())
        ErrorString("The resource " + name + " could not be loaded from the resource file!");
    return nullptr;
}

// True means the file as a whole is at fault and the caller should stay quiet, even if nothing was
// logged this time. False leaves the caller to report the single asset.
bool BuiltinResourceManager::ReportUnreadableFile()
{
    // A file that opened has its objects judged one by one.
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr || persistent->IsStreamLoaded(m_ResourcePath))
        return false;
    // If ten assets are requested from an unreadable file, the first request reports it and the
    // other nine stop here.
    if (m_UnreadableFileReported)
        return true;
    m_UnreadableFileReported = true;
    // Every built-in asset lives in the one file: one line for the file, not one for each asset.
    const std::string path = persistent->RemapToAbsolutePath(m_ResourcePath);
    const std::string reason = persistent->GetOpenFailure(m_ResourcePath);
    // A missing file is reported first, as that explains the failure better than any recorded
    // reason; the reason is used only for a file that exists.
    if (!IsFileCreated(path))
        ErrorString(Format("The built-in resources cannot be loaded from '%s', which is missing.", path.c_str()));
    else if (!reason.empty())
        ErrorString(Format("The built-in resources cannot be loaded from '%s': %s.", path.c_str(), reason.c_str()));
    // Otherwise the file named itself and its fault as it refused (corrupted, big-endian).
    return true;
}

// Takes the manager as a parameter, so the lookup and type check also work on one other than the
// shared instance.
ScriptingObjectPtr GetScriptingBuiltinResourceFromManager(BuiltinResourceManager& manager, ScriptingClassPtr type,
                                                          const std::string& path)
{
    if (path.empty())
        Scripting::RaiseArgumentException("Invalid path");
    const int classID = Scripting::GetClassIDFromScriptingClass(type);
    Object* object = manager.GetResource(classID, path);
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(object);
    if (!wrapper)
        return nullptr;
    // GetResource matched engine classes; this compares script classes. The wrapper is returned if
    // its class is the requested type or a subclass of it, and any other result becomes null.
    ScriptingClassPtr klass = scripting_object_get_class(wrapper);
    return klass == type || scripting_class_is_subclass_of(klass, type) ? wrapper : nullptr;
}

ScriptingObjectPtr GetScriptingBuiltinResource(ScriptingClassPtr type, const std::string& path)
{
    // The shared manager is created here if needed, so a script call does not depend on runtime
    // initialization having made it.
    return GetScriptingBuiltinResourceFromManager(GetBuiltinResourceManager(), type, path);
}

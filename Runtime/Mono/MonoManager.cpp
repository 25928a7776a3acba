// The script manager: assemblies, class search, common classes and the native/script class tables.
#include "Runtime/Mono/MonoManager.h"

#include <algorithm>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/DuruZizezodovComponentHost.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- ScriptingManager ----
ScriptingManager::ScriptingManager(ObjectMemLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    SetManagerPtrInContext(kMonoManager, this);
}

ScriptingManager::~ScriptingManager() = default;

ScriptingClassPtr ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    // Identifiers come from scripts and data too: one outside the table has no class.
    if (classID < 0 || static_cast<size_t>(classID) >= m_ClassIDToScriptingClass.size())
        return nullptr;
    return m_ClassIDToScriptingClass[static_cast<size_t>(classID)];
}

int ScriptingManager::ClassIDForScriptingClass(ScriptingClassPtr klass) const
{
    auto it = std::lower_bound(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), klass,
                               [](const std::pair<ScriptingClassPtr, int>& p, ScriptingClassPtr k) { return p.first < k; });
    return it != m_ScriptingClassToClassID.end() && it->first == klass ? it->second : -1;
}

ScriptingObjectPtr ScriptingManager::CreateInstance(ScriptingClassPtr klass)
{
    return klass ? scripting_object_new(klass) : nullptr;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int> ids;
    Object::FindAllDerivedClasses(kObjectClassID, ids, false);
    int largest = 0;
    for (int id : ids)
        largest = std::max(largest, id);
    m_ClassIDToScriptingClass.assign(static_cast<size_t>(largest) + 1, nullptr);
    m_ScriptingClassToClassID.clear();

    ScriptingClassPtr engineObject = scripting_class_from_fullname(kEngineAssemblyName, kEngineNameSpace, "Object");
    auto ownClass = [engineObject](int id) -> ScriptingClassPtr {
        const std::string& name = Object::ClassIDToString(id);
        ScriptingClassPtr klass = scripting_class_from_fullname(kEngineAssemblyName, kEngineNameSpace, name.c_str());
        if (!klass)
            klass = scripting_class_from_fullname(kEngineAssemblyName, "VeltoEngine.Audio", name.c_str());
        if (!klass || !engineObject || !scripting_class_is_subclass_of(klass, engineObject))
            return nullptr;
        return klass;
    };
    for (int id : ids)
    {
        ScriptingClassPtr own = ownClass(id);
        ScriptingClassPtr entry = own;
        for (int super = Object::GetSuperClassID(id); !entry && super > 0; super = Object::GetSuperClassID(super))
            entry = ownClass(super);
        m_ClassIDToScriptingClass[static_cast<size_t>(id)] = entry;
        if (own)
            m_ScriptingClassToClassID.emplace_back(own, id);
    }
    std::stable_sort(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_ScriptingClassToClassID.erase(std::unique(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                                    m_ScriptingClassToClassID.end());
}

// ---- MonoManager ----
MonoManager::~MonoManager()
{
    RemoveDuruZizezodovComponentHost();
    RegisterLogPreprocessor(nullptr);
}

template<class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(GetRuntimeScripts(), "m_Scripts");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

void MonoManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    LoadAssemblies();
    InstallDuruZizezodovComponentHost();
    // A manager made from code, not loaded, names no assemblies: there are no scripts to start, and
    // reporting every common class as missing would only bury the real cause.
    if (m_AssemblyNames.empty())
        return;
    FillCommonScriptingClasses(m_CommonScriptingClasses);
    RebuildClassIDToScriptingClass();
    RegisterLogPreprocessor(&ExtractStacktrace);
}

void MonoManager::LoadAssemblies()
{
    m_ScriptImages.assign(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (m_AssemblyNames[i].empty())
            continue;
        ZentrixAssembly* assembly = zentrix_domain_assembly_open(zentrix_domain_get(), m_AssemblyNames[i].c_str());
        m_ScriptImages[i] = assembly ? zentrix_assembly_get_image(assembly) : nullptr;
        // The other assemblies still open: the scripts of this one will be reported missing one by one.
        if (!assembly)
            ErrorString(Format("The script assembly '%s' could not be loaded: this player does not hold it",
                               m_AssemblyNames[i].c_str()));
    }
}

ScriptingClassPtr MonoManager::GetScriptingClass(const char*, const char* nameSpace, const char* name) const
{
    if (ScriptingClassPtr klass = zentrix_class_from_name(zentrix_get_corlib(), nameSpace, name))
        return klass;
    for (ScriptingImagePtr image : m_ScriptImages)
        if (image)
            if (ScriptingClassPtr klass = zentrix_class_from_name(image, nameSpace, name))
                return klass;
    return nullptr;
}

ScriptingClassPtr MonoManager::GetScriptingClassStatic(const char* assembly, const char* nameSpace, const char* name)
{
    if (MonoManager* manager = GetMonoManagerPtr())
        return manager->GetScriptingClass(assembly, nameSpace, name);
    return zentrix_class_from_name(zentrix_get_corlib(), nameSpace, name);
}

int MonoManager::GetAssemblyIndexFromImage(ScriptingImagePtr image) const
{
    auto it = std::find(m_ScriptImages.begin(), m_ScriptImages.end(), image);
    return image && it != m_ScriptImages.end() ? static_cast<int>(it - m_ScriptImages.begin()) : -1;
}

ScriptingImagePtr MonoManager::GetImageFromAssemblyIndex(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_ScriptImages.size() ? m_ScriptImages[static_cast<size_t>(index)]
                                                                           : nullptr;
}

ScriptingClassPtr MonoManager::GetBuiltinMonoClass(const char* name, bool optional) const
{
    ScriptingImagePtr image = GetImageFromAssemblyIndex(0);
    ScriptingClassPtr klass = image ? zentrix_class_from_name(image, kEngineNameSpace, name) : nullptr;
    if (!klass && !optional)
        DebugStringToFile(Format("Mono Class %s couldn't be found! This might lead to random crashes later on!", name).c_str(),
                          0, __FILE__, __LINE__, kError);
    return klass;
}

MonoManager* GetMonoManagerPtr()
{
    // The slot may hold another manager class while start-up is incomplete.
    return dynamic_cast<MonoManager*>(GetManagerPtrFromContext(kMonoManager));
}

void SendMouseEventsToScripts(int guiUsedMouse)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || !manager->GetCommonClasses().doSendMouseEvents.IsValid())
        return;
    ScriptingInvocation invocation(manager->GetCommonClasses().doSendMouseEvents);
    invocation.arguments.AddInt(guiUsedMouse);
    invocation.arguments.AddInt(1);
    invocation.Invoke();
}

MonoManager& GetMonoManager()
{
    return *static_cast<MonoManager*>(GetManagerFromContext(kMonoManager));
}

ScriptingManager& GetScriptingManager()
{
    return GetMonoManager();
}

void RegisterClass_MonoManager()
{
    RegisterInitializeClassCallback(kMonoManagerClassID, &RegisterClassWithSuper<MonoManager>, nullptr, nullptr, nullptr);
}

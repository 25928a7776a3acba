// Scene settings: the stored occlusion data (loaded by the occlusion kit) and the scene registry's
// lifetime.
#include "Runtime/Camera/SceneSettings.h"

#include <cstring>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Platform/OcclusionKit/OcclusionData.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Utilities/LogAssert.h"

template<>
const char* PPtrTypeString<Renderer>()
{
    return "PPtr<Renderer>";
}

template<>
const char* PPtrTypeString<OcclusionPortal>()
{
    return "PPtr<OcclusionPortal>";
}

SceneSettings::SceneSettings(ObjectMemLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_RefusedBytes(kMemDynamicArray), m_PVSObjectsArray(kMemDynamicArray),
      m_PVSPortalsArray(kMemDynamicArray)
{
}

SceneSettings::~SceneSettings()
{
    Velto::Scene* scene = Velto::GetScenePtr();
    // The scene is told only if it uses this very data; it may be gone already, or set up from
    // other settings. This has to come before the release below, or the scene would keep pointers
    // to freed data.
    if (scene != nullptr && m_UmbraTome.tome != nullptr && scene->GetUmbraTome().tome == m_UmbraTome.tome &&
        scene->GetUmbraTome().context == m_UmbraTome.context)
        scene->CleanupPVSAndRequestRebuild();
    ReleaseOcclusionData();
}

void SceneSettings::ReleaseOcclusionData()
{
    if (m_UmbraTome.tome != nullptr)
        Occlusion::TomeLoader::freeTome(m_UmbraTome.tome);
    // Clearing the pointers after the free makes repeated calls harmless.
    m_UmbraTome = UmbraTomeData();
    m_RefusedBytes.clear();
}

template<class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The occlusion data's own byte image exists only in the stream.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // When writing, the image comes from the loaded data or else from the refused bytes; with
    // neither, an empty array is written.
    if constexpr (!TransferFunction::IsReading())
    {
        if (m_UmbraTome.tome != nullptr)
        {
            const size_t size = m_UmbraTome.tome->getSize();
            bytes.resize_uninitialized(size);
            if (size > 0)
                std::memcpy(bytes.data(), m_UmbraTome.tome->getBytes(), size);
        }
        else if (!m_RefusedBytes.empty())
        {
            bytes.resize_uninitialized(m_RefusedBytes.size());
            std::memcpy(bytes.data(), m_RefusedBytes.data(), m_RefusedBytes.size());
        }
    }
    transfer.Transfer(bytes, "m_PVSData");
    // The byte array can have any length, so the stream is padded before the next field.
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // Runs for an empty array too, so that reading over an object that had data releases the
        // old data.
        LoadOcclusionBytes(bytes.data(), bytes.size(), true);
    }
    // Reading and writing share this field order, so moving a line changes the stored layout.
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

void SceneSettings::LoadOcclusionBytes(const uint8_t* bytes, size_t size, bool warn)
{
    // Drops the loaded data and the refused bytes first, so at most one of them is held
    // afterwards. The input must therefore not point into either of them.
    ReleaseOcclusionData();
    if (size == 0)
        return;
    const Occlusion::Tome* tome = Occlusion::TomeLoader::loadFromBuffer(bytes, size);
    if (tome->getStatus() != Occlusion::kTomeOk)
    {
        // One line for the level: its occlusion data is not used and it culls by frustum.
        if (warn)
            WarningString(std::string("Loading deprecated Occlusion Culling is not supported. Please rebake the "
                                  "occlusion culling data. (") +
                      tome->getStatusText() + ")");
        // A refused load still returns an object that has to be freed, but only after the warning
        // has read its status text.
        Occlusion::TomeLoader::freeTome(tome);
        m_RefusedBytes.assign(bytes, bytes + size);
        return;
    }
    m_UmbraTome.tome = tome;
    m_UmbraTome.context = nullptr;
}

void SceneSettings::SetOcclusionData(const uint8_t* bytes, size_t size)
{
    LoadOcclusionBytes(bytes, size, false);
}

void SceneSettings::InitializeClass()
{
    Velto::Scene::InitializeClass();
}

void SceneSettings::CleanupClass()
{
    Velto::Scene::CleanupClass();
}

void SceneSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // By now the data and both arrays have been read, so the scene can drop its old setup and ask
    // for a new one. The scene may not exist yet or any more.
    if (Velto::Scene* scene = Velto::GetScenePtr())
        scene->CleanupPVSAndRequestRebuild();
}

SceneSettings* GetSceneSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kSceneSettings);
    // An empty slot and an object of another class both give null.
    return manager != nullptr && manager->IsDerivedFrom(kSceneSettingsClassID) ? static_cast<SceneSettings*>(manager)
                                                                               : nullptr;
}

SceneSettings& GetSceneSettings()
{
    // Dereferences without a check, so call it only while a level's settings are present;
    // otherwise use GetSceneSettingsPtr.
    return *GetSceneSettingsPtr();
}

void RegisterClass_SceneSettings()
{
    // Ties the scene's lifetime to this class: GetScenePtr returns null outside the span between
    // the two hooks.
    RegisterInitializeClassCallback(kSceneSettingsClassID, &RegisterClassWithSuper<SceneSettings>,
                                    &SceneSettings::InitializeClass, nullptr, &SceneSettings::CleanupClass);
}

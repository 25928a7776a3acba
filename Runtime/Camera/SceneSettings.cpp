// Scene settings: the stored occlusion data (handed to the occlusion kit), the scene registry's
// lifetime, and the null occlusion kit of this platform.
#include "Runtime/Camera/SceneSettings.h"

#include <cstring>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/OcclusionKit.h"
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

namespace
{
// Data baked for a kit this platform does not have: every buffer is refused as an unsupported format.
class NullOcclusionKit : public OcclusionKit
{
public:
    const void* LoadFromBuffer(const uint8_t*, size_t, int& status) override
    {
        status = 1;
        return nullptr;
    }
    size_t GetSize(const void*) const override { return 0; }
    void Free(const void*) override {}
};

NullOcclusionKit s_NullOcclusionKit;
OcclusionKit* s_OcclusionKit = &s_NullOcclusionKit;
} // namespace

OcclusionKit& GetOcclusionKit()
{
    return *s_OcclusionKit;
}

void SetOcclusionKit(OcclusionKit* kit)
{
    s_OcclusionKit = kit != nullptr ? kit : &s_NullOcclusionKit;
}

SceneSettings::SceneSettings(ObjectMemLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_PVSObjectsArray(kMemDynamicArray), m_PVSPortalsArray(kMemDynamicArray)
{
}

SceneSettings::~SceneSettings()
{
    Velto::Scene* scene = Velto::GetScenePtr();
    if (scene != nullptr && m_UmbraTome.tome != nullptr && scene->GetUmbraTome().tome == m_UmbraTome.tome &&
        scene->GetUmbraTome().context == m_UmbraTome.context)
        scene->CleanupPVSAndRequestRebuild();
    ReleaseOcclusionData();
}

void SceneSettings::ReleaseOcclusionData()
{
    if (m_UmbraTome.tome != nullptr)
        GetOcclusionKit().Free(m_UmbraTome.tome);
    m_UmbraTome = UmbraTomeData();
}

template<class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The occlusion data's own byte image exists only in the stream.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if constexpr (!TransferFunction::IsReading())
    {
        if (m_UmbraTome.tome != nullptr)
        {
            const size_t size = GetOcclusionKit().GetSize(m_UmbraTome.tome);
            bytes.resize_uninitialized(size);
            if (size > 0)
                std::memcpy(bytes.data(), m_UmbraTome.tome, size);
        }
    }
    transfer.Transfer(bytes, "m_PVSData");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        ReleaseOcclusionData();
        if (!bytes.empty())
        {
            int status = 0;
            const void* tome = GetOcclusionKit().LoadFromBuffer(bytes.data(), bytes.size(), status);
            if (status != 0)
            {
                WarningString("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion "
                              "culling data.");
                if (tome != nullptr)
                    GetOcclusionKit().Free(tome);
                tome = nullptr;
            }
            m_UmbraTome.tome = tome;
            m_UmbraTome.context = nullptr;
        }
    }
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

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
    if (Velto::Scene* scene = Velto::GetScenePtr())
        scene->CleanupPVSAndRequestRebuild();
}

SceneSettings* GetSceneSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kSceneSettings);
    return manager != nullptr && manager->IsDerivedFrom(kSceneSettingsClassID) ? static_cast<SceneSettings*>(manager)
                                                                               : nullptr;
}

SceneSettings& GetSceneSettings()
{
    return *GetSceneSettingsPtr();
}

void RegisterClass_SceneSettings()
{
    RegisterInitializeClassCallback(kSceneSettingsClassID, &RegisterClassWithSuper<SceneSettings>,
                                    &SceneSettings::InitializeClass, nullptr, &SceneSettings::CleanupClass);
}

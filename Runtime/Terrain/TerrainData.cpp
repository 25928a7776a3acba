// TerrainData: users and change notification, the threaded and main-thread load steps, destruction order
// and the stored form.
#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Terrain/TerrainManager.h"

// Takes freshly loaded terrain databases through validation and rebuilding of derived data, then
// tells the game objects that use them to drop what they built. Reading in Transfer clears
// m_Validated, and whichever of AwakeFromLoadThreaded or AwakeFromLoad runs first does the check,
// so a threaded load does not repeat it on the main thread. Users are held as references without
// ownership, and one that no longer resolves is skipped when a message goes out.
TerrainData::TerrainData(ObjectMemLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_SplatDatabase(this)
    , m_TreeDatabase(*this)
    , m_DetailDatabase(this, &m_TreeDatabase)
    , m_Heightmap(this)
{
}

TerrainData::~TerrainData()
{
    // Users hear of the destruction while every database is still intact.
    UpdateUsers(kWillBeDestroyed);
    m_Users.clear();
}

bool TerrainData::HasUser(Velto::GameObject* user) const
{
    return m_Users.count(PPtr<Velto::GameObject>(user)) != 0;
}

void TerrainData::AddUser(Velto::GameObject* user)
{
    // A set holds one entry per reference, so a user added twice still gets one message per change
    // and one RemoveUser is enough.
    m_Users.insert(PPtr<Velto::GameObject>(user));
}

void TerrainData::RemoveUser(Velto::GameObject* user)
{
    m_Users.erase(PPtr<Velto::GameObject>(user));
}

void TerrainData::UpdateUsers(ChangedFlags flags)
{
    // A user's handler may add or remove users; walk a copy.
    const std::set<PPtr<Velto::GameObject>> users = m_Users;
    for (const PPtr<Velto::GameObject>& reference : users)
    {
        Velto::GameObject* user = reference.Resolve();
        if (user == nullptr)
            continue;
        MessageData data;
        data.SetInt(int(flags));
        user->SendMessageAny(kTerrainChanged, data);
    }
}

void TerrainData::ValidateLoadedData()
{
    if (m_Validated)
        return;
    m_Validated = true;
    m_Heightmap.ValidateLoadedData();
    m_SplatDatabase.ValidateLoadedData();
    m_DetailDatabase.ValidateLoadedData();
}

void TerrainData::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    ValidateLoadedData();
    // Done ahead of the main-thread step, which after a threaded load calls UploadBasemap instead
    // of RecalculateBasemapIfDirty.
    m_SplatDatabase.RecalculateBasemap(false);
    m_DetailDatabase.SetDetailPrototypesDirty();
    m_DetailDatabase.GenerateTextureAtlasThreaded();
}

void TerrainData::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ValidateLoadedData();
    m_SplatDatabase.AwakeFromLoad(mode);
    m_DetailDatabase.SetDetailPrototypesDirty();
    if (mode & kDidLoadThreaded)
        m_DetailDatabase.UpdateDetailPrototypesIfDirty();
    m_TreeDatabase.RefreshPrototypes();
    // A TerrainInstance that receives this flag deletes its renderer sets, so the next cull builds
    // them from the new data.
    UpdateUsers(kFlushEverythingImmediately);
    m_Heightmap.AwakeFromLoad();
    if (mode & kDidLoadThreaded)
        m_SplatDatabase.UploadBasemap();
    else
        m_SplatDatabase.RecalculateBasemapIfDirty();
}

void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    m_TreeDatabase.ValidateTrees();
}

void TerrainData::InitializeClass()
{
    TerrainManager::InitializeClass();
}

void TerrainData::CleanupClass()
{
    TerrainManager::CleanupClass();
}

template<class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kMetaHidden);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kMetaHidden);
    transfer.Transfer(m_Heightmap, "m_Heightmap", kMetaHidden);
    // Writing keeps the flag; only newly read data has to pass ValidateLoadedData again.
    if (transfer.IsReading())
        m_Validated = false;
}

IMPLEMENT_OBJECT_SERIALIZE(TerrainData)

void RegisterClass_TerrainData()
{
    // Ties the terrain manager's lifetime to this class: the first callback creates it and the
    // last deletes it.
    RegisterInitializeClassCallback(kTerrainDataClassID, &RegisterClassWithSuper<TerrainData>,
                                    &TerrainData::InitializeClass, nullptr, &TerrainData::CleanupClass);
}

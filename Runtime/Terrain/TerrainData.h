// TerrainData: the terrain asset. It owns the four databases of one terrain (splats, trees, details,
// heightmap), keeps the game objects that use it and tells them about changes with "OnTerrainChanged".
#pragma once

#include <set>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

class TerrainData : public NamedObject
{
public:
    typedef NamedObject Super;

    enum ChangedFlags
    {
        kNoChange = 0,
        kHeightmap = 1,
        kTreeInstances = 2,
        kDelayedHeightmapUpdate = 4,
        kFlushEverythingImmediately = 8,
        kRemoveDirtyDetailsImmediately = 16,
        kWillBeDestroyed = 256,
    };

    TerrainData(ObjectMemLabel label, ObjectCreationMode mode);
    ~TerrainData() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kTerrainDataClassID; }
    int GetClassIDVirtualInternal() const override { return kTerrainDataClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    void CheckConsistency() override;

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

    bool HasUser(Velto::GameObject* user) const;
    void AddUser(Velto::GameObject* user);
    void RemoveUser(Velto::GameObject* user);
    // Sends "OnTerrainChanged" with the flags to every user that still resolves, in instance order.
    void UpdateUsers(ChangedFlags flags);
    int GetUserCount() const { return int(m_Users.size()); }

    static void InitializeClass();
    static void CleanupClass();

private:
    // Checks the loaded databases once before anything reads them.
    void ValidateLoadedData();

    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<PPtr<Velto::GameObject>> m_Users;
    bool m_Validated = false;
};

void RegisterClass_TerrainData();

// OffMeshLink: the component that owns one off-mesh link, either a connection baked into a tile (named
// by its polygon reference; the component sets its owner, cost and access) or a dynamic link between
// two transforms, added to the tile store at run time and rebuilt when the mesh changes or an end moves.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Transform;

class OffMeshLink : public Behaviour
{
public:
    typedef Behaviour Super;
    // The "Not Walkable" layer: a link on it is never added.
    static const uint32_t kNotWalkableLayer = 1;

    OffMeshLink(ObjectMemLabel label, ObjectCreationMode mode);
    ~OffMeshLink() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kOffMeshLinkClassID; }
    int GetClassIDVirtualInternal() const override { return kOffMeshLinkClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override {}
    void SmartReset() override {}
    void AddToManager() override;
    void RemoveFromManager() override;

    // Removes the dynamic link from the store (and, with `unregister`, the component from the manager).
    void DisableDynamic(bool unregister);
    void EnableDynamic();
    void UpdatePositions();
    void UpdateMovedPositions();
    bool ShouldUpdateDynamic() const;
    void OnNavMeshCleanup();
    void OnNavMeshChanged();

    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    uint32_t GetDynamicLink() const { return m_DynamicLink; }
    bool GetNeedsUpdate() const { return m_NeedsUpdate; }

    void SetStart(Transform* start);
    void SetEnd(Transform* end);

    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    uint32_t m_NavMeshLayer;
    bool m_AutoUpdatePositions;
    uint32_t m_DtPolyRef;
    float m_CostOverride;
    bool m_BiDirectional;
    bool m_Activated;

private:
    void Register();

    bool m_NeedsUpdate;
    uint32_t m_DynamicLink;
    int m_ManagerIndex;
};

void RegisterClass_OffMeshLink();

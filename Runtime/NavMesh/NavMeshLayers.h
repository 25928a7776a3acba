// NavMeshLayers: the global manager with the names and travel costs of the 32 navigation layers.
#pragma once

#include <string>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

class NavMeshLayers : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static const int kLayerCount = 32;
    static const int kBuiltinLayerCount = 3;

    // editType bits: what a tool may change of the layer.
    enum
    {
        kEditName = 1,
        kEditCost = 2,
    };

    struct NavMeshLayerData
    {
        std::string name;
        float cost;
        int editType;

        DECLARE_SERIALIZE(NavMeshLayerData)
    };

    NavMeshLayers(ObjectMemLabel label, ObjectCreationMode mode);

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kNavMeshLayersClassID; }
    int GetClassIDVirtualInternal() const override { return kNavMeshLayersClassID; }

    void Reset() override;

    // The layer's cost; outside 0..31 logs "Index out of bounds" and gives 0.
    float GetLayerCost(int index) const;
    const NavMeshLayerData& GetLayer(int index) const { return m_Layers[index]; }
    NavMeshLayerData& GetLayer(int index) { return m_Layers[index]; }

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

template<class TransferFunction>
void NavMeshLayers::NavMeshLayerData::Transfer(TransferFunction& transfer)
{
    // A field that may not be edited is marked so (16); editType itself never is editable (17).
    const TransferMetaFlags locked = static_cast<TransferMetaFlags>(16);
    transfer.Transfer(name, "name", (editType & kEditName) ? kNoTransferFlags : locked);
    transfer.Transfer(cost, "cost", (editType & kEditCost) ? kNoTransferFlags : locked);
    transfer.Transfer(editType, "editType", static_cast<TransferMetaFlags>(17));
}

// Manager-context slot 15; null before the main data is loaded.
NavMeshLayers* GetNavMeshLayersPtr();

void RegisterClass_NavMeshLayers();

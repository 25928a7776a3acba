// NavMeshLayers: defaults, stored form and cost look-up.
#include "Runtime/NavMesh/NavMeshLayers.h"

#include <cstdio>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/LogAssert.h"

// Fills the layer table with neutral values, gives the built-in layers their names and costs on
// Reset, and answers cost look-ups. The editType bits set here decide which fields the stored form
// marks as locked. The table is stored one entry at a time under a name made from its index.
NavMeshLayers::NavMeshLayers(ObjectMemLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    for (NavMeshLayerData& layer : m_Layers)
    {
        layer.cost = 1.0f;
        layer.editType = 0;
    }
}

void NavMeshLayers::Reset()
{
    Super::Reset();
    m_Layers[0].name = "Default";
    m_Layers[0].cost = 1.0f;
    m_Layers[0].editType = kEditCost;
    m_Layers[1].name = "Not Walkable";
    m_Layers[1].cost = 1.0f;
    // No edit bits: both the name and the cost are locked when transferred.
    m_Layers[1].editType = 0;
    m_Layers[2].name = "Jump";
    m_Layers[2].cost = 2.0f;
    m_Layers[2].editType = kEditCost;
    // User layers keep their names.
    for (int i = kBuiltinLayerCount; i < kLayerCount; ++i)
    {
        m_Layers[i].cost = 1.0f;
        m_Layers[i].editType = kEditName | kEditCost;
    }
}

float NavMeshLayers::GetLayerCost(int index) const
{
    // Negative indices are refused like those past the end.
    if (index < 0 || index >= kLayerCount)
    {
        // The 0 returned here is below every default cost, so callers should check the index
        // rather than rely on the result.
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return m_Layers[index].cost;
}

template<class TransferFunction>
void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    char name[32];
    for (int i = 0; i < kLayerCount; ++i)
    {
        // The names serve as storage keys, so changing them or kBuiltinLayerCount would lose saved
        // values. User layers count from 0 again: index 3 is "User Layer 0", index 31 "User Layer
        // 28".
        if (i < kBuiltinLayerCount)
            std::snprintf(name, sizeof(name), "Built-in Layer %d", i);
        else
            std::snprintf(name, sizeof(name), "User Layer %d", i - kBuiltinLayerCount);
        transfer.Transfer(m_Layers[i], name);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)

NavMeshLayers* GetNavMeshLayersPtr()
{
    Object* manager = GetManagerPtrFromContext(kNavMeshLayers);
    // The class is checked before the cast; an empty slot or another type gives null.
    return manager != nullptr && manager->IsDerivedFrom(kNavMeshLayersClassID) ? static_cast<NavMeshLayers*>(manager)
                                                                                : nullptr;
}

void RegisterClass_NavMeshLayers()
{
    RegisterInitializeClassCallback(kNavMeshLayersClassID, &RegisterClassWithSuper<NavMeshLayers>, nullptr, nullptr,
                                    nullptr);
}

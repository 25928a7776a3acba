// HeightmapData: one terrain of a navigation mesh asset, its world position and its data asset.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

struct HeightmapData
{
    Vector3f position;
    PPtr<Object> terrainData;

    DECLARE_SERIALIZE(HeightmapData)
};

template<class TransferFunction>
void HeightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position");
    transfer.Transfer(terrainData, "terrainData");
}

// PreloadData: its stored form and registration.
#include "Runtime/Misc/Loading/PreloadData.h"

#include "Runtime/Serialize/SerializeUtility.h"

template<class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}

IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

void RegisterClass_PreloadData()
{
    RegisterInitializeClassCallback(kPreloadDataClassID, &RegisterClassWithSuper<PreloadData>, nullptr, nullptr,
                                    nullptr);
}

// Renderer: stored form and registration.
#include "Runtime/Camera/Renderer.h"

#include "Runtime/Serialize/SerializeUtility.h"

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex");
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

void RegisterClass_Renderer()
{
    RegisterInitializeClassCallback(kRendererClassID, &RegisterClassWithSuper<Renderer>, nullptr, nullptr, nullptr);
}

// Transfer routines of the fixture's stored stand-ins.
#include "Tests/Runtime/BaseClasses/ComponentRulesFixture.h"

#include "Runtime/Serialize/SerializeUtility.h"

template<class TransferFunction>
void ReferencingComponent::Transfer(TransferFunction& transfer)
{
    // The base class's data goes through the transfer first, then the two references and the
    // value, each under its member name.
    Super::Transfer(transfer);
    transfer.Transfer(m_Target, "m_Target");
    transfer.Transfer(m_Outside, "m_Outside");
    transfer.Transfer(m_Value, "m_Value");
}
IMPLEMENT_OBJECT_SERIALIZE(ReferencingComponent)

template<class TransferFunction>
void TestMaterial::Transfer(TransferFunction& transfer)
{
    // Same order here: base data first, then the one stored value.
    Super::Transfer(transfer);
    transfer.Transfer(m_Shininess, "m_Shininess");
}
IMPLEMENT_OBJECT_SERIALIZE(TestMaterial)

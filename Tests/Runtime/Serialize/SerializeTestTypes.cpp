// Transfer routines of the serialization test classes.
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"

// Each routine here lists a class's stored fields once, and the same list serves reading and
// writing, depending on the transfer object passed in. The call order is the order of the fields
// in a binary stream, so a moved, added or dropped line changes the layout. Base class data comes
// first.
template<class TransferFunction>
void AllFieldsAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Transfer(m_Order, "m_Order");
    transfer.Align();
    transfer.Transfer(m_Weight, "m_Weight");
    transfer.Transfer(m_Precise, "m_Precise");
    transfer.Transfer(m_Big, "m_Big");
    transfer.Transfer(m_Mask, "m_Mask");
    transfer.Transfer(m_Title, "m_Title");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Records, "m_Records");
    transfer.Transfer(m_Table, "m_Table");
    transfer.Transfer(m_Tags, "m_Tags");
    transfer.Transfer(m_Strong, "m_Strong", kMetaStrongReference);
    transfer.Transfer(m_Weak, "m_Weak");
    unsigned blobSize = static_cast<unsigned>(m_Blob.size());
    transfer.TransferTypeless(&blobSize, "m_Blob");
    // When reading, the call above has put the stored length into blobSize. The vector must grow
    // before data() is taken: an empty blob reading 5 stored bytes goes from 0 to 5 first.
    if (transfer.IsReading())
        m_Blob.resize(blobSize);
    transfer.TransferTypelessData(blobSize, m_Blob.data());
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Matrix, "m_Matrix");
    transfer.Transfer(m_Color, "m_Color");
}
IMPLEMENT_OBJECT_SERIALIZE(AllFieldsAsset)

template<class TransferFunction>
void OtherAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Count, "m_Count");
}
IMPLEMENT_OBJECT_SERIALIZE(OtherAsset)

template<class TransferFunction>
void ScriptLikeBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    // The flag is not stored, so it must be set before reading; otherwise m_Next would start at
    // the bytes of m_Extra.
    if (hasExtraField)
        transfer.Transfer(m_Extra, "m_Extra");
    transfer.Transfer(m_Next, "m_Next", kMetaStrongReference);
    transfer.Transfer(m_Observer, "m_Observer");
}
IMPLEMENT_OBJECT_SERIALIZE(ScriptLikeBehaviour)

// TextAsset: replacing the text and the stored form (text, then path name).
#include "Runtime/Mono/TextAsset.h"

#include "Runtime/Serialize/SerializeUtility.h"

bool TextAsset::SetScript(const std::string& text, bool)
{
    m_Script = text;
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string s_Empty;
    return s_Empty;
}

template<class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", kMetaHidden);
    transfer.Transfer(m_PathName, "m_PathName", kMetaHidden);
}

IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

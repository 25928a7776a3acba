// TextAsset: the plain text asset, base of script assets and shaders (its text and path name).
#pragma once

#include <string>

#include "Runtime/BaseClasses/NamedObject.h"

class TextAsset : public NamedObject
{
public:
    typedef NamedObject Super;
    TextAsset(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static constexpr int GetClassIDStatic() { return kTextAssetClassID; }
    int GetClassIDVirtualInternal() const override { return kTextAssetClassID; }

    const std::string& GetScript() const { return m_Script; }
    void SetScript(const std::string& text) { m_Script = text; }

protected:
    std::string m_PathName;
    std::string m_Script;
};

void RegisterClass_TextAsset();

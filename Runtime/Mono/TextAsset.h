// TextAsset: the plain text asset, base of script assets and shaders (its text and path name).
#pragma once

#include <string>

#include "Runtime/BaseClasses/NamedObject.h"

class TextAsset : public NamedObject
{
public:
    typedef NamedObject Super;
    TextAsset(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kTextAssetClassID; }
    int GetClassIDVirtualInternal() const override { return kTextAssetClassID; }

    const std::string& GetScript() const { return m_Script; }
    // Replaces the text; the dirty flag is accepted for callers that track edits and not used here.
    virtual bool SetScript(const std::string& text, bool dirty);
    virtual void SetScript(const std::string& text) { SetScript(text, false); }
    void SetScriptDontDirty(const std::string& text) { m_Script = text; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& pathName) { m_PathName = pathName; }
    // A plain text names no script class.
    virtual const std::string& GetScriptClassName() const;

protected:
    std::string m_PathName;
    std::string m_Script;
};

void RegisterClass_TextAsset();

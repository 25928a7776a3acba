// Font: the font asset. Here its class identity; glyphs, the glyph-cache texture and text generation
// come with the text subsystem.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class Font : public NamedObject
{
public:
    typedef NamedObject Super;
    Font(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static constexpr int GetClassIDStatic() { return kFontClassID; }
    int GetClassIDVirtualInternal() const override { return kFontClassID; }
};

void RegisterClass_Font();

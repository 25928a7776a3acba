// Renderer: the base of drawable components; here only its lightmap slot, which level loading shifts when
// an additive level's lightmaps join the current ones.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferBase.h"

class Renderer : public Velto::Component
{
public:
    typedef Velto::Component Super;
    Renderer(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Component(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kRendererClassID; }
    int GetClassIDVirtualInternal() const override { return kRendererClassID; }

    // 255 means no lightmap; 254 lightmaps only for the editor's preview.
    static constexpr int kNoLightmap = 255;
    static constexpr int kLightmapEditorOnly = 254;

    int GetLightmapIndexInt() const { return m_LightmapIndex; }
    void SetLightmapIndexInt(int index) { m_LightmapIndex = static_cast<UInt8>(index); }
    bool IsLightmappedForRendering() const { return m_LightmapIndex < kLightmapEditorOnly; }

private:
    UInt8 m_LightmapIndex = kNoLightmap;
};

// Concrete renderers register it as their base; it joins the class list with the first of them.
void RegisterClass_Renderer();

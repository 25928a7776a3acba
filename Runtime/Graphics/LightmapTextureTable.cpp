// The lightmap settings' texture identifier table: resolved here, where the texture classes live.
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Graphics/Texture.h"

void LightmapSettings::Rebuild()
{
    m_TextureIDs.assign(m_Lightmaps.size() * 3, TextureID());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        const PPtr<Object> references[2] = {m_Lightmaps[i].m_Lightmap, m_Lightmaps[i].m_IndirectLightmap};
        for (int k = 0; k < 2; ++k)
        {
            Object* object = references[k].Resolve();
            if (object != nullptr && object->IsDerivedFrom(kTextureClassID))
                m_TextureIDs[i * 3 + size_t(k)] = static_cast<Texture*>(object)->GetTextureID();
        }
        // The third texture is never stored: always none.
    }
}

// Graphics capabilities that let render textures of any format be made on a device that cannot tell, for a
// scope: the capabilities come back as they were when the scope ends, however it ends.
#pragma once

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace testsupport
{
class ScopedRenderTextureCaps
{
public:
    ScopedRenderTextureCaps() : m_Saved(gGraphicsCaps)
    {
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.maxRenderTextureSize = 4096;
        gGraphicsCaps.npotRT = 1;
        for (bool& supported : gGraphicsCaps.supportsRenderTextureFormat)
            supported = true;
    }
    ~ScopedRenderTextureCaps() { gGraphicsCaps = m_Saved; }
    ScopedRenderTextureCaps(const ScopedRenderTextureCaps&) = delete;
    ScopedRenderTextureCaps& operator=(const ScopedRenderTextureCaps&) = delete;

private:
    const GraphicsCaps m_Saved;
};
} // namespace testsupport

// GraphicsCaps: the defaults and the shared post-initialisation.
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/Utilities/SystemInfo.h"

// Holds the one global capability record, gives its format tables their starting values, and
// decides on the pre-pass render loop from capability fields that must already be filled in.
GraphicsCaps gGraphicsCaps;

namespace
{
const int kDepthRTFormat = 1;
} // namespace

GraphicsCaps::GraphicsCaps()
{
    for (int i = 0; i < kTexFormatCount; ++i)
        supportsTextureFormat[i] = i <= 14;
    for (int i = 0; i < kRTFormatCount; ++i)
        supportsRenderTextureFormat[i] = i == 7 || i == 9;
}

void GraphicsCaps::SharedCapsPostInitialize()
{
    SharedCapsPostInitialize(systeminfo::GetPhysicalMemoryMB());
}

void GraphicsCaps::SharedCapsPostInitialize(int physicalMemoryMB)
{
    // A size of 0 means unknown and passes, so 449 fails while 450 and 0 pass.
    const bool enoughMemory = physicalMemoryMB >= kPrePassMinPhysicalMemoryMB || physicalMemoryMB == 0;
    hasPrePassRenderLoop = shaderCaps >= 30 && hasRenderToTexture && supportsRenderTextureFormat[kDepthRTFormat] &&
                           hasRenderTargetStencil && hasTwoSidedStencil && enoughMemory;
}

// TextureSettings: defaults, clamps, the anisotropy rule and the device call.
#include "Runtime/Graphics/TextureSettings.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kStartMinAniso = 1;
const int kStartMaxAniso = 16;

// The current limits; main thread only, like every texture setting.
int gUserMinAniso = kStartMinAniso;
int gUserMaxAniso = kStartMaxAniso;
} // namespace

void TextureSettings::Reset()
{
    m_FilterMode = kTexFilterBilinear;
    m_Aniso = 1;
    m_MipBias = 0.0f;
    m_WrapMode = kTexWrapRepeat;
}

void TextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, int(kTexFilterNearest), int(kTexFilterTrilinear));
    m_WrapMode = std::clamp(m_WrapMode, int(kTexWrapRepeat), int(kTexWrapClamp));
}

int TextureSettings::GetEffectiveAnisoLevel() const
{
    if (m_Aniso == 0 || m_FilterMode == kTexFilterNearest)
        return 1;
    // Raised to the minimum first, then lowered to the maximum: the maximum wins when they cross.
    return std::min(std::max(m_Aniso, gUserMinAniso), gUserMaxAniso);
}

void TextureSettings::Apply(TextureID texture, TextureDimension dimension, bool hasMipMap,
                            TextureColorSpace colorSpace, bool) const
{
    // Through the device the engine talks to: behind a threaded client the parameters must follow the
    // texture's upload on the worker, not reach the real device from this thread first.
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    device->SetTextureParams(texture, dimension, TextureFilterMode(m_FilterMode), TextureWrapMode(m_WrapMode),
                             GetEffectiveAnisoLevel(), hasMipMap, colorSpace);
}

void TextureSettings::SetAnisoLimits(int minimum, int maximum)
{
    gUserMinAniso = minimum;
    gUserMaxAniso = maximum;
    if (gUserMinAniso <= 0)
        ErrorString("gUserMinAniso < 1");
    if (gUserMaxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
}

void TextureSettings::GetAnisoLimits(int& minimum, int& maximum)
{
    minimum = gUserMinAniso;
    maximum = gUserMaxAniso;
}

void TextureSettings::ResetAnisoLimits()
{
    gUserMinAniso = kStartMinAniso;
    gUserMaxAniso = kStartMaxAniso;
}

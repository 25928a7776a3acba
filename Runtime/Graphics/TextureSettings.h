// TextureSettings: a texture's sampler settings (filter, anisotropy, mip bias, wrap), how they reach the
// graphics device, and the process-wide anisotropy limits every texture is held to.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/SerializeTraitsFwd.h"

struct TextureSettings
{
    DECLARE_SERIALIZE(GLTextureSettings)

    int m_FilterMode;  // TextureFilterMode: 0 point, 1 bilinear, 2 trilinear
    int m_Aniso;       // requested anisotropy; 0 switches it off
    float m_MipBias;   // goes to the texture's users, never to the device
    int m_WrapMode;    // TextureWrapMode: 0 repeat, 1 clamp

    TextureSettings() { Reset(); }
    // Bilinear, anisotropy 1, no bias, repeat.
    void Reset();
    // Keeps loaded filter and wrap values inside their enumerations.
    void CheckConsistency();

    // The anisotropy the device gets: 1 for point filtering or anisotropy 0, else the requested level
    // held inside the current limits.
    int GetEffectiveAnisoLevel() const;
    // Sends filter, wrap and anisotropy to the device for one texture. The last flag is accepted for
    // callers that pass it and changes nothing.
    void Apply(TextureID texture, TextureDimension dimension, bool hasMipMap, TextureColorSpace colorSpace,
               bool unused = false) const;

    // The limits stay stored even when out of range; the error only reports them.
    static void SetAnisoLimits(int minimum, int maximum);
    static void GetAnisoLimits(int& minimum, int& maximum);
    // Back to the start-up limits 1 and 16 (class initialization and tests).
    static void ResetAnisoLimits();
};

template<class TransferFunction>
void TextureSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
}

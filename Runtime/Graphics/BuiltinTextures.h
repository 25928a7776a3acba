// The engine's built-in generated textures: plain colours, a flat normal map, a grey ramp, a halo, the
// light attenuation lookup, a random-rotation noise, a dither mask volume and the default texture of
// each dimension; made once in code and named by the device's built-in texture slots.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture;
class Texture2D;

namespace builtintex
{
const int kBuiltinTextureSlotCount = 14;

// Makes every texture once (a second call does nothing), then fills the slots.
void GenerateBuiltinTextures();
// Fills the device's built-in texture slots. Binding a slot needs the shader library's texture
// environments; until the shader system installs its filler (SetSlotFiller) this does nothing.
void ReinitBuiltinTextures();
// The filler gets each slot, its texture (null when the device lacks the kind) and the index of the
// built-in vector parameter that receives the texture's texel and device size.
typedef void (*SlotFiller)(int slot, Texture* texture, int texelSizeParam);
void SetSlotFiller(SlotFiller filler);

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
TextureID GetBlackTextureID();
TextureID GetDefaultTexture(TextureDimension dimension);
// What slot `slot` holds and where its sizes go; null and -1 outside the table.
Texture* GetSlotTexture(int slot);
int GetSlotTexelSizeParam(int slot);

// Forgets the generated set (the objects stay with the object registry); tests and clean-up.
void ResetBuiltinTexturesForTests();
} // namespace builtintex

// Light falloff over the normalised distance: 1 / (1 + 25x), faded linearly to 0 from 0.64 to 1.
float AttenuateLightNormalized(float distance);

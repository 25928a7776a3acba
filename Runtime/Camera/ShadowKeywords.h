// Shadow keywords, the soft-shadow switches, the screen-space shadow blur and the cascade values the
// shaders read. The render loops switch shaders between their shadowed and unshadowed variants with the
// global keywords set here.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class RenderTexture;

bool CheckPlatformSupportsShadows();
bool GetSoftShadowsEnabled();
void SetNoShadowsKeywords();
// lightType: 0 spot, 1 directional, 2 point; shadowType 0 none, 1 hard, 2 soft.
void SetShadowsKeywords(int lightType, int shadowType, bool screenSpace, bool softEnabled);

// The blur's screen factor: window width / 640 × height / 480, clamped to [1, 2].
float CalculateShadowBlurScreenFactor(float windowWidth, float windowHeight);
// The blurred screen-space shadows in a new temporary texture; the input goes back to the pool. Without a
// blur shader the input is returned unblurred.
RenderTexture* BlurScreenShadowMap(RenderTexture* screenShadows, float farClip, float softness, float softnessFade);
// What the last blur used: whether the rotated shader drew, the spread and the eight tap offsets.
struct ShadowBlurInfo
{
    bool drawn = false;
    bool rotated = false;
    float spread = 0.0f;
    Vector4f offsets[8];
};
const ShadowBlurInfo& GetLastShadowBlurInfo();

void SetCascadedShadowShaderParams(const Matrix4x4f matrices[4], const float splitDistances[5],
                                   const Vector4f splitSpheres[4]);

// Soft shadows' four tap offsets, half a texel of a map of `width` × `height` to either side.
void SetShadowTapOffsets(int width, int height);

// A built-in shader vector when the name is one, else a global shader vector.
void SetShadowShaderVector(const char* name, const Vector4f& value);
void SetShadowShaderMatrix(const char* name, const Matrix4x4f& value);

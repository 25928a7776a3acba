// What cameras, lights and image filters get before the shader module installs its services: no
// render textures (so no filter runs), no textures or materials, gamma colour space and no pixel lights.
#include <gtest/gtest.h>

#include "Runtime/Camera/CameraEffectServices.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/LightingServices.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Registered as the only filter in the second test, where merely being called is the failure.
void NeverRuns(Object*, RenderTexture*, RenderTexture*)
{
    ADD_FAILURE() << "a filter ran without render textures";
}

TEST(NullServicesTest, LightingWithoutTheShaderModuleIsGammaWithoutPixelLightsOrTextures)
{
    // The services are process-wide, so the installed ones are remembered and put back at the end.
    // The checks between are EXPECT, not ASSERT, so a failing one still reaches that restore and
    // later tests do not inherit the null services.
    LightingServices* installed = &GetLightingServices();
    SetLightingServices(nullptr);
    LightingServices& services = GetLightingServices();
    EXPECT_FALSE(IsLinearColorSpaceActive());
    // The colour space is -1 here rather than a real mode, and the check above shows that this
    // does not count as linear.
    EXPECT_EQ(-1, services.GetActiveColorSpace());
    EXPECT_EQ(-1, services.GetValidatedColorSpace());
    EXPECT_EQ(0, services.GetPixelLightCount());
    EXPECT_EQ(0, services.GetGlobalFogMode());
    EXPECT_EQ(0, services.GetQualityShadowResolution());
    EXPECT_EQ(0.0f, services.GetQualityShadowDistance());
    EXPECT_EQ(0, services.GetQualityShadows());
    EXPECT_EQ(1, services.GetQualityShadowProjection());
    EXPECT_EQ(1, services.GetQualityShadowCascades());
    EXPECT_EQ(nullptr, services.GetAttenuationTexture());
    EXPECT_EQ(nullptr, services.GetHaloTexture());
    EXPECT_EQ(nullptr, services.FindBuiltinSpotCookie());
    EXPECT_EQ(nullptr, services.GetHiddenMaterial("Hidden/Internal-Flare"));
    SetLightingServices(installed);
}

TEST(NullServicesTest, ImageFiltersWithoutTheShaderModuleTakeNoBufferAndRunNoFilter)
{
    CameraEffectServices* installed = &GetCameraEffectServices();
    SetCameraEffectServices(nullptr);
    // Cleared first, so the count of one warning below does not depend on whether an earlier test
    // already provoked it.
    ImageFilters::ResetWarningForTests();
    CameraEffectServices& services = GetCameraEffectServices();
    EXPECT_FALSE(services.CanUseRenderTextures());
    EXPECT_FALSE(services.IsLinearColorSpace());
    EXPECT_EQ(nullptr, services.GetTempBuffer(-1, -1, 0, 0, 0, 1, 1));
    EXPECT_EQ(nullptr, services.GetHiddenMaterial("Hidden/BlitCopy"));
    EXPECT_EQ(nullptr, services.FindSupportedShader("Hidden/BlitCopy"));
    EXPECT_EQ(nullptr, services.AsRenderTexture(nullptr));

    ImageFilters filters;
    filters.AddImageFilter(ImageFilter(nullptr, &NeverRuns, false, false));
    // Capturing starts after the filter is added, so only messages from Prepare and DoRender are
    // counted; the two calls together must warn exactly once.
    LogCapture log;
    filters.Prepare(true, false, 1);
    filters.DoRender(nullptr, true, false, false, false);
    EXPECT_EQ(nullptr, filters.GetTargetBeforeOpaque());
    EXPECT_EQ(1u, log.CountContaining("can't use image filters"));
    // Cleared again so the warning provoked here does not silence the one a later test may expect.
    ImageFilters::ResetWarningForTests();
    SetCameraEffectServices(installed);
}
} // namespace

// The tree imposter texture: strip layout and width, redraws only after a turn of a tenth of a degree
// (headings wrapped), the billboard pitch terms, and nothing at all where render textures are unavailable.
#include <gtest/gtest.h>

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Tests/Runtime/Terrain/TerrainSceneFixture.h"

namespace
{
// Checks the imposter texture in two ways: LayOut, WrapAngle and BillboardParamsForPitch are
// called directly with plain numbers, while the fixture tests build an ImposterRenderTexture over
// a terrain's tree database and turn a viewer camera. The angle functions take radians, Turn takes
// degrees. The graphics capabilities are global and are set before the imposter object is
// constructed. A redraw is proved by GetRedrawCount; no pixels are compared.
class ImposterTest : public TerrainSceneFixture
{
protected:
    void Turn(Camera& camera, float pitchDegrees, float headingDegrees)
    {
        camera.GetGameObject().GetTransform().SetLocalEulerAngles(Vector3f(pitchDegrees, headingDegrees, 0));
    }
};
} // namespace

TEST(ImposterLayout, StripsAndWidthFollowTheAspectRatios)
{
    std::vector<Rectf> areas;
    // 128 + 1 + 256 + 1 + 256 + 1 = 643 texels: the nearer power of two is 512.
    EXPECT_EQ(512, ImposterRenderTexture::LayOut({0.5f, 1.0f, 2.0f}, areas));
    ASSERT_EQ(3u, areas.size());
    // One texel of the 512-wide texture. Strips are inset by it on both sides, so x gains g and
    // the width loses 2 * g. Positions are fractions of the 643-texel total, not of 512, so the
    // strips still span the texture after its width is rounded.
    const float g = 1.0f / 512.0f;
    EXPECT_FLOAT_EQ(g, areas[0].x);
    EXPECT_FLOAT_EQ(128.0f / 643.0f - 2 * g, areas[0].width);
    EXPECT_FLOAT_EQ(128.0f / 643.0f + g, areas[1].x);
    // Aspect 2.0 gets a full strip of 256 texels, no wider than aspect 1.0.
    EXPECT_FLOAT_EQ(256.0f / 643.0f - 2 * g, areas[2].width);
    EXPECT_FLOAT_EQ(1.0f, areas[2].height);
    // Three full strips, 771 texels, lie nearer 1,024 than 512: the width rounds up.
    EXPECT_EQ(1024, ImposterRenderTexture::LayOut({1.0f, 1.0f, 1.0f}, areas));
    // A total of exactly 3,000: 2,048 (the limit does not cut it); 40 full strips: cut to 2,048.
    std::vector<float> aspects(11, 1.0f);
    // Eleven full strips take 11 * 257 = 2,827 texels and this one 172 + 1, together 3,000. That
    // is 952 above 2,048 but 1,096 below 4,096.
    aspects.push_back(172.0f / 256.0f);
    EXPECT_EQ(2048, ImposterRenderTexture::LayOut(aspects, areas));
    // 40 * 257 = 10,280 texels would round to 8,192 without the limit.
    EXPECT_EQ(2048, ImposterRenderTexture::LayOut(std::vector<float>(40, 1.0f), areas));
}

TEST(ImposterLayout, AnglesWrapAndPitchGivesTheBillboardTerms)
{
    const float degree = float(M_PI) / 180.0f;
    EXPECT_NEAR(0.07f * degree, ImposterRenderTexture::WrapAngle(0.02f * degree - 359.95f * degree), 1e-6f);
    EXPECT_NEAR(-0.07f * degree, ImposterRenderTexture::WrapAngle(359.95f * degree - 0.02f * degree), 1e-6f);
    // Half a turn keeps its sign: +pi belongs to the range and does not become -pi.
    EXPECT_FLOAT_EQ(float(M_PI), ImposterRenderTexture::WrapAngle(float(M_PI)));
    float out1 = 0, out2 = 0;
    ImposterRenderTexture::BillboardParamsForPitch(30.0f * degree, out1, out2);
    EXPECT_FLOAT_EQ(0.1f, out2);
    EXPECT_NEAR(1.0f - std::cos(30.0f * degree), out1, 1e-6f);
    ImposterRenderTexture::BillboardParamsForPitch(90.0f * degree, out1, out2);
    EXPECT_FLOAT_EQ(1.0f, out2);
    // Looking up (Euler 330 degrees) counts as −30.
    ImposterRenderTexture::BillboardParamsForPitch(330.0f * degree, out1, out2);
    EXPECT_FLOAT_EQ(0.1f, out2);
    // A straight line through 65 degrees (0.5) and 90 degrees (1.0) would give -0.2 at 30 degrees,
    // so the 0.1 expected there does not lie on it.
    ImposterRenderTexture::BillboardParamsForPitch(65.0f * degree, out1, out2);
    EXPECT_FLOAT_EQ(0.5f, out2);
}

TEST_F(ImposterTest, RedrawsOnlyAfterATurnOfATenthOfADegree)
{
    gGraphicsCaps.hasRenderToTexture = true;
    gGraphicsCaps.hasRenderTextureMips = true;
    gGraphicsCaps.supportsRenderTextureFormat[0] = true;
    TerrainData* data = NewTerrain();
    ImposterRenderTexture imposters(data->GetTreeDatabase());
    ASSERT_TRUE(imposters.IsSupported());
    ASSERT_NE(nullptr, imposters.GetTexture());
    EXPECT_TRUE(imposters.GetTexture()->GetMipMap()) << "the recording device is not an OpenGL ES device";
    EXPECT_EQ(13, int(imposters.GetCamera()->GetGameObject().GetHideFlags()));
    EXPECT_FALSE(imposters.GetCamera()->GetEnabled());
    EXPECT_EQ(0u, imposters.GetCamera()->GetCullingMask());

    Camera* viewer = AddCamera(Vector3f(0, 10, 0), Vector3f(0, 0, 10));
    Turn(*viewer, 20.0f, 359.95f);
    imposters.UpdateImposters(*viewer);
    EXPECT_EQ(1, imposters.GetRedrawCount()) << "the first call always draws";
    Turn(*viewer, 20.05f, 359.95f);
    imposters.UpdateImposters(*viewer);
    EXPECT_EQ(1, imposters.GetRedrawCount()) << "0.05 degrees";
    // The pitch returns to 20, so only the heading differs from the drawn view. Without wrapping
    // the difference would be 359.93 degrees and force a redraw.
    Turn(*viewer, 20.0f, 0.02f);
    imposters.UpdateImposters(*viewer);
    EXPECT_EQ(1, imposters.GetRedrawCount()) << "359.95 to 0.02 degrees is 0.07";
    Turn(*viewer, 20.2f, 359.95f);
    imposters.UpdateImposters(*viewer);
    EXPECT_EQ(2, imposters.GetRedrawCount()) << "0.2 degrees";
    float out1 = 0, out2 = 0;
    // The terms follow the redraw: 20.2 degrees gives about 0.0615, and the earlier 20 degrees
    // would give 0.0603, outside the tolerance.
    imposters.GetBillboardParams(out1, out2);
    EXPECT_NEAR(1.0f - std::cos(20.2f * float(M_PI) / 180.0f), out1, 1e-4f);
}

TEST_F(ImposterTest, WithoutRenderTexturesThereIsNothing)
{
    gGraphicsCaps.hasRenderToTexture = false;
    TerrainData* data = NewTerrain();
    ImposterRenderTexture imposters(data->GetTreeDatabase());
    EXPECT_FALSE(imposters.IsSupported());
    EXPECT_EQ(nullptr, imposters.GetTexture());
    EXPECT_EQ(nullptr, imposters.GetCamera());
    Camera* viewer = AddCamera(Vector3f(0, 10, 0), Vector3f(0, 0, 10));
    // There is no camera to draw with here, so the call must report false and leave the count
    // alone.
    EXPECT_FALSE(imposters.UpdateImposters(*viewer));
    EXPECT_EQ(0, imposters.GetRedrawCount());
}

// The light pre-pass on the OpenGL ES devices: default-diffuse quads under a directional, a point and a
// spot light render within 2 per channel of the forward path at interior pixels; a point light holding the
// near plane and one crossing both planes; an object without a pre-pass sub-shader drawn by the forward
// loop after the lighting; the depth texture's own surfaces on OpenGL ES 2 and the resolve on 3.
#include "Tests/Runtime/Camera/EffectPictureFixture.h"

#include "Runtime/Camera/CameraEffectShaderTexts.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightingShaderTexts.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
using namespace effectpictures;

const ColorRGBAf kPrePassAlbedo(0.8f, 0.6f, 0.4f, 1.0f);

class PrePassPictures : public EffectPictureFixture
{
protected:
    void SetUp() override { SetUpGeneration(3); }

    void SetUpGeneration(int major)
    {
        SetUpDevice(major);
        if (m_Device == nullptr)
            return;
        gGraphicsCaps.hasPrePassRenderLoop = true;
        for (Shader* shader : MakePrePassShaders())
            ASSERT_TRUE(shader->IsSupported()) << shader->GetName();
        m_Diffuse = builtinshaders::GetDiffuseShaderText();
    }

    // Two diffuse quads side by side under three lights, seen by a perspective camera.
    Camera* MakeLitScene(int path)
    {
        Camera* camera = MakeCamera(path, ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f), 30.0f);
        Velto::Material* material = MakeMaterial(m_Diffuse, kPrePassAlbedo);
        MakeQuad(material, Vector3f(-0.7f, 0, 0), 1.2f);
        MakeQuad(material, Vector3f(0.7f, 0, 0), 1.2f);
        MakeLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.0f, -0.8660254f, 0.5f), ColorRGBAf(0.3f, 0.25f, 0.2f, 1));
        MakeLight(kLightPoint, Vector3f(-0.7f, 0.2f, -0.6f), Vector3f(0, 0, 1), ColorRGBAf(0.4f, 0.3f, 0.2f, 1), 1.5f);
        Light* spot =
            MakeLight(kLightSpot, Vector3f(0.7f, 0.0f, -1.5f), Vector3f(0, 0, 1), ColorRGBAf(0.2f, 0.3f, 0.4f, 1), 4.0f);
        spot->SetSpotAngle(50.0f);
        // Without the built-in resource file there is no default cookie: a plain one, the same for both paths.
        spot->SetCookieInstanceID(builtintex::GetWhiteTexture()->GetInstanceID());
        spot->Precalc();
        return camera;
    }

    std::string m_Diffuse;
};
} // namespace

TEST_F(PrePassPictures, DiffuseQuadsUnderThreeLightsMatchTheForwardPath)
{
    Camera* camera = MakeLitScene(2);
    ASSERT_EQ(2, camera->CalculateRenderingPath());
    const picture::Image prePass = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-prepass-lit-actual.png", prePass);
    camera->SetRenderingPath(1);
    const picture::Image forward = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-prepass-forward-reference.png", forward);
    // Interior pixels of both quads (away from their edges, where rasterisation may differ by a pixel).
    int compared = 0;
    for (int y = 0; y < kEffectPictureSize; y += 3)
        for (int x = 0; x < kEffectPictureSize; x += 3)
        {
            const uint8_t* f = forward.At(x, y);
            bool interior = true;
            for (int dy = -2; dy <= 2 && interior; ++dy)
                for (int dx = -2; dx <= 2 && interior; ++dx)
                {
                    const int sx = std::clamp(x + dx, 0, kEffectPictureSize - 1), sy = std::clamp(y + dy, 0, kEffectPictureSize - 1);
                    interior = forward.At(sx, sy)[0] != 26 || forward.At(sx, sy)[2] != 26;
                }
            if (!interior || (f[0] == 26 && f[1] == 26 && f[2] == 26))
                continue;
            ++compared;
            const uint8_t* p = prePass.At(x, y);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(int(f[c]), int(p[c]), 2) << "pixel " << x << "," << y << " channel " << c;
        }
    EXPECT_GT(compared, 300);
    EXPECT_EQ(0u, GetRenderBufferManagerPtr()->GetTakenCount());
}

namespace
{
// Interior pixels (whose 5 x 5 neighbourhood differs from the background) of the two pictures agree
// within 2 per channel; answers how many were compared.
int CompareInteriors(const picture::Image& forward, const picture::Image& prePass, const uint8_t background[3])
{
    int compared = 0;
    auto isBackground = [&](const uint8_t* p) { return p[0] == background[0] && p[1] == background[1] && p[2] == background[2]; };
    for (int y = 2; y < kEffectPictureSize - 2; y += 3)
        for (int x = 2; x < kEffectPictureSize - 2; x += 3)
        {
            bool interior = true;
            for (int dy = -2; dy <= 2 && interior; ++dy)
                for (int dx = -2; dx <= 2 && interior; ++dx)
                    interior = !isBackground(forward.At(x + dx, y + dy));
            if (!interior)
                continue;
            ++compared;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(int(forward.At(x, y)[c]), int(prePass.At(x, y)[c]), 2) << x << "," << y << " channel " << c;
        }
    return compared;
}
} // namespace

TEST_F(PrePassPictures, APointLightHoldingTheNearPlaneAndAForwardOnlyObjectAfterTheLighting)
{
    Camera* camera = MakeCamera(2, ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f), 30.0f);
    MakeQuad(MakeMaterial(m_Diffuse, kPrePassAlbedo), Vector3f(-0.7f, 0, 0), 1.2f);
    // No pre-pass sub-shader: handed to the forward loop, drawn over the cleared target after the lighting.
    MakeQuad(MakeMaterial(FlatShader("Test/FlatForward", "Geometry"), ColorRGBAf(0.2f, 0.7f, 0.3f, 1)),
             Vector3f(0.7f, 0, 0), 1.2f);
    // The camera sits inside the light's volume: front faces culled, depth test greater.
    MakeLight(kLightPoint, Vector3f(0, 0, -5), Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 1), 8.0f);
    const picture::Image prePass = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-prepass-near-actual.png", prePass);
    camera->SetRenderingPath(1);
    const picture::Image forward = RenderFrame();
    const uint8_t background[3] = {26, 26, 26};
    EXPECT_GT(CompareInteriors(forward, prePass, background), 200);
    // Lit at all (not left at ambient), and the forward-only quad in its own colour.
    const ColorRGBAf ambientOnly(kPrePassAlbedo.r * 0.2f, 0, 0, 1);
    EXPECT_GT(int(prePass.At(34, 64)[0]), ToByte(ambientOnly.r) + 10);
    const uint8_t green[3] = {51, 179, 77};
    ExpectNear(prePass.At(94, 64), green, 1, "forward-only quad");
}

// A spot light whose culling mask leaves out the right quad's layer lights only the left quad, and so does a
// point light leaving out the left quad's: through the pre-pass (each light's stencil test skips the layers
// it leaves out) as on the forward path.
TEST_F(PrePassPictures, ALightLeavesOutTheLayersItsCullingMaskSkipsAsOnTheForwardPath)
{
    Camera* camera = MakeCamera(2, ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f), 30.0f);
    Velto::Material* material = MakeMaterial(m_Diffuse, kPrePassAlbedo);
    MeshRenderer* left = MakeQuad(material, Vector3f(-0.7f, 0, 0), 1.2f);
    MeshRenderer* right = MakeQuad(material, Vector3f(0.7f, 0, 0), 1.2f);
    left->GetGameObject().SetLayer(4);
    right->GetGameObject().SetLayer(3);
    Light* spot = MakeLight(kLightSpot, Vector3f(0, 0, -1.5f), Vector3f(0, 0, 1), ColorRGBAf(0.2f, 0.3f, 0.4f, 1), 4.0f);
    spot->SetSpotAngle(90.0f);
    spot->SetCookieInstanceID(builtintex::GetWhiteTexture()->GetInstanceID());
    spot->Precalc();
    spot->SetCullingMask(~(1u << 3));
    Light* point = MakeLight(kLightPoint, Vector3f(0, 0.2f, -0.6f), Vector3f(0, 0, 1), ColorRGBAf(0.4f, 0.3f, 0.2f, 1), 2.5f);
    point->SetCullingMask(~(1u << 4));
    const picture::Image prePass = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-prepass-culling-mask-actual.png", prePass);
    camera->SetRenderingPath(1);
    const picture::Image forward = RenderFrame();
    const uint8_t background[3] = {26, 26, 26};
    EXPECT_GT(CompareInteriors(forward, prePass, background), 200);
    // Each light left out something: with both masks full each quad is brighter.
    spot->SetCullingMask(~0u);
    point->SetCullingMask(~0u);
    camera->SetRenderingPath(2);
    const picture::Image full = RenderFrame();
    for (const int x : {34, 94})
        EXPECT_GT(int(full.At(x, 64)[0]) + full.At(x, 64)[2], int(prePass.At(x, 64)[0]) + prePass.At(x, 64)[2] + 8)
            << x;
}

TEST_F(PrePassPictures, ALightCrossingBothPlanesIsDrawnAsAScreenQuad)
{
    Camera* camera = MakeCamera(2, ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f), 30.0f);
    camera->SetFar(7.0f);
    MakeQuad(MakeMaterial(m_Diffuse, kPrePassAlbedo), Vector3f(-0.7f, 0, 0), 1.2f);
    MakeQuad(MakeMaterial(m_Diffuse, kPrePassAlbedo), Vector3f(0.7f, 0, 0), 1.2f);
    MakeLight(kLightPoint, Vector3f(0, 0.5f, -3), Vector3f(0, 0, 1), ColorRGBAf(0.8f, 0.7f, 0.6f, 1), 20.0f);
    const picture::Image prePass = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-prepass-quad-actual.png", prePass);
    const Tintforge::FastPropertyName asQuad("_LightAsQuad");
    const float* quadFlag = Tintforge::GetGlobalProperties().GetFloat(asQuad);
    ASSERT_NE(nullptr, quadFlag);
    EXPECT_EQ(1.0f, *quadFlag);
    camera->SetRenderingPath(1);
    const picture::Image forward = RenderFrame();
    const uint8_t background[3] = {26, 26, 26};
    EXPECT_GT(CompareInteriors(forward, prePass, background), 300);
}

namespace
{
// The OpenGL ES 2 device (runs held to 2.0 only: the suite name puts it in the OpenGL ES 2 test run).
class GLES20PrePassPictures : public PrePassPictures
{
protected:
    void SetUp() override { SetUpGeneration(2); }
};

// Whether a temporary depth texture (24-bit depth, depth format) with the flags was asked for.
bool AskedForDepthTexture(const VolumeMeshServices& services, int flags)
{
    for (const VolumeMeshServices::Request& request : services.requests)
        if (request.depthFormat == 2 && request.colorFormat == 1 && request.flags == flags)
            return true;
    return false;
}
} // namespace

TEST_F(PrePassPictures, OnOpenGLES3TheDepthTextureIsResolvedFromTheTarget)
{
    MakeLitScene(2);
    RenderFrame();
    // Flags 4: the depth surface option of the resolve target; no separate depth pass texture.
    EXPECT_TRUE(AskedForDepthTexture(m_VolumeServices, 4));
    EXPECT_FALSE(AskedForDepthTexture(m_VolumeServices, 0));
}

TEST_F(GLES20PrePassPictures, OnOpenGLES2TheDepthTextureHasItsOwnSurfaces)
{
    MakeLitScene(2);
    RenderFrame();
    EXPECT_TRUE(AskedForDepthTexture(m_VolumeServices, 0));
    EXPECT_FALSE(AskedForDepthTexture(m_VolumeServices, 4));
}


// On the OpenGL ES 2 device the camera's depth texture is drawn into its own target, then the camera's
// target is made the device's again for the scene that follows.
TEST_F(GLES20PrePassPictures, AfterTheDepthTextureTheCamerasTargetIsActiveAgain)
{
    Camera* camera = MakeLitScene(2);
    RenderTexture* target = Create<RenderTexture>();
    target->SetWidth(kEffectPictureSize);
    target->SetHeight(kEffectPictureSize);
    target->SetDepthFormat(kDepthFormat24);
    camera->SetTargetTexture(target);
    // Without native depth textures the pre-pass camera draws its depth texture by the replacement pass.
    gGraphicsCaps.hasNativeDepthTexture = false;
    ASSERT_TRUE(RenderTexture::SetActive(target));
    camera->SetCurrentTargetTexture(target);
    // The depth texture takes its size from the current camera.
    GetRenderManager().SetCurrentCamera(camera);
    m_Device->BeginFrame();
    CullResults results;
    camera->UpdateDepthTextures(results);
    m_Device->EndFrame();
    ASSERT_NE(nullptr, camera->GetDepthTexture());
    EXPECT_EQ(target, RenderTexture::GetActive());
    camera->CleanupDepthTextures();
    RenderTexture::SetActive(nullptr);
    GetRenderManager().SetCurrentCamera(nullptr);
}

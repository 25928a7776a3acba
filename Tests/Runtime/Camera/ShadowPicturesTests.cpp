// Shadows on the OpenGL ES 3 device (Mesa's software renderer, headless): a cube floating over a plane,
// both drawn with the default diffuse shader, throws its shadow onto the plane from a directional, a spot
// and a point light. Each scene is drawn with the quality level's shadows off and on; the pixels that
// darken must be the cube's shadow worked out by projecting its corners onto the plane, at the colour
// the plane has without that light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraEffectShaderTexts.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightingShaderTexts.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/CameraRenderTargetsGraphics.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/GfxDevice/opengles30/DataBuffersGLES30.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Threads/JobScheduler.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Camera/LitPictureSupport.h"
#include "Tests/Runtime/Camera/PictureContext.h"
#include "Tests/Runtime/Camera/PictureDevice.h"
#include "Tests/Runtime/Camera/PictureFixture.h"
#include "Tests/Runtime/Camera/PictureScene.h"
#include "Tests/Runtime/Camera/ShadowSetUp.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tools/DataBuilder/TextureData.h"

namespace
{
using namespace litpictures;

const int kLitSize = 128;

const ColorRGBAf kAlbedo(0.8f, 0.6f, 0.4f, 1.0f);
const ColorRGBAf kLightColour(0.5f, 0.4f, 0.3f, 1.0f);
// The plane's colour where the light does not reach it: the ambient 0.2 alone.
const ColorRGBAf kShadowed(kAlbedo.r * 0.2f, kAlbedo.g * 0.2f, kAlbedo.b * 0.2f, 1);
// The sun's scene: it shines along kSunDirection, the cube of size 0.5 floats at kCubeCentre.
const Vector3f kSunDirection = Normalize(Vector3f(1, 0, 1));
const Vector3f kCubeCentre(-0.75f, 0.0f, -1.25f);
// The spot and point light's scene: the cube over the plane's middle, the lamp beside the camera.
const Vector3f kLampCube(0.0f, 0.0f, -1.25f);
const Vector3f kLamp(0.75f, 0.0f, -3.0f);

class ShadowPictures : public PictureFixture
{
protected:
    virtual int Generation() const { return 3; }
    // Classes the build's list leaves out that a test's scene draws.
    virtual void RegisterExtraClasses() {}

    void SetUp() override
    {
        SetUpPictureDevice(Generation(), kLitSize);
        if (m_Device == nullptr)
            return;
        // The process-wide buffer pool may hold buffers made under another test's context (the screen
        // capture keeps its own); their names mean nothing here.
        GetBufferManagerGLES30().InvalidateAll();
        StartPictureScene(kLitSize, [this] { RegisterExtraClasses(); });
        m_Settings = InstallGreyAmbientSettings();
        m_Quad = Create<Mesh>();
        FillQuadMesh(*m_Quad, true);
        m_Cube = MakeCubeMesh();
        m_Quality = Create<QualitySettings>();
        QualitySetting& level = SelectShadowingLevel(*m_Quality);
        level.shadowResolution = 3;
        // The plane lies 5 along the view, well before the fade over the last fifth of the distance.
        level.shadowDistance = 20.0f;
        // Fitted to the receivers: the plane fills the map, so its texels are a quarter of a pixel.
        level.shadowProjection = 0;
        SetManagerPtrInContext(kQualitySettings, m_Quality);
        if (GetCameraRenderTargets() == nullptr)
            InstallCameraRenderTargets();
        if (GetRenderBufferManagerPtr() == nullptr)
        {
            RenderBufferManager::InitRenderBufferManager();
            m_OwnsBufferManager = true;
        }
        m_Diffuse = Create<Shader>();
        m_Diffuse->SetShaderScript(builtinshaders::GetDiffuseShaderText());
        // The fixed-function passes bind the white texture by name.
        builtintex::GenerateBuiltinTextures();
        // Awake binds the built-in falloff texture that the forward passes of spot and point lights read;
        // without it they read whatever the global holds, nothing or an earlier test's texture.
        m_Settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        // A blur without collected shadows draws nothing and clears the last blur's record, which an earlier
        // test's sun would otherwise leave for a test of a light that takes no blur.
        BlurScreenShadowMap(nullptr, 1.0f, 1.0f, 1.0f);
    }

    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        SetManagerPtrInContext(kQualitySettings, nullptr);
        if (m_OwnsBufferManager)
            RenderBufferManager::CleanupRenderBufferManager();
        TearDownLitScene();
    }

    // A unit cube with its own normals, 24 vertices.
    Mesh* MakeCubeMesh()
    {
        Mesh* mesh = Create<Mesh>();
        std::vector<Vector3f> vertices, normals;
        std::vector<uint32_t> indices;
        for (int axis = 0; axis < 3; ++axis)
            for (const float side : {-1.0f, 1.0f})
            {
                Vector3f n(0, 0, 0), u(0, 0, 0), v(0, 0, 0);
                n[axis] = side;
                u[(axis + 1) % 3] = 1.0f;
                v[(axis + 2) % 3] = 1.0f;
                const uint32_t base = uint32_t(vertices.size());
                for (const auto& c : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}})
                {
                    vertices.push_back((n + u * float(c.first) + v * float(c.second)) * 0.5f);
                    normals.push_back(n);
                }
                // Outward winding either way: the shadow pass draws both faces, the lit passes the front.
                if (side < 0)
                    indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
                else
                    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
        mesh->SetVertices(vertices.data(), int(vertices.size()));
        mesh->SetNormals(normals.data(), int(normals.size()));
        mesh->SetSubMeshCount(1);
        mesh->SetIndicesComplex(indices.data(), int(indices.size()), 0, kPrimitiveTriangles, 0);
        mesh->RecalculateBounds();
        return mesh;
    }

    // An orthographic camera of size 1 at z = -5 looking down +z, clearing to black.
    Camera* MakeCamera(int renderingPath)
    {
        Camera* camera = MakePictureCamera(ColorRGBAf(0, 0, 0, 0));
        camera->SetRenderingPath(renderingPath);
        return camera;
    }

    MeshRenderer* MakeObject(Mesh* mesh, const ColorRGBAf& colour, const Vector3f& position, float scale)
    {
        MeshRenderer* renderer = MakeMeshObject("Object", mesh, position, scale);
        Velto::Material* material = Velto::Material::CreateMaterial(m_Diffuse, 0);
        material->SetColor(Tintforge::FastPropertyName("_Color"), colour);
        renderer->SetMaterial(material, 0);
        return renderer;
    }

    // The plane receiving only, the cube over it and the sun casting its shadow.
    void MakeSunCubeAndPlane()
    {
        MakeSun(kSunDirection, kLightColour)->GetShadowsWritable().m_Type = 1;
        MakeObject(m_Quad, kAlbedo, Vector3f(0, 0, 0), 2.0f)->SetCastShadows(false);
        MakeObject(m_Cube, kAlbedo, kCubeCentre, 0.5f);
    }

    // A spot or point light at `position` facing `target`, lighting per pixel with shadows of `shadows`.
    Light* MakeLamp(int type, const Vector3f& position, const Vector3f& target, float spotAngle, int shadows)
    {
        Velto::GameObject* go = CreateGameObject("Lamp", "Transform", "Light", nullptr);
        go->GetTransform().SetPosition(position);
        Quaternionf rotation;
        LookRotationToQuaternion(Normalize(target - position), Vector3f(0, 1, 0), &rotation);
        go->GetTransform().SetRotation(rotation);
        Light* lamp = static_cast<Light*>(go->QueryComponentImplementation(kLightClassID));
        lamp->SetType(type);
        lamp->SetColor(kLightColour);
        lamp->SetRange(10.0f);
        lamp->SetSpotAngle(spotAngle);
        lamp->SetRenderMode(kLightRenderModeImportant);
        lamp->GetShadowsWritable().m_Type = shadows;
        return lamp;
    }

    picture::Image RenderFrame() { return litpictures::RenderLitFrame(*m_Device, kLitSize); }

    // The frame with the quality level's shadows off, then on.
    std::pair<picture::Image, picture::Image> RenderShadowsOffAndOn()
    {
        m_Quality->GetLevelsForEditing()[0].shadows = 0;
        picture::Image off = RenderFrame();
        m_Quality->GetLevelsForEditing()[0].shadows = 1;
        picture::Image on = RenderFrame();
        return {std::move(off), std::move(on)};
    }

    // The cube's face towards the camera takes the sun at 45 degrees. At the lowest resolution, the map fitted
    // to the stable sphere, a texel spans more depth across that face than the light's bias: without a bias
    // that grows with the slope the face shadows itself in specks and bands.
    void ExpectASlantedLitFaceUnshadowed(const std::string& generation)
    {
        m_Quality->GetLevelsForEditing()[0].shadowResolution = 0;
        m_Quality->GetLevelsForEditing()[0].shadowProjection = 1;
        MakeCamera(1);
        MakeSunCubeAndPlane();
        const picture::Image actual = RenderFrame();
        picture::WritePNG(picture::OutputFolder() + "/" + generation + "-shadow-slanted-face.png", actual);
        const ColorRGBAf lit(kAlbedo.r * (2 * 0.70710678f * kLightColour.r + 0.2f),
                             kAlbedo.g * (2 * 0.70710678f * kLightColour.g + 0.2f),
                             kAlbedo.b * (2 * 0.70710678f * kLightColour.b + 0.2f), 1);
        // The face covers x from -1 to -0.5 and y from -0.25 to 0.25: pixels 0 to 32 and 48 to 80.
        int darker = 0;
        for (int y = 50; y < 78; ++y)
            for (int x = 1; x < 31; ++x)
                if (actual.At(x, y)[0] < ToByteValue(lit.r) - 3)
                    ++darker;
        EXPECT_EQ(0, darker) << "of " << 28 * 30 << " face pixels";
    }

    // The sun's shadow of the cube with hard and with soft shadows: the soft one has a penumbra, plane pixels
    // between the shadowed colour and the colour without shadows, where the hard one steps from one to the other.
    // A device that declares soft shadows unsupported (the OpenGL ES 2.0 one) draws the soft ones hard.
    void SoftShadowsHaveAPenumbra(bool deviceHasSoftShadows)
    {
        MakeCamera(1);
        Light* sun = MakeSun(kSunDirection, kLightColour);
        MakeObject(m_Quad, kAlbedo, Vector3f(0, 0, 0), 2.0f)->SetCastShadows(false);
        MakeObject(m_Cube, kAlbedo, kCubeCentre, 0.5f);
        m_Quality->GetLevelsForEditing()[0].shadows = 0;
        const picture::Image off = RenderFrame();
        m_Quality->GetLevelsForEditing()[0].shadows = 2;
        sun->GetShadowsWritable().m_Type = 1;
        const picture::Image hard = RenderFrame();
        sun->GetShadowsWritable().m_Type = 2;
        const picture::Image soft = RenderFrame();
        picture::WritePNG(picture::OutputFolder() + "/es" + std::to_string(Generation()) + "-shadow-soft-actual.png",
                          soft);
        const int shadowed = ToByteValue(kShadowed.r);
        auto penumbra = [&](const picture::Image& on) {
            int n = 0;
            for (int y = 0; y < kLitSize; ++y)
                for (int x = 0; x < kLitSize; ++x)
                    if (int(on.At(x, y)[0]) < int(off.At(x, y)[0]) - 4 && int(on.At(x, y)[0]) > shadowed + 4)
                        ++n;
            return n;
        };
        const int hardEdge = penumbra(hard), softEdge = penumbra(soft);
        if (deviceHasSoftShadows)
            EXPECT_GE(softEdge, hardEdge + 16) << "penumbra pixels: hard " << hardEdge << ", soft " << softEdge;
        else
            EXPECT_EQ(hardEdge, softEdge) << "penumbra pixels: hard " << hardEdge << ", soft " << softEdge;
    }

    RenderSettings* m_Settings = nullptr;
    Mesh* m_Quad = nullptr;
    Mesh* m_Cube = nullptr;
    Shader* m_Diffuse = nullptr;
    QualitySettings* m_Quality = nullptr;
    bool m_OwnsBufferManager = false;
};

// World x, y of pixel centres: the camera sees [-1, 1] on both axes.
float PixelToWorld(int p)
{
    return (float(p) + 0.5f) / (kLitSize / 2.0f) - 1.0f;
}

float Cross2(const Vector2f& o, const Vector2f& a, const Vector2f& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull, counter-clockwise.
std::vector<Vector2f> ConvexHull(std::vector<Vector2f> points)
{
    std::sort(points.begin(), points.end(),
              [](const Vector2f& a, const Vector2f& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vector2f> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i)
    {
        while (k >= t && Cross2(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

// Signed distance (world units, positive inside) of a point to a convex counter-clockwise polygon.
float InsideDistance(const std::vector<Vector2f>& hull, const Vector2f& p)
{
    float nearest = 1e30f;
    for (size_t i = 0; i < hull.size(); ++i)
    {
        const Vector2f& a = hull[i];
        const Vector2f& b = hull[(i + 1) % hull.size()];
        const float length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        nearest = std::min(nearest, Cross2(a, b, p) / length);
    }
    return nearest;
}

// The cube's corners thrown onto the plane z = 0, along `direction` or away from the light at `position`.
std::vector<Vector2f> ShadowOnPlane(const Vector3f& centre, float size, bool directional, const Vector3f& lightVector)
{
    std::vector<Vector2f> points;
    for (int k = 0; k < 8; ++k)
    {
        const Vector3f p = centre + Vector3f((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f) * size;
        Vector3f hit;
        if (directional)
            hit = p + lightVector * (-p.z / lightVector.z);
        else
            hit = lightVector + (p - lightVector) * (-lightVector.z / (p.z - lightVector.z));
        points.push_back(Vector2f(hit.x, hit.y));
    }
    return ConvexHull(points);
}

struct ShadowComparison
{
    int expected = 0;    // plane pixels inside the analytic shadow
    int darkened = 0;    // plane pixels darker with shadows on
    int strayDarkened = 0; // darkened more than two pixels outside the analytic shadow
    int interior = 0;
    int interiorWrong = 0; // interior pixels not at the shadowed colour
};

// Plane pixels that darken between the two renders against the analytic shadow; the cube's own pixels
// (its screen square) are left out.
ShadowComparison CompareShadow(const picture::Image& off, const picture::Image& on, const std::vector<Vector2f>& hull,
                               const Vector3f& cubeCentre, float cubeSize, const ColorRGBAf& shadowed)
{
    ShadowComparison c;
    const float texel = 2.0f / kLitSize;
    for (int y = 0; y < kLitSize; ++y)
        for (int x = 0; x < kLitSize; ++x)
        {
            const Vector2f p(PixelToWorld(x), PixelToWorld(y));
            const float margin = cubeSize * 0.5f + texel;
            if (std::fabs(p.x - cubeCentre.x) <= margin && std::fabs(p.y - cubeCentre.y) <= margin)
                continue;
            // Only where the light reaches the plane at all.
            if (int(off.At(x, y)[0]) <= ToByteValue(shadowed.r) + 6)
                continue;
            const float inside = InsideDistance(hull, p);
            const bool dark = int(on.At(x, y)[0]) + 8 < int(off.At(x, y)[0]);
            if (inside > 0)
                ++c.expected;
            if (dark)
                ++c.darkened;
            if (dark && inside < -2 * texel)
            {
                if (c.strayDarkened == 0)
                    std::printf("DEBUG stray %d %d on %d off %d\n", x, y, on.At(x, y)[0], off.At(x, y)[0]);
                ++c.strayDarkened;
            }
            if (inside > 2 * texel)
            {
                ++c.interior;
                const uint8_t* px = on.At(x, y);
                if (std::abs(px[0] - ToByteValue(shadowed.r)) > 2 || std::abs(px[1] - ToByteValue(shadowed.g)) > 2 ||
                    std::abs(px[2] - ToByteValue(shadowed.b)) > 2)
                    ++c.interiorWrong;
            }
        }
    return c;
}

// tolerancePercent: the share of the analytic pixel count the darkened count may be off by.
void ExpectShadowMatches(const ShadowComparison& c, const char* what, int tolerancePercent)
{
    EXPECT_GT(c.expected, 200) << what;
    EXPECT_LE(std::abs(c.darkened - c.expected), c.expected * tolerancePercent / 100) << what << ": " << c.darkened << " darkened, "
                                                                  << c.expected << " expected";
    EXPECT_EQ(0, c.strayDarkened) << what;
    EXPECT_GT(c.interior, 100) << what;
    EXPECT_EQ(0, c.interiorWrong) << what << " of " << c.interior << " interior pixels";
}
} // namespace

TEST_F(ShadowPictures, ADirectionalLightThrowsTheCubesShadowOntoThePlaneAndNowhereElse)
{
    MakeCamera(1);
    MakeSunCubeAndPlane();

    const auto [off, on] = RenderShadowsOffAndOn();
    picture::WritePNG(picture::OutputFolder() + "/es3-shadow-directional-actual.png", on);
    picture::WritePNG(picture::OutputFolder() + "/es3-shadow-directional-off.png", off);
    EXPECT_GT(GetLastShadowMapDrawStats().casterCount, 0);
    EXPECT_EQ(512, GetLastShadowMapDrawStats().width);

    ExpectShadowMatches(CompareShadow(off, on, ShadowOnPlane(kCubeCentre, 0.5f, true, kSunDirection), kCubeCentre, 0.5f,
                                      kShadowed),
                        "directional", 2);
}

// The OpenGL ES 2 suite's names start with GLES20, so the run held to OpenGL ES 2.0 picks them up. Mesa's
// 2.0 context has no shadow samplers: the map is a depth texture compared in the shader.
class GLES20ShadowPictures : public ShadowPictures
{
protected:
    int Generation() const override { return 2; }
};

TEST_F(ShadowPictures, SoftShadowsHaveAPenumbraWhereHardOnesStep)
{
    EXPECT_FALSE(gGraphicsCaps.softShadowFlag);
    SoftShadowsHaveAPenumbra(true);
}

TEST_F(GLES20ShadowPictures, SoftShadowsAreDrawnHardSinceTheDeviceHasNone)
{
    EXPECT_TRUE(gGraphicsCaps.softShadowFlag);
    SoftShadowsHaveAPenumbra(false);
}

TEST_F(GLES20ShadowPictures, ADirectionalLightThrowsTheCubesShadowOntoThePlaneAndNowhereElse)
{
    EXPECT_FALSE(gGraphicsCaps.hasNativeShadowMap);
    MakeCamera(1);
    MakeSunCubeAndPlane();
    const auto [off, on] = RenderShadowsOffAndOn();
    picture::WritePNG(picture::OutputFolder() + "/es2-shadow-directional-actual.png", on);
    ExpectShadowMatches(CompareShadow(off, on, ShadowOnPlane(kCubeCentre, 0.5f, true, kSunDirection), kCubeCentre, 0.5f,
                                      kShadowed),
                        "directional", 2);
}

TEST_F(ShadowPictures, WithTheQualityLevelsShadowsOffNothingDarkens)
{
    MakeCamera(1);
    MakeSunCubeAndPlane();
    m_Quality->GetLevelsForEditing()[0].shadows = 0;
    const picture::Image actual = RenderFrame();
    // The whole plane outside the cube is at the lit colour.
    const ColorRGBAf lit(kAlbedo.r * (2 * 0.70710678f * kLightColour.r + 0.2f),
                         kAlbedo.g * (2 * 0.70710678f * kLightColour.g + 0.2f),
                         kAlbedo.b * (2 * 0.70710678f * kLightColour.b + 0.2f), 1);
    int wrong = 0;
    for (int y = 0; y < kLitSize; ++y)
        for (int x = 0; x < kLitSize; ++x)
        {
            if (x < 34 && y >= 46 && y < 82)
                continue;
            if (std::abs(actual.At(x, y)[0] - ToByteValue(lit.r)) > 2)
                ++wrong;
        }
    EXPECT_EQ(0, wrong);
}

TEST_F(ShadowPictures, ALitFaceAtASlantToTheSunDoesNotShadowItselfOnACoarseMap)
{
    ExpectASlantedLitFaceUnshadowed("es3");
}

TEST_F(GLES20ShadowPictures, ALitFaceAtASlantToTheSunDoesNotShadowItselfOnACoarseMap)
{
    ExpectASlantedLitFaceUnshadowed("es2");
}

class ShadowPicturesLocal : public ShadowPictures, public ::testing::WithParamInterface<int>
{
protected:
    // The plane, the cube over it and a light of the test's type casting hard shadows beside the camera.
    Light* MakeLampCubeAndPlane()
    {
        MakeCamera(1);
        MakeObject(m_Quad, kAlbedo, Vector3f(0, 0, 0), 2.0f)->SetCastShadows(false);
        MakeObject(m_Cube, kAlbedo, kLampCube, 0.5f);
        return MakeLamp(GetParam(), kLamp, Vector3f(-0.5f, 0, 0), 100.0f, 1);
    }
};

TEST_P(ShadowPicturesLocal, ASpotOrPointLightThrowsTheCubesShadowAwayFromItself)
{
    const int type = GetParam();
    MakeLampCubeAndPlane();
    const Vector3f cube = kLampCube, position = kLamp;

    const auto [off, on] = RenderShadowsOffAndOn();
    const std::string name = type == kLightSpot ? "spot" : "point";
    picture::WritePNG(picture::OutputFolder() + "/es3-shadow-" + name + "-actual.png", on);
    picture::WritePNG(picture::OutputFolder() + "/es3-shadow-" + name + "-off.png", off);

    // A point light's cube faces follow its on-screen size (128 texels for this 128-pixel view), so its
    // shadow edges step by about two pixels: a wider margin than the spot light's map needs.
    ExpectShadowMatches(CompareShadow(off, on, ShadowOnPlane(cube, 0.5f, false, position), cube, 0.5f, kShadowed),
                        name.c_str(), type == kLightSpot ? 2 : 4);
}

// A soft shadow's outline is a penumbra: a band of plane pixels between the shadowed colour and the colour
// without shadows, several pixels wide, where the hard outline steps from one to the other within a pixel.
// The spot light's map is filtered by the device; the point light's cube of packed distances is not, and is
// sampled around each direction instead.
TEST_P(ShadowPicturesLocal, ASoftShadowHasAPenumbraWhereAHardOneSteps)
{
    Light* lamp = MakeLampCubeAndPlane();
    m_Quality->GetLevelsForEditing()[0].shadows = 0;
    const picture::Image off = RenderFrame();
    m_Quality->GetLevelsForEditing()[0].shadows = 2;
    const picture::Image hard = RenderFrame();
    lamp->GetShadowsWritable().m_Type = 2;
    const picture::Image soft = RenderFrame();
    const std::string name = GetParam() == kLightSpot ? "spot" : "point";
    picture::WritePNG(picture::OutputFolder() + "/es3-shadow-" + name + "-soft-actual.png", soft);
    const std::vector<Vector2f> outline = ShadowOnPlane(kLampCube, 0.5f, false, kLamp);
    // Plane pixels near the outline, out of the cube's screen square, part way between shadowed and lit.
    auto penumbra = [&](const picture::Image& on) {
        int n = 0;
        for (int y = 0; y < kLitSize; ++y)
            for (int x = 0; x < kLitSize; ++x)
            {
                const Vector2f p(PixelToWorld(x), PixelToWorld(y));
                if (std::fabs(p.x - kLampCube.x) <= 0.3f && std::fabs(p.y - kLampCube.y) <= 0.3f)
                    continue;
                const int shadowed = ToByteValue(kShadowed.r), lit = off.At(x, y)[0];
                if (lit > shadowed + 24 && on.At(x, y)[0] > shadowed + 6 && on.At(x, y)[0] < lit - 6 &&
                    std::fabs(InsideDistance(outline, p)) < 0.1f)
                    ++n;
            }
        return n;
    };
    const int hardEdge = penumbra(hard), softEdge = penumbra(soft);
    EXPECT_GE(softEdge, 2 * hardEdge + 40) << name << " penumbra pixels: hard " << hardEdge << ", soft " << softEdge;
}

INSTANTIATE_TEST_SUITE_P(SpotAndPoint, ShadowPicturesLocal, ::testing::Values(int(kLightSpot), int(kLightPoint)));

// Collected shadows hold the term in red and the view depth (a share of the far plane) in green and blue. The
// blur softens an edge between lit and shadowed pixels of one surface and leaves flat areas flat; across a step
// in depth (a lit face before a shadowed floor) each side keeps its own term.
TEST_F(ShadowPictures, TheRotatedBlurSoftensAnEdgeOfCollectedShadowsOnOneSurfaceOnly)
{
    Shader* plain = Create<Shader>();
    plain->SetShaderScript(builtinshaders::GetShadowScreenBlurShaderText(false));
    Shader* rotated = Create<Shader>();
    rotated->SetShaderScript(builtinshaders::GetShadowScreenBlurShaderText(true));
    ASSERT_TRUE(rotated->IsSupported());
    MakeCamera(1);
    CameraRenderTargets& targets = *GetCameraRenderTargets();
    struct Row
    {
        const char* what;
        float shadowedDepth; // the lit right half lies at half the far plane
        bool softened;
    } const rows[] = {{"one surface", 0.5f, true}, {"a step in depth", 0.2f, false}};
    for (const Row& row : rows)
    {
        // Collected shadows: the left half shadowed (0), the right half lit (1).
        RenderTexture* collected = targets.GetTempBuffer(kLitSize, kLitSize, 0, 0, 0, 1, 1);
        ASSERT_NE(nullptr, collected);
        targets.EnsureCreated(collected);
        targets.SetActive(collected, -1);
        const float lit[4] = {1, 0.5f, 0, 1};
        targets.Clear(1, lit, 1.0f, 0);
        gles::gGL->glEnable(GL_SCISSOR_TEST);
        gles::gGL->glScissor(0, 0, kLitSize / 2, kLitSize);
        gles::gGL->glClearColor(0, row.shadowedDepth, 0, 1);
        gles::gGL->glClear(GL_COLOR_BUFFER_BIT);
        gles::gGL->glDisable(GL_SCISSOR_TEST);

        RenderTexture* blurred = BlurScreenShadowMap(collected, 100.0f, 4.0f, 1.0f);
        ASSERT_NE(collected, blurred);
        EXPECT_TRUE(GetLastShadowBlurInfo().drawn);
        EXPECT_TRUE(GetLastShadowBlurInfo().rotated);
        // 128 × 128 window: the screen factor clamps to 1; the rotated shader takes 0.8 of the softness.
        EXPECT_FLOAT_EQ(0.8f * 4.0f, GetLastShadowBlurInfo().spread);
        targets.SetActive(blurred, -1);
        const picture::Image image = ReadBackPicture(kLitSize);
        targets.ReleaseTempBuffer(blurred);
        targets.SetActive(nullptr, -1);
        picture::WritePNG(picture::OutputFolder() + "/es3-shadow-blur-" + std::to_string(row.softened) + "-actual.png",
                          image);
        EXPECT_EQ(0, int(image.At(20, 64)[0])) << row.what;
        EXPECT_EQ(255, int(image.At(108, 64)[0])) << row.what;
        // Across the edge the term runs between the two on one surface, the same in every row (taps turned
        // alike for every pixel leave no grain), and steps where the depth does.
        for (int y = 8; y < kLitSize - 8; y += 8)
        {
            const int left = image.At(kLitSize / 2 - 1, y)[0], right = image.At(kLitSize / 2, y)[0];
            EXPECT_EQ(int(image.At(kLitSize / 2 - 1, 8)[0]), left) << row.what << " row " << y;
            EXPECT_EQ(int(image.At(kLitSize / 2, 8)[0]), right) << row.what << " row " << y;
            if (row.softened)
            {
                EXPECT_GT(left, 20) << row.what << " row " << y;
                EXPECT_LT(right, 235) << row.what << " row " << y;
            }
            else
            {
                EXPECT_EQ(0, left) << row.what << " row " << y;
                EXPECT_EQ(255, right) << row.what << " row " << y;
            }
        }
    }
}

TEST_F(ShadowPictures, TheDirectionalShadowFadesOverTheLastFifthOfTheShadowDistance)
{
    MakeCamera(1);
    MakeSunCubeAndPlane();
    // The plane lies 5 along the view; at a distance of 5.5 the fade starts at 4.4 and is 6/11 done there.
    m_Quality->GetLevelsForEditing()[0].shadowDistance = 5.5f;
    const picture::Image actual = RenderFrame();
    const float lit = 6.0f / 11.0f;
    const ColorRGBAf expected(kAlbedo.r * (2 * 0.70710678f * lit * kLightColour.r + 0.2f),
                              kAlbedo.g * (2 * 0.70710678f * lit * kLightColour.g + 0.2f),
                              kAlbedo.b * (2 * 0.70710678f * lit * kLightColour.b + 0.2f), 1);
    // Inside the shadow (world x 0.5, y 0).
    const uint8_t* pixel = actual.At(96, 64);
    EXPECT_NEAR(ToByteValue(expected.r), pixel[0], 2);
    EXPECT_NEAR(ToByteValue(expected.g), pixel[1], 2);
    EXPECT_NEAR(ToByteValue(expected.b), pixel[2], 2);
}

namespace
{
class PrePassShadowPictures : public ShadowPictures
{
protected:
    // A perspective camera taking the light pre-pass, with the built-in pre-pass shaders at hand.
    Camera* MakePrePassCamera()
    {
        gGraphicsCaps.hasPrePassRenderLoop = true;
        for (Shader* shader : MakePrePassShaders())
            EXPECT_TRUE(shader->IsSupported()) << shader->GetName();
        Camera* camera = MakeCamera(2);
        camera->SetOrthographic(false);
        camera->SetFov(25.0f);
        return camera;
    }

    // The scene through the pre-pass with shadows off and on and through the forward path with them on:
    // the pixels that darken agree but for a few along the shadow's edge, the rest within 2 per channel.
    void ExpectPrePassDarkensLikeForward(Camera& camera, const std::string& name)
    {
        ASSERT_EQ(2, camera.CalculateRenderingPath());
        const auto [prePassOff, prePass] = RenderShadowsOffAndOn();
        picture::WritePNG(picture::OutputFolder() + "/es3-prepass-shadow-" + name + "-actual.png", prePass);
        EXPECT_GT(GetLastShadowMapDrawStats().casterCount, 0);
        camera.SetRenderingPath(1);
        const picture::Image forward = RenderFrame();
        picture::WritePNG(picture::OutputFolder() + "/es3-prepass-shadow-" + name + "-forward-reference.png", forward);

        int forwardDark = 0, prePassDark = 0, disagreeing = 0, farOff = 0;
        for (int y = 0; y < kLitSize; ++y)
            for (int x = 0; x < kLitSize; ++x)
            {
                const int lit = prePassOff.At(x, y)[0];
                const bool f = int(forward.At(x, y)[0]) + 8 < lit;
                const bool p = int(prePass.At(x, y)[0]) + 8 < lit;
                forwardDark += f;
                prePassDark += p;
                disagreeing += f != p;
                for (int c = 0; c < 3; ++c)
                    if (f == p && std::abs(int(forward.At(x, y)[c]) - int(prePass.At(x, y)[c])) > 2)
                    {
                        ++farOff;
                        break;
                    }
            }
        EXPECT_GT(forwardDark, 300) << name;
        EXPECT_LE(std::abs(prePassDark - forwardDark), forwardDark * 2 / 100)
            << name << ": " << prePassDark << " vs " << forwardDark;
        EXPECT_LE(disagreeing, forwardDark * 4 / 100) << name << ": " << disagreeing;
        EXPECT_LE(farOff, kLitSize * kLitSize / 100) << name << ": " << farOff;
        EXPECT_EQ(0u, GetRenderBufferManagerPtr()->GetTakenCount()) << name;
    }
};
} // namespace

// The directional scene seen through the light pre-pass: the sun's map is collected into screen space and
// the plane darkens where the forward path's picture does.
TEST_F(PrePassShadowPictures, TheSunsShadowDarkensWhereTheForwardPathsDoes)
{
    Camera* camera = MakePrePassCamera();
    MakeSunCubeAndPlane();
    ExpectPrePassDarkensLikeForward(*camera, "directional");
}

// With the plane inside the last fifth of the shadow distance the shadow fades; the pre-pass lighting
// fades it as the forward path does (the shadowed pixels agree within 2 per channel).
TEST_F(PrePassShadowPictures, TheSunsShadowFadesAsInTheForwardPath)
{
    Camera* camera = MakePrePassCamera();
    MakeSunCubeAndPlane();
    m_Quality->GetLevelsForEditing()[0].shadowDistance = 5.6f;
    ExpectPrePassDarkensLikeForward(*camera, "fade");
}

namespace
{
// The sun's scene with the plane and the cube drawn by skinned mesh renderers, against the same scene drawn
// by mesh renderers, on the forward path (1) and the light pre-pass (2).
class SkinnedShadowPictures : public PrePassShadowPictures, public ::testing::WithParamInterface<int>
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterInitializeClassCallback(kSkinnedMeshRendererClassID, &RegisterClassWithSuper<SkinnedMeshRenderer>,
                                        nullptr, nullptr, nullptr);
    }

    void SetUp() override
    {
        PrePassShadowPictures::SetUp();
        if (m_Device == nullptr)
            return;
        // The device's CPU skinning runs as jobs.
        if (GetJobSchedulerPtr() == nullptr)
        {
            CreateJobScheduler();
            m_OwnsJobScheduler = true;
        }
    }

    void TearDown() override
    {
        for (SkinnedMeshRenderer* renderer : m_Skinned)
            renderer->RemoveFromActiveList();
        PrePassShadowPictures::TearDown();
        if (m_OwnsJobScheduler)
            DestroyJobScheduler();
    }

    // The shape scaled by `scale` drawn skinned to `position` by one bone. The mesh's vertices lie 10 units
    // aside, out of the camera's view, and the bind pose brings them back: the renderer is seen only where
    // its bone puts the vertices. Its own object stands elsewhere, so the root bone places the result.
    void MakeSkinnedObject(Mesh& shape, const Vector3f& position, float scale, bool castShadows)
    {
        const Vector3f aside(10, 0, 0);
        const int count = int(shape.GetVertexCount());
        std::vector<Vector3f> vertices(static_cast<size_t>(count)), normals(static_cast<size_t>(count));
        shape.ExtractVertexArray(vertices.data());
        shape.ExtractNormalArray(normals.data());
        for (Vector3f& v : vertices)
            v = v * scale + aside;
        std::vector<uint32_t> indices;
        shape.GetTriangles(indices);
        Mesh* mesh = Create<Mesh>();
        mesh->SetVertices(vertices.data(), count);
        mesh->SetNormals(normals.data(), count);
        mesh->SetSubMeshCount(1);
        mesh->SetIndicesComplex(indices.data(), int(indices.size()), 0, kPrimitiveTriangles, 0);
        mesh->RecalculateBounds();
        Matrix4x4f bindPose;
        bindPose.SetTranslate(-aside);
        mesh->SetBindPoses(&bindPose, 1);
        const std::vector<BoneInfluence> weights(static_cast<size_t>(count), BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
        mesh->SetBoneWeights(weights.data(), weights.size());

        Velto::GameObject* bone = CreateGameObject("Bone", "Transform", nullptr);
        bone->GetTransform().SetPosition(position);
        Velto::GameObject* go = CreateGameObject("Skinned", "Transform", "SkinnedMeshRenderer", nullptr);
        go->GetTransform().SetPosition(Vector3f(0.3f, -0.2f, 1.0f));
        auto* renderer = static_cast<SkinnedMeshRenderer*>(go->QueryComponentImplementation(kSkinnedMeshRendererClassID));
        renderer->SetMesh(mesh);
        renderer->SetBones({PPtr<Transform>(&bone->GetTransform())});
        renderer->SetQuality(4);
        renderer->SetMaterialCount(1);
        Velto::Material* material = Velto::Material::CreateMaterial(m_Diffuse, 0);
        material->SetColor(Tintforge::FastPropertyName("_Color"), kAlbedo);
        renderer->SetMaterial(material, 0);
        renderer->SetCastShadows(castShadows);
        renderer->AddToActiveList();
        m_Skinned.push_back(renderer);
    }

    // One frame with the loop's skinning step between the renderer update and the cameras.
    picture::Image RenderSkinnedFrame()
    {
        m_Device->BeginFrame();
        RenderManager::UpdateAllRenderers();
        UpdateAllSkinnedMeshesForRendering();
        GetRenderManager().RenderCameras();
        m_Device->EndFrame();
        return ReadBackPicture(kLitSize);
    }

    // The sun's scene drawn by mesh renderers, then by skinned ones: the same picture, shadow and all.
    void ExpectSkinnedShadowsAsMeshRenderers(const std::string& generation)
    {
        Camera* camera = MakePrePassCamera();
        camera->SetRenderingPath(GetParam());
        MakeSun(kSunDirection, kLightColour)->GetShadowsWritable().m_Type = 1;
        MeshRenderer* plane = MakeObject(m_Quad, kAlbedo, Vector3f(0, 0, 0), 2.0f);
        plane->SetCastShadows(false);
        MeshRenderer* cube = MakeObject(m_Cube, kAlbedo, kCubeCentre, 0.5f);
        RenderFrame();
        const picture::Image expected = RenderFrame();
        plane->SetEnabled(false);
        cube->SetEnabled(false);

        MakeSkinnedObject(*m_Quad, Vector3f(0, 0, 0), 2.0f, false);
        MakeSkinnedObject(*m_Cube, kCubeCentre, 0.5f, true);
        m_Quality->GetLevelsForEditing()[0].shadows = 0;
        RenderSkinnedFrame();
        const picture::Image unshadowed = RenderSkinnedFrame();
        m_Quality->GetLevelsForEditing()[0].shadows = 1;
        const picture::Image actual = RenderSkinnedFrame();
        const std::string name = generation + "-skinned-shadow-" + (GetParam() == 2 ? "prepass" : "forward");
        picture::WritePNG(picture::OutputFolder() + "/" + name + "-actual.png", actual);
        const picture::Result result = picture::Compare(name, expected, actual, 2, 0.005);
        EXPECT_TRUE(result.matches) << result.message;
        // The shadow is there at all: the cube's shadow darkens a few hundred of the plane's pixels.
        int darkened = 0;
        for (int y = 0; y < kLitSize; ++y)
            for (int x = 0; x < kLitSize; ++x)
                darkened += int(actual.At(x, y)[0]) + 8 < int(unshadowed.At(x, y)[0]);
        EXPECT_GT(darkened, 300);
    }

    std::vector<SkinnedMeshRenderer*> m_Skinned;
    bool m_OwnsJobScheduler = false;
};

class GLES20SkinnedShadowPictures : public SkinnedShadowPictures
{
protected:
    int Generation() const override { return 2; }
};

std::string SkinnedPathName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == 2 ? "PrePass" : "Forward";
}
} // namespace

// The skinned cube throws its shadow onto the skinned plane where the mesh renderers' cube throws it onto
// their plane: culling, shadow casting and receiving see the skinned vertices where the bones put them, not
// where the mesh holds them.
TEST_P(SkinnedShadowPictures, ASkinnedMeshCastsAndReceivesTheShadowAMeshRendererDoes)
{
    ExpectSkinnedShadowsAsMeshRenderers("es3");
}

TEST_P(GLES20SkinnedShadowPictures, ASkinnedMeshCastsAndReceivesTheShadowAMeshRendererDoes)
{
    ExpectSkinnedShadowsAsMeshRenderers("es2");
}

INSTANTIATE_TEST_SUITE_P(Paths, SkinnedShadowPictures, ::testing::Values(1, 2), SkinnedPathName);
INSTANTIATE_TEST_SUITE_P(GLES20, GLES20SkinnedShadowPictures, ::testing::Values(1, 2), SkinnedPathName);

namespace
{
class ParticleFogPictures : public PrePassShadowPictures, public ::testing::WithParamInterface<bool>
{
protected:
    // A particle over the sun's shadowed scene through linear fog, on the pre-pass against the forward path.
    // The particle's colour comes from the pass's one colour, or from the particle's own colour, the same
    // one, through the vertex colours the pass binds.
    void ExpectParticleInFogAsOnTheForwardPath(const std::string& generation, bool vertexColours)
    {
        Camera* camera = MakePrePassCamera();
        MakeSunCubeAndPlane();
        Shader* shader = Create<Shader>();
        shader->SetShaderScript(std::string("Shader \"Particle Blended\" { SubShader { Tags { \"Queue\" = \"Transparent\" } "
                                            "Pass {\n Lighting Off ZWrite Off Cull Off Blend SrcAlpha OneMinusSrcAlpha\n") +
                                (vertexColours ? " BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } } }"
                                               : " Color (0.2,0.3,0.9,0.6) } } }"));
        Velto::GameObject* go = CreateGameObject("Smoke", "Transform", "ParticleSystem", nullptr);
        go->GetTransform().SetPosition(Vector3f(0.15f, 0.1f, -0.5f));
        auto* renderer =
            static_cast<ParticleSystemRenderer*>(go->QueryComponentImplementation(kParticleSystemRendererClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(Velto::Material::CreateMaterial(shader, 0), 0);
        renderer->SetCastShadows(false);
        auto* system = static_cast<ParticleSystem*>(go->QueryComponentImplementation(kParticleSystemClassID));
        system->GetReadOnlyState().randomSeed = 1234;
        system->GetInitialModule().startLifetime.scalar = 100.0f;
        system->GetInitialModule().startSpeed.scalar = 0.0f;
        system->GetInitialModule().startSize.scalar = 0.6f;
        system->GetInitialModule().startColor.maxColor = ColorRGBA32(51, 77, 230, 153);
        ParticleSystemEmissionData& emission = system->GetEmissionModule().GetEmissionData();
        emission.rate.scalar = 0.0f;
        emission.burstTime[0] = 0.0f;
        emission.burstParticleCount[0] = 1;
        emission.m_BurstCount = 1;
        system->GetShapeModule().SetEnabled(false);
        system->AwakeFromLoad(kDefaultAwakeFromLoad);
        system->Play();
        ParticleSystem::BeginUpdateAll(0.1f);
        ParticleSystem::EndUpdateAll(0.1f);
        ASSERT_EQ(1u, system->GetParticleCount());

        m_Settings->SetUseFog(true);
        m_Settings->SetFogMode(kFogLinear);
        m_Settings->SetFogColor(ColorRGBAf(0.9f, 0.1f, 0.1f, 1));
        m_Settings->SetLinearFogStart(3.0f);
        m_Settings->SetLinearFogEnd(7.0f);
        m_Settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        RenderFrame();
        const picture::Image prePass = RenderFrame();
        camera->SetRenderingPath(1);
        const picture::Image forward = RenderFrame();
        m_Settings->SetUseFog(false);
        m_Settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        const picture::Image clear = RenderFrame();
        Tintforge::g_GlobalFogMode = kFogDisabled;
        ParticleSystem::SyncJobs();
        const std::string name = generation + (vertexColours ? "-prepass-particle-vertex-colours" : "-prepass-particle");
        picture::WritePNG(picture::OutputFolder() + "/" + name + "-fog-actual.png", prePass);
        picture::WritePNG(picture::OutputFolder() + "/" + name + "-fog-forward.png", forward);
        picture::WritePNG(picture::OutputFolder() + "/" + name + "-clear.png", clear);
        const picture::Result result = picture::Compare(name + "-fog", forward, prePass, 3, 0.02);
        EXPECT_TRUE(result.matches) << result.message;
        // The particle is drawn at all, in fog: bluer than the plane beside it without fog, redder with it.
        const uint8_t* particle = clear.At(kLitSize / 2 + 8, kLitSize / 2 + 8);
        EXPECT_GT(int(particle[2]), int(particle[0]) + 20);
        EXPECT_GT(int(prePass.At(kLitSize / 2 + 8, kLitSize / 2 + 8)[0]), int(particle[0]) + 20);
    }
};

class GLES20ParticleFogPictures : public ParticleFogPictures
{
protected:
    int Generation() const override { return 2; }
};
} // namespace

// A particle over the sun's shadowed scene, all through linear fog: the particle system draws after the light
// pre-pass as after the forward path's opaque objects, blended and fogged alike (the pictures agree but for a
// few pixels along the shadow's edge).
TEST_P(ParticleFogPictures, AParticleOverThePrePassInFogIsDrawnAsOnTheForwardPath)
{
    ExpectParticleInFogAsOnTheForwardPath("es3", GetParam());
}

TEST_P(GLES20ParticleFogPictures, AParticleOverThePrePassInFogIsDrawnAsOnTheForwardPath)
{
    ExpectParticleInFogAsOnTheForwardPath("es2", GetParam());
}

namespace
{
std::string ColourSourceName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "VertexColours" : "PassColour";
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Colours, ParticleFogPictures, ::testing::Bool(), ColourSourceName);
INSTANTIATE_TEST_SUITE_P(GLES20, GLES20ParticleFogPictures, ::testing::Bool(), ColourSourceName);

namespace
{
// Each kind of light casting the cube's shadow onto the plane through the light pre-pass, from maps coarse
// enough that a texel spans a pixel or more, so that the width of a penumbra shows in whole pixels.
class PrePassSoftShadowPictures : public PrePassShadowPictures, public ::testing::WithParamInterface<int>
{
protected:
    std::string LightName() const
    {
        const int type = GetParam();
        return type == kLightSpot ? "spot" : type == kLightPoint ? "point" : "directional";
    }

    // The sun's cube stands turned about the view, so that its shadow's edges run across the map's texels
    // rather than along them; the spot and point light stand as in the local scenes.
    Light* MakeHardShadowingLight() { return MakeLitScene(1); }

    // The plane, the cube and the light of GetParam()'s kind with shadows of `shadows`.
    Light* MakeLitScene(int shadows)
    {
        m_PrePassCamera = MakePrePassCamera();
        EXPECT_EQ(2, m_PrePassCamera->CalculateRenderingPath());
        m_Quality->GetLevelsForEditing()[0].shadowResolution = 1;
        MakeObject(m_Quad, kAlbedo, Vector3f(0, 0, 0), 2.0f)->SetCastShadows(false);
        if (GetParam() == kLightDirectional)
        {
            MeshRenderer* cube = MakeObject(m_Cube, kAlbedo, Vector3f(-0.6f, 0.0f, -0.75f), 0.5f);
            cube->GetGameObject().GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), kPI / 6.0f));
            Light* sun = MakeSun(kSunDirection, kLightColour);
            sun->GetShadowsWritable().m_Type = shadows;
            return sun;
        }
        MakeObject(m_Cube, kAlbedo, kLampCube, 0.5f);
        Light* lamp = MakeLamp(GetParam(), kLamp, Vector3f(-0.5f, 0, 0), 100.0f, shadows);
        // The pre-pass draws a spot light with a cookie; there is no built-in one here.
        lamp->SetCookieInstanceID(builtintex::GetWhiteTexture()->GetInstanceID());
        lamp->Precalc();
        return lamp;
    }

    // The light without shadows; hard under a quality level that allows hard shadows only and under one that
    // allows soft ones too; soft; and soft under the hard-only level, which leaves the map's own filtering
    // (a soft light's map compared in the sampler is filtered by the device) without the taps.
    struct Frames
    {
        picture::Image off, hardOnly, hard, soft, softHeldHard;
    };
    Frames RenderHardAndSoft(Light& light)
    {
        Frames frames;
        QualitySetting& level = m_Quality->GetLevelsForEditing()[0];
        level.shadows = 0;
        frames.off = RenderFrame();
        level.shadows = 1;
        frames.hardOnly = RenderFrame();
        level.shadows = 2;
        frames.hard = RenderFrame();
        light.GetShadowsWritable().m_Type = 2;
        frames.soft = RenderFrame();
        level.shadows = 1;
        frames.softHeldHard = RenderFrame();
        level.shadows = 2;
        const std::string prefix = OutputPrefix();
        picture::WritePNG(prefix + "-hard-actual.png", frames.hard);
        picture::WritePNG(prefix + "-soft-actual.png", frames.soft);
        return frames;
    }

    std::string OutputPrefix() const
    {
        return picture::OutputFolder() + "/es" + std::to_string(Generation()) + "-prepass-" + LightName();
    }

    // Pixels where the light reaches the plane or the cube, part way between the shadowed colour and the
    // colour without shadows: the penumbra, which a point-sampled shadow has none of.
    static int Penumbra(const picture::Image& off, const picture::Image& on)
    {
        const int shadowed = ToByteValue(kShadowed.r);
        int n = 0;
        for (int y = 0; y < kLitSize; ++y)
            for (int x = 0; x < kLitSize; ++x)
            {
                const int lit = off.At(x, y)[0], value = on.At(x, y)[0];
                if (lit > shadowed + 24 && value > shadowed + 6 && value < lit - 6)
                    ++n;
            }
        return n;
    }

    // Pixels of the hard shadow next to a lit one: the outline's length in pixels.
    static int Outline(const picture::Image& off, const picture::Image& hard)
    {
        const int shadowed = ToByteValue(kShadowed.r);
        auto reached = [&](int x, int y) { return off.At(x, y)[0] > shadowed + 24; };
        auto dark = [&](int x, int y) { return reached(x, y) && hard.At(x, y)[0] <= shadowed + 6; };
        auto lit = [&](int x, int y) { return reached(x, y) && hard.At(x, y)[0] >= off.At(x, y)[0] - 6; };
        int n = 0;
        for (int y = 1; y + 1 < kLitSize; ++y)
            for (int x = 1; x + 1 < kLitSize; ++x)
                if (dark(x, y) && (lit(x - 1, y) || lit(x + 1, y) || lit(x, y - 1) || lit(x, y + 1)))
                    ++n;
        return n;
    }

    // The soft taps reach a texel further than one lookup: the penumbra widens by at least a pixel along the
    // whole outline over what the map's own filtering gives.
    void ExpectTheTapsWidenThePenumbra(const Frames& frames, const picture::Image& soft)
    {
        const int filtered = Penumbra(frames.off, frames.softHeldHard), tapped = Penumbra(frames.off, soft);
        const int outline = Outline(frames.off, frames.hard);
        EXPECT_GT(outline, 100) << LightName();
        EXPECT_GE(tapped, filtered + outline) << LightName() << " penumbra pixels: soft " << tapped
                                              << ", the map's filtering alone " << filtered << ", outline " << outline;
    }

    // The share of the light that the soft shadow lets through, pixel by pixel, against the forward path's
    // picture of the same scene: the two agree but for a few pixels (the paths light a pixel each its own way,
    // so each share is taken against that path's picture without shadows).
    void ExpectTheSoftShadowFallsAsOnTheForwardPath(const Frames& frames)
    {
        QualitySetting& level = m_Quality->GetLevelsForEditing()[0];
        m_PrePassCamera->SetRenderingPath(1);
        level.shadows = 0;
        const picture::Image forwardOff = RenderFrame();
        level.shadows = 2;
        const picture::Image forwardSoft = RenderFrame();
        m_PrePassCamera->SetRenderingPath(2);
        picture::WritePNG(OutputPrefix() + "-soft-forward-reference.png", forwardSoft);
        const float shadowed = float(ToByteValue(kShadowed.r));
        int compared = 0, apart = 0;
        for (int y = 0; y < kLitSize; ++y)
            for (int x = 0; x < kLitSize; ++x)
            {
                const float prePassLight = float(frames.off.At(x, y)[0]) - shadowed;
                const float forwardLight = float(forwardOff.At(x, y)[0]) - shadowed;
                if (prePassLight < 40.0f || forwardLight < 40.0f)
                    continue;
                ++compared;
                const float prePassShare = (float(frames.soft.At(x, y)[0]) - shadowed) / prePassLight;
                const float forwardShare = (float(forwardSoft.At(x, y)[0]) - shadowed) / forwardLight;
                if (std::fabs(prePassShare - forwardShare) > 0.1f)
                    ++apart;
            }
        EXPECT_GT(compared, kLitSize * kLitSize / 2) << LightName();
        EXPECT_LE(apart, compared / 100) << LightName() << ": " << apart << " of " << compared << " pixels";
    }

    static bool SamePicture(const picture::Image& a, const picture::Image& b) { return a.rgba == b.rgba; }

    // The cube's face towards the camera (its -z face), which every light of the scenes lights and nothing
    // shadows: the pixels whose centres lie more than a pixel and a half inside its outline on the screen.
    std::vector<std::pair<int, int>> LitFacePixels() const
    {
        const bool sun = GetParam() == kLightDirectional;
        const Vector3f centre = sun ? Vector3f(-0.6f, 0.0f, -0.75f) : kLampCube;
        const Quaternionf turn = sun ? AxisAngleToQuaternion(Vector3f(0, 0, 1), kPI / 6.0f) : Quaternionf::identity();
        std::vector<Vector2f> corners;
        for (const auto& c : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}})
        {
            const Vector3f p = centre + RotateVectorByQuat(turn, Vector3f(c.first * 0.25f, c.second * 0.25f, -0.25f));
            const Vector3f screen = m_PrePassCamera->WorldToScreenPoint(p);
            corners.push_back(Vector2f(screen.x, screen.y));
        }
        const std::vector<Vector2f> hull = ConvexHull(corners);
        std::vector<std::pair<int, int>> pixels;
        for (int y = 0; y < kLitSize; ++y)
            for (int x = 0; x < kLitSize; ++x)
                if (InsideDistance(hull, Vector2f(x + 0.5f, y + 0.5f)) > 1.5f)
                    pixels.push_back({x, y});
        return pixels;
    }

    // Soft shadows at the light's default bias from the quality level's own (low) map resolution, on the
    // pre-pass and the forward path: the lit face keeps the hard picture's light pixel for pixel (a tap that
    // looks up the face's slope, a bound on how far a tap follows the slope that a grazing face outruns, or a
    // blur that reaches the shadowed plane beside it, darkens it), and the two
    // paths' soft shadows let through shares of the light that differ by little anywhere (the blur of the
    // sun's collected shadows widens its penumbra by its spread, so a ramp there stands against the forward
    // path's step; grain or a halo would stand out further).
    void ExpectTheLitFaceKeptAndThePathsAlike(bool comparePaths = true)
    {
        // The pre-pass blurs the sun's collected soft shadows with the blur shaders, found by name.
        for (bool rotated : {false, true})
            Create<Shader>()->SetShaderScript(builtinshaders::GetShadowScreenBlurShaderText(rotated));
        Light* light = MakeLitScene(1);
        QualitySetting& level = m_Quality->GetLevelsForEditing()[0];
        level.shadowResolution = 0;
        // The sun's map fitted to the stable sphere, its texels coarse, and the sun at a graze to the lit face (as
        // the sample's shadow level has it): its depth changes across a texel by more than the bias, and by more
        // than a twentieth of the map's depth range, which the small scene keeps short.
        level.shadowProjection = 1;
        level.shadows = 2;
        if (GetParam() == kLightDirectional)
        {
            Quaternionf grazing;
            LookRotationToQuaternion(Normalize(Vector3f(2, 0, 1)), Vector3f(0, 1, 0), &grazing);
            light->GetGameObject().GetTransform().SetRotation(grazing);
        }
        EXPECT_EQ(-1, light->GetShadows().m_Resolution);
        EXPECT_FLOAT_EQ(0.05f, light->GetShadows().m_Bias);
        const std::vector<std::pair<int, int>> face = LitFacePixels();
        ASSERT_GT(face.size(), 200u) << LightName();
        picture::Image off[2], soft[2];
        for (int path : {2, 1})
        {
            m_PrePassCamera->SetRenderingPath(path);
            light->GetShadowsWritable().m_Type = 0;
            off[path - 1] = RenderFrame();
            light->GetShadowsWritable().m_Type = 1;
            const picture::Image hard = RenderFrame();
            light->GetShadowsWritable().m_Type = 2;
            soft[path - 1] = RenderFrame();
            if (path == 2)
            {
                EXPECT_EQ(GetParam() == kLightDirectional, GetLastShadowBlurInfo().drawn) << LightName();
            }
            const std::string name = OutputPrefix() + (path == 2 ? "-low-soft" : "-low-soft-forward");
            picture::WritePNG(name + "-actual.png", soft[path - 1]);
            picture::WritePNG(name + "-hard-reference.png", hard);
            int darker = 0, most = 0;
            for (const auto& [x, y] : face)
                for (int c = 0; c < 3; ++c)
                {
                    const int by = int(hard.At(x, y)[c]) - int(soft[path - 1].At(x, y)[c]);
                    most = std::max(most, by);
                    if (by > 2)
                    {
                        ++darker;
                        break;
                    }
                }
            EXPECT_EQ(0, darker) << LightName() << (path == 2 ? " pre-pass" : " forward") << ": of " << face.size()
                                 << " lit face pixels, by up to " << most;
        }
        m_PrePassCamera->SetRenderingPath(2);
        if (!comparePaths)
            return;
        const float shadowed = float(ToByteValue(kShadowed.r));
        float worst = 0.0f;
        for (int y = 0; y < kLitSize; ++y)
            for (int x = 0; x < kLitSize; ++x)
            {
                const float prePassLight = float(off[1].At(x, y)[0]) - shadowed;
                const float forwardLight = float(off[0].At(x, y)[0]) - shadowed;
                if (prePassLight < 40.0f || forwardLight < 40.0f)
                    continue;
                const float prePassShare = (float(soft[1].At(x, y)[0]) - shadowed) / prePassLight;
                const float forwardShare = (float(soft[0].At(x, y)[0]) - shadowed) / forwardLight;
                worst = std::max(worst, std::fabs(prePassShare - forwardShare));
            }
        EXPECT_LE(worst, 0.45f) << LightName();
    }

    // Pixels of the lit face the soft picture darkens by more than 2 in a channel against the hard one.
    int DarkerOnTheFace(const std::vector<std::pair<int, int>>& face, const picture::Image& hard,
                        const picture::Image& soft) const
    {
        int darker = 0;
        for (const auto& [x, y] : face)
            for (int c = 0; c < 3; ++c)
                if (int(hard.At(x, y)[c]) - int(soft.At(x, y)[c]) > 2)
                {
                    ++darker;
                    break;
                }
        return darker;
    }

    // Every resolution the quality level offers (a light of its own resolution takes the level's): each map
    // is taken at its own size and shadows the plane, and its soft taps leave the lit face as the hard lookup
    // leaves it, on both paths, without a GL error.
    void ExpectEveryMapSizeToShadowCleanly()
    {
        for (bool rotated : {false, true})
            Create<Shader>()->SetShaderScript(builtinshaders::GetShadowScreenBlurShaderText(rotated));
        Light* light = MakeLitScene(1);
        QualitySetting& level = m_Quality->GetLevelsForEditing()[0];
        level.shadows = 2;
        const std::vector<std::pair<int, int>> face = LitFacePixels();
        light->GetShadowsWritable().m_Type = 0;
        const picture::Image off = RenderFrame();
        const int unlit = ToByteValue(kShadowed.r);
        int previousWidth = 0, lowestWidth = 0;
        for (int resolution = 0; resolution <= 3; ++resolution)
        {
            level.shadowResolution = resolution;
            for (int path : {2, 1})
            {
                m_PrePassCamera->SetRenderingPath(path);
                const std::string what = LightName() + " at resolution " + std::to_string(resolution) +
                                         (path == 2 ? " on the pre-pass" : " forward");
                light->GetShadowsWritable().m_Type = 1;
                const picture::Image hard = RenderFrame();
                const int width = GetLastShadowMapDrawStats().width;
                light->GetShadowsWritable().m_Type = 2;
                const picture::Image soft = RenderFrame();
                EXPECT_EQ(GLenum(GL_NO_ERROR), gles::gGL->glGetError()) << what;
                EXPECT_EQ(0, DarkerOnTheFace(face, hard, soft)) << what << ": lit face pixels darker than hard";
                int shadowed = 0;
                for (int y = 0; y < kLitSize; ++y)
                    for (int x = 0; x < kLitSize; ++x)
                        shadowed += int(off.At(x, y)[0]) > unlit + 24 && int(hard.At(x, y)[0]) <= unlit + 6;
                EXPECT_GT(shadowed, 100) << what;
                if (path == 1)
                {
                    // Each step up the quality level's resolutions doubles the map, up to the light type's limit.
                    EXPECT_GE(width, previousWidth) << what;
                    EXPECT_LE(width, previousWidth * 2 + (previousWidth == 0 ? 4096 : 0)) << what;
                    previousWidth = width;
                    if (resolution == 0)
                        lowestWidth = width;
                }
            }
        }
        EXPECT_LT(lowestWidth, previousWidth) << LightName() << ": the lowest resolution's map against the highest's";
        m_PrePassCamera->SetRenderingPath(2);
    }

    // A light of no range (a spot or point light) or no intensity, with soft shadows: nothing is lit by it and
    // nothing shadowed, on both paths: the picture without the light, without an error logged or a GL error.
    void ExpectAPowerlessLightToLightAndShadowNothing()
    {
        for (bool rotated : {false, true})
            Create<Shader>()->SetShaderScript(builtinshaders::GetShadowScreenBlurShaderText(rotated));
        Light* light = MakeLitScene(2);
        m_Quality->GetLevelsForEditing()[0].shadows = 2;
        struct Case
        {
            const char* what;
            float range, intensity;
        };
        std::vector<Case> cases = {{"no intensity", 10.0f, 0.0f}};
        if (GetParam() != kLightDirectional)
            cases.push_back({"no range", 0.0f, 1.0f});
        for (int path : {2, 1})
        {
            m_PrePassCamera->SetRenderingPath(path);
            light->SetEnabled(false);
            const picture::Image without = RenderFrame();
            light->SetEnabled(true);
            for (const Case& c : cases)
            {
                const std::string what = LightName() + " of " + c.what + (path == 2 ? " on the pre-pass" : " forward");
                light->SetRange(c.range);
                light->SetIntensity(c.intensity);
                light->Precalc();
                LogCapture log;
                const picture::Image actual = RenderFrame();
                EXPECT_EQ(GLenum(GL_NO_ERROR), gles::gGL->glGetError()) << what;
                EXPECT_EQ(0u, log.Count()) << what << ": " << log.All();
                int apart = 0;
                for (size_t i = 0; i < actual.rgba.size(); ++i)
                    apart += std::abs(int(actual.rgba[i]) - int(without.rgba[i])) > 1;
                EXPECT_EQ(0, apart) << what << ": channels apart from the picture without the light";
                light->SetRange(10.0f);
                light->SetIntensity(1.0f);
                light->Precalc();
            }
        }
        m_PrePassCamera->SetRenderingPath(2);
    }

    Camera* m_PrePassCamera = nullptr;
};

class GLES20PrePassSoftShadowPictures : public PrePassSoftShadowPictures
{
protected:
    int Generation() const override { return 2; }
};

std::string LightKindName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == kLightSpot ? "Spot" : info.param == kLightPoint ? "Point" : "Directional";
}
} // namespace

// A hard shadow steps from lit to shadowed within a pixel, the same bit for bit whether the quality level
// allows soft shadows or not; a soft one takes the forward path's taps (four around the map coordinate, four
// around the cube direction, four in the sun's collection), whose penumbra is wider than the map's filtering.
TEST_P(PrePassSoftShadowPictures, ASoftShadowHasAPenumbraWhereAHardOneSteps)
{
    Light* light = MakeHardShadowingLight();
    const Frames frames = RenderHardAndSoft(*light);
    EXPECT_EQ(0, Penumbra(frames.off, frames.hard)) << LightName();
    EXPECT_TRUE(SamePicture(frames.hardOnly, frames.hard)) << LightName();
    ExpectTheTapsWidenThePenumbra(frames, frames.soft);
    ExpectTheSoftShadowFallsAsOnTheForwardPath(frames);
}

TEST_P(PrePassSoftShadowPictures, ASoftShadowLeavesLitWhatAHardOneLeavesLitOnBothPaths)
{
    ExpectTheLitFaceKeptAndThePathsAlike();
}

// The OpenGL ES 2.0 device declares soft shadows unsupported: the pre-pass draws them hard, as the forward path
// does. Its programs' soft variants take the taps all the same where a device allows them.
TEST_P(GLES20PrePassSoftShadowPictures, SoftShadowsAreDrawnHardSinceTheDeviceHasNone)
{
    Light* light = MakeHardShadowingLight();
    ASSERT_TRUE(gGraphicsCaps.softShadowFlag);
    const Frames frames = RenderHardAndSoft(*light);
    EXPECT_EQ(0, Penumbra(frames.off, frames.hard)) << LightName();
    EXPECT_TRUE(SamePicture(frames.hardOnly, frames.hard)) << LightName();
    EXPECT_TRUE(SamePicture(frames.hard, frames.soft)) << LightName();
    gGraphicsCaps.softShadowFlag = false;
    const picture::Image allowed = RenderFrame();
    picture::WritePNG(OutputPrefix() + "-soft-allowed-actual.png", allowed);
    ExpectTheTapsWidenThePenumbra(frames, allowed);
}

// The OpenGL ES 2.0 device's programs take the taps the same way where a device allows soft shadows (the
// device compares depth in its programs, point-sampled, and its two paths' penumbrae are not compared here).
TEST_P(GLES20PrePassSoftShadowPictures, ASoftShadowLeavesLitWhatAHardOneLeavesLitOnBothPaths)
{
    gGraphicsCaps.softShadowFlag = false;
    ExpectTheLitFaceKeptAndThePathsAlike(false);
}

TEST_P(PrePassSoftShadowPictures, EveryMapSizeOfTheQualityLevelsShadowsCleanly)
{
    ExpectEveryMapSizeToShadowCleanly();
}

TEST_P(GLES20PrePassSoftShadowPictures, EveryMapSizeOfTheQualityLevelsShadowsCleanly)
{
    gGraphicsCaps.softShadowFlag = false;
    ExpectEveryMapSizeToShadowCleanly();
}

TEST_P(PrePassSoftShadowPictures, ALightOfNoRangeOrIntensityLightsAndShadowsNothing)
{
    ExpectAPowerlessLightToLightAndShadowNothing();
}

TEST_P(GLES20PrePassSoftShadowPictures, ALightOfNoRangeOrIntensityLightsAndShadowsNothing)
{
    gGraphicsCaps.softShadowFlag = false;
    ExpectAPowerlessLightToLightAndShadowNothing();
}

INSTANTIATE_TEST_SUITE_P(EachLight, PrePassSoftShadowPictures,
                         ::testing::Values(int(kLightSpot), int(kLightPoint), int(kLightDirectional)), LightKindName);
INSTANTIATE_TEST_SUITE_P(GLES20, GLES20PrePassSoftShadowPictures,
                         ::testing::Values(int(kLightSpot), int(kLightPoint), int(kLightDirectional)), LightKindName);

// The sun's collected soft shadows are blurred on the pre-pass: on the plane, which faces the sun, the blur
// takes in its neighbours, so the penumbra there is wider than the forward path's, which has no blur.
using PrePassSunBlurPictures = PrePassSoftShadowPictures;
TEST_P(PrePassSunBlurPictures, TheBlurWidensTheSunsPenumbraOnThePlaneBeyondTheForwardPaths)
{
    for (bool rotated : {false, true})
        Create<Shader>()->SetShaderScript(builtinshaders::GetShadowScreenBlurShaderText(rotated));
    Light* light = MakeLitScene(2);
    m_Quality->GetLevelsForEditing()[0].shadows = 2;
    picture::Image off[2], soft[2];
    for (int path : {2, 1})
    {
        m_PrePassCamera->SetRenderingPath(path);
        light->GetShadowsWritable().m_Type = 0;
        off[path - 1] = RenderFrame();
        light->GetShadowsWritable().m_Type = 2;
        soft[path - 1] = RenderFrame();
        if (path == 2)
        {
            EXPECT_TRUE(GetLastShadowBlurInfo().drawn);
        }
    }
    m_PrePassCamera->SetRenderingPath(2);
    picture::WritePNG(OutputPrefix() + "-blurred-actual.png", soft[1]);
    const int prePass = Penumbra(off[1], soft[1]), forward = Penumbra(off[0], soft[0]);
    EXPECT_GT(prePass, 2 * forward) << "pre-pass " << prePass << ", forward " << forward;
}

INSTANTIATE_TEST_SUITE_P(Sun, PrePassSunBlurPictures, ::testing::Values(int(kLightDirectional)), LightKindName);

namespace
{
// The plane and the cube under one light without shadows, through the light pre-pass and the forward path.
class PrePassLitPictures : public PrePassSoftShadowPictures
{
protected:
    // Every pixel within 2 per channel. The pre-pass keeps the light in an 8-bit buffer as exp2(-light): at the
    // brightest light here (the sun's 2 x 0.5 x cos 45 in red) a step of it is 1/255 / (exp2(-0.71) ln 2) = 0.0093
    // of light, 1.9 of a byte of the plane's red, so half a step is 1; each path rounds its own result by up to
    // half a byte more. The normals come from an 8-bit buffer, which shifts an axis-aligned face's light by
    // well under a byte, and the diffuse shader takes no specular from the buffer's alpha. Without the falloff
    // texture a lamp's light is off by 40 to 140 bytes on the plane.
    void ExpectBothPathsLightAlike()
    {
        MakeLitScene(0);
        const picture::Image prePass = RenderFrame();
        m_PrePassCamera->SetRenderingPath(1);
        const picture::Image forward = RenderFrame();
        m_PrePassCamera->SetRenderingPath(2);
        picture::WritePNG(OutputPrefix() + "-lit-actual.png", prePass);
        picture::WritePNG(OutputPrefix() + "-lit-forward-reference.png", forward);
        const int unlit = ToByteValue(kShadowed.r);
        int lit = 0, apart = 0, worst = 0, worstX = 0, worstY = 0;
        for (int y = 0; y < kLitSize; ++y)
            for (int x = 0; x < kLitSize; ++x)
            {
                lit += int(forward.At(x, y)[0]) > unlit + 24;
                int most = 0;
                for (int c = 0; c < 3; ++c)
                    most = std::max(most, std::abs(int(forward.At(x, y)[c]) - int(prePass.At(x, y)[c])));
                apart += most > 2;
                if (most > worst)
                    worst = most, worstX = x, worstY = y;
            }
        const uint8_t* f = forward.At(worstX, worstY);
        const uint8_t* p = prePass.At(worstX, worstY);
        EXPECT_GT(lit, kLitSize * kLitSize / 2) << LightName();
        EXPECT_EQ(0, apart) << LightName() << ": pixels apart by more than 2; the most at " << worstX << "," << worstY
                            << ": forward (" << int(f[0]) << ", " << int(f[1]) << ", " << int(f[2]) << "), pre-pass ("
                            << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ")";
        EXPECT_EQ(0u, GetRenderBufferManagerPtr()->GetTakenCount()) << LightName();
    }
};

class GLES20PrePassLitPictures : public PrePassLitPictures
{
protected:
    int Generation() const override { return 2; }
};
} // namespace

// The plane and the cube facing the camera take each kind of light as on the forward path: the light buffer's
// attenuation, normals and intensity are the forward pass's.
TEST_P(PrePassLitPictures, ThePlaneAndTheCubeAreLitAsOnTheForwardPath)
{
    ExpectBothPathsLightAlike();
}

TEST_P(GLES20PrePassLitPictures, ThePlaneAndTheCubeAreLitAsOnTheForwardPath)
{
    ExpectBothPathsLightAlike();
}

INSTANTIATE_TEST_SUITE_P(EachLight, PrePassLitPictures,
                         ::testing::Values(int(kLightSpot), int(kLightPoint), int(kLightDirectional)), LightKindName);
INSTANTIATE_TEST_SUITE_P(GLES20, GLES20PrePassLitPictures,
                         ::testing::Values(int(kLightSpot), int(kLightPoint), int(kLightDirectional)), LightKindName);

// ---- Mixed scenes: unlit textured objects drawn after lit ones, and the built-in spot cookie -------------

namespace
{
// Queued after the opaque lit objects, as the sample's tint material is.
const char* const kFixedTextureShader =
    "Shader \"Test/FixedTexture\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} }\n"
    "SubShader { Tags { \"Queue\" = \"Geometry+450\" } Pass { Lighting Off SetTexture [_MainTex] { combine texture } } } }";
// The texture's one colour: the sample's dark checker texel tinted.
const uint8_t kTexel[4] = {8, 54, 160, 255};

class MixedScenePictures : public ShadowPictures
{
protected:
    // A quad in front of the plane at world (x, y), drawn with the fixed-function shader and a 2 × 2
    // texture of kTexel that was uploaded (and so bound) before the frame starts.
    void MakeFixedTexturedQuad(float x, float y)
    {
        Texture2D* texture = Create<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
        for (int i = 0; i < 4; ++i)
            std::memcpy(texture->GetRawImageData() + i * 4, kTexel, 4);
        texture->SetFilterMode(kTexFilterNearest);
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        Shader* shader = Create<Shader>();
        shader->SetShaderScript(kFixedTextureShader);
        Velto::Material* material = Velto::Material::CreateMaterial(shader, 0);
        material->SetTexture(Tintforge::FastPropertyName("_MainTex"), texture);
        m_Fixed = MakeMeshObject("Fixed", m_Quad, Vector3f(x, y, -0.5f), 0.4f, material);
        m_Fixed->SetCastShadows(false);
        m_FixedPixel[0] = int((x + 1.0f) * kLitSize / 2);
        m_FixedPixel[1] = int((y + 1.0f) * kLitSize / 2);
    }

    Light* MakeLamp(int type, const Vector3f& position, const Vector3f& target, int shadows)
    {
        return ShadowPictures::MakeLamp(type, position, target, 60.0f, shadows);
    }

    // Two frames (the second reuses what the first made); the quad shows its texel in the last.
    picture::Image ExpectFixedQuadKeepsItsTexture(const std::string& name)
    {
        RenderFrame();
        picture::Image actual = RenderFrame();
        picture::WritePNG(picture::OutputFolder() + "/es" + std::to_string(Generation()) + "-mixed-" + name +
                              "-actual.png",
                          actual);
        const uint8_t* pixel = actual.At(m_FixedPixel[0], m_FixedPixel[1]);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(kTexel[c]), int(pixel[c]), 2) << name << " channel " << c;
        return actual;
    }

    // The lit cube and plane, the fixed-function quad after them, through the pre-pass when asked.
    Camera* MakeLitScene(int renderingPath)
    {
        if (renderingPath == 2)
        {
            gGraphicsCaps.hasPrePassRenderLoop = true;
            for (Shader* shader : MakePrePassShaders())
                EXPECT_TRUE(shader->IsSupported()) << shader->GetName();
        }
        Camera* camera = MakeCamera(renderingPath);
        if (renderingPath == 2)
        {
            camera->SetOrthographic(false);
            camera->SetFov(25.0f);
        }
        MakeObject(m_Quad, kAlbedo, Vector3f(0, 0, 0), 2.0f)->SetCastShadows(false);
        MakeObject(m_Cube, kAlbedo, kCubeCentre, 0.5f);
        MakeFixedTexturedQuad(0.6f, 0.6f);
        return camera;
    }

    void AfterALitShadowedObject()
    {
        MakeLitScene(1);
        MakeSun(kSunDirection, kLightColour)->GetShadowsWritable().m_Type = 1;
        ExpectFixedQuadKeepsItsTexture("after-shadowed");
    }

    void AfterAnAddLight(int type)
    {
        MakeLitScene(1);
        MakeSun(kSunDirection, kLightColour);
        MakeLamp(type, Vector3f(-0.5f, 0.0f, -2.0f), Vector3f(-0.5f, 0, 0), 0);
        ExpectFixedQuadKeepsItsTexture(type == kLightSpot ? "after-spot" : "after-point");
    }

    // The quad keeps its texture, and the plane and the cube around it are what the same frame shows without
    // the quad: the fixed-function object leaves the drawing of the rest alone.
    // The lamps light the plane as the lighting formula says: the ambient term plus, for each lamp, albedo ×
    // twice its colour × N·L × the falloff 1 / (1 + 25 d² / range²), at plane pixels of the middle row, inside
    // the spot's cone and out of the cube's shadows (the spot has a plain cookie: there is no built-in one here).
    void InThePrePassWithShadowedLamps()
    {
        Camera* camera = MakeLitScene(2);
        ASSERT_EQ(2, camera->CalculateRenderingPath());
        const Vector3f spotAt(0.75f, 0.0f, -3.0f), spotTarget(-0.5f, 0, 0), pointAt(-0.75f, 0.5f, -2.5f);
        Light* spot = MakeLamp(kLightSpot, spotAt, spotTarget, 1);
        spot->SetCookieInstanceID(builtintex::GetWhiteTexture()->GetInstanceID());
        spot->Precalc();
        MakeLamp(kLightPoint, pointAt, Vector3f(0, 0, 0), 1);
        const picture::Image with = ExpectFixedQuadKeepsItsTexture("prepass-shadowed-lamps");
        // The camera 5 before the plane, 25 degrees high: the plane's half-width in view.
        const float halfWidth = 5.0f * std::tan(12.5f * kPI / 180.0f);
        for (const int px : {64, 88, 104})
        {
            const Vector3f p((2.0f * (float(px) + 0.5f) / kLitSize - 1.0f) * halfWidth, 0.0f, 0.0f);
            float lit = 0.0f;
            for (const Vector3f& lamp : {spotAt, pointAt})
            {
                const Vector3f toLamp = lamp - p;
                const float d2 = SqrMagnitude(toLamp);
                lit += std::max(0.0f, -Normalize(toLamp).z) / (1.0f + 25.0f * d2 / 100.0f);
            }
            // Inside the spot's 60-degree cone.
            ASSERT_GT(Dot(Normalize(p - spotAt), Normalize(spotTarget - spotAt)), std::cos(25.0f * kPI / 180.0f)) << px;
            const ColorRGBAf expected(kAlbedo.r * (0.2f + 2 * kLightColour.r * lit), kAlbedo.g * (0.2f + 2 * kLightColour.g * lit),
                                      kAlbedo.b * (0.2f + 2 * kLightColour.b * lit), 1);
            ExpectNear(with.At(px, kLitSize / 2), expected, ("lamps on the plane at pixel " + std::to_string(px)).c_str());
        }
        m_Fixed->SetEnabled(false);
        RenderFrame();
        const picture::Image without = RenderFrame();
        int differing = 0;
        for (int y = 0; y < kLitSize; ++y)
            for (int x = 0; x < kLitSize; ++x)
            {
                if (std::abs(x - m_FixedPixel[0]) <= 24 && std::abs(y - m_FixedPixel[1]) <= 24)
                    continue;
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(with.At(x, y)[c]) - int(without.At(x, y)[c])) > 3)
                    {
                        ++differing;
                        break;
                    }
            }
        EXPECT_EQ(0, differing) << "pixels away from the quad that the quad changed";
    }

    // A spot light with the built-in cookie "Soft.psd" over a plane under a dim sun: one pool, no repeats.
    void ASpotLightWithTheBuiltinCookie()
    {
        Texture2D* soft = Create<Texture2D>();
        FillBuiltinTexturePicture(*soft, "Soft.psd");
        soft->AwakeFromLoad(kDefaultAwakeFromLoad);
        MakeCamera(1);
        MakeObject(m_Quad, kAlbedo, Vector3f(0, 0, 0), 2.0f)->SetCastShadows(false);
        // A dim sun, so the spot light's pool stands out below white.
        const ColorRGBAf sunColour(0.25f, 0.2f, 0.15f, 1.0f);
        MakeSun(Vector3f(0, 0, 1), sunColour);
        // Straight at the plane from 1.5 away, 30 degrees wide: the pool's radius is 0.4 of the 2-wide view.
        Light* spot = MakeLamp(kLightSpot, Vector3f(0, 0, -1.5f), Vector3f(0, 0, 0), 0);
        spot->SetCookieInstanceID(soft->GetInstanceID());
        // Setting the angle works out the light's texture again, the cookie now among it.
        spot->SetSpotAngle(30.0f);
        const picture::Image actual = RenderFrame();
        picture::WritePNG(picture::OutputFolder() + "/es" + std::to_string(Generation()) + "-mixed-spot-cookie-actual.png",
                          actual);
        const ColorRGBAf sunOnly(kAlbedo.r * (2 * sunColour.r + 0.2f), kAlbedo.g * (2 * sunColour.g + 0.2f),
                                 kAlbedo.b * (2 * sunColour.b + 0.2f), 1);
        EXPECT_GT(int(actual.At(64, 64)[0]), ToByteValue(sunOnly.r) + 10) << "the pool";
        // Outside the cone, where a repeated cookie would light copies of the pool.
        for (const auto& [x, y] : {std::pair{64 + 40, 64}, std::pair{64 - 40, 64}, std::pair{64, 64 + 40},
                                   std::pair{64 + 40, 64 + 40}, std::pair{8, 8}})
            ExpectNear(actual.At(x, y), sunOnly, ("outside the cone at " + std::to_string(x) + ", " + std::to_string(y)).c_str());
    }

    MeshRenderer* m_Fixed = nullptr;
    int m_FixedPixel[2] = {0, 0};
};

} // namespace

TEST_F(MixedScenePictures, ATexturedFixedFunctionObjectAfterALitShadowedObjectKeepsItsTexture)
{
    AfterALitShadowedObject();
}

TEST_F(MixedScenePictures, ATexturedFixedFunctionObjectAfterAPointAddLightKeepsItsTexture)
{
    AfterAnAddLight(kLightPoint);
}

TEST_F(MixedScenePictures, ATexturedFixedFunctionObjectAfterASpotAddLightKeepsItsTexture)
{
    AfterAnAddLight(kLightSpot);
}

TEST_F(MixedScenePictures, ATexturedFixedFunctionObjectIsDrawnInThePrePassWithShadowedPointAndSpotLights)
{
    InThePrePassWithShadowedLamps();
}

namespace
{
class GLES20MixedScenePictures : public MixedScenePictures
{
protected:
    int Generation() const override { return 2; }
};
} // namespace

TEST_F(GLES20MixedScenePictures, ATexturedFixedFunctionObjectAfterALitShadowedObjectKeepsItsTexture)
{
    AfterALitShadowedObject();
}

TEST_F(GLES20MixedScenePictures, ATexturedFixedFunctionObjectAfterAPointAddLightKeepsItsTexture)
{
    AfterAnAddLight(kLightPoint);
}

TEST_F(GLES20MixedScenePictures, ATexturedFixedFunctionObjectAfterASpotAddLightKeepsItsTexture)
{
    AfterAnAddLight(kLightSpot);
}

TEST_F(GLES20MixedScenePictures, ATexturedFixedFunctionObjectIsDrawnInThePrePassWithShadowedPointAndSpotLights)
{
    InThePrePassWithShadowedLamps();
}

TEST_F(GLES20MixedScenePictures, ASpotLightWithTheBuiltinCookieLightsOnePool)
{
    ASpotLightWithTheBuiltinCookie();
}


TEST_F(MixedScenePictures, ASpotLightWithTheBuiltinCookieLightsOnePool)
{
    ASpotLightWithTheBuiltinCookie();
}

namespace
{
// A fixed-function pass of one colour and no texture stage, after the lit objects: opaque in the geometry
// queue, or blended at its half alpha in the transparent one.
const char* const kPlainShader = "Shader \"Plain\" { SubShader { Pass { Lighting Off Color (0.2,0.8,0.3,0.5) } } }";
const char* const kPlainBlendedShader =
    "Shader \"Plain Blended\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Lighting Off ZWrite Off\n"
    " Blend SrcAlpha OneMinusSrcAlpha Color (0.2,0.8,0.3,0.5) } } }";
const uint8_t kPlainColour[3] = {51, 204, 76};
// Two texture stages, the second modulating the first, opaque after the lit objects.
const char* const kTwoStageShader =
    "Shader \"Two Stages\" { Properties { _MainTex (\"a\", 2D) = \"white\" {} _Detail (\"b\", 2D) = \"white\" {} }\n"
    "SubShader { Tags { \"Queue\" = \"Geometry+450\" } Pass { Lighting Off SetTexture [_MainTex] { combine texture }\n"
    " SetTexture [_Detail] { combine texture * previous } } } }";
const uint8_t kFirstTexel[4] = {200, 100, 250, 255};
const uint8_t kSecondTexel[4] = {128, 255, 64, 255};

struct PlainCase
{
    const char* name;
    bool blended;
    int pointShadows; // the point light's shadow type: its cube map takes a texture unit the pass never names
    int renderingPath;
    bool twoStages = false;
};

const PlainCase kPlainCases[] = {
    {"opaque-forward", false, 0, 1},          {"blended-forward", true, 0, 1},
    {"opaque-forward-point-shadows", false, 1, 1}, {"blended-forward-point-shadows", true, 1, 1},
    {"opaque-prepass", false, 0, 2},          {"blended-prepass-point-shadows", true, 1, 2},
    {"opaque-prepass-point-shadows", false, 1, 2}, {"two-stages-forward-point-shadows", false, 1, 1, true},
    {"two-stages-prepass-point-shadows", false, 1, 2, true}};

void PrintTo(const PlainCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string PlainCaseName(const ::testing::TestParamInfo<PlainCase>& info)
{
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

class PlainColourPictures : public MixedScenePictures, public ::testing::WithParamInterface<PlainCase>
{
protected:
    // A 2 x 2 texture of one texel, uploaded.
    Texture2D* SolidTexture(const uint8_t texel[4])
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
        for (int i = 0; i < 4; ++i)
            std::memcpy(texture->GetRawImageData() + i * 4, texel, 4);
        texture->SetFilterMode(kTexFilterNearest);
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        return texture;
    }

    // The lit plane and cube under the sun and a point light, the plain quad in front of them; the quad is
    // its colour where it covers the plane, or half of it over what the frame shows there without it.
    void ExpectThePlainQuadInItsColour()
    {
        const PlainCase& c = GetParam();
        Camera* camera = MakeLitScene(c.renderingPath);
        ASSERT_EQ(c.renderingPath, camera->CalculateRenderingPath());
        // The textured fixed-function quad of the scene is not this test's.
        m_Fixed->SetEnabled(false);
        MakeSun(kSunDirection, kLightColour)->GetShadowsWritable().m_Type = 1;
        MakeLamp(kLightPoint, Vector3f(-0.75f, 0.5f, -2.5f), Vector3f(0, 0, 0), c.pointShadows);
        Shader* shader = Create<Shader>();
        shader->SetShaderScript(c.twoStages ? kTwoStageShader : c.blended ? kPlainBlendedShader : kPlainShader);
        ASSERT_TRUE(shader->IsSupported());
        Velto::Material* material = Velto::Material::CreateMaterial(shader, 0);
        uint8_t colour[3] = {kPlainColour[0], kPlainColour[1], kPlainColour[2]};
        if (c.twoStages)
        {
            material->SetTexture(Tintforge::FastPropertyName("_MainTex"), SolidTexture(kFirstTexel));
            material->SetTexture(Tintforge::FastPropertyName("_Detail"), SolidTexture(kSecondTexel));
            for (int ch = 0; ch < 3; ++ch)
                colour[ch] = uint8_t(std::lround(kFirstTexel[ch] * kSecondTexel[ch] / 255.0));
        }
        MeshRenderer* plain = MakeMeshObject("Plain", m_Quad, Vector3f(-0.3f, 0.55f, -0.5f), 0.5f, material);
        plain->SetCastShadows(false);
        const int px = int((-0.3f + 1.0f) * kLitSize / 2), py = int((0.55f + 1.0f) * kLitSize / 2);

        plain->SetEnabled(false);
        RenderFrame();
        const picture::Image without = RenderFrame();
        plain->SetEnabled(true);
        LogCapture log;
        RenderFrame();
        const picture::Image with = RenderFrame();
        picture::WritePNG(picture::OutputFolder() + "/es" + std::to_string(Generation()) + "-plain-" + c.name + "-actual.png",
                          with);
        EXPECT_EQ(0u, log.Count()) << log.All();
        // Nor a GL error: the quad has no texture coordinates for the stages to read.
        EXPECT_EQ(GLenum(0), gles::gGL->glGetError()) << c.name;
        for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{-10, -10}, std::pair{10, 10}, std::pair{-10, 10}})
        {
            const uint8_t* pixel = with.At(px + dx, py + dy);
            const uint8_t* behind = without.At(px + dx, py + dy);
            for (int ch = 0; ch < 3; ++ch)
            {
                const int expected = c.blended ? int(std::lround(0.5 * colour[ch] + 0.5 * behind[ch])) : colour[ch];
                EXPECT_NEAR(expected, int(pixel[ch]), 2) << c.name << " at " << px + dx << ", " << py + dy << " channel " << ch;
            }
        }
    }
};

class GLES20PlainColourPictures : public PlainColourPictures
{
protected:
    int Generation() const override { return 2; }
};
} // namespace

TEST_P(PlainColourPictures, AFixedFunctionPassAfterLitObjectsDrawsInItsColoursUsingOnlyItsOwnUnits)
{
    ExpectThePlainQuadInItsColour();
}

TEST_P(GLES20PlainColourPictures, AFixedFunctionPassAfterLitObjectsDrawsInItsColoursUsingOnlyItsOwnUnits)
{
    ExpectThePlainQuadInItsColour();
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainColourPictures, ::testing::ValuesIn(kPlainCases), PlainCaseName);
INSTANTIATE_TEST_SUITE_P(GLES20, GLES20PlainColourPictures, ::testing::ValuesIn(kPlainCases), PlainCaseName);

namespace
{
// Three texture stages where the device has two units.
const char* const kThreeStageShader =
    "Shader \"Three Stages\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} }\n"
    "SubShader { Pass { Lighting Off SetTexture [_MainTex] { combine texture } SetTexture [_MainTex] { combine previous }\n"
    " SetTexture [_MainTex] { combine previous } } } }";
} // namespace

TEST_F(MixedScenePictures, AFixedFunctionPassNamingMoreStagesThanTheDeviceHasIsRefusedWithOneLine)
{
    MakeLitScene(1);
    m_Fixed->SetEnabled(false);
    MakeSun(kSunDirection, kLightColour);
    gGraphicsCaps.maxTexUnits = 2;
    const picture::Image without = RenderFrame();
    LogCapture log;
    Shader* shader = Create<Shader>();
    shader->SetShaderScript(kThreeStageShader);
    EXPECT_FALSE(shader->IsSupported());
    MakeMeshObject("Three", m_Quad, Vector3f(-0.3f, 0.55f, -0.5f), 0.5f, Velto::Material::CreateMaterial(shader, 0))
        ->SetCastShadows(false);
    // Refused when it is loaded, as every unsupported shader is: the reason and the fall-back, once.
    EXPECT_EQ(1u, log.CountContaining("'Three Stages' - Invalid texture combiner")) << log.All();
    EXPECT_EQ(1u, log.CountContaining("'Three Stages' - Setting to default shader")) << log.All();
    log.Clear();
    RenderFrame();
    const picture::Image with = RenderFrame();
    EXPECT_EQ(0u, log.Count()) << log.All();
    // Nothing drawn in its place: no garbage where the quad would be.
    EXPECT_EQ(0, picture::Compare("es3-three-stages", without, with).differing);
}

namespace
{
// A camera drawing into the middle quarter of the screen over a first camera's full-screen clear, through
// the pre-pass and through the forward path: outside the rectangle the first camera's colour stays; inside,
// the two paths' pictures agree as they do on the whole screen (but for a few pixels along shadow edges).
class ViewportRectPictures : public PrePassShadowPictures, public ::testing::WithParamInterface<int>
{
protected:
    void ExpectThePrePassDrawsInsideTheRect()
    {
        Camera* behind = MakeCamera(1);
        behind->SetBackgroundColor(ColorRGBAf(1, 0, 1, 1));
        behind->SetCullingMask(0);
        behind->SetDepth(-1);
        Camera* camera = MakePrePassCamera();
        camera->SetNormalizedViewportRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));
        camera->SetFov(40.0f);
        Light* sun = MakeSun(kSunDirection, kLightColour);
        sun->GetShadowsWritable().m_Type = GetParam();
        MakeObject(m_Quad, kAlbedo, Vector3f(0, 0, 0), 2.0f)->SetCastShadows(false);
        MakeObject(m_Cube, kAlbedo, kCubeCentre, 0.5f);
        MakeLamp(kLightPoint, Vector3f(0.5f, 0.5f, -1.5f), Vector3f(0, 0, 0), 60.0f, 1)->SetColor(ColorRGBAf(0.3f, 0.3f, 0.3f, 1));
        ASSERT_EQ(2, camera->CalculateRenderingPath());
        const std::string name = std::string("es") + std::to_string(Generation()) + "-viewport-rect-" +
                                 (GetParam() == 2 ? "soft" : "hard");
        RenderFrame();
        const picture::Image prePass = RenderFrame();
        picture::WritePNG(picture::OutputFolder() + "/" + name + "-prepass.png", prePass);
        camera->SetRenderingPath(1);
        const picture::Image forward = RenderFrame();
        picture::WritePNG(picture::OutputFolder() + "/" + name + "-forward.png", forward);
        const int lo = kLitSize / 4, hi = kLitSize * 3 / 4;
        int outsideWrong = 0, insideOff = 0;
        for (int y = 0; y < kLitSize; ++y)
            for (int x = 0; x < kLitSize; ++x)
            {
                const uint8_t* p = prePass.At(x, y);
                if (x < lo || x >= hi || y < lo || y >= hi)
                {
                    outsideWrong += p[0] != 255 || p[1] != 0 || p[2] != 255;
                    continue;
                }
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(forward.At(x, y)[c]) - int(p[c])) > 2)
                    {
                        ++insideOff;
                        break;
                    }
            }
        EXPECT_EQ(0, outsideWrong) << name << ": pixels outside the rectangle drawn over";
        // The soft shadow's edge is blurred in the pre-pass's collection, wider than the forward taps by design.
        EXPECT_LE(insideOff, (hi - lo) * (hi - lo) * (GetParam() == 2 ? 6 : 2) / 100) << name;
        EXPECT_EQ(0u, GetRenderBufferManagerPtr()->GetTakenCount()) << name;
    }
};

class GLES20ViewportRectPictures : public ViewportRectPictures
{
protected:
    int Generation() const override { return 2; }
};

std::string ShadowTypeName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == 2 ? "Soft" : "Hard";
}
} // namespace

TEST_P(ViewportRectPictures, APrePassCameraWithAViewportRectDrawsInsideItAsTheForwardPathDoes)
{
    ExpectThePrePassDrawsInsideTheRect();
}

TEST_P(GLES20ViewportRectPictures, APrePassCameraWithAViewportRectDrawsInsideItAsTheForwardPathDoes)
{
    ExpectThePrePassDrawsInsideTheRect();
}

INSTANTIATE_TEST_SUITE_P(Shadows, ViewportRectPictures, ::testing::Values(1, 2), ShadowTypeName);
INSTANTIATE_TEST_SUITE_P(GLES20, GLES20ViewportRectPictures, ::testing::Values(1), ShadowTypeName);

namespace
{
struct BadRect
{
    const char* name;
    Rectf rect;
    // The pixels the camera may draw (its rectangle clamped to the screen), empty when it draws none.
    int x0, y0, x1, y1;
};

const BadRect kBadRects[] = {
    {"zero width", Rectf(0.25f, 0.25f, 0.0f, 0.5f), 0, 0, 0, 0},
    {"zero height", Rectf(0.25f, 0.25f, 0.5f, 0.0f), 0, 0, 0, 0},
    {"right of the screen", Rectf(1.2f, 0.25f, 0.5f, 0.5f), 0, 0, 0, 0},
    {"below the screen", Rectf(0.25f, -0.8f, 0.5f, 0.5f), 0, 0, 0, 0},
    {"half outside", Rectf(0.75f, 0.75f, 0.5f, 0.5f), 96, 96, 128, 128},
};
} // namespace

// A pre-pass camera whose rectangle is empty or lies off the screen draws nothing, and one half off it draws
// in the half on it; none leaves a borrowed texture out, and none logs more than a line.
TEST_F(PrePassShadowPictures, ACameraRectOfNoSizeOrOffTheScreenIsSkippedOrClampedCleanly)
{
    Camera* behind = MakeCamera(1);
    behind->SetBackgroundColor(ColorRGBAf(1, 0, 1, 1));
    behind->SetCullingMask(0);
    behind->SetDepth(-1);
    Camera* camera = MakePrePassCamera();
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    MakeSunCubeAndPlane();
    for (const BadRect& bad : kBadRects)
    {
        camera->SetNormalizedViewportRect(bad.rect);
        LogCapture log;
        RenderFrame();
        const picture::Image actual = RenderFrame();
        EXPECT_LE(log.Count(), 1u) << bad.name << ": " << log.All();
        int strays = 0, drawn = 0;
        for (int y = 0; y < kLitSize; ++y)
            for (int x = 0; x < kLitSize; ++x)
            {
                const uint8_t* p = actual.At(x, y);
                const bool background = p[0] == 255 && p[1] == 0 && p[2] == 255;
                const bool inside = x >= bad.x0 && x < bad.x1 && y >= bad.y0 && y < bad.y1;
                strays += !inside && !background;
                drawn += inside && !background;
            }
        EXPECT_EQ(0, strays) << bad.name;
        EXPECT_EQ((bad.x1 - bad.x0) * (bad.y1 - bad.y0), drawn) << bad.name;
        EXPECT_EQ(0u, GetRenderBufferManagerPtr()->GetTakenCount()) << bad.name;
    }
}

namespace
{
// Three cameras over one scene: a forward one on the left half, a pre-pass one on the right half and a
// pre-pass one in a square overlapping both, drawn last (highest depth). Each pixel of the frame is what the
// top-most camera covering it draws alone.
class SeveralCamerasPictures : public PrePassShadowPictures
{
protected:
    void ExpectEachCameraInItsRect()
    {
        Camera* behind = MakeCamera(1);
        behind->SetBackgroundColor(ColorRGBAf(1, 0, 1, 1));
        behind->SetCullingMask(0);
        behind->SetDepth(-1);
        struct View
        {
            Camera* camera;
            Rectf rect;
            int path;
            float depth;
        } views[] = {{MakePrePassCamera(), Rectf(0, 0, 0.5f, 1), 1, 0},
                     {MakePrePassCamera(), Rectf(0.5f, 0, 0.5f, 1), 2, 1},
                     {MakePrePassCamera(), Rectf(0.375f, 0.5f, 0.375f, 0.375f), 2, 2}};
        for (View& v : views)
        {
            v.camera->SetNormalizedViewportRect(v.rect);
            v.camera->SetRenderingPath(v.path);
            v.camera->SetDepth(v.depth);
            v.camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.2f, 1));
        }
        MakeSunCubeAndPlane();
        MakeLamp(kLightPoint, Vector3f(0.5f, 0.5f, -1.5f), Vector3f(0, 0, 0), 60.0f, 1)->SetColor(ColorRGBAf(0.3f, 0.3f, 0.3f, 1));
        RenderFrame();
        const picture::Image all = RenderFrame();
        const std::string name = "es" + std::to_string(Generation()) + "-several-cameras";
        picture::WritePNG(picture::OutputFolder() + "/" + name + "-actual.png", all);
        std::vector<picture::Image> alone;
        for (View& v : views)
        {
            for (View& other : views)
                other.camera->SetEnabled(&other == &v);
            RenderFrame();
            alone.push_back(RenderFrame());
        }
        int wrong = 0;
        for (int y = 0; y < kLitSize; ++y)
            for (int x = 0; x < kLitSize; ++x)
            {
                int top = -1;
                for (int i = 0; i < 3; ++i)
                {
                    const Rectf& r = views[i].rect;
                    if (x >= r.x * kLitSize && x < (r.x + r.width) * kLitSize && y >= r.y * kLitSize &&
                        y < (r.y + r.height) * kLitSize)
                        top = i;
                }
                ASSERT_NE(-1, top);
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(all.At(x, y)[c]) - int(alone[size_t(top)].At(x, y)[c])) > 2)
                    {
                        ++wrong;
                        break;
                    }
            }
        EXPECT_EQ(0, wrong) << name;
        EXPECT_EQ(0u, GetRenderBufferManagerPtr()->GetTakenCount()) << name;
    }
};

class GLES20SeveralCamerasPictures : public SeveralCamerasPictures
{
protected:
    int Generation() const override { return 2; }
};
} // namespace

TEST_F(SeveralCamerasPictures, CamerasOfBothPathsWithRectsAndDepthsEachDrawInTheirOwnRect)
{
    ExpectEachCameraInItsRect();
}

TEST_F(GLES20SeveralCamerasPictures, CamerasOfBothPathsWithRectsAndDepthsEachDrawInTheirOwnRect)
{
    ExpectEachCameraInItsRect();
}

namespace
{
// The sun's scene scaled as a whole (objects, camera and shadow distance) is the same picture, the light's bias
// left as it is: the map, its projection and its depth range follow the scene.
class ScaledScenePictures : public ShadowPictures, public ::testing::WithParamInterface<float>
{
};

std::string ScaleName(const ::testing::TestParamInfo<float>& info)
{
    return info.param < 1.0f ? "Small" : "Large";
}
} // namespace

TEST_P(ScaledScenePictures, TheSunsSceneScaledAsAWholeCastsTheSameShadow)
{
    auto render = [&](float scale) {
        DestroyAllGameObjects();
        m_Quality->GetLevelsForEditing()[0].shadowDistance = 20.0f * scale;
        Camera* camera = MakeCamera(1);
        camera->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, -5.0f * scale));
        camera->SetOrthographicSize(scale);
        camera->SetNear(0.3f * scale);
        camera->SetFar(100.0f * scale);
        MakeSun(kSunDirection, kLightColour)->GetShadowsWritable().m_Type = 1;
        MakeObject(m_Quad, kAlbedo, Vector3f(0, 0, 0), 2.0f * scale)->SetCastShadows(false);
        MakeObject(m_Cube, kAlbedo, kCubeCentre * scale, 0.5f * scale);
        RenderFrame();
        return RenderFrame();
    };
    const picture::Image unit = render(1.0f);
    const picture::Image scaled = render(GetParam());
    const std::string name = std::string("es3-shadow-scaled-") + (GetParam() < 1.0f ? "small" : "large");
    picture::WritePNG(picture::OutputFolder() + "/" + name + "-actual.png", scaled);
    const picture::Result result = picture::Compare(name, unit, scaled, 2, 0.005);
    EXPECT_TRUE(result.matches) << result.message;
}

// Shadow distances 1 and 1000 with the scene: the cube 0.0125 and 1250 units across.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledScenePictures, ::testing::Values(0.05f, 50.0f), ScaleName);

namespace
{
class FoggedScenePictures : public PrePassShadowPictures
{
protected:
    std::string Name(const char* what) const { return "es" + std::to_string(Generation()) + "-prepass-" + what; }

    // The sun's scene through linear fog, red from 3 to 7 away.
    void SetLinearFog()
    {
        m_Settings->SetUseFog(true);
        m_Settings->SetFogMode(kFogLinear);
        m_Settings->SetFogColor(ColorRGBAf(0.9f, 0.1f, 0.1f, 1));
        m_Settings->SetLinearFogStart(3.0f);
        m_Settings->SetLinearFogEnd(7.0f);
        m_Settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    // A blended fixed-function quad over the sun's shadowed scene, all through linear fog: drawn after the light
    // pre-pass as after the forward path's opaque objects, fogged alike (the pictures agree but for a few pixels
    // along the shadow's edge).
    void ExpectTheTransparentObjectInFogAsOnTheForwardPath()
    {
        Camera* camera = MakePrePassCamera();
        MakeSunCubeAndPlane();
        Shader* shader = Create<Shader>();
        shader->SetShaderScript(kPlainBlendedShader);
        MakeMeshObject("Glass", m_Quad, Vector3f(0.2f, 0.2f, -0.5f), 0.9f, Velto::Material::CreateMaterial(shader, 0))
            ->SetCastShadows(false);
        SetLinearFog();
        RenderFrame();
        const picture::Image prePass = RenderFrame();
        camera->SetRenderingPath(1);
        const picture::Image forward = RenderFrame();
        Tintforge::g_GlobalFogMode = kFogDisabled;
        picture::WritePNG(picture::OutputFolder() + "/" + Name("transparent-fog") + "-actual.png", prePass);
        picture::WritePNG(picture::OutputFolder() + "/" + Name("transparent-fog") + "-forward.png", forward);
        const picture::Result result = picture::Compare(Name("transparent-fog"), forward, prePass, 3, 0.02);
        EXPECT_TRUE(result.matches) << result.message;
        // Fogged at all: the plane's middle behind the glass is redder than its green and blue.
        const uint8_t* middle = prePass.At(kLitSize / 2, kLitSize / 2);
        EXPECT_GT(int(middle[0]), int(middle[2]) + 40);
    }
};

class GLES20FoggedScenePictures : public FoggedScenePictures
{
protected:
    int Generation() const override { return 2; }
};
} // namespace

TEST_F(FoggedScenePictures, ATransparentObjectOverThePrePassInFogIsDrawnAsOnTheForwardPath)
{
    ExpectTheTransparentObjectInFogAsOnTheForwardPath();
}

TEST_F(GLES20FoggedScenePictures, ATransparentObjectOverThePrePassInFogIsDrawnAsOnTheForwardPath)
{
    ExpectTheTransparentObjectInFogAsOnTheForwardPath();
}

namespace
{
class RenderTextureCameraPictures : public FoggedScenePictures, public ::testing::WithParamInterface<int>
{
protected:
    // A camera drawing the sun's shadowed scene through linear fog into a render texture of the screen's size:
    // the texture holds the picture the camera draws onto the screen, on either path.
    void ExpectTheTextureAsTheScreen()
    {
        Camera* camera = MakePrePassCamera();
        camera->SetRenderingPath(GetParam());
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.2f, 1));
        MakeSunCubeAndPlane();
        SetLinearFog();
        RenderFrame();
        const picture::Image screen = RenderFrame();
        RenderTexture* target = Create<RenderTexture>();
        target->SetWidth(kLitSize);
        target->SetHeight(kLitSize);
        target->SetDepthFormat(kDepthFormat24);
        camera->SetTargetTexture(target);
        // The texture's camera renders before the screen's, as the player's loop renders it.
        for (int i = 0; i < 2; ++i)
        {
            m_Device->BeginFrame();
            RenderManager::UpdateAllRenderers();
            GetRenderManager().RenderOffscreenCameras();
            GetRenderManager().RenderCameras();
            m_Device->EndFrame();
        }
        const picture::Image texture = ReadBackRenderTexture(*target);
        ASSERT_TRUE(target->IsCreated());
        camera->SetTargetTexture(nullptr);
        Tintforge::g_GlobalFogMode = kFogDisabled;
        const std::string name = "es" + std::to_string(Generation()) + "-render-texture-camera-" + (GetParam() == 2 ? "prepass" : "forward");
        picture::WritePNG(picture::OutputFolder() + "/" + name + "-actual.png", texture);
        const picture::Result result = picture::Compare(name, screen, texture, 2, 0.005);
        EXPECT_TRUE(result.matches) << result.message;
        // Fogged at all: the plane's middle is redder than its blue.
        EXPECT_GT(int(texture.At(kLitSize / 2, kLitSize / 2)[0]), int(texture.At(kLitSize / 2, kLitSize / 2)[2]) + 40);
    }
};

class GLES20RenderTextureCameraPictures : public RenderTextureCameraPictures
{
protected:
    int Generation() const override { return 2; }
};

std::string PathName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == 2 ? "PrePass" : "Forward";
}
} // namespace

TEST_P(RenderTextureCameraPictures, ACameraIntoARenderTextureDrawsItsShadowsAndFogAsOnTheScreen)
{
    ExpectTheTextureAsTheScreen();
}

TEST_P(GLES20RenderTextureCameraPictures, ACameraIntoARenderTextureDrawsItsShadowsAndFogAsOnTheScreen)
{
    ExpectTheTextureAsTheScreen();
}

INSTANTIATE_TEST_SUITE_P(Paths, RenderTextureCameraPictures, ::testing::Values(1, 2), PathName);
INSTANTIATE_TEST_SUITE_P(GLES20, GLES20RenderTextureCameraPictures, ::testing::Values(1, 2), PathName);

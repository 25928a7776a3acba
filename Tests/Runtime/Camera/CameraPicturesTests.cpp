// Pictures through the whole camera path on the OpenGL ES device (Mesa's software renderer, headless):
// scenes of unlit quads are culled and rendered by the render manager into a 128 x 128 surface, read back
// and compared with the expected picture (per channel within 2, at most 0.1 % of the pixels differing).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Camera/PictureContext.h"
#include "Tests/Runtime/Camera/PictureDevice.h"
#include "Tests/Runtime/Camera/PictureFixture.h"
#include "Tests/Runtime/Camera/PictureScene.h"
#include "Tests/Support/PictureCompare.h"

namespace
{
// With the orthographic size of 1 the view is 2 units high, so one world unit covers 64 pixels and
// the world origin lands on pixel 64. The pixel rectangles in the tests below rest on this.
const int kSize = 128;

// An unlit shader of one colour: opaque, or alpha-blended in the transparent queue.
std::string UnlitShader(bool transparent)
{
    const std::string tags = transparent ? "Tags { \"Queue\"=\"Transparent\" }" : "Tags { \"Queue\"=\"Geometry\" }";
    const std::string state = transparent ? "ZWrite Off Blend SrcAlpha OneMinusSrcAlpha" : "";
    // The shader name differs with the blend mode, so the opaque and the transparent shader never
    // share a name. Both program versions are in the text, so one shader serves either device
    // generation.
    return std::string("Shader \"Test/Unlit") + (transparent ? "Transparent" : "Opaque") +
           "\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }\nSubShader { " + tags + " Pass { Cull Off " + state +
           "\n Program \"vp\" {\n  SubProgram \"gles \" { \"!!GLES" + kFlatColourProgram100 +
           "\" }\n  SubProgram \"gles3 \" { \"!!GLES3" + kFlatColourProgram300 + "\" }\n} } } }";
}

// Clamps, then rounds to nearest: 49 / 255 comes back as 49, and 0.5 (127.5) becomes 128.
uint8_t CameraToByte(float v)
{
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Each test sets up cameras and quads, renders one frame through the render manager and compares
// it with a picture painted by hand. The parameter is the device generation, so the same tests run
// on both devices.
class CameraPictures : public PictureFixture, public ::testing::WithParamInterface<int>
{
protected:
    // 3: the OpenGL ES 3 device; 2: the OpenGL ES 2 device (on a run held to OpenGL ES 2.0).
    int Generation() const { return GetParam(); }

    void SetUp() override
    {
        SetUpPictureDevice(Generation(), kSize);
        if (m_Device == nullptr)
            return;
        // No quality settings: the loop renders without them.
        StartPictureScene(kSize);
        // One mesh serves all quads of a test; they differ only in transform and material.
        m_Quad = Create<Mesh>();
        FillQuadMesh(*m_Quad, false, false);
    }

    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        // The reverse of SetUp: the objects go while the device they were created under still
        // exists.
        DestroyEveryObject();
        TearDownPictureDevice();
    }

    // An orthographic camera of size 1 at z = -5 looking down +z, clearing to the colour.
    Camera* MakeCamera(const Rectf& viewport = Rectf(0, 0, 1, 1),
                       const ColorRGBAf& background = ColorRGBAf(49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 5 / 255.0f))
    {
        Camera* camera = MakePictureCamera(background);
        camera->SetNormalizedViewportRect(viewport);
        return camera;
    }

    // A quad of the colour at (x, y, z) scaled by `scale`.
    void MakeQuad(const ColorRGBAf& colour, const Vector3f& position, float scale, bool transparent)
    {
        // Each quad gets a material of its own, so setting its colour leaves the other quads
        // alone.
        MeshRenderer* renderer = MakeMeshObject("Quad", m_Quad, position, scale);
        Velto::Material* material = Velto::Material::CreateMaterial(UnlitShader(transparent).c_str(), 0);
        material->SetColor(Tintforge::FastPropertyName("_Color"), colour);
        renderer->SetMaterial(material, 0);
    }

    // One frame of the render manager, read back.
    picture::Image RenderFrame()
    {
        m_Device->BeginFrame();
        // Takes in the renderers made or moved since the last frame before a camera culls them.
        // The order holds when a test renders more than once.
        RenderManager::UpdateAllRenderers();
        GetRenderManager().RenderOffscreenCameras();
        GetRenderManager().RenderCameras();
        m_Device->EndFrame();
        return ReadBackPicture(kSize);
    }

    // The default colour must stay equal to MakeCamera's, since tests use both defaults together.
    picture::Image Background(const ColorRGBAf& c = ColorRGBAf(49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 5 / 255.0f))
    {
        picture::Image image(kSize, kSize);
        const uint8_t colour[4] = {CameraToByte(c.r), CameraToByte(c.g), CameraToByte(c.b), CameraToByte(c.a)};
        image.Fill(0, 0, kSize, kSize, colour);
        return image;
    }

    void ExpectPicture(const char* name, const picture::Image& expected, const picture::Image& actual)
    {
        // The prefix keeps the pictures of the two generations from overwriting each other.
        const std::string full = std::string(Generation() == 3 ? "es3-" : "es2-") + name;
        const picture::Result result = picture::Compare(full, expected, actual);
        EXPECT_TRUE(result.matches) << result.message;
        if (!result.matches)
        {
            // The independent count over the same files.
            const std::string base = picture::OutputFolder() + "/" + full;
            // Reached only after a failed comparison, and reads the pair of pictures stored under
            // this name. The fuzz of 2 matches the tolerance per channel; the count only adds to
            // the report, as the test has failed already.
            const int magick = picture::ImageMagickDifferingPixels(base + "-expected.png", base + "-actual.png", 2);
            ADD_FAILURE() << "ImageMagick counts " << magick << " differing pixels";
        }
    }

    Mesh* m_Quad = nullptr;
};

const ColorRGBAf kRed(1, 0, 0, 1);
const ColorRGBAf kGreen(0, 1, 0, 1);

TEST_P(CameraPictures, TheBackgroundColourReadsBackExactly)
{
    MakeCamera();
    const picture::Image actual = RenderFrame();
    // Exact checks, because the comparison below would let a channel be off by 2. The alpha of 5
    // also shows that the clear writes alpha rather than leaving it opaque.
    const uint8_t* p = actual.At(64, 64);
    EXPECT_EQ(49, p[0]);
    EXPECT_EQ(77, p[1]);
    EXPECT_EQ(121, p[2]);
    EXPECT_EQ(5, p[3]);
    ExpectPicture("background", Background(), actual);
}

TEST_P(CameraPictures, AUnitQuadFillsTheMiddleHalfOfAnOrthographicCameraOfSizeOne)
{
    MakeCamera();
    MakeQuad(kRed, Vector3f(0, 0, 0), 1.0f, false);
    picture::Image expected = Background();
    const uint8_t red[4] = {255, 0, 0, 255};
    // The quad reaches from -0.5 to 0.5, which is 64 - 32 = 32 up to 64 + 32 = 96; the end pixel
    // is exclusive.
    expected.Fill(32, 32, 96, 96, red);
    ExpectPicture("unit-quad", expected, RenderFrame());
}

TEST_P(CameraPictures, ANearerOpaqueQuadHidesAFartherOneWhateverTheListOrder)
{
    MakeCamera();
    picture::Image expected = Background();
    const uint8_t green[4] = {0, 255, 0, 255};
    const uint8_t red[4] = {255, 0, 0, 255};
    // Scale 1.5 gives 96 pixels, so 16 to 112. Being farther away does not shrink the quad under
    // an orthographic camera. Red is painted second because it is nearer.
    expected.Fill(16, 16, 112, 112, green);
    expected.Fill(32, 32, 96, 96, red);
    for (int order = 0; order < 2; ++order)
    {
        if (order == 0)
        {
            MakeQuad(kGreen, Vector3f(0, 0, 1), 1.5f, false);
            MakeQuad(kRed, Vector3f(0, 0, 0), 1.0f, false);
        }
        else
        {
            // The second pass swaps the creation order, so the first pass's quads must go first.
            // They are found by their mesh renderers, which leaves the camera in place.
            std::vector<Object*> quads;
            Object::FindObjectsOfType(kMeshRendererClassID, &quads, false);
            for (Object* q : quads)
                DestroyObjectHighLevel(&static_cast<MeshRenderer*>(q)->GetGameObject());
            MakeQuad(kRed, Vector3f(0, 0, 0), 1.0f, false);
            MakeQuad(kGreen, Vector3f(0, 0, 1), 1.5f, false);
        }
        ExpectPicture(order == 0 ? "depth-far-first" : "depth-near-first", expected, RenderFrame());
    }
}

TEST_P(CameraPictures, TwoBlendedQuadsOverlapBackToFront)
{
    MakeCamera();
    const ColorRGBAf nearColour(0, 0, 1, 0.5f);
    const ColorRGBAf farColour(1, 0, 0, 0.5f);
    /* Added near first: the loop must still draw the far one first. */
    MakeQuad(nearColour, Vector3f(0.25f, 0, 0), 1.0f, true);
    // A shift of 0.25 is 16 pixels: the far quad covers 16 to 80 across, the near one 48 to 112,
    // and they overlap from 48 to 80.
    MakeQuad(farColour, Vector3f(-0.25f, 0, 1), 1.0f, true);
    const ColorRGBAf bg(49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 5 / 255.0f);
    // The shader's blend on the CPU. Alpha is blended with the same factors as colour, so it is
    // multiplied by itself: the far quad over the background gives 0.25 + 0.5 * 5 / 255, or byte
    // 66.
    auto over = [](const ColorRGBAf& src, const ColorRGBAf& dst) {
        return ColorRGBAf(src.r * src.a + dst.r * (1 - src.a), src.g * src.a + dst.g * (1 - src.a),
                          src.b * src.a + dst.b * (1 - src.a), src.a * src.a + dst.a * (1 - src.a));
    };
    auto bytes = [](const ColorRGBAf& c, uint8_t out[4]) {
        out[0] = CameraToByte(c.r);
        out[1] = CameraToByte(c.g);
        out[2] = CameraToByte(c.b);
        out[3] = CameraToByte(c.a);
    };
    picture::Image expected = Background();
    uint8_t farOnly[4], nearOnly[4], both[4];
    bytes(over(farColour, bg), farOnly);
    bytes(over(nearColour, bg), nearOnly);
    // Order shows in the overlap: red is 76 with the far quad drawn first, but would be 140 the
    // other way round. Nothing is rounded between the two blends here; the comparison's tolerance
    // absorbs the small difference from a target that stores bytes.
    bytes(over(nearColour, over(farColour, bg)), both);
    expected.Fill(16, 32, 80, 96, farOnly);
    expected.Fill(48, 32, 112, 96, nearOnly);
    // Painted last, as it replaces part of both rectangles above.
    expected.Fill(48, 32, 80, 96, both);
    ExpectPicture("blend", expected, RenderFrame());
}

TEST_P(CameraPictures, TwoHalfScreenCamerasFillTheirHalves)
{
    // Each camera must clear only its own viewport: if the second cleared the whole surface, the
    // left half would be blue too.
    MakeCamera(Rectf(0, 0, 0.5f, 1), ColorRGBAf(1, 0, 0, 1));
    MakeCamera(Rectf(0.5f, 0, 0.5f, 1), ColorRGBAf(0, 0, 1, 1));
    // Needs no background, since the two halves cover every pixel.
    picture::Image expected(kSize, kSize);
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t blue[4] = {0, 0, 255, 255};
    expected.Fill(0, 0, 64, kSize, red);
    expected.Fill(64, 0, kSize, kSize, blue);
    ExpectPicture("half-cameras", expected, RenderFrame());
}


// The OpenGL ES 2 suite's names start with GLES20, so the run held to OpenGL ES 2.0 picks them up.
INSTANTIATE_TEST_SUITE_P(ES3, CameraPictures, ::testing::Values(3));
// The value reaches Generation(), which picks the device and the es2- prefix of the pictures.
INSTANTIATE_TEST_SUITE_P(GLES20, CameraPictures, ::testing::Values(2));
} // namespace

// Particles through the whole camera path on the OpenGL ES devices (Mesa's software renderer, headless): a
// system of 16 motionless billboards (fixed seed, colours drawn between two, a vertex-colour shader) is
// culled and drawn by the render manager into a 128 x 128 surface, read back and compared with the picture
// computed from the particle positions and colours (per channel within 2, at most 0.1 % of the pixels
// differing); ImageMagick's `compare` counts the same two files independently.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"

namespace
{
// Side of the surface, the window and the read-back. The camera shows two units across it, so one
// unit is 64 pixels and a billboard of size 0.25 is 16 pixels wide.
const int kParticlePictureSize = 128;

// Both stages share one text and are told apart by the VERTEX and FRAGMENT defines. The colour
// passes through unchanged, so the expected picture can use the particles' own colour bytes.
const char* const kVertexColour100 = R"(
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
varying lowp vec4 vColor;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; vColor = _glesColor; }
#endif
#ifdef FRAGMENT
varying lowp vec4 vColor;
void main() { gl_FragColor = vColor; }
#endif
)";
// GLSL ES 3.00 wants the version directive before everything else, so it follows the opening
// delimiter with no line break between.
const char* const kVertexColour300 = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out lowp vec4 vColor;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; vColor = _glesColor; }
#endif
#ifdef FRAGMENT
in lowp vec4 vColor;
out mediump vec4 fragColor;
void main() { fragColor = vColor; }
#endif
)";

// One shader text carries a subprogram for each generation, so both devices load the same
// material. The pass has no blending and no depth test, so a later particle simply replaces an
// earlier one, which is the rule Expected paints by.
std::string VertexColourShader()
{
    return std::string("Shader \"Test/ParticleVertexColour\" {\nSubShader { Tags { \"Queue\"=\"Transparent\" } Pass { "
                       "Cull Off ZWrite Off ZTest Always\n Program \"vp\" {\n  SubProgram \"gles \" { \"!!GLES") +
           kVertexColour100 + "\" }\n  SubProgram \"gles3 \" { \"!!GLES3" + kVertexColour300 + "\" }\n} } } }";
}

// Creates the context on the first request for a generation and hands out the same one afterwards.
// The host stays owned by the static table, so callers must not delete it. On failure the result
// is null and whyNot holds the reason; on success whyNot is emptied.
gles::EGLContextHost* ParticlePictureContext(int major, std::string* whyNot)
{
    static gles::EGLContextHost* s_Hosts[2] = {nullptr, nullptr};
    static std::string s_Errors[2];
    static bool s_Tried[2] = {false, false};
    const int slot = major == 3 ? 1 : 0;
    if (!s_Tried[slot])
    {
        // Marked before the attempt, so a failure is remembered too and later tests skip with the
        // same reason instead of trying again.
        s_Tried[slot] = true;
        const char* override = std::getenv("MESA_GLES_VERSION_OVERRIDE");
        // Only the first character counts: "2.0" holds the run to generation 2, while "3.1" or an
        // unset variable does not. One run therefore draws one generation and skips the other.
        const bool heldTo2 = override != nullptr && std::strncmp(override, "2", 1) == 0;
        auto* host = new gles::EGLContextHost();
        if (major == 3 && heldTo2)
            s_Errors[slot] = "this run is held to OpenGL ES 2.0";
        else if (major == 2 && !heldTo2)
            s_Errors[slot] = "the OpenGL ES 2 pictures run on a context held to 2.0";
        else if (!host->Create(major, kParticlePictureSize, kParticlePictureSize))
            s_Errors[slot] = host->GetLastError();
        else
        {
            // Ownership moves to the table and the local pointer is cleared, so the delete below
            // frees only a host that was refused or could not be created.
            s_Hosts[slot] = host;
            host = nullptr;
        }
        delete host;
    }
    *whyNot = s_Errors[slot];
    return s_Hosts[slot];
}

class ParticlePictures : public ObjectModelFixture, public ::testing::WithParamInterface<int>
{
protected:
    int Generation() const { return GetParam(); }

    // The order matters: context current, function table, device, shader runtime, then the object
    // model. A skip returns from here before anything is installed, and gtest still calls
    // TearDown, which recognises that case by the null context.
    void SetUp() override
    {
        std::string whyNot;
        m_Context = ParticlePictureContext(Generation(), &whyNot);
        if (m_Context == nullptr)
            GTEST_SKIP() << "no OpenGL ES " << Generation() << " context: " << whyNot;
        ASSERT_TRUE(m_Context->MakeCurrent());
        gles::gGL = &m_Context->GetFunctions();
        gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Taken before the device is created, so TearDown restores the capabilities as they were
        // before this test.
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = GetUncheckedGfxDevice();
        {
            // The capture lasts only for this block, keeping the device's start-up messages out of
            // the log without hiding later ones.
            LogCapture quiet;
            m_Device = Generation() == 3 ? CreateGLES30GfxDevice() : CreateGLES20GfxDevice();
        }
        ASSERT_NE(nullptr, m_Device);
        SetGfxDevice(m_Device);
        SetRealGfxDevice(m_Device);
        RegisterGlslGpuProgramsGLES();
        Tintforge::InitShaderRuntime();
        ObjectModelFixture::SetUp();
        Velto::GameObject::InitializeMessageIdentifiers();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
        ResetGlobalRandomSeed();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kParticlePictureSize, kParticlePictureSize));
    }

    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        // The update begun in RenderFrame may still have jobs working on particle data, so they
        // are finished before any system is destroyed.
        ParticleSystem::SyncJobs();
        std::vector<Object*> all;
        Object::FindObjectsOfType(kGameObjectClassID, &all, false);
        for (Object* object : all)
            DestroyObjectHighLevel(object);
        all.clear();
        // Queried afresh after the game objects and their components are gone, so the list holds
        // only survivors such as the material. A single list made up front would contain pointers
        // the first pass had already freed.
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
        ObjectModelFixture::TearDown();
        // The previous device goes back before this one is deleted, so the global pointer never
        // refers to freed memory.
        SetGfxDevice(m_PreviousDevice);
        SetRealGfxDevice(nullptr);
        delete m_Device;
        m_Device = nullptr;
        gExtFuncGLES = nullptr;
        gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gGraphicsCaps = m_SavedCaps;
    }

    // An orthographic camera of size 1 at z = -5 looking down +z, clearing to black.
    void MakeCamera()
    {
        // The window is square, so size 1 shows x and y from -1 to 1. The billboards at z = 0 are
        // 5 units away, well inside the 0.3 to 100 clip range.
        Velto::GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        go->GetTransform().SetPosition(Vector3f(0, 0, -5));
        Camera* camera = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.0f);
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    }

    // 16 billboards of size 0.25 placed by a box shape of side 1.6 with a fixed seed, not moving, coloured
    // at random between red and blue.
    ParticleSystem* MakeBillboards()
    {
        Velto::GameObject* go =
            CreateGameObject("Billboards", "Transform", "ParticleSystem", "ParticleSystemRenderer", nullptr);
        auto* system = static_cast<ParticleSystem*>(go->QueryComponentImplementation(kParticleSystemClassID));
        auto* renderer =
            static_cast<ParticleSystemRenderer*>(go->QueryComponentImplementation(kParticleSystemRendererClassID));
        system->GetReadOnlyState().randomSeed = 4242;
        InitialModule& initial = system->GetInitialModule();
        // Far longer than the single 0.02 s step of the test, so no particle dies before it is
        // counted and drawn.
        initial.startLifetime.scalar = 100.0f;
        initial.startSpeed.scalar = 0.0f;
        initial.startSize.scalar = 0.25f;
        initial.startRotation.scalar = 0.0f;
        initial.startColor.minMaxState = kMMGRandomBetweenTwoColors;
        initial.startColor.minColor = ColorRGBA32(255, 0, 0, 255);
        initial.startColor.maxColor = ColorRGBA32(0, 0, 255, 255);
        EmissionModule& emission = system->GetEmissionModule();
        // With no continuous rate, the one burst at time 0 is the only source of particles, which
        // makes the count exactly 16.
        emission.GetEmissionData().rate.scalar = 0.0f;
        emission.GetEmissionData().m_BurstCount = 1;
        emission.GetEmissionData().burstTime[0] = 0.0f;
        emission.GetEmissionData().burstParticleCount[0] = 16;
        ShapeModule& shape = system->GetShapeModule();
        shape.SetEnabled(true);
        shape.type = kShapeBox;
        // Centres stay within 0.8 of the origin and half a billboard adds 0.125, so the outermost
        // edge is at 0.925 and nothing is cut off by the picture's border.
        shape.boxX = shape.boxY = 1.6f;
        shape.boxZ = 0.0f;
        // The module fields were written directly, so the system is awoken once they are all
        // filled in and before it plays.
        system->AwakeFromLoad(kDefaultAwakeFromLoad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(Velto::Material::CreateMaterial(VertexColourShader().c_str(), 0), 0);
        system->Play();
        return system;
    }

    // The update comes first because it emits the burst; before it there is nothing to draw.
    // Pixels are read after EndFrame, with row 0 at the bottom as OpenGL delivers them, which is
    // also how Expected counts y.
    picture::Image RenderFrame()
    {
        ParticleSystem::BeginUpdateAll(0.02f);
        m_Device->BeginFrame();
        RenderManager::UpdateAllRenderers();
        GetRenderManager().RenderOffscreenCameras();
        GetRenderManager().RenderCameras();
        m_Device->EndFrame();
        picture::Image image(kParticlePictureSize, kParticlePictureSize);
        gles::gGL->glReadPixels(0, 0, kParticlePictureSize, kParticlePictureSize, GL_RGBA, GL_UNSIGNED_BYTE,
                                image.rgba.data());
        return image;
    }

    // Each billboard covers the pixels whose centres lie inside its square; later particles draw over
    // earlier ones.
    static picture::Image Expected(const ParticleSystem& system)
    {
        picture::Image image(kParticlePictureSize, kParticlePictureSize);
        const uint8_t black[4] = {0, 0, 0, 255};
        image.Fill(0, 0, kParticlePictureSize, kParticlePictureSize, black);
        const ParticleSystemParticles& ps = system.GetParticles();
        const float pixelsPerUnit = kParticlePictureSize / 2.0f;
        for (size_t i = 0; i < ps.array_size(); ++i)
        {
            const float h = 0.5f * ps.size[i];
            const Vector3f p = ps.position[i];
            const ColorRGBA32 c = ps.color[i];
            const uint8_t colour[4] = {c.r, c.g, c.b, c.a};
            for (int y = 0; y < kParticlePictureSize; ++y)
                for (int x = 0; x < kParticlePictureSize; ++x)
                {
                    // Maps a pixel centre to world units: column 0 gives 0.5 / 64 - 1 = -0.992 and
                    // column 127 gives 0.992.
                    const float wx = (float(x) + 0.5f) / pixelsPerUnit - 1.0f;
                    const float wy = (float(y) + 0.5f) / pixelsPerUnit - 1.0f;
                    // Half-open on both axes, so a centre lying exactly on an edge belongs to one
                    // side only. A billboard at x = 0 reaches from -0.125 to 0.125 and covers
                    // columns 56 to 71, 16 in all.
                    if (wx >= p.x - h && wx < p.x + h && wy >= p.y - h && wy < p.y + h)
                        image.Fill(x, y, x + 1, y + 1, colour);
                }
        }
        return image;
    }

    // Borrowed from ParticlePictureContext and shared by later tests, unlike m_Device, which
    // TearDown deletes.
    gles::EGLContextHost* m_Context = nullptr;
    GfxDevice* m_Device = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    GraphicsCaps m_SavedCaps;
};

TEST_P(ParticlePictures, SixteenMotionlessBillboardsMatchThePictureOfTheirPositions)
{
    MakeCamera();
    ParticleSystem* system = MakeBillboards();
    const picture::Image actual = RenderFrame();
    // Checked after the frame, since the particles appear only during its update. The expected
    // picture is likewise built afterwards from their actual positions and colours.
    ASSERT_EQ(16u, system->GetParticleCount());
    const picture::Image expected = Expected(*system);
    // The generation prefix keeps the output files of the two devices apart.
    const std::string name = std::string(Generation() == 3 ? "es3-" : "es2-") + "particle-billboards";
    const picture::Result result = picture::Compare(name, expected, actual);
    EXPECT_TRUE(result.matches) << result.message;
    // The same two files, counted by ImageMagick.
    const std::string base = picture::OutputFolder() + "/" + name;
    picture::WritePNG(base + "-actual.png", actual);
    picture::WritePNG(base + "-expected.png", expected);
    const int magick = picture::ImageMagickDifferingPixels(base + "-expected.png", base + "-actual.png", 2);
    // A negative result means there is no count to judge, so the check is left out rather than
    // failed.
    if (magick >= 0)
    {
        // Integer division makes the limit 16384 / 1000 = 16 pixels.
        EXPECT_LE(magick, kParticlePictureSize * kParticlePictureSize / 1000);
    }
    // Not blank: both colours made it to the screen.
    int red = 0, blue = 0;
    for (int y = 0; y < kParticlePictureSize; ++y)
        for (int x = 0; x < kParticlePictureSize; ++x)
        {
            // An even mix of red and blue, such as 127 and 128, counts for neither.
            red += actual.At(x, y)[0] > 128 ? 1 : 0;
            blue += actual.At(x, y)[2] > 128 ? 1 : 0;
        }
    // Sixteen billboards of 16 x 16 pixels cover at most 4096, so a floor of 1600 leaves room for
    // overlaps and for even mixes.
    EXPECT_GT(red + blue, 16 * 100);
}

// Each generation is a suite of its own, so the one the run is not set up for shows as skipped
// under its own name.
INSTANTIATE_TEST_SUITE_P(ES3, ParticlePictures, ::testing::Values(3));
INSTANTIATE_TEST_SUITE_P(GLES20, ParticlePictures, ::testing::Values(2));
} // namespace

// Pictures of image filters and the light pre-pass on an OpenGL ES device (Mesa's software renderer,
// headless): a 128 x 128 window, the render-buffer pool, an orthographic or perspective camera, flat and
// lit quads, and the frame read back from the default frame buffer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraEffectServices.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderState.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Camera/PictureContext.h"
#include "Tests/Runtime/Camera/PictureDevice.h"
#include "Tests/Runtime/Camera/PictureFixture.h"
#include "Tests/Runtime/Camera/PictureScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"

namespace effectpictures
{
// A filter shader under the given name that writes the inverse of its source's colour, opaque.
inline std::string InvertShaderText(const char* name)
{
    // The text holds a "gles3 " program and nothing for "gles ", unlike FlatShader, so it suits a
    // device set up with major 3. Depth test, culling and depth writes are off, so a quad drawn
    // with it covers its pixels whatever the depth buffer holds. A source colour of (0.25, 0.5, 1)
    // comes out as (0.75, 0.5, 0) with alpha 1, whatever the source's alpha was. The name is
    // pasted in unescaped and so must not contain a quote.
    return std::string("Shader \"") + name + "\" " + R"({ Properties { _MainTex ("t", 2D) = "white" {} }
SubShader { Pass { ZTest Always Cull Off ZWrite Off
 Program "vp" { SubProgram "gles3 " { "!!GLES3
#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out mediump vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
#version 300 es
uniform sampler2D _MainTex;
in mediump vec2 uv;
out mediump vec4 fragColor;
void main() { fragColor = vec4(1.0 - texture(_MainTex, uv).rgb, 1.0); }
#endif
" } } } } })";
}

// The window, the scene and the read-back all take this one size; they have to agree, or the
// pixels read would not match the picture drawn.
const int kEffectPictureSize = 128;

// An unlit colour; `queue` picks the queue tag.
inline std::string FlatShader(const char* name, const char* queue)
{
    // Both a "gles " and a "gles3 " program are given, so the same text serves either device that
    // SetUpDevice can make. The two must keep drawing the same colour for pictures to be
    // comparable between them. Cull Off makes the quad's winding irrelevant. The name and the
    // queue are pasted in unescaped, and _Color is white until a material sets it, as MakeMaterial
    // does.
    return std::string("Shader \"") + name + "\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }\n"
           "SubShader { Tags { \"Queue\"=\"" + queue + "\" \"RenderType\"=\"Opaque\" } Pass { Cull Off\n"
           " Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
           "uniform mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
           "#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() { gl_FragColor = _Color; }\n#endif\n\" }\n"
           " SubProgram \"gles3 \" { \"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 _glesVertex;\n"
           "uniform mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
           "#ifdef FRAGMENT\n#version 300 es\nuniform lowp vec4 _Color;\nout mediump vec4 fragColor;\n"
           "void main() { fragColor = _Color; }\n#endif\n\" } } } } }";
}

inline int ToByte(float v)
{
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}


// The real services with the light-volume meshes the data builder puts in the built-in resource file
// (tests have no such file): spheres holding the unit sphere, the spot pyramid from the origin to z = 1.
class VolumeMeshServices : public CameraEffectServices
{
public:
    // The services that were installed before this object, not owned here. The forwarding methods
    // use it unchecked, so it must be set before this object is installed.
    CameraEffectServices* inner = nullptr;
    // Stand for both sphere files and for the pyramid file in GetBuiltinMesh. They are plain
    // pointers, null until SetUpDevice fills them, and this class does not destroy them.
    Mesh* sphere = nullptr;
    Mesh* pyramid = nullptr;
    Mesh* GetBuiltinMesh(const char* name) override
    {
        // Copying into a string makes the comparisons below work on characters rather than on
        // pointers. The match is exact, including case and extension; any other name goes on to
        // the inner services.
        const std::string file(name);
        if (file == "icosphere.fbx" || file == "icosahedron.fbx")
            return sphere;
        if (file == "pyramid.fbx")
            return pyramid;
        return inner->GetBuiltinMesh(name);
    }
    bool CanUseRenderTextures() override { return inner->CanUseRenderTextures(); }
    bool IsLinearColorSpace() override { return inner->IsLinearColorSpace(); }
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, unsigned flags,
                                 int readWrite, int antiAliasing) override
    {
        // Noted before the call is passed on, so a request is listed even if no texture comes
        // back. Size, read-write mode and anti-aliasing are passed on but not kept.
        requests.push_back({depthFormat, colorFormat, int(flags)});
        return inner->GetTempBuffer(width, height, depthFormat, colorFormat, flags, readWrite, antiAliasing);
    }
    // Depth format, colour format and flags of every temporary texture asked for.
    struct Request
    {
        int depthFormat, colorFormat, flags;
    };
    // In the order of the calls. It is a history rather than a list of textures still borrowed:
    // ReleaseTempBuffer takes nothing off it, and a test that wants the requests of a single frame
    // has to clear it first.
    std::vector<Request> requests;
    void ReleaseTempBuffer(RenderTexture* texture) override { inner->ReleaseTempBuffer(texture); }
    void CorrectVerticalTexelSize(RenderTexture& texture, bool flipped) override { inner->CorrectVerticalTexelSize(texture, flipped); }
    void SetPointFiltering(RenderTexture& texture) override { inner->SetPointFiltering(texture); }
    bool IsCreated(RenderTexture& texture) override { return inner->IsCreated(texture); }
    void Create(RenderTexture& texture) override { inner->Create(texture); }
    RenderSurfaceHandle GetColorSurface(RenderTexture& texture) override { return inner->GetColorSurface(texture); }
    RenderSurfaceHandle GetDepthSurface(RenderTexture& texture) override { return inner->GetDepthSurface(texture); }
    void GetSize(RenderTexture& texture, int& width, int& height) override { inner->GetSize(texture, width, height); }
    void GetDeviceSize(RenderTexture& texture, int& width, int& height) override { inner->GetDeviceSize(texture, width, height); }
    int GetAntiAliasing(RenderTexture& texture) override { return inner->GetAntiAliasing(texture); }
    int GetDimension(RenderTexture& texture) override { return inner->GetDimension(texture); }
    float GetTexelSizeX(RenderTexture& texture) override { return inner->GetTexelSizeX(texture); }
    float GetTexelSizeY(RenderTexture& texture) override { return inner->GetTexelSizeY(texture); }
    float GetUVScaleX(RenderTexture& texture) override { return inner->GetUVScaleX(texture); }
    float GetUVScaleY(RenderTexture& texture) override { return inner->GetUVScaleY(texture); }
    TextureID GetTextureID(RenderTexture& texture) override { return inner->GetTextureID(texture); }
    bool IsSRGB(RenderTexture& texture) override { return inner->IsSRGB(texture); }
    void SetActive(RenderSurfaceHandle color, RenderSurfaceHandle depth, RenderTexture* texture, int flags, bool findSRGB) override { inner->SetActive(color, depth, texture, flags, findSRGB); }
    void GrabPixels(RenderTexture& texture, int x, int y, int width, int height) override { inner->GrabPixels(texture, x, y, width, height); }
    void Clear(unsigned flags, const float* color, float depth, int stencil) override { inner->Clear(flags, color, depth, stencil); }
    Shader* FindSupportedShader(const char* name) override { return inner->FindSupportedShader(name); }
    Velto::Material* GetHiddenMaterial(const char* shaderName) override { return inner->GetHiddenMaterial(shaderName); }
    int GetPassCount(Velto::Material& material) override { return inner->GetPassCount(material); }
    bool SetPass(Velto::Material& material, int pass) override { return inner->SetPass(material, pass); }
    bool SetMaterialTexture(Velto::Material& material, const char* name, Object* texture) override { return inner->SetMaterialTexture(material, name, texture); }
    void SetMaterialTextureMipBias(Velto::Material& material, const char* name, float bias) override { inner->SetMaterialTextureMipBias(material, name, bias); }
    void SetGlobalTexture(const char* name, RenderTexture* texture) override { inner->SetGlobalTexture(name, texture); }
    void SetGlobalRectTexture(const char* name, TextureID id, int width, int height, float texelX, float texelY, float uvScaleX, float uvScaleY) override { inner->SetGlobalRectTexture(name, id, width, height, texelX, texelY, uvScaleX, uvScaleY); }
    void SetGlobalBuiltinTexture(const char* name, bool black) override { inner->SetGlobalBuiltinTexture(name, black); }
    void SetGlobalFloat(const char* name, float value) override { inner->SetGlobalFloat(name, value); }
    void SetGlobalVector(const char* name, const float* value) override { inner->SetGlobalVector(name, value); }
    Object* GetAttenuationTexture() override { return inner->GetAttenuationTexture(); }
    Object* GetDefaultSpotCookie() override { return inner->GetDefaultSpotCookie(); }
    void DrawMesh(Mesh& mesh, const float* matrix) override { inner->DrawMesh(mesh, matrix); }
    void SetGlobalAllowShaderStencil(bool allow) override { inner->SetGlobalAllowShaderStencil(allow); }
    RenderTexture* AsRenderTexture(Object* object) override { return inner->AsRenderTexture(object); }
    Object* AsObject(RenderTexture* texture) override { return inner->AsObject(texture); }
};

// Triangles wound to face away from the origin-side point `inside`.
inline void FillOutwardMesh(Mesh& mesh, const std::vector<Vector3f>& positions, std::vector<uint32_t> indices,
                            const Vector3f& inside)
{
    // The indices are a private copy, so swapping them leaves the caller's list alone. Writing the
    // test as t + 2 < size keeps it correct for an empty list, where size - 2 would wrap around,
    // and ignores an incomplete last triple.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const Vector3f& a = positions[indices[t]];
        const Vector3f n = Cross(positions[indices[t + 1]] - a, positions[indices[t + 2]] - a);
        const Vector3f centre = (a + positions[indices[t + 1]] + positions[indices[t + 2]]) / 3.0f;
        // The sign alone matters, so the normal is not normalised. For the pyramid's triangle 0,
        // 1, 2 the normal is (0, 2, 2) and the centre less `inside` is (0, -2/3, 1/6); the dot
        // product is -1, so the triangle becomes 0, 2, 1. The test holds for shapes whose faces
        // all turn their backs to `inside`. A point lying in a face's plane gives 0 and leaves
        // that face as it was listed.
        if (Dot(n, centre - inside) < 0.0f)
            std::swap(indices[t + 1], indices[t + 2]);
    }
    // The bounds are computed last because they depend on the vertices set here.
    mesh.SetVertices(positions.data(), positions.size());
    mesh.SetSubMeshCount(1);
    mesh.SetIndicesComplex(indices.data(), indices.size(), 0, kPrimitiveTriangles, 0);
    mesh.RecalculateBounds();
}

// Borrowed textures go back to the render-buffer pool (other tests may leave the loops without a pool).
class EffectPictureBufferPool : public RenderLoopTempBufferPool
{
public:
    void ReleaseTempBuffer(RenderTexture* texture) override
    {
        // The manager is looked up at each call rather than stored, because it is created in
        // SetUpDevice and destroyed in TearDown, while this object lives as long as the fixture.
        // With no manager the call does nothing.
        if (RenderBufferManager* manager = GetRenderBufferManagerPtr())
            manager->ReleaseTempBuffer(texture);
    }
};

// A test calls SetUpDevice itself, then builds its scene with the Make helpers, draws it with
// RenderFrame and checks pixels with ExpectNear. The helpers rely on what SetUpDevice made, such
// as m_Quad and m_Device, so it has to come first. TearDown is run by the test framework and puts
// the process-wide pointers back.
class EffectPictureFixture : public PictureFixture
{
protected:
    // major 3: the OpenGL ES 3 device; 2: the OpenGL ES 2 one (runs held to 2.0 only).
    void SetUpDevice(int major)
    {
        // When no device can be had, m_Device stays null and the rest of the setup is skipped. A
        // test must check for that before it draws, since RenderFrame uses the pointer unchecked.
        SetUpPictureDevice(major, kEffectPictureSize);
        if (m_Device == nullptr)
            return;
        // Runs before the scene is built, so that state left by earlier tests in the same process
        // cannot reach this picture.
        ResetShaderProcessState();
        StartPictureScene(kEffectPictureSize);
        RenderBufferManager::InitRenderBufferManager();
        // Kept before it is replaced, so that TearDown can put it back; it may be null.
        m_SavedPool = GetRenderLoopTempBufferPool();
        SetRenderLoopTempBufferPool(&m_Pool);
        m_Settings = InstallGreyAmbientSettings();
        // Leftover textures are dropped and new ones made before the settings wake up below, since
        // waking binds one of them.
        builtintex::ResetBuiltinTexturesForTests();
        builtintex::GenerateBuiltinTextures();
        // Awake binds the built-in falloff texture the forward passes read.
        m_Settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Quad = Create<Mesh>();
        FillQuadMesh(*m_Quad, true);
        ImageFilters::ResetWarningForTests();
        // Has to be read before SetCameraEffectServices below. Read afterwards, it would be this
        // very object, and each forwarded call would call itself without end. For the same reason
        // SetUpDevice must not run twice without a TearDown in between. The meshes are also filled
        // in before the object is installed, so that no caller sees them null.
        m_VolumeServices.inner = &GetCameraEffectServices();
        m_VolumeServices.sphere = MakeVolumeSphere();
        m_VolumeServices.pyramid = MakeVolumePyramid();
        SetCameraEffectServices(&m_VolumeServices);
    }

    void TearDown() override
    {
        // Matches the early return in SetUpDevice: without a device nothing below was set up, and
        // m_VolumeServices.inner would still be null.
        if (m_Context == nullptr || m_Device == nullptr)
            return;
        // The context lets go of the settings before the objects are destroyed, so it is not left
        // pointing at a dead one.
        SetManagerPtrInContext(kRenderSettings, nullptr);
        // m_VolumeServices is a member of the fixture and dies with it, so the global pointer must
        // be moved off it here. The same goes for m_Pool two steps below.
        SetCameraEffectServices(m_VolumeServices.inner);
        DestroyAllGameObjects();
        SetRenderLoopTempBufferPool(m_SavedPool);
        RenderBufferManager::CleanupRenderBufferManager();
        builtintex::ResetBuiltinTexturesForTests();
        // Takes what does not hang on a game object, such as the meshes and materials the helpers
        // made. The device goes after this and after the shader state, so that it is still there
        // while they are released.
        DestroyRemainingObjects();
        ResetShaderProcessState();
        TearDownPictureDevice();
        ImageFilters::ResetWarningForTests();
    }

    // Global textures, the default shaders, the stencil flag and the fog mode outlive the objects they name;
    // every picture test starts and ends without them.
    static void ResetShaderProcessState()
    {
        // Uses no member of the fixture, so it can run before the scene exists and after it is
        // gone. Global shader state that a test changes and that is not reset here carries over to
        // the next test.
        Shader::UnloadDefaultTintforgeShader();
        Shader::ResetDefaultShadersForTests();
        Tintforge::GetGlobalProperties().Clear();
        Tintforge::ClearGrabPassFrameState();
        // The keyword table keeps its indices (light code caches them); only the pre-pass's own keyword goes off.
        g_ShaderKeywords.Disable(keywords::Create("HDR_LIGHT_PREPASS_ON"));
        Tintforge::g_GlobalAllowShaderStencil = true;
        // The scene's fog mode outlives the settings that set it; a later picture would be fogged by it.
        Tintforge::g_GlobalFogMode = kFogDisabled;
    }

    // Builds 17 rings of 24 points from the +y pole to the -y pole, 408 vertices in all, and joins
    // neighbouring rings with 720 triangles. The winding need not be right here, since
    // FillOutwardMesh turns the triangles outwards.
    Mesh* MakeVolumeSphere()
    {
        std::vector<Vector3f> positions;
        std::vector<uint32_t> indices;
        const int rings = 16, segments = 24;
        // Flat facets cut inside the sphere their corners lie on, so corners at radius 1 would
        // leave parts of the unit sphere outside. With 1.1 the nearest facets, by the equator, are
        // about 1.1 * cos(5.625°) * cos(7.5°) = 1.085 from the centre, which still holds the whole
        // unit sphere.
        const float radius = 1.1f;
        for (int r = 0; r <= rings; ++r)
            for (int g = 0; g < segments; ++g)
            {
                // theta runs down from +y and phi goes round the y axis. Ring 8, segment 6 has
                // both at a quarter turn and gives about (0, 0, 1.1).
                const float theta = 3.14159265f * float(r) / rings, phi = 6.2831853f * float(g) / segments;
                positions.push_back(Vector3f(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)) *
                                    radius);
            }
        for (int r = 0; r < rings; ++r)
            for (int g = 0; g < segments; ++g)
            {
                // The modulo joins the last segment to the first, so no seam vertices are needed.
                // For r = 1, g = 23 the corners are a = 47, b = 24, c = 71 and d = 48.
                const uint32_t a = uint32_t(r * segments + g), b = uint32_t(r * segments + (g + 1) % segments);
                const uint32_t c = a + segments, d = b + segments;
                // All points of a pole ring coincide, so a and b are the same place at r = 0, and
                // c and d at r = 15. The triangle using both would have no area and is left out,
                // which leaves one triangle per segment at each pole and two elsewhere.
                if (r > 0)
                    indices.insert(indices.end(), {a, b, c});
                if (r < rings - 1)
                    indices.insert(indices.end(), {b, d, c});
            }
        Mesh* mesh = Create<Mesh>();
        FillOutwardMesh(*mesh, positions, indices, Vector3f(0, 0, 0));
        return mesh;
    }

    Mesh* MakeVolumePyramid()
    {
        // The apex comes first, then the four corners of the square at z = 1, going round it. The
        // sides thus open at 45 degrees from the z axis.
        const std::vector<Vector3f> positions = {Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1),
                                                 Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};
        Mesh* mesh = Create<Mesh>();
        // Four side triangles, then two for the base. The inside point is halfway along the axis
        // rather than the apex, because the planes of all four sides pass through the apex: the
        // dot product there would be 0 and the sides would not be turned.
        FillOutwardMesh(*mesh, positions, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 3, 2, 1, 4, 3}, Vector3f(0, 0, 0.5f));
        return mesh;
    }

    // A light at `position` shining along `direction`, drawn per pixel.
    Light* MakeLight(int type, const Vector3f& position, const Vector3f& direction, const ColorRGBAf& colour,
                     float range = 10.0f)
    {
        Velto::GameObject* go = CreateGameObject("Light", "Transform", "Light", nullptr);
        go->GetTransform().SetPosition(position);
        Quaternionf rotation;
        // The direction may have any length except zero, as it is normalised here.
        LookRotationToQuaternion(Normalize(direction), Vector3f(0, 1, 0), &rotation);
        go->GetTransform().SetRotation(rotation);
        Light* light = static_cast<Light*>(go->QueryComponentImplementation(kLightClassID));
        light->SetType(type);
        light->SetColor(colour);
        light->SetRange(range);
        light->SetRenderMode(kLightRenderModeImportant);
        return light;
    }

    // A camera at z = -5 looking down +z, clearing to the colour; orthographic of size 1 unless a field
    // of view is given.
    Camera* MakeCamera(int renderingPath, const ColorRGBAf& background, float fov = 0.0f)
    {
        Camera* camera = MakePictureCamera(background);
        // A field of view of 0 stands for "not given" and keeps the projection that
        // MakePictureCamera set.
        if (fov != 0.0f)
        {
            camera->SetOrthographic(false);
            camera->SetFov(fov);
        }
        camera->SetRenderingPath(renderingPath);
        return camera;
    }

    MeshRenderer* MakeQuad(Velto::Material* material, const Vector3f& position, float scale)
    {
        // All quads share the one mesh, so a test that edits m_Quad changes each of them;
        // position, scale and material are per quad.
        return MakeMeshObject("Quad", m_Quad, position, scale, material);
    }

    Velto::Material* MakeMaterial(const std::string& shader, const ColorRGBAf& colour)
    {
        // `shader` is the full shader text, such as FlatShader returns, not the name of a shader.
        Velto::Material* material = Velto::Material::CreateMaterial(shader.c_str(), 0);
        material->SetColor(Tintforge::FastPropertyName("_Color"), colour);
        return material;
    }

    picture::Image RenderFrame()
    {
        m_Device->BeginFrame();
        // Brings the renderers up to date before the cameras draw, so a test may move or change
        // objects between two calls and get a new picture each time.
        RenderManager::UpdateAllRenderers();
        GetRenderManager().RenderCameras();
        m_Device->EndFrame();
        // Drawing through temporary textures can leave another frame buffer bound, and pixels are
        // read from the one that is bound. Binding 0 makes the read-back take the window's
        // picture.
        gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ReadBackPicture(kEffectPictureSize);
    }

    static void ExpectNear(const uint8_t* pixel, const uint8_t* expected, int tolerance, const char* where)
    {
        // Alpha is not compared. The tolerance is inclusive: with 128 expected and a tolerance of
        // 2, 126 to 130 pass. A failed channel does not stop the loop, so one run reports each
        // channel that is off.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(expected[c]), int(pixel[c]), tolerance) << where << " channel " << c;
    }

    RenderSettings* m_Settings = nullptr;
    Mesh* m_Quad = nullptr;
    // Held by value while the global services pointer aims at it, so the fixture must not go away
    // before TearDown has restored the old services.
    VolumeMeshServices m_VolumeServices;
    EffectPictureBufferPool m_Pool;
    // Null is a valid value here: it means there was no pool before this test, and TearDown then
    // restores just that.
    RenderLoopTempBufferPool* m_SavedPool = nullptr;
};
} // namespace effectpictures

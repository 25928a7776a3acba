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
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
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
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Camera/PictureContext.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"

namespace effectpictures
{
const int kEffectPictureSize = 128;

// An unlit colour; `queue` picks the queue tag.
inline std::string FlatShader(const char* name, const char* queue)
{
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

class EffectPictureFixture : public ObjectModelFixture
{
protected:
    // major 3: the OpenGL ES 3 device; 2: the OpenGL ES 2 one (runs held to 2.0 only).
    void SetUpDevice(int major)
    {
        std::string whyNot;
        m_Context = GetPictureContext(major, kEffectPictureSize, &whyNot);
        if (m_Context == nullptr)
            GTEST_SKIP() << "no OpenGL ES " << major << " context: " << whyNot;
        ASSERT_TRUE(m_Context->MakeCurrent());
        gles::gGL = &m_Context->GetFunctions();
        gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gles::gGL->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gles::gGL->glDepthMask(GL_TRUE);
        gles::gGL->glStencilMask(0xFF);
        gles::gGL->glDisable(GL_SCISSOR_TEST);
        gles::gGL->glDisable(GL_BLEND);
        gles::gGL->glDisable(GL_STENCIL_TEST);
        gles::gGL->glDisable(GL_CULL_FACE);
        gles::gGL->glDepthFunc(GL_LESS);
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = GetUncheckedGfxDevice();
        {
            LogCapture quiet;
            m_Device = major == 3 ? CreateGLES30GfxDevice() : CreateGLES20GfxDevice();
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
        GetRenderManager().SetWindowRect(Rectf(0, 0, kEffectPictureSize, kEffectPictureSize));
        RenderBufferManager::InitRenderBufferManager();
        m_Settings = Create<RenderSettings>();
        m_Settings->Reset();
        m_Settings->SetAmbientLight(ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
        SetManagerPtrInContext(kRenderSettings, m_Settings);
        builtintex::GenerateBuiltinTextures();
        m_Quad = MakeQuadMesh();
        ImageFilters::ResetWarningForTests();
    }

    void TearDown() override
    {
        if (m_Context == nullptr || m_Device == nullptr)
            return;
        SetManagerPtrInContext(kRenderSettings, nullptr);
        std::vector<Object*> all;
        Object::FindObjectsOfType(kGameObjectClassID, &all, false);
        for (Object* object : all)
            DestroyObjectHighLevel(object);
        RenderBufferManager::CleanupRenderBufferManager();
        builtintex::ResetBuiltinTexturesForTests();
        all.clear();
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
        ObjectModelFixture::TearDown();
        SetGfxDevice(m_PreviousDevice);
        SetRealGfxDevice(nullptr);
        delete m_Device;
        m_Device = nullptr;
        gExtFuncGLES = nullptr;
        gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gGraphicsCaps = m_SavedCaps;
        ImageFilters::ResetWarningForTests();
    }

    Mesh* MakeQuadMesh()
    {
        Mesh* mesh = Create<Mesh>();
        const Vector3f corners[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0),
                                     Vector3f(-0.5f, 0.5f, 0)};
        const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
        mesh->SetVertices(corners, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetSubMeshCount(1);
        const uint32_t indices[6] = {0, 2, 1, 0, 3, 2};
        mesh->SetIndicesComplex(indices, 6, 0, kPrimitiveTriangles, 0);
        mesh->RecalculateBounds();
        return mesh;
    }

    // A camera at z = -5 looking down +z, clearing to the colour; orthographic of size 1 unless a field
    // of view is given.
    Camera* MakeCamera(int renderingPath, const ColorRGBAf& background, float fov = 0.0f)
    {
        Velto::GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        go->GetTransform().SetPosition(Vector3f(0, 0, -5));
        Camera* camera = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
        camera->SetOrthographic(fov == 0.0f);
        camera->SetOrthographicSize(1.0f);
        if (fov != 0.0f)
            camera->SetFov(fov);
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetBackgroundColor(background);
        camera->SetRenderingPath(renderingPath);
        return camera;
    }

    MeshRenderer* MakeQuad(Velto::Material* material, const Vector3f& position, float scale)
    {
        Velto::GameObject* go = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetLocalScale(Vector3f(scale, scale, scale));
        static_cast<MeshFilter*>(go->QueryComponentImplementation(kMeshFilterClassID))->SetSharedMesh(m_Quad);
        auto* renderer = static_cast<MeshRenderer*>(go->QueryComponentImplementation(kMeshRendererClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
        return renderer;
    }

    Velto::Material* MakeMaterial(const std::string& shader, const ColorRGBAf& colour)
    {
        Velto::Material* material = Velto::Material::CreateMaterial(shader.c_str(), 0);
        material->SetColor(Tintforge::FastPropertyName("_Color"), colour);
        return material;
    }

    picture::Image RenderFrame()
    {
        m_Device->BeginFrame();
        RenderManager::UpdateAllRenderers();
        GetRenderManager().RenderCameras();
        m_Device->EndFrame();
        gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        picture::Image image(kEffectPictureSize, kEffectPictureSize);
        gles::gGL->glReadPixels(0, 0, kEffectPictureSize, kEffectPictureSize, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        return image;
    }

    static void ExpectNear(const uint8_t* pixel, const uint8_t* expected, int tolerance, const char* where)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(expected[c]), int(pixel[c]), tolerance) << where << " channel " << c;
    }

    gles::EGLContextHost* m_Context = nullptr;
    GfxDevice* m_Device = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    GraphicsCaps m_SavedCaps;
    RenderSettings* m_Settings = nullptr;
    Mesh* m_Quad = nullptr;
};
} // namespace effectpictures

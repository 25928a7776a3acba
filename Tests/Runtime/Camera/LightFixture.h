// Fixture of the light tests: the camera fixture with lights on fresh game objects, a settable lighting
// services fake (colour space, texture sizes, pixel lights, the built-in textures), and a plain renderer.
#pragma once

#include <map>

#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tests/Runtime/Camera/CameraFixture.h"

// Lighting services driven by public fields: a test sets them before the code under test runs and
// reads back what was recorded. The object pointers are borrowed, never deleted here.
class FakeLightingServices : public LightingServices
{
public:
    Object* GetAttenuationTexture() override { return attenuation; }
    Object* GetHaloTexture() override { return halo; }
    Object* FindBuiltinSpotCookie() override { return softCookie; }
    bool GetTextureDataSize(Object& texture, int& width, int& height) override
    {
        auto it = sizes.find(texture.GetInstanceID());
        // A texture without an entry in sizes reports failure and leaves width and height
        // untouched. With sizes[id] = {64, 32}, the call gives width 64 and height 32.
        if (it == sizes.end())
            return false;
        width = it->second.first;
        height = it->second.second;
        return true;
    }
    void SetGlobalTexture(const char* name, Object* texture) override
    {
        // Keeps the instance ID, not the pointer. Binding null stores 0, so it still differs from
        // a name that was never set, which has no entry.
        globalTextures[name] = texture != nullptr ? texture->GetInstanceID() : 0;
    }
    void SetGlobalFogMode(int mode) override { fogMode = mode; }
    int GetGlobalFogMode() override { return fogMode; }
    int GetActiveColorSpace() override { return colorSpace; }
    int GetValidatedColorSpace() override { return colorSpace; }
    int GetPixelLightCount() override { return pixelLights; }

    Object* attenuation = nullptr;
    Object* halo = nullptr;
    Object* softCookie = nullptr;
    std::map<int, std::pair<int, int>> sizes;
    std::map<std::string, int> globalTextures;
    // Stays -1 until a mode is set, so a test can tell no call from a call with mode 0.
    int fogMode = -1;
    int colorSpace = 0;
    int pixelLights = 0;
};

// A renderer of a box at a place, on a layer.
class LitTestRenderer : public BaseRenderer
{
public:
    LitTestRenderer(const Vector3f& center, const Vector3f& extent = Vector3f(0.5f, 0.5f, 0.5f), int layer = 0)
        : BaseRenderer(kRendererMesh), m_Layer(layer)
    {
        m_TransformInfo.worldMatrix.SetIdentity();
        // Must follow SetIdentity, which would wipe the position.
        m_TransformInfo.worldMatrix.SetPosition(center);
        m_TransformInfo.worldAABB = AABB(center, extent);
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), extent);
        // The transform data is filled by hand above and UpdateTransformInfo does nothing, so
        // neither flag may ask for a refresh.
        m_TransformDirty = m_BoundsDirty = false;
    }
    void Render(int, const ChannelAssigns&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Velto::Material> GetMaterial(int) const override { return PPtr<Velto::Material>(); }
    // The cast keeps the low 8 bits: -1 becomes 255 and 256 becomes 0.
    void SetLightmapIndex(int index) { m_LightmapIndex = uint8_t(index); }

    VisibleNode Node()
    {
        VisibleNode node;
        // Copies just the TransformInfo base part, a snapshot that later changes to the renderer
        // do not reach. The node also points back at this renderer, which must outlive it.
        static_cast<TransformInfo&>(node) = m_TransformInfo;
        node.renderer = this;
        return node;
    }

private:
    int m_Layer;
};

class LightFixture : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        m_PreviousServices = &GetLightingServices();
        SetLightingServices(&m_Services);
    }
    void TearDown() override
    {
        // Unregistered before the base teardown, so the context no longer points at the settings
        // while that runs.
        SetManagerPtrInContext(kRenderSettings, nullptr);
        SetManagerPtrInContext(kHaloManager, nullptr);
        CameraFixture::TearDown();
        // Restored last, so the fake still answers during the base teardown, yet before m_Services
        // dies with the fixture.
        SetLightingServices(m_PreviousServices);
        g_ShaderKeywords.Reset();
    }

    Light* MakeLight(int type, const Vector3f& position = Vector3f(0, 0, 0), const char* name = "Light")
    {
        // The nullptr ends the variable list of component names.
        Velto::GameObject* go = CreateGameObject(name, "Transform", "Light", nullptr);
        go->GetTransform().SetPosition(position);
        Light* light = static_cast<Light*>(go->QueryComponentImplementation(kLightClassID));
        light->SetType(type);
        return light;
    }

    RenderSettings* MakeRenderSettings()
    {
        RenderSettings* settings = Create<RenderSettings>();
        // Reset comes before registration, so code asking the context finds settings already at
        // their defaults.
        settings->Reset();
        SetManagerPtrInContext(kRenderSettings, settings);
        return settings;
    }

    Object* ProduceObject(int classID) { return Object::Produce(classID, 0, kMemBaseObjectLabel, kCreateOnMainThread); }

    FakeLightingServices m_Services;
    LightingServices* m_PreviousServices = nullptr;
};

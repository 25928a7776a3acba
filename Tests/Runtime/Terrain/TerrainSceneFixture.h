// Fixture of the terrain surface tests: terrains placed on game objects as the script component will place
// them (instance, enable, register), cameras, a time manager whose frames age the renderer sets, and a
// frame step that culls through the terrain manager and draws the camera's patch renderers.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Tests/Runtime/Terrain/TerrainFixture.h"

// Fixed-function stand-ins under the built-in splat and base-map names: the recording device runs no
// programs, and these keep the tags and properties the splat materials read.
inline const char* TerrainFirstPassStandIn()
{
    return "Shader \"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass\" { Properties { _Control (\"c\", 2D) = "
           "\"black\" {} _Splat0 (\"s0\", 2D) = \"white\" {} _Splat1 (\"s1\", 2D) = \"white\" {} _Splat2 (\"s2\", "
           "2D) = \"white\" {} _Splat3 (\"s3\", 2D) = \"white\" {} _MainTex (\"m\", 2D) = \"white\" {} } SubShader { "
           "Tags { \"SplatCount\" = \"4\" } Pass { Color (1,1,1,1) } } }";
}
inline const char* TerrainAddPassStandIn()
{
    return "Shader \"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass\" { Properties { _Control (\"c\", 2D) = "
           "\"black\" {} _Splat0 (\"s0\", 2D) = \"white\" {} } SubShader { Tags { \"SplatCount\" = \"4\" } Pass { "
           "Color (1,1,1,1) } } }";
}
inline const char* DiffuseStandIn()
{
    return "Shader \"Diffuse\" { Properties { _MainTex (\"m\", 2D) = \"white\" {} } SubShader { Pass { Color "
           "(1,1,1,1) } } }";
}

// Heights of a 129 x 129 sine surface (element x * side + z).
inline std::vector<SInt16> SineHeights(int side, float periods = 2.0f)
{
    std::vector<SInt16> heights(size_t(side) * size_t(side));
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
        {
            const float u = float(x) / float(side - 1), v = float(z) / float(side - 1);
            const float s = 0.5f + 0.25f * std::sin(u * periods * 6.2831853f) + 0.25f * std::sin(v * periods * 6.2831853f);
            heights[size_t(x) * size_t(side) + size_t(z)] = SInt16(s * 32766.0f);
        }
    return heights;
}

class TerrainSceneFixture : public TerrainFixture
{
protected:
    void SetUp() override
    {
        TerrainFixture::SetUp();
        m_Time = Create<TimeManager>();
        SetManagerPtrInContext(kTimeManager, m_Time);
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
        ASSERT_NE(nullptr, GetTerrainManager());
    }

    void TearDown() override
    {
        for (Camera* camera : m_Cameras)
            if (camera->GetIntermediateRenderers() != nullptr)
                camera->GetIntermediateRenderers()->Clear(0);
        for (std::unique_ptr<TerrainInstance>& terrain : m_Terrains)
            if (terrain)
                RemoveTerrainObject(terrain.get());
        m_Terrains.clear();
        GetRenderManager().SetCurrentCamera(nullptr);
        SetManagerPtrInContext(kTimeManager, nullptr);
        TerrainFixture::TearDown();
    }

    // A terrain on a new game object at `position`, enabled and registered as the script component does it.
    TerrainInstance* AddTerrainObject(TerrainData* data, const Vector3f& position = Vector3f(0, 0, 0), int layer = 0)
    {
        Velto::GameObject* go = CreateGameObject("Terrain", "Transform", nullptr);
        go->GetTransform().SetPosition(position);
        go->SetLayer(layer);
        m_Terrains.emplace_back(new TerrainInstance(go));
        TerrainInstance* terrain = m_Terrains.back().get();
        terrain->SetTerrainData(PPtr<TerrainData>(data));
        terrain->OnEnable();
        GetTerrainManager()->AddTerrainAndSetActive(terrain);
        return terrain;
    }

    void RemoveTerrainObject(TerrainInstance* terrain)
    {
        GetTerrainManager()->RemoveTerrain(terrain);
        terrain->OnDisable();
        terrain->Flush();
        for (std::unique_ptr<TerrainInstance>& owned : m_Terrains)
            if (owned.get() == terrain)
                owned.reset();
    }

    // A perspective camera at `position` looking at `target` (60 degrees, 128 x 128 pixels).
    Camera* AddCamera(const Vector3f& position, const Vector3f& target)
    {
        Velto::GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        PlaceCamera(*go, position, target);
        Camera* camera = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
        camera->SetNear(0.3f);
        camera->SetFar(5000.0f);
        m_Cameras.push_back(camera);
        return camera;
    }

    static void PlaceCamera(Velto::GameObject& go, const Vector3f& position, const Vector3f& target)
    {
        go.GetTransform().SetPosition(position);
        Vector3f forward = target - position;
        const Vector3f up = std::fabs(forward.x) + std::fabs(forward.z) < 1e-4f ? Vector3f(0, 0, 1) : Vector3f(0, 1, 0);
        Quaternionf rotation;
        LookRotationToQuaternion(Normalize(forward), up, &rotation);
        go.GetTransform().SetRotation(rotation);
    }

    // Culls every terrain for the camera and returns its surface patch renderers of this frame.
    std::vector<QuadTreeNodeRenderer*> Cull(Camera* camera)
    {
        if (camera->GetIntermediateRenderers() != nullptr)
            camera->GetIntermediateRenderers()->Clear(0);
        GetRenderManager().SetCurrentCamera(camera);
        GetTerrainManager()->CullAllTerrains(int(camera->GetCullingMask()));
        std::vector<QuadTreeNodeRenderer*> out;
        if (IntermediateRenderers* list = camera->GetIntermediateRenderers())
            for (size_t i = 0; i < list->GetRendererCount(); ++i)
                if (auto* patch = dynamic_cast<QuadTreeNodeRenderer*>(list->GetSceneNodes()[i].renderer))
                    out.push_back(patch);
        return out;
    }

    // One frame for the camera: cull, then draw every patch renderer as the render loop would.
    std::vector<QuadTreeNodeRenderer*> Frame(Camera* camera)
    {
        std::vector<QuadTreeNodeRenderer*> renderers = Cull(camera);
        ChannelAssigns channels;
        for (QuadTreeNodeRenderer* renderer : renderers)
            renderer->Render(0, channels);
        return renderers;
    }

    void AdvanceFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Time->Update();
    }

    // The nodes in state 2 of a renderer.
    static std::vector<const QuadTreeNode*> DrawnNodes(TerrainRenderer& renderer)
    {
        std::vector<const QuadTreeNode*> out;
        for (const QuadTreeNode& node : renderer.GetNodes())
            if (node.state == QuadTreeNode::kDrawn)
                out.push_back(&node);
        return out;
    }

    TerrainRenderer* SurfaceOf(TerrainInstance* terrain, Camera* camera)
    {
        for (const TerrainInstance::Renderer& set : terrain->GetRenderers())
            if (set.cameraID == camera->GetInstanceID())
                return set.terrain;
        return nullptr;
    }

    void MakeStandInShaders()
    {
        MakeShader(TerrainFirstPassStandIn());
        MakeShader(TerrainAddPassStandIn());
        MakeShader(DiffuseStandIn());
    }

    TimeManager* m_Time = nullptr;
    std::vector<std::unique_ptr<TerrainInstance>> m_Terrains;
    std::vector<Camera*> m_Cameras;
};

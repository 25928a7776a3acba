// Fixture for mesh filter and renderer tests: a scene with the engine's classes, the recording null
// device installed, helpers that build small meshes and renderers, and a settings query tests steer.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/MeshRenderingSettings.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"

// Position, normal and first texture coordinates.
inline constexpr unsigned kPosNormalUv =
    kVertexChannelMaskVertex | kVertexChannelMaskNormal | kVertexChannelMaskTexCoord0;

class MeshRendererFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_SavedCaps = gGraphicsCaps;
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        Settings() = MeshRenderingSettings();
        SetMeshRenderingSettingsQuery([] { return Settings(); });
    }
    void TearDown() override
    {
        SceneFixture::TearDown();
        SetMeshRenderingSettingsQuery(nullptr);
        SetGfxDevice(m_Previous);
        gGraphicsCaps = m_SavedCaps;
    }

    static MeshRenderingSettings& Settings()
    {
        static MeshRenderingSettings s_Settings;
        return s_Settings;
    }

    // A mesh of `vertexCount` vertices in a row with the channels of the mask (position always), and one
    // sub-mesh of triangles (or of the topology) over them.
    Mesh* MakeMesh(unsigned vertexCount, unsigned channels, int topology = kPrimitiveTriangles, const char* name = "Mesh")
    {
        Mesh* mesh = Create<Mesh>();
        mesh->Reset();
        mesh->SetName(name);
        std::vector<Vector3f> positions(vertexCount), normals(vertexCount, Vector3f(0, 0, 1));
        std::vector<Vector2f> uvs(vertexCount, Vector2f(0.5f, 0.5f));
        std::vector<ColorRGBA32> colors(vertexCount, ColorRGBA32(255, 255, 255, 255));
        for (unsigned i = 0; i < vertexCount; ++i)
            positions[i] = Vector3f(float(i % 7), float(i / 7), 0.0f);
        mesh->SetVertices(positions.data(), vertexCount);
        if (channels & kVertexChannelMaskNormal)
            mesh->SetNormals(normals.data(), vertexCount);
        if (channels & kVertexChannelMaskColor)
            mesh->SetColors(colors.data(), vertexCount);
        if (channels & kVertexChannelMaskTexCoord0)
            mesh->SetUv(0, uvs.data(), vertexCount);
        std::vector<uint32_t> indices;
        if (topology == kPrimitiveLineStrip)
            for (unsigned i = 0; i < vertexCount; ++i)
                indices.push_back(i);
        else
        {
            for (unsigned i = 0; i + 2 < vertexCount; i += 3)
                indices.insert(indices.end(), {i, i + 1, i + 2});
            if (vertexCount % 3 != 0 && vertexCount >= 3) // every vertex in the sub-mesh's range
                indices.insert(indices.end(), {vertexCount - 3, vertexCount - 2, vertexCount - 1});
        }
        mesh->SetIndices(indices.data(), unsigned(indices.size()), 0, topology);
        mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return mesh;
    }

    // A game object with a filter holding the mesh and a renderer with one material slot.
    MeshRenderer* MakeRenderer(Mesh* mesh, const char* name = "Shown")
    {
        Velto::GameObject* go = MakeGameObject(name);
        AddComponent<MeshFilter>(go)->SetSharedMesh(mesh);
        MeshRenderer* renderer = AddComponent<MeshRenderer>(go);
        renderer->SetMaterialCount(1);
        return renderer;
    }

    static MeshFilter* FilterOf(MeshRenderer* renderer)
    {
        return static_cast<MeshFilter*>(
            renderer->GetGameObject().QueryComponentExactTypeImplementation(kMeshFilterClassID));
    }

    static ChannelAssigns Channels(unsigned mask)
    {
        ChannelAssigns channels;
        for (int c = 0; c < kShaderChannelCount; ++c)
            if (mask & (1u << c))
                channels.Bind(ShaderChannel(c), GetDefaultVertexComponent(c));
        return channels;
    }

    static BatchInstanceData Instance(MeshRenderer* renderer, int type = kTransformTypeNoScale, int slot = 0)
    {
        Matrix4x4f m;
        m.SetIdentity();
        return BatchInstanceData{m, renderer, renderer->GetSubsetIndex(slot), type};
    }

    NullGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
    GfxDevice* m_Previous = nullptr;
};

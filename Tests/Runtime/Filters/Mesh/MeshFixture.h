// Fixture for mesh tests: the object registry with the engine's classes, the recording null device
// installed as the current device, and helpers that build small meshes.
#pragma once

#include <vector>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

class MeshFixture : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        m_SavedCaps = gGraphicsCaps;
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        for (Mesh* mesh : m_Meshes)
            DestroySingleObject(mesh);
        m_Meshes.clear();
        SetGfxDevice(m_Previous);
        gGraphicsCaps = m_SavedCaps;
        ObjectModelFixture::TearDown();
    }

    Mesh* NewMesh()
    {
        Mesh* mesh = Create<Mesh>();
        m_Meshes.push_back(mesh);
        return mesh;
    }

    // n positions (i, 2i, 3i).
    static std::vector<Vector3f> Positions(size_t n)
    {
        std::vector<Vector3f> p(n);
        for (size_t i = 0; i < n; ++i)
            p[i] = Vector3f(float(i), float(2 * i), float(3 * i));
        return p;
    }

    // A mesh of n vertices whose single sub-mesh holds the given triangles.
    Mesh* TriangleMesh(size_t n, const std::vector<uint32_t>& triangles)
    {
        Mesh* mesh = NewMesh();
        const std::vector<Vector3f> p = Positions(n);
        mesh->SetVertices(p.data(), p.size());
        mesh->SetIndices(triangles.data(), unsigned(triangles.size()), 0, kPrimitiveTriangles);
        return mesh;
    }

    NullGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
    GfxDevice* m_Previous = nullptr;
    std::vector<Mesh*> m_Meshes;
};

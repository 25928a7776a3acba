// Scene pieces the camera and picture tests build from: a unit quad, the orthographic camera that frames
// it, and objects drawing a mesh with a material.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/FlatColourPrograms.h"

// The quad from (-0.5, -0.5) to (0.5, 0.5) in the z = 0 plane. Facing the camera (down +z) it is wound
// so that passes culling back faces draw it; lit passes need its normals.
inline void FillQuadMesh(Mesh& mesh, bool withNormals, bool facingCamera = true)
{
    const Vector3f corners[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0),
                                 Vector3f(-0.5f, 0.5f, 0)};
    const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
    mesh.SetVertices(corners, 4);
    if (withNormals)
        mesh.SetNormals(normals, 4);
    mesh.SetSubMeshCount(1);
    const uint32_t facing[6] = {0, 2, 1, 0, 3, 2};
    const uint32_t away[6] = {0, 1, 2, 0, 2, 3};
    mesh.SetIndicesComplex(facingCamera ? facing : away, 6, 0, kPrimitiveTriangles, 0);
    mesh.RecalculateBounds();
}

// An orthographic camera of size 1 at z = -5 looking down +z, clearing to the colour.
inline Camera* MakePictureCamera(const ColorRGBAf& background)
{
    Velto::GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    go->GetTransform().SetPosition(Vector3f(0, 0, -5));
    Camera* camera = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(background);
    return camera;
}

// A game object drawing the mesh with one material slot, at `position` scaled by `scale` on every axis;
// the material, when given, fills the slot.
inline MeshRenderer* MakeMeshObject(const char* name, Mesh* mesh, const Vector3f& position, float scale,
                                    Velto::Material* material = nullptr)
{
    Velto::GameObject* go = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
    go->GetTransform().SetPosition(position);
    go->GetTransform().SetLocalScale(Vector3f(scale, scale, scale));
    static_cast<MeshFilter*>(go->QueryComponentImplementation(kMeshFilterClassID))->SetSharedMesh(mesh);
    auto* renderer = static_cast<MeshRenderer*>(go->QueryComponentImplementation(kMeshRendererClassID));
    renderer->SetMaterialCount(1);
    if (material != nullptr)
        renderer->SetMaterial(material, 0);
    return renderer;
}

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

// The unlit test shaders' program for the OpenGL ES 3 device (GLSL ES 3.00): every fragment in the
// material's _Color.
inline constexpr const char* kFlatColourProgram300 = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
out mediump vec4 fragColor;
void main() { fragColor = _Color; }
#endif
)";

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

// The same program in GLSL ES 1.00 for the OpenGL ES 2 device.
inline constexpr const char* kFlatColourProgram100 = R"(
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
)";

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

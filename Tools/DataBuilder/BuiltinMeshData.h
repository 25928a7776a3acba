// The built-in meshes built in code: cube, sphere, cylinder, capsule, plane, quad, icosphere,
// icosahedron and pyramid, each with positions, normals, texture coordinates and tangents.
#pragma once

#include <string>

class Mesh;

// Fills the mesh with the shape its built-in file names ("Cube.fbx", "New-Sphere.fbx", ...); false,
// leaving the mesh alone, for a name that is no built-in mesh.
bool BuildBuiltinMesh(const std::string& fileName, Mesh& mesh);
// A unit cube centred on the origin, 24 vertices (four per face) and 12 triangles.
void BuildCubeMesh(Mesh& mesh);

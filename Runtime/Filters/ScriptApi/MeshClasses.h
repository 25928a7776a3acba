// The script-facing mesh classes: `VeltoEngine.Mesh` (geometry built and changed by scripts),
// `VeltoEngine.MeshFilter` (the component holding a game object's mesh) and the value type
// `VeltoEngine.BoneWeight`. Mesh and filter members forward to internal calls; BoneWeight is plain code.
#pragma once

#include <cstdint>

#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
class Mesh : public Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<Mesh>& b);
    void Ctor() { Internal_Create(this); }
    static void Internal_Create(zx::Ref<Mesh> mono);
    void Clear(bool keepVertexLayout);
    void Clear() { Clear(true); }

    zx::Ref<zx::Array<Vector3>> get_vertices();
    void set_vertices(zx::Ref<zx::Array<Vector3>> value);
    zx::Ref<zx::Array<Vector3>> get_normals();
    void set_normals(zx::Ref<zx::Array<Vector3>> value);
    void set_tangents(zx::Ref<zx::Array<Vector4>> value);
    zx::Ref<zx::Array<Vector2>> get_uv();
    void set_uv(zx::Ref<zx::Array<Vector2>> value);
    zx::Ref<zx::Array<Vector2>> get_uv2();
    void set_uv2(zx::Ref<zx::Array<Vector2>> value);
    // One channel with uv2.
    zx::Ref<zx::Array<Vector2>> get_uv1() { return get_uv2(); }
    void set_uv1(zx::Ref<zx::Array<Vector2>> value) { set_uv2(value); }
    Bounds get_bounds()
    {
        Bounds result;
        INTERNAL_get_bounds(result);
        return result;
    }
    void INTERNAL_get_bounds(Bounds& value);
    zx::Ref<zx::Array<Color>> get_colors();
    void set_colors(zx::Ref<zx::Array<Color>> value);
    void set_colors32(zx::Ref<zx::Array<Color32>> value);
    void RecalculateBounds();
    void RecalculateNormals();
    zx::Ref<zx::Array<int32_t>> get_triangles();
    void set_triangles(zx::Ref<zx::Array<int32_t>> value);
    int32_t get_vertexCount();
    void MarkDynamic();
};

class MeshFilter : public Component
{
public:
    static void DescribeMembers(zx::ClassBuilder<MeshFilter>& b);
    zx::Ref<Mesh> get_mesh();
    void set_mesh(zx::Ref<Mesh> value);
    zx::Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(zx::Ref<Mesh> value);
};

// Same fields, order and widths as the engine's bone influence record.
struct BoneWeight
{
    float m_Weight0, m_Weight1, m_Weight2, m_Weight3;
    int32_t m_BoneIndex0, m_BoneIndex1, m_BoneIndex2, m_BoneIndex3;

    float get_weight0() const { return m_Weight0; }
    void set_weight0(float v) { m_Weight0 = v; }
    float get_weight1() const { return m_Weight1; }
    void set_weight1(float v) { m_Weight1 = v; }
    float get_weight2() const { return m_Weight2; }
    void set_weight2(float v) { m_Weight2 = v; }
    float get_weight3() const { return m_Weight3; }
    void set_weight3(float v) { m_Weight3 = v; }
    int32_t get_boneIndex0() const { return m_BoneIndex0; }
    void set_boneIndex0(int32_t v) { m_BoneIndex0 = v; }
    int32_t get_boneIndex1() const { return m_BoneIndex1; }
    void set_boneIndex1(int32_t v) { m_BoneIndex1 = v; }
    int32_t get_boneIndex2() const { return m_BoneIndex2; }
    void set_boneIndex2(int32_t v) { m_BoneIndex2 = v; }
    int32_t get_boneIndex3() const { return m_BoneIndex3; }
    void set_boneIndex3(int32_t v) { m_BoneIndex3 = v; }

    int32_t GetHashCode() const;
    // False unless a boxed BoneWeight; then equal indices and weights equal component by component.
    bool Equals(zx::Ref<zx::Object> other) const;
    bool EqualsValue(const BoneWeight& other) const;
    // Equal indices and weights within the Vector4 equality tolerance.
    static bool op_Equality(const BoneWeight& a, const BoneWeight& b);
    static bool op_Inequality(const BoneWeight& a, const BoneWeight& b) { return !op_Equality(a, b); }
};
static_assert(sizeof(BoneWeight) == 32);
} // namespace api

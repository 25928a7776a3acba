// `Mesh`, `MeshFilter` and `BoneWeight`: the stubs of the internal calls, BoneWeight's equality and
// hash, and the registration.
#include "Runtime/Filters/ScriptApi/MeshClasses.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

// Connects script meshes and mesh filters to the engine, and gives BoneWeight its own equality and
// hash. Mesh data passes through two helpers: ArrayCall for getters that return an array,
// ObjectCall for setters that take one object. Calls of another shape cast their ScriptCall
// directly. Neither class keeps state of its own on the C++ side, so what a getter returns comes
// from the engine. BoneWeight makes no internal calls; its comparison and hash are installed as
// hooks on its runtime class during registration.
ScriptCall s_MeshCreate("VeltoEngine.Mesh::Internal_Create(VeltoEngine.Mesh)");
ScriptCall s_MeshClear("VeltoEngine.Mesh::Clear(System.Boolean)");
ScriptCall s_MeshGetVertices("VeltoEngine.Mesh::get_vertices()");
ScriptCall s_MeshSetVertices("VeltoEngine.Mesh::set_vertices(VeltoEngine.Vector3[])");
ScriptCall s_MeshGetNormals("VeltoEngine.Mesh::get_normals()");
ScriptCall s_MeshSetNormals("VeltoEngine.Mesh::set_normals(VeltoEngine.Vector3[])");
ScriptCall s_MeshSetTangents("VeltoEngine.Mesh::set_tangents(VeltoEngine.Vector4[])");
ScriptCall s_MeshGetUv("VeltoEngine.Mesh::get_uv()");
ScriptCall s_MeshSetUv("VeltoEngine.Mesh::set_uv(VeltoEngine.Vector2[])");
ScriptCall s_MeshGetUv2("VeltoEngine.Mesh::get_uv2()");
ScriptCall s_MeshSetUv2("VeltoEngine.Mesh::set_uv2(VeltoEngine.Vector2[])");
ScriptCall s_MeshGetBounds("VeltoEngine.Mesh::INTERNAL_get_bounds(VeltoEngine.Bounds&)");
ScriptCall s_MeshGetColors("VeltoEngine.Mesh::get_colors()");
ScriptCall s_MeshSetColors("VeltoEngine.Mesh::set_colors(VeltoEngine.Color[])");
ScriptCall s_MeshSetColors32("VeltoEngine.Mesh::set_colors32(VeltoEngine.Color32[])");
ScriptCall s_MeshRecalculateBounds("VeltoEngine.Mesh::RecalculateBounds()");
ScriptCall s_MeshRecalculateNormals("VeltoEngine.Mesh::RecalculateNormals()");
ScriptCall s_MeshGetTriangles("VeltoEngine.Mesh::get_triangles()");
ScriptCall s_MeshSetTriangles("VeltoEngine.Mesh::set_triangles(System.Int32[])");
ScriptCall s_MeshGetVertexCount("VeltoEngine.Mesh::get_vertexCount()");
ScriptCall s_MeshMarkDynamic("VeltoEngine.Mesh::MarkDynamic()");
ScriptCall s_FilterGetMesh("VeltoEngine.MeshFilter::get_mesh()");
ScriptCall s_FilterSetMesh("VeltoEngine.MeshFilter::set_mesh(VeltoEngine.Mesh)");
ScriptCall s_FilterGetSharedMesh("VeltoEngine.MeshFilter::get_sharedMesh()");
ScriptCall s_FilterSetSharedMesh("VeltoEngine.MeshFilter::set_sharedMesh(VeltoEngine.Mesh)");

// Runs a getter without arguments and views the returned object as an array of E. The static_cast
// checks nothing at run time, so E must be the element type the engine call really returns; a
// wrong E would read elements with the wrong size and layout.
template<class E>
zx::Ref<zx::Array<E>> ArrayCall(ScriptCall& call, zx::Object* self)
{
    return zx::Ref<zx::Array<E>>(static_cast<zx::Array<E>*>(call.Get<Obj (*)(Obj)>()(self)));
}

// Serves calls of the form void(self, object). Typed array and mesh pointers convert to the base
// object pointer here, so the element type is lost and only the signature string of the chosen
// ScriptCall still states it. The argument is passed on unchecked.
void ObjectCall(ScriptCall& call, zx::Object* self, zx::Object* argument)
{
    call.Get<void (*)(Obj, Obj)>()(self, argument);
}
} // namespace

// ---- Mesh ----------------------------------------------------------------------------------------------

void Mesh::Internal_Create(zx::Ref<Mesh> mono)
{
    // The method is static, so the only argument is the new mesh itself, handed over by Ctor;
    // there is no separate self.
    s_MeshCreate.Get<void (*)(Obj)>()(mono.Get());
}

// Clear without an argument arrives here with true.
void Mesh::Clear(bool keepVertexLayout)
{
    s_MeshClear.Get<void (*)(Obj, bool)>()(this, keepVertexLayout);
}

zx::Ref<zx::Array<Vector3>> Mesh::get_vertices() { return ArrayCall<Vector3>(s_MeshGetVertices, this); }
void Mesh::set_vertices(zx::Ref<zx::Array<Vector3>> value) { ObjectCall(s_MeshSetVertices, this, value.Get()); }
zx::Ref<zx::Array<Vector3>> Mesh::get_normals() { return ArrayCall<Vector3>(s_MeshGetNormals, this); }
void Mesh::set_normals(zx::Ref<zx::Array<Vector3>> value) { ObjectCall(s_MeshSetNormals, this, value.Get()); }
void Mesh::set_tangents(zx::Ref<zx::Array<Vector4>> value) { ObjectCall(s_MeshSetTangents, this, value.Get()); }
zx::Ref<zx::Array<Vector2>> Mesh::get_uv() { return ArrayCall<Vector2>(s_MeshGetUv, this); }
void Mesh::set_uv(zx::Ref<zx::Array<Vector2>> value) { ObjectCall(s_MeshSetUv, this, value.Get()); }
// This channel is also reached as uv1: get_uv1 and set_uv1 forward to the uv2 pair, so writing
// either name replaces what the other reads.
zx::Ref<zx::Array<Vector2>> Mesh::get_uv2() { return ArrayCall<Vector2>(s_MeshGetUv2, this); }
void Mesh::set_uv2(zx::Ref<zx::Array<Vector2>> value) { ObjectCall(s_MeshSetUv2, this, value.Get()); }
zx::Ref<zx::Array<Color>> Mesh::get_colors() { return ArrayCall<Color>(s_MeshGetColors, this); }
void Mesh::set_colors(zx::Ref<zx::Array<Color>> value) { ObjectCall(s_MeshSetColors, this, value.Get()); }
void Mesh::set_colors32(zx::Ref<zx::Array<Color32>> value) { ObjectCall(s_MeshSetColors32, this, value.Get()); }
zx::Ref<zx::Array<int32_t>> Mesh::get_triangles() { return ArrayCall<int32_t>(s_MeshGetTriangles, this); }
void Mesh::set_triangles(zx::Ref<zx::Array<int32_t>> value) { ObjectCall(s_MeshSetTriangles, this, value.Get()); }

// The bounds come back through a reference argument instead of a return value; get_bounds supplies
// the local that is filled and returns it by value.
void Mesh::INTERNAL_get_bounds(Bounds& value)
{
    s_MeshGetBounds.Get<void (*)(Obj, Bounds&)>()(this, value);
}

void Mesh::RecalculateBounds() { s_MeshRecalculateBounds.Get<void (*)(Obj)>()(this); }
void Mesh::RecalculateNormals() { s_MeshRecalculateNormals.Get<void (*)(Obj)>()(this); }
int32_t Mesh::get_vertexCount() { return s_MeshGetVertexCount.Get<int32_t (*)(Obj)>()(this); }
void Mesh::MarkDynamic() { s_MeshMarkDynamic.Get<void (*)(Obj)>()(this); }

void Mesh::DescribeMembers(zx::ClassBuilder<Mesh>& b)
{
    using T = Mesh;
    // Constructing a mesh from script enters through this name, and Ctor then passes the object to
    // Internal_Create.
    b.Method<&T::Ctor>(".ctor");
    b.Method<&T::Internal_Create>("Internal_Create").Private().ParamAttribute<WritableAttribute>(0);
    // The default is recorded as text and must agree with the overload without parameters, which
    // passes true; otherwise the declared default and the actual behaviour would differ.
    b.Method<static_cast<void (T::*)(bool)>(&T::Clear)>("Clear").ParamAttribute<DefaultValueAttribute>(0, "true");
    b.Method<static_cast<void (T::*)()>(&T::Clear)>("Clear").Attribute<ExcludeFromDocsAttribute>();
    b.Method<&T::get_vertices>("get_vertices");
    b.Method<&T::set_vertices>("set_vertices");
    b.Method<&T::get_normals>("get_normals");
    b.Method<&T::set_normals>("set_normals");
    b.Method<&T::set_tangents>("set_tangents");
    b.Method<&T::get_uv>("get_uv");
    b.Method<&T::set_uv>("set_uv");
    b.Method<&T::get_uv2>("get_uv2");
    b.Method<&T::set_uv2>("set_uv2");
    b.Method<&T::get_uv1>("get_uv1");
    b.Method<&T::set_uv1>("set_uv1");
    b.Method<&T::get_bounds>("get_bounds");
    // Private because scripts are meant to go through get_bounds, which wraps the reference
    // argument.
    b.Method<&T::INTERNAL_get_bounds>("INTERNAL_get_bounds").Private();
    b.Method<&T::get_colors>("get_colors");
    b.Method<&T::set_colors>("set_colors");
    // Colours can be written in either format, but the getter registered here returns Color
    // elements only.
    b.Method<&T::set_colors32>("set_colors32");
    b.Method<&T::RecalculateBounds>("RecalculateBounds");
    b.Method<&T::RecalculateNormals>("RecalculateNormals");
    b.Method<&T::get_triangles>("get_triangles");
    b.Method<&T::set_triangles>("set_triangles");
    b.Method<&T::get_vertexCount>("get_vertexCount");
    b.Method<&T::MarkDynamic>("MarkDynamic");
}

// ---- MeshFilter ----------------------------------------------------------------------------------------

zx::Ref<Mesh> MeshFilter::get_mesh() { return RefFrom<Mesh>(s_FilterGetMesh.Get<Obj (*)(Obj)>()(this)); }
void MeshFilter::set_mesh(zx::Ref<Mesh> value) { ObjectCall(s_FilterSetMesh, this, value.Get()); }
zx::Ref<Mesh> MeshFilter::get_sharedMesh() { return RefFrom<Mesh>(s_FilterGetSharedMesh.Get<Obj (*)(Obj)>()(this)); }
void MeshFilter::set_sharedMesh(zx::Ref<Mesh> value) { ObjectCall(s_FilterSetSharedMesh, this, value.Get()); }

void MeshFilter::DescribeMembers(zx::ClassBuilder<MeshFilter>& b)
{
    b.Method<&MeshFilter::get_mesh>("get_mesh");
    b.Method<&MeshFilter::set_mesh>("set_mesh");
    b.Method<&MeshFilter::get_sharedMesh>("get_sharedMesh");
    b.Method<&MeshFilter::set_sharedMesh>("set_sharedMesh");
}

// ---- BoneWeight ----------------------------------------------------------------------------------------

int32_t BoneWeight::GetHashCode() const
{
    return m_BoneIndex0 ^ HashShiftLeft(m_BoneIndex1, 2) ^ HashShiftRight(m_BoneIndex2, 2) ^
           HashShiftRight(m_BoneIndex3, 1) ^ HashShiftLeft(FloatBits(m_Weight0), 5) ^
           HashShiftLeft(FloatBits(m_Weight1), 4) ^ HashShiftRight(FloatBits(m_Weight2), 4) ^
           HashShiftRight(FloatBits(m_Weight3), 3);
}

bool BoneWeight::Equals(zx::Ref<zx::Object> other) const
{
    BoneWeight value;
    // The unboxing must come first: value is uninitialised until UnboxIfSame succeeds, and the
    // short circuit keeps it from being compared when other holds something else.
    return UnboxIfSame(other, value) && EqualsValue(value);
}

// The exact comparison, shared by Equals and the runtime hook. Slot order matters: the same bones
// and weights listed in another order are not equal.
bool BoneWeight::EqualsValue(const BoneWeight& o) const
{
    return m_BoneIndex0 == o.m_BoneIndex0 && m_BoneIndex1 == o.m_BoneIndex1 && m_BoneIndex2 == o.m_BoneIndex2 &&
           m_BoneIndex3 == o.m_BoneIndex3 &&
           Vector4(m_Weight0, m_Weight1, m_Weight2, m_Weight3)
               .EqualsValue(Vector4(o.m_Weight0, o.m_Weight1, o.m_Weight2, o.m_Weight3));
}

// Unlike EqualsValue, this compares the weights with the Vector4 operator, which allows a small
// difference, while the indices must still match exactly. Index 3 against 4 is unequal even if
// both weights are 0. Because of the tolerance, a == b and b == c do not guarantee a == c.
bool BoneWeight::op_Equality(const BoneWeight& a, const BoneWeight& b)
{
    return a.m_BoneIndex0 == b.m_BoneIndex0 && a.m_BoneIndex1 == b.m_BoneIndex1 &&
           a.m_BoneIndex2 == b.m_BoneIndex2 && a.m_BoneIndex3 == b.m_BoneIndex3 &&
           Vector4(a.m_Weight0, a.m_Weight1, a.m_Weight2, a.m_Weight3) ==
               Vector4(b.m_Weight0, b.m_Weight1, b.m_Weight2, b.m_Weight3);
}

void RegisterScriptClasses_Mesh()
{
    const char* image = zx::kEngineImageName;
    zx::Class* boneWeight =
        zx::RegisterValueType<BoneWeight>(image, kEngineNamespace, "BoneWeight", [](zx::ClassBuilder<BoneWeight>& b) {
            b.Field("m_Weight0", &BoneWeight::m_Weight0);
            b.Field("m_Weight1", &BoneWeight::m_Weight1);
            b.Field("m_Weight2", &BoneWeight::m_Weight2);
            b.Field("m_Weight3", &BoneWeight::m_Weight3);
            b.Field("m_BoneIndex0", &BoneWeight::m_BoneIndex0);
            b.Field("m_BoneIndex1", &BoneWeight::m_BoneIndex1);
            b.Field("m_BoneIndex2", &BoneWeight::m_BoneIndex2);
            b.Field("m_BoneIndex3", &BoneWeight::m_BoneIndex3);
        });
    // Equality for raw payloads, so it takes untyped pointers. It uses the exact comparison, not
    // op_Equality: the hash below depends on exact weight bits, and a tolerant match could pair
    // equal values with different hashes.
    boneWeight->m_ValueEquals = [](const void* a, const void* b) {
        BoneWeight left, right;
        // Copying into locals avoids assuming that the payload is aligned for BoneWeight. The size
        // is 32 bytes, four floats and four 32-bit integers, as the header asserts.
        std::memcpy(&left, a, sizeof(BoneWeight));
        std::memcpy(&right, b, sizeof(BoneWeight));
        return left.EqualsValue(right);
    };
    // Must stay in step with the equality hook: a field added to one belongs in the other as well.
    boneWeight->m_ValueHash = [](const void* payload) {
        BoneWeight value;
        std::memcpy(&value, payload, sizeof(BoneWeight));
        return value.GetHashCode();
    };
    zx::RegisterClass<Mesh, Object>(image, kEngineNamespace, "Mesh");
    zx::RegisterClass<MeshFilter, Component>(image, kEngineNamespace, "MeshFilter");
    // Members are described once both classes are registered; the MeshFilter signatures refer to
    // Mesh.
    DescribeMembersOf<Mesh>();
    DescribeMembersOf<MeshFilter>();
}
} // namespace api

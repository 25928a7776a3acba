// Native bindings of `Mesh` and `MeshFilter`: channel arrays copied out of and into meshes, the refusal
// of unreadable meshes, and the filter's shared and owned mesh.
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRendererDraw.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

// The bindings take these handles by value where the caller passes one object pointer. A handle
// that grew beyond that would shift the arguments, so the build stops instead.
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Mesh>>);
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<MeshFilter>>);
static_assert(kIsSinglePointerArgument<ScriptingObjectOfType<Mesh>>);
static_assert(sizeof(BoneInfluence) == 32, "the script BoneWeight's layout");

namespace
{
using MeshSelf = ReadOnlyScriptingObjectOfType<Mesh>;
using FilterSelf = ReadOnlyScriptingObjectOfType<MeshFilter>;

// The mesh when scripts may touch its data; otherwise logs "Not allowed to <what> on mesh '<name>'".
Mesh* AccessibleMesh(MeshSelf self, const char* what)
{
    // The handle is dereferenced before the access question, so a missing mesh is dealt with there
    // and never reaches the log message.
    Mesh& mesh = *self;
    if (mesh.CanAccessFromScript())
        return &mesh;
    // The caller supplies the verb phrase: "access uv" on a mesh called Cube logs "Not allowed to
    // access uv on mesh 'Cube'". The null result tells the caller to skip its work.
    ErrorString(Format("Not allowed to %s on mesh '%s'", what, mesh.GetName()));
    return nullptr;
}

ScriptingArrayPtr NewArray(const char* typeName, int elementSize, size_t count)
{
    // Int32 is the one name looked up in the system library; any other name is taken as an engine
    // type. Another system type would need its own case here.
    const bool system = std::strcmp(typeName, "Int32") == 0;
    ScriptingClassPtr klass = system ? scripting_class_from_fullname("mscorlib.dll", "System", typeName)
                                     : scripting_class_from_fullname("VeltoEngine.dll", "VeltoEngine", typeName);
    return scripting_array_new(klass, elementSize, count);
}

// The array's first element and length; a null array is an empty one.
template<class T>
const T* Elements(ScriptingArrayPtr array, size_t& count)
{
    // The count is written on every path, which is why callers may pass an uninitialised variable.
    count = array != nullptr ? scripting_array_length(array) : 0;
    // An empty array has no element 0 to point at, so it gives a null pointer together with a
    // count of 0. Setters pass that pair on unchanged.
    return count != 0 ? static_cast<const T*>(scripting_array_element_ptr(array, 0, sizeof(T))) : nullptr;
}

// A channel copied into a new array: empty without the channel or without vertex memory.
template<class T>
ScriptingArrayPtr ChannelArray(const Mesh& mesh, int channel, const char* typeName, void (Mesh::*extract)(T*) const)
{
    const VertexData& data = mesh.GetVertexData();
    // The extractor receives no length, so the array is sized from the mesh's vertex count
    // beforehand. A mesh of 24 vertices with normals gives 24 elements; the same mesh without
    // normals gives none.
    const size_t count = data.HasChannel(channel) && data.GetDataPtr() != nullptr ? mesh.GetVertexCount() : 0;
    ScriptingArrayPtr array = NewArray(typeName, sizeof(T), count);
    // With no elements there is no address to write to, so the extractor is not called.
    if (count != 0)
        (mesh.*extract)(static_cast<T*>(scripting_array_element_ptr(array, 0, sizeof(T))));
    return array;
}

ScriptingArrayPtr EmptyArray(const char* typeName, int elementSize)
{
    // Getters refused by AccessibleMesh return this array of length zero instead of null, so a
    // script can still ask for its length.
    return NewArray(typeName, elementSize, 0);
}

// ---- Mesh ----------------------------------------------------------------------------------------------

void Mesh_CUSTOM_Internal_Create(ScriptingObjectOfType<Mesh> mono)
{
    // The order matters: the new mesh is reset first, then tied to the script object that asked
    // for it, and woken last, so it already has its wrapper while it awakes.
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    mesh->Reset();
    Scripting::ConnectScriptingWrapperToObject(mono.GetScriptingObject(), mesh);
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void Mesh_CUSTOM_Clear(MeshSelf self, ScriptingBool keepVertexLayout)
{
    self->Clear(keepVertexLayout != 0);
}

ScriptingArrayPtr Mesh_Get_Custom_PropVertices(MeshSelf self)
{
    // The other channel getters follow the same pattern: check access, which logs on refusal, then
    // return either a filled copy or an empty array of the same element type.
    Mesh* mesh = AccessibleMesh(self, "access vertices");
    return mesh ? ChannelArray<Vector3f>(*mesh, kShaderChannelVertex, "Vector3", &Mesh::ExtractVertexArray)
                : EmptyArray("Vector3", sizeof(Vector3f));
}

void Mesh_Set_Custom_PropVertices(MeshSelf self, ScriptingArrayPtr value)
{
    if (Mesh* mesh = AccessibleMesh(self, "access vertices"))
    {
        size_t count;
        const Vector3f* v = Elements<Vector3f>(value, count);
        // A null or empty script array arrives here as a null pointer with count 0; the setter is
        // still called, so the mesh itself decides what that means.
        mesh->SetVertices(v, count);
    }
}

ScriptingArrayPtr Mesh_Get_Custom_PropNormals(MeshSelf self)
{
    Mesh* mesh = AccessibleMesh(self, "access normals");
    return mesh ? ChannelArray<Vector3f>(*mesh, kShaderChannelNormal, "Vector3", &Mesh::ExtractNormalArray)
                : EmptyArray("Vector3", sizeof(Vector3f));
}

void Mesh_Set_Custom_PropNormals(MeshSelf self, ScriptingArrayPtr value)
{
    if (Mesh* mesh = AccessibleMesh(self, "access normals"))
    {
        size_t count;
        const Vector3f* v = Elements<Vector3f>(value, count);
        mesh->SetNormals(v, count);
    }
}

void Mesh_Set_Custom_PropTangents(MeshSelf self, ScriptingArrayPtr value)
{
    if (Mesh* mesh = AccessibleMesh(self, "access tangents"))
    {
        size_t count;
        const Vector4f* v = Elements<Vector4f>(value, count);
        mesh->SetTangents(v, count);
    }
}

ScriptingArrayPtr UvArray(MeshSelf self, int set, const char* what)
{
    Mesh* mesh = AccessibleMesh(self, what);
    if (mesh == nullptr)
        return EmptyArray("Vector2", sizeof(Vector2f));
    // Set 0 selects the first texture coordinate channel and any other number the second; the
    // property functions below pass 0 and 1.
    const int channel = set == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1;
    const VertexData& data = mesh->GetVertexData();
    // The same sizing rule as in ChannelArray, written out because ExtractUvArray also takes the
    // set number and so does not fit that template's member pointer.
    const size_t count = data.HasChannel(channel) && data.GetDataPtr() != nullptr ? mesh->GetVertexCount() : 0;
    ScriptingArrayPtr array = NewArray("Vector2", sizeof(Vector2f), count);
    if (count != 0)
        mesh->ExtractUvArray(set, static_cast<Vector2f*>(scripting_array_element_ptr(array, 0, sizeof(Vector2f))));
    return array;
}

void SetUvArray(MeshSelf self, int set, ScriptingArrayPtr value, const char* what)
{
    if (Mesh* mesh = AccessibleMesh(self, what))
    {
        size_t count;
        const Vector2f* v = Elements<Vector2f>(value, count);
        mesh->SetUv(set, v, count);
    }
}

ScriptingArrayPtr Mesh_Get_Custom_PropUv(MeshSelf self) { return UvArray(self, 0, "access uv"); }
void Mesh_Set_Custom_PropUv(MeshSelf self, ScriptingArrayPtr value) { SetUvArray(self, 0, value, "access uv"); }
ScriptingArrayPtr Mesh_Get_Custom_PropUv2(MeshSelf self) { return UvArray(self, 1, "access uv2"); }
void Mesh_Set_Custom_PropUv2(MeshSelf self, ScriptingArrayPtr value) { SetUvArray(self, 1, value, "access uv2"); }

void Mesh_CUSTOM_INTERNAL_get_bounds(MeshSelf self, AABB& value)
{
    // Bounds are answered without AccessibleMesh, so a mesh whose data scripts may not touch still
    // reports them. The vertex count works the same way.
    value = self->GetBounds();
}

ScriptingArrayPtr Mesh_Get_Custom_PropColors(MeshSelf self)
{
    Mesh* mesh = AccessibleMesh(self, "access colors");
    // The script type here is the float colour, so the converting extractor is used; the setter
    // below converts in the other direction.
    return mesh ? ChannelArray<ColorRGBAf>(*mesh, kShaderChannelColor, "Color", &Mesh::ExtractColorArrayConverting)
                : EmptyArray("Color", sizeof(ColorRGBAf));
}

void Mesh_Set_Custom_PropColors(MeshSelf self, ScriptingArrayPtr value)
{
    if (Mesh* mesh = AccessibleMesh(self, "access colors"))
    {
        size_t count;
        const ColorRGBAf* v = Elements<ColorRGBAf>(value, count);
        mesh->SetColorsConverting(v, count);
    }
}

void Mesh_Set_Custom_PropColors32(MeshSelf self, ScriptingArrayPtr value)
{
    if (Mesh* mesh = AccessibleMesh(self, "access colors"))
    {
        size_t count;
        // These elements are already 32-bit colours and go to SetColors, without the conversion
        // that the float colours need.
        const ColorRGBA32* v = Elements<ColorRGBA32>(value, count);
        mesh->SetColors(v, count);
    }
}

void Mesh_CUSTOM_RecalculateBounds(MeshSelf self)
{
    if (Mesh* mesh = AccessibleMesh(self, "call RecalculateBounds()"))
        mesh->RecalculateBounds();
}

void Mesh_CUSTOM_RecalculateNormals(MeshSelf self)
{
    if (Mesh* mesh = AccessibleMesh(self, "call RecalculateNormals()"))
        mesh->RecalculateNormals();
}

ScriptingArrayPtr Mesh_Get_Custom_PropTriangles(MeshSelf self)
{
    Mesh* mesh = AccessibleMesh(self, "access triangles");
    if (mesh == nullptr)
        return EmptyArray("Int32", sizeof(int32_t));
    // The number of indices is known after GetTriangles has run, so they are gathered in a vector
    // before the script array is sized.
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    ScriptingArrayPtr array = NewArray("Int32", sizeof(int32_t), triangles.size());
    // Signed and unsigned 32-bit indices share a size, so one block copy is enough. An empty list
    // has no element 0 to copy to and is skipped.
    if (!triangles.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(int32_t)), triangles.data(),
                    triangles.size() * sizeof(int32_t));
    return array;
}

void Mesh_Set_Custom_PropTriangles(MeshSelf self, ScriptingArrayPtr value)
{
    if (Mesh* mesh = AccessibleMesh(self, "access triangles"))
    {
        size_t count;
        // The script's signed integers are read as unsigned without a change of bits: 7 stays 7,
        // and -1 arrives as 4294967295.
        const uint32_t* v = Elements<uint32_t>(value, count);
        // The mesh is brought to a single submesh before submesh 0 is filled, so the assigned list
        // becomes its whole index data. Six indices describe two triangles.
        mesh->SetSubMeshCount(1, true);
        mesh->SetIndices(v, unsigned(count), 0, kPrimitiveTriangles);
    }
}

int Mesh_Get_Custom_PropVertexCount(MeshSelf self)
{
    return int(self->GetVertexCount());
}

void Mesh_CUSTOM_MarkDynamic(MeshSelf self)
{
    Mesh& mesh = *self;
    // A refusal is silent here: the access test is made directly, without the message
    // AccessibleMesh would log.
    if (mesh.CanAccessFromScript())
        mesh.MarkDynamic();
}

// ---- MeshFilter ----------------------------------------------------------------------------------------

ScriptingObjectPtr MeshFilter_Get_Custom_PropMesh(FilterSelf self)
{
    // This property goes through the filter's instantiated mesh, while the shared one below wraps
    // the mesh the filter refers to.
    return Scripting::ScriptingWrapperFor(self->GetInstantiatedMesh());
}

void MeshFilter_Set_Custom_PropMesh(FilterSelf self, MeshSelf value)
{
    // The instantiated mesh is handed over as an object pointer; the shared mesh setter passes
    // just an instance ID wrapped in a PPtr.
    self->SetInstantiatedMesh(value.GetPtr());
}

ScriptingObjectPtr MeshFilter_Get_Custom_PropSharedMesh(FilterSelf self)
{
    // The shared reference is turned into a live mesh through its instance ID before it is
    // wrapped.
    return Scripting::ScriptingWrapperFor(ResolveMeshQuietly(self->GetSharedMesh().GetInstanceID()));
}

void MeshFilter_Set_Custom_PropSharedMesh(FilterSelf self, MeshSelf value)
{
    self->SetSharedMesh(PPtr<Mesh>::FromInstanceID(value.GetInstanceID()));
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Filters/ScriptBindings/MeshInternalCalls.inc"
#undef INTERNAL_CALL

// Mesh cooking: extraction (bounded: every index must name a vertex), welding, the scale delta, and the
// kit's cooker writing into a MemoryStream.
#include "Runtime/Dynamics/MeshCooking.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// Turns a mesh into physics collision data in stages. ExtractDataFromMesh gathers positions and
// triangles into plain arrays and welds them, Cook scales them and has the kit's cooker write to a
// MemoryStream, and CreateNxMeshFromNxStream rewinds that stream and lets the SDK build the final
// mesh. The stages share no state beyond the arrays and the stream passed along, and a failed
// stage stops the ones after it. The convex flag given at cooking must be given again at loading,
// since it picks the kind of mesh the SDK reads.
bool ExtractDataFromMesh(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                         dynamic_array<uint16_t>& remap)
{
    const unsigned vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (mesh.GetVertexData().GetDataPtr() == nullptr)
    {
        VELTO_LOG("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible", kError,
                  mesh.GetInstanceID());
        return false;
    }
    vertices.resize_uninitialized(vertexCount);
    mesh.ExtractVertexArray(vertices.data());
    indices.clear();

    for (int subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
    {
        const SubMesh& range = mesh.GetSubMeshFast(subMesh);
        const uint16_t* run = mesh.GetSubMeshBuffer16(unsigned(subMesh));
        // A sub-mesh without a 16-bit index buffer counts as empty: it adds nothing and does not
        // fail the extraction.
        const int count = run ? int(range.indexCount) : 0;
        // With 8 indices the loop stops at 8 - 8 % 3 = 6, so two whole triangles are kept.
        if (range.topology == kPrimitiveTriangles)
        {
            // Whole triangles only: a stray tail would shift every later triangle.
            for (int i = 0; i < count - count % 3; ++i)
                indices.push_back(run[i]);
        }
        else if (range.topology == kPrimitiveTriangleStripDeprecated)
        {
            const size_t start = indices.size();
            // Grow first, then take data() below: the resize can move the storage, and Destripify
            // writes straight into the new tail.
            indices.resize_uninitialized(start + size_t(CountTrianglesInStrip(run, count)) * 3);
            if (count)
                Destripify(run, count, indices.data() + start);
        }
        else
        {
            VELTO_LOG("Failed to extract collision data: non-triangle mesh.", kError, mesh.GetInstanceID());
            return false;
        }
    }
    // Checked before welding and cooking, which both use these values to look up vertices.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertexCount)
        {
            VELTO_LOG("Failed to extract collision data: an index is beyond the mesh's vertices.", kError,
                      mesh.GetInstanceID());
            return false;
        }
    // Welding works on the arrays in place, so later code takes its counts from the arrays and not
    // from the mesh.
    WeldVertexArray(vertices, indices, remap);
    return true;
}

namespace
{
bool Cook(Mesh& mesh, bool convex, const Matrix4x4f& scaleDelta, int transformType, MemoryStream& stream)
{
    dynamic_array<Vector3f> vertices;
    dynamic_array<uint16_t> indices;
    dynamic_array<uint16_t> remap;
    if (!ExtractDataFromMesh(mesh, vertices, indices, remap))
        return false;
    // Runs after welding, so vertices are merged by their unscaled positions. Source and target
    // are the same array, and only the 3x3 part is applied, so a translation in the matrix has no
    // effect.
    if (transformType != kTransformTypeNoScale)
        TransformPoints3x3(scaleDelta, vertices.data(), vertices.data(), int(vertices.size()));
    // The kit refuses a single triangle; two identical ones collide the same.
    if (indices.size() == 3)
        for (int i = 0; i < 3; ++i)
            indices.push_back(indices[size_t(i)]);

    if (convex)
    {
        NxConvexMeshDesc desc;
        desc.numVertices = NxU32(vertices.size());
        desc.pointStrideBytes = sizeof(Vector3f);
        desc.points = vertices.data();
        // The hull is computed from the points alone; the triangle list is not passed on, though
        // extraction has still checked it.
        desc.flags = NX_CF_COMPUTE_CONVEX;
        return NxCookConvexMesh(desc, stream);
    }
    NxTriangleMeshDesc desc;
    desc.numVertices = NxU32(vertices.size());
    desc.numTriangles = NxU32(indices.size() / 3);
    desc.pointStrideBytes = sizeof(Vector3f);
    // Three packed 16-bit indices make 6 bytes per triangle; this must agree with
    // NX_MF_16_BIT_INDICES below.
    desc.triangleStrideBytes = 3 * sizeof(uint16_t);
    desc.points = vertices.data();
    desc.triangles = indices.data();
    desc.flags = NX_MF_16_BIT_INDICES;
    // Mirroring reverses the winding of each triangle, which would leave the normals facing
    // inwards. The type is a bit mask, so the bit is tested with & and not with ==.
    if (transformType & kTransformTypeMirrored)
        desc.flags |= NX_MF_FLIPNORMALS;
    desc.heightFieldVerticalAxis = 255;
    desc.heightFieldVerticalExtent = 0;
    desc.convexEdgeThreshold = 0.001f;
    return NxCookTriangleMesh(desc, stream);
}
} // namespace

bool CreateNxStreamFromVeltoMesh(Mesh* mesh, bool convex, const Matrix4x4f& scaleDelta, int transformType,
                                 MemoryStream& stream)
{
    // A null mesh gives false before Cook can dereference it.
    return mesh && Cook(*mesh, convex, scaleDelta, transformType, stream);
}

MemoryStream* CreateNxStreamFromVeltoMesh(Mesh& mesh, bool convex)
{
    MemoryStream* stream = new MemoryStream(nullptr, 0);
    if (!Cook(mesh, convex, Matrix4x4f::identity, kTransformTypeNoScale, *stream))
    {
        // A partial stream would later be read as cooked data: hand back an empty one.
        VELTO_LOG("Failed to cook the collision mesh; the collider gets no shape.", kError, mesh.GetInstanceID());
        // The caller still gets a stream to delete; its zero length makes CreateNxMeshFromNxStream
        // return null.
        delete stream;
        stream = new MemoryStream(nullptr, 0);
    }
    return stream;
}

void* CreateNxMeshFromNxStream(bool convex, const MemoryStream& stream)
{
    NxPhysicsSDK* sdk = GetDynamicsSDK();
    if (!sdk || stream.GetLength() == 0)
        return nullptr;
    // Cooking leaves the position at the end of the written data; rewinding also lets one stream
    // serve several loads.
    stream.Rewind();
    if (convex)
        return sdk->createConvexMesh(stream);
    return sdk->createTriangleMesh(stream);
}

void* CreateNxMeshFromVeltoMesh(Mesh* mesh, bool convex, const Matrix4x4f& scaleDelta, int transformType)
{
    MemoryStream stream(nullptr, 0);
    // The stream is local, so the cooked bytes last just long enough for the kit mesh to be built
    // from them.
    if (!CreateNxStreamFromVeltoMesh(mesh, convex, scaleDelta, transformType, stream))
        return nullptr;
    return CreateNxMeshFromNxStream(convex, stream);
}

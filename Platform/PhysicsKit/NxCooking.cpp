// Cooking of triangle and convex meshes into the kit's cooked byte format, and its reader.
// Format (machine byte order): magic, version, counts, then vertices (and indices).
#include "Platform/PhysicsKit/NxCooking.h"

#include <LinearMath/btConvexHullComputer.h>

#include <cstring>
#include <vector>

#include "Platform/PhysicsKit/Internal/CookedFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Borrowed, not owned: the stream given to NxInitCooking has to outlive its use here, until
// NxCloseCooking or another NxInitCooking replaces the pointer.
NxUserOutputStream* s_CookingOutput = nullptr;
bool s_CookingReady = false;

// Sends a refusal to the caller's stream if one is set, otherwise to the log. The readers below
// don't use this; they hand their message back through `error`.
void CookingError(const char* message)
{
    if (s_CookingOutput)
        s_CookingOutput->reportError(NXE_INVALID_PARAMETER, message, "", 0);
    else
        ErrorString(message);
}

// Fetches point i from a strided array, so positions may sit inside larger vertex records: with
// stride 32, point 3 starts at byte 96. Returns false for NaN or infinity, though `out` has been
// written by then.
bool ReadPoint(const void* points, NxU32 stride, NxU32 i, NxVec3& out)
{
    float p[3];
    // The copy avoids any need for float alignment in the source, and widening i first keeps a
    // large offset from wrapping at 32 bits.
    std::memcpy(p, static_cast<const char*>(points) + size_t(i) * stride, sizeof(p));
    out = {p[0], p[1], p[2]};
    return out.isFinite();
}

// Reads one corner of one triangle; the stride is per triangle, not per index. With 32-bit indices
// and stride 12, corner 1 of triangle 2 is at byte 24 + 4 = 28. The value is returned unchecked,
// so callers compare it with the vertex count.
NxU32 ReadIndex(const void* triangles, NxU32 stride, bool sixteen, NxU32 tri, int corner)
{
    const char* base = static_cast<const char*>(triangles) + size_t(tri) * stride;
    if (sixteen)
    {
        NxU16 v;
        std::memcpy(&v, base + corner * 2, 2);
        return v;
    }
    NxU32 v;
    std::memcpy(&v, base + corner * 4, 4);
    return v;
}
}

bool NxInitCooking(NxUserOutputStream* outputStream)
{
    s_CookingOutput = outputStream;
    s_CookingReady = true;
    return true;
}

void NxCloseCooking()
{
    s_CookingOutput = nullptr;
    s_CookingReady = false;
}

// Gathers and checks the whole mesh in memory before the first store, so a refused mesh leaves
// nothing in the stream.
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream)
{
    // Has to come first: the counts it checks size the vectors below.
    if (!desc.isValid())
    {
        CookingError("Cooking: invalid triangle mesh description");
        return false;
    }
    const bool sixteen = (desc.flags & NX_MF_16_BIT_INDICES) != 0;
    const bool flip = (desc.flags & NX_MF_FLIPNORMALS) != 0;
    std::vector<NxVec3> points(desc.numVertices);
    for (NxU32 i = 0; i < desc.numVertices; ++i)
        if (!ReadPoint(desc.points, desc.pointStrideBytes, i, points[i]))
        {
            CookingError("Cooking: mesh vertex is not finite");
            return false;
        }
    std::vector<NxU32> indices(size_t(desc.numTriangles) * 3);
    for (NxU32 t = 0; t < desc.numTriangles; ++t)
        for (int c = 0; c < 3; ++c)
        {
            const NxU32 index = ReadIndex(desc.triangles, desc.triangleStrideBytes, sixteen, t, c);
            if (index >= desc.numVertices)
            {
                CookingError("Cooking: triangle index out of range");
                return false;
            }
            // Flipping swaps corners 1 and 2 (3 - 1 = 2, 3 - 2 = 1) and leaves corner 0, so 4,5,6
            // is stored as 4,6,5. That reverses the winding and with it the face normal. The flag
            // itself is not stored; the reader gets the final order.
            indices[size_t(t) * 3 + (flip && c ? 3 - c : c)] = index;
        }
    // The order of stores must match the reads in NxReadCookedTriangles. A mesh of 8 vertices and
    // 12 triangles gives 4 header dwords, 24 floats and 36 index dwords; 16-bit input is widened
    // too.
    stream.storeDword(kNxCookedTriangleMagic).storeDword(kNxCookedVersion);
    stream.storeDword(desc.numVertices).storeDword(desc.numTriangles);
    for (const NxVec3& p : points)
        stream.storeFloat(p.x).storeFloat(p.y).storeFloat(p.z);
    for (NxU32 index : indices)
        stream.storeDword(index);
    return true;
}

// Stores only the corner points of the hull that Bullet builds. Interior points, the input order
// and the hull's faces are not kept.
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream)
{
    if (!desc.isValid())
    {
        CookingError("Cooking: invalid convex mesh description");
        return false;
    }
    std::vector<float> coords;
    coords.reserve(size_t(desc.numVertices) * 3);
    for (NxU32 i = 0; i < desc.numVertices; ++i)
    {
        NxVec3 p;
        if (!ReadPoint(desc.points, desc.pointStrideBytes, i, p))
        {
            CookingError("Cooking: convex vertex is not finite");
            return false;
        }
        coords.insert(coords.end(), {p.x, p.y, p.z});
    }
    btConvexHullComputer hull;
    // The points were packed above, hence the stride of three floats. The two zeros turn off
    // shrinking, so the hull is not pulled inwards.
    hull.compute(coords.data(), sizeof(float) * 3, int(desc.numVertices), 0, 0);
    const NxU32 count = NxU32(hull.vertices.size());
    // Points that coincide or lie on one line collapse to one or two hull vertices, even if the
    // description held many.
    if (count < 3)
    {
        CookingError("Cooking: convex hull is degenerate");
        return false;
    }
    // The cap applies to the hull, not to the input: 10,000 points that reduce to 200 corners
    // pass.
    if (count > kNxMaxHullVertices)
    {
        CookingError("Cooking: convex hull has more than 255 vertices");
        return false;
    }
    stream.storeDword(kNxCookedConvexMagic).storeDword(kNxCookedVersion).storeDword(count);
    for (NxU32 i = 0; i < count; ++i)
    {
        const btVector3& v = hull.vertices[int(i)];
        stream.storeFloat(v.x()).storeFloat(v.y()).storeFloat(v.z());
    }
    return true;
}

bool NxSimpleTriangleMesh::isValid() const
{
    // Bytes of one packed triangle: 3 × 2 or 3 × 4. A smaller stride would make triangles overlap.
    const NxU32 indexSize = (flags & NX_MF_16_BIT_INDICES) ? 6 : 12;
    // The last test follows from the index width: 16 bits reach index 65,535, so no more than
    // 65,536 vertices can be addressed.
    return numVertices > 0 && numTriangles > 0 && points && triangles && pointStrideBytes >= 12 &&
           triangleStrideBytes >= indexSize && numVertices <= kNxMaxCookedVertices &&
           numTriangles <= kNxMaxCookedTriangles && (!(flags & NX_MF_16_BIT_INDICES) || numVertices <= 65536);
}

bool NxConvexMeshDesc::isValid() const
{
    return numVertices >= 3 && points && pointStrideBytes >= 12 && numVertices <= kNxMaxCookedVertices;
}

bool NxHeightFieldDesc::isValid() const
{
    // Two rows and two columns make the smallest grid with a cell. The product is taken in size_t
    // because 65,536 × 65,536 would wrap to 0 in 32 bits; 2048 × 2048 exactly meets the cap.
    return nbRows >= 2 && nbColumns >= 2 && samples && sampleStride >= 4 && format == NX_HF_S16_TM &&
           size_t(nbRows) * nbColumns <= kNxMaxCookedVertices;
}

// On failure `error` points to a string literal that needs no freeing, and the vectors may hold
// part of the mesh, so use them only after a true result. On success `error` is null.
bool NxReadCookedTriangles(const NxStream& stream, std::vector<btVector3>& vertices, std::vector<int>& indices,
                           const char*& error)
{
    error = nullptr;
    if (stream.readDword() != kNxCookedTriangleMagic || stream.readDword() != kNxCookedVersion)
        return (error = "createTriangleMesh: stream does not hold a cooked triangle mesh"), false;
    const NxU32 nbVerts = stream.readDword();
    const NxU32 nbTris = stream.readDword();
    if (stream.readFailed() || nbVerts == 0 || nbTris == 0 || nbVerts > kNxMaxCookedVertices ||
        nbTris > kNxMaxCookedTriangles)
        return (error = "createTriangleMesh: cooked mesh counts are out of range"), false;
    // Grow as data arrives so that a lying header cannot make a large allocation.
    vertices.clear();
    indices.clear();
    for (NxU32 i = 0; i < nbVerts; ++i)
    {
        // Declarators in one declaration are evaluated left to right, so x, y and z follow the
        // stream order. Reading them as arguments of one call would leave the order open.
        const float x = stream.readFloat(), y = stream.readFloat(), z = stream.readFloat();
        if (stream.readFailed())
            return (error = "createTriangleMesh: cooked mesh data is truncated"), false;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return (error = "createTriangleMesh: cooked mesh vertex is not finite"), false;
        vertices.emplace_back(x, y, z);
    }
    // The cap on nbTris keeps this product in range: at most 4,194,304 × 3 = 12,582,912.
    for (NxU32 i = 0; i < nbTris * 3; ++i)
    {
        const NxU32 index = stream.readDword();
        if (stream.readFailed())
            return (error = "createTriangleMesh: cooked mesh data is truncated"), false;
        if (index >= nbVerts)
            return (error = "createTriangleMesh: cooked mesh index out of range"), false;
        // Fits an int, since the index is below nbVerts, which the cap bounds at 4,194,304.
        indices.push_back(int(index));
    }
    return true;
}

bool NxReadCookedConvex(const NxStream& stream, std::vector<btVector3>& vertices, const char*& error)
{
    error = nullptr;
    if (stream.readDword() != kNxCookedConvexMagic || stream.readDword() != kNxCookedVersion)
        return (error = "createConvexMesh: stream does not hold a cooked convex mesh"), false;
    const NxU32 count = stream.readDword();
    // The same bounds of 3 to 255 that NxCookConvexMesh enforces; change them together.
    if (stream.readFailed() || count < 3 || count > kNxMaxHullVertices)
        return (error = "createConvexMesh: cooked hull size is out of range"), false;
    vertices.clear();
    for (NxU32 i = 0; i < count; ++i)
    {
        const float x = stream.readFloat(), y = stream.readFloat(), z = stream.readFloat();
        if (stream.readFailed())
            return (error = "createConvexMesh: cooked hull data is truncated"), false;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return (error = "createConvexMesh: cooked hull vertex is not finite"), false;
        vertices.emplace_back(x, y, z);
    }
    return true;
}

// Works like NxCookTriangleMesh, again with no store before the last check, but keeps the corner
// order as given and adds a tearable word.
bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream)
{
    if (!desc.isValid())
    {
        CookingError("Cooking: invalid cloth mesh description");
        return false;
    }
    const bool sixteen = (desc.flags & NX_MF_16_BIT_INDICES) != 0;
    std::vector<NxVec3> points(desc.numVertices);
    for (NxU32 i = 0; i < desc.numVertices; ++i)
        if (!ReadPoint(desc.points, desc.pointStrideBytes, i, points[i]))
        {
            CookingError("Cooking: cloth vertex is not finite");
            return false;
        }
    std::vector<NxU32> indices(size_t(desc.numTriangles) * 3);
    for (NxU32 t = 0; t < desc.numTriangles; ++t)
        for (int c = 0; c < 3; ++c)
        {
            const NxU32 index = ReadIndex(desc.triangles, desc.triangleStrideBytes, sixteen, t, c);
            if (index >= desc.numVertices)
            {
                CookingError("Cooking: cloth triangle index out of range");
                return false;
            }
            indices[size_t(t) * 3 + size_t(c)] = index;
        }
    stream.storeDword(kNxCookedClothMagic).storeDword(kNxCookedVersion);
    // Stored as exactly 1 or 0, between the version and the counts, so the counts sit one dword
    // later than in a triangle stream.
    stream.storeDword((desc.flags & NX_CLOTH_MESH_TEARABLE) ? 1 : 0);
    stream.storeDword(desc.numVertices).storeDword(desc.numTriangles);
    for (const NxVec3& p : points)
        stream.storeFloat(p.x).storeFloat(p.y).storeFloat(p.z);
    for (NxU32 index : indices)
        stream.storeDword(index);
    return true;
}

// Fills the kit's own vector and index types rather than Bullet's. `tearable` is set before the
// counts are checked, so it may change even when the read fails.
bool NxReadCookedCloth(const NxStream& stream, std::vector<NxVec3>& vertices, std::vector<NxU32>& indices,
                       bool& tearable, const char*& error)
{
    error = nullptr;
    if (stream.readDword() != kNxCookedClothMagic || stream.readDword() != kNxCookedVersion)
        return (error = "createClothMesh: stream does not hold a cooked cloth mesh"), false;
    tearable = stream.readDword() != 0;
    const NxU32 nbVerts = stream.readDword();
    const NxU32 nbTris = stream.readDword();
    if (stream.readFailed() || nbVerts == 0 || nbTris == 0 || nbVerts > kNxMaxCookedVertices ||
        nbTris > kNxMaxCookedTriangles)
        return (error = "createClothMesh: cooked cloth counts are out of range"), false;
    vertices.clear();
    indices.clear();
    for (NxU32 i = 0; i < nbVerts; ++i)
    {
        const float x = stream.readFloat(), y = stream.readFloat(), z = stream.readFloat();
        if (stream.readFailed())
            return (error = "createClothMesh: cooked cloth data is truncated"), false;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return (error = "createClothMesh: cooked cloth vertex is not finite"), false;
        vertices.emplace_back(x, y, z);
    }
    for (NxU32 i = 0; i < nbTris * 3; ++i)
    {
        const NxU32 index = stream.readDword();
        if (stream.readFailed())
            return (error = "createClothMesh: cooked cloth data is truncated"), false;
        if (index >= nbVerts)
            return (error = "createClothMesh: cooked cloth index out of range"), false;
        indices.push_back(index);
    }
    return true;
}

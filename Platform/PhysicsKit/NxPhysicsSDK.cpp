// The SDK object: parameters, scenes, meshes, height fields, skeletons, and the process-wide
// Bullet hooks through which per-shape materials and filtering reach the narrow phase.
#include "Platform/PhysicsKit/NxPhysicsSDK.h"

#include <algorithm>
#include <cstring>

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btPoolAllocator.h>

#include "Platform/PhysicsKit/Internal/CookedFormat.h"
#include "Platform/PhysicsKit/Internal/KitCloth.h"
#include "Platform/PhysicsKit/Internal/KitInternal.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// A pool whose every element is free, with its free list set back to a fresh pool's order (the first
// element first, then each next in memory), so that a scene built on it allocates at the same offsets as
// on a new one; null for a pool something still holds an element of.
std::unique_ptr<btPoolAllocator> RestoreFreshOrder(std::unique_ptr<btPoolAllocator> pool)
{
    // Only a pool with every element free can be reordered; otherwise the argument is destroyed on
    // return and the caller gets null.
    if (!pool || pool->getFreeCount() != pool->getMaxCount() || pool->getMaxCount() <= 0)
        return nullptr;
    const int count = pool->getMaxCount();
    const int size = pool->getElementSize();
    // Empties the free list completely, so that the frees below alone decide its new order.
    for (int i = 0; i < count; ++i)
        pool->allocate(size);
    // Each freed element goes to the front of the list: the last in memory first.
    unsigned char* first = pool->getPoolAddress();
    // With three elements this frees 2, 1, 0 and leaves the list as 0, 1, 2.
    for (int i = count - 1; i >= 0; --i)
        pool->freeMemory(first + size_t(i) * size_t(size));
    return pool;
}
} // namespace

// The fallback route for errors when the SDK was given no output stream.
void NxKitReport(NxErrorCode code, const char* message)
{
    ErrorString(Format("Physics kit error %d: %s", int(code), message));
}

// Both matrix types are written row by row, so the elements keep their order and no transpose is
// needed.
btMatrix3x3 ToBt(const NxMat33& m)
{
    return btMatrix3x3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1],
                       m.m[2][2]);
}

NxMat33 ToNx(const btMatrix3x3& b)
{
    NxMat33 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = b[i][j];
    return m;
}

// The scene being stepped on this thread. Being thread-local, it lets scenes step on different
// threads without seeing each other's value; MaterialCallback falls back to the object links when
// it is null.
thread_local NxKitScene* t_SteppingScene = nullptr;

namespace
{
// The kit shape of a narrow-phase wrapper: the nearest wrapper up the chain whose Bullet shape
// carries a kit shape (triangles of meshes and children of compounds are wrapped inside it). A
// body's shared shape stands for the kit shape its link names.
NxShape* ShapeOfWrapper(const btCollisionObjectWrapper* w)
{
    for (; w; w = w->m_parent)
        if (void* p = w->getCollisionShape()->getUserPointer())
        {
            // The mark only says that the shape is shared and does not point to an NxShape, so it
            // must be tested before the cast.
            if (p != NxKitSharedShapes::Mark())
                return static_cast<NxShape*>(p);
            // Many bodies can use one shared shape, so only the link of this collision object can
            // tell which kit shape is meant.
            const NxKitObjectLink* link = LinkOf(w->getCollisionObject());
            return link ? link->directShape : nullptr;
        }
    return nullptr;
}

// The scene of a wrapper's object, through the actor or trigger link; null when unknown.
NxKitScene* SceneOfWrapper(const btCollisionObjectWrapper* w)
{
    const NxKitObjectLink* link = LinkOf(w->getCollisionObject());
    return link && link->actor ? link->actor->scene : nullptr;
}

inline __attribute__((always_inline)) void CombineMaterials(btManifoldPoint& cp, const NxKitScene& kit, NxMaterialIndex i0, NxMaterialIndex i1)
{
    const std::vector<NxMaterial*>& materials = kit.materials;
    // An index past the end or an emptied slot falls back to material 0, so slot 0 must hold a
    // material whenever contacts are made.
    NxMaterial* m0 = i0 < materials.size() && materials[i0] ? materials[i0] : materials[0];
    NxMaterial* m1 = i1 < materials.size() && materials[i1] ? materials[i1] : materials[0];
    // The contact gets one friction value, taken from the dynamic coefficients; the static ones
    // are not read here.
    float friction = NxMaterial::Combine(m0->getDynamicFriction(), m1->getDynamicFriction(),
                                         m0->getFrictionCombineMode(), m1->getFrictionCombineMode());
    // One material with the flag is enough, and since this comes after combining it overrides
    // every combine mode.
    if ((m0->getFlags() | m1->getFlags()) & NX_MF_DISABLE_FRICTION)
        friction = 0;
    cp.m_combinedFriction = friction;
    cp.m_combinedRestitution = NxMaterial::Combine(m0->getRestitution(), m1->getRestitution(),
                                                   m0->getRestitutionCombineMode(), m1->getRestitutionCombineMode());
}

// Shapes that are mesh triangles, compound parts or height fields: found through the wrappers.
__attribute__((noinline)) bool CombineMaterialsOfParts(btManifoldPoint& cp, const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1)
{
    NxShape* s0 = ShapeOfWrapper(w0);
    NxShape* s1 = ShapeOfWrapper(w1);
    // Without a kit shape on both sides the point's friction and restitution stay as they were.
    if (!s0 || !s1)
        return false;
    NxMaterialIndex i0 = s0->getMaterial();
    NxMaterialIndex i1 = s1->getMaterial();
    // A height-field triangle carries its own material.
    if (const NxKitHeightFieldMaterials* field = NxKitHeightFieldOf(s0->impl()->btShape.get()))
        i0 = field->Material(s0->impl()->WorldTransform().inverse() * cp.getPositionWorldOnA());
    // Each side looks up its own contact position, moved into the field's local space, because the
    // material depends on which triangle was hit. This replaces the material index of the shape as
    // a whole.
    if (const NxKitHeightFieldMaterials* field = NxKitHeightFieldOf(s1->impl()->btShape.get()))
        i1 = field->Material(s1->impl()->WorldTransform().inverse() * cp.getPositionWorldOnB());
    CombineMaterials(cp, *s0->impl()->actor->scene, i0, i1);
    return true;
}

// Bullet calls this through gContactAddedCallback to let the kit set a contact point's friction
// and restitution. The quick path needs a user pointer on both shapes and a known scene;
// everything else goes through CombineMaterialsOfParts, which walks the wrapper chain.
bool MaterialCallback(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int)
{
    // Common case: both shapes are the kit's own Bullet shapes (not mesh triangles or compound
    // parts), which carry their material index; the scene comes from a body's actor.
    const btCollisionShape* b0 = w0->getCollisionShape();
    const btCollisionShape* b1 = w1->getCollisionShape();
    NxKitScene* kit;
    // The scene is found inside the condition, cheapest source first: the stepping scene, then the
    // link of either object. kit has a usable value only inside this branch.
    if (b0->getUserPointer() && b1->getUserPointer() &&
        ((kit = t_SteppingScene) || (kit = SceneOfWrapper(w0)) || (kit = SceneOfWrapper(w1))))
    {
        // The user index must hold the material index here, also on shared shapes, so code that
        // changes a shape's material has to keep it up to date.
        const NxMaterialIndex i0 = static_cast<NxMaterialIndex>(b0->getUserIndex());
        const NxMaterialIndex i1 = static_cast<NxMaterialIndex>(b1->getUserIndex());
        // Most new points in a row are of the same two materials: their combined values are kept.
        NxKitScene::CombinedMaterials& last = kit->lastCombined;
        // Read before combining: if a material changes meanwhile, the stored count is already old
        // and the next point combines again.
        const uint64_t changes = NxMaterial::ChangeCount();
        // Packs the pair into one key, which needs indices that fit in 16 bits. Materials 3 and 5
        // give 3 * 65536 + 5 = 196613; the pair 5 and 3 has another key and is simply combined
        // again.
        const uint32_t indices = (uint32_t(i0) << 16) | i1;
        if (last.changes != changes || last.indices != indices)
        {
            CombineMaterials(cp, *kit, i0, i1);
            // Keeps what CombineMaterials has just written into the point. There is one entry per
            // scene, so a different pair replaces it.
            last = {changes, indices, cp.m_combinedFriction, cp.m_combinedRestitution};
            return true;
        }
        cp.m_combinedFriction = last.friction;
        cp.m_combinedRestitution = last.restitution;
        return true;
    }
    return CombineMaterialsOfParts(cp, w0, w1);
}

// Bullet asks this for each pair of compound children before testing them; false skips the pair.
// Children without a kit shape are let through, since there is nothing to filter by.
bool ChildPairCallback(const btCollisionShape* a, const btCollisionShape* b)
{
    const void* p0 = a->getUserPointer();
    const void* p1 = b->getUserPointer();
    // A body's shared shape names no kit shape: its pair goes on, and the narrow phase's filter,
    // which knows the bodies, drops the points of a pair that may not collide.
    const void* shared = NxKitSharedShapes::Mark();
    if (!p0 || !p1 || p0 == shared || p1 == shared)
        return true;
    // The scene comes from the first shape alone, which relies on both shapes belonging to the
    // same scene.
    const NxShape* s0 = static_cast<const NxShape*>(p0);
    return s0->impl()->actor->scene->ShapesCollide(s0, static_cast<const NxShape*>(p1));
}

// These are Bullet globals, shared by every SDK object and scene in the process. Creating another
// SDK writes the same values again.
void InstallBulletHooks()
{
    gContactAddedCallback = &MaterialCallback;
    gCompoundChildShapePairCallback = &ChildPairCallback;
    gCompoundCompoundChildShapePairCallback = &ChildPairCallback;
    gDeactivationTime = kNxSleepTime;
}
}

NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserOutputStream* outputStream)
{
    // The version must match exactly. No SDK object exists yet to report through, so the choice
    // between stream and fallback is made here by hand.
    if (sdkVersion != NX_PHYSICS_SDK_VERSION)
    {
        const char* msg = "NxCreatePhysicsSDK: unsupported SDK version";
        if (outputStream)
            outputStream->reportError(NXE_INVALID_PARAMETER, msg, "", 0);
        else
            NxKitReport(NXE_INVALID_PARAMETER, msg);
        return nullptr;
    }
    InstallBulletHooks();
    // The caller owns the result and gives it back through NxReleasePhysicsSDK, which also accepts
    // null.
    return new NxPhysicsSDK(outputStream);
}

void NxReleasePhysicsSDK(NxPhysicsSDK* sdk)
{
    delete sdk;
}

NxPhysicsSDK::NxPhysicsSDK(NxUserOutputStream* output) : m_Output(output)
{
    // Clears the whole array first, so that a parameter not listed below reads as 0 and not as an
    // undefined value.
    std::fill(std::begin(m_Params), std::end(m_Params), 0.0f);
    m_Params[NX_PENALTY_FORCE] = 0.6f;
    m_Params[NX_SKIN_WIDTH] = 0.025f;
    // The sleep speeds are stored squared: 0.15 becomes 0.0225 and, below, 0.14 becomes 0.0196.
    m_Params[NX_DEFAULT_SLEEP_LIN_VEL_SQUARED] = 0.15f * 0.15f;
    m_Params[NX_DEFAULT_SLEEP_ANG_VEL_SQUARED] = 0.14f * 0.14f;
    m_Params[NX_BOUNCE_THRESHOLD] = -2.0f;
    m_Params[NX_DYN_FRICT_SCALING] = 1.0f;
    m_Params[NX_STA_FRICT_SCALING] = 1.0f;
    m_Params[NX_MAX_ANGULAR_VELOCITY] = 7.0f;
}

NxPhysicsSDK::~NxPhysicsSDK()
{
    // Scenes go first, because their shapes and cloths use the meshes deleted below, and those
    // deletes do not look at reference counts. releaseScene takes the scene off the list, which
    // ends the loop.
    while (!m_Scenes.empty())
        releaseScene(*m_Scenes.back());
    for (NxTriangleMesh* m : m_TriangleMeshes)
        delete m;
    for (NxConvexMesh* m : m_ConvexMeshes)
        delete m;
    for (NxHeightField* h : m_HeightFields)
        delete h;
    for (NxClothMesh* m : m_ClothMeshes)
        delete m;
    for (NxCCDSkeleton* s : m_Skeletons)
        delete s;
}

void NxPhysicsSDK::ReportError(NxErrorCode code, const char* message) const
{
    if (m_Output)
        m_Output->reportError(code, message, "", 0);
    else
        NxKitReport(code, message);
}

bool NxPhysicsSDK::setParameter(NxParameter param, float value)
{
    // A bad index, NaN or infinity is refused and the old value stays.
    if (param < 0 || param >= NX_PARAMS_NUM_VALUES || !std::isfinite(value))
        return false;
    m_Params[param] = value;
    return true;
}

float NxPhysicsSDK::getParameter(NxParameter param) const
{
    // An unknown parameter reads as 0, which cannot be told apart from one that is set to 0.
    return (param >= 0 && param < NX_PARAMS_NUM_VALUES) ? m_Params[param] : 0.0f;
}

// Takes a scene apart from its dependants inwards: cloths, controllers and joints, then the actors
// they may refer to, then the materials, the kit scene and the public object. A scene that is not
// on this SDK's list is ignored.
void NxPhysicsSDK::releaseScene(NxScene& scene)
{
    auto it = std::find(m_Scenes.begin(), m_Scenes.end(), &scene);
    if (it == m_Scenes.end())
        return;
    m_Scenes.erase(it);
    NxKitScene* impl = scene.m_Impl;
    // This loop and those below rely on each release removing its object from the list; one that
    // left it there would never let the loop end. Taking the last element avoids iterators that
    // the removal would invalidate.
    while (!impl->cloths.empty())
        scene.releaseCloth(*impl->cloths.back());
    while (!impl->controllers.empty())
        NxKitController::Destroy(impl->controllers.back());
    while (!impl->joints.empty())
        scene.releaseJoint(*impl->joints.back());
    while (!impl->actors.empty())
        scene.releaseActor(*impl->actors.back());
    // Materials wait until the actors are gone, since shapes refer to them by index. Empty slots
    // are null, and deleting null does nothing.
    for (NxMaterial* m : impl->materials)
        delete m;
    // The world hands its algorithms and manifolds back to the pools as it goes, so they outlive it here.
    std::unique_ptr<btPoolAllocator> algorithms = std::move(impl->algorithmPool);
    std::unique_ptr<btPoolAllocator> manifolds = std::move(impl->manifoldPool);
    // Must come after the pools are moved out and before they are reordered: destroying the world
    // returns the last elements, and RestoreFreshOrder accepts only a fully free pool.
    delete impl;
    delete &scene;
    // At most one spare pool of each kind is kept. If the place is taken, the local pointer frees
    // this pool on return; if the pool could not be restored, the place stays empty.
    if (!m_SpareAlgorithmPool)
        m_SpareAlgorithmPool = RestoreFreshOrder(std::move(algorithms));
    if (!m_SpareManifoldPool)
        m_SpareManifoldPool = RestoreFreshOrder(std::move(manifolds));
}

NxTriangleMesh::NxTriangleMesh() : m_Impl(new NxKitMeshData) {}
NxTriangleMesh::~NxTriangleMesh() { delete m_Impl; }
NxU32 NxTriangleMesh::getNbVertices() const { return NxU32(m_Impl->vertices.size()); }
// Three indices make one triangle.
NxU32 NxTriangleMesh::getNbTriangles() const { return NxU32(m_Impl->indices.size() / 3); }
NxConvexMesh::NxConvexMesh() : m_Impl(new NxKitMeshData) {}
NxConvexMesh::~NxConvexMesh() { delete m_Impl; }
NxU32 NxConvexMesh::getNbVertices() const { return NxU32(m_Impl->vertices.size()); }

// Reads the cooked data, then builds the Bullet shape over it. The mesh joins the list only after
// success, so a failed read leaves nothing behind but the reported error.
NxTriangleMesh* NxPhysicsSDK::createTriangleMesh(const NxStream& stream)
{
    NxTriangleMesh* mesh = new NxTriangleMesh;
    NxKitMeshData& d = *mesh->m_Impl;
    const char* error = nullptr;
    if (!NxReadCookedTriangles(stream, d.vertices, d.indices, error))
    {
        ReportError(NXE_INVALID_PARAMETER, error);
        delete mesh;
        return nullptr;
    }
    // Bullet keeps pointers into these two vectors and copies nothing, so they must not be resized
    // or freed while the shape exists. The vertex stride is a whole btVector3, including its
    // fourth float.
    d.vertexArray.reset(new btTriangleIndexVertexArray(int(d.indices.size() / 3), d.indices.data(),
                                                       3 * sizeof(int), int(d.vertices.size()),
                                                       &d.vertices[0][0], sizeof(btVector3)));
    // Builds the tree over the triangles here, once per mesh, so shapes that share the mesh can
    // share the tree; true asks for quantized bounds.
    d.bvhShape.reset(new btBvhTriangleMeshShape(d.vertexArray.get(), true));
    m_TriangleMeshes.push_back(mesh);
    return mesh;
}

bool NxPhysicsSDK::releaseTriangleMesh(NxTriangleMesh& mesh)
{
    auto it = std::find(m_TriangleMeshes.begin(), m_TriangleMeshes.end(), &mesh);
    if (it == m_TriangleMeshes.end())
        return false;
    // Shapes still point at this mesh, so it is kept and the caller has to release them first.
    if (mesh.m_RefCount)
    {
        ReportError(NXE_INVALID_OPERATION, "releaseTriangleMesh: mesh is still used by shapes");
        return false;
    }
    m_TriangleMeshes.erase(it);
    delete &mesh;
    return true;
}

// Only the points are read, with no triangles, and no Bullet shape is built at this stage.
NxConvexMesh* NxPhysicsSDK::createConvexMesh(const NxStream& stream)
{
    NxConvexMesh* mesh = new NxConvexMesh;
    const char* error = nullptr;
    if (!NxReadCookedConvex(stream, mesh->m_Impl->vertices, error))
    {
        ReportError(NXE_INVALID_PARAMETER, error);
        delete mesh;
        return nullptr;
    }
    m_ConvexMeshes.push_back(mesh);
    return mesh;
}

bool NxPhysicsSDK::releaseConvexMesh(NxConvexMesh& mesh)
{
    // The lookup compares addresses only, so a mesh of another SDK is turned down before its count
    // is read.
    auto it = std::find(m_ConvexMeshes.begin(), m_ConvexMeshes.end(), &mesh);
    if (it == m_ConvexMeshes.end())
        return false;
    if (mesh.m_RefCount)
    {
        ReportError(NXE_INVALID_OPERATION, "releaseConvexMesh: mesh is still used by shapes");
        return false;
    }
    m_ConvexMeshes.erase(it);
    delete &mesh;
    return true;
}

NxHeightField::NxHeightField() : m_Impl(new NxKitHeightFieldData) {}
NxHeightField::~NxHeightField() { delete m_Impl; }
NxU32 NxHeightField::getNbRows() const { return m_Impl->rows; }
NxU32 NxHeightField::getNbColumns() const { return m_Impl->columns; }

// Checks everything before writing, so a refused description leaves the field as it was. It fills
// two arrays: samples keeps the raw words in row order for saveToDesc, and heights holds only the
// heights in column order.
bool NxHeightField::loadFromDesc(const NxHeightFieldDesc& desc)
{
    if (!desc.isValid())
        return false;
    // Shapes over this field keep pointers into the height array: keep its size when it can.
    if (m_RefCount && (desc.nbRows != m_Impl->rows || desc.nbColumns != m_Impl->columns))
        return false;
    NxKitHeightFieldData& d = *m_Impl;
    d.rows = desc.nbRows;
    d.columns = desc.nbColumns;
    // Widened before multiplying, so large dimensions do not wrap at 32 bits.
    const size_t count = size_t(d.rows) * d.columns;
    // For a field in use the size is unchanged here, so neither resize moves the storage that
    // shapes point into.
    d.samples.resize(count);
    d.heights.resize(count);
    const char* base = static_cast<const char*>(desc.samples);
    for (NxU32 r = 0; r < d.rows; ++r)
        for (NxU32 c = 0; c < d.columns; ++c)
        {
            const size_t k = size_t(r) * d.columns + c;
            NxU32 word;
            // Copied bytewise, because the caller's stride may leave a sample unaligned.
            std::memcpy(&word, base + k * desc.sampleStride, 4);
            d.samples[k] = word;
            // The low 16 bits are a signed height: 0xFFFE becomes -2. The upper bits stay in
            // samples.
            const short h = short(word & 0xFFFF);
            // Stored column by column, unlike samples. With 4 rows and 3 columns, row 2 and column
            // 1 are read from sample 2 * 3 + 1 = 7 and written to height 1 * 4 + 2 = 6.
            d.heights[size_t(c) * d.rows + r] = h;
        }
    return true;
}

// Hands out a pointer to the field's own samples, not a copy, so it lasts only as long as the
// field and its current size. Extents, thickness, edge threshold and flags in the description are
// left untouched.
bool NxHeightField::saveToDesc(NxHeightFieldDesc& desc) const
{
    desc.nbRows = m_Impl->rows;
    desc.nbColumns = m_Impl->columns;
    desc.format = NX_HF_S16_TM;
    desc.sampleStride = 4;
    desc.samples = m_Impl->samples.data();
    return true;
}

float NxHeightField::getHeight(NxU32 row, NxU32 column) const
{
    // The arguments are unsigned, so a negative value passed by a caller becomes very large and is
    // caught here too.
    if (row >= m_Impl->rows || column >= m_Impl->columns)
        return 0;
    return float(m_Impl->heights[size_t(column) * m_Impl->rows + row]);
}

NxHeightField* NxPhysicsSDK::createHeightField(const NxHeightFieldDesc& desc)
{
    NxHeightField* field = new NxHeightField;
    // A new field has no references, so the fixed-size rule in loadFromDesc does not apply and any
    // valid size is accepted.
    if (!field->loadFromDesc(desc))
    {
        ReportError(NXE_INVALID_PARAMETER, "createHeightField: invalid height field description");
        delete field;
        return nullptr;
    }
    m_HeightFields.push_back(field);
    return field;
}

void NxPhysicsSDK::releaseHeightField(NxHeightField& field)
{
    auto it = std::find(m_HeightFields.begin(), m_HeightFields.end(), &field);
    if (it == m_HeightFields.end())
        return;
    // Nothing is returned, so the reported error is the only sign that the field was kept.
    if (field.m_RefCount)
    {
        ReportError(NXE_INVALID_OPERATION, "releaseHeightField: height field is still used by shapes");
        return;
    }
    m_HeightFields.erase(it);
    delete &field;
}

// Reduces the mesh to the distance of its farthest vertex from the local origin. Vertices (3, 4,
// 0) and (1, 0, 0) give a radius of 5. The mesh itself is not kept, so the caller may free it
// afterwards.
NxCCDSkeleton* NxPhysicsSDK::createCCDSkeleton(const NxSimpleTriangleMesh& mesh)
{
    if (!mesh.isValid())
    {
        ReportError(NXE_INVALID_PARAMETER, "createCCDSkeleton: invalid mesh");
        return nullptr;
    }
    NxCCDSkeleton* s = new NxCCDSkeleton;
    s->m_NbVertices = mesh.numVertices;
    for (NxU32 i = 0; i < mesh.numVertices; ++i)
    {
        float p[3];
        std::memcpy(p, static_cast<const char*>(mesh.points) + size_t(i) * mesh.pointStrideBytes, sizeof(p));
        const float r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // A vertex with NaN or infinity is left out of the radius, though it still counts in
        // m_NbVertices.
        if (std::isfinite(r))
            s->m_Radius = std::max(s->m_Radius, r);
    }
    m_Skeletons.push_back(s);
    return s;
}

// Skeletons have no reference count, so unlike the meshes there is no refusal while one is in use.
void NxPhysicsSDK::releaseCCDSkeleton(NxCCDSkeleton& skeleton)
{
    auto it = std::find(m_Skeletons.begin(), m_Skeletons.end(), &skeleton);
    if (it == m_Skeletons.end())
        return;
    m_Skeletons.erase(it);
    delete &skeleton;
}

NxClothMesh* NxPhysicsSDK::createClothMesh(const NxStream& stream)
{
    NxClothMesh* mesh = new NxClothMesh;
    NxKitClothMeshData& d = *mesh->m_Impl;
    const char* error = nullptr;
    // Cloth also reads a tearable setting, stored beside the vertices and indices.
    if (!NxReadCookedCloth(stream, d.vertices, d.indices, d.tearable, error))
    {
        ReportError(NXE_INVALID_PARAMETER, error);
        delete mesh;
        return nullptr;
    }
    m_ClothMeshes.push_back(mesh);
    return mesh;
}

bool NxPhysicsSDK::releaseClothMesh(NxClothMesh& mesh)
{
    auto it = std::find(m_ClothMeshes.begin(), m_ClothMeshes.end(), &mesh);
    if (it == m_ClothMeshes.end())
        return false;
    // The count here is of cloths, not shapes; releaseScene releases a scene's cloths, so release
    // the scene before its cloth meshes.
    if (mesh.m_RefCount)
    {
        ReportError(NXE_INVALID_OPERATION, "releaseClothMesh: mesh is still used by cloths");
        return false;
    }
    m_ClothMeshes.erase(it);
    delete &mesh;
    return true;
}

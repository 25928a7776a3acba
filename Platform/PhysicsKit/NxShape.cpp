// Shapes: creation of each kind over its Bullet shape, pose, flags, group, material, and the
// single-shape queries (world bounds, ray, sphere overlap).
#include "Platform/PhysicsKit/NxShape.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cstring>

#include "Platform/PhysicsKit/Internal/KitInternal.h"

namespace
{
// The kit's field declares the whole sample range so that reloading the samples later needs no rebuild.
const float kHeightFieldLowest = -32768, kHeightFieldHighest = 32767;
}

// Makes a linked pair: the public NxShape subclass and its NxKitShape, which hold pointers to each
// other. Returns null after reporting an error when the description is rejected. It neither adds
// the shape to actor->shapes nor calls RefreshCollision, so the new shape has no part in the
// body's collision when this returns.
NxShape* NxKitShape::Create(NxKitActor* actor, const NxShapeDesc& desc)
{
    if (!desc.isValid())
    {
        actor->scene->sdk->ReportError(NXE_INVALID_PARAMETER, "createShape: invalid shape description");
        return nullptr;
    }
    if (desc.getType() == NX_SHAPE_WHEEL && !actor->dynamic)
    {
        actor->scene->sdk->ReportError(NXE_INVALID_OPERATION, "createShape: wheel shapes need a dynamic actor");
        return nullptr;
    }
    NxShape* shape = nullptr;
    // Allocated before the kind is known, so the default branch has to delete it before returning.
    NxKitShape* k = new NxKitShape;
    k->type = desc.getType();
    switch (k->type)
    {
    case NX_SHAPE_BOX:
        shape = new NxBoxShape;
        k->boxHalfExtents = static_cast<const NxBoxShapeDesc&>(desc).dimensions;
        break;
    case NX_SHAPE_SPHERE:
        shape = new NxSphereShape;
        k->radius = static_cast<const NxSphereShapeDesc&>(desc).radius;
        break;
    case NX_SHAPE_CAPSULE:
    {
        const auto& d = static_cast<const NxCapsuleShapeDesc&>(desc);
        shape = new NxCapsuleShape;
        k->radius = d.radius;
        k->height = d.height;
        k->capsuleFlags = d.flags;
        break;
    }
    case NX_SHAPE_CONVEX:
    {
        const auto& d = static_cast<const NxConvexShapeDesc&>(desc);
        shape = new NxConvexShape;
        k->convex = d.meshData;
        k->meshFlags = d.meshFlags;
        // The mesh is kept as a raw pointer, and this count records that a shape uses it. Destroy
        // takes it back; the triangle mesh and height field cases work the same way.
        ++k->convex->m_RefCount;
        break;
    }
    case NX_SHAPE_MESH:
    {
        const auto& d = static_cast<const NxTriangleMeshShapeDesc&>(desc);
        shape = new NxTriangleMeshShape;
        k->triMesh = d.meshData;
        k->meshFlags = d.meshFlags;
        ++k->triMesh->m_RefCount;
        break;
    }
    case NX_SHAPE_HEIGHTFIELD:
    {
        const auto& d = static_cast<const NxHeightFieldShapeDesc&>(desc);
        shape = new NxHeightFieldShape;
        k->heightField = d.heightField;
        k->heightScale = d.heightScale;
        k->rowScale = d.rowScale;
        k->columnScale = d.columnScale;
        k->materialIndexHighBits = d.materialIndexHighBits;
        k->holeMaterial = d.holeMaterial;
        k->meshFlags = d.meshFlags;
        ++k->heightField->m_RefCount;
        break;
    }
    case NX_SHAPE_WHEEL:
        shape = new NxWheelShape;
        // The whole wheel description is kept. A wheel gets no Bullet shape, so btShape stays null
        // and later code has to test for that.
        k->wheel = static_cast<const NxWheelShapeDesc&>(desc);
        break;
    default:
        delete k;
        actor->scene->sdk->ReportError(NXE_INVALID_PARAMETER, "createShape: unsupported shape type");
        return nullptr;
    }
    // Owner and material must be set before BuildShape below, which writes both into the Bullet
    // shape.
    shape->m_Impl = k;
    shape->userData = desc.userData;
    k->owner = shape;
    k->actor = actor;
    k->localPose = desc.localPose;
    k->flags = desc.shapeFlags;
    k->group = desc.group;
    k->groupsMask = desc.groupsMask;
    k->material = desc.materialIndex;
    k->skinWidth = desc.skinWidth;
    k->density = desc.density;
    k->mass = desc.mass;
    k->skeleton = desc.ccdSkeleton;
    if (desc.name)
        k->name = desc.name;
    k->BuildShape();
    // Destroy lowers this count again, so both must test for the same type.
    if (k->type == NX_SHAPE_WHEEL)
        ++actor->scene->wheelShapes;
    return shape;
}

// Undoes Create: gives back the wheel count and the mesh reference, then frees both halves of the
// pair. For a wheel the actor and its scene must still be alive. A mesh whose count falls to zero
// is not freed here.
void NxKitShape::Destroy(NxShape* shape)
{
    NxKitShape* k = shape->m_Impl;
    if (k->type == NX_SHAPE_WHEEL)
        --k->actor->scene->wheelShapes;
    if (k->convex)
        --k->convex->m_RefCount;
    if (k->triMesh)
        --k->triMesh->m_RefCount;
    if (k->heightField)
        --k->heightField->m_RefCount;
    delete k;
    delete shape;
}

// Makes a fresh Bullet shape that the caller owns, with no user pointer or material index set.
// BuildShape uses it for a shape's own copy and NxKitSharedShapes::Acquire for a pooled one, so
// both get the same geometry and margin. Kinds other than box, sphere and capsule give null.
btCollisionShape* NxKitShape::NewPrimitive() const
{
    switch (type)
    {
    case NX_SHAPE_BOX:
    {
        const NxVec3& e = boxHalfExtents;
        // The margin below is a fifth of the smallest half extent, at most 0.04: a half extent of
        // 0.1 gives 0.02, and from 0.2 upwards it stays at 0.04. A flat box with a zero extent
        // gets a zero margin.
        auto* box = new btBoxShape(btVector3(e.x, e.y, e.z));
        // Bullet keeps its margin inside the box: keep it small next to thin boxes.
        box->setMargin(std::clamp(0.2f * std::min({e.x, e.y, e.z}), 0.0f, 0.04f));
        return box;
    }
    case NX_SHAPE_SPHERE:
        // The setters accept a radius of zero, so Bullet is given a tiny positive one instead. The
        // stored radius is unchanged, and getRadius still returns zero.
        return new btSphereShape(std::max(radius, 1e-6f));
    case NX_SHAPE_CAPSULE:
        // Bullet's capsule stands along y, and its height is the distance between the centres of
        // the two end spheres: radius 0.5 and height 1 make a capsule 2 tall.
        return new btCapsuleShape(std::max(radius, 1e-6f), height);
    default:
        return nullptr;
    }
}

// Derives btShape and btOffset afresh from the stored fields, so it can run again after a size
// change. The earlier Bullet shape is let go, so whatever still points to it has to be updated
// next; Resize does that through RefreshCollision.
void NxKitShape::BuildShape()
{
    // A height field alone sets an offset further down; the other kinds have their Bullet shape in
    // the same frame as the kit's shape.
    btOffset.setIdentity();
    switch (type)
    {
    case NX_SHAPE_BOX:
    case NX_SHAPE_SPHERE:
    case NX_SHAPE_CAPSULE:
        btShape.reset(NewPrimitive());
        break;
    case NX_SHAPE_CONVEX:
    {
        // Bullet rounds a hull by its margin: shrink the hull by as much so the surface stays put.
        const float margin = 0.004f;
        const auto& v = convex->impl()->vertices;
        btConvexHullComputer shrunk;
        // Fewer than four vertices cannot enclose a volume. When shrinking fails or leaves so few,
        // the original vertices are used with a zero margin, so the surface is not swollen in that
        // case either. The vertex list must not be empty, since its first element is addressed
        // here.
        const bool ok = shrunk.compute(&v[0][0], sizeof(btVector3), int(v.size()), margin, 0.25f) >= 0 &&
                        shrunk.vertices.size() >= 4;
        auto* hull = ok ? new btConvexHullShape(&shrunk.vertices[0][0], shrunk.vertices.size(), sizeof(btVector3))
                        : new btConvexHullShape(&v[0][0], int(v.size()), sizeof(btVector3));
        hull->setMargin(ok ? margin : 0.0f);
        btShape.reset(hull);
        break;
    }
    case NX_SHAPE_MESH:
        // The triangle tree belongs to the mesh and is only referred to here, so the mesh must
        // outlive this shape. The wrapper at scale 1 gives each shape its own user pointer and
        // material index over one shared tree.
        btShape.reset(new btScaledBvhTriangleMeshShape(triMesh->impl()->bvhShape.get(), btVector3(1, 1, 1)));
        break;
    case NX_SHAPE_HEIGHTFIELD:
    {
        // The whole sample range is declared so that reloading the samples later needs no rebuild.
        NxKitHeightFieldData& d = *heightField->impl();
        const float lowest = kHeightFieldLowest, highest = kHeightFieldHighest;
        NxKitHeightFieldMaterials materials;
        materials.data = &d;
        materials.scale = btVector3(std::fabs(rowScale), heightScale, std::fabs(columnScale));
        materials.highBits = materialIndexHighBits;
        materials.holeMaterial = holeMaterial;
        auto* hf = new NxKitHeightfieldShape(d, materials);
        // The same scale sizes the field and its offset. With 5 rows at a row scale of 2, x moves
        // by (5 - 1) * 0.5 * 2 = 4. In y the middle of the range is (-32768 + 32767) * 0.5 = -0.5,
        // times the height scale.
        const btVector3 scale(std::fabs(rowScale), heightScale, std::fabs(columnScale));
        hf->setLocalScaling(scale);
        btShape.reset(hf);
        // Bullet centres the field on its bounds; the kit's field starts at its origin.
        btOffset.setOrigin(btVector3((d.rows - 1) * 0.5f * scale.x(), (lowest + highest) * 0.5f * scale.y(),
                                     (d.columns - 1) * 0.5f * scale.z()));
        break;
    }
    default:
        btShape.reset();
        break;
    }
    if (btShape)
    {
        // Leads from a Bullet shape back to its NxShape. Pooled shapes carry
        // NxKitSharedShapes::Mark() here instead.
        btShape->setUserPointer(owner);
        btShape->setUserIndex(material); // read by the material callback of every new contact
    }
}

btTransform NxKitShape::WorldTransform() const
{
    // Read from the left: the body's transform sits at its mass frame, the inverse leads back to
    // the actor's frame, then come the shape's pose and the Bullet offset. Without rotation, a
    // body at x = 10 with its mass frame at 1 and the shape at 2 puts the shape at 10 - 1 + 2 =
    // 11. KeptWorldTransforms compares the inputs of this product, so a new factor here must be
    // added there too.
    return actor->body->getWorldTransform() * actor->MassFrame().inverse() * ToBt(localPose) * btOffset;
}

// ---- Height fields ----

bool NxKitHeightFieldMaterials::LowBits(const btVector3& local, NxU32& bits) const
{
    // With fewer than two samples either way there is no cell to look up. Each false return leaves
    // bits untouched, and Material relies on that.
    if (!data || data->rows < 2 || data->columns < 2)
        return false;
    // Bullet centres the field on its bounds.
    const float fx = local.x() / scale.x() + float(data->rows - 1) * 0.5f;
    // Turns a centred position into sample units: with 5 columns at scale 2, z = -4 becomes -2 + 2
    // = column 0 and z = 4 becomes column 4.
    const float fz = local.z() / scale.z() + float(data->columns - 1) * 0.5f;
    // Written as a negated test so that NaN, as from 0 / 0 with a zero scale, also counts as
    // outside.
    if (!(fx >= 0 && fz >= 0 && fx <= float(data->rows - 1) && fz <= float(data->columns - 1)))
        return false;
    // The far edge belongs to the last cell: with 5 rows, fx = 4 gives cell 3 with a fraction of
    // 1, where cell 4 would read past the samples.
    const NxU32 x = std::min(NxU32(fx), data->rows - 2), z = std::min(NxU32(fz), data->columns - 2);
    const NxU32 word = data->samples[size_t(x) * data->columns + z];
    // The cell's diagonal runs where both fractions are equal. A point further along x than z lies
    // in the second triangle, whose value is in bits 24 to 30; the rest, including the diagonal
    // itself, take bits 16 to 22. This must agree with the split chosen by m_flipQuadEdges.
    const bool second = fx - float(x) > fz - float(z);
    bits = second ? (word >> 24) & 0x7F : (word >> 16) & 0x7F;
    return true;
}

bool NxKitHeightFieldMaterials::IsHole(const btVector3& local) const
{
    // Hole material 0 (the default material) means the field has no holes.
    NxU32 bits;
    // A position outside the field is not a hole. LowBits yields seven bits, so a hole material
    // above 127 matches nothing.
    return holeMaterial != 0 && LowBits(local, bits) && bits == holeMaterial;
}

NxMaterialIndex NxKitHeightFieldMaterials::Material(const btVector3& local) const
{
    // The zero matters outside the field: LowBits then writes nothing and the result is the high
    // bits alone. Inside, high bits 0x80 and a low value of 5 give 0x85.
    NxU32 bits = 0;
    LowBits(local, bits);
    return NxMaterialIndex(highBits | bits);
}

namespace
{
// Stands between Bullet and the real callback and drops the triangles that are holes.
struct HoleFilter : btTriangleCallback
{
    btTriangleCallback* inner;
    const NxKitHeightFieldMaterials* materials;
    void processTriangle(btVector3* triangle, int part, int index) override
    {
        // The centroid lies well off the diagonal, so the lookup cannot pick the neighbour.
        // Corners (0,0), (1,0), (1,1) average to 2/3 along x and 1/3 along z, the second triangle;
        // (0,0), (0,1), (1,1) give 1/3 and 2/3, the first.
        if (!materials->IsHole((triangle[0] + triangle[1] + triangle[2]) / 3))
            inner->processTriangle(triangle, part, index);
    }
};
}

// Bullet keeps the pointer to the heights and does not copy them. The height buffer must therefore
// stay at the same address for as long as this shape lives.
NxKitHeightfieldShape::NxKitHeightfieldShape(const NxKitHeightFieldData& data, const NxKitHeightFieldMaterials& m)
    : btHeightfieldTerrainShape(int(data.rows), int(data.columns), data.heights.data(), 1.0f, kHeightFieldLowest,
                                kHeightFieldHighest, 1, false),
      materials(m)
{
    // Every cell is split along (x, z)-(x + 1, z + 1), the diagonal the terrain's height interpolation uses.
    m_flipQuadEdges = true;
    setUserIndex2(0x4e48); // marks the kit's own field for NxKitHeightFieldOf
}

// Every triangle the base class reports passes through the filter, so callers see the field with
// its holes cut out. Single-shape ray casts also test for holes in SingleRayResult.
void NxKitHeightfieldShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                                const btVector3& aabbMax) const
{
    HoleFilter filter;
    filter.inner = callback;
    filter.materials = &materials;
    btHeightfieldTerrainShape::processAllTriangles(&filter, aabbMin, aabbMax);
}

const NxKitHeightFieldMaterials* NxKitHeightFieldOf(const btCollisionShape* shape)
{
    // The type alone does not prove the class, since a plain Bullet terrain has it too. The mark
    // set in the constructor makes the cast below valid.
    if (!shape || shape->getShapeType() != TERRAIN_SHAPE_PROXYTYPE || shape->getUserIndex2() != 0x4e48)
        return nullptr;
    return &static_cast<const NxKitHeightfieldShape*>(shape)->materials;
}

// ---- NxShape ----

namespace
{
// Pushes a changed shape into the actor's compound and sensors.
void Refresh(NxKitShape& k)
{
    k.actor->RefreshCollision();
}
}

NxActor& NxShape::getActor() const { return *m_Impl->actor->owner; }
NxShapeType NxShape::getType() const { return m_Impl->type; }

// The other pose setters end up here, except when setGlobalPose moves the actor. A pose that is
// not finite is ignored without a report. The Bullet shape needs no rebuild, because the pose is
// applied around it and not baked into it.
void NxShape::setLocalPose(const NxMat34& pose)
{
    if (!pose.isFinite())
        return;
    m_Impl->localPose = pose;
    Refresh(*m_Impl);
}

void NxShape::setLocalPosition(const NxVec3& pos) { setLocalPose(NxMat34(m_Impl->localPose.M, pos)); }
void NxShape::setLocalOrientation(const NxMat33& rot) { setLocalPose(NxMat34(rot, m_Impl->localPose.t)); }
NxMat34 NxShape::getLocalPose() const { return m_Impl->localPose; }

void NxShape::setGlobalPose(const NxMat34& pose)
{
    if (!pose.isFinite())
        return;
    NxKitActor& a = *m_Impl->actor;
    // Solves actor * local = pose for the actor: a target of x = 10 with a local x of 3 puts the
    // actor at 7. With several shapes this would drag the others along, so they take the route
    // below.
    if (!a.dynamic && a.shapes.size() == 1)
    {
        // The one shape of a static actor: move the actor and keep the local pose.
        a.SetPose(pose * m_Impl->localPose.inverseRT(), true);
        return;
    }
    // Here the actor stays and the local pose is solved for: an actor at x = 7 and a target of 12
    // give a local x of 5.
    setLocalPose(a.Pose().inverseRT() * pose);
}

void NxShape::setGlobalPosition(const NxVec3& pos) { setGlobalPose(NxMat34(getGlobalPose().M, pos)); }
void NxShape::setGlobalOrientation(const NxMat33& rot) { setGlobalPose(NxMat34(rot, getGlobalPose().t)); }
NxMat34 NxShape::getGlobalPose() const { return m_Impl->actor->Pose() * m_Impl->localPose; }

void NxShape::setGroup(NxCollisionGroup group)
{
    // A group of 32 or more is ignored without a report, and the shape keeps its old one.
    if (group < 32)
        m_Impl->group = group;
    m_Impl->actor->UpdateFilter();
}

NxCollisionGroup NxShape::getGroup() const { return m_Impl->group; }
void NxShape::setGroupsMask(const NxGroupsMask& mask) { m_Impl->groupsMask = mask; }
NxGroupsMask NxShape::getGroupsMask() const { return m_Impl->groupsMask; }

void NxShape::setFlag(NxShapeFlag flag, bool value)
{
    const NxU32 before = m_Impl->flags;
    m_Impl->flags = value ? (before | flag) : (before & ~NxU32(flag));
    // Changing the trigger flag alters whether the shape belongs to the compound or the sensors,
    // so the collision set-up is rebuilt. Other flags need just the filter update below.
    const bool triggerBefore = (before & NX_TRIGGER_ENABLE) != 0;
    if (triggerBefore != m_Impl->IsTrigger())
        Refresh(*m_Impl);
    m_Impl->actor->UpdateFilter();
}

bool NxShape::getFlag(NxShapeFlag flag) const { return (m_Impl->flags & flag) != 0; }
NxU32 NxShape::getFlags() const { return m_Impl->flags; }
void NxShape::setMaterial(NxMaterialIndex index)
{
    m_Impl->material = index;
    // The material index is changed in place, so no rebuild is needed. A wheel has no Bullet shape
    // and only stores the index.
    if (m_Impl->btShape)
        m_Impl->btShape->setUserIndex(index);
    // A body sharing this shape's Bullet shape takes the one of the new material.
    NxKitActor& actor = *m_Impl->actor;
    // A pooled shape may serve other bodies, so its index must not be edited here. Acquire has the
    // material in its key, which leads this body to a different pooled shape.
    if (actor.sharedShape && actor.link.directShape == this)
        actor.ShareLoneShape();
}
NxMaterialIndex NxShape::getMaterial() const { return m_Impl->material; }
void NxShape::setSkinWidth(float width) { m_Impl->skinWidth = width; }
// A negative width means that the shape has none of its own and follows the scene's.
float NxShape::getSkinWidth() const { return m_Impl->skinWidth >= 0 ? m_Impl->skinWidth : m_Impl->actor->scene->SkinWidth(); }

void NxShape::setCCDSkeleton(NxCCDSkeleton* skeleton)
{
    m_Impl->skeleton = skeleton;
    Refresh(*m_Impl);
}

NxCCDSkeleton* NxShape::getCCDSkeleton() const { return m_Impl->skeleton; }
void NxShape::setName(const char* name) { m_Impl->name = name ? name : ""; }
// The text is the shape's own copy; the pointer must not be kept across a later setName or the
// shape's destruction.
const char* NxShape::getName() const { return m_Impl->name.c_str(); }

void NxShape::getWorldBounds(NxBounds3& bounds) const
{
    bounds = NxBounds3();
    if (!m_Impl->btShape)
    {
        // A wheel: its sphere at the top of the suspension.
        const NxVec3 c = getGlobalPose().t;
        // The box reaches further down by the suspension travel: a radius of 0.3, a travel of 0.2
        // and a centre at y = 1 span y from 0.5 to 1.3.
        const float r = m_Impl->wheel.radius;
        bounds.include(c - NxVec3(r, r + m_Impl->wheel.suspensionTravel, r));
        bounds.include(c + NxVec3(r, r, r));
        return;
    }
    btVector3 lo, hi;
    // For a height field the bounds are as tall as the whole declared sample range times the
    // height scale, whatever heights are loaded.
    m_Impl->btShape->getAabb(m_Impl->WorldTransform(), lo, hi);
    bounds.min = ToNx(lo);
    bounds.max = ToNx(hi);
}

namespace
{
// Gathers the closest hit of a ray against one shape. The ray is also kept in the shape's frame,
// because the hole lookup needs a local position, which is found from the hit fraction.
struct SingleRayResult : btCollisionWorld::RayResultCallback
{
    SingleRayResult(const btCollisionShape* shape, const btVector3& localFrom, const btVector3& localTo)
        : field(NxKitHeightFieldOf(shape)), from(localFrom), to(localTo)
    {
    }
    const NxKitHeightFieldMaterials* field;
    btVector3 from, to; // the ray in the shape's frame
    btVector3 normal;
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        // A hole triangle is passed through: the closest hit so far stays.
        if (field && field->IsHole(from.lerp(to, r.m_hitFraction)))
            return m_closestHitFraction;
        // Lowering the closest fraction makes Bullet pass over hits further away.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

// A shape's world transform as the ray casts take it: kept, on this thread, with the bytes of everything it is
// made from (the body's pose, the mass frame, the shape's local pose and offset), and made again when any of
// them differs. The transform is a function of those bytes alone, so a kept one is the one WorldTransform
// would make now. Casts meet the same resting shapes cast after cast (an interface's trigger boxes under
// every tap), which spares them the three products and the inverse.
class KeptWorldTransforms
{
public:
    // No call is needed to drop a kept transform when something moves, because the inputs are
    // compared each time. A new shape at a destroyed one's address is harmless for the same
    // reason: equal inputs give an equal result.
    static btTransform For(const NxKitShape& k)
    {
        Inputs now;
        std::memcpy(now.body, &k.actor->body->getWorldTransform(), sizeof now.body);
        std::memcpy(now.mass, &k.actor->massLocalPose, sizeof now.mass);
        std::memcpy(now.local, &k.localPose, sizeof now.local);
        std::memcpy(now.offset, &k.btOffset, sizeof now.offset);
        // Shapes lie a fixed stride apart; a multiplicative hash spreads them over the table.
        const uint64_t hash = uint64_t(reinterpret_cast<uintptr_t>(&k)) * 0x9E3779B97F4A7C15ull;
        thread_local std::vector<Entry> t_Entries(kEntries); // zeroed: nothing kept
        // The top 8 bits of the hash pick one of 256 slots. Two shapes that share a slot replace
        // each other's entry, which costs a recalculation but cannot give a wrong transform. The
        // table is per thread, so it needs no lock.
        Entry& e = t_Entries[hash >> (64 - kEntryBits)];
        btTransform world;
        if (e.filled && std::memcmp(&e.inputs, &now, sizeof now) == 0)
        {
            std::memcpy(static_cast<void*>(&world), e.world, sizeof world);
            return world;
        }
        world = k.WorldTransform();
        std::memcpy(e.world, &world, sizeof world);
        e.inputs = now;
        e.filled = true;
        return world;
    }

private:
    struct Inputs
    {
        unsigned char body[sizeof(btTransform)];
        unsigned char mass[sizeof(NxMat34)];
        unsigned char local[sizeof(NxMat34)];
        unsigned char offset[sizeof(btTransform)];
    };
    // Proves that the struct has no padding. The memcmp covers all its bytes, and unset padding
    // would make equal inputs look different.
    static_assert(sizeof(NxMat34) == 12 * sizeof(float) && sizeof(Inputs) == 2 * sizeof(btTransform) + 2 * sizeof(NxMat34));
    struct Entry
    {
        Inputs inputs;
        unsigned char world[sizeof(btTransform)];
        bool filled;
    };
    static constexpr unsigned kEntryBits = 8;
    static constexpr size_t kEntries = size_t(1) << kEntryBits;
};

// Boxes are struck exactly: Bullet's convex cast stops within a small tolerance of the surface, so a ray passing
// just beside a box (a tap next to an interface widget's trigger box) would strike it. The segment runs from
// `from` to `to` in the box's frame; a segment that starts inside the box does not strike it.
bool SegmentStrikesBox(const NxVec3& halfExtents, const btVector3& from, const btVector3& to, btScalar& fraction,
                       btVector3& normal)
{
    const btVector3 d = to - from;
    const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    // Each axis gives the stretch of the segment between two opposite faces, and the box is struck
    // where all three overlap. With half extents of 1 and a segment from x = -3 to x = 1 along the
    // axis, t0 = 2 / 4 = 0.5 and t1 = 4 / 4 = 1, so it enters at 0.5 with a normal of -x.
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int enterAxis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i)
    {
        const btScalar a = from[i];
        // The comparisons are strict, so a start exactly on a face is not inside and can strike at
        // fraction 0 when heading inwards.
        inside = inside && a > -e[i] && a < e[i];
        // A segment parallel to this pair of faces cannot be divided by its zero step. It misses
        // if it lies outside them; otherwise this axis sets no limit.
        if (d[i] == 0)
        {
            if (a < -e[i] || a > e[i])
                return false;
            continue;
        }
        btScalar t0 = (-e[i] - a) / d[i], t1 = (e[i] - a) / d[i];
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > enter)
        {
            // The latest entry wins and its axis gives the normal. When the segment meets an edge
            // exactly, the lower axis is kept.
            enter = t0;
            enterAxis = i;
        }
        exit = std::min(exit, t1);
    }
    // No enter axis means a segment of zero length. An enter past the exit is a miss, a negative
    // one lies behind the start and one above 1 lies beyond the end. The outputs are left
    // untouched in all these cases.
    if (inside || enterAxis < 0 || enter > exit || enter < 0 || enter > 1)
        return false;
    fraction = enter;
    normal.setZero();
    // The normal points against the direction of travel.
    normal[enterAxis] = d[enterAxis] > 0 ? -1 : 1;
    return true;
}
} // namespace

bool NxShape::raycast(const NxRay& ray, float maxDist, NxU32 hintFlags, NxRaycastHit& hit, bool) const
{
    const NxKitShape& k = *m_Impl;
    // Wheels have no Bullet shape and are never hit. On this and the other false returns, hit is
    // left as it was.
    if (!k.btShape || !ray.orig.isFinite() || !ray.dir.isFinite() || std::isnan(maxDist) || maxDist < 0)
        return false;
    // Keep the segment within a range Bullet's float maths can hold.
    const float length = std::min(maxDist, 1e7f);
    const btVector3 from = ToBt(ray.orig), to = ToBt(ray.orig + ray.dir * length);
    btTransform tf, tt;
    tf.setIdentity();
    tt.setIdentity();
    tf.setOrigin(from);
    tt.setOrigin(to);
    const btTransform world = KeptWorldTransforms::For(k);
    // Brings the ray into the shape's frame, for the exact box test and for the height field's
    // hole and material lookups.
    const btTransform shapeFrame = world.inverse();
    SingleRayResult result(k.btShape.get(), shapeFrame * from, shapeFrame * to);
    if (k.type == NX_SHAPE_BOX)
    {
        btVector3 localNormal;
        // Writes straight into the result's closest fraction, so the code after both branches
        // reads box hits and Bullet hits alike.
        if (!SegmentStrikesBox(k.boxHalfExtents, result.from, result.to, result.m_closestHitFraction, localNormal))
            return false;
        result.normal = world.getBasis() * localNormal;
    }
    else
    {
        // Bullet wants a collision object to go with the shape. A trigger has one of its own,
        // other shapes use the actor's body. The shape and transform are passed separately, so the
        // actor's other shapes are not tested.
        const btCollisionObject* object = k.triggerObject ? k.triggerObject.get() : k.actor->body.get();
        btCollisionWorld::rayTestSingle(tf, tt, const_cast<btCollisionObject*>(object), k.btShape.get(), world,
                                        result);
        if (!result.hasHit())
            return false;
    }
    hit.shape = const_cast<NxShape*>(this);
    // Measured in multiples of ray.dir, so it is a true distance when the direction has unit
    // length.
    hit.distance = result.m_closestHitFraction * length;
    hit.worldImpact = ray.orig + ray.dir * hit.distance;
    btVector3 n = result.normal;
    // A zero normal is passed on as it is, since normalising it would divide by zero.
    if (n.length2() > 0)
        n.normalize();
    hit.worldNormal = ToNx(n);
    // A hit without a triangle reports face 0, the same number as the first triangle.
    hit.faceID = hit.internalFaceID = result.triangle >= 0 ? NxU32(result.triangle) : 0;
    hit.u = hit.v = 0;
    // A height field has a material per triangle, looked up at the impact point; other kinds have
    // one for the whole shape.
    hit.materialIndex =
        result.field ? result.field->Material(shapeFrame * ToBt(hit.worldImpact)) : k.material;
    // The fields above are filled whatever was asked for; the flags name just the requested ones
    // out of this set.
    hit.flags = hintFlags & (NX_RAYCAST_SHAPE | NX_RAYCAST_IMPACT | NX_RAYCAST_NORMAL | NX_RAYCAST_DISTANCE |
                             NX_RAYCAST_FACE_INDEX | NX_RAYCAST_MATERIAL);
    return true;
}

NxBoxShape* NxShape::isBox() { return m_Impl->type == NX_SHAPE_BOX ? static_cast<NxBoxShape*>(this) : nullptr; }
NxSphereShape* NxShape::isSphere() { return m_Impl->type == NX_SHAPE_SPHERE ? static_cast<NxSphereShape*>(this) : nullptr; }
NxCapsuleShape* NxShape::isCapsule() { return m_Impl->type == NX_SHAPE_CAPSULE ? static_cast<NxCapsuleShape*>(this) : nullptr; }
NxConvexShape* NxShape::isConvexMesh() { return m_Impl->type == NX_SHAPE_CONVEX ? static_cast<NxConvexShape*>(this) : nullptr; }
NxTriangleMeshShape* NxShape::isTriangleMesh() { return m_Impl->type == NX_SHAPE_MESH ? static_cast<NxTriangleMeshShape*>(this) : nullptr; }
NxHeightFieldShape* NxShape::isHeightField() { return m_Impl->type == NX_SHAPE_HEIGHTFIELD ? static_cast<NxHeightFieldShape*>(this) : nullptr; }
NxWheelShape* NxShape::isWheel() { return m_Impl->type == NX_SHAPE_WHEEL ? static_cast<NxWheelShape*>(this) : nullptr; }
void* NxShape::is(NxShapeType type) { return m_Impl->type == type ? this : nullptr; }

// ---- typed shapes ----

namespace
{
// Rebuilds the Bullet shape after a size change; sensors and the compound follow.
void Resize(NxKitShape& k)
{
    // The order matters: RefreshCollision must find the new Bullet shape, not the one that
    // BuildShape lets go.
    k.BuildShape();
    k.actor->RefreshCollision();
}
}

void NxBoxShape::setDimensions(const NxVec3& e)
{
    // Bad sizes, NaN included, leave the old shape in place without a report. Zero is accepted,
    // and the sphere and capsule setters follow the same rule.
    if (!e.isFinite() || e.x < 0 || e.y < 0 || e.z < 0)
        return;
    m_Impl->boxHalfExtents = e;
    Resize(*m_Impl);
}
NxVec3 NxBoxShape::getDimensions() const { return m_Impl->boxHalfExtents; }

void NxSphereShape::setRadius(float r)
{
    if (!std::isfinite(r) || r < 0)
        return;
    m_Impl->radius = r;
    Resize(*m_Impl);
}
float NxSphereShape::getRadius() const { return m_Impl->radius; }

void NxCapsuleShape::setRadius(float r)
{
    if (!std::isfinite(r) || r < 0)
        return;
    m_Impl->radius = r;
    Resize(*m_Impl);
}
void NxCapsuleShape::setHeight(float h)
{
    if (!std::isfinite(h) || h < 0)
        return;
    m_Impl->height = h;
    Resize(*m_Impl);
}
float NxCapsuleShape::getRadius() const { return m_Impl->radius; }
float NxCapsuleShape::getHeight() const { return m_Impl->height; }
NxU32 NxCapsuleShape::getCapsuleFlags() const { return m_Impl->capsuleFlags; }

NxConvexMesh& NxConvexShape::getConvexMesh() const { return *m_Impl->convex; }
NxU32 NxConvexShape::getMeshFlags() const { return m_Impl->meshFlags; }
NxTriangleMesh& NxTriangleMeshShape::getTriangleMesh() const { return *m_Impl->triMesh; }
NxU32 NxTriangleMeshShape::getMeshFlags() const { return m_Impl->meshFlags; }
NxHeightField& NxHeightFieldShape::getHeightField() const { return *m_Impl->heightField; }
float NxHeightFieldShape::getHeightScale() const { return m_Impl->heightScale; }
float NxHeightFieldShape::getRowScale() const { return m_Impl->rowScale; }
float NxHeightFieldShape::getColumnScale() const { return m_Impl->columnScale; }
NxMaterialIndex NxHeightFieldShape::getMaterialIndexHighBits() const { return m_Impl->materialIndexHighBits; }
NxMaterialIndex NxHeightFieldShape::getHoleMaterial() const { return m_Impl->holeMaterial; }
NxU32 NxHeightFieldShape::getMeshFlags() const { return m_Impl->meshFlags; }

// ---- Shared Bullet shapes ----

void* NxKitSharedShapes::Mark()
{
    // The variable's address is the mark and its content is not used. Code that reads a user
    // pointer has to compare it with this before treating it as an NxShape.
    static char s_Mark;
    return &s_Mark;
}

// Hands out one Bullet shape to all primitives of equal type, size, margin and material, and
// counts its users. Null means that the shape cannot be shared. Each successful call needs one
// matching Release.
btCollisionShape* NxKitSharedShapes::Acquire(const NxKitShape& shape)
{
    const bool primitive = shape.type == NX_SHAPE_BOX || shape.type == NX_SHAPE_SPHERE || shape.type == NX_SHAPE_CAPSULE;
    if (!primitive || !shape.btShape)
        return nullptr;
    // Keys compare the exact bits of a float. 0.0 and -0.0 therefore count as different, which
    // loses a chance to share but never joins unequal shapes.
    const auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof(u));
        return u;
    };
    const NxVec3& e = shape.boxHalfExtents;
    const uint32_t margin = bits(shape.btShape->getMargin());
    // Material is part of the key because a Bullet shape carries a single user index: two equal
    // boxes with materials 1 and 2 need two shapes.
    const Key key = shape.type == NX_SHAPE_BOX
                        ? Key{uint32_t(shape.type), bits(e.x), bits(e.y), bits(e.z), margin, shape.material}
                        : Key{uint32_t(shape.type), bits(shape.radius), bits(shape.height), 0, margin, shape.material};
    Entry& entry = m_Shapes[key];
    if (!entry.shape)
    {
        entry.shape.reset(shape.NewPrimitive());
        entry.shape->setUserPointer(Mark());
        entry.shape->setUserIndex(shape.material); // read by the material callback of every new contact
        // Release is given just the Bullet pointer, and this map leads it back to the entry.
        m_Keys[entry.shape.get()] = key;
    }
    ++entry.users;
    return entry.shape.get();
}

void NxKitSharedShapes::Release(btCollisionShape* shape)
{
    const auto key = m_Keys.find(shape);
    // A pointer that did not come from this pool is ignored, so a body's own shape may be passed
    // as well.
    if (key == m_Keys.end())
        return;
    const auto entry = m_Shapes.find(key->second);
    if (--entry->second.users == 0)
    {
        // The last user frees the Bullet shape here, so its body must have stopped using it before
        // calling Release.
        m_Shapes.erase(entry);
        m_Keys.erase(key);
    }
}

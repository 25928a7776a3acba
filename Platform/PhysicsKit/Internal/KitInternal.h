// Inner state of the kit objects over Bullet; included by the kit's own sources only.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <LinearMath/btPoolAllocator.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/PhysicsKit/NxCloth.h"
#include "Platform/PhysicsKit/NxController.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"

// Conversions between kit and Bullet math.
inline btVector3 ToBt(const NxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline NxVec3 ToNx(const btVector3& v) { return NxVec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const NxQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline NxQuat ToNx(const btQuaternion& q) { return NxQuat(q.x(), q.y(), q.z(), q.w()); }
btMatrix3x3 ToBt(const NxMat33& m);
NxMat33 ToNx(const btMatrix3x3& m);
inline btTransform ToBt(const NxMat34& p) { return btTransform(ToBt(p.M), ToBt(p.t)); }
inline NxMat34 ToNx(const btTransform& t) { return NxMat34(ToNx(t.getBasis()), ToNx(t.getOrigin())); }

struct NxKitActor;
struct NxKitScene;

// Collision-object user data: the actor of a compound, or the trigger shape of a sensor object.
struct NxKitObjectLink
{
    NxKitActor* actor = nullptr;
    NxShape* triggerShape = nullptr;
    // The shape an actor's body uses directly (a lone shape at the mass frame), else null.
    NxShape* directShape = nullptr;
    // The direct shape of a body without a motion threshold, whose pairs each meet in one
    // manifold only (Bullet adds manifolds of predicted contacts beside a threshold body's), else
    // null. Kept by NxKitActor::UpdateLoneShape.
    NxShape* loneShape = nullptr;
};

// Marks a body whose user index holds its actor's solver iterations and user index 2 its actor's
// solid groups (NxKitActor::solidGroups), so the per-pair filter and the solver read only the
// collision objects Bullet has at hand.
constexpr int kNxActorBodyMark = 0x4e78;
// Marks the soft body of a cloth (its user pointer stays null: it is no actor).
constexpr int kNxClothBodyMark = 0x4e79;

// Shared mesh data behind NxTriangleMesh and NxConvexMesh.
struct NxKitMeshData
{
    std::vector<btVector3> vertices;
    std::vector<int> indices; // three per triangle
    std::unique_ptr<btTriangleIndexVertexArray> vertexArray;
    std::unique_ptr<btBvhTriangleMeshShape> bvhShape; // triangle meshes only
};

struct NxKitHeightFieldData
{
    NxU32 rows = 0, columns = 0;
    std::vector<NxU32> samples;   // as given, row-major
    std::vector<short> heights;   // transposed for Bullet: index column * rows + row
};

// The materials of a height field's triangles: each cell is split along (x, z)-(x + 1, z + 1); the
// triangle on the (x, z + 1) side takes the sample's material 0, the other material 1, each the 7 bits of
// the sample plus the shape's high bits. A triangle whose 7 bits equal the hole material does not exist.
// Cells are found from positions in the Bullet shape's frame (centred on the field, scaled), not from
// Bullet's triangle numbering, which its ray walk and its triangle walk do not share.
struct NxKitHeightFieldMaterials
{
    const NxKitHeightFieldData* data = nullptr;
    btVector3 scale = btVector3(1, 1, 1);
    NxMaterialIndex highBits = 0;
    NxMaterialIndex holeMaterial = 0;
    // The 7-bit index of the triangle at `local`; false outside the grid.
    bool LowBits(const btVector3& local, NxU32& bits) const;
    bool IsHole(const btVector3& local) const;
    NxMaterialIndex Material(const btVector3& local) const;
};

// Bullet's field with the kit's tessellation, holes and per-triangle materials. Ray casts take Bullet's own
// grid walk, which does not come through here: the kit's ray results drop hole triangles themselves.
class NxKitHeightfieldShape : public btHeightfieldTerrainShape
{
public:
    NxKitHeightfieldShape(const NxKitHeightFieldData& data, const NxKitHeightFieldMaterials& materials);
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    NxKitHeightFieldMaterials materials;
};
// The field behind a Bullet shape, or null for any other shape.
const NxKitHeightFieldMaterials* NxKitHeightFieldOf(const btCollisionShape* shape);

// The next creation number of the kit's actors and shapes.
uint32_t NxKitNextSerial();

struct NxKitShape
{
    NxShape* owner = nullptr;
    uint32_t serial = NxKitNextSerial();
    NxKitActor* actor = nullptr;
    NxShapeType type = NX_SHAPE_BOX;
    NxMat34 localPose;
    NxU32 flags = 0;
    NxCollisionGroup group = 0;
    NxGroupsMask groupsMask;
    NxMaterialIndex material = 0;
    float skinWidth = -1;
    float density = 1, mass = -1;
    NxCCDSkeleton* skeleton = nullptr;
    std::string name;

    // Kind-specific values.
    NxVec3 boxHalfExtents;
    float radius = 0, height = 0;
    NxU32 capsuleFlags = 0;
    NxU32 meshFlags = 0;
    NxConvexMesh* convex = nullptr;
    NxTriangleMesh* triMesh = nullptr;
    NxHeightField* heightField = nullptr;
    float heightScale = 1, rowScale = 1, columnScale = 1;
    NxMaterialIndex materialIndexHighBits = 0, holeMaterial = 0;
    NxWheelShapeDesc wheel;
    NxWheelContactData wheelContact;
    bool wheelHasContact = false;
    float axleSpeed = 0;

    std::unique_ptr<btCollisionShape> btShape; // null for wheels
    btTransform btOffset = btTransform::getIdentity(); // extra offset (height-field centring)
    std::unique_ptr<btCollisionObject> triggerObject; // trigger shapes are separate sensors
    NxKitObjectLink triggerLink;

    bool IsTrigger() const { return (flags & NX_TRIGGER_ENABLE) != 0; }
    bool IsSolid() const { return !IsTrigger() && type != NX_SHAPE_WHEEL && btShape != nullptr; }
    // Rebuilds the Bullet shape from the kind-specific values.
    void BuildShape();
    // A new Bullet shape of this box, sphere or capsule, as BuildShape makes it (without the kit's
    // user pointer and index); null for other kinds.
    btCollisionShape* NewPrimitive() const;
    // Shape frame in world space (including the centring offset).
    btTransform WorldTransform() const;
    static NxShape* Create(NxKitActor* actor, const NxShapeDesc& desc);
    static void Destroy(NxShape* shape);
};

// Storage for a scene's rigid bodies, handed out in creation order from chunks: Bullet's passes
// over the bodies then meet them side by side, as a program over Bullet alone allocates them,
// not spread between each actor's other allocations. Every body lies at the same place within its
// cache lines, where its activation state and user pointer, read for every contact gathered,
// share a line. Its pool lies just before it.
class NxKitBodyPool
{
public:
    NxKitBodyPool() = default;
    NxKitBodyPool(const NxKitBodyPool&) = delete;
    NxKitBodyPool& operator=(const NxKitBodyPool&) = delete;
    ~NxKitBodyPool()
    {
        for (void* chunk : m_Chunks)
            btAlignedFree(chunk);
    }
    // Room for one body, 16-byte aligned.
    void* Take()
    {
        char* slot;
        if (!m_Free.empty())
        {
            slot = m_Free.back();
            m_Free.pop_back();
        }
        else
        {
            if (m_Chunks.empty() || m_Used == kChunk)
            {
                m_Chunks.push_back(btAlignedAlloc(kChunk * SlotSize(), 64));
                m_Used = 0;
            }
            slot = static_cast<char*>(m_Chunks.back()) + SlotSize() * m_Used++;
        }
        char* const body = slot + BodyOffset();
        *reinterpret_cast<NxKitBodyPool**>(body - sizeof(NxKitBodyPool*)) = this;
        return body;
    }
    // Destroys a body of Take's room and keeps the room for the next.
    struct Release
    {
        void operator()(btRigidBody* body) const
        {
            char* const at = reinterpret_cast<char*>(body);
            NxKitBodyPool* const pool = *reinterpret_cast<NxKitBodyPool**>(at - sizeof(NxKitBodyPool*));
            body->~btRigidBody();
            pool->m_Free.push_back(at - BodyOffset());
        }
    };

private:
    // Where a body starts in its slot: a multiple of 16 past room for the pool, 64 at most.
    static size_t BodyOffset();
    static size_t SlotSize() { return (BodyOffset() + sizeof(btRigidBody) + 63) & ~size_t(63); }
    static constexpr size_t kChunk = 64;
    std::vector<void*> m_Chunks;
    std::vector<char*> m_Free;
    size_t m_Used = 0;
};

// What the passes before and after every step read of an actor, kept by the scene in the order of
// its actors (see NxKitScene::actorSteps): those passes then walk these records and the bodies
// alone, not the actors, each a separate allocation the rest of the step pushed out of the cache.
// The values here are kept nowhere else.
struct NxKitActorStep
{
    enum : uint8_t
    {
        kMoves = 1,    // dynamic and not kinematic
        kPushed = 2,   // force or torque added since they were last cleared
        kTriggers = 4, // a shape has a sensor object to follow the body (kept by UpdateFilter)
    };
    btRigidBody* body = nullptr;
    NxKitActor* actor = nullptr;
    float linearDamping = 0, angularDamping = 0.05f, maxAngularVelocity = 7;
    uint8_t flags = 0;
};

// A cache line of its own for the front.
struct alignas(64) NxKitActor
{
    // Read for every contact of every step: kept together at the front, on one cache line.
    NxActor* owner = nullptr;
    uint32_t serial = NxKitNextSerial();
    NxActorGroup group = 0;
    bool dynamic = false;
    NxKitObjectLink link;
    std::unique_ptr<btRigidBody, NxKitBodyPool::Release> body;
    NxKitScene* scene = nullptr;
    // Kept by UpdateFilter for the per-pair tests of every step: the groups of the solid shapes
    // that collide.
    uint32_t solidGroups = 0;
    // Where the scene keeps this actor's step record (NxKitActorStep): its place among the actors.
    uint32_t stepAt = 0;
    NxU32 bodyFlags = 0;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape emptyShape; // stands in while the actor has no solid shape
    // The scene's shared Bullet shape the body uses in place of its lone shape's own, or null.
    btCollisionShape* sharedShape = nullptr;
    std::vector<NxShape*> shapes;
    std::string name;

    NxMat34 massLocalPose;
    float mass = 0;
    NxVec3 inertia{1, 1, 1};
    float sleepLinear = -1, sleepAngular = -1;
    float ccdThreshold = 0;
    NxU32 solverIterations = 4;
    float contactReportThreshold = NX_MAX_F32;
    NxVec3 force, torque; // accumulated for the next simulate (force mode)

    bool IsKinematic() const { return dynamic && (bodyFlags & NX_BF_KINEMATIC) != 0; }
    // The damping, spin cap and step flags of this actor, in the scene's records.
    inline NxKitActorStep& Step() const;
    // After `dynamic` or the kinematic flag changes.
    void UpdateMotion();
    btTransform MassFrame() const { return ToBt(massLocalPose); }
    NxMat34 Pose() const;
    void SetPose(const NxMat34& pose, bool teleport);
    // Rebuilds the compound from the solid shapes, mass frame and Bullet flags.
    void RefreshCollision();
    // Gives the body the scene's shared Bullet shape for its lone shape at the mass frame (see
    // NxKitSharedShapes), or that shape's own; lets go of the shared shape it had.
    void ShareLoneShape();
    void ApplyMassProps();
    void ApplyBodyFlags();
    void ApplyGravity();
    void UpdateAabbs();
    void SyncTriggerObjects();
    void Wake(float counter);
    // After any change to the shapes' kinds, groups or flags.
    void UpdateFilter();
    // After the direct shape or the body's motion threshold changes.
    void UpdateLoneShape()
    {
        link.loneShape = link.directShape && body->getCcdMotionThreshold() == 0 ? link.directShape : nullptr;
    }
};

struct NxKitJoint;
class NxKitDistanceConstraint;

// Per-pair state kept between steps for enter/stay/exit reports.
// Pairs are ordered by the creation numbers of their two objects, never by their addresses: the reports of
// a step then come in the same order in every process, whatever the heap held before.
struct NxKitPairKey
{
    const void* a;
    const void* b;
    uint64_t order; // a's creation number in the high half, b's in the low
    bool operator<(const NxKitPairKey& o) const { return order < o.order; }
    bool operator==(const NxKitPairKey& o) const { return a == o.a && b == o.b; }
    static NxKitPairKey Of(const void* a, uint32_t serialA, const void* b, uint32_t serialB)
    {
        return NxKitPairKey{a, b, (uint64_t(serialA) << 32) | serialB};
    }
};

// Storage that grows without constructing what it grows by: each report entry is written whole
// before it is read, and zeroing the entries first was a measurable part of a step. Entries are
// plain records (copied bytewise when the storage moves).
template <typename T>
struct NxKitRecordArray
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    T* data = nullptr;
    size_t size = 0, capacity = 0;
    NxKitRecordArray() = default;
    NxKitRecordArray(const NxKitRecordArray&) = delete;
    NxKitRecordArray& operator=(const NxKitRecordArray&) = delete;
    ~NxKitRecordArray() { ::operator delete(data); }
    // Room for `room` entries in all. When the kept entries move, `moved(from, to)` is called
    // while both storages are there, so that pointers into the old one can be moved over.
    template <typename Moved>
    void Reserve(size_t room, Moved&& moved)
    {
        if (room <= capacity)
            return;
        const size_t grown = std::max(room, capacity * 2);
        T* fresh = static_cast<T*>(::operator new(grown * sizeof(T)));
        if (size > 0)
        {
            std::memcpy(static_cast<void*>(fresh), data, size * sizeof(T));
            moved(static_cast<const T*>(data), fresh);
        }
        ::operator delete(data);
        data = fresh;
        capacity = grown;
    }
    void Reserve(size_t room)
    {
        Reserve(room, [](const T*, T*) {});
    }
    void swap(NxKitRecordArray& o)
    {
        std::swap(data, o.data);
        std::swap(size, o.size);
        std::swap(capacity, o.capacity);
    }
};

// A reported actor pair as it is handed out; its shape pairs and points lie in the scene's flat
// report buffers, so a step of reports reuses the same memory instead of making containers per pair.
struct NxKitRecordedContact
{
    NxContactPair pair;
    NxU32 events;
};

// Reports waiting for fetchResults, or being handed out by it. The records lie in the order
// they were written; `order` lists them in the order they are reported.
struct NxKitContactBuffers
{
    NxKitRecordArray<NxKitRecordedContact> contacts;
    NxKitRecordArray<NxContactShapePair> shapePairs;
    NxKitRecordArray<NxContactPoint> points;
    NxKitRecordArray<uint32_t> order;
    void clear()
    {
        contacts.size = shapePairs.size = points.size = order.size = 0;
    }
    void swap(NxKitContactBuffers& o)
    {
        contacts.swap(o.contacts);
        shapePairs.swap(o.shapePairs);
        points.swap(o.points);
        order.swap(o.order);
    }
};

// Scratch of one step's contact gathering, kept between steps for its capacity. A pair met again
// finds where it stood in the last step's sorted order through its manifold: the place is kept per
// manifold slot of the dispatcher, whose manifolds mostly stay where they are from step to step, and
// checked against the last step's pairs; otherwise a binary search of those pairs finds it.
struct NxKitContactGather
{
    static constexpr uint32_t kNone = 0xffffffffu;
    // A pair touching this step, for the sorted list of touching pairs.
    struct Entry
    {
        NxKitPairKey key;
        // The dispatcher's manifold slot of a pair of two lone shapes (its only manifold), else kNone.
        uint32_t manifold;
        // Its record in the pending contacts, kNone when it reports nothing this step.
        uint32_t record;
    };
    // A pair whose actors may meet in several manifolds (compounds, bodies with predicted
    // contacts), summed over its manifolds and recorded once all are met.
    struct Pair
    {
        NxKitPairKey key;
        NxVec3 normalForce, frictionForce;
        uint32_t firstShape, lastShape;
        // Read while the pair's bodies are at hand: its report flags and whether either is awake.
        NxU32 flags;
        bool awake;
        // Where the pair stood among the pairs touching after the step before; kNone when new.
        uint32_t lastPosition;
        uint32_t entry; // its entry
    };
    struct Shape
    {
        NxShape* shapes[2];
        uint32_t next;       // the pair's next shape pair, in the order first met
        uint32_t pointCount;
        uint32_t firstPoint; // in the pending points once placed, else kNone
    };
    // The first entries of each are this step's; room for the most a step can have.
    std::vector<Entry> entries;
    std::vector<Pair> pairs;
    std::vector<Shape> shapes;
    uint32_t pairCount = 0, shapeCount = 0, scatteredCount = 0;
    // The points of the pairs above in the order met, and each one's shape pair.
    std::vector<NxContactPoint> scattered;
    std::vector<uint32_t> pointShapes;
    // Those pairs by key: open addressing, 0 for empty, the pair's index + 1. Made only when such a
    // pair touches.
    std::vector<uint32_t> table;
    // Per manifold slot: the manifold that held it when last written and the place its pair took in
    // that step's sorted pairs. Entries of slots not written since may be stale: always checked.
    std::vector<const void*> slotManifolds;
    std::vector<uint32_t> slotPlaces;
    // This step's manifolds with points, with what the gathering reads of each beside them: the
    // manifold's own line has left the cache by the time its turn comes.
    struct Live
    {
        const btCollisionObject* bodies[2];
        uint32_t index;
        int count;
    };
    std::vector<Live> live;
    struct Ordered
    {
        uint64_t order; // the pair key's
        uint32_t index;
    };
    std::vector<uint32_t> slots;        // per pair touching before: this step's entry, or kNone
    std::vector<Ordered> order;         // pairs met again, in the last step's order
    std::vector<Ordered> fresh, merged; // scratch of the ordering
    std::vector<uint32_t> ended;        // this step's records of pairs no longer touching
    std::vector<NxKitPairKey> touching;
    bool tableMade = false;
    // A manifold with points within the skin, of a pair whose actors may meet in several.
    struct Manifold
    {
        const btPersistentManifold* manifold;
        const NxKitObjectLink* links[2];
        NxKitPairKey key;
        NxU32 flags;
        bool awake;
        bool flipped; // body 1's actor comes first in the key
        int within[MANIFOLD_CACHE_SIZE];
        int inside;
        int manifoldCount; // the dispatcher's, to size the scratch
    };
    // The pair's index, added (with its place among `before` and the entry given) if new this step.
    uint32_t AddCompoundManifold(const Manifold& in, const std::vector<NxKitPairKey>& before, uint32_t entry,
                                 float dt, float perStep, bool& added);
    // The pair's index and whether it was added now.
    uint32_t FindOrAddPair(const NxKitPairKey& key, bool& added);
    // The pair's shape pair of these two shapes, added after its others when new.
    uint32_t ShapePairOf(Pair& pair, NxShape* s0, NxShape* s1);
};

struct NxKitRecordedTrigger
{
    NxShape* trigger;
    NxShape* other;
    NxTriggerFlag status;
};

struct NxKitRecordedBreak
{
    NxJoint* joint;
    float impulse;
};

// Bullet shapes that bodies of a scene share: a body whose actor has one solid box, sphere or
// capsule at its mass frame takes the scene's shape of that kind, size, margin and material
// instead of its own, as a program over Bullet alone shares one shape between alike bodies.
// The narrow phase then reads one shape's lines for them all. The shapes are the kit's own
// otherwise: they stay the actor's compound child, sensor and query shape. A shared shape's user
// pointer is Mark(), not a kit shape: the body's link names its kit shape (directShape). Its
// user index is the material, for the material callback. The callback that filters a compound's
// parts sees shapes only and lets a shared one through: the part pair's points are then dropped
// by the narrow phase's own filter (CollideAllowedPair), which knows the bodies.
class NxKitSharedShapes
{
public:
    static void* Mark();
    // The shared shape for `shape`, counted as used once more; null for kinds that are not shared.
    btCollisionShape* Acquire(const NxKitShape& shape);
    // Counts one use of `shape` (null: nothing) less; the last frees it.
    void Release(btCollisionShape* shape);

private:
    struct Entry
    {
        std::unique_ptr<btCollisionShape> shape;
        size_t users = 0;
    };
    // Kind, the size's and margin's bits, material.
    using Key = std::array<uint32_t, 6>;
    std::map<Key, Entry> m_Shapes;
    std::map<const btCollisionShape*, Key> m_Keys;
};

struct NxKitScene
{
    // First, so it goes last: the actors' bodies live in it.
    NxKitBodyPool bodies;
    // Before the world: bodies may still point at these while the world goes.
    NxKitSharedShapes sharedShapes;
    NxScene* owner = nullptr;
    NxPhysicsSDK* sdk = nullptr;
    // The pools of the configuration's collision algorithms and contact manifolds, kept by the scene
    // (see createScene) and handed back to the SDK when it goes.
    std::unique_ptr<btPoolAllocator> algorithmPool;
    std::unique_ptr<btPoolAllocator> manifoldPool;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btSoftRigidDynamicsWorld* softWorld = nullptr; // the same world, for its soft bodies (cloths)
    std::vector<NxCloth*> cloths;

    NxVec3 gravity;
    float maxTimestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod method = NX_TIMESTEP_FIXED;
    float accumulator = 0;
    float currentStep = 0;
    NxU32 lastStepCount = 0;
    // Set by simulate for its last sub-step, whose pass over the actors then clears their forces.
    bool clearForcesAfterStep = false;
    bool forcesCleared = false;

    std::vector<NxActor*> actors;
    // Each of `actors`' step record, in the same order (NxKitActor::stepAt).
    std::vector<NxKitActorStep> actorSteps;
    // Kept by UpdateFilter: the actors with sensor objects, and those without a solid shape that
    // collides. Either makes every step filter its pairs.
    uint32_t triggerActors = 0, unsolidActors = 0;
    NxU32 maxActors = 0; // 0: no limit
    std::vector<NxJoint*> joints;
    std::vector<NxMaterial*> materials; // by index; null slots are free
    // The material callback's last two materials and what they combined to, while no material
    // has changed since (NxMaterial::ChangeCount).
    struct CombinedMaterials
    {
        uint64_t changes;  // 0: none kept
        uint32_t indices;  // the first material's in the high half, the second's in the low
        float friction, restitution;
    };
    CombinedMaterials lastCombined{0, 0, 0, 0};
    std::vector<NxController*> controllers;
    NxU32 groupCollision[32];
    std::map<std::pair<NxActorGroup, NxActorGroup>, NxU32> actorGroupPairFlags;
    std::map<NxKitPairKey, NxU32> actorPairFlags;
    std::map<NxKitPairKey, NxU32> shapePairFlags;

    NxUserTriggerReport* triggerReport = nullptr;
    NxUserContactReport* contactReport = nullptr;
    NxUserNotify* notify = nullptr;

    // Actor pairs touching after the last step, sorted; a released actor's pairs are cleared in place
    // (null actors) so that the places the gathering kept stay right.
    std::vector<NxKitPairKey> touching;
    std::set<NxKitPairKey> triggerOverlaps;        // (trigger shape, other shape)
    NxKitContactBuffers pendingContacts;
    NxKitContactBuffers deliveringContacts;
    bool delivering = false;
    NxU32 wheelShapes = 0; // wheels need a suspension pass every step
    NxKitContactGather gather;
    std::vector<NxKitRecordedTrigger> pendingTriggers;
    std::vector<NxKitRecordedBreak> pendingBreaks;
    std::map<const btRigidBody*, float> springLoad; // scratch of PreStep

    // The pair in creation order, whichever side is given first.
    static NxKitPairKey Key(const NxActor* a, const NxActor* b);
    static NxKitPairKey Key(const NxShape* a, const NxShape* b);
    bool ShapesCollide(const NxShape* a, const NxShape* b) const;
    bool PairIgnored(const NxKitActor* a, const NxKitActor* b) const;
    bool ActorsMayCollide(const NxKitActor* a, const NxKitActor* b) const;
    // A cloth's soft body against another collision object: groups, triggers and its own attachments.
    bool ClothMayCollide(const btCollisionObject* cloth, const NxKitObjectLink* other) const;
    NxU32 ContactFlags(const NxKitActor* a, const NxKitActor* b) const;
    float SkinWidth() const;
    void StepOnce(float dt);
    void PreStep(float dt);
    void PostStep(float dt);
    void RecordContacts(float dt);
    void CheckJointBreaks(float dt);
    void UpdateWheels(float dt);
    void Deliver();
    void ForgetActor(NxKitActor* actor);
    void ForgetShape(NxShape* shape);
    void RebuildJointsOf(const NxKitActor* actor);
};

inline NxKitActorStep& NxKitActor::Step() const
{
    return scene->actorSteps[stepAt];
}

// Where a rigid body keeps what passes over many bodies fetch ahead of use: its user pointer,
// its activation state, and the update revision its velocity setters bump (a line of its own).
// Found once on a probe body; only a hint for the prefetches, nothing is read through these.
struct NxKitBodyLines
{
    size_t userPointer = 0;
    size_t activation = 0;
    size_t updateRevision = 0;
    static const NxKitBodyLines& Get();
    void Prefetch(const btCollisionObject* object) const
    {
        const char* base = reinterpret_cast<const char*>(object);
        __builtin_prefetch(base + userPointer);
        __builtin_prefetch(base + activation);
    }
};

// The scene whose step runs on this thread (for Bullet's callbacks), or null.
extern thread_local NxKitScene* t_SteppingScene;

// Finds the kit shape a Bullet collision wrapper or compound child index stands for.
NxShape* ShapeOfObject(const btCollisionObject* object, int childIndex);
inline NxKitObjectLink* LinkOf(const btCollisionObject* object)
{
    return object ? static_cast<NxKitObjectLink*>(object->getUserPointer()) : nullptr;
}

// The collision objects whose broad-phase bounds the segment from `from` to `to` crosses, appended in the order
// the world's own ray test visits them.
void NxKitRayObjects(const NxKitScene& s, const btVector3& from, const btVector3& to,
                     std::vector<const btCollisionObject*>& objects);

// Collision group bits in the broadphase.
enum
{
    kNxFilterDynamic = 1,
    kNxFilterStatic = 2,
    kNxFilterKinematic = 4,
    kNxFilterTrigger = 8,
};

// Marks the constraints whose solver rows are soft (springs); the solver hands their rows back to them.
const int kNxSoftRowsMark = 0x4E58534F;
// Turns the rows Bullet set up for a marked constraint into soft rows.
void NxKitSoftenRows(btTypedConstraint& constraint, btSolverConstraint* rows, int count);

// Sleep counter after which a slow body may sleep, seconds.
const float kNxSleepTime = 0.4f;

void NxKitReport(NxErrorCode code, const char* message);

struct NxKitJoint
{
    NxJoint* owner = nullptr;
    NxKitScene* scene = nullptr;
    NxJointState state = NX_JS_UNBOUND;
    std::unique_ptr<NxJointDesc> desc; // a copy of the typed description
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
    std::string name;

    // (Re)makes the Bullet constraint from the description; false when it cannot be made.
    bool Build();
    void RemoveConstraint();
    // The spring stiffness this joint adds to each of its bodies (none without a live spring).
    void AddSpringLoad(std::map<const btRigidBody*, float>& load) const;
    // Tells a live spring the step and the stiffness its bodies carry, before the solver runs.
    void PrepareSpring(float dt, const std::map<const btRigidBody*, float>& load);
    // Force (impulse / dt) the joint carried in the last step and the matching torque.
    void MeasuredLoad(float dt, float& force, float& torque) const;
    static NxJoint* Create(NxKitScene* scene, const NxJointDesc& desc);
    static void Destroy(NxJoint* joint);
};

struct NxKitController
{
    NxController* owner = nullptr;
    NxKitScene* scene = nullptr;
    NxControllerManager* manager = nullptr;
    NxCapsuleControllerDesc desc;
    NxExtendedVec3 position;
    NxActor* actor = nullptr;
    bool collision = true;
    std::unique_ptr<btCapsuleShape> sweepShape;
    void RebuildShape();
    static NxController* Create(NxControllerManager* manager, NxScene* scene, const NxCapsuleControllerDesc& desc);
    static void Destroy(NxController* controller);
};

// ShapeModule: places new particles in or on an emission shape (spheres, hemispheres, cones, a box,
// a mesh) and turns their start direction; also the shape's share of procedural bounds.
#pragma once

#include <memory>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"

// Keeps the saved shape settings apart from the state derived from them. Transfer and SetMesh fill
// the settings and CheckConsistency limits them; AwakeFromLoad then resolves the mesh, builds its
// tables and seeds the generator. Start turns settings, tables and random draws into positions and
// velocities, so it depends on that preparation. When the mesh changes or goes away,
// DidModifyMeshData and DidDeleteMesh bring the tables back in line.
class Mesh;
class Object;

// Transferred as a plain integer, so renumbering would change the meaning of stored data.
enum ParticleSystemShapeType
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemiSphere = 2,
    kShapeHemiSphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9,
    // Upper limit of the clamp in CheckConsistency; it has to name the highest value.
    kShapeMax = kShapeConeVolumeShell,
};

// Also stored as an integer and clamped to its last entry. Used for kShapeMesh only.
enum ParticleSystemMeshPlacement
{
    kPlacementVertex = 0,
    kPlacementEdge = 1,
    kPlacementTriangle = 2,
};

struct ParticleSystemEmitterMeshVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
};

// One entry of the area-weighted choice; the indices point into m_CachedVertexData.
struct MeshTriangleData
{
    float area;
    uint16_t indices[3];
};

class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule();
    ~ShapeModule() override;

    void Start(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
               ParticleSystemParticles& ps, const Matrix4x4f& matrix, size_t fromIndex, float t);

    // Unlinks from any earlier mesh, resolves m_Mesh, joins its user list as system, rebuilds the
    // mesh tables and reseeds.
    void AwakeFromLoad(Object* system, const ParticleSystemReadOnlyState& roState);
    void DidModifyMeshData();
    void DidDeleteMesh();
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& emitterScale, Vector2f distances) const;
    void ResetSeed(const ParticleSystemReadOnlyState& roState);
    void CheckConsistency();

    void SetMesh(Mesh* mesh);
    // Can be null while m_Mesh is set, for instance after a mesh with unsupported topology.
    Mesh* GetResolvedMesh() const { return m_CachedMesh; }
    size_t GetMeshVertexCount() const { return m_CachedVertexData.size(); }
    size_t GetMeshTriangleCount() const { return m_CachedTriangleData.size(); }
    float GetMeshTotalArea() const { return m_CachedTotalArea; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "ShapeModule"; }

    int type = kShapeCone;
    float radius = 1.0f;
    // Degrees between the axis and the cone's side, 0 to 90.
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    int placementMode = kPlacementVertex;
    PPtr<Mesh> m_Mesh;
    // Cone and cone shell redraw the direction within the cone; the other shapes take the whole
    // sphere.
    bool randomDirection = false;

private:
    void ShapePosition(Vector3f& p, Vector3f& d, ColorRGBA32& c, bool& hasColor, bool& usedMesh);
    bool MeshPosition(Vector3f& p, Vector3f& d, ColorRGBA32& c);

    Mesh* m_CachedMesh = nullptr;
    dynamic_array<ParticleSystemEmitterMeshVertex> m_CachedVertexData;
    dynamic_array<MeshTriangleData> m_CachedTriangleData;
    float m_CachedTotalArea = 0.0f;
    // Owns the entry in the mesh's user list; resetting it ends the link.
    std::unique_ptr<UserListNode> m_MeshNode;
    Object* m_ParticleSystem = nullptr;
    // Advanced by each placement, which is why Start is not const.
    Rand m_Random;
};

// The order of the calls is the stored layout, with the base's flag first.
template<class TransferFunction>
void ShapeModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(radius, "radius");
    transfer.Transfer(angle, "angle");
    transfer.Transfer(length, "length");
    transfer.Transfer(boxX, "boxX");
    transfer.Transfer(boxY, "boxY");
    transfer.Transfer(boxZ, "boxZ");
    transfer.Transfer(placementMode, "placementMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(randomDirection, "randomDirection");
    transfer.Align();
}

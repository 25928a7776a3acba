// `QuavelMesh`: makes an ordinary mesh object wobble like a soft solid. It copies the object's source mesh
// into a dynamic mesh of its own, builds physics points around it in one of seven layouts, joins each to a
// central point with a spring, and every frame moves each vertex by the weighted displacements of the
// points near it. It also offers the body-wide pushes, moves, turns and queries other scripts use.
#pragma once

#include "Game/SoftBody/ReferencePoint.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/LayerMask.h"
#include "Runtime/Filters/ScriptApi/MeshClasses.h"

namespace game
{

class QuavelMesh : public api::DuruZizezodov
{
public:
    enum class PhysicsStyle : int32_t
    {
        Circle = 0,
        Sphere = 1,
        Rectangle = 2,
        Cube = 3,
        Triangle = 4,
        Pyramid = 5,
        Free = 6,
    };
    enum class MassStyle : int32_t
    {
        Global = 0,
        PerBody = 1,
    };

    static void Describe(zx::ClassBuilder<QuavelMesh>& b);
    void Ctor();

    // Engine callbacks.
    void Awake();
    void OnEnable();
    void OnDestroy();
    void OnValidate();
    void Update();
    void OnDrawGizmosSelected();

    // Queries.
    zx::Ref<zx::List<zx::Ref<ReferencePoint>>> get_ReferencePoints() const { return m_ReferencePoints; }
    zx::Ref<ReferencePoint> get_CentralPoint() const { return m_CentralPoint; }
    bool IsMeshValid() const { return static_cast<bool>(m_SourceMesh); }
    void RefreshMesh();

    // Build steps.
    void InitVertices();
    void InitMesh();
    void CreateRigidBodiesCircle(api::Bounds meshBounds);
    void CreateRigidBodiesSphere(api::Bounds meshBounds);
    void CreateRigidBodiesRectangle(api::Bounds meshBounds);
    void CreateRigidBodiesCube(api::Bounds meshBounds);
    void CreateRigidBodiesTriangle(api::Bounds meshBounds);
    void CreateRigidBodiesPyramid(api::Bounds meshBounds);
    void CreateRigidBodiesFree(api::Bounds meshBounds);
    zx::Ref<ReferencePoint> AddReferencePoint(api::Vector3 position, float radius, bool addCollider);
    void AttachPoint(zx::Ref<ReferencePoint> point1, zx::Ref<ReferencePoint> point2);
    void UpdateRotationLock();
    void CalculateInitialOffsets();
    void InitMass();
    void CalculateWeightingValues();
    void SetupCollisions();

    // Per-frame deformation, forces and body-wide operations.
    void UpdateMesh();
    void UpdateAttachPoints();
    void SetPosition(api::Vector3 position, bool resetVelocity);
    void SetKinematic(bool isKinematic, bool centralPointOnly);
    void Rotate(api::Vector3 eulerAngleChange);
    bool IsGrounded(api::LayerMask groundLayer, int32_t minGroundedBodies);
    void AddForce(api::Vector3 force, bool centralPointOnly);
    void AddForce(api::Vector3 force, bool centralPointOnly, api::ForceMode mode);
    void AddTorque(api::Vector3 torque, bool centreOnly);
    void AddForceAtPosition(api::Vector2 force, api::Vector2 position);
    void UpdateJoints();
    void Scale(float scaleRatio);
    void WakeUp();
    void AddAttachPoint(zx::Ref<api::Transform> newAttachedObject);
    void ResizeAttachPoints();

    // Editor aids: they edit the Free-style definitions or draw previews (nothing in the player).
    void OnCopyToFreeModeSelected();
    void AddFreeModeBodyDefinition(api::Vector3 position, float radius, bool kinematic);
    void DrawSphereWithCentreConnection(api::Vector3 position, float radius, api::Color color);
    void DrawCentreConnection(api::Vector3 position, api::Vector3 centre);
    void DrawCentreConnectionUnrotated(api::Vector3 position, api::Vector3 centre);

    // The weight tables, [vertex, point] and [attach point, point]; 0 outside them.
    float ReferencePointWeighting(int32_t vertex, int32_t point) const;
    float AttachPointWeighting(int32_t attachPoint, int32_t point) const;

    // Stored fields, in stored order.
    PhysicsStyle m_Style;
    zx::Ref<zx::List<api::Vector3>> m_FreeModeBodyPositions;
    zx::Ref<zx::List<float>> m_FreeModeBodyRadii;
    zx::Ref<zx::List<bool>> m_FreeModeBodyKinematic;
    MassStyle m_MassStyle;
    zx::Ref<api::Mesh> m_SourceMesh;
    zx::Ref<api::PhysicMaterial> m_PhysicsMaterial;
    zx::Ref<api::PhysicsMaterial2D> m_PhysicsMaterial2D;
    int32_t m_VertexDensity;
    float m_SphereRadius;
    float m_DistanceExponent;
    float m_Stiffness;
    float m_Mass;
    float m_CentralMass;
    bool m_LockRotationX;
    bool m_LockRotationY;
    bool m_LockRotationZ;
    bool m_LockTranslationX;
    bool m_LockTranslationY;
    bool m_LockTranslationZ;
    float m_GravityScale;
    bool m_CollideConnected;
    bool m_CentralBodyKinematic;
    float m_Drag;
    float m_AngularDrag;
    int32_t m_RadiusPoints;
    float m_DampingRatio;
    api::Vector3 m_SoftBodyScale;
    api::Vector3 m_SoftBodyOffset;
    api::Vector3 m_SoftBodyPivotOffset;
    api::Vector3 m_SoftBodyRotation;
    api::Vector3 m_MeshScale;
    bool m_2DMode;
    bool m_RecalculateNormals;
    bool m_AttachNeighbors;
    int32_t m_NumAttachPoints;
    zx::Ref<zx::Array<zx::Ref<api::Transform>>> m_AttachPoints;

    // Run-time fields.
    zx::Ref<zx::Array<api::Vector3>> m_Vertices;
    zx::Ref<zx::Array<api::Vector3>> m_InitialVertexPositions;
    zx::Ref<zx::Array<api::Vector3>> m_Normals;
    zx::Ref<zx::Array<api::Color>> m_Colors;
    zx::Ref<zx::Array<api::Vector2>> m_TexCoords;
    zx::Ref<zx::Array<api::Vector2>> m_UV1;
    zx::Ref<zx::Array<api::Vector2>> m_UV2;
    zx::Ref<zx::Array<int32_t>> m_Triangles;
    zx::Ref<api::Mesh> m_Mesh;
    zx::Ref<zx::List<zx::Ref<ReferencePoint>>> m_ReferencePoints;
    // Two-dimensional tables kept row by row; the column count is the point count they were made with.
    zx::Ref<zx::Array<float>> m_ReferencePointWeightings;
    int32_t m_ReferencePointWeightingColumns;
    zx::Ref<zx::Array<float>> m_AttachPointWeightings;
    int32_t m_AttachPointWeightingColumns;
    zx::Ref<zx::Array<api::Vector3>> m_InitialAttachPointPositions;
    zx::Ref<zx::Array<bool>> m_IsAttachPointQuavelMesh;
    zx::Ref<api::GameObject> m_ReferencePointParent;
    zx::Ref<ReferencePoint> m_CentralPoint;
    zx::Ref<zx::Array<api::Vector3>> m_ReferencePointOffsets;
    bool m_FirstUpdate;

    // How many times the mesh was written since the component was made (watched by tests and benchmarks).
    int32_t m_MeshUploads;

private:
    bool IsOuterPoint(int32_t index);
    void BuildStyle(api::Bounds meshBounds);
    // The inverse-distance weights of every non-dummy point from `first` on for a position; the sum of the
    // terms is returned, the terms written to `terms` (0 for the points left out).
    float InverseDistanceTerms(api::Vector3 position, int32_t first, float* terms);
    void FillAttachPointRow(int32_t row, api::Vector3 position, int32_t first);
    void DrawLayoutPreview();
};

void RegisterQuavelMeshClasses(const char* image);

} // namespace game

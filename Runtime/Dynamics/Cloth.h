// Cloth: the base of the interactive and skinned cloth components. It keeps the shared settings, turns a
// mesh into the simulation arrays the kit writes into (welded, with render copies when the mesh has
// seams and room for tearing), cooks the kit cloth mesh, fills the description, adds the random
// acceleration each fixed step, pauses by a counter and reads torn and moved vertices back for rendering.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Mesh;
class NxCloth;
class NxClothMesh;
class NxScene;
struct NxClothDesc;

namespace Velto
{
class Cloth : public Behaviour
{
public:
    typedef Behaviour Super;
    // SetupMeshData flags.
    enum
    {
        kNoRenderCopies = 1,
    };

    Cloth(ObjectMemLabel label, ObjectCreationMode mode);
    ~Cloth() override;
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kClothClassID; }
    int GetClassIDVirtualInternal() const override { return kClothClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void FixedUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    virtual void ProcessMeshForRenderer();
    virtual void PauseSimulation();
    virtual void ResumeSimulation();
    virtual void Create() = 0;
    virtual void Cleanup();

    // ---- Settings (validated, clamped, applied to a live cloth) ----
    void SetBendingStiffness(float value);
    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetStretchingStiffness(float value);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetDamping(float value);
    float GetDamping() const { return m_Damping; }
    void SetThickness(float value);
    float GetThickness() const { return m_Thickness; }
    void SetUseGravity(bool value);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetSelfCollision(bool value);
    bool GetSelfCollision() const { return m_SelfCollision; }
    void SetExternalAcceleration(const Vector3f& value) { m_ExternalAcceleration = value; }
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetRandomAcceleration(const Vector3f& value) { m_RandomAcceleration = value; }
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    void SetMesh(Mesh* mesh);
    Mesh* GetMesh() const;

    // Suspension counts: each true adds one, each false takes one away; the cloth runs at 0.
    void SetSuspended(bool suspended);
    int GetSuspendCount() const { return m_SuspendCount; }
    bool IsPausedByComponent() const { return m_PausedByComponent; }

    // ---- Simulation arrays ----
    bool SetupMeshData(bool toWorldSpace, int flags, int tearMultiplier);
    // The cooked kit mesh, or null ("Failed cooking cloth").
    NxClothMesh* SetupClothDesc(NxClothDesc& desc, bool tearable);

    NxCloth* GetKitCloth() const { return m_Cloth; }
    NxScene* GetKitScene() const { return m_ClothScene; }
    const dynamic_array<uint16_t>& GetRemap() const { return m_Remap; }
    const Vector3f* GetRenderPositions() const { return m_RenderPositionsPtr; }
    const Vector3f* GetRenderNormals() const { return m_RenderNormalsPtr; }
    const uint16_t* GetRenderIndices() const { return m_RenderIndicesPtr; }
    size_t GetRenderArraySize() const { return m_RenderArraySize; }
    const dynamic_array<Vector2f>& GetUV0() const { return m_UV0; }
    const dynamic_array<Vector2f>& GetUV1() const { return m_UV1; }
    dynamic_array<ColorRGBA32>& GetColors() { return m_Colors; }
    const dynamic_array<Vector4f>& GetTangents() const { return m_Tangents; }
    const dynamic_array<Vector3f>& GetSimulationPositions() const { return m_Vertices; }
    const dynamic_array<Vector3f>& GetSimulationNormals() const { return m_Normals; }
    const dynamic_array<uint16_t>& GetSimulationIndices() const { return m_Indices; }
    uint32_t GetNumVerticesProcessed() const { return m_NumVertices; }
    uint32_t GetNumVerticesFromPhysics() const { return m_NumVerticesFromPhysics; }
    void SetNumVerticesFromPhysics(uint32_t count) { m_NumVerticesFromPhysics = count; }
    uint32_t GetNumVerticesForRendering() const { return m_NumVerticesForRendering; }
    uint32_t GetNumIndicesProcessed() const { return m_NumIndices; }
    uint32_t GetNumIndicesForRendering() const { return m_NumIndicesForRendering; }

    // The process-wide noise of the random acceleration; reset after every level load.
    static uint32_t NextRandom();
    static void ResetRandom();
    static void InitializeClass();
    static void CleanupClass();

protected:
    // Points the render copy's triangles at the vertices a tear split off.
    void FollowTornTriangles();
    // Stores a setting that changed and asks for a wake-up at the next step.
    template <class T> void StoreSetting(T& field, T value)
    {
        if (value != field)
        {
            field = value;
            m_NeedToWakeUp = true;
        }
    }
    // Settings outside their range are logged with the stated message and clamped.
    static float ClampUnit(float value);
    static float ClampAtLeastZero(float value);
    // The pause that matches the enabled state and the suspension counter.
    void ApplyPauseState();
    Vector3f NoisyAcceleration();
    void SetupMeshBuffers(NxClothDesc& desc);

    float m_BendingStiffness;
    float m_StretchingStiffness;
    float m_Damping;
    float m_Thickness;
    bool m_UseGravity;
    bool m_SelfCollision;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    PPtr<Mesh> m_Mesh;

    NxCloth* m_Cloth = nullptr;
    NxScene* m_ClothScene = nullptr;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<Vector3f> m_Normals;
    dynamic_array<uint16_t> m_Indices;
    dynamic_array<uint16_t> m_ParentIndices;
    dynamic_array<uint16_t> m_Remap;
    dynamic_array<Vector3f> m_RenderVertices;
    dynamic_array<Vector3f> m_RenderNormals;
    dynamic_array<uint16_t> m_RenderIndices;
    dynamic_array<Vector2f> m_UV0;
    dynamic_array<Vector2f> m_UV1;
    dynamic_array<ColorRGBA32> m_Colors;
    dynamic_array<Vector4f> m_Tangents;
    Vector3f* m_RenderPositionsPtr = nullptr;
    Vector3f* m_RenderNormalsPtr = nullptr;
    uint16_t* m_RenderIndicesPtr = nullptr;
    size_t m_RenderArraySize = 0;
    uint32_t m_NumVertices = 0;
    uint32_t m_NumVerticesFromPhysics = 0;
    uint32_t m_NumVerticesForRendering = 0;
    uint32_t m_NumIndices = 0;
    uint32_t m_NumIndicesFromPhysics = 0;
    uint32_t m_NumIndicesForRendering = 0;
    uint32_t m_NumParentIndices = 0;
    bool m_Split = false; // the simulation has split vertices since the arrays were prepared
    int m_SuspendCount = 0;
    bool m_PausedByComponent = false;
    bool m_NeedToWakeUp = false;
    ListNode m_FixedUpdateNode;
};
} // namespace Velto

void RegisterClass_Cloth();

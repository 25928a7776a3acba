// SkinnedCloth: the mesh of the skinned mesh renderer on its game object as a cloth that follows the
// skinned pose. Each frame the skinned vertices become the cloth's constraint positions (each vertex may
// stray its coefficient's distance), the root bone's motion becomes wind-like and inertial acceleration,
// and after the clothing scene's step the simulated positions go back into the skinned buffers.
// It lives in the global namespace because the physics interface names it so.
#pragma once

#include <vector>

#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Math/Matrix3x3.h"

class SkinnedMeshRenderer;

// Stored per simulated vertex; the layout of the kit's constraint coefficients.
struct ClothConstrainCoefficients
{
    float maxDistance;
    float maxDistanceBias;
    float collisionSphereRadius;
    float collisionSphereDistance;

    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(maxDistanceBias, "maxDistanceBias");
        transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
};
static_assert(sizeof(ClothConstrainCoefficients) == 16, "the kit's coefficient layout");

class SkinnedCloth : public Velto::Cloth
{
public:
    typedef Velto::Cloth Super;
    static constexpr ClothConstrainCoefficients kDefaultCoefficients = {0.05f, 0, 0.5f, 0};

    SkinnedCloth(ObjectMemLabel label, ObjectCreationMode mode);
    ~SkinnedCloth() override;
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kSkinnedClothClassID; }
    int GetClassIDVirtualInternal() const override { return kSkinnedClothClassID; }

    void Reset() override;
    void LateUpdate() override;
    // The frame step with the time manager's delta time and its inverse.
    void LateUpdateWithTime(float delta, float inverseDelta);
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void Create() override;
    void Cleanup() override;

    // From the skinning of the renderer's cloth (main thread).
    void SetUpSkinnedBuffers(void* vertices, void* normals, void* tangents, size_t stride);
    // From the clothing scene's job after its step (a worker).
    void ReadBackSkinnedBuffers();
    void SetupCoefficients();

    std::vector<ClothConstrainCoefficients>& GetCoefficients() { return m_Coefficients; }
    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    void SetWorldVelocityScale(float value) { m_WorldVelocityScale = value; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetWorldAccelerationScale(float value) { m_WorldAccelerationScale = value; }
    float GetBlendWeight() const { return m_InterpolationWeight; }
    float GetBlendTarget() const { return m_TargetInterpolationWeight; }
    void SetBlendTarget(float target, float time)
    {
        m_TargetInterpolationWeight = target;
        m_InterpolationTime = time;
    }
    // The acceleration handed to the kit by the last LateUpdate.
    const Vector3f& GetLastAcceleration() const { return m_LastAcceleration; }

private:
    SkinnedMeshRenderer* GetSkinnedMeshRenderer() const;
    Vector3f RootBonePosition() const;

    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    std::vector<ClothConstrainCoefficients> m_Coefficients;

    float m_InterpolationWeight = 0;
    float m_TargetInterpolationWeight = 1;
    float m_InterpolationTime = 0.1f;
    bool m_TeleportOnNextSkinning = true;
    Vector3f m_LastFramePosition;
    Vector3f m_LastFrameVelocity;
    Vector3f m_LastAcceleration;
    void* m_SkinnedVertices = nullptr;
    void* m_SkinnedNormals = nullptr;
    void* m_SkinnedTangents = nullptr;
    size_t m_SkinnedStride = 0;
    Matrix3x3f m_InverseRootRotation;
    ListNode m_LateUpdateNode;
};

void RegisterClass_SkinnedCloth();

// Shadow culling: the per-camera description of the region where shadows are drawn (ShadowCullData, built
// once per camera cull), the shadow-range tests, the shadow fade values for shaders, and per light the
// caster volume (at most ten planes: the frustum cut at the shadow distance, swept along or towards the
// light), the culling of the scene down to the casters and their parts (materials with a caster pass).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class Light;
class Shader;
struct CullResults;
struct ShaderReplaceData;
namespace Velto
{
class Material;
}

// The current quality level's shadow values (all off without quality settings).
struct ShadowQuality
{
    int shadows = 0;       // 0 none, 1 hard only, 2 hard and soft
    int resolution = 0;    // 0 low .. 3 very high
    int projection = 1;    // 0 fitted to the receivers, 1 stable
    int cascades = 1;
    float distance = 0.0f; // 0 disables shadows
};
ShadowQuality GetShadowQuality();

struct ShadowCullData
{
    Camera* camera;
    Matrix4x4f clipToWorldMatrix;
    Matrix4x4f cullingMatrix;
    Matrix4x4f worldToClipMatrix;
    Vector3f eyePosition;
    Vector3f viewDirection;
    float viewWidth;
    float viewHeight;
    float layerCullDistances[32];
    bool layerCullSpherical;
    float farPlaneOffset;
    Plane viewFrustumPlanes[6];
    Plane shadowFrustumPlanes[6];
    Vector3f sphereCentre;
    float sphereRadius;
    float sphereRadiusSquared;
    bool useSphere;
    float shadowDistance;
    float projectionNear;
    float projectionFar;
    float shadowDistanceRatio;
    CullResults* cullResults;
    SceneCullingParameters* sceneCullParameters;
    Shader* replacementShader;
    int32_t replacementTagID;
    bool replacementTagSet;
};

// The caster volume of one light or cascade.
struct ShadowCasterCull
{
    enum
    {
        kMaxPlanes = 10
    };
    Plane planes[kMaxPlanes];
    int32_t planeCount = 0;
};

struct ShadowCasterData
{
    const SceneNode* node;
    const AABB* worldAABB;
    size_t partsStart;
    size_t partsEnd;
    uint32_t visibleCascades;
};

struct ShadowCasterPartData
{
    int32_t subsetIndex;
    int32_t subShaderIndex;
    Shader* shader;
    Velto::Material* material;
};

typedef dynamic_array<ShadowCasterData> ShadowCasters;
typedef dynamic_array<ShadowCasterPartData> ShadowCasterParts;

// Frustum plane indices (left, right, bottom, top, near, far), all facing inwards.
enum
{
    kShadowPlaneLeft = 0,
    kShadowPlaneRight = 1,
    kShadowPlaneBottom = 2,
    kShadowPlaneTop = 3,
    kShadowPlaneNear = 4,
    kShadowPlaneFar = 5,
};

void SetupShadowCullData(Camera& camera, const Vector3f& eyePosition, const ShaderReplaceData& replacement,
                         SceneCullingParameters* sceneCullParameters, ShadowCullData& out);
bool CalculateSphericalShadowRange(const Camera& camera, Vector3f& centre, float& radius);
float CalculateShadowSphereOffset(const Camera& camera);
// The same from a field of view in degrees.
float CalculateShadowSphereOffset(float fieldOfView);
bool CalculateLightShadowFade(const Camera& camera, float shadowStrength, Vector4f& fade, Vector4f& centreAndType);
bool IsObjectWithinShadowRange(const ShadowCullData& data, const AABB& bounds);

// lightVector: the light's forward direction for directional lights, its position otherwise.
void CalculateShadowCasterCull(const Plane frustumPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
                               float nearScale, float farScale, int lightType, const Vector3f& lightVector,
                               ShadowCasterCull& out, const bool alreadyTested[6]);
void CalculateShadowCasterCull(const Plane frustumPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
                               float nearScale, float farScale, int lightType, const Light& light,
                               ShadowCasterCull& out);

void CullShadowCasters(const Light& light, const ShadowCullData& data, bool excludeLightmapped,
                       CullingOutput& output);
void GenerateShadowCasterParts(const Light& light, const ShadowCullData& data, const CullingOutput& output,
                               MinMaxAABB& casterBounds, ShadowCasters& casters, ShadowCasterParts& parts);

// The light's world position, its forward direction and its light-to-world matrix without scale.
Vector3f GetShadowLightPosition(const Light& light);
Vector3f GetShadowLightForward(const Light& light);
Matrix4x4f GetShadowLightToWorld(const Light& light);

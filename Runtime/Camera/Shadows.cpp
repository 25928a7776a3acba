// Shadow culling: the camera's shadow region, range tests, fade values, caster volumes and caster lists.
#include "Runtime/Camera/Shadows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
// Clip-space directions of the six frustum planes, and the ring of side planes in which neighbours share
// an edge.
const Vector3f kShadowPlaneDirs[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0),
                                      Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
// Opposite sides sit two places apart, so stepping to the next entry, with wrap-around modulo
// four, visits the four near-to-far edges once each and never pairs left with right or bottom with
// top.
const int kShadowSideRing[4] = {kShadowPlaneLeft, kShadowPlaneBottom, kShadowPlaneRight, kShadowPlaneTop};

// Undoes the perspective divide. A point whose w is almost zero has no finite position, so the
// world origin comes back instead of a division by zero.
Vector3f ClipToWorldPoint(const Matrix4x4f& clipToWorld, const Vector3f& p)
{
    const Vector4f h = clipToWorld.MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
    if (std::fabs(h.w) <= 1e-7f)
        return Vector3f(0, 0, 0);
    return Vector3f(h.x / h.w, h.y / h.w, h.z / h.w);
}

// False means there was no room and the plane was dropped. Callers then stop, which leaves a
// volume with fewer planes: it lets more casters through but loses none that are needed.
bool AddCasterPlane(ShadowCasterCull& out, const Plane& plane)
{
    if (out.planeCount >= ShadowCasterCull::kMaxPlanes)
        return false;
    out.planes[out.planeCount++] = plane;
    return true;
}

// The plane through the frustum edge shared by planes a and b (its ends along plane c's direction), swept
// along the light. False when the caster volume is full.
bool AddShadowCasterCullPlane(const Plane* planes, const Matrix4x4f& clipToWorld, const Vector3f& eye, float nearScale,
                              float farScale, int lightType, const Vector3f& lightVector, int a, int b, int c,
                              ShadowCasterCull& out)
{
    // Adding two plane directions gives the clip-space middle of their shared edge, and stepping
    // both ways along c gives its ends. Left, bottom and far give (-1,-1,0), then the ends
    // (-1,-1,-1) and (-1,-1,1).
    const Vector3f centre = kShadowPlaneDirs[a] + kShadowPlaneDirs[b];
    const Vector3f ends[2] = {centre - kShadowPlaneDirs[c], centre + kShadowPlaneDirs[c]};
    // Each end moves along its frustum edge, from the near plane's corner towards the far plane's, to the scaled
    // distance along the view. The edges of a perspective frustum meet at the eye, so this is the eye-relative
    // scale; those of an orthographic one are parallel, and scaling about the eye would draw them in sideways.
    const Vector3f nearCentre = ClipToWorldPoint(clipToWorld, Vector3f(0, 0, -1));
    const Vector3f view = NormalizeSafe(ClipToWorldPoint(clipToWorld, Vector3f(0, 0, 1)) - nearCentre);
    Vector3f world[2];
    for (int i = 0; i < 2; ++i)
    {
        const Vector3f onNear = ClipToWorldPoint(clipToWorld, Vector3f(ends[i].x, ends[i].y, -1.0f));
        const Vector3f onFar = ClipToWorldPoint(clipToWorld, Vector3f(ends[i].x, ends[i].y, 1.0f));
        const float nearDepth = Dot(onNear - eye, view), farDepth = Dot(onFar - eye, view);
        // Ends on the near side take nearScale, the others farScale. With depths 0.3 and 1000 and
        // a farScale of 0.15, a far end is wanted at depth 150, which is (150 - 0.3) / 999.7, or
        // about 0.15 of the way along the edge.
        const float depth = ends[i].z < 0.0f ? nearScale * nearDepth : farScale * farDepth;
        const float span = farDepth - nearDepth;
        // Near and far points at the same depth leave nothing to interpolate over, so the unscaled
        // corner is used.
        world[i] = std::fabs(span) > 1e-12f ? onNear + (onFar - onNear) * ((depth - nearDepth) / span)
                                            : ClipToWorldPoint(clipToWorld, ends[i]);
    }
    // Frustum planes face inwards, so the sum of the two normals points into the volume. Both
    // branches use it to choose the sign of the new normal, since a cross product may come out
    // either way.
    const Vector3f sides = planes[a].GetNormal() + planes[b].GetNormal();
    if (lightType == kLightDirectional)
    {
        Vector3f e = world[1] - world[0];
        const float length = Magnitude(e);
        e = length > 0.0f ? e / length : Vector3f(0, 0, 0);
        Vector3f n = Cross(e, lightVector);
        const float nl = Magnitude(n);
        // A light running along the edge sweeps it into a line, not a plane. Returning true
        // without adding one tells the caller to carry on with the next edge; false would end the
        // whole calculation.
        if (nl < 0.001f)
            return true;
        n = n / nl;
        if (Dot(n, sides) < 0.0f)
            n = -n;
        // The distance is worked out after the possible flip, so that the plane passes through
        // world[0]. It holds world[1] as well, because n is perpendicular to the edge.
        return AddCasterPlane(out, Plane(n, -Dot(n, world[0])));
    }
    // For a light with a position, the plane is the one through both ends of the edge and the
    // light itself.
    const Vector3f e = world[1] - world[0];
    Vector3f n = Cross(e, lightVector - world[0]);
    const float nl = Magnitude(n);
    // A light on the line of the edge gives no normal; a zero plane culls nothing.
    n = nl > 0.0f ? n / nl : Vector3f(0, 0, 0);
    Plane plane(n, -Dot(n, world[0]));
    // Here the plane already exists, so normal and distance are negated together: the same plane,
    // facing the other way.
    if (Dot(n, sides) < 0.0f)
        plane = Plane(-n, -plane.GetDistance());
    return AddCasterPlane(out, plane);
}

// What stays the same for one light while its candidates are tested. cullData is borrowed and has
// to outlive the context; lightSphere is read for point lights only.
struct ShadowCullContext
{
    const ShadowCullData* cullData;
    bool excludeLightmapped;
    uint32_t layerMask;
    Sphere lightSphere;
};

// The tests shared by directional, point and spot lights, true meaning keep. Cheap flag and layer
// checks come before the distance test on the bounds.
bool CullCastersCommon(const ShadowCullContext& context, const SceneNode& node, const AABB& bounds)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || !renderer->GetCastShadows())
        return false;
    if (context.excludeLightmapped && renderer->IsLightmappedForShadows())
        return false;
    // Masking to 0..31 keeps both the shift and the index into the 32 layer distances in range.
    const uint32_t layer = uint32_t(node.layer) & 31u;
    if ((context.layerMask & (1u << layer)) == 0)
        return false;
    const ShadowCullData& data = *context.cullData;
    // Zero means the layer has no cull distance of its own, so the caster is kept at this point.
    const float limit = data.layerCullDistances[layer];
    if (limit == 0.0f)
        return true;
    if (data.layerCullSpherical)
        return SqrMagnitude(bounds.GetCenter() - data.eyePosition) <= limit * limit;
    // The shadow far plane moved to the layer's distance: the normal stays and the limit is added
    // to farPlaneOffset, the same sum SetupShadowCullData uses for the camera's far plane.
    const Plane plane(data.shadowFrustumPlanes[kShadowPlaneFar].GetNormal(), limit + data.farPlaneOffset);
    return IntersectAABBPlaneBounds(bounds, &plane, 1);
}

// The spot light's volume as a world-to-clip matrix.
Matrix4x4f SpotLightVolume(const Light& light)
{
    // Read the product from right to left: world to light space, z mirrored because the projection
    // looks down negative z, then the cone projected out to the light's range. The near distance
    // is tiny but not zero, as a perspective projection needs.
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.GetSpotCotangent(), 0.0001f, light.GetRange());
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    return projection * flip * light.GetWorldToLocalMatrix();
}
} // namespace

// Reads the services afresh on each call and caches nothing, so the functions below that call it
// each work from their own copy.
ShadowQuality GetShadowQuality()
{
    LightingServices& services = GetLightingServices();
    ShadowQuality quality;
    quality.shadows = services.GetQualityShadows();
    quality.resolution = services.GetQualityShadowResolution();
    quality.projection = services.GetQualityShadowProjection();
    quality.cascades = services.GetQualityShadowCascades();
    quality.distance = services.GetQualityShadowDistance();
    return quality;
}

// The transform of the game object wins; a light without one falls back to the position it stores
// itself.
Vector3f GetShadowLightPosition(const Light& light)
{
    const Velto::GameObject* go = light.GetGameObjectPtr();
    return go != nullptr ? go->GetTransform().GetPosition() : light.GetWorldPosition();
}

Vector3f GetShadowLightForward(const Light& light)
{
    return light.GetWorldDirection();
}

// Without a game object there is no transform to ask, so the light's world-to-local matrix is
// inverted instead.
Matrix4x4f GetShadowLightToWorld(const Light& light)
{
    const Velto::GameObject* go = light.GetGameObjectPtr();
    if (go != nullptr)
        return go->GetTransform().GetLocalToWorldMatrixNoScale();
    Matrix4x4f m = light.GetWorldToLocalMatrix();
    m.Invert_Full();
    return m;
}

// The share of the shadow distance by which the shadow sphere moves forward, falling linearly as
// the view widens: 60 degrees gives about 0.267, 90 gives 0.2, and 180 or more gives 0. A negative
// angle is held at 0.4.
float CalculateShadowSphereOffset(float fieldOfView)
{
    const float x = 1.0f - fieldOfView / 180.0f;
    if (x < 0.0f)
        return 0.0f;
    if (x > 1.0f)
        return 0.4f;
    return 0.4f * x;
}

float CalculateShadowSphereOffset(const Camera& camera)
{
    return CalculateShadowSphereOffset(camera.GetFov());
}

// Gives the sphere used by the stable projection. For any other projection it returns false and
// leaves centre and radius untouched, so callers set their defaults beforehand.
bool CalculateSphericalShadowRange(const Camera& camera, Vector3f& centre, float& radius)
{
    const ShadowQuality quality = GetShadowQuality();
    if (quality.projection != 1)
        return false;
    centre = camera.GetPosition();
    const float r = std::min(camera.GetFar(), quality.distance);
    const float offset = CalculateShadowSphereOffset(camera);
    // The camera looks down its negative z axis. Normalising removes any scale in the matrix; a
    // degenerate axis becomes zero, which leaves the centre at the camera.
    Vector3f forward = camera.GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0, 0, -1));
    const float length = Magnitude(forward);
    forward = length > 1e-5f ? forward / length : Vector3f(0, 0, 0);
    centre += forward * (offset * r);
    // Shrinking the radius by the same share as the shift keeps the front of the sphere at r. With
    // r = 100 and 90 degrees, the centre lies 20 ahead and the radius is 80, so it reaches 100
    // ahead and 60 behind.
    radius = (1.0f - offset) * r;
    return true;
}

// Packs the fade as a linear ramp: distance * fade.z + fade.w is 0 where fading starts and 1 at
// the edge of the shadow range. Returns whether that range is a sphere.
bool CalculateLightShadowFade(const Camera& camera, float shadowStrength, Vector4f& fade, Vector4f& centreAndType)
{
    const ShadowQuality quality = GetShadowQuality();
    const float d = std::min(camera.GetFar(), quality.distance);
    Vector3f centre = camera.GetPosition();
    // The camera position and plain shadow distance are the values that remain when the range is
    // not spherical.
    float r = d;
    const bool sphere = CalculateSphericalShadowRange(camera, centre, r);
    fade.x = 1.0f - shadowStrength;
    if (r > 0.0f)
    {
        fade.y = camera.GetFar() / d;
        // The ramp takes up the last fifth of the shadow distance. With d = 100 and a sphere of
        // radius 80 it starts at 60, so fade.z = 0.05 and fade.w = -3: 0 at 60, 1 at 80.
        const float a = r - 0.2f * d;
        fade.z = 1.0f / (r - a);
        fade.w = -a * fade.z;
    }
    else
    {
        // An empty range would divide by zero. A slope of 0 and an offset of 1 make the ramp 1 at
        // every distance, which is fully faded.
        fade.y = std::numeric_limits<float>::infinity();
        fade.z = 0.0f;
        fade.w = 1.0f;
    }
    centreAndType = Vector4f(centre.x, centre.y, centre.z, sphere ? 1.0f : 0.0f);
    return sphere;
}

// Fills the description in dependent steps: the matrices first, then the choice of culling matrix,
// then the planes taken from it, and last the sphere and layer limits. The camera and
// sceneCullParameters are stored as pointers, so both must outlive out.
void SetupShadowCullData(Camera& camera, const Vector3f& eyePosition, const ShaderReplaceData& replacement,
                         SceneCullingParameters* sceneCullParameters, ShadowCullData& out)
{
    const ShadowQuality quality = GetShadowQuality();
    const Rectf rect = camera.GetCameraRect(true);
    out.camera = &camera;
    out.eyePosition = eyePosition;
    out.viewWidth = rect.width;
    out.viewHeight = rect.height;
    out.shadowDistance = std::min(camera.GetFar(), quality.distance);
    const Vector3f z = camera.GetCameraToWorldMatrix().GetAxisZ();
    const float zl = Magnitude(z);
    out.viewDirection = zl < 0.00001f ? Vector3f(0, 0, 0) : -(z / zl);
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    // The shadow distance as a fraction of the projection's far distance; CullShadowCasters passes
    // it on as farScale. A far distance of zero gives 0 and avoids the division.
    out.shadowDistanceRatio = out.projectionFar != 0.0f ? out.shadowDistance / out.projectionFar : 0.0f;
    out.worldToClipMatrix = camera.GetWorldToClipMatrix();
    out.cullResults = nullptr;
    out.clipToWorldMatrix = out.worldToClipMatrix;
    out.clipToWorldMatrix.Invert_Full();

    // A projection whose far corners are not the near ones pushed out from the eye is a custom one: shadows
    // then cull with the camera's own perspective.
    Vector3f corners[8];
    GetFrustumPoints(out.clipToWorldMatrix, corners);
    // In a perspective centred on the eye, scaling a near corner by far / near lands on its far
    // corner. With near 0.3 and far 300 the ratio is 1000. An orthographic corner 5 units to the
    // side would be predicted at 5000 though it stays at 5, so such a view takes the custom branch
    // too.
    const float ratio = out.projectionNear != 0.0f ? out.projectionFar / out.projectionNear : 0.0f;
    bool custom = false;
    for (int i = 0; i < 4 && !custom; ++i)
    {
        const Vector3f predicted = eyePosition + (corners[i] - eyePosition) * ratio;
        // Both sides are squared, so 0.01 allows an error of a tenth of the length of the edge
        // between the two corners.
        if (SqrMagnitude(predicted - corners[i + 4]) > 0.01f * SqrMagnitude(corners[i] - corners[i + 4]))
            custom = true;
    }
    if (custom)
    {
        Matrix4x4f projection;
        camera.GetImplicitProjectionMatrix(camera.GetNear(), camera.GetFar(), projection);
        out.cullingMatrix = projection * camera.GetWorldToCameraMatrix();
        // clipToWorldMatrix has to follow cullingMatrix: the caster volume takes its edges from
        // the first and its planes from the second, and they must describe the same frustum.
        // worldToClipMatrix keeps the camera's real projection.
        out.clipToWorldMatrix = out.cullingMatrix;
        out.clipToWorldMatrix.Invert_Full();
    }
    else
        out.cullingMatrix = out.worldToClipMatrix;

    // The far plane is placed at the shadow distance. farPlaneOffset is filled in by this call and
    // is needed below and in the layer distance test, where other distances are added to it.
    camera.CalculateFrustumPlanes(out.shadowFrustumPlanes, out.cullingMatrix, out.shadowDistance, out.farPlaneOffset,
                                  true);
    for (int i = 0; i < 6; ++i)
        out.viewFrustumPlanes[i] = out.shadowFrustumPlanes[i];
    // The two sets of planes differ in this one alone: the view frustum reaches to the camera's
    // far distance.
    out.viewFrustumPlanes[kShadowPlaneFar].m_Distance = out.farPlaneOffset + camera.GetFar();

    out.sphereCentre = Vector3f(0, 0, 0);
    // Defaults for a range that is not spherical. The radius is huge, yet its square, 1e30, still
    // fits in a float.
    out.sphereRadius = 1e15f;
    out.useSphere = CalculateSphericalShadowRange(camera, out.sphereCentre, out.sphereRadius);
    out.sphereRadiusSquared = out.sphereRadius * out.sphereRadius;

    const float* distances = camera.GetLayerCullDistances();
    for (int i = 0; i < 32; ++i)
        out.layerCullDistances[i] = distances[i];
    out.layerCullSpherical = camera.GetLayerCullSpherical();
    out.replacementShader = replacement.replacementShader;
    out.replacementTagID = replacement.replacementTagID;
    out.replacementTagSet = replacement.replacementTagSet != 0;
    out.sceneCullParameters = sceneCullParameters;
}

// A box whose centre is inside the sphere is accepted at once; the full box test is left for those
// near or beyond the rim. Without a sphere only the shadow far plane counts, so a box beside or
// behind the view is still in range.
bool IsObjectWithinShadowRange(const ShadowCullData& data, const AABB& bounds)
{
    if (data.useSphere)
    {
        if (SqrMagnitude(bounds.GetCenter() - data.sphereCentre) < data.sphereRadiusSquared)
            return true;
        return IntersectAABBSphere(bounds, Sphere(data.sphereCentre, data.sphereRadius));
    }
    return IntersectAABBPlaneBounds(bounds, &data.shadowFrustumPlanes[kShadowPlaneFar], 1);
}

// Builds the region from which a caster can throw a shadow into the frustum. Planes the light
// leaves through are kept, planes it enters through are dropped, and each edge between the two
// kinds is swept along the light to close the gap. When the volume is full it stops early, and the
// result is then larger than needed.
void CalculateShadowCasterCull(const Plane frustumPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
                               float nearScale, float farScale, int lightType, const Vector3f& lightVector,
                               ShadowCasterCull& out, const bool alreadyTested[6])
{
    out.planeCount = 0;
    bool facing[6], usable[6];
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = frustumPlanes[i];
        if (lightType == kLightDirectional)
        {
            // Normals face inwards, so a negative product means the light travels out through this
            // plane and nothing beyond it can shade the inside. For a level camera and light
            // straight down, the bottom plane is kept and the top one dropped, so objects above
            // the view still cast into it.
            facing[i] = Dot(plane.GetNormal(), lightVector) < 0.0f;
            usable[i] = true;
        }
        else
        {
            // The signed distance of the light from the plane, positive inside. A light clearly
            // outside shines in through this plane, so it is not kept, but its edges may be swept.
            const float h = plane.GetDistanceToPoint(lightVector);
            if (h <= -0.01f)
            {
                facing[i] = false;
                usable[i] = true;
                continue;
            }
            facing[i] = true;
            // Within 0.01 of the plane the light lies practically in it, and sweeping its edges
            // would give unstable normals. The plane itself is kept, but marked unusable for
            // edges.
            usable[i] = h >= 0.01f;
            // A light slightly outside pushes the plane outwards until it passes through the
            // light. At h = -0.004 the distance grows by 0.004.
            if (h < 0.0f)
                plane.m_Distance -= h;
        }
        if (facing[i] && !alreadyTested[i] && !AddCasterPlane(out, plane))
            return;
    }
    for (int j = 0; j < 4; ++j)
    {
        const int a = kShadowSideRing[j], b = kShadowSideRing[(j + 1) % 4];
        // An edge belongs to the outline seen from the light only when exactly one of its two
        // planes is kept. Edges between two kept or two dropped planes add nothing.
        if (alreadyTested[a] || facing[a] == facing[b] || !usable[a] || !usable[b])
            continue;
        if (!AddShadowCasterCullPlane(frustumPlanes, clipToWorld, eye, nearScale, farScale, lightType, lightVector, a,
                                      b, kShadowPlaneFar, out))
            return;
    }
    // The near and far planes each share an edge with all four sides. These come last, so they are
    // the first to be lost if the volume fills up.
    for (const int p : {int(kShadowPlaneNear), int(kShadowPlaneFar)})
    {
        if (alreadyTested[p])
            continue;
        for (int l = 0; l < 4; ++l)
        {
            const int b = kShadowSideRing[l];
            if (facing[p] == facing[b] || !usable[p] || !usable[b])
                continue;
            // The next side in the ring is perpendicular to b in clip space, so it gives the
            // direction along this edge: for left it is bottom, and the ends are the top and
            // bottom corners.
            if (!AddShadowCasterCullPlane(frustumPlanes, clipToWorld, eye, nearScale, farScale, lightType, lightVector,
                                          p, b, kShadowSideRing[(l + 1) % 4], out))
                return;
        }
    }
}

// Looks up the vector the light type calls for, a direction for directional lights and a position
// otherwise, and marks no plane as already tested.
void CalculateShadowCasterCull(const Plane frustumPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
                               float nearScale, float farScale, int lightType, const Light& light,
                               ShadowCasterCull& out)
{
    const bool none[6] = {false, false, false, false, false, false};
    const Vector3f vector = lightType == kLightDirectional ? GetShadowLightForward(light) : GetShadowLightPosition(light);
    CalculateShadowCasterCull(frustumPlanes, clipToWorld, eye, nearScale, farScale, lightType, vector, out, none);
}

// Works in two stages: the scene is culled against the light's caster volume, then the lists in
// output are thinned by the tests for each object. Without scene parameters or a camera it returns
// with output as it was.
void CullShadowCasters(const Light& light, const ShadowCullData& data, bool excludeLightmapped, CullingOutput& output)
{
    if (data.sceneCullParameters == nullptr || data.camera == nullptr)
        return;
    const int type = light.GetType();
    ShadowCasterCull volume;
    CalculateShadowCasterCull(data.shadowFrustumPlanes, data.clipToWorldMatrix, data.eyePosition, 1.0f,
                              data.shadowDistanceRatio, type, light, volume);

    // A copy, because the planes and light direction set below belong to this light, while the
    // shared parameters serve the other lights of the camera.
    SceneCullingParameters parameters = *data.sceneCullParameters;
    data.camera->CalculateCustomCullingParameters(parameters, volume.planes, volume.planeCount);
    // Occlusion culling for shadows builds on the camera's own visibility result, so it needs that
    // result as well as the flag; otherwise the plain scene cull runs.
    if (type == kLightDirectional && parameters.useOcclusionCulling && data.sceneCullParameters->sceneVisbilityForShadowCulling)
    {
        parameters.lightDir = GetShadowLightToWorld(light).MultiplyVector3(Vector3f(0, 0, -1));
        CullShadowCastersWithUmbra(*data.sceneCullParameters,
                                   data.sceneCullParameters->sceneVisbilityForShadowCulling->sceneCullingOutput,
                                   parameters, output);
    }
    else
        CullSceneWithoutUmbra(parameters, output);

    ShadowCullContext context;
    context.cullData = &data;
    context.excludeLightmapped = excludeLightmapped;
    // An object casts only if its layer is in both the light's mask and the camera's.
    context.layerMask = light.GetCullingMask() & data.camera->GetCullingMask();
    context.lightSphere = Sphere(GetShadowLightPosition(light), light.GetRange());
    Plane spotPlanes[6];
    Matrix4x4f spotVolume;
    if (type == kLightSpot)
    {
        spotVolume = SpotLightVolume(light);
        ExtractProjectionPlanes(spotVolume, spotPlanes);
    }

    for (int source = 0; source < kVisibleListCount; ++source)
    {
        IndexList& list = output.visible[source];
        const SceneNode* nodes = data.sceneCullParameters->renderers[source].nodes;
        const AABB* bounds = data.sceneCullParameters->renderers[source].bounds;
        // Survivors are moved to the front of the same list in their old order. kept cannot pass
        // k, so no unread entry is overwritten: 4, 7, 9 with 7 rejected becomes 4, 9 and size 2.
        int kept = 0;
        for (int k = 0; k < list.size; ++k)
        {
            const int index = list.indices[k];
            const SceneNode& node = nodes[index];
            const AABB& box = bounds[index];
            bool keep = true;
            if (type == kLightDirectional)
                keep = CullCastersCommon(context, node, box);
            else if (type == kLightPoint)
                keep = CullCastersCommon(context, node, box) && IntersectAABBSphere(box, context.lightSphere);
            else if (type == kLightSpot)
            {
                keep = CullCastersCommon(context, node, box) && IntersectAABBFrustumFull(box, spotPlanes);
                if (keep && node.renderer != nullptr)
                {
                    // The world box of a rotated object can be much larger than the object. Taking
                    // the planes from the volume times the object's world matrix puts them in its
                    // local space, where the tighter local box is tested.
                    const TransformInfo& info = node.renderer->GetUpdatedTransformInfo();
                    Plane local[6];
                    ExtractProjectionPlanes(spotVolume * info.worldMatrix, local);
                    keep = IntersectAABBFrustumFull(info.localAABB, local);
                }
            }
            if (keep)
                list.indices[kept++] = index;
        }
        list.size = kept;
    }
}

// Appends to casters and parts without clearing them. Each caster owns the run of parts from
// partsStart up to but not including partsEnd, and points into the scene's node and bounds arrays,
// which must stay in place while the casters are used.
void GenerateShadowCasterParts(const Light& light, const ShadowCullData& data, const CullingOutput& output,
                               MinMaxAABB& casterBounds, ShadowCasters& casters, ShadowCasterParts& parts)
{
    RenderMaterials* materials = GetRenderMaterials();
    if (materials == nullptr || data.sceneCullParameters == nullptr)
        return;
    const bool directional = light.GetType() == kLightDirectional;
    for (int source = 0; source < kVisibleListCount; ++source)
    {
        const IndexList& list = output.visible[source];
        const SceneNode* nodes = data.sceneCullParameters->renderers[source].nodes;
        const AABB* bounds = data.sceneCullParameters->renderers[source].bounds;
        for (int k = 0; k < list.size; ++k)
        {
            const int index = list.indices[k];
            const SceneNode& node = nodes[index];
            const AABB& box = bounds[index];
            BaseRenderer* renderer = node.renderer;
            if (renderer == nullptr)
                continue;
            // Tested against the frustum that reaches to the camera's far distance, not the shadow
            // distance. For point and spot lights it is false, so casterBounds stays as passed in.
            const bool inView = directional && IntersectAABBFrustumFull(box, data.viewFrustumPlanes);
            const size_t first = parts.size();
            const int materialCount = renderer->GetMaterialCount();
            for (int i = 0; i < materialCount; ++i)
            {
                Velto::Material* material = materials->ResolveMaterial(renderer->GetMaterial(i).GetInstanceID());
                if (material == nullptr)
                    continue;
                Shader* shader = materials->GetShader(*material);
                if (shader == nullptr)
                    continue;
                int subShader = 0;
                Shader* used = shader;
                if (data.replacementShader != nullptr)
                {
                    if (data.replacementTagSet)
                    {
                        // The tag is read from the object's own shader and then matched in the
                        // replacement. A missing tag, or a value the replacement has no subshader
                        // for, skips this material alone. With no tag set, the replacement's
                        // subshader 0 is used.
                        const int value = materials->GetShaderTag(*shader, data.replacementTagID, true);
                        if (value == -1)
                            continue;
                        subShader = materials->GetSubShaderWithTagValue(*data.replacementShader,
                                                                        data.replacementTagID, value);
                        if (subShader == -1)
                            continue;
                    }
                    used = data.replacementShader;
                }
                else
                    subShader = materials->GetActiveSubShaderIndex(*shader);
                // The check is made on the shader that will really draw, so a replacement without
                // a caster pass removes the part even if the original has one.
                if (!materials->HasShadowCasterPass(*used, subShader))
                    continue;
                ShadowCasterPartData& part = parts.push_back();
                part.subsetIndex = renderer->GetSubsetIndex(i);
                part.subShaderIndex = subShader;
                part.shader = used;
                part.material = material;
            }
            // No material produced a part, so no caster is added, and each caster in the list has
            // at least one part.
            if (parts.size() == first)
                continue;
            ShadowCasterData& caster = casters.push_back();
            caster.node = &node;
            caster.worldAABB = &box;
            caster.partsStart = first;
            caster.partsEnd = parts.size();
            caster.visibleCascades = 1;
            if (inView)
                casterBounds.Encapsulate(MinMaxAABB(box));
        }
    }
}

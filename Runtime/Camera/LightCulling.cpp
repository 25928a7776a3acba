// Light culling: the camera's active lights from the light manager's list, their screen rectangles and
// near/far crossings, and the per-object light lists (cheap mask and box tests first, then the exact cone
// or sphere test in the object's space).
#include "Runtime/Camera/LightCulling.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/HullClipping.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Compared with the rendererType passed to CullPerObjectLights; IsPointLightCulled skips its
// sphere test for this value.
const int kSpriteRendererType = 4;

struct LocalLight
{
    Light* light;
    Vector3f centre;
    float radius;
    float fade;
};

// Distance of p in front of the camera along the view axis, negative behind it. The near, far and
// shadow distances are compared with this value, so viewDirection has to be of unit length.
float EyeDepth(const LightCullingInput& input, const Vector3f& p)
{
    return Dot(input.viewDirection, p) - Dot(input.viewDirection, input.viewPosition);
}

// Ranks directional lights so that FindAndCullActiveLights can pick the main one. A result of 0
// means the light can't be chosen, because the search there starts at 0 and needs a strictly
// larger value.
float DirectionalImportance(const Light& light)
{
    if (light.GetRenderMode() == kLightRenderModeNotImportant || light.GetType() == kLightArea || light.IsBakedOnly())
        return 0.0f;
    const ColorRGBAf& c = light.GetColor();
    float importance = light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
    // A light with shadows outranks a much brighter one without: brightness 0.1 becomes 1.6 and
    // beats an unshadowed 1.5.
    if (light.GetShadowType() != 0)
        importance *= 16.0f;
    return importance;
}

void FillCommon(ActiveLight& a, Light& light)
{
    // Only the pointer is kept, so the Light has to outlive the active list that is built from it.
    a.light = &light;
    a.lightmapMode = light.GetLightmappingForRender();
    a.cullingMask = light.GetCullingMask();
    a.hasCookie = light.HasCookie();
    a.renderMode = light.GetRenderMode();
    a.kind = light.GetType();
}

void SetupDirectional(ActiveLight& a, Light& light)
{
    FillCommon(a, light);
    a.shadowsPossible = true;
    a.onScreen = true;
    a.offScreen = false;
    a.crossesNearPlane = a.crossesFarPlane = false;
    // A directional light reaches everything, so its box is infinite and its rectangle is the full
    // viewport. CullPerObjectLights tests only its mask and lightmap mode.
    a.bounds = AABB(Vector3f(0, 0, 0), Vector3f::infinityVec);
    a.screenRect = Rectf(0, 0, 1, 1);
    a.fade = 1.0f;
}

// Fills the entry of one spot or point light: first the shared fields, then the near and far
// crossings, the world box and whether shadows are possible. It can still clear onScreen, but
// offScreen keeps the value passed in, and so does the run in which the caller counts the light.
void SetupActiveLocalLight(const LightCullingInput& input, Light& light, const LocalLight& sphere, const Rectf& rect,
                           bool onScreen, ActiveLight& a)
{
    FillCommon(a, light);
    a.screenRect = rect;
    a.onScreen = onScreen;
    a.offScreen = !onScreen;
    a.fade = sphere.fade;
    const float depth = EyeDepth(input, sphere.centre);
    // Both planes are pulled slightly inwards so that a light just touching one counts as crossing
    // it: 0.3 becomes 0.3003 and 1000 becomes 999.
    const float nearPlane = input.nearClip * 1.001f;
    const float farPlane = input.farClip * 0.999f;
    float nearest;
    if (light.GetType() == kLightPoint)
    {
        a.bounds = AABB(sphere.centre, Vector3f(sphere.radius, sphere.radius, sphere.radius));
        // The crossing tests widen the radius by 1.27, while nearest below uses the plain radius.
        // With radius 10 at depth 12 the test sees 12 - 12.7 = -0.7 and reports a near crossing,
        // although the sphere itself starts at depth 2.
        a.crossesNearPlane = depth - 1.27f * sphere.radius <= nearPlane;
        a.crossesFarPlane = depth + 1.27f * sphere.radius >= farPlane;
        nearest = depth - sphere.radius;
    }
    else
    {
        SpotLightBounds cone;
        // The light supplies only its world-to-local matrix, so it is inverted to bring the cone's
        // points into world space.
        Matrix4x4f lightToWorld = light.GetWorldToLocalMatrix();
        lightToWorld.Invert_Full();
        CalculateSpotLightBounds(light.GetRange(), light.GetSpotCotangent(), lightToWorld, cone);
        MinMaxAABB box;
        float minDepth = 1e30f, maxDepth = -1e30f;
        for (const Vector3f& p : cone.points)
        {
            box.Encapsulate(p);
            const float d = EyeDepth(input, p);
            minDepth = std::min(minDepth, d);
            maxDepth = std::max(maxDepth, d);
        }
        a.crossesNearPlane = minDepth <= nearPlane;
        a.crossesFarPlane = maxDepth >= farPlane;
        // The nearest point of the cone and the front of its bounding sphere both limit how close
        // the light can come, so the larger of the two is the tighter bound.
        nearest = std::max(minDepth, depth - sphere.radius);
        if (nearest > input.farClip)
        {
            a.onScreen = false;
            a.screenRect = Rectf(0, 0, 0, 0);
        }
        a.bounds = AABB(box);
    }
    // Shadows need the light to start before the shadow distance. If the camera is inside the
    // light, nearest can be negative and pass this test even with a shadow distance of 0; the
    // comparison with nearClip below then turns shadows off.
    if (nearest >= input.shadowDistance)
        a.shadowsPossible = false;
    else
    {
        a.shadowsPossible = input.shadowDistance > input.nearClip;
        // Two spheres whose centres are further apart than the sum of their radii don't touch, so
        // no shadow from this light falls inside the shadow sphere.
        if (a.shadowsPossible && input.useShadowSphere &&
            Magnitude(sphere.centre - input.shadowSphereCenter) > sphere.radius + input.shadowSphereRadius)
            a.shadowsPossible = false;
    }
    if (a.lightmapMode == kLightmappingAuto && !a.shadowsPossible)
    {
        a.onScreen = false;
        a.screenRect = Rectf(0, 0, 0, 0);
    }
}

// Builds a matrix from the object's space straight to the light's clip space. The planes extracted
// from it therefore lie in the object's space, and the local box can be tested as it is, which
// fits tighter than its world box.
bool IsSpotLightCulled(const ActiveLight& a, const AABB& localBounds, const Matrix4x4f& localToWorld)
{
    const Light& light = *a.light;
    Matrix4x4f projection;
    // The near plane follows the range but never drops below 1e-4, so it stays positive for short
    // ranges: range 50 gives 5e-4, while range 5 would give 5e-5 and is raised to 1e-4.
    projection.SetPerspectiveCotan(light.GetSpotCotangent(), std::max(light.GetRange() * 1e-5f, 1e-4f),
                                   light.GetRange());
    Matrix4x4f flip;
    // Negates z between the light's space and the projection, because the two look along opposite
    // z directions.
    flip.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f m = projection * flip * light.GetWorldToLocalMatrix() * localToWorld;
    Plane planes[6];
    ExtractProjectionPlanes(m, planes);
    return !IntersectAABBFrustumFull(localBounds, planes);
}

// Moves the light's sphere into the object's space and tests it against the local box. One
// invScale serves all axes, so the result is exact only for uniformly scaled objects.
bool IsPointLightCulled(const ActiveLight& a, const AABB& localBounds, const Matrix4x4f& o, float invScale,
                        int rendererType)
{
    if (rendererType == kSpriteRendererType)
        return false;
    const Vector3f d = a.light->GetWorldPosition() - o.GetPosition();
    // The matrix axes carry the scale, so each dot product holds it twice and invScale squared
    // removes it. At scale 2, a light 4 units away along x gives 8, and 8 * 0.25 = 2 local units;
    // a range of 10 becomes 5.
    const float s2 = invScale * invScale;
    const Vector3f centre(Dot(d, o.GetAxisX()) * s2, Dot(d, o.GetAxisY()) * s2, Dot(d, o.GetAxisZ()) * s2);
    const float radius = a.light->GetRange() * invScale;
    return !IntersectAABBSphere(localBounds, Sphere(centre, radius));
}

// Rejects a light by lightmap mode, layer mask and world boxes before the costlier matrix work of
// the exact tests.
bool IsCulledCheap(const ActiveLight& a, const AABB& worldBounds, uint32_t layerMask, bool bakedLit, bool dual)
{
    if (bakedLit && a.lightmapMode == kLightmappingAuto && !dual)
        return true;
    if ((a.cullingMask & layerMask) == 0)
        return true;
    return !IntersectAABBAABB(a.bounds, worldBounds);
}
} // namespace

// Builds the light's hull as a list of polygons, clips it at the near plane and takes the bounds
// of what is left after projection. Other light types return false and leave outRect untouched.
bool CalculateLightScreenBounds(const LightCullingInput& input, const Light& light, const Matrix4x4f& lightToWorld,
                                Rectf& outRect)
{
    // Sized for the larger case: a cube needs 6 * 4 = 24 vertices, a spot pyramid 4 + 4 * 3 = 16.
    Vector3f vertices[24];
    uint8_t counts[6];
    int polygons = 0;
    if (light.GetType() == kLightPoint)
    {
        const MinMaxAABB cube(light.GetWorldPosition() - Vector3f(1, 1, 1) * light.GetRange(),
                              light.GetWorldPosition() + Vector3f(1, 1, 1) * light.GetRange());
        Vector3f c[8];
        cube.GetVertices(c);
        const int faces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
        for (int f = 0; f < 6; ++f)
        {
            for (int k = 0; k < 4; ++k)
                vertices[f * 4 + k] = c[faces[f][k]];
            counts[f] = 4;
        }
        polygons = 6;
    }
    else if (light.GetType() == kLightSpot)
    {
        SpotLightBounds cone;
        CalculateSpotLightBounds(light.GetRange(), light.GetSpotCotangent(), lightToWorld, cone);
        int v = 0;
        // Point 0 is the tip of the pyramid and points 1 to 4 are its base corners. The base quad
        // goes first, then one triangle for each side.
        for (int k = 1; k <= 4; ++k)
            vertices[v++] = cone.points[k];
        counts[0] = 4;
        for (int k = 0; k < 4; ++k)
        {
            vertices[v++] = cone.points[0];
            vertices[v++] = cone.points[1 + k];
            // The modulo closes the ring: the last side, k = 3, joins corner 4 to corner 1.
            vertices[v++] = cone.points[1 + (k + 1) % 4];
            counts[1 + k] = 3;
        }
        polygons = 5;
    }
    else
        return false;

    const Vector3f nearPoint = input.viewPosition + input.viewDirection * input.nearClip;
    const float d = Dot(input.viewDirection, nearPoint);
    // The clip plane sits a little beyond the near plane, which keeps the remaining points off the
    // near plane itself. With d = 10 it lies at 10.001.
    Plane plane(input.viewDirection, -(d + 1e-4f * std::fabs(d)));
    MinMaxAABB bounds;
    CalcHullBounds(vertices, counts, polygons, plane, input.worldToClip, bounds);
    const Vector3f mn = bounds.GetMin(), mx = bounds.GetMax();
    // Maps clip coordinates from -1..1 to 0..1: a minimum of -0.5 and a maximum of 0.5 give
    // position 0.25 and size 0.5.
    outRect = Rectf((mn.x + 1.0f) * 0.5f, (mn.y + 1.0f) * 0.5f, (mx.x - mn.x) * 0.5f, (mx.y - mn.y) * 0.5f);
    return mx.x > mn.x || mx.y > mn.y;
}

// Rebuilds the list from scratch in a fixed order: directional lights, on-screen spot and point
// lights, then off-screen spot and point lights. Readers find the runs by adding up counts, so
// entries must be appended in just this order.
void FindAndCullActiveLights(const LightCullingInput& input, ActiveLights& out)
{
    out.Clear();
    dynamic_array<Light*> directional(kMemTempAlloc);
    dynamic_array<LocalLight> local(kMemTempAlloc), visible(kMemTempAlloc), fading(kMemTempAlloc);
    if (LightManager* manager = GetLightManagerPtr())
    {
        for (Light* light = manager->GetFirstLight(); light != nullptr; light = LightManager::GetNextLight(*light))
        {
            const int kind = light->GetType();
            if (kind == kLightArea || light->IsBakedOnly() || (light->GetCullingMask() & input.cullingMask) == 0 ||
                light->GetIntensity() < 0.01f || !light->IsValidToRender())
                continue;
            if (kind == kLightDirectional)
                directional.push_back(light);
            else if (kind == kLightSpot || kind == kLightPoint)
            {
                // A spot light's far corners lie further away than its range, so the bounding
                // radius grows with the inverse cosine: range 10 with an inverse cosine of 2 gives
                // 20.
                const float radius = kind == kLightPoint ? light->GetRange() : light->GetRange() * light->GetSpotInvCosine();
                local.push_back(LocalLight{light, light->GetWorldPosition(), radius, 1.0f});
            }
            else
                ErrorStringObject("Unsupported light type", light);
        }
    }
    for (const LocalLight& l : local)
    {
        const Vector4f centre(l.centre.x, l.centre.y, l.centre.z, 1.0f);
        const float d = PointDistanceToFrustum(centre, input.cullingPlanes, input.cullingPlaneCount);
        if (d < l.radius)
            visible.push_back(l);
        else if (d < 2.0f * l.radius)
        {
            LocalLight f = l;
            // Outside the frustum a light fades out over one further radius. With radius 10,
            // distance 10 gives 1, 15 gives 0.5, and from 20 on the light is dropped.
            f.fade = 1.0f - (d - l.radius) / l.radius;
            fading.push_back(f);
        }
    }
    // No occlusion data exists on this platform, so the occlusion narrowing is skipped.
    out.lights.reserve(directional.size() + visible.size() + fading.size());

    int mainIndex = -1;
    float best = 0.0f;
    for (size_t i = 0; i < directional.size(); ++i)
    {
        const float importance = DirectionalImportance(*directional[i]);
        // The strict comparison keeps the earlier light on a tie and leaves mainIndex at -1 when
        // every importance is 0.
        if (importance > best)
        {
            best = importance;
            mainIndex = int(i);
        }
    }
    out.hasMainLight = mainIndex >= 0;
    // The main light has to be entry 0: FindForwardLightsForObject reads lights[0] whenever
    // hasMainLight is set.
    if (mainIndex >= 0)
        SetupDirectional((out.lights.push_back() = ActiveLight()), *directional[size_t(mainIndex)]);
    for (size_t i = 0; i < directional.size(); ++i)
        if (int(i) != mainIndex)
            SetupDirectional((out.lights.push_back() = ActiveLight()), *directional[i]);
    out.counts[ActiveLights::kDirectional] = directional.size();

    // Spot lights first, then point lights; lights without a screen rectangle join the fading ones.
    const int kinds[2] = {kLightSpot, kLightPoint};
    for (int pass = 0; pass < 2; ++pass)
    {
        const size_t before = out.lights.size();
        for (const LocalLight& l : visible)
        {
            if (l.light->GetType() != kinds[pass])
                continue;
            Matrix4x4f lightToWorld = l.light->GetWorldToLocalMatrix();
            lightToWorld.Invert_Full();
            Rectf rect;
            if (!CalculateLightScreenBounds(input, *l.light, lightToWorld, rect))
            {
                LocalLight f = l;
                f.fade = 1.0f;
                fading.push_back(f);
                continue;
            }
            if (rect.width > 1e-5f && rect.height > 1e-5f)
                SetupActiveLocalLight(input, *l.light, l, rect, true, (out.lights.push_back() = ActiveLight()));
        }
        // Adding the pass to the enum value relies on the point run following the spot run in
        // ActiveLights, in the same order as kinds.
        out.counts[ActiveLights::kOnScreenSpot + pass] = out.lights.size() - before;
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        const size_t before = out.lights.size();
        for (const LocalLight& l : fading)
            if (l.light->GetType() == kinds[pass])
                SetupActiveLocalLight(input, *l.light, l, Rectf(0, 0, 0, 0), false, (out.lights.push_back() = ActiveLight()));
        out.counts[ActiveLights::kOffScreenSpot + pass] = out.lights.size() - before;
    }
}

// Appends to out without clearing it. The index counts on across the runs, and the loop header
// advances it even for rejected lights, so the output is ascending and off-screen lights come
// last.
void CullPerObjectLights(const ActiveLights& lights, const AABB& worldBounds, const AABB& localBounds,
                         const Matrix4x4f& localToWorld, float invScale, int rendererType, uint32_t layerMask,
                         bool bakedLit, bool dualLightmaps, dynamic_array<uint32_t>& out)
{
    size_t index = 0;
    for (size_t i = 0; i < lights.counts[ActiveLights::kDirectional]; ++i, ++index)
    {
        const ActiveLight& a = lights.lights[index];
        if ((a.cullingMask & layerMask) == 0)
            continue;
        if (bakedLit && a.lightmapMode == kLightmappingAuto && !dualLightmaps)
            continue;
        out.push_back(uint32_t(index));
    }
    for (int run = ActiveLights::kOnScreenSpot; run < ActiveLights::kRunCount; ++run)
    {
        for (size_t i = 0; i < lights.counts[run]; ++i, ++index)
        {
            const ActiveLight& a = lights.lights[index];
            if (IsCulledCheap(a, worldBounds, layerMask, bakedLit, dualLightmaps))
                continue;
            const bool culled = a.kind == kLightSpot ? IsSpotLightCulled(a, localBounds, localToWorld)
                                                     : IsPointLightCulled(a, localBounds, localToWorld, invScale,
                                                                          rendererType);
            if (!culled)
                out.push_back(uint32_t(index));
        }
    }
}

void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool absolute, GfxDevice& device)
{
    // Scales the 0..1 rectangle to the viewport's size: x 0.25 in a viewport 800 wide becomes 200.
    // Unless absolute is set, the viewport's origin is then added.
    Rectf r(lightRect.x * viewport.width, lightRect.y * viewport.height, lightRect.width * viewport.width,
            lightRect.height * viewport.height);
    if (!absolute)
    {
        r.x += viewport.x;
        r.y += viewport.y;
    }
    int rect[4];
    RectfToViewport(r, rect);
    // Flipping comes after the conversion to integers because it works on the final device
    // rectangle.
    FlipScreenRectIfNeeded(device, rect);
    device.SetScissorRect(rect[0], rect[1], rect[2], rect[3]);
}

// Reads saved only when restore is set; otherwise scissoring is switched off.
void ClearScissorRect(bool restore, const int saved[4], GfxDevice& device)
{
    if (restore)
        device.SetScissorRect(saved[0], saved[1], saved[2], saved[3]);
    else
        device.DisableScissor();
}

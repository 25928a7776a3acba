// Shadow maps: size and format, cascade fitting with texel snapping, per-cascade caster culling and the
// sorted, batched caster draws.
#include "Runtime/Camera/ShadowMaps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "External/tintforge/Library/FastPropertyName.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/HullClipping.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Counters and matrices of the latest RenderShadowMaps call, which clears them before its first
// early return. The helpers below fill them as they draw, so after a call that returned null they
// hold just what was reached.
ShadowMapDrawStats s_ShadowMapStats;

// Render-texture formats of shadow maps.
enum
{
    // Point lights take the colour format for their cube maps; directional and spot lights take
    // the native format where the device has it, else the depth format.
    kShadowFormatColor = 0,
    kShadowFormatDepth = 1,
    kShadowFormatNative = 3,
};

// Copies the highest set bit into every lower bit and adds one, so 1000 becomes 999, then 1023,
// then 1024. Zero wraps round and gives 0, which CalculateShadowMapSize raises to its minimum.
int NextPowerOfTwo(uint32_t x)
{
    // Without the decrement an exact power would double: 1024 has to come out as 1024, not 2048.
    --x;
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return int(x + 1);
}

// One record per caster part that draws in the current cascade. The indices lead back into the
// caster and part arrays, so sorting moves small records and leaves those arrays in place.
struct CompactCasterSortData
{
    // From the top: 32 bits of material hash, 16 of mesh id, 2 of transform type and 14 of depth.
    // Sorting therefore groups by state first and orders by depth only within equal state.
    uint64_t key;
    int32_t casterIndex;
    size_t partIndex;
};

// Maps clip coordinates from -1..1 to texture coordinates and depth in 0..1: -1 gives -0.5 + 0.5 =
// 0, and 1 gives 1.
Matrix4x4f ShadowScaleBias()
{
    Matrix4x4f t;
    t.SetIdentity();
    t.Get(0, 0) = t.Get(1, 1) = t.Get(2, 2) = 0.5f;
    t.Get(0, 3) = t.Get(1, 3) = t.Get(2, 3) = 0.5f;
    return t;
}

// A point that cannot be divided by its w becomes the origin. FitCascade relies on that: the zero
// length makes q zero there and skips the division.
Vector3f TransformClipPoint(const Matrix4x4f& m, const Vector3f& p)
{
    Vector3f out;
    if (!m.PerspectiveMultiplyPoint3(p, out))
        return Vector3f(0, 0, 0);
    return out;
}

// Counts two bytes a texel for depth in every format and four more for colour. A 1024 × 1024
// colour cube comes to 1024 × 1024 × 6 bytes × 6 faces, or 36 MB. The widening cast comes first so
// that the product is formed in 64 bits.
int64_t EstimateShadowTextureBytes(int width, int height, int format, bool cube)
{
    const int colorBytes = format == kShadowFormatColor ? 4 : 0;
    const int64_t bytes = int64_t(width) * height * (colorBytes + 2);
    return cube ? bytes * 6 : bytes;
}

// Quantises the depth of a caster's centre to 14 bits, the space the sort key leaves for it. Depth
// 0.5 gives 8191; values past either end are clamped, since a larger number would spill into the
// transform type bits.
uint64_t CasterDepthBits(const Matrix4x4f& cullingMatrix, const Vector3f& centre)
{
    const Vector4f clip = cullingMatrix.MultiplyVector4(Vector4f(centre.x, centre.y, centre.z, 1.0f));
    float d = clip.w != 0.0f ? clip.z / clip.w : 0.0f;
    d = std::max(d, 0.0f);
    return d > 1.0f ? 16383u : uint64_t(d * 16383.0f);
}

// Draws the parts of the casters whose mask has the bit of `cascade`. The caller must have set the
// target, viewport, projection, view and visibility masks already. View and world matrices are put
// back at the end; the projection stays as the caller set it.
void RenderCasters(int cascade, ShadowCasters& casters, ShadowCasterParts& parts, const ShadowCameraData& data)
{
    RenderMaterials* materials = GetRenderMaterials();
    if (materials == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Both matrices are copied before any batch is drawn, so the values restored at the end are
    // those the caller had set.
    Matrix4x4f savedView(device.GetViewMatrix());
    Matrix4x4f savedWorld(device.GetWorldMatrix());
    device.SetInverseScale(1.0f);

    dynamic_array<CompactCasterSortData> records(kMemTempAlloc);
    records.reserve(parts.size());
    for (size_t c = 0; c < casters.size(); ++c)
    {
        const ShadowCasterData& caster = casters[c];
        // Bit i stands for cascade i. Spot and point lights draw with cascade 0, and RenderPoint
        // rewrites that bit for every face.
        if ((caster.visibleCascades & (1u << cascade)) == 0)
            continue;
        BaseRenderer& renderer = *caster.node->renderer;
        const TransformInfo& info = renderer.GetUpdatedTransformInfo();
        // One depth serves all parts of a caster, because it comes from the centre of the caster's
        // bounds.
        const uint64_t depth = CasterDepthBits(data.cullingMatrix, caster.worldAABB->GetCenter());
        for (size_t p = caster.partsStart; p < caster.partsEnd; ++p)
        {
            CompactCasterSortData& record = records.push_back();
            const uint64_t hash = materials->GetShadowCasterHash(*parts[p].material);
            // The masks keep each field inside its own bits. Without them a mesh id above 65535
            // would change the material hash and split up parts that belong together.
            record.key = (hash << 32) | (uint64_t(renderer.GetMeshIDSmall() & 0xFFFF) << 16) |
                         (uint64_t(info.transformType & 3) << 14) | depth;
            record.casterIndex = int32_t(c);
            record.partIndex = p;
        }
    }
    // The first record is read below to set the opening pass, so an empty list has to leave here.
    if (records.empty())
        return;
    // Smaller depths come first among records of equal state. Records with fully equal keys may
    // end up in any order, as this sort is not stable.
    std::sort(records.begin(), records.end(),
              [](const CompactCasterSortData& a, const CompactCasterSortData& b) { return a.key < b.key; });
    device.GetFrameStats().GetClientStats().shadowCasters += int(records.size());
    s_ShadowMapStats.drawnRecords += int(records.size());

    BatchRenderer batch;
    const ShadowCasterPartData& first = parts[records[0].partIndex];
    const ChannelAssigns* channels = materials->SetShadowCasterPass(*first.material, first.shader, first.subShaderIndex);
    // Shifting out the 14 depth bits leaves the state alone, so that parts which differ only in
    // depth stay in one batch.
    uint64_t previousKey = records[0].key >> 14;
    // The opening pass is set without looking at custom properties. Starting from zero makes the
    // first record set its pass again when its property hash is not zero.
    uint32_t previousHash = 0;
    for (size_t r = 0; r < records.size(); ++r)
    {
        const CompactCasterSortData& record = records[r];
        const ShadowCasterPartData& part = parts[record.partIndex];
        BaseRenderer& renderer = *casters[size_t(record.casterIndex)].node->renderer;
        const TransformInfo& info = renderer.GetUpdatedTransformInfo();
        renderer.ApplyCustomProperties(*part.material, part.shader, part.subShaderIndex);
        const uint64_t key = record.key >> 14;
        if (key != previousKey || renderer.GetCustomPropertiesHash() != previousHash)
        {
            // Parts already gathered belong to the previous pass, so they are flushed before
            // SetShadowCasterPass replaces it.
            batch.Flush();
            channels = materials->SetShadowCasterPass(*part.material, part.shader, part.subShaderIndex);
        }
        previousKey = key;
        previousHash = renderer.GetCustomPropertiesHash();
        // A pass without channels draws nothing. Following parts with the same key and property
        // hash are skipped too, as the pass is not requested again for them.
        if (channels != nullptr)
            batch.Add(&renderer, part.subsetIndex, channels, info.worldMatrix, info.transformType);
    }
    // The loop flushes only on a change of state, so the last batch is still pending here and must
    // go out before the matrices are restored.
    batch.Flush();
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

// Near goes in y and far in z. Each light type calls this before its casters draw, as the range
// differs per cascade and per light.
void SetShadowProjectionParams(float nearPlane, float farPlane)
{
    SetShadowShaderVector("_ShadowProjectionParams", Vector4f(0.0f, nearPlane, farPlane, 0.0f));
}

// Sets the viewport and records it in a ring of four slots. The six faces of a point light wrap,
// so faces 4 and 5 overwrite slots 0 and 1 while the count still reaches 6.
void SetShadowViewport(GfxDevice& device, int x, int y, int width, int height)
{
    device.SetViewport(x, y, width, height);
    s_ShadowMapStats.viewports[s_ShadowMapStats.viewportCount & 3][0] = x;
    s_ShadowMapStats.viewports[s_ShadowMapStats.viewportCount & 3][1] = y;
    s_ShadowMapStats.viewports[s_ShadowMapStats.viewportCount & 3][2] = width;
    s_ShadowMapStats.viewports[s_ShadowMapStats.viewportCount & 3][3] = height;
    ++s_ShadowMapStats.viewportCount;
}

// Fits cascade `index` of a directional light; false leaves it disabled.
bool FitCascade(const ShadowCameraData& data, const Matrix4x4f& lightToWorld, const MinMaxAABB& casterBounds,
                const MinMaxAABB& receiverBounds, int index, int cellWidth, int cellHeight, int projection,
                ShadowCascadeInfo& info)
{
    info = ShadowCascadeInfo();
    // Gives the early returns below a usable light matrix even when nothing is fitted.
    info.lightMatrix.SetIdentity();
    const Camera& camera = *data.camera;
    const float near = data.projectionNear, far = data.projectionFar;
    // Factor on the shadow distance. It stays 1 except in projection 1, where the shadowed region
    // is bounded by a sphere and not by a flat far plane.
    float s = 1.0f;
    Vector3f corners[8];
    if (projection == 1)
    {
        Matrix4x4f inverse;
        camera.GetImplicitProjectionMatrix(near, far, inverse);
        inverse.Invert_Full();
        // A far corner of the view frustum in view space. Its length over `far` tells how much
        // longer a corner ray is than the view axis for the same depth.
        const Vector3f c = TransformClipPoint(inverse, Vector3f(1, 1, 1));
        const float o = CalculateShadowSphereOffset(camera);
        const float ratio = Magnitude(c) / far;
        const float q = ratio * ratio;
        if (q > 0.0f)
            s = (o + std::sqrt(o * o + q * ((1 - o) * (1 - o) - o * o))) / q;
        // These corners are in view space, whereas the other projections get world-space corners.
        // The sphere branch below depends on this when it reads centre.z as a depth and then moves
        // the centre to world space.
        GetFrustumPoints(inverse, corners);
    }
    else
        GetFrustumPoints(data.clipToWorldMatrix, corners);
    // The share of the near to far range that receives shadows: near 1, far 101, distance 51 and s
    // = 1 give 0.5. A shadow distance at or before the near plane leaves nothing to fit.
    const float f = (data.shadowDistance * s - near) / (far - near);
    if (f <= 0.00001f)
        return false;
    // Split percentages refer to the shadowed part of the range, so they are scaled by f. With f =
    // 0.5 and two cascades, the first ends at 0.5 / 3 of the full range, or about 17.7 in the
    // example above.
    const float a = f * data.splitPercentages[index], b = f * data.splitPercentages[index + 1];
    info.nearDistance = near + (far - near) * a;
    info.farDistance = near + (far - near) * b;
    Vector3f portion[8];
    GetFrustumPortion(corners, a, b, portion);

    const Vector3f X = lightToWorld.GetAxisX(), Y = lightToWorld.GetAxisY(), Z = lightToWorld.GetAxisZ();
    std::vector<Vector3f> hull;
    if (projection == 0)
    {
        CalculateFocusedLightHull(portion, Z, receiverBounds, hull);
        // With no hull there is nothing to bound, so the cascade stays disabled and is left with a
        // simple valid projection.
        if (hull.empty())
        {
            info.projectionMatrix.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
            return false;
        }
    }
    const Vector3f m = casterBounds.GetCenter();
    const float e = Magnitude(casterBounds.GetExtent());
    // A provisional origin, outside the sphere around the caster bounds on the side the light
    // comes from. Depths and extents below are measured from it until the snapped origin replaces
    // it.
    Vector3f origin = m - Z * (e * 1.2f);
    info.lightMatrix.SetPositionAndOrthoNormalBasis(origin, X, Y, Z);

    // Depth has to span casters and receivers together, as a caster far outside the camera's slice
    // can still throw its shadow into it.
    MinMaxAABB both = casterBounds;
    both.Encapsulate(receiverBounds);
    Vector3f box[8];
    both.GetVertices(box);
    float zMin = std::numeric_limits<float>::infinity(), zMax = -zMin;
    for (const Vector3f& p : box)
    {
        const float z = Dot(Z, p - origin);
        zMin = std::min(zMin, z);
        zMax = std::max(zMax, z);
    }
    const float zc = (zMin + zMax) * 0.5f;
    // The lower bound keeps a flat scene, such as a single plane facing the light, from giving a
    // projection with no depth.
    const float zh = std::max((zMax - zMin) * 0.5f, 0.001f);

    float xMin = std::numeric_limits<float>::infinity(), xMax = -xMin, yMin = xMin, yMax = -xMin;
    auto grow = [&](const Vector3f& p) {
        const float x = Dot(X, p - origin), y = Dot(Y, p - origin);
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    };
    if (projection == 1)
    {
        // A sphere looks equally wide from every direction, so the map's width stays 2r and its
        // texels keep their world size while the camera turns. The price is some map area spent
        // outside the slice.
        Vector3f centre;
        float r;
        CalculateBoundingSphereFromFrustumPoints(portion, centre, r);
        // The sphere reaches past the slice it encloses, so the cascade's far distance grows with
        // it, though not beyond the shadow distance.
        info.farDistance = std::min(data.shadowDistance, std::fabs(centre.z) + r);
        centre = camera.GetCameraToWorldMatrix().MultiplyPoint3(centre);
        info.splitSphereCentre = centre;
        info.splitSphereRadius = r;
        const float cx = Dot(X, centre - origin), cy = Dot(Y, centre - origin);
        xMin = cx - r;
        xMax = cx + r;
        yMin = cy - r;
        yMax = cy + r;
    }
    else if (projection == 0)
        for (const Vector3f& p : hull)
            grow(p);
    else
        for (const Vector3f& p : portion)
            grow(p);
    // The minimum keeps the texel sizes below above zero, as they are divisors in fmod, and keeps
    // the projection from collapsing.
    const float width = std::max(xMax - xMin, 0.001f), height = std::max(yMax - yMin, 0.001f);

    // Snap the origin to whole texels along the light's x and y, so the fit moves in texel steps.
    const Vector3f P = origin + X * ((xMin + xMax) * 0.5f) + Y * ((yMin + yMax) * 0.5f) + Z * zc;
    // World size of one texel of this cascade's cell: a width of 20 over 1024 texels is about
    // 0.0195.
    const double tx = double(width) / cellWidth, ty = double(height) / cellHeight;
    // The remainder past the last whole texel. With texels of 0.02 and a position of 1.05 it is
    // 0.01, so the origin moves back to 1.04. Double precision keeps the remainder usable far from
    // the world origin.
    const float rx = float(std::fmod(double(Dot(X, P)), tx));
    const float ry = float(std::fmod(double(Dot(Y, P)), ty));
    origin = P - X * rx - Y * ry - Z * (1.1f * zh);
    info.lightMatrix.SetPosition(origin);

    // The origin sits 1.1·zh in front of the depth centre, so the scene spans 0.1·zh to 2.1·zh.
    // Near touches its front and far leaves a margin of 0.1·zh behind it. These factors must
    // change together.
    info.depthNear = 0.1f * zh;
    info.depthFar = 2.2f * zh;
    info.projectionMatrix.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, info.depthNear,
                                   info.depthFar);
    Matrix4x4f inverseLight = info.lightMatrix;
    inverseLight.Invert_Full();
    Matrix4x4f flip;
    // The light matrix looks along +z while the projection expects the view to look along -z,
    // hence the mirrored z.
    flip.SetScale(Vector3f(1, 1, -1));
    info.viewMatrix = flip * inverseLight;
    info.viewProjectionMatrix = info.projectionMatrix * info.viewMatrix;
    info.shadowMatrix = ShadowScaleBias() * info.viewProjectionMatrix;
    info.enabled = true;
    return true;
}

// Works in three steps: fit every cascade, cull the casters against all of them at once, then draw
// each into its cell of the atlas. Culling needs the fitted spheres and distances, so it cannot
// move into the first loop.
void RenderDirectional(ShadowCameraData& data, const Light& light, RenderTexture& texture, int texWidth,
                       int texHeight, ShadowCasters& casters, ShadowCasterParts& parts,
                       const MinMaxAABB& casterBounds, const MinMaxAABB& receiverBounds, Matrix4x4f outMatrices[4])
{
    CameraRenderTargets* targets = GetCameraRenderTargets();
    GfxDevice& device = GetGfxDevice();
    targets->SetActive(&texture, kCubeFaceUnknown);
    const float white[4] = {1, 1, 1, 1};
    // Cleared once for the whole atlas, as the cascades share one texture and a clear per cascade
    // could wipe earlier cells.
    targets->Clear(7, white, 1.0f, 0);
    int columns, rows;
    GetShadowCascadeLayout(data.splitCount, columns, rows);
    // Size of one atlas cell: a 4096 map with four cascades has cells of 2048 × 2048.
    const int w = texWidth / columns, h = texHeight / rows;
    const int projection = GetShadowQuality().projection;
    const Matrix4x4f lightToWorld = GetShadowLightToWorld(light);
    ShadowCascadeInfo infos[4];
    const int count = std::min(data.splitCount, 4);
    for (int i = 0; i < count; ++i)
    {
        const int r = i / columns;
        if (r >= rows)
            break;
        FitCascade(data, lightToWorld, casterBounds, receiverBounds, i, w, h, projection, infos[i]);
        outMatrices[i] = infos[i].enabled ? infos[i].shadowMatrix : Matrix4x4f::identity;
        // The fourth component is the squared radius, which can be compared with a squared
        // distance without a square root.
        data.splitSpheres[i] = Vector4f(infos[i].splitSphereCentre.x, infos[i].splitSphereCentre.y,
                                        infos[i].splitSphereCentre.z,
                                        infos[i].splitSphereRadius * infos[i].splitSphereRadius);
    }
    Matrix4x4f rotation = lightToWorld;
    rotation.SetPosition(Vector3f(0, 0, 0));
    CullDirectionalCascades(casters, infos, count, rotation, lightToWorld.GetAxisZ(), data, projection);

    for (int i = 0; i < count; ++i)
    {
        const int c = i % columns, r = i / columns;
        // A disabled cascade is not drawn. Its cell keeps the cleared depth.
        if (!infos[i].enabled)
        {
            outMatrices[i] = Matrix4x4f::identity;
            continue;
        }
        // A lone cascade draws inset by a pixel, so that its border keeps the clear depth; its projection
        // narrows by the same texel on every side, or the drawn texels would sit up to a texel away from
        // where the shadow matrix looks them up (1 - 2u texels at texture coordinate u).
        Matrix4x4f projection = infos[i].projectionMatrix;
        // The size test keeps the divisors below above zero.
        if (count == 1 && w > 2 && h > 2)
        {
            Matrix4x4f inset;
            // For a 1024 cell the scale is 1024 / 1022. Drawn into 1022 pixels, this gives 511 ×
            // 1024 / 1022 = 512 pixels from centre to edge of the original fit, just as the shadow
            // matrix assumes.
            inset.SetScale(Vector3f(float(w) / float(w - 2), float(h) / float(h - 2), 1.0f));
            projection = inset * projection;
        }
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(infos[i].viewMatrix.GetPtr());
        SetClippingPlaneShaderProps(device);
        const float* deviceProjection = device.GetDeviceProjectionMatrix();
        // Multiplies the bias by the projection's depth scale, as every cascade has its own depth
        // range. It reads the device projection, so it must follow SetProjectionMatrix.
        SetShadowShaderVector("velto_LightShadowBias",
                              Vector4f(-light.GetShadows().m_Bias * deviceProjection[10], 1.0f, 0.0f, 0.0f));
        SetShadowProjectionParams(infos[i].depthNear, infos[i].depthFar);
        // Moves 0..1 coordinates into the cascade's cell. Cascade 3 of a 2 × 2 atlas gets scale
        // 0.5 and offsets 0.5 and 0.5, so it covers 0.5..1 on both axes, matching the viewport set
        // below.
        Matrix4x4f atlas;
        atlas.SetIdentity();
        atlas.Get(0, 0) = 1.0f / columns;
        atlas.Get(1, 1) = 1.0f / rows;
        atlas.Get(0, 3) = float(c) / columns;
        atlas.Get(1, 3) = float(r) / rows;
        outMatrices[i] = atlas * infos[i].shadowMatrix;
        // Stored before SetShadowViewport, which advances the count; afterwards these entries
        // would land one slot beyond their viewport.
        s_ShadowMapStats.drawnViewProjections[s_ShadowMapStats.viewportCount & 3] = projection * infos[i].viewMatrix;
        s_ShadowMapStats.lookups[s_ShadowMapStats.viewportCount & 3] = outMatrices[i];
        if (count > 1)
            SetShadowViewport(device, c * w, r * h, w, h);
        else
            SetShadowViewport(device, c * w + 1, r * h + 1, w - 2, h - 2);
        RenderCasters(i, casters, parts, data);
    }
}

// Draws a single perspective map that fills the texture. Only the first matrix is written;
// RenderShadowMaps has zeroed the other three, as a spot light has one split.
void RenderSpot(ShadowCameraData& data, const Light& light, RenderTexture& texture, int size, ShadowCasters& casters,
                ShadowCasterParts& parts, Matrix4x4f outMatrices[4])
{
    CameraRenderTargets* targets = GetCameraRenderTargets();
    GfxDevice& device = GetGfxDevice();
    targets->SetActive(&texture, kCubeFaceUnknown);
    const float white[4] = {1, 1, 1, 1};
    targets->Clear(7, white, 1.0f, 0);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f view = flip * light.GetWorldToLocalMatrix();
    const float range = light.GetRange();
    // The near plane scales with the light: a range of 10 gives 0.4. Geometry closer to the light
    // than that is clipped from the map.
    const float near = 0.04f * range;
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.GetSpotCotangent(), near, range);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view.GetPtr());
    SetClippingPlaneShaderProps(device);
    // Unlike the directional case, the bias goes to the shader without the projection's depth
    // scale.
    SetShadowShaderVector("velto_LightShadowBias", Vector4f(light.GetShadows().m_Bias, 0, 0, 0));
    // Read from right to left: world to light view, to clip space, to texture coordinates and
    // depth in 0..1.
    outMatrices[0] = ShadowScaleBias() * projection * view;
    SetShadowProjectionParams(near, range);
    SetShadowViewport(device, 0, 0, size, size);
    RenderCasters(0, casters, parts, data);
}

// Draws the scene once per cube face. It writes no shadow matrix; the light's position and inverse
// range go to the shaders in a vector instead.
void RenderPoint(ShadowCameraData& data, const Light& light, RenderTexture& texture, int size, ShadowCasters& casters,
                 ShadowCasterParts& parts)
{
    // Each row of nine is a face's 3 × 3 view rotation, row by row. For face 0 the last row turns
    // world +x into view -z, so that face looks along +x. The order has to match the cube face
    // index passed to SetActive.
    static const float kFaceBasis[6][9] = {
        {0, 0, -1, 0, -1, 0, -1, 0, 0}, {0, 0, 1, 0, -1, 0, 1, 0, 0},  {1, 0, 0, 0, 0, 1, 0, -1, 0},
        {1, 0, 0, 0, 0, -1, 0, 1, 0},   {1, 0, 0, 0, -1, 0, 0, 0, -1}, {-1, 0, 0, 0, -1, 0, 0, 0, 1},
    };
    CameraRenderTargets* targets = GetCameraRenderTargets();
    GfxDevice& device = GetGfxDevice();
    const Vector3f position = GetShadowLightPosition(light);
    const float range = light.GetRange();
    SetShadowShaderVector("_LightPositionRange", Vector4f(position.x, position.y, position.z, 1.0f / range));
    // The near plane is at most 0.01 and shrinks for small lights: a range of 0.5 gives 0.005. The
    // far plane lies one percent beyond the range, so that casters right at the limit are not
    // clipped.
    const float near = std::min(0.01f * range, 0.01f), far = 1.01f * range;
    Matrix4x4f projection;
    // Ninety degrees with a square aspect makes the six faces meet at their edges without gap or
    // overlap.
    projection.SetPerspective(90.0f, 1.0f, near, far);
    const float white[4] = {1, 1, 1, 1};
    for (int face = 0; face < 6; ++face)
    {
        targets->SetActive(&texture, face);
        targets->Clear(7, white, 1.0f, 0);
        Matrix4x4f basis;
        basis.SetIdentity();
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                basis.Get(row, col) = kFaceBasis[face][row * 3 + col];
        Matrix4x4f translate;
        translate.SetTranslate(-position);
        const Matrix4x4f view = basis * translate;
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view.GetPtr());
        SetClippingPlaneShaderProps(device);
        SetShadowProjectionParams(near, far);
        Plane planes[6];
        ExtractProjectionPlanes(projection * view, planes);
        // Replaces the mask for each face, testing only the first four of the six planes. A caster
        // that crosses a face edge passes for both faces and is drawn into both.
        for (ShadowCasterData& caster : casters)
            caster.visibleCascades = IntersectAABBPlaneBounds(*caster.worldAABB, planes, 4) ? 1u : 0u;
        SetShadowViewport(device, 0, 0, size, size);
        RenderCasters(0, casters, parts, data);
    }
}
} // namespace

// Refers to the live record, which the next RenderShadowMaps call overwrites. Copy it to compare
// two calls.
const ShadowMapDrawStats& GetLastShadowMapDrawStats()
{
    return s_ShadowMapStats;
}

// Each cascade is twice as deep as the one before: four split the range 1:2:4:8, so near 0 and far
// 150 give 10, 30 and 70. Entries past splitCount are left as they were, and splitCount must be 1
// to 4 to stay inside the arrays.
void CalculatePSSMDistances(float nearPlane, float farPlane, int splitCount, float outDistances[5],
                            float outPercentages[5])
{
    outDistances[0] = nearPlane;
    outDistances[splitCount] = farPlane;
    outPercentages[0] = 0.0f;
    outPercentages[splitCount] = 1.0f;
    if (splitCount == 4)
    {
        outPercentages[1] = 1.0f / 15.0f;
        outPercentages[2] = 3.0f / 15.0f;
        outPercentages[3] = 7.0f / 15.0f;
    }
    else if (splitCount == 2)
        outPercentages[1] = 1.0f / 3.0f;
    else
        return;
    for (int i = 1; i < splitCount; ++i)
        outDistances[i] = nearPlane + (farPlane - nearPlane) * outPercentages[i];
}

void CalculateShadowSplits(ShadowCameraData& data, int lightType, bool orthographic, bool screenSpaceCollection,
                           int qualityCascades, float cameraNear)
{
    // Spot and point lights, orthographic cameras and directional lights without screen-space
    // collection all use a single split.
    int count = 1;
    if (lightType == kLightDirectional && !orthographic)
    {
        count = screenSpaceCollection ? qualityCascades : 1;
        // Only one, two and four cascades have split tables.
        count = count >= 4 ? 4 : count >= 2 ? 2 : 1;
        CalculatePSSMDistances(cameraNear, data.shadowDistance, count, data.splitDistances, data.splitPercentages);
        // Fills the unused entries with steadily growing values. One cascade ending at 100 is
        // followed by 110, 121 and 133.1, so the distances keep rising to the last entry.
        for (int i = count; i < 4; ++i)
        {
            data.splitDistances[i + 1] = data.splitDistances[i] * 1.1f;
            data.splitPercentages[i + 1] = data.splitPercentages[i] * 1.1f;
        }
    }
    else
    {
        // Here the entries after the first split stay zero; just one range from the near plane to
        // the shadow distance is described.
        for (int i = 0; i < 5; ++i)
            data.splitDistances[i] = data.splitPercentages[i] = 0.0f;
        data.splitDistances[0] = cameraNear;
        data.splitDistances[1] = data.shadowDistance;
        data.splitPercentages[1] = 1.0f;
    }
    data.splitCount = count;
}

// Rounds an estimate of the needed texels up to a power of two, halves it per shift step, then
// clamps it. Directional lights go by the larger view side, the others by the light's size on
// screen in pixels.
int CalculateShadowMapSize(int lightType, float viewWidth, float viewHeight, float pixelSize, int resolutionShift,
                           float videoMemoryMB, int maxRenderTextureSize, int maxCubeMapSize)
{
    const bool large = videoMemoryMB >= 480.0f;
    if (lightType == kLightDirectional)
    {
        const int limit = std::min(large ? 4096 : 2048, maxRenderTextureSize);
        const int view = int(std::max(viewWidth, viewHeight));
        // A 1920 wide view asks for 7296 texels and rounds to 8192. The shift comes before the
        // limit, so with a limit of 4096 shifts 0 and 1 both give 4096, and shift 2 gives 2048.
        const int size = NextPowerOfTwo(uint32_t(int(float(view) * 3.8f))) >> resolutionShift;
        return size < 32 ? 32 : std::min(size, limit);
    }
    if (lightType == kLightSpot)
    {
        const int limit = std::min(large ? 2048 : 1024, maxRenderTextureSize);
        // A light covering 300 pixels asks for 600 and gets 1024 before the shift.
        const int size = NextPowerOfTwo(uint32_t(int(2.0f * pixelSize))) >> resolutionShift;
        return size < 16 ? 16 : std::min(size, limit);
    }
    if (lightType == kLightPoint)
    {
        const int limit = std::min(large ? 1024 : 512, maxCubeMapSize);
        // This is the size of one cube face, so the same 300 pixels ask for 300 and get 512 each.
        const int size = NextPowerOfTwo(uint32_t(int(pixelSize))) >> resolutionShift;
        return size < 16 ? 16 : std::min(size, limit);
    }
    return 128;
}

// Two cascades lie side by side and four form a square; other counts use the whole map.
// RenderShadowMaps halves the height for two, so a 2048 × 1024 map has two square cells.
void GetShadowCascadeLayout(int splitCount, int& columns, int& rows)
{
    columns = rows = 1;
    if (splitCount == 2)
        columns = 2;
    else if (splitCount == 4)
        columns = rows = 2;
}

// Starts each caster with every cascade's bit set and clears those it cannot shadow, first by
// spheres, then by swept volumes. The lightRotation argument supplies just the light's x and y
// axes.
void CullDirectionalCascades(ShadowCasters& casters, const ShadowCascadeInfo* cascades, int cascadeCount,
                             const Matrix4x4f& lightRotation, const Vector3f& lightDirection,
                             const ShadowCullData& data, int projection)
{
    // A single cascade in this mode has neither test, so the masks the casters came with stay in
    // force.
    if (projection == 0 && cascadeCount == 1)
        return;
    const Vector3f X = lightRotation.GetAxisX(), Y = lightRotation.GetAxisY();
    Vector3f sphereCentres[4];
    float sphereRadii[4] = {};
    ShadowCasterCull volumes[4];
    for (int i = 0; i < cascadeCount; ++i)
    {
        if (!cascades[i].enabled)
            continue;
        if (projection == 1)
        {
            // Positions are flattened onto the plane across the light, as a caster can shadow a
            // sphere from any distance along the light's direction.
            sphereCentres[i] = Vector3f(Dot(X, cascades[i].splitSphereCentre), Dot(Y, cascades[i].splitSphereCentre), 0);
            sphereRadii[i] = cascades[i].splitSphereRadius;
        }
        if (cascadeCount > 1)
        {
            Plane planes[6];
            for (int p = 0; p < 6; ++p)
                planes[p] = data.shadowFrustumPlanes[p];
            const float cameraNear = data.camera != nullptr ? data.camera->GetNear() : data.projectionNear;
            planes[kShadowPlaneNear].m_Distance += cascades[i].nearDistance - cameraNear;
            planes[kShadowPlaneFar].m_Distance += cascades[i].farDistance - data.shadowDistance;
            // The last two entries are switched on just for the first and the last cascade
            // respectively, so the cascades between them are culled by the first four planes
            // alone.
            const bool tested[6] = {true, true, true, true, i == 0, i == cascadeCount - 1};
            CalculateShadowCasterCull(planes, data.clipToWorldMatrix, data.eyePosition,
                                      cascades[i].nearDistance / data.projectionNear,
                                      cascades[i].farDistance / data.projectionFar, kLightDirectional, lightDirection,
                                      volumes[i], tested);
        }
    }
    for (ShadowCasterData& caster : casters)
    {
        // For four cascades this is binary 1111. Disabled cascades keep their bit, which does no
        // harm because RenderDirectional does not draw them.
        uint32_t mask = (1u << cascadeCount) - 1u;
        const AABB& box = *caster.worldAABB;
        if (projection == 1)
        {
            const Vector3f centre(Dot(X, box.GetCenter()), Dot(Y, box.GetCenter()), 0);
            const float reach = Magnitude(box.GetExtent());
            // Compares circles across the light, the caster's being the sphere around its box.
            // Centres 12 apart with a reach of 3 and a radius of 8 clear the bit, since 12 exceeds
            // 11.
            for (int i = 0; i < cascadeCount; ++i)
                if (cascades[i].enabled && Magnitude(sphereCentres[i] - centre) > reach + sphereRadii[i])
                    mask &= ~(1u << i);
        }
        // The volumes are built only for more than one cascade, so this condition must match the
        // one above. Bits already cleared skip the costlier plane test.
        if (cascadeCount > 1)
            for (int i = 0; i < cascadeCount; ++i)
                if (cascades[i].enabled && (mask & (1u << i)) != 0 &&
                    !IntersectAABBPlaneBounds(box, volumes[i].planes, volumes[i].planeCount))
                    mask &= ~(1u << i);
        caster.visibleCascades = mask;
    }
}

// Returns a temporary texture that the caller has to release, or null when there is nothing to
// draw or no map can be made. Failures after the allocation give the texture back to the pool
// first.
RenderTexture* RenderShadowMaps(ShadowCameraData& data, const ActiveLight& active, const MinMaxAABB& receivers,
                                Matrix4x4f outMatrices[4])
{
    s_ShadowMapStats = ShadowMapDrawStats();
    const Vector3f inf = Vector3f::infinityVec;
    // Minimum at +infinity or maximum at -infinity is how bounds look before anything was added to
    // them, so there are no receivers.
    if ((receivers.m_Min.x == inf.x && receivers.m_Min.y == inf.y && receivers.m_Min.z == inf.z) ||
        (receivers.m_Max.x == -inf.x && receivers.m_Max.y == -inf.y && receivers.m_Max.z == -inf.z))
        return nullptr;
    CameraRenderTargets* targets = GetCameraRenderTargets();
    if (active.light == nullptr || data.camera == nullptr || targets == nullptr)
        return nullptr;
    const Light& light = *active.light;
    const int type = light.GetType();
    // Turns a resolution level into halvings: level 3 shifts by 0, level 0 by 3, an eighth of the
    // size.
    data.resolutionShift = 3 - std::clamp(light.GetFinalShadowResolution(), 0, 3);
    const ShadowQuality quality = GetShadowQuality();
    CalculateShadowSplits(data, type, data.camera->GetOrthographic(), gGraphicsCaps.forwardShadowFlag, quality.cascades,
                          data.camera->GetNear());
    // No squared distance is below minus infinity, so a sphere left like this contains no point.
    // RenderDirectional overwrites the entries of the cascades it fits.
    for (Vector4f& sphere : data.splitSpheres)
        sphere = Vector4f(0, 0, 0, -std::numeric_limits<float>::infinity());
    for (int i = data.splitCount; i < 4; ++i)
        outMatrices[i].SetZero();

    // The screen rectangle is a fraction of the view: a quarter of 1920 is 480 pixels. Directional
    // sizes ignore this value.
    const float pixelSize =
        std::max(active.screenRect.width * data.viewWidth, active.screenRect.height * data.viewHeight);
    int width = CalculateShadowMapSize(type, data.viewWidth, data.viewHeight, pixelSize, data.resolutionShift,
                                       gGraphicsCaps.videoMemoryMB, gGraphicsCaps.maxRenderTextureSize,
                                       gGraphicsCaps.maxCubeMapSize);
    const bool cube = type == kLightPoint;
    int format;
    int height = width;
    if (cube)
    {
        if (!gGraphicsCaps.hasRenderToCubemap)
            return nullptr;
        format = kShadowFormatColor;
    }
    else
    {
        // Two cells side by side in a half-height map stay square.
        if (data.splitCount == 2)
            height = width / 2;
        format = gGraphicsCaps.hasNativeShadowMap ? kShadowFormatNative : kShadowFormatDepth;
        // Under this flag a spot light takes the depth format even where native shadow maps exist,
        // which also rules out bilinear filtering below.
        if (type == kLightSpot && gGraphicsCaps.shadowKeywordFlag)
            format = kShadowFormatDepth;
    }

    // Keep the map within 30 % of the video memory the device has left.
    GfxDevice& device = GetGfxDevice();
    const int64_t used = device.GetFrameStats().GetScreenBytes() + device.GetFrameStats().GetRenderTextureBytes();
    // In kilobytes. With 512 MB in total and 112 MB in use, 30 % of the remaining 400 MB is
    // 122880. The result is negative when more is in use than the device reports.
    const int64_t budget = int64_t(double(int64_t(gGraphicsCaps.videoMemoryMB * 1024.0f) - used / 1024) * 0.3);
    // Each pass quarters the memory. With a budget of 10000 KB, a 4096 × 4096 depth map needs
    // 32768 KB and is halved once, to 8192 KB.
    while (EstimateShadowTextureBytes(width, height, format, cube) / 1024 >= budget)
    {
        const int oldWidth = width, oldHeight = height;
        width /= 2;
        height /= 2;
        // Ends the loop when the budget is zero or negative, since no size would ever satisfy the
        // condition. The map is then too small and is rejected just below.
        if (oldWidth < 10 || oldHeight <= 9)
            break;
    }
    if (width < 5 || height < 5)
        return nullptr;

    RenderTexture* texture = targets->GetTempBuffer(width, height, 1, format, cube ? 1u : 0u, 1, 1);
    if (texture == nullptr)
        return nullptr;
    // Bilinear filtering is chosen only for native shadow maps, and then only for soft shadows or
    // under the forward flag; other maps are point sampled.
    const bool bilinear = format == kShadowFormatNative &&
                          (gGraphicsCaps.forwardShadowFlag || light.GetShadows().m_Type == 2) &&
                          !gGraphicsCaps.shadowMapBilinearUnusable;
    targets->SetFilterMode(*texture, bilinear ? 1 : 0);
    s_ShadowMapStats.filterMode = bilinear ? 1 : 0;
    if (targets->EnsureCreated(texture) == nullptr)
    {
        targets->ReleaseTempBuffer(texture);
        return nullptr;
    }

    MinMaxAABB casterBounds;
    ShadowCasters casters(kMemTempAlloc);
    ShadowCasterParts parts(kMemTempAlloc);
    {
        CullingOutput output;
        // The culling output lives only within this block: it is filled, reported to the scene,
        // turned into caster and part arrays, and destroyed before drawing starts.
        CreateCullingOutput(data.sceneCullParameters->renderers, output);
        CullShadowCasters(light, data, data.sceneCullParameters->excludeLightmappedShadowCasters != 0, output);
        Velto::GetScene().NotifyVisible(output);
        casters.reserve(64);
        parts.reserve(64);
        GenerateShadowCasterParts(light, data, output, casterBounds, casters, parts);
        DestroyCullingOutput(output);
    }
    s_ShadowMapStats.casterCount = int(casters.size());
    s_ShadowMapStats.width = width;
    s_ShadowMapStats.height = height;
    if (casters.empty())
    {
        targets->ReleaseTempBuffer(texture);
        return nullptr;
    }

    // Casters have to be drawn filled, or the map would hold only their edges. No return lies
    // between here and the restore, so the previous setting comes back in every case.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    // FitCascade derives its origin from the caster bounds, so invalid bounds are replaced by
    // those of the receivers.
    if (!casterBounds.IsValid())
        casterBounds = receivers;
    if (type == kLightDirectional)
        RenderDirectional(data, light, *texture, width, height, casters, parts, casterBounds, receivers, outMatrices);
    else if (type == kLightSpot)
        RenderSpot(data, light, *texture, width, casters, parts, outMatrices);
    else if (type == kLightPoint)
        RenderPoint(data, light, *texture, width, casters, parts);
    device.SetWireframe(wireframe);
    return texture;
}

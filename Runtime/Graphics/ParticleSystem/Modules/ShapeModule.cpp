// Emission shapes: positions and directions of new particles, the mesh tables, procedural bounds.
#include "Runtime/Graphics/ParticleSystem/Modules/ShapeModule.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/MathUtility.h"

namespace
{
// Maps a draw from 0..1 onto a full turn, running backwards: 0.25 gives 0.75 of a turn, or 270
// degrees.
float AngleFromDraw(float r) { return (1.0f - r) * kTwoPI; }

// Equal steps in z cut equal areas from a unit sphere, so an even draw of z and phi spreads points
// evenly without crowding the poles. At z = 0.6 the ring radius s is 0.8.
Vector3f OnSphere(float z, float phi)
{
    // Rounding can push z * z just past 1; the max keeps the root from turning into NaN.
    const float s = std::sqrt(std::max(1.0f - z * z, 0.0f));
    return Vector3f(s * std::cos(phi), s * std::sin(phi), z);
}

// These two types handle randomDirection themselves in ShapePosition. Start and
// CalculateProceduralBounds both ask here, so a type added to one side is picked up by the other.
bool KeepsShapeDirection(int type) { return type == kShapeCone || type == kShapeConeShell; }
} // namespace

ShapeModule::ShapeModule() : ParticleSystemModule(true) {}

ShapeModule::~ShapeModule() = default;

// A seed of 0 stands for "not fixed" and takes a global one; another value restarts the same
// sequence of draws on every reset.
void ShapeModule::ResetSeed(const ParticleSystemReadOnlyState& roState)
{
    m_Random.SetSeed(roState.randomSeed != 0 ? roState.randomSeed : GetGlobalRandomSeed());
}

// Brings loaded or edited settings into the ranges the placement code relies on. The 90 degree
// limit keeps the cosine of the cone angle from going negative, so cones do not open backwards.
void ShapeModule::CheckConsistency()
{
    type = std::clamp(type, 0, int(kShapeMax));
    radius = ClampScalar(radius, 0.01f, INFINITY);
    angle = ClampScalar(angle, 0.0f, 90.0f);
    length = ClampScalar(length, 0.0f, INFINITY);
    boxX = ClampScalar(boxX, 0.0f, INFINITY);
    boxY = ClampScalar(boxY, 0.0f, INFINITY);
    boxZ = ClampScalar(boxZ, 0.0f, INFINITY);
    placementMode = std::clamp(placementMode, 0, int(kPlacementTriangle));
}

// Stores the reference only. The tables and m_CachedMesh stay on the earlier mesh until
// AwakeFromLoad resolves it again.
void ShapeModule::SetMesh(Mesh* mesh) { m_Mesh = mesh; }

// ---- Mesh tables ----

void ShapeModule::AwakeFromLoad(Object* system, const ParticleSystemReadOnlyState& roState)
{
    m_MeshNode.reset();
    m_ParticleSystem = system;
    m_CachedMesh = m_Mesh;
    // Without a system there is nothing to register as a user, yet the tables are still built
    // below.
    if (m_CachedMesh && system)
    {
        m_MeshNode = std::make_unique<UserListNode>(system);
        m_CachedMesh->GetUserList().AddUser(*m_MeshNode);
    }
    // Has to follow the linking above, because it may reject the mesh and drop both the node and
    // m_CachedMesh again.
    DidModifyMeshData();
    ResetSeed(roState);
}

// m_Mesh keeps its reference; only the resolved pointer goes. The rebuild then runs without a mesh
// and leaves the tables empty, so MeshPosition reports failure.
void ShapeModule::DidDeleteMesh()
{
    m_MeshNode.reset();
    m_CachedMesh = nullptr;
    DidModifyMeshData();
}

// Rebuilds the vertex and triangle tables from submesh 0 of the resolved mesh, copying what
// emission needs so that MeshPosition does not read the mesh itself.
void ShapeModule::DidModifyMeshData()
{
    // Cleared before the checks, so each early return leaves empty tables rather than those of the
    // previous mesh.
    m_CachedVertexData.clear();
    m_CachedTriangleData.clear();
    m_CachedTotalArea = 0.0f;
    Mesh* mesh = m_CachedMesh;
    if (!mesh)
        return;
    if (mesh->GetSubMeshCount() == 0 || mesh->GetSubMeshFast(0).topology > 1)
    {
        // Neither a triangle list nor a strip: emit as if there were no mesh.
        m_MeshNode.reset();
        // The mesh stays dropped through later calls of this method; only AwakeFromLoad resolves
        // m_Mesh anew.
        m_CachedMesh = nullptr;
        return;
    }

    const unsigned vertexCount = mesh->GetVertexCount();
    // A mesh without normals or colors keeps these defaults: zero normals and opaque white.
    std::vector<Vector3f> positions(vertexCount), normals(vertexCount, Vector3f::zero);
    std::vector<ColorRGBA32> colors(vertexCount, ColorRGBA32(255, 255, 255, 255));
    if (vertexCount)
    {
        mesh->ExtractVertexArray(positions.data());
        if (mesh->GetVertexData().HasChannel(kShaderChannelNormal))
            mesh->ExtractNormalArray(normals.data());
        if (mesh->GetVertexData().HasChannel(kShaderChannelColor))
            mesh->ExtractColorArray(colors.data());
    }
    // The new elements hold garbage until the loop below has written each one.
    m_CachedVertexData.resize_uninitialized(vertexCount);
    for (unsigned i = 0; i < vertexCount; ++i)
        m_CachedVertexData[i] = ParticleSystemEmitterMeshVertex{positions[i], normals[i], colors[i]};

    std::vector<uint32_t> indices;
    mesh->GetTriangles(indices, 0);
    // Testing i + 2 skips an incomplete last triple and cannot wrap on an empty list, as size() -
    // 2 would. Seven indices give two triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        // An index past the vertices (damaged data) drops its triangle.
        if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount ||
            vertexCount > 0x10000)
            continue;
        MeshTriangleData triangle;
        triangle.area = TriangleArea3D(positions[indices[i]], positions[indices[i + 1]], positions[indices[i + 2]]);
        // The cast cannot truncate: at most 65536 vertices pass the test above, so the highest
        // index is 65535. A larger mesh gets no triangles and therefore emits nothing.
        for (int k = 0; k < 3; ++k)
            triangle.indices[k] = uint16_t(indices[i + k]);
        m_CachedTriangleData.push_back(triangle);
        m_CachedTotalArea += triangle.area;
    }
    // Largest first lets the running sum in MeshPosition reach its target after few steps. The
    // stable sort keeps triangles of equal area in mesh order, so a given seed picks the same
    // ones.
    std::stable_sort(m_CachedTriangleData.begin(), m_CachedTriangleData.end(),
                     [](const MeshTriangleData& a, const MeshTriangleData& b) { return a.area > b.area; });
}

// Picks a point on the cached mesh with its normal and color. On false the outputs are untouched
// and no random number has been drawn.
bool ShapeModule::MeshPosition(Vector3f& p, Vector3f& d, ColorRGBA32& c)
{
    if (!m_CachedMesh || m_CachedVertexData.empty() || m_CachedTriangleData.empty())
        return false;
    if (placementMode == kPlacementVertex)
    {
        // Triangle sizes play no part here, so finely divided regions emit more. The guard above
        // rules out a modulo by zero.
        const ParticleSystemEmitterMeshVertex& v = m_CachedVertexData[m_Random.Get() % m_CachedVertexData.size()];
        p = v.position;
        d = v.normal;
        c = v.color;
        return true;
    }
    // Chooses a triangle in proportion to its area. With areas 3 and 1 the total is 4: a draw of
    // 0.5 gives target 2 and stops at the first, a draw of 0.1 gives 3.6 and reaches the second.
    const float target = (1.0f - m_Random.GetFloat()) * m_CachedTotalArea;
    // The total was summed in mesh order and the walk adds in sorted order, so rounding can leave
    // the sum just short of the target. The largest triangle is then used.
    const MeshTriangleData* chosen = &m_CachedTriangleData[0];
    float sum = 0.0f;
    for (const MeshTriangleData& triangle : m_CachedTriangleData)
    {
        sum += triangle.area;
        if (sum >= target)
        {
            chosen = &triangle;
            break;
        }
    }
    float a = m_Random.GetFloat();
    float b = m_Random.GetFloat();
    // The two draws cover a square, half of which lies outside the triangle. Folding that half
    // back keeps the spread even: 0.75 and 0.5 become 0.25 and 0.5, leaving 0.25 for the third
    // corner instead of -0.25.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    const float c3 = 1.0f - a - b;
    float w[3] = {a, b, c3};
    if (placementMode == kPlacementEdge)
    {
        // Moves the point onto an edge by taking one corner's weight away and sharing it equally
        // between the other two, so the sum stays 1. Weights 0.25, 0.5, 0.25 become 0.5, 0, 0.5 or
        // 0, 0.625, 0.375.
        if (m_Random.Get() & 1u)
        {
            w[0] = a + b / 2.0f;
            w[1] = 0.0f;
            w[2] = c3 + b / 2.0f;
        }
        else
        {
            w[0] = 0.0f;
            w[1] = b + a / 2.0f;
            w[2] = c3 + a / 2.0f;
        }
    }
    p = d = Vector3f::zero;
    ColorRGBAf color(0.0f, 0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 3; ++k)
    {
        // In range without a check, since DidModifyMeshData kept only triangles whose indices fit
        // the vertex table.
        const ParticleSystemEmitterMeshVertex& v = m_CachedVertexData[chosen->indices[k]];
        p += v.position * w[k];
        // A blend of normals is generally shorter than 1; Start normalizes it.
        d += v.normal * w[k];
        const ColorRGBAf vc = v.color.ToColorRGBAf();
        color = ColorRGBAf(color.r + vc.r * w[k], color.g + vc.g * w[k], color.b + vc.b * w[k],
                           color.a + vc.a * w[k]);
    }
    c = ColorRGBA32(color);
    return true;
}

// ---- Start ----

void ShapeModule::ShapePosition(Vector3f& p, Vector3f& d, ColorRGBA32& c, bool& hasColor, bool& usedMesh)
{
    const float alpha = angle / 360.0f * kTwoPI;
    const float sinA = std::sin(alpha), cosA = std::cos(alpha);
    const float R = radius;
    hasColor = false;
    // Stays true for every shape but the mesh. False tells Start to leave the particle as it is.
    usedMesh = true;
    switch (type)
    {
    case kShapeSphere:
    case kShapeHemiSphere:
    {
        // Each draw advances m_Random, so their number and order decide what a fixed seed
        // produces.
        const float z = 1.0f - 2.0f * m_Random.GetFloat();
        const float phi = AngleFromDraw(m_Random.GetFloat());
        // The cube root fills the volume evenly: half the radius holds an eighth of the volume,
        // and a draw of 0.125 gives exactly 0.5.
        const float rho = std::cbrt(m_Random.GetFloat());
        p = OnSphere(z, phi) * (R * rho);
        // Mirrors the lower half upwards before d is copied, so the direction also points outwards
        // from the hemisphere.
        if (type == kShapeHemiSphere)
            p.z = std::fabs(p.z);
        d = p;
        break;
    }
    case kShapeSphereShell:
    case kShapeHemiSphereShell:
    {
        const float z = 1.0f - 2.0f * m_Random.GetFloat();
        const float phi = AngleFromDraw(m_Random.GetFloat());
        p = OnSphere(z, phi) * R;
        if (type == kShapeHemiSphereShell)
            p.z = std::fabs(p.z);
        d = p;
        break;
    }
    case kShapeCone:
    case kShapeConeVolume:
    {
        const float phi = AngleFromDraw(m_Random.GetFloat());
        // The square root does for the disc what the cube root does for the ball: a draw of 0.75
        // gives a radius of 0.5, inside which lies a quarter of the area.
        const float rho = std::sqrt(1.0f - m_Random.GetFloat());
        p = Vector3f(rho * std::cos(phi), rho * std::sin(phi), 0.0f) * R;
        // The tilt grows with the distance from the axis: straight along z in the centre, the full
        // cone angle at the rim.
        d = Vector3f(sinA * rho * std::cos(phi), sinA * rho * std::sin(phi), cosA);
        if (type == kShapeConeVolume)
        {
            const float len = Magnitude(d);
            // Drawn before the length test, so the sequence advances equally whichever way the
            // test goes.
            const float r3 = m_Random.GetFloat();
            // Dividing by len makes the travel exact: length 5 and a draw of 0.4 move the particle
            // 2 units along d. Near 90 degrees d almost vanishes at the centre, and the test
            // avoids that division.
            if (len > 1e-5f)
                p += d * (length * r3 / len);
        }
        else if (randomDirection)
        {
            // A second disc point gives a direction unrelated to the position but still inside the
            // cone.
            const float psi = AngleFromDraw(m_Random.GetFloat());
            const float rho2 = std::sqrt(1.0f - m_Random.GetFloat());
            d = Vector3f(sinA * rho2 * std::cos(psi), sinA * rho2 * std::sin(psi), cosA);
        }
        break;
    }
    case kShapeConeShell:
    case kShapeConeVolumeShell:
    {
        const float phi = AngleFromDraw(m_Random.GetFloat());
        p = Vector3f(std::cos(phi), std::sin(phi), 0.0f) * R;
        d = Vector3f(sinA * std::cos(phi), sinA * std::sin(phi), cosA);
        if (type == kShapeConeVolumeShell)
        {
            const float len = Magnitude(d);
            const float r2 = m_Random.GetFloat();
            if (len > 1e-5f)
                p += d * (length * r2 / len);
        }
        else if (randomDirection)
        {
            // The particle starts on the rim, yet its direction may come from anywhere in the
            // cone, not just its surface.
            const float psi = AngleFromDraw(m_Random.GetFloat());
            const float rho2 = std::sqrt(1.0f - m_Random.GetFloat());
            d = Vector3f(sinA * rho2 * std::cos(psi), sinA * rho2 * std::sin(psi), cosA);
        }
        break;
    }
    case kShapeBox:
    {
        // Three statements fix the order of the draws; as constructor arguments their order would
        // be up to the compiler.
        const float x = 1.0f - 2.0f * m_Random.GetFloat();
        const float y = 1.0f - 2.0f * m_Random.GetFloat();
        const float z = 1.0f - 2.0f * m_Random.GetFloat();
        p = Vector3f(boxX / 2.0f * x, boxY / 2.0f * y, boxZ / 2.0f * z);
        d = Vector3f::zAxis;
        break;
    }
    case kShapeMesh:
        usedMesh = MeshPosition(p, d, c);
        hasColor = usedMesh;
        break;
    default:
        p = Vector3f::zero;
        d = Vector3f::zAxis;
        break;
    }
}

// Places the particles from fromIndex to the end. On entry velocity matters only for its length,
// the start speed; its direction is replaced by the shape's.
void ShapeModule::Start(const ParticleSystemReadOnlyState&, const ParticleSystemState& state,
                        ParticleSystemParticles& ps, const Matrix4x4f& matrix, size_t fromIndex, float)
{
    for (size_t i = fromIndex; i < ps.array_size(); ++i)
    {
        Vector3f p, d;
        ColorRGBA32 c;
        bool hasColor, placed;
        ShapePosition(p, d, c, hasColor, placed);
        if (!placed)
            continue;
        if (hasColor)
            ps.color[i] = ModulateColor(ps.color[i], c);

        // EmitterStoreData.
        if (randomDirection && !KeepsShapeDirection(type))
        {
            // Replaces the shape's direction by one from the whole sphere; the position already
            // chosen stays.
            const float z = 1.0f - 2.0f * m_Random.GetFloat();
            d = OnSphere(z, AngleFromDraw(m_Random.GetFloat()));
        }
        // The shapes return d in differing lengths, and it can be zero, as for a mesh without
        // normals.
        d = NormalizeSafe(d);
        const Vector3f offset = matrix.MultiplyVector3(Scale(p, state.emitterScale));
        // Added to the position already stored, not written over it.
        ps.position[i] += offset;
        ps.velocity[i] = matrix.MultiplyVector3(d * Magnitude(ps.velocity[i]));
        if (ps.usesAxisOfRotation)
        {
            // The axis is perpendicular to z and the direction. Within about 6 degrees of z the
            // cross product is too short, so the offset is tried, then y. A box emits along z: an
            // offset of (0.5, 0, 0) yields y.
            Vector3f axis = Cross(Vector3f::zAxis, d);
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Cross(Vector3f::zAxis, offset);
            if (SqrMagnitude(axis) <= 0.01f)
                axis = Vector3f::yAxis;
            ps.axisOfRotation[i] = Normalize(axis);
        }
    }
}

// ---- Procedural bounds ----

void ShapeModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& emitterScale, Vector2f distances) const
{
    const float R = radius;
    const float alpha = angle / 360.0f * kTwoPI;
    const float sinA = std::sin(alpha);
    Vector3f lo, hi;
    switch (type)
    {
    case kShapeSphere:
    case kShapeSphereShell: lo = Vector3f(-R, -R, -R); hi = Vector3f(R, R, R); break;
    case kShapeHemiSphere:
    case kShapeHemiSphereShell: lo = Vector3f(-R, -R, 0.0f); hi = Vector3f(R, R, R); break;
    case kShapeCone:
    case kShapeConeShell: lo = Vector3f(-R, -R, 0.0f); hi = Vector3f(R, R, 0.0f); break;
    case kShapeBox:
        hi = Vector3f(boxX, boxY, boxZ) * 0.5f;
        lo = hi * -1.0f;
        break;
    case kShapeMesh:
        if (m_CachedMesh && m_CachedMesh->GetSubMeshCount() > 0)
        {
            // The same submesh the emission tables are built from.
            const AABB& box = m_CachedMesh->GetSubMeshFast(0).localAABB;
            lo = box.GetMin();
            hi = box.GetMax();
        }
        else
            lo = hi = Vector3f::zero;
        break;
    default:
    {
        const float xy = R + length * sinA;
        lo = Vector3f(-xy, -xy, 0.0f);
        hi = Vector3f(xy, xy, length * std::cos(alpha));
        break;
    }
    }
    lo = Scale(lo, emitterScale);
    hi = Scale(hi, emitterScale);

    Vector3f dirLo(-1, -1, -1), dirHi(1, 1, 1);
    const bool isCone = type == kShapeCone || type == kShapeConeShell || type == kShapeConeVolume ||
                        type == kShapeConeVolumeShell;
    // The exact opposite of the condition under which Start draws a direction from the whole
    // sphere; the two have to change together.
    const bool keepsOwn = !randomDirection || KeepsShapeDirection(type);
    if (keepsOwn)
    {
        if (type == kShapeHemiSphere || type == kShapeHemiSphereShell)
            dirLo.z = 0.0f;
        else if (type == kShapeBox)
            dirLo = Vector3f(0, 0, 0), dirHi = Vector3f(0, 0, 1);
        else if (isCone)
            dirLo = Vector3f(-sinA, -sinA, 0.0f), dirHi = Vector3f(sinA, sinA, 1.0f);
    }
    float dmin = distances.x, dmax = distances.y;
    if (!keepsOwn)
    {
        // With directions over the whole sphere, a negative distance reaches the same places as a
        // positive one.
        dmin = std::fabs(dmin);
        dmax = std::fabs(dmax);
    }
    Vector3f mn, mx;
    for (int k = 0; k < 3; ++k)
    {
        const float pl = lo[k], ph = hi[k], dl = dirLo[k], dh = dirHi[k];
        // Extends the box of start positions by the travel. A box with boxZ 1, unscaled, and
        // distances 0 to 5 spans -0.5 to 5.5 in z, as its direction has no negative part.
        mn[k] = std::min({pl, pl + dmax * dl, dmin * dl, dmin * dh});
        mx[k] = std::max({ph, ph + dmax * dh, dmin * dl, dmin * dh});
    }
    bounds.Encapsulate(MinMaxAABB(mn, mx));
}

// Cloth base: settings, simulation arrays from a mesh, cooking, the description, per-step acceleration
// noise, pausing by counter and the read-back of the kit's results for rendering.
#include "Runtime/Dynamics/Cloth.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Containers/CallbackArray.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The state the noise starts from: seed 1, each further word the previous x 1812433253 + 1.
struct XorShift128
{
    // The state must never be all zeros, since this generator would then return 0 forever; the
    // fixed starting words rule that out.
    uint32_t x = 1, y = 0x6C078966, z = 0x714ACB3F, w = 0xDBFFE6DC;
    // Moves the four words down by one and mixes the oldest, x, with the newest, w, to make the
    // number returned. The sequence depends on nothing but the state, so the same start gives the
    // same numbers.
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
// One state for the whole process: cloths draw from it in turn, so the order in which they step
// decides which numbers each one gets.
XorShift128 s_Random;

const float kWakeCounter = 0.39999998f; // the float just below 0.4

const char* kGreaterThanZero = "value must be greater than 0";
const char* kAtLeastZero = "value must be greater than or equal to 0";
const char* kAtMostOne = "value must be smaller than or equal to 1";

// The kit's flags with one bit set or cleared.
void SetKitFlag(NxCloth* cloth, NxU32 bit, bool on)
{
    // The current flags are read back first, so the other bits keep their values.
    const NxU32 flags = cloth->getFlags();
    cloth->setFlags(on ? (flags | bit) : (flags & ~bit));
}

// Render attributes of the mesh, or empty when it lacks the channel.
template<class T, class F>
void CopyAttribute(const Mesh& mesh, int channel, dynamic_array<T>& out, size_t count, size_t capacity, F extract)
{
    // An absent channel leaves the array empty, and that emptiness is how ProcessMeshForRenderer
    // later knows there is nothing to extend.
    if (!(mesh.GetAvailableChannels() & (1u << channel)))
    {
        out.clear();
        return;
    }
    // The extractor fills one entry per mesh vertex, so it writes to a full-size temporary; the
    // first count entries are then kept. The output is sized to the capacity, leaving
    // default-valued slots that vertices split off by a tear can take without a reallocation.
    std::vector<T> all(mesh.GetVertexCount());
    extract(all.data());
    out.resize_initialized(std::max(capacity, count), T());
    std::copy(all.begin(), all.begin() + std::min(count, all.size()), out.begin());
}
} // namespace

namespace Velto
{
// The list node is given this object so that the fixed-step manager can get from the node back to
// the cloth.
Cloth::Cloth(ObjectMemLabel label, ObjectCreationMode mode) : Super(label, mode), m_FixedUpdateNode(this)
{
    m_BendingStiffness = 0;
    m_StretchingStiffness = 1;
    m_Damping = 0;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = Vector3f(0, 0, 0);
    m_RandomAcceleration = Vector3f(0, 0, 0);
}

Cloth::~Cloth() {}

// Reads or writes the settings in a fixed order under these names; changing a name or the order
// affects how stored data is matched. The mesh reference is not part of this data.
template<class TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_SelfCollision, "m_SelfCollision");
    // The two bools take one byte each, so the stream is padded before the float vectors that
    // follow.
    transfer.Align();
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
}

IMPLEMENT_OBJECT_SERIALIZE(Cloth)

void Cloth::Reset()
{
    // Writes the constructor's defaults straight into the fields, bypassing the setters: a live
    // kit cloth keeps its old values until AwakeFromLoad pushes the fields to it. The mesh stays
    // assigned.
    Super::Reset();
    m_BendingStiffness = 0;
    m_StretchingStiffness = 1;
    m_Damping = 0;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = Vector3f(0, 0, 0);
    m_RandomAcceleration = Vector3f(0, 0, 0);
}

uint32_t Cloth::NextRandom() { return s_Random.Next(); }
void Cloth::ResetRandom() { s_Random = XorShift128(); }
// Restarting the noise at level load makes the sequence after a load independent of how long
// earlier levels ran. CleanupClass must remove the same callback.
void Cloth::InitializeClass() { GlobalCallbacks::Get().levelLoaded.Register(&Cloth::ResetRandom); }
void Cloth::CleanupClass() { GlobalCallbacks::Get().levelLoaded.Unregister(&Cloth::ResetRandom); }

// Stores the reference only. The simulation arrays still describe the earlier mesh until
// SetupMeshData runs again.
void Cloth::SetMesh(Mesh* mesh) { m_Mesh = mesh; }
Mesh* Cloth::GetMesh() const { return m_Mesh.Resolve(); }

// ---- Lifecycle -------------------------------------------------------------------------------------

void Cloth::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Loading writes the fields directly, so a cloth that already exists gets them through the
    // setters, which also clamp them. A value that is in range equals its own field here, so
    // StoreSetting does not ask for a wake-up.
    if (m_Cloth)
    {
        SetThickness(m_Thickness);
        SetBendingStiffness(m_BendingStiffness);
        SetStretchingStiffness(m_StretchingStiffness);
        SetDamping(m_Damping);
        SetUseGravity(m_UseGravity);
        SetSelfCollision(m_SelfCollision);
    }
    Super::AwakeFromLoad(mode);
    if (GetGameObjectPtr() && GetGameObject().IsActive())
    {
        // An existing cloth is kept and woken at the next fixed step; otherwise one is built. An
        // inactive object, or none, gives up its kit cloth.
        if (m_Cloth)
            m_NeedToWakeUp = true;
        else
            Create();
    }
    else
        Cleanup();
    // Comes last because a cloth just built by Create starts without regard to the enabled state
    // or the suspension count. PauseSimulation does nothing if there is no cloth.
    if (!GetEnabled() || m_SuspendCount != 0)
        PauseSimulation();
}

void Cloth::Deactivate(Velto::DeactivateOperation operation)
{
    // The kit cloth does not outlive deactivation; AwakeFromLoad on an active object builds a new
    // one.
    Super::Deactivate(operation);
    Cleanup();
}

void Cloth::AddToManager() { GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, 0); }
void Cloth::RemoveFromManager() { GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode); }

void Cloth::SetEnabled(bool enabled)
{
    // An unchanged state returns early. Otherwise the base class stores the new state first,
    // because ApplyPauseState reads it back through GetEnabled.
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    ApplyPauseState();
}

void Cloth::SetSuspended(bool suspended)
{
    // Calls must be balanced: after two suspensions and one release the count is 1 and the cloth
    // stays paused.
    m_SuspendCount += suspended ? 1 : -1;
    ApplyPauseState();
}

void Cloth::ApplyPauseState()
{
    if (!m_Cloth)
        return;
    if (!GetEnabled() || m_SuspendCount != 0)
        PauseSimulation();
    else
        ResumeSimulation();
}

void Cloth::PauseSimulation()
{
    // A cloth the kit has already put to sleep is left unmarked, so a later resume does not wake
    // it. The mark means that this component caused the sleep.
    if (m_Cloth && !m_Cloth->isSleeping())
    {
        m_PausedByComponent = true;
        m_Cloth->putToSleep();
    }
}

void Cloth::ResumeSimulation()
{
    // Wakes only what PauseSimulation put to sleep. The mark is cleared even if the kit cloth has
    // since been released.
    if (!m_PausedByComponent)
        return;
    m_PausedByComponent = false;
    if (m_Cloth)
        m_Cloth->wakeUp(kWakeCounter);
}

void Cloth::Cleanup()
{
    // The order matters: the mesh pointer must be fetched while the cloth exists, and the mesh
    // released after the cloth that uses it. The mesh release is skipped if the SDK is already
    // gone.
    if (m_Cloth)
    {
        NxClothMesh* mesh = m_Cloth->getClothMesh();
        m_ClothScene->releaseCloth(*m_Cloth);
        if (mesh && GetDynamicsSDK())
            GetDynamicsSDK()->releaseClothMesh(*mesh);
        m_Cloth = nullptr;
        m_ClothScene = nullptr;
    }
    // Zeroed counts mean nothing to simulate or draw; the arrays themselves keep their memory and
    // contents.
    m_NumVertices = m_NumVerticesFromPhysics = m_NumVerticesForRendering = 0;
    m_NumIndices = m_NumIndicesFromPhysics = m_NumIndicesForRendering = 0;
}

// ---- Per step --------------------------------------------------------------------------------------

Vector3f Cloth::NoisyAcceleration()
{
    Vector3f a = m_ExternalAcceleration;
    for (int i = 0; i < 3; ++i)
    {
        // The low 23 bits scaled by 2^-23 give t in [0, 1), so the factor 1 - 2t lies in (-1, 1].
        // Bits of 0 give +1, 0x400000 gives t = 0.5 and factor 0. With a random acceleration of 4
        // on an axis, up to 4 is added or taken away. A number is drawn for each axis even where
        // the random part is 0.
        const float t = float(NextRandom() & 0x7FFFFF) * (1.0f / 8388608.0f);
        a[i] += m_RandomAcceleration[i] * (1 - 2 * t);
    }
    return a;
}

void Cloth::FixedUpdate()
{
    if (!m_Cloth)
        return;
    // The noise is drawn afresh each step, so the kit gets a new acceleration even when no setting
    // has changed.
    const Vector3f a = NoisyAcceleration();
    m_Cloth->setExternalAcceleration(NxVec3(a.x, a.y, a.z));
    // A paused cloth is not woken by a changed setting. The request is dropped below all the same,
    // as ResumeSimulation does its own wake-up.
    if (m_NeedToWakeUp && !m_PausedByComponent)
        m_Cloth->wakeUp(kWakeCounter);
    m_NeedToWakeUp = false;
}

// ---- Settings --------------------------------------------------------------------------------------

float Cloth::ClampUnit(float value)
{
    // The upper bound is checked here and the lower one by ClampAtLeastZero, so 1.5 becomes 1 and
    // -0.25 becomes 0, each with its own message; both 0 and 1 pass unchanged.
    if (value > 1)
    {
        ErrorString(kAtMostOne);
        return 1;
    }
    return ClampAtLeastZero(value);
}

float Cloth::ClampAtLeastZero(float value)
{
    if (value < 0)
    {
        ErrorString(kAtLeastZero);
        return 0;
    }
    return value;
}

void Cloth::SetBendingStiffness(float value)
{
    // Clamping comes before storing, so the field, the kit and the change test in StoreSetting all
    // see the same value.
    value = ClampUnit(value);
    StoreSetting(m_BendingStiffness, value);
    if (!m_Cloth)
        return;
    // Zero is expressed by clearing the bending flag, not by sending a zero coefficient. The
    // coefficient is set before the flag turns the effect on.
    if (value > 0)
        m_Cloth->setBendingStiffness(value);
    SetKitFlag(m_Cloth, NX_CLF_BENDING, value > 0);
}

void Cloth::SetStretchingStiffness(float value)
{
    if (value <= 0)
    {
        ErrorString(kGreaterThanZero);
        value = 0;
    }
    else if (value > 1)
    {
        ErrorString(kAtMostOne);
        value = 1;
    }
    StoreSetting(m_StretchingStiffness, value);
    if (m_Cloth)
        m_Cloth->setStretchingStiffness(value);
}

void Cloth::SetDamping(float value)
{
    value = ClampUnit(value);
    StoreSetting(m_Damping, value);
    if (!m_Cloth)
        return;
    // Same scheme as bending: zero damping clears the flag, and the kit's old coefficient stays
    // behind unused.
    if (value > 0)
        m_Cloth->setDampingCoefficient(value);
    SetKitFlag(m_Cloth, NX_CLF_DAMPING, value > 0);
}

void Cloth::SetThickness(float value)
{
    if (value <= 0)
    {
        ErrorString(kGreaterThanZero);
        value = 0;
    }
    StoreSetting(m_Thickness, value);
    if (m_Cloth)
    {
        // One setting drives both kit thicknesses, as in SetupClothDesc.
        m_Cloth->setThickness(value);
        m_Cloth->setSelfCollisionThickness(value);
    }
}

void Cloth::SetUseGravity(bool value)
{
    StoreSetting(m_UseGravity, value);
    if (m_Cloth)
        SetKitFlag(m_Cloth, NX_CLF_GRAVITY, value);
}

void Cloth::SetSelfCollision(bool value)
{
    StoreSetting(m_SelfCollision, value);
    if (m_Cloth)
        SetKitFlag(m_Cloth, NX_CLF_SELFCOLLISION, value);
}

// ---- Mesh to simulation arrays ---------------------------------------------------------------------

bool Cloth::SetupMeshData(bool toWorldSpace, int flags, int tearMultiplier)
{
    // Fills the arrays the kit will write into and the ones the renderer reads. It must succeed
    // before SetupClothDesc, which cooks from these arrays. Returns false without a mesh, when
    // extraction fails, or when the 16-bit index range is too small.
    Mesh* mesh = GetMesh();
    if (!mesh)
        return false;
    dynamic_array<Vector3f> welded;
    dynamic_array<uint16_t> indices;
    if (!ExtractDataFromMesh(*mesh, welded, indices, m_Remap))
        return false;
    const size_t weldedCount = welded.size();
    const size_t meshCount = mesh->GetVertexCount();
    const size_t indexCount = indices.size();
    // A multiplier of 1 or less leaves no room for tearing; 2 leaves room for as many split
    // vertices as there are welded ones.
    const size_t multiplier = size_t(std::max(tearMultiplier, 1));
    // Indices are 16-bit: a cloth whose torn vertices could pass that range is refused, not wrapped.
    if (multiplier * weldedCount > 0xFFFF || meshCount + (multiplier - 1) * weldedCount > 0xFFFF)
    {
        // For example, 30000 welded and 40000 mesh vertices with multiplier 2 need 60000
        // simulation slots, which fit, but 40000 + 30000 = 70000 render slots, which do not.
        ErrorStringObject("Cloth mesh has too many vertices for the room its tearing needs (16-bit indices)", mesh);
        return false;
    }
    m_NumVertices = uint32_t(weldedCount);
    m_Split = false;
    m_NumIndices = uint32_t(indexCount);

    const unsigned channels = mesh->GetAvailableChannels();
    // A caller that wants no render copies still needs the remap table, so the flag counts as
    // having seams: the comparison is skipped and the table is kept.
    bool seams = (flags & kNoRenderCopies) != 0;
    if (!seams && meshCount > weldedCount)
    {
        std::vector<Vector2f> uv0(meshCount), uv1(meshCount);
        std::vector<ColorRGBA32> colors(meshCount);
        const bool hasUV0 = channels & (1u << kShaderChannelTexCoord0);
        const bool hasUV1 = channels & (1u << kShaderChannelTexCoord1);
        const bool hasColor = channels & (1u << kShaderChannelColor);
        if (hasUV0)
            mesh->ExtractUvArray(0, uv0.data());
        if (hasUV1)
            mesh->ExtractUvArray(1, uv1.data());
        if (hasColor)
            mesh->ExtractColorArray(colors.data());
        for (size_t i = weldedCount; i < meshCount && !seams; ++i)
        {
            const size_t j = m_Remap[i];
            seams = (hasUV0 && uv0[i] != uv0[j]) || (hasUV1 && uv1[i] != uv1[j]) || (hasColor && colors[i] != colors[j]);
        }
    }
    // Three outcomes: no seams clears the remap and shares the arrays; seams keep the remap and
    // get separate render arrays; the no-copies flag keeps the remap but shares the arrays.
    const bool renderCopies = seams && !(flags & kNoRenderCopies);
    if (!seams)
        m_Remap.clear();

    // The size is fixed here, ahead of any tear. With 100 welded vertices and multiplier 2 there
    // are 200 slots, of which 100 are in use at first.
    const size_t capacity = std::max({size_t(m_NumVerticesFromPhysics), weldedCount, multiplier * weldedCount});
    m_Vertices.resize_initialized(capacity, Vector3f(0, 0, 0));
    std::copy(welded.begin(), welded.end(), m_Vertices.begin());
    m_Normals.resize_initialized(capacity, Vector3f(0, 0, 0));
    m_Indices.clear();
    m_Indices.resize_initialized(std::max(indexCount, multiplier * indexCount), 0);
    std::copy(indices.begin(), indices.end(), m_Indices.begin());
    // A parent table exists only when there is room to tear; its being non-empty is what makes
    // SetupMeshBuffers hand it to the kit.
    if (multiplier >= 2)
    {
        m_ParentIndices.clear();
        m_ParentIndices.resize_initialized(capacity, 0);
    }
    else
        m_ParentIndices.clear();

    size_t renderCapacity = capacity;
    if (!renderCopies)
    {
        m_RenderVertices.clear();
        m_RenderNormals.clear();
        m_RenderIndices.clear();
        // The renderer reads the simulation arrays directly. These raw pointers hold only while
        // the arrays are not resized, another reason for reserving all the room up front.
        m_RenderPositionsPtr = m_Vertices.data();
        m_RenderNormalsPtr = m_Normals.data();
        m_RenderIndicesPtr = m_Indices.data();
        m_RenderArraySize = m_Vertices.size();
        m_NumVerticesForRendering = uint32_t(weldedCount);
        m_NumIndicesForRendering = uint32_t(indexCount);
    }
    else
    {
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        m_RenderIndices.clear();
        // The mesh's own triangles come first, with their seam vertices intact, followed by zeroed
        // room for growth.
        m_RenderIndices.resize_initialized(triangles.size() + (multiplier - 1) * indexCount, 0);
        for (size_t i = 0; i < triangles.size(); ++i)
            m_RenderIndices[i] = uint16_t(triangles[i]);
        // Split vertices are appended after the mesh's own: 120 mesh vertices, 100 welded and
        // multiplier 2 give 120 + 100 = 220 slots.
        renderCapacity = meshCount + (multiplier - 1) * weldedCount;
        m_RenderVertices.clear();
        m_RenderVertices.resize_initialized(renderCapacity, Vector3f(0, 0, 0));
        m_RenderNormals.clear();
        m_RenderNormals.resize_initialized(renderCapacity, Vector3f(0, 0, 0));
        m_RenderPositionsPtr = m_RenderVertices.data();
        m_RenderNormalsPtr = m_RenderNormals.data();
        m_RenderIndicesPtr = m_RenderIndices.data();
        m_RenderArraySize = renderCapacity;
        m_NumVerticesForRendering = uint32_t(meshCount);
        m_NumIndicesForRendering = uint32_t(triangles.size());
    }

    if (channels & (1u << kShaderChannelNormal))
    {
        std::vector<Vector3f> normals(meshCount);
        mesh->ExtractNormalArray(normals.data());
        // Several mesh vertices may map to one welded vertex; the last one written gives it its
        // normal.
        if (seams)
            for (size_t i = 0; i < meshCount && i < m_Remap.size(); ++i)
                m_Normals[m_Remap[i]] = normals[i];
        else
            std::copy(normals.begin(), normals.begin() + weldedCount, m_Normals.begin());
    }
    else
    {
        VELTO_LOG("Cloth simulation requires normals!", 512, 0);
        std::fill(m_Normals.begin(), m_Normals.end(), Vector3f(0, 0, 0));
    }

    // Sized to the render capacity so that ProcessMeshForRenderer can fill in the attributes of
    // split vertices in place.
    if (!(flags & kNoRenderCopies))
    {
        const size_t count = m_NumVerticesForRendering;
        CopyAttribute(*mesh, kShaderChannelTexCoord0, m_UV0, count, renderCapacity, [&](Vector2f* p) { mesh->ExtractUvArray(0, p); });
        CopyAttribute(*mesh, kShaderChannelTexCoord1, m_UV1, count, renderCapacity, [&](Vector2f* p) { mesh->ExtractUvArray(1, p); });
        CopyAttribute(*mesh, kShaderChannelColor, m_Colors, count, renderCapacity, [&](ColorRGBA32* p) { mesh->ExtractColorArray(p); });
        CopyAttribute(*mesh, kShaderChannelTangent, m_Tangents, count, renderCapacity, [&](Vector4f* p) { mesh->ExtractTangentArray(p); });
    }

    if (toWorldSpace)
    {
        const Transform& transform = GetGameObject().GetTransform();
        const Matrix4x4f world = transform.GetLocalToWorldMatrix();
        // Directions use the matrix without scale, so scaling the object does not change the
        // length of its normals.
        const Matrix4x4f rotation = transform.GetLocalToWorldMatrixNoScale();
        for (size_t i = 0; i < weldedCount; ++i)
            m_Vertices[i] = world.MultiplyPoint3(m_Vertices[i]);
        if (channels & (1u << kShaderChannelNormal))
            for (size_t i = 0; i < weldedCount; ++i)
                m_Normals[i] = rotation.MultiplyVector3(m_Normals[i]);
        for (Vector4f& t : m_Tangents)
        {
            // Only the direction is turned; w is carried over unchanged. A tangent too short to
            // normalise becomes zero instead of being divided by a tiny length.
            Vector3f v = rotation.MultiplyVector3(Vector3f(t.x, t.y, t.z));
            const float len = Magnitude(v);
            v = len > 0.00001f ? v / len : Vector3f(0, 0, 0);
            t = Vector4f(v.x, v.y, v.z, t.w);
        }
        // The kit's count now matches m_NumVertices, so ProcessMeshForRenderer sees no split
        // vertices until the kit reports more.
        m_NumVerticesFromPhysics = uint32_t(weldedCount);
    }
    return true;
}

void Cloth::SetupMeshBuffers(NxClothDesc& desc)
{
    // The kit is given addresses inside this object and its arrays and writes its results there,
    // so neither may move or be resized while the kit cloth lives. The strides are three floats
    // (12 bytes) and one 16-bit index (2 bytes).
    NxMeshData& d = desc.meshData;
    d.verticesPosBegin = m_Vertices.data();
    d.verticesNormalBegin = m_Normals.data();
    d.verticesPosByteStride = d.verticesNormalByteStride = 12;
    // The maximum is the whole capacity, not the count in use, which lets the kit add torn
    // vertices.
    d.maxVertices = NxU32(m_Vertices.size());
    d.numVerticesPtr = &m_NumVerticesFromPhysics;
    d.indicesBegin = m_Indices.data();
    d.indicesByteStride = 2;
    d.maxIndices = NxU32(m_Indices.size());
    d.numIndicesPtr = &m_NumIndicesFromPhysics;
    d.flags = NX_MDF_16_BIT_INDICES;
    if (!m_ParentIndices.empty())
    {
        d.parentIndicesBegin = m_ParentIndices.data();
        d.parentIndicesByteStride = 2;
        d.maxParentIndices = NxU32(m_ParentIndices.size());
        d.numParentIndicesPtr = &m_NumParentIndices;
    }
}

NxClothMesh* Cloth::SetupClothDesc(NxClothDesc& desc, bool tearable)
{
    // Needs the arrays from SetupMeshData and a game object, whose layer becomes the collision
    // group. On success the cooked mesh is both returned and stored in the description.
    SetupMeshBuffers(desc);
    desc.collisionGroup = NxCollisionGroup(GetGameObject().GetLayer());

    NxClothMeshDesc meshDesc;
    meshDesc.numVertices = m_NumVertices;
    // Cooking covers the vertices and indices in use, not the spare room; each triangle is three
    // 16-bit indices, hence the stride of 6.
    meshDesc.numTriangles = m_NumIndices / 3;
    meshDesc.pointStrideBytes = 12;
    meshDesc.triangleStrideBytes = 6;
    meshDesc.points = m_Vertices.data();
    meshDesc.triangles = m_Indices.data();
    meshDesc.flags = NX_MF_16_BIT_INDICES | (tearable ? NX_CLOTH_MESH_TEARABLE : 0);
    NxMemoryStream stream;
    NxClothMesh* mesh = nullptr;
    // A missing SDK, failed cooking and failed creation all end in the same message and a null
    // result, with the settings below left unwritten.
    if (GetDynamicsSDK() && NxCookClothMesh(meshDesc, stream))
        mesh = GetDynamicsSDK()->createClothMesh(stream);
    if (!mesh)
    {
        ErrorString("Failed cooking cloth");
        return nullptr;
    }
    desc.clothMesh = mesh;
    desc.bendingStiffness = m_BendingStiffness;
    // The description never gets less than 0.0001, even if the stored value is 0.
    desc.stretchingStiffness = std::max(m_StretchingStiffness, 1e-4f);
    desc.dampingCoefficient = m_Damping;
    desc.thickness = m_Thickness;
    desc.selfCollisionThickness = m_Thickness;
    // Lets code that receives the kit cloth find this component again.
    desc.userData = this;
    // Sets or clears each bit explicitly, whatever the description held before, by the same rules
    // as the setters use on a live cloth.
    auto flag = [&](NxU32 bit, bool on) { desc.flags = on ? (desc.flags | bit) : (desc.flags & ~bit); };
    flag(NX_CLF_BENDING, m_BendingStiffness > 0);
    flag(NX_CLF_DAMPING, m_Damping > 0);
    flag(NX_CLF_GRAVITY, m_UseGravity);
    flag(NX_CLF_SELFCOLLISION, m_SelfCollision);
    return mesh;
}

// ---- Read-back for rendering -----------------------------------------------------------------------

void Cloth::ProcessMeshForRenderer()
{
    // Handles vertices split off since the last call. With 100 processed and 103 reported, 3 are
    // added; if the render arrays hold 120 vertices, the new ones take render slots 120 to 122 and
    // the remap gains 100, 101 and 102.
    if (m_NumVerticesFromPhysics > m_NumVertices)
    {
        const uint32_t added = m_NumVerticesFromPhysics - m_NumVertices;
        uint32_t firstRender = m_NumVertices;
        if (!m_Remap.empty())
        {
            firstRender = uint32_t(m_Remap.size());
            for (uint32_t i = 0; i < added; ++i)
                m_Remap.push_back(uint16_t(m_NumVertices + i));
        }
        auto copyFromParent = [&](auto& array) {
            if (array.empty())
                return;
            for (uint32_t i = 0; i < added; ++i)
            {
                const size_t target = firstRender + i;
                const size_t parent = m_ParentIndices.empty() ? 0 : m_ParentIndices[m_NumVertices + i];
                // The bounds check drops any vertex that falls outside the attribute array.
                if (target < array.size() && parent < array.size())
                    array[target] = array[parent];
            }
        };
        copyFromParent(m_UV0);
        copyFromParent(m_UV1);
        copyFromParent(m_Colors);
        copyFromParent(m_Tangents);
        // Updated only after the copies, which use the old count to find the new vertices'
        // parents.
        m_NumVertices = m_NumVerticesFromPhysics;
        m_NumVerticesForRendering += added;
        m_Split = true;
    }
    // Without a remap the renderer already reads the simulation arrays, so only the index counts
    // need to follow.
    if (m_Remap.empty())
    {
        if (m_NumIndicesFromPhysics > m_NumIndices)
            m_NumIndices = m_NumIndicesForRendering = m_NumIndicesFromPhysics;
        return;
    }
    // Each render vertex takes the position and normal of its simulation vertex, so seam copies
    // move together. When no render copies were made the render array is empty and the loop does
    // nothing.
    for (size_t i = 0; i < m_Remap.size() && i < m_RenderVertices.size(); ++i)
    {
        m_RenderVertices[i] = m_Vertices[m_Remap[i]];
        m_RenderNormals[i] = m_Normals[m_Remap[i]];
    }
    if (m_NumIndicesFromPhysics > m_NumIndices)
        m_NumIndices = m_NumIndicesFromPhysics;
    // Once a tear has happened the triangles are checked on every call, until SetupMeshData clears
    // the mark.
    if (m_Split)
        FollowTornTriangles();
}

// A tear moves triangle corners over to split vertices in the simulation's index list; the render copy's
// triangles follow, each corner keeping its own render vertex while that still stands for the same
// simulation vertex, else taking the render copy made for the split.
void Cloth::FollowTornTriangles()
{
    // Reverse of the remap: simulation vertex to render vertex, with -1 for none.
    std::vector<int> renderOf(m_NumVertices, -1);
    for (size_t r = 0; r < m_Remap.size(); ++r)
        if (m_Remap[r] < renderOf.size())
            renderOf[m_Remap[r]] = int(r); // the last copy: a split's own one
    // Compares the two lists corner by corner, so it relies on corner i meaning the same corner in
    // both.
    const uint32_t count = std::min<uint32_t>(m_NumIndices, uint32_t(m_RenderIndices.size()));
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint16_t sim = m_Indices[i];
        const uint16_t current = m_RenderIndices[i];
        if (current < m_Remap.size() && m_Remap[current] == sim)
            continue;
        // Say a corner draws render vertex 110, which stands for simulation vertex 40, and a tear
        // moves it to split vertex 101, whose render copy is 121: the remap of 110 is 40, not 101,
        // so the corner is changed to 121.
        if (sim < renderOf.size() && renderOf[sim] >= 0)
            m_RenderIndices[i] = uint16_t(renderOf[sim]);
    }
    // The count drawn never shrinks here, even if the simulation list is shorter than the render
    // list.
    m_NumIndicesForRendering = std::max(m_NumIndicesForRendering, count);
}
} // namespace Velto

void RegisterClass_Cloth()
{
    // Ties the noise callback to the class's lifetime: it is registered when the class is
    // initialised and removed at its clean-up.
    RegisterInitializeClassCallback(kClothClassID, &RegisterClassWithSuper<Velto::Cloth>, &Velto::Cloth::InitializeClass,
                                    nullptr, &Velto::Cloth::CleanupClass);
}

// TerrainRenderer: node set-up, level selection, level transitions, buffer upkeep and submission, node
// lookup across neighbours, and the patch renderers' pool.
#include "Runtime/Terrain/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Containers/MemoryPool.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
// Chunk size handed to the pool when it is created. Patch renderers live for one frame, so their
// blocks are recycled through a pool rather than going through the general allocator for each
// submission.
constexpr int kQuadTreeNodeRendererBubbleSize = 64 * 1024;
MemoryPool* s_QuadTreeNodeRendererPool = nullptr;

// Creates the pool on first use, so a renderer can be allocated even if the start-up callback has
// not run yet.
MemoryPool& QuadTreeNodeRendererPool()
{
    if (s_QuadTreeNodeRendererPool == nullptr)
        QuadTreeNodeRenderer::StaticInitialize();
    return *s_QuadTreeNodeRendererPool;
}

// Ties the pool's lifetime to engine start-up and shutdown. Start-up may find the pool already
// made by the accessor above, which StaticInitialize tolerates.
RegisterRuntimeInitializeAndCleanup s_QuadTreeNodeRendererCallbacks(&QuadTreeNodeRenderer::StaticInitialize,
                                                                    &QuadTreeNodeRenderer::StaticDestroy);

// The heightmap reads neighbours as left, right, bottom, top; the renderer keeps left, top, right, bottom.
const TerrainRenderer::Side kHeightmapSideToRendererSide[4] = {TerrainRenderer::kLeft, TerrainRenderer::kRight,
                                                               TerrainRenderer::kBottom, TerrainRenderer::kTop};
} // namespace

// ---- QuadTreeNodeRenderer -------------------------------------------------------------------------------

QuadTreeNodeRenderer::~QuadTreeNodeRenderer()
{
    // A renderer dropped by its queue takes itself out of the terrain's list; otherwise
    // DetachSubmitted would later write through a dangling pointer. After a detach m_Terrain is
    // null and there is nothing to leave.
    if (m_Terrain != nullptr)
        m_Terrain->Forget(*this);
}

// Unlinks from the previous terrain before linking to the new one, so a renderer sits in one
// tracking list at a time. Passing a null terrain just unlinks it.
void QuadTreeNodeRenderer::Setup(TerrainRenderer* terrain, QuadTreeNode* node)
{
    if (m_Terrain != nullptr)
        m_Terrain->Forget(*this);
    m_Terrain = terrain;
    m_Node = node;
    if (m_Terrain != nullptr)
        m_Terrain->Track(*this);
}

// The subset index is ignored because a patch has a single index range, kept in its node. The null
// test is what turns a detached renderer into a no-op.
void QuadTreeNodeRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_Terrain == nullptr || m_Node == nullptr)
        return;
    m_Terrain->DrawNode(*m_Node, channels, m_CustomProperties);
}

// The object was built with placement new in a pool block, so the destructor is called by hand and
// the block goes back to the pool; a plain delete would hand the memory to the wrong allocator.
// Members must not be touched after this.
void QuadTreeNodeRenderer::Destroy()
{
    this->~QuadTreeNodeRenderer();
    QuadTreeNodeRendererPool().Deallocate(this);
}

void QuadTreeNodeRenderer::StaticInitialize()
{
    if (s_QuadTreeNodeRendererPool == nullptr)
        s_QuadTreeNodeRendererPool = new MemoryPool(true, "QuadTreeNodeRenderer", int(sizeof(QuadTreeNodeRenderer)),
                                                    kQuadTreeNodeRendererBubbleSize, kMemPoolAlloc);
}

// Resetting the pointer lets a later StaticInitialize or accessor call build a new pool instead of
// using the deleted one.
void QuadTreeNodeRenderer::StaticDestroy()
{
    delete s_QuadTreeNodeRendererPool;
    s_QuadTreeNodeRendererPool = nullptr;
}

// ---- Construction and reactions -------------------------------------------------------------------------

TerrainRenderer::TerrainRenderer(int, PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex)
    : m_Position(position), m_TerrainData(terrainData), m_LightmapIndex(lightmapIndex)
{
    // The level count has to be known before SetupNodes, which sizes the node array from it. An
    // asset that does not resolve gives zero levels.
    TerrainData* terrain = m_TerrainData.Resolve();
    m_Levels = terrain != nullptr ? terrain->GetHeightmap().GetLevels() : 0;
    m_SplatMaterials = new SplatMaterials(m_TerrainData);
    SetupNodes();
}

// Submitted renderers are detached first, since cameras may still hold them and they point at this
// object and its nodes. RemoveMesh then moves the node buffers to the spare list, so the one loop
// over that list deletes both kinds.
TerrainRenderer::~TerrainRenderer()
{
    DetachSubmitted();
    delete m_SplatMaterials;
    m_SplatMaterials = nullptr;
    for (QuadTreeNode& node : m_Nodes)
        RemoveMesh(node);
    for (VBO* vbo : m_SpareBuffers)
        GetGfxDevice().DeleteVBO(vbo);
    m_SpareBuffers.clear();
}

TerrainData* TerrainRenderer::GetTerrainData() const
{
    return m_TerrainData.Resolve();
}

// Lays the quadtree out flat, indexed by the heightmap's patch index. Links between nodes are not
// stored: parents, children and neighbours are computed from x, z and level. Existing nodes keep
// their state and buffers, which is why ReloadAll clears the array first.
void TerrainRenderer::SetupNodes()
{
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
    {
        // Nothing to draw: keep one hidden root so the walks have a node to start from.
        m_Nodes.resize(1);
        m_Levels = 0;
        return;
    }
    const Heightmap& heightmap = terrain->GetHeightmap();
    // The top level has a single patch, and sizing the array to its index plus one makes it the
    // last element, which GetRoot relies on.
    m_Nodes.resize(size_t(heightmap.GetPatchIndex(0, 0, m_Levels)) + 1);
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int n = heightmap.GetPatchCountAtLevel(level);
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
            {
                QuadTreeNode& node = m_Nodes[size_t(heightmap.GetPatchIndex(x, z, level))];
                node.x = x;
                node.z = z;
                node.level = level;
                node.error = heightmap.GetMaximumHeightError(x, z, level);
                const AABB bounds = heightmap.GetBounds(x, z, level);
                // The heightmap's bounds are relative to the terrain. Adding the position gives
                // world space, which the camera distance test needs.
                node.bounds = AABB(bounds.GetCenter() + m_Position, bounds.GetExtent());
            }
    }
}

// Refreshes the errors in place and leaves states and buffers alone; the new values take effect at
// the next RenderStep1.
void TerrainRenderer::ReloadPrecomputedError()
{
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
        return;
    for (QuadTreeNode& node : m_Nodes)
        node.error = terrain->GetHeightmap().GetMaximumHeightError(node.x, node.z, node.level);
}

void TerrainRenderer::ReloadBounds()
{
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
        return;
    for (QuadTreeNode& node : m_Nodes)
    {
        const AABB bounds = terrain->GetHeightmap().GetBounds(node.x, node.z, node.level);
        node.bounds = AABB(bounds.GetCenter() + m_Position, bounds.GetExtent());
    }
}

// Returns the drawn nodes' buffers to the spare list and clears both states. With previousState
// hidden, the next RenderStep3 treats a drawn node as new and rebuilds its vertices and indices.
void TerrainRenderer::CleanupMeshes()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        if (node.state == QuadTreeNode::kDrawn)
            RemoveMesh(node);
        node.state = node.previousState = QuadTreeNode::kHidden;
    }
}

void TerrainRenderer::ReloadAll()
{
    // The node array is rebuilt: renderers still pointing into it draw nothing this frame.
    DetachSubmitted();
    CleanupMeshes();
    // Buffers of nodes that were not drawn this frame still sit on them; they go to the spare list too.
    for (QuadTreeNode& node : m_Nodes)
        RemoveMesh(node);
    delete m_SplatMaterials;
    m_SplatMaterials = new SplatMaterials(m_TerrainData);
    // These pointers were obtained from the SplatMaterials object just deleted, so they are
    // dropped until RenderStep3 fetches them again.
    m_PassMaterials = nullptr;
    m_PassCount = 0;
    m_BasemapMaterial = nullptr;
    TerrainData* terrain = m_TerrainData.Resolve();
    m_Levels = terrain != nullptr ? terrain->GetHeightmap().GetLevels() : 0;
    m_Nodes.clear();
    SetupNodes();
}

// Deletes the device buffers but keeps the chosen levels. A node that stays drawn gets a new
// buffer in DrawNode, which is why reloading has no work to do.
void TerrainRenderer::UnloadVBOFromGfxDevice()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        RemoveMesh(node);
        // Set after RemoveMesh, which clears both flags. Without them a node drawn in the previous
        // frame too would be given an empty buffer and not be refilled.
        node.flags |= QuadTreeNode::kRebuildVertices | QuadTreeNode::kRebuildIndices;
    }
    for (VBO* vbo : m_SpareBuffers)
        GetGfxDevice().DeleteVBO(vbo);
    m_SpareBuffers.clear();
}

void TerrainRenderer::SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                                   TerrainRenderer* bottom)
{
    m_Neighbors[kLeft] = left;
    m_Neighbors[kTop] = top;
    m_Neighbors[kRight] = right;
    m_Neighbors[kBottom] = bottom;
}

// Translates the heightmap's side number into a neighbour slot: side 1 is kRight (slot 2), side 2
// is kBottom (slot 3). The output pointer is written on success and left untouched when null is
// returned.
const Heightmap* TerrainRenderer::GetNeighborHeightmap(int side, const TerrainRendererNeighbors** renderer) const
{
    if (side < 0 || side > 3)
        return nullptr;
    TerrainRenderer* neighbor = m_Neighbors[kHeightmapSideToRendererSide[side]];
    TerrainData* terrain = neighbor != nullptr ? neighbor->GetTerrainData() : nullptr;
    if (terrain == nullptr)
        return nullptr;
    *renderer = neighbor;
    return &terrain->GetHeightmap();
}

// ---- Node lookup ----------------------------------------------------------------------------------------

QuadTreeNode* TerrainRenderer::GetNode(int x, int z, int level)
{
    TerrainRenderer* renderer = this;
    // Each step crosses into one neighbour; a diagonal position crosses two.
    for (int steps = 0; steps < 3; ++steps)
    {
        if (level < 0 || level > renderer->m_Levels || renderer->m_Nodes.size() < 2)
            return nullptr;
        // Patches per side at this level. With 3 levels, level 1 has 1 << 2 = 4. Position (-1, 4)
        // first crosses left and becomes (3, 4), then crosses top and becomes (3, 0), and the
        // third pass returns the node; hence three steps for two crossings.
        const int e = 1 << (renderer->m_Levels - level);
        if (x >= 0 && x < e && z >= 0 && z < e)
        {
            TerrainData* terrain = renderer->m_TerrainData.Resolve();
            if (terrain == nullptr)
                return nullptr;
            return &renderer->m_Nodes[size_t(terrain->GetHeightmap().GetPatchIndex(x, z, level))];
        }
        TerrainRenderer* next = nullptr;
        if (x == -1)
        {
            next = renderer->m_Neighbors[kLeft];
            x = e - 1;
        }
        else if (x == e)
        {
            next = renderer->m_Neighbors[kRight];
            x = 0;
        }
        else if (z == e)
        {
            next = renderer->m_Neighbors[kTop];
            z = 0;
        }
        else if (z == -1)
        {
            next = renderer->m_Neighbors[kBottom];
            z = e - 1;
        }
        // A neighbour of another level count is treated as absent.
        if (next == nullptr || next->m_Levels != renderer->m_Levels)
            return nullptr;
        renderer = next;
    }
    return nullptr;
}

// Like GetNode, but crosses a single border and reports which terrain owns the node. Diagonal
// positions give null. The renderer output is null whenever the result is null, so callers may use
// it once they have tested the node.
QuadTreeNode* TerrainRenderer::GetNodeAndRenderer(int x, int z, int level, TerrainRenderer*& renderer)
{
    renderer = nullptr;
    if (level < 0 || level > m_Levels)
        return nullptr;
    const int e = 1 << (m_Levels - level);
    TerrainRenderer* owner = this;
    if (x == -1 && z >= 0 && z < e)
    {
        owner = m_Neighbors[kLeft];
        x = e - 1;
    }
    else if (x == e && z >= 0 && z < e)
    {
        owner = m_Neighbors[kRight];
        x = 0;
    }
    else if (z == e && x >= 0 && x < e)
    {
        owner = m_Neighbors[kTop];
        z = 0;
    }
    else if (z == -1 && x >= 0 && x < e)
    {
        owner = m_Neighbors[kBottom];
        z = e - 1;
    }
    else if (x < 0 || x >= e || z < 0 || z >= e)
        return nullptr;
    if (owner == nullptr || owner->m_Levels != m_Levels)
        return nullptr;
    TerrainData* terrain = owner->m_TerrainData.Resolve();
    if (terrain == nullptr || owner->m_Nodes.size() < 2)
        return nullptr;
    renderer = owner;
    return &owner->m_Nodes[size_t(terrain->GetHeightmap().GetPatchIndex(x, z, level))];
}

QuadTreeNode* TerrainRenderer::FindNeighbor(const QuadTreeNode& node, int direction)
{
    TerrainRenderer* renderer = nullptr;
    return FindNeighborAndRenderer(node, direction, renderer);
}

QuadTreeNode* TerrainRenderer::FindNeighborAndRenderer(const QuadTreeNode& node, int direction,
                                                       TerrainRenderer*& renderer)
{
    // Directions run left, right, top, bottom. This matches neither the Side enum (left, top,
    // right, bottom) nor the heightmap's sides (left, right, bottom, top), so the three numberings
    // must not be mixed.
    static const int kOffsets[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    if (direction < 0 || direction > 3)
    {
        renderer = nullptr;
        return nullptr;
    }
    return GetNodeAndRenderer(node.x + kOffsets[direction][0], node.z + kOffsets[direction][1], node.level, renderer);
}

QuadTreeNode* TerrainRenderer::FindChild(const QuadTreeNode& node, int i)
{
    if (node.level == 0)
        return nullptr;
    // Bit 0 of i selects the x half and bit 1 the z half. Child 3 of node (1, 2) at level 2 is (3,
    // 5) at level 1.
    return GetNode(2 * node.x + (i & 1), 2 * node.z + (i >> 1), node.level - 1);
}

QuadTreeNode* TerrainRenderer::GetParent(const QuadTreeNode& node)
{
    if (node.level >= m_Levels)
        return nullptr;
    // Integer halving maps the four children back to one parent: (2, 5) and (3, 4) both give (1,
    // 2).
    return GetNode(node.x / 2, node.z / 2, node.level + 1);
}

// Squared distance from a point to the nearest point of a box, zero inside it. For a box from 0 to
// 10 on each axis, the point (-3, 5, 14) gives 9 + 0 + 16 = 25.
float TerrainRenderer::CalculateSqrDistance(const Vector3f& point, const AABB& bounds)
{
    const Vector3f low = bounds.GetMin(), high = bounds.GetMax();
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float d = point[i] < low[i] ? low[i] - point[i] : (point[i] > high[i] ? point[i] - high[i] : 0.0f);
        sum += d * d;
    }
    return sum;
}

// A bit is set where the neighbour is drawn at the same level, is split finer, or is absent; it is
// clear where a coarser patch covers that side. With just the x + 1 neighbour hidden the mask is
// 15 - 2 = 13. The answer depends on neighbouring terrains' states, so they must have finished
// steps 1 and 2 before step 3 reads it.
int TerrainRenderer::CalculateEdgeMask(const QuadTreeNode& node)
{
    int mask = 0;
    for (int i = 0; i < 4; ++i)
    {
        const QuadTreeNode* neighbor = FindNeighbor(node, i);
        if (neighbor == nullptr || neighbor->state != QuadTreeNode::kHidden)
            mask |= 1 << i;
    }
    return mask;
}

// ---- Step 1: level selection ----------------------------------------------------------------------------

void TerrainRenderer::RenderStep1(Camera& camera, int maxLevel, float pixelError, float basemapDistance)
{
    // The finest level selection may reach. A negative request means level 0, and a request above
    // the root's level is clamped to the root.
    m_MaxLevel = maxLevel >= 0 ? std::min(m_Levels, maxLevel) : 0;
    const float n = camera.GetNear();
    const float halfAngle = std::tan(camera.GetFov() * float(M_PI) / 360.0f);
    const float height = camera.GetScreenViewportRect().height;
    // Distance per unit of height error at which that error covers pixelError pixels. The near
    // plane cancels out, leaving height / (2 * pixelError * tan(fov / 2)). With a 90 degree view,
    // 1000 pixels of height and an error of 5 pixels this is 100, so a patch with error 0.5 is
    // coarse enough beyond 50 units.
    m_LevelOfDetailFactor = n / std::fabs(n * halfAngle) / (2.0f * pixelError / height);
    m_CameraPosition = camera.GetPosition();
    m_SqrBasemapDistance = basemapDistance * basemapDistance;
    if (m_TerrainData.Resolve() == nullptr || m_Nodes.size() < 2)
        return;
    SelectLevel(GetRoot());
}

// Clears the states left below a node by the previous frame or by an earlier step. The walk stops
// at hidden children, so whoever hides a node must hide its subtree as well.
void TerrainRenderer::HideDescendants(QuadTreeNode& node)
{
    for (int i = 0; i < 4; ++i)
    {
        QuadTreeNode* child = FindChild(node, i);
        // A hidden node always has its whole subtree hidden.
        if (child == nullptr || child->state == QuadTreeNode::kHidden)
            continue;
        child->state = QuadTreeNode::kHidden;
        HideDescendants(*child);
    }
}

// Makes a node the drawn cover of its area. Hiding the descendants keeps drawn patches from
// overlapping, and the near flag decides between splat passes and base map at submission.
void TerrainRenderer::MarkDrawn(QuadTreeNode& node, float sqrDistance)
{
    node.state = QuadTreeNode::kDrawn;
    if (sqrDistance < m_SqrBasemapDistance)
        node.flags |= QuadTreeNode::kNear;
    else
        node.flags &= uint8_t(~QuadTreeNode::kNear);
    HideDescendants(node);
}

// Walks down from the root and stops at the first node that is accurate enough or already at the
// finest permitted level. Distances are compared squared to avoid a root.
void TerrainRenderer::SelectLevel(QuadTreeNode& node)
{
    const float sqrDistance = CalculateSqrDistance(m_CameraPosition, node.bounds);
    const float allowed = m_LevelOfDetailFactor * node.error;
    // An error of +infinity never passes, so pending patches refine down to the maximum level.
    if (sqrDistance > allowed * allowed || node.level <= m_MaxLevel)
    {
        MarkDrawn(node, sqrDistance);
        return;
    }
    node.state = QuadTreeNode::kSplit;
    for (int i = 0; i < 4; ++i)
        if (QuadTreeNode* child = FindChild(node, i))
            SelectLevel(*child);
}

// ---- Step 2: level transitions --------------------------------------------------------------------------

void TerrainRenderer::RenderStep2()
{
    if (m_TerrainData.Resolve() == nullptr || m_Nodes.size() < 2)
        return;
    TransitionNode(GetRoot());
}

void TerrainRenderer::TransitionNode(QuadTreeNode& node)
{
    if (node.state == QuadTreeNode::kHidden)
        return;
    if (node.state == QuadTreeNode::kSplit)
    {
        for (int i = 0; i < 4; ++i)
            if (QuadTreeNode* child = FindChild(node, i))
                TransitionNode(*child);
        return;
    }
    for (int direction = 0; direction < 4; ++direction)
    {
        TerrainRenderer* owner = nullptr;
        QuadTreeNode* neighbor = FindNeighborAndRenderer(node, direction, owner);
        // A neighbour that is drawn or split is at this level or finer and needs nothing from this
        // side; the finer side makes the check. A root has no parent to split.
        if (neighbor == nullptr || neighbor->state != QuadTreeNode::kHidden || neighbor->level >= owner->m_Levels)
            continue;
        QuadTreeNode* parent = owner->GetParent(*neighbor);
        // The neighbour's area is drawn two or more levels coarser: split down to one level.
        if (parent != nullptr && parent->state == QuadTreeNode::kHidden)
            owner->ForceSplitParent(*parent);
    }
}

// Gets the given hidden node drawn by splitting the drawn ancestor above it, one level at a time
// from the top. If level 0 node x = 3 is drawn beside a drawn level 2 node x = 1, the hidden
// parent is level 1 node x = 2; the level 2 node becomes split and its four level 1 children are
// drawn.
void TerrainRenderer::ForceSplitParent(QuadTreeNode& parent)
{
    QuadTreeNode* grand = GetParent(parent);
    if (grand == nullptr)
        return;
    if (grand->state == QuadTreeNode::kHidden)
        ForceSplitParent(*grand);
    // The recursive call may have left this node drawn, in which case it is split now. If it is
    // already split, or no drawn ancestor was found, there is nothing to do.
    if (grand->state != QuadTreeNode::kDrawn)
        return;
    grand->state = QuadTreeNode::kSplit;
    QuadTreeNode* children[4];
    for (int i = 0; i < 4; ++i)
    {
        children[i] = FindChild(*grand, i);
        if (children[i] != nullptr)
            MarkDrawn(*children[i], CalculateSqrDistance(m_CameraPosition, children[i]->bounds));
    }
    // The new patches are finer than the one they replace, so their own neighbours may now be too
    // coarse. They are checked after all four are marked, so siblings see each other's final
    // state.
    for (QuadTreeNode* child : children)
        if (child != nullptr)
            TransitionNode(*child);
}

// ---- Step 3: buffers and submission ---------------------------------------------------------------------

void TerrainRenderer::RenderStep3(Camera& camera, int layer, bool castShadows, Velto::Material* templateMaterial)
{
    m_Layer = layer;
    m_Camera = &camera;
    m_CastShadows = castShadows;
    if (m_TerrainData.Resolve() == nullptr || m_Nodes.size() < 2)
        return;
    // GetMaterials also sets the pass count. Materials are fetched before the walk because
    // SubmitNode reads them for the nodes it submits.
    m_PassMaterials = m_SplatMaterials->GetMaterials(templateMaterial, m_PassCount);
    m_BasemapMaterial = m_SplatMaterials->GetSplatBaseMaterial(templateMaterial);
    UpkeepNode(GetRoot());
}

// Compares a node's state with that of the last step 3 and moves buffers accordingly, then records
// the state for the next comparison. Buffers are not filled here, only flagged; DrawNode does the
// filling.
void TerrainRenderer::UpkeepNode(QuadTreeNode& node)
{
    const int previous = node.previousState;
    switch (node.state)
    {
    case QuadTreeNode::kDrawn:
    {
        const int mask = CalculateEdgeMask(node);
        if (previous != QuadTreeNode::kDrawn)
        {
            // RemoveMesh clears the rebuild flags, so it has to come before they are set.
            RemoveMesh(node);
            if (TerrainData* terrain = m_TerrainData.Resolve())
                node.subMesh.localAABB = terrain->GetHeightmap().GetBounds(node.x, node.z, node.level);
            node.flags |= QuadTreeNode::kRebuildVertices | QuadTreeNode::kRebuildIndices;
            node.edgeMask = mask;
        }
        else if (node.error == std::numeric_limits<float>::infinity())
        {
            // Heights wait for recomputation: the vertices follow every frame.
            node.flags |= QuadTreeNode::kRebuildVertices;
            if (mask != node.edgeMask)
            {
                node.flags |= QuadTreeNode::kRebuildIndices;
                node.edgeMask = mask;
            }
        }
        else if (mask != node.edgeMask)
        {
            node.flags |= QuadTreeNode::kRebuildIndices;
            node.edgeMask = mask;
        }
        SubmitNode(node);
        // The walk does not go below a drawn node, so patches drawn there last time must give up
        // their buffers now.
        if (previous == QuadTreeNode::kSplit)
            ReleaseChildren(node);
        break;
    }
    case QuadTreeNode::kSplit:
        if (previous == QuadTreeNode::kDrawn)
            RemoveMesh(node);
        for (int i = 0; i < 4; ++i)
            if (QuadTreeNode* child = FindChild(node, i))
                UpkeepNode(*child);
        break;
    default:
        if (previous == QuadTreeNode::kDrawn)
            RemoveMesh(node);
        else if (previous == QuadTreeNode::kSplit)
            ReleaseChildren(node);
        break;
    }
    node.previousState = node.state;
}

void TerrainRenderer::ReleaseChildren(QuadTreeNode& node)
{
    for (int i = 0; i < 4; ++i)
        if (QuadTreeNode* child = FindChild(node, i))
            ReleaseSubtree(*child);
}

// Follows previousState, not state: the states below were already set to hidden, and the earlier
// ones still tell where buffers were in use.
void TerrainRenderer::ReleaseSubtree(QuadTreeNode& node)
{
    if (node.previousState == QuadTreeNode::kHidden)
        return;
    if (node.previousState == QuadTreeNode::kSplit)
        ReleaseChildren(node);
    else
        RemoveMesh(node);
    node.previousState = QuadTreeNode::kHidden;
}

// A near patch gets one renderer per splat pass, a far one a single renderer with the base map.
// They share the node's buffer, and vertices are relative to the terrain, so the matrix is just
// its position.
void TerrainRenderer::SubmitNode(QuadTreeNode& node)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    auto submit = [&](Velto::Material* material) {
        QuadTreeNodeRenderer* renderer =
            AddQuadTreeNodeRenderer(matrix, node.subMesh.localAABB, PPtr<Velto::Material>(material), m_Layer,
                                    m_CastShadows, true, m_Camera);
        renderer->Setup(this, &node);
        renderer->SetLightmapIndexIntNoDirty(m_LightmapIndex);
    };
    if (node.flags & QuadTreeNode::kNear)
    {
        for (int i = 0; i < m_PassCount; ++i)
            submit(m_PassMaterials != nullptr ? m_PassMaterials[i] : nullptr);
    }
    else
        submit(m_BasemapMaterial);
}

void TerrainRenderer::Track(QuadTreeNodeRenderer& renderer)
{
    renderer.m_SubmittedIndex = int(m_Submitted.size());
    m_Submitted.push_back(&renderer);
}

// Removes in constant time by moving the last entry into the gap and correcting its index. With
// three entries, forgetting index 0 puts the third at index 0. The identity test makes a repeated
// call harmless, and -1 is written last because the renderer may itself be the last entry.
void TerrainRenderer::Forget(QuadTreeNodeRenderer& renderer)
{
    const int index = renderer.m_SubmittedIndex;
    if (index < 0 || size_t(index) >= m_Submitted.size() || m_Submitted[size_t(index)] != &renderer)
        return;
    m_Submitted[size_t(index)] = m_Submitted.back();
    m_Submitted[size_t(index)]->m_SubmittedIndex = index;
    m_Submitted.pop_back();
    renderer.m_SubmittedIndex = -1;
}

// Breaks the links without destroying the renderers, which still belong to the queues they were
// added to.
void TerrainRenderer::DetachSubmitted()
{
    for (QuadTreeNodeRenderer* renderer : m_Submitted)
    {
        renderer->m_Terrain = nullptr;
        renderer->m_Node = nullptr;
        renderer->m_SubmittedIndex = -1;
    }
    m_Submitted.clear();
}

QuadTreeNodeRenderer* TerrainRenderer::AddQuadTreeNodeRenderer(const Matrix4x4f& matrix, const AABB& localBounds,
                                                               PPtr<Velto::Material> material, int layer,
                                                               bool castShadows, bool receiveShadows, Camera* camera)
{
    // Pairs with QuadTreeNodeRenderer::Destroy, which returns the block to the same pool. No mesh
    // is passed to Initialize because the geometry comes from the node's buffer.
    QuadTreeNodeRenderer* renderer = new (QuadTreeNodeRendererPool().Allocate()) QuadTreeNodeRenderer();
    renderer->Initialize(matrix, nullptr, localBounds, material, layer, castShadows, receiveShadows, 0);
    if (camera != nullptr)
        camera->GetOrCreateIntermediateRenderers().Add(renderer, layer);
    else
        Velto::GetScene().GetIntermediateRenderers().Add(renderer, layer);
    return renderer;
}

// ---- Buffers --------------------------------------------------------------------------------------------

VBO* TerrainRenderer::CreateVBO()
{
    if (m_SpareBuffers.empty())
        return GetGfxDevice().CreateVBO();
    VBO* vbo = m_SpareBuffers.back();
    m_SpareBuffers.pop_back();
    return vbo;
}

// Keeps the buffer for reuse instead of deleting it, and cancels pending rebuilds. A node without
// a buffer just loses its flags.
void TerrainRenderer::RemoveMesh(QuadTreeNode& node)
{
    if (node.vbo != nullptr)
        m_SpareBuffers.push_back(node.vbo);
    node.vbo = nullptr;
    node.flags &= uint8_t(~(QuadTreeNode::kRebuildVertices | QuadTreeNode::kRebuildIndices));
}

void TerrainRenderer::DrawNode(QuadTreeNode& node, const ChannelAssigns& channels,
                               const MaterialPropertyBlock* properties)
{
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
        return;
    // Buffers are obtained at draw time, so a patch that was submitted but not drawn does not take
    // one.
    if (node.vbo == nullptr)
        node.vbo = CreateVBO();
    const Heightmap& heightmap = terrain->GetHeightmap();
    if (node.flags & QuadTreeNode::kRebuildVertices)
    {
        heightmap.UpdatePatchMesh(*node.vbo, node.subMesh, node.x, node.z, node.level, node.edgeMask, this);
        // Clearing the flag means the node's remaining passes draw from the filled buffer without
        // filling it again. The index flag below works the same way.
        node.flags &= uint8_t(~QuadTreeNode::kRebuildVertices);
    }
    if (node.flags & QuadTreeNode::kRebuildIndices)
    {
        heightmap.UpdatePatchIndices(*node.vbo, node.subMesh, node.x, node.z, node.level, node.edgeMask);
        node.flags &= uint8_t(~QuadTreeNode::kRebuildIndices);
    }
    if (properties != nullptr)
        GetGfxDevice().SetMaterialProperties(*properties);
    const SubMesh& sub = node.subMesh;
    node.vbo->DrawVBO(channels, sub.firstByte, sub.indexCount, GfxPrimitiveType(sub.topology), sub.firstVertex,
                      sub.vertexCount);
}

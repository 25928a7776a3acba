// The occlusion kit's queries. Method (every step only ever keeps what may be seen):
// 1. View: the six planes of the world-to-clip matrix and the user clip planes reject boxes wholly
//    outside.
// 2. Occlusion buffer: a 128 x 128 depth buffer. Each face of each occluder box (and of each closed
//    gate's portal) whose corners are all in front of the eye is projected; every pixel lying wholly
//    inside the projected face takes the face's farthest depth. A box is hidden only when every pixel its
//    projected corners' rectangle touches holds a depth nearer than the box's nearest corner.
// 3. Portals: from the cells holding the eye, open portals are followed cell to cell, narrowing a
//    screen rectangle by each portal's projected rectangle. A box lying wholly inside cells is seen only
//    when its rectangle meets the reach of one of them. Boxes reaching behind the eye count as seen.
#include "Platform/OcclusionKit/OcclusionQuery.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Occlusion
{
namespace
{
// Smallest clip w a corner may have before it is divided by. At or below it the point is at or
// behind the eye, where the divide would blow up or mirror the position.
constexpr float kNearW = 1e-5f;
// Upper bound on portal steps in one query. Past it the walk stops narrowing and gives each cell
// the full screen, so a tangled portal graph costs culling but loses no object.
constexpr int kMaxPortalSteps = 100000;

// Homogeneous position before the perspective divide; x, y and z mean nothing on screen until w
// has been checked against kNearW.
struct ClipPoint
{
    float x, y, z, w;
};

ClipPoint Project(const Matrix4x4f& m, const Vector3f& p)
{
    // The matrix is read column by column, with the translation in elements 12 to 14 and the
    // point's own w taken as 1.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
}

// The bits of the index choose max over min per axis, so corner 5 (binary 101) is (max.x, min.y,
// max.z). The face table in AddOccluderBox relies on this numbering.
void BoxCorners(const Vector3f& min, const Vector3f& max, Vector3f out[8])
{
    for (int i = 0; i < 8; ++i)
        out[i] = Vector3f(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
}

// The rectangle of the projected corners and their nearest depth; false when a corner is not in front
// of the eye (the box then may cover any part of the screen).
bool ProjectBox(const Matrix4x4f& m, const Vector3f& min, const Vector3f& max, ScreenRect& rect, float& nearest)
{
    Vector3f corners[8];
    BoxCorners(min, max, corners);
    rect = ScreenRect();
    nearest = std::numeric_limits<float>::infinity();
    // Starts inside out, so the first corner sets all four edges.
    rect.x0 = rect.y0 = std::numeric_limits<float>::infinity();
    rect.x1 = rect.y1 = -std::numeric_limits<float>::infinity();
    for (const Vector3f& c : corners)
    {
        const ClipPoint p = Project(m, c);
        // Written as a negated test so that a NaN w fails too. On this return rect and nearest
        // hold only the corners done so far, and callers must not use them.
        if (!(p.w > kNearW))
            return false;
        const float x = p.x / p.w, y = p.y / p.w, z = p.z / p.w;
        rect.x0 = std::min(rect.x0, x);
        rect.x1 = std::max(rect.x1, x);
        rect.y0 = std::min(rect.y0, y);
        rect.y1 = std::max(rect.y1, y);
        nearest = std::min(nearest, z);
    }
    return true;
}

// Rectangles that do not overlap give crossed edges, which IsEmpty reports. Touching ones give a
// zero-width result that still counts as non-empty: x 0..0.5 with 0.5..1 leaves 0.5..0.5.
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b)
{
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Bounding rectangle of both, including any gap between them, so it can only widen what counts as
// reached. Empty inputs are sorted out first because their crossed edges would leak in: x
// 0.5..-0.5 joined to 0.6..0.8 would otherwise start at 0.5.
ScreenRect Union(const ScreenRect& a, const ScreenRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// An empty outer rectangle contains nothing, which lets the portal walk enter a cell it has not
// reached yet.
bool Contains(const ScreenRect& outer, const ScreenRect& inner)
{
    return !outer.IsEmpty() && outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 &&
           outer.y1 >= inner.y1;
}

// Faces are inclusive. Passing the same point as min and max turns this into a point test, as the
// portal walk does with the eye.
bool BoxInside(const Box& outer, const Vector3f& min, const Vector3f& max)
{
    return outer.min.x <= min.x && outer.min.y <= min.y && outer.min.z <= min.z && outer.max.x >= max.x &&
           outer.max.y >= max.y && outer.max.z >= max.z;
}

bool Finite(const Matrix4x4f& m)
{
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m[i]))
            return false;
    return true;
}

// Builds one frustum side from clip-space rows: a point is kept when w + sign * clip[row] >= 0.
// Row 0 with sign 1 is x >= -w, the left side; sign -1 is x <= w, the right side.
Plane ClipPlane(const Matrix4x4f& m, int row, float sign)
{
    const Vector3f normal(m[3] + sign * m[row], m[7] + sign * m[4 + row], m[11] + sign * m[8 + row]);
    const float distance = m[15] + sign * m[12 + row];
    const float length = Magnitude(normal);
    // A row without a direction yields an all-zero plane, for which InsideView computes 0 and so
    // rejects no box.
    return length > 0.0f ? Plane(normal / length, distance / length) : Plane(Vector3f(0, 0, 0), 0.0f);
}
} // namespace

// ---- Index lists and gate states ----------------------------------------------------------------------

bool IndexList::push(int32_t index)
{
    // A full list is left unchanged. The queries below compare capacity with the largest possible
    // result first, so they can ignore the returned value.
    if (m_Size >= m_Capacity)
        return false;
    m_Buffer[m_Size++] = index;
    return true;
}

void GateStateVector::setState(int gate, bool open)
{
    if (gate < 0 || gate >= m_GateCount)
        return;
    // Eight gates share a byte, lowest bit first: gate 10 is bit 2 of byte 1. The other seven bits
    // are written back as they were.
    const uint8_t bit = uint8_t(1u << (gate & 7));
    m_Buffer[gate >> 3] = open ? uint8_t(m_Buffer[gate >> 3] | bit) : uint8_t(m_Buffer[gate >> 3] & ~bit);
}

bool GateStateVector::getState(int gate) const
{
    // A gate outside the range reads as closed.
    return gate >= 0 && gate < m_GateCount && (m_Buffer[gate >> 3] & (1u << (gate & 7))) != 0;
}

// ---- The camera --------------------------------------------------------------------------------------

void CameraTransform::setUserClipPlanes(const Plane* planes, int count)
{
    // Planes past the eighth are dropped, which can only keep more boxes. The rest are copied, so
    // the caller's array need not outlive the call.
    m_UserPlaneCount = std::clamp(count, 0, int(kMaxUserClipPlanes));
    for (int i = 0; i < m_UserPlaneCount; ++i)
        m_UserPlanes[i] = planes[i];
}

// The last two arguments are ignored: clip z is taken as running from -w to w. User clip planes
// are left alone, so the two setters may be called in either order.
void CameraTransform::set(const Matrix4x4f& worldToClip, const Vector3f& position, int, int)
{
    m_WorldToClip = worldToClip;
    m_Position = position;
}

// ---- The occlusion buffer ------------------------------------------------------------------------------

void OcclusionBuffer::Reset(const CameraTransform& camera, const Tome* tome)
{
    // The tome is kept by pointer and must outlive the tests made against this buffer.
    m_Tome = tome;
    m_WorldToClip = camera.GetWorldToClip();
    m_PlaneCount = 0;
    for (int row = 0; row < 3; ++row)
    {
        m_Planes[m_PlaneCount++] = ClipPlane(m_WorldToClip, row, 1.0f);
        m_Planes[m_PlaneCount++] = ClipPlane(m_WorldToClip, row, -1.0f);
    }
    for (int i = 0; i < camera.GetUserClipPlaneCount(); ++i)
        m_Planes[m_PlaneCount++] = camera.GetUserClipPlanes()[i];
    // Infinity means no occluder covers the pixel: it is never less than a box's nearest depth, so
    // such a pixel leaves the box visible.
    m_Depth.assign(size_t(kResolution) * kResolution, std::numeric_limits<float>::infinity());
    // Must be empty while the portals are walked. SeenThroughCells then lets everything pass; the
    // reach of an earlier query would hide portals in this one.
    m_CellReach.clear();
    m_Valid = true;
}

bool OcclusionBuffer::InsideView(const Vector3f& min, const Vector3f& max) const
{
    const Vector3f center = (min + max) * 0.5f, extent = (max - min) * 0.5f;
    for (int p = 0; p < m_PlaneCount; ++p)
    {
        const Vector3f& n = m_Planes[p].m_Normal;
        // Half the box's size measured along the normal. The box is rejected only when even its
        // furthest corner towards the inside is behind the plane. With normal (1,0,0), distance -2
        // and a box from x 0 to 1, that is 0.5 - 2 + 0.5 = -1, so it is outside.
        const float reach = std::fabs(n.x) * extent.x + std::fabs(n.y) * extent.y + std::fabs(n.z) * extent.z;
        if (Dot(n, center) + m_Planes[p].m_Distance + reach < 0.0f)
            return false;
    }
    return true;
}

// A null rect stands for a box with no usable screen rectangle; any non-empty reach of a cell
// holding it is then enough.
bool OcclusionBuffer::SeenThroughCells(const Vector3f& min, const Vector3f& max, const ScreenRect* rect) const
{
    if (m_Tome == nullptr || m_CellReach.empty())
        return true;
    const std::vector<Cell>& cells = m_Tome->GetCells();
    bool inAnyCell = false;
    for (size_t c = 0; c < cells.size() && c < m_CellReach.size(); ++c)
    {
        // A cell may rule on a box only if it holds all of it; a box poking out could be seen from
        // a neighbour.
        if (!BoxInside(cells[c].bounds, min, max))
            continue;
        inAnyCell = true;
        const ScreenRect& reach = m_CellReach[c];
        if (!reach.IsEmpty() && (rect == nullptr || !Intersect(reach, *rect).IsEmpty()))
            return true;
    }
    // Boxes that straddle cells or lie outside them all stay visible. Where cells overlap, one
    // reached cell was enough to return above.
    return !inAnyCell;
}

// Writes one quad into the depth buffer. Corners must come in ring order, but either winding will
// do.
void OcclusionBuffer::AddOccluderFace(const Vector3f corners[4])
{
    float sx[4], sy[4], far = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 4; ++i)
    {
        const ClipPoint p = Project(m_WorldToClip, corners[i]);
        // One corner behind the eye drops the whole face; there is no clipping, so the cost is
        // lost occlusion, not a wrongly hidden box.
        if (!(p.w > kNearW))
            return;
        // Maps -1..1 to 0..128 pixels, so the screen's centre lands on 64.
        sx[i] = (p.x / p.w + 1.0f) * 0.5f * float(kResolution);
        sy[i] = (p.y / p.w + 1.0f) * 0.5f * float(kResolution);
        far = std::max(far, p.z / p.w);
        // A corner whose place overflows is left out with its face: an occluder only ever hides less.
        if (!std::isfinite(sx[i]) || !std::isfinite(sy[i]))
            return;
    }
    float area = 0.0f;
    // Shoelace sum: twice the signed area in pixels. Its sign gives the winding and its size shows
    // whether the face is seen edge-on and covers nothing.
    for (int i = 0; i < 4; ++i)
        area += sx[i] * sy[(i + 1) % 4] - sx[(i + 1) % 4] * sy[i];
    if (!(std::fabs(area) > 1e-4f) || !std::isfinite(far))
        return;
    const float sign = area > 0.0f ? 1.0f : -1.0f;
    const auto inside = [&](float x, float y) {
        for (int i = 0; i < 4; ++i)
        {
            const int j = (i + 1) % 4;
            // Cross product of an edge with the point, flipped by the winding so that negative
            // means outside. Points on an edge count as inside.
            if (sign * ((sx[j] - sx[i]) * (y - sy[i]) - (sy[j] - sy[i]) * (x - sx[i])) < 0.0f)
                return false;
        }
        return true;
    };
    const float lowX = std::min({sx[0], sx[1], sx[2], sx[3]}), highX = std::max({sx[0], sx[1], sx[2], sx[3]});
    const float lowY = std::min({sy[0], sy[1], sy[2], sy[3]}), highY = std::max({sy[0], sy[1], sy[2], sy[3]});
    // Clamped before the conversion: a face reaching far past the screen has corners beyond any int.
    const float r = float(kResolution);
    // Off-screen faces give an empty loop: a low edge at 130 clamps to 128, above the largest x1
    // of 127, and a high edge at -3 clamps to -1, below x0 of 0.
    const int x0 = int(std::clamp(std::floor(lowX), 0.0f, r)), x1 = int(std::clamp(std::floor(highX), -1.0f, r - 1.0f));
    const int y0 = int(std::clamp(std::floor(lowY), 0.0f, r)), y1 = int(std::clamp(std::floor(highY), -1.0f, r - 1.0f));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const float fx = float(x), fy = float(y);
            // The projected face is convex, so holding the pixel's four corners means holding the
            // whole pixel.
            if (inside(fx, fy) && inside(fx + 1, fy) && inside(fx, fy + 1) && inside(fx + 1, fy + 1))
            {
                float& depth = m_Depth[size_t(y) * kResolution + size_t(x)];
                // Each face's value is already its farthest depth, so the nearest of them is still
                // one that a covering face does not exceed.
                depth = std::min(depth, far);
            }
        }
}

void OcclusionBuffer::AddOccluderBox(const Box& box)
{
    if (!InsideView(box.min, box.max))
        return;
    Vector3f c[8];
    BoxCorners(box.min, box.max, c);
    // Corner i has bit 0 for x, bit 1 for y, bit 2 for z; each face walks its four corners in a ring.
    static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // Front and back faces both go in without a facing test; where they overlap, the minimum keeps
    // the nearer one.
    for (const auto& face : kFaces)
    {
        const Vector3f corners[4] = {c[face[0]], c[face[1]], c[face[2]], c[face[3]]};
        AddOccluderFace(corners);
    }
}

// Cheap tests run first: planes, then screen rectangle, then cells, then pixels. The last argument
// has no effect.
bool OcclusionBuffer::testAABBVisibility(const Vector3f& min, const Vector3f& max, int) const
{
    // Before the first Reset there is nothing to test against, so everything counts as visible.
    if (!m_Valid)
        return true;
    if (!InsideView(min, max))
        return false;
    ScreenRect rect;
    float nearest = 0.0f;
    // A box whose projection overflows may cover any part of the screen, as one reaching behind the eye.
    if (!ProjectBox(m_WorldToClip, min, max, rect, nearest) || !std::isfinite(rect.x0) || !std::isfinite(rect.x1) ||
        !std::isfinite(rect.y0) || !std::isfinite(rect.y1) || std::isnan(nearest))
        return SeenThroughCells(min, max, nullptr);
    // The projected box lies within its corners' rectangle: wholly off the screen is unseen.
    const ScreenRect onScreen = Intersect(rect, ScreenRect::Full());
    if (onScreen.IsEmpty())
        return false;
    if (!SeenThroughCells(min, max, &onScreen))
        return false;
    const float r = float(kResolution);
    // Both edges round down to an inclusive pixel range: x 0..0.5 covers columns 64 to 96. The
    // clamp is needed at the right and top border, where 1 maps to 128, one past the last pixel.
    const int x0 = std::clamp(int(std::floor((onScreen.x0 + 1.0f) * 0.5f * r)), 0, kResolution - 1);
    const int x1 = std::clamp(int(std::floor((onScreen.x1 + 1.0f) * 0.5f * r)), 0, kResolution - 1);
    const int y0 = std::clamp(int(std::floor((onScreen.y0 + 1.0f) * 0.5f * r)), 0, kResolution - 1);
    const int y1 = std::clamp(int(std::floor((onScreen.y1 + 1.0f) * 0.5f * r)), 0, kResolution - 1);
    // One uncovered pixel settles it as visible. A stored depth equal to the box's nearest does
    // not hide it, and neither does a NaN comparison.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (!(m_Depth[size_t(y) * kResolution + size_t(x)] < nearest))
                return true;
    return false;
}

// ---- The portal-visibility query ---------------------------------------------------------------------

bool Query::GateOpen(int gate) const
{
    // Without gate states every gate counts as open, so nothing is hidden behind a door of unknown
    // state.
    return gate < 0 || m_GateStates == nullptr || m_GateStates->getState(gate);
}

ErrorCode Query::queryPortalVisibility(uint32_t, Visibility& visibility, const CameraTransform& camera, float, float,
                                       const float*, int, int)
{
    // The order below matters: occluders fill the depth buffer, the portal walk tests portals
    // against it, and only then is the cell reach stored and each object tested.
    IndexList* out = visibility.getOutputObjects();
    if (m_Tome == nullptr || m_Tome->getStatus() != kTomeOk || out == nullptr ||
        out->getCapacity() < m_Tome->getObjectCount())
        return kErrorQueryFailed;
    const Vector3f& eye = camera.GetPosition();
    // These refusals come before the buffer and the list are touched, so a failed query leaves the
    // earlier contents of the record in place.
    if (!Finite(camera.GetWorldToClip()) || !std::isfinite(eye.x) || !std::isfinite(eye.y) || !std::isfinite(eye.z))
        return kErrorQueryFailed;

    OcclusionBuffer& buffer = *visibility.getOutputBuffer();
    buffer.Reset(camera, m_Tome);
    for (const Occluder& occluder : m_Tome->GetOccluders())
        buffer.AddOccluderBox(occluder.bounds);
    const std::vector<Portal>& portals = m_Tome->GetPortals();
    // A closed gate blocks twice: its portal box hides what lies behind it here, and the walk
    // below will not pass through it.
    for (const Portal& portal : portals)
        if (!GateOpen(portal.gate))
            buffer.AddOccluderBox(portal.bounds);

    // Portal walk from the cells that hold the eye; an eye outside every cell sees all of them.
    const std::vector<Cell>& cells = m_Tome->GetCells();
    // Default rectangles are empty, meaning not reached.
    std::vector<ScreenRect> reach(cells.size());
    struct Step
    {
        uint32_t cell;
        ScreenRect rect;
    };
    std::vector<Step> pending;
    // Overlapping cells may both hold the eye; each one becomes a start with the full screen.
    for (size_t c = 0; c < cells.size(); ++c)
        if (BoxInside(cells[c].bounds, eye, eye))
        {
            reach[c] = ScreenRect::Full();
            pending.push_back({uint32_t(c), ScreenRect::Full()});
        }
    bool seesAll = pending.empty();
    for (int steps = 0; !pending.empty() && !seesAll; ++steps)
    {
        if (steps > kMaxPortalSteps)
        {
            seesAll = true;
            break;
        }
        // Last in, first out. A cell can be queued more than once, each time with a different part
        // of the screen.
        const Step step = pending.back();
        pending.pop_back();
        for (const Portal& portal : portals)
        {
            if ((portal.cellA != step.cell && portal.cellB != step.cell) || !GateOpen(portal.gate))
                continue;
            const uint32_t other = portal.cellA == step.cell ? portal.cellB : portal.cellA;
            // The cell reach is still empty here, so this checks only the view and the occluders.
            if (!buffer.testAABBVisibility(portal.bounds.min, portal.bounds.max))
                continue;
            ScreenRect through;
            float nearest = 0.0f;
            if (!ProjectBox(camera.GetWorldToClip(), portal.bounds.min, portal.bounds.max, through, nearest) ||
                !std::isfinite(through.x0) || !std::isfinite(through.x1) || !std::isfinite(through.y0) ||
                !std::isfinite(through.y1))
                through = ScreenRect::Full();
            // Sight through a chain of portals is limited by all of them: x -0.5..0.5 seen through
            // a portal at 0.25..0.9 leaves 0.25..0.5.
            const ScreenRect narrowed = Intersect(Intersect(step.rect, through), ScreenRect::Full());
            // Skipping what the cell already covers is what ends loops. Walking back into a
            // starting cell stops at once, since its full-screen reach contains any clipped
            // rectangle.
            if (narrowed.IsEmpty() || Contains(reach[other], narrowed))
                continue;
            reach[other] = Union(reach[other], narrowed);
            // Only the new piece travels on, not the widened union, so later portals are narrowed
            // by this path alone.
            pending.push_back({other, narrowed});
        }
    }
    if (seesAll)
        std::fill(reach.begin(), reach.end(), ScreenRect::Full());
    // From here on testAABBVisibility also applies the cells, both for the objects below and for
    // boxes the caller tests later.
    buffer.SetCellReach(std::move(reach));

    out->setSize(0);
    for (int i = 0; i < m_Tome->getObjectCount(); ++i)
    {
        const Box& bounds = m_Tome->getObjectBounds(i);
        // The list receives object indices in ascending order, not user IDs.
        if (buffer.testAABBVisibility(bounds.min, bounds.max))
            out->push(i);
    }
    return kErrorOk;
}

// ---- Shadow casters ------------------------------------------------------------------------------------

ShadowCuller::ShadowCuller(const Tome* tome, const Visibility* camera, const Vector3f& lightDirection,
                           const Vector3f* boxes, int boxCount, const IndexList* visibleDynamic, const void*)
    : m_Tome(tome), m_Boxes(boxes), m_BoxCount(boxes != nullptr ? std::max(boxCount, 0) : 0)
{
    const float length = Magnitude(lightDirection);
    // Turned round and normalized, this is the way shadows travel. A zero vector marks a light
    // without a usable direction, and CastsIntoView then accepts every box.
    m_Away = length > 0.0f && std::isfinite(length) ? -lightDirection / length : Vector3f(0, 0, 0);
    // Receivers are copied now, so the camera's query must already have filled its list. The boxes
    // array is kept by pointer and has to outlive the culler.
    if (camera != nullptr && camera->getOutputObjects() != nullptr && tome != nullptr)
    {
        const IndexList& statics = *camera->getOutputObjects();
        for (int k = 0; k < statics.getSize(); ++k)
        {
            const int index = statics.getPtr()[k];
            if (index >= 0 && index < tome->getObjectCount())
                m_Receivers.push_back(tome->getObjectBounds(index));
        }
    }
    if (visibleDynamic != nullptr)
        for (int k = 0; k < visibleDynamic->getSize(); ++k)
        {
            const int index = visibleDynamic->getPtr()[k];
            // Boxes are stored as pairs: box 3 is entries 6 and 7.
            if (index >= 0 && index < m_BoxCount)
                m_Receivers.push_back({m_Boxes[2 * index], m_Boxes[2 * index + 1]});
        }
}

bool ShadowCuller::CastsIntoView(const Vector3f& min, const Vector3f& max) const
{
    // Without a direction no box can be ruled out.
    if (m_Away == Vector3f(0, 0, 0))
        return true;
    const Vector3f origin = (min + max) * 0.5f, extent = (max - min) * 0.5f;
    for (const Box& receiver : m_Receivers)
    {
        // The caster's centre moving away from the light meets the receiver grown by the caster's extent.
        const Vector3f low = receiver.min - extent, high = receiver.max + extent;
        // Distances along the ray at which it is inside all axes handled so far. Starting at 0
        // ignores receivers on the light's side of the caster. A caster centred at x 0 with
        // half-size 1, moving along +x towards a receiver at 4..6, is inside from 3 to 7.
        float enter = 0.0f, leave = std::numeric_limits<float>::infinity();
        bool meets = true;
        for (int axis = 0; axis < 3 && meets; ++axis)
        {
            const float o = origin[axis], d = m_Away[axis];
            // Nearly parallel to this pair of faces: the division would be useless, so the centre
            // must already lie between them.
            if (std::fabs(d) < 1e-12f)
            {
                meets = o >= low[axis] && o <= high[axis];
                continue;
            }
            float t0 = (low[axis] - o) / d, t1 = (high[axis] - o) / d;
            // A negative direction reaches the high face first.
            if (t0 > t1)
                std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            meets = enter <= leave;
        }
        if (meets)
            return true;
    }
    // With no receivers nothing casts into view. A box the camera saw is itself a receiver and
    // meets the test at distance 0.
    return false;
}

ErrorCode QueryExt::queryStaticShadowCasters(const ShadowCuller& culler, IndexList& out, int, int)
{
    // Room for every object is demanded up front, so a short list is refused rather than cut off.
    if (m_Tome == nullptr || m_Tome->getStatus() != kTomeOk || out.getCapacity() < m_Tome->getObjectCount())
        return kErrorQueryFailed;
    out.setSize(0);
    for (int i = 0; i < m_Tome->getObjectCount(); ++i)
    {
        const Box& bounds = m_Tome->getObjectBounds(i);
        if (culler.CastsIntoView(bounds.min, bounds.max))
            out.push(i);
    }
    return kErrorOk;
}

// Works on the culler's own boxes and does not look at the tome, so it can run without one.
ErrorCode QueryExt::queryDynamicShadowCasters(const ShadowCuller& culler, IndexList& out, int, int)
{
    if (out.getCapacity() < culler.GetBoxCount())
        return kErrorQueryFailed;
    out.setSize(0);
    // Results are box numbers, each standing for a min and max pair in the culler's array.
    for (int i = 0; i < culler.GetBoxCount(); ++i)
        if (culler.CastsIntoView(culler.GetBoxes()[2 * i], culler.GetBoxes()[2 * i + 1]))
            out.push(i);
    return kErrorOk;
}
} // namespace Occlusion

// The occlusion kit's queries over its baked data: the camera description, gate states, the visibility
// record with its occlusion buffer, the portal-visibility query for the baked objects and the shadow
// culler for a directional light. Every answer is conservative: an object is left out only when it is
// outside the view, behind the occluders' certain coverage, or in cells no open portal reaches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/OcclusionKit/OcclusionData.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"

namespace Occlusion
{
// Indices written into a caller's buffer.
class IndexList
{
public:
    IndexList() = default;
    IndexList(int32_t* buffer, int capacity, int size = 0) : m_Buffer(buffer), m_Capacity(capacity), m_Size(size) {}
    int getSize() const { return m_Size; }
    void setSize(int size) { m_Size = size < 0 ? 0 : (size > m_Capacity ? m_Capacity : size); }
    int getCapacity() const { return m_Capacity; }
    int32_t* getPtr() const { return m_Buffer; }
    // False when the buffer is full.
    bool push(int32_t index);

private:
    int32_t* m_Buffer = nullptr;
    int m_Capacity = 0;
    int m_Size = 0;
};

// One open/closed bit per gate, over a caller buffer of Tome::getGateStateSize bytes.
class GateStateVector
{
public:
    GateStateVector(uint8_t* buffer, int gateCount) : m_Buffer(buffer), m_GateCount(gateCount) {}
    void setState(int gate, bool open);
    bool getState(int gate) const;
    int getGateCount() const { return m_GateCount; }

private:
    uint8_t* m_Buffer;
    int m_GateCount;
};

// World-to-clip (clip z from -w to w) and the eye, plus user clip planes (kept when `in front` >= 0).
class CameraTransform
{
public:
    enum
    {
        kMaxUserClipPlanes = 8,
    };
    void setUserClipPlanes(const Plane* planes, int count);
    void set(const Matrix4x4f& worldToClip, const Vector3f& position, int depthRange = 0, int matrixFormat = 0);

    const Matrix4x4f& GetWorldToClip() const { return m_WorldToClip; }
    const Vector3f& GetPosition() const { return m_Position; }
    const Plane* GetUserClipPlanes() const { return m_UserPlanes; }
    int GetUserClipPlaneCount() const { return m_UserPlaneCount; }

private:
    Matrix4x4f m_WorldToClip;
    Vector3f m_Position;
    Plane m_UserPlanes[kMaxUserClipPlanes];
    int m_UserPlaneCount = 0;
};

// Screen-space rectangle in normalized device coordinates.
struct ScreenRect
{
    float x0 = 1.0f, y0 = 1.0f, x1 = -1.0f, y1 = -1.0f;
    bool IsEmpty() const { return x0 > x1 || y0 > y1; }
    static ScreenRect Full() { return {-1.0f, -1.0f, 1.0f, 1.0f}; }
};

// A coarse depth buffer filled with the depth each occluder surely reaches at each pixel, plus the
// view's planes and the screen rectangle of every cell the portals reach.
class OcclusionBuffer
{
public:
    enum
    {
        kResolution = 128,
    };
    // True when any part of the box may be seen.
    bool testAABBVisibility(const Vector3f& min, const Vector3f& max, int flags = 0) const;

    // ---- Filled by the query ----
    void Reset(const CameraTransform& camera, const Tome* tome);
    void AddOccluderBox(const Box& box);
    void SetCellReach(std::vector<ScreenRect> reach) { m_CellReach = std::move(reach); }
    bool IsValid() const { return m_Valid; }

private:
    bool InsideView(const Vector3f& min, const Vector3f& max) const;
    bool SeenThroughCells(const Vector3f& min, const Vector3f& max, const ScreenRect* rect) const;
    void AddOccluderFace(const Vector3f corners[4]);

    bool m_Valid = false;
    const Tome* m_Tome = nullptr;
    Matrix4x4f m_WorldToClip;
    Plane m_Planes[6 + CameraTransform::kMaxUserClipPlanes];
    int m_PlaneCount = 0;
    std::vector<float> m_Depth;
    std::vector<ScreenRect> m_CellReach;
};

// The result of one portal-visibility query: the visible baked objects (written into the caller's
// list) and the occlusion buffer other boxes are tested against.
class Visibility
{
public:
    Visibility() = default;
    explicit Visibility(IndexList* outputObjects) : m_OutputObjects(outputObjects) {}
    IndexList* getOutputObjects() const { return m_OutputObjects; }
    void setOutputObjects(IndexList* list) { m_OutputObjects = list; }
    OcclusionBuffer* getOutputBuffer() { return &m_Buffer; }
    const OcclusionBuffer* getOutputBuffer() const { return &m_Buffer; }

private:
    IndexList* m_OutputObjects = nullptr;
    OcclusionBuffer m_Buffer;
};

// The boxes that can cast a shadow, from a light shining along `lightDirection` (pointing towards the
// light), into what the camera's visibility record saw.
class ShadowCuller
{
public:
    // boxes: min, max per box; visibleDynamic: indices into boxes of the boxes the camera saw.
    ShadowCuller(const Tome* tome, const Visibility* camera, const Vector3f& lightDirection, const Vector3f* boxes,
                 int boxCount, const IndexList* visibleDynamic, const void* extra = nullptr);
    // True when the box swept away from the light meets a receiver the camera saw.
    bool CastsIntoView(const Vector3f& min, const Vector3f& max) const;
    const Tome* GetTome() const { return m_Tome; }
    const Vector3f* GetBoxes() const { return m_Boxes; }
    int GetBoxCount() const { return m_BoxCount; }

private:
    const Tome* m_Tome;
    Vector3f m_Away;
    const Vector3f* m_Boxes;
    int m_BoxCount;
    std::vector<Box> m_Receivers;
};

enum ErrorCode
{
    kErrorOk = 0,
    // The query could not run (bad data, a degenerate camera, an output list too small).
    kErrorQueryFailed = 5,
};

class Query
{
public:
    explicit Query(const Tome* tome) : m_Tome(tome) {}
    virtual ~Query() = default;
    void setGateStates(const GateStateVector* states) { m_GateStates = states; }
    void setDebugRenderer(void* renderer) { m_DebugRenderer = renderer; }
    // Writes the visible baked objects into the record's output list and fills its occlusion buffer.
    ErrorCode queryPortalVisibility(uint32_t flags, Visibility& visibility, const CameraTransform& camera,
                                    float lodDistance = 0.0f, float lodScale = -1.0f,
                                    const float* objectDistances = nullptr, int reserved = 0, int threads = 1);
    const Tome* GetTome() const { return m_Tome; }

protected:
    bool GateOpen(int gate) const;

    const Tome* m_Tome;
    const GateStateVector* m_GateStates = nullptr;
    void* m_DebugRenderer = nullptr;
};

// The query with the shadow-caster passes.
class QueryExt : public Query
{
public:
    explicit QueryExt(const Tome* tome) : Query(tome) {}
    // Baked objects that cast into view, written into `out`.
    ErrorCode queryStaticShadowCasters(const ShadowCuller& culler, IndexList& out, int reserved = 0, int threads = 1);
    // Indices of the culler's boxes that cast into view.
    ErrorCode queryDynamicShadowCasters(const ShadowCuller& culler, IndexList& out, int reserved = 0, int threads = 1);
};
} // namespace Occlusion

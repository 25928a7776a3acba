// Wind: the wind zones acting on the scene and the wind manager that sums them over a bounding box. No
// wind-zone component is registered in this build, so the list stays empty unless code adds zones.
#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

enum WindZoneMode
{
    kWindDirectional = 0,
    kWindSpherical = 1,
};

// One node of the manager's circular list; the manager object is the list's sentinel.
struct WindZoneListNode
{
    WindZoneListNode* prev = nullptr;
    WindZoneListNode* next = nullptr;
    class WindZone* zone = nullptr;
};

class WindZone
{
public:
    WindZone() { m_Node.zone = this; }

    // x, y, z the wind vector in world space, w the turbulence, for a world-space box at `time` seconds.
    Vector4f ComputeWindForce(const AABB& bounds, float time) const;

    WindZoneMode mode = kWindDirectional;
    float radius = 20.0f;
    float mainStrength = 1.0f;
    float turbulence = 1.0f;
    float pulseMagnitude = 0.5f;
    float pulseFrequency = 0.01f;
    // The zone's placement: its world position and its forward axis (local +z in world space).
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f forward = Vector3f(0.0f, 0.0f, 1.0f);

    WindZoneListNode& GetListNode() { return m_Node; }

private:
    WindZoneListNode m_Node;
};

class WindManager : public WindZoneListNode
{
public:
    WindManager();
    ~WindManager();
    static WindManager& GetInstance();

    // The sentinel: walk the next links until they come back to it.
    WindZoneListNode& GetList() { return *this; }
    // Appends the zone (insertion order); a zone already in a list is moved.
    void AddZone(WindZone& zone);
    void RemoveZone(WindZone& zone);
    bool IsEmpty() const { return next == this; }
    Vector4f ComputeWindForce(const AABB& bounds) const;
    // The time the zones are evaluated at: seconds since the level finished loading (0 without a time
    // manager).
    static float GetWindTime();
};

namespace PerlinNoise
{
// Perlin's improved noise at (|x|, |y|, 0): 0 at lattice points, roughly within -1 .. 1.
float Noise(float x, float y);
} // namespace PerlinNoise

// Wind: the force of one zone, the manager's list and sum, and the two-dimensional improved noise.
#include "Runtime/Terrain/Wind.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Input/TimeManager.h"

namespace
{
// Turns wind zones into a force for a world-space box and, separately, supplies smooth noise. A
// zone multiplies its direction by a pulse that varies with time and place and, unless it is
// directional, by a falloff with distance; the manager adds up the results of the linked zones.
// The list is circular and its nodes live inside the zones, which the manager does not own, so a
// zone must be removed before it is destroyed. Null links mark a zone that is in no list.
const float kPi = 3.14159265358979323846f;
} // namespace

Vector4f WindZone::ComputeWindForce(const AABB& bounds, float time) const
{
    const Vector3f& c = bounds.GetCenter();
    const Vector3f& e = bounds.GetExtent();
    // The box centre shifts the phase, so distant objects do not sway in step: 10 units along x is
    // 1 radian.
    const float phase = time * kPi * pulseFrequency + c.x * 0.1f + c.z * 0.1f;
    // Three cosines of unequal speed keep the pulse from looking regular. With magnitude 0.5 the
    // factor stays between about 0.5 and 1.5.
    float strength =
        (std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase)) * 0.333f * pulseMagnitude + 1.0f;
    Vector3f direction;
    if (mode != kWindDirectional)
    {
        // Distance runs to the nearest point of the box, so a zone inside the box acts at full
        // strength. With radius 20 and distance 10, attenuation is 1 - 100/400 = 0.75.
        const Vector3f low = bounds.GetMin(), high = bounds.GetMax();
        float distance2 = 0.0f;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float p = position[axis];
            const float d = p < low[axis] ? low[axis] - p : (p > high[axis] ? p - high[axis] : 0.0f);
            distance2 += d * d;
        }
        const float attenuation = 1.0f - distance2 / (radius * radius);
        // Written as a negated test so that the NaN from a zero radius inside the box also gives
        // no wind.
        if (!(attenuation > 0.0f))
            return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        const Vector3f target(c.x, c.y + e.y * 0.5f, c.z);
        // A zone exactly at the target point has no direction; normalising would give NaN.
        direction = NormalizeSafe(target - position, Vector3f::zero);
        strength *= attenuation;
    }
    else
        direction = NormalizeSafe(forward, Vector3f::zero);
    const Vector3f wind = direction * mainStrength * strength;
    return Vector4f(wind.x, wind.y, wind.z, turbulence * strength);
}

WindManager::WindManager()
{
    prev = next = this;
}

WindManager::~WindManager()
{
    WindZoneListNode* node = next;
    while (node != this && node != nullptr)
    {
        // Read before the links are cleared, or the walk would lose its way.
        WindZoneListNode* following = node->next;
        node->prev = node->next = nullptr;
        node = following;
    }
    prev = next = this;
}

WindManager& WindManager::GetInstance()
{
    static WindManager s_Manager;
    return s_Manager;
}

void WindManager::AddZone(WindZone& zone)
{
    // Unlinking first keeps a zone added twice from corrupting the links.
    RemoveZone(zone);
    WindZoneListNode& node = zone.GetListNode();
    node.prev = prev;
    node.next = this;
    // In an empty list prev is the manager itself, so this sets the manager's own next.
    prev->next = &node;
    prev = &node;
}

void WindManager::RemoveZone(WindZone& zone)
{
    WindZoneListNode& node = zone.GetListNode();
    if (node.next == nullptr || node.prev == nullptr)
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = node.next = nullptr;
}

float WindManager::GetWindTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
}

Vector4f WindManager::ComputeWindForce(const AABB& bounds) const
{
    Vector4f sum(0.0f, 0.0f, 0.0f, 0.0f);
    if (IsEmpty())
        return sum;
    // Read once, so that all zones are evaluated at the same moment.
    const float time = GetWindTime();
    for (const WindZoneListNode* node = next; node != this; node = node->next)
    {
        const Vector4f force = node->zone->ComputeWindForce(bounds, time);
        sum = Vector4f(sum.x + force.x, sum.y + force.y, sum.z + force.z, sum.w + force.w);
    }
    return sum;
}

namespace
{
const int kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

struct PermutationTable
{
    // Twice the table's length, so nested lookups need no wrapping: the largest index is 255 + 255
    // + 1 = 511.
    int p[512];
    PermutationTable()
    {
        for (int i = 0; i < 512; ++i)
            p[i] = kPermutation[i & 255];
    }
};
const PermutationTable kTable;

float Fade(float t)
{
    // Slope and curvature are zero at 0 and 1, which hides the seams between cells; 0.5 maps to
    // 0.5.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Perlin's lerp: t first.
float NoiseLerp(float t, float a, float b)
{
    return a + t * (b - a);
}

float Grad(int hash, float x, float y)
{
    // The low four bits choose a gradient, and the result is its dot product with the offset: hash
    // 5 gives -x.
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : 0.0f);
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}
} // namespace

float PerlinNoise::Noise(float x, float y)
{
    x = std::fabs(x);
    y = std::fabs(y);
    const float ix = std::floor(x), iy = std::floor(y);
    // fmod keeps huge inputs in range before the conversion.
    const int X = int(std::fmod(ix, 256.0f)), Y = int(std::fmod(iy, 256.0f));
    const float fx = std::min(x - ix, 1.0f), fy = std::min(y - iy, 1.0f);
    const float u = Fade(fx), v = Fade(fy);
    const int* p = kTable.p;
    // Hashes the cell's left and right columns; adding 1 to either reaches the upper corner.
    const int A = p[X] + Y, B = p[X + 1] + Y;
    return NoiseLerp(v, NoiseLerp(u, Grad(p[p[A]], fx, fy), Grad(p[p[B]], fx - 1.0f, fy)),
                NoiseLerp(u, Grad(p[p[A + 1]], fx, fy - 1.0f), Grad(p[p[B + 1]], fx - 1.0f, fy - 1.0f)));
}

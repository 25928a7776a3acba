// The kit's own small math types: vectors, quaternions, 3x3 and 3x4 matrices, bounds, rays.
#pragma once

#include <cmath>
#include <cstdint>

// Small value types for geometry that own no memory and can be copied freely. Vectors are the base
// of the rest: quaternions and matrices rotate them, a pose rotates and then translates them, and
// bounds grow around them. Default values are neutral, such as a zero vector, an identity rotation
// or an empty box, so a default object can start a sum, a product or a growing bound.
typedef uint32_t NxU32;
typedef uint16_t NxU16;
typedef uint8_t NxU8;
typedef int32_t NxI32;
typedef float NxReal;

const float NX_MAX_F32 = 3.4028235e38f;

struct NxVec3
{
    float x = 0, y = 0, z = 0;
    NxVec3() = default;
    NxVec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    NxVec3 operator+(const NxVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    NxVec3 operator-(const NxVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    NxVec3 operator-() const { return {-x, -y, -z}; }
    NxVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    NxVec3& operator+=(const NxVec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    NxVec3& operator-=(const NxVec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    // Exact comparison with no tolerance; a vector holding NaN is not equal even to itself.
    bool operator==(const NxVec3& o) const { return x == o.x && y == o.y && z == o.z; }
    float dot(const NxVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Right-handed: x cross y gives z.
    NxVec3 cross(const NxVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float magnitudeSquared() const { return dot(*this); }
    float magnitude() const { return std::sqrt(magnitudeSquared()); }
    // Normalises in place and returns the former length; a zero vector stays zero.
    float normalize()
    {
        const float m = magnitude();
        // The test also fails for NaN, so such a vector is left unchanged and NaN is returned.
        if (m > 0) { x /= m; y /= m; z /= m; }
        return m;
    }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

// Extended-precision position of a character controller.
struct NxExtendedVec3
{
    double x = 0, y = 0, z = 0;
    NxExtendedVec3() = default;
    NxExtendedVec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
};

struct NxQuat
{
    float x = 0, y = 0, z = 0, w = 1;
    NxQuat() = default;
    NxQuat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    static NxQuat FromAngleAxis(float radians, const NxVec3& axis);
    NxQuat operator*(const NxQuat& q) const;
    // This is the inverse only for a unit quaternion, and inverseRotate depends on that.
    NxQuat conjugate() const { return {-x, -y, -z, w}; }
    NxVec3 rotate(const NxVec3& v) const;
    NxVec3 inverseRotate(const NxVec3& v) const { return conjugate().rotate(v); }
    void normalize();
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
};

// Row-major 3x3 rotation matrix.
struct NxMat33
{
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    NxMat33() = default;
    explicit NxMat33(const NxQuat& q) { fromQuat(q); }
    void fromQuat(const NxQuat& q);
    NxQuat toQuat() const;
    NxVec3 operator*(const NxVec3& v) const;
    NxMat33 operator*(const NxMat33& o) const;
    NxMat33 transpose() const;
    NxVec3 getRow(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
    // Column c is where the rotation takes axis c; row r is where the inverse takes axis r.
    NxVec3 getColumn(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
};

// Rigid pose: rotation then translation.
struct NxMat34
{
    NxMat33 M;
    NxVec3 t;
    NxMat34() = default;
    NxMat34(const NxMat33& rot, const NxVec3& pos) : M(rot), t(pos) {}
    NxVec3 operator*(const NxVec3& v) const { return M * v + t; }
    // Applies o first: (A * B) * v equals A * (B * v), which is why o.t is rotated by M before t
    // is added.
    NxMat34 operator*(const NxMat34& o) const { return {M * o.M, M * o.t + t}; }
    // Inverse of a rigid pose.
    NxMat34 inverseRT() const;
    bool isFinite() const;
};

struct NxBounds3
{
    // Starts inside out, so isEmpty is true and the first included point sets both corners.
    NxVec3 min{NX_MAX_F32, NX_MAX_F32, NX_MAX_F32};
    NxVec3 max{-NX_MAX_F32, -NX_MAX_F32, -NX_MAX_F32};
    // A single point has min equal to max and is not empty.
    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void include(const NxVec3& p);
    bool intersects(const NxBounds3& o) const;
    NxVec3 getCenter() const { return (min + max) * 0.5f; }
    // Half sizes. On a default empty box the subtraction overflows to minus infinity, so test
    // isEmpty first.
    NxVec3 getExtents() const { return (max - min) * 0.5f; }
};

struct NxRay
{
    NxVec3 orig;
    NxVec3 dir; // unit length
    NxRay() = default;
    // The direction is stored as given and not normalised, so the caller must pass a unit vector.
    NxRay(const NxVec3& o, const NxVec3& d) : orig(o), dir(d) {}
};

struct NxSphere
{
    NxVec3 center;
    float radius = 0;
    NxSphere() = default;
    NxSphere(const NxVec3& c, float r) : center(c), radius(r) {}
};

// Segment p0..p1 swept by a radius.
struct NxCapsule
{
    NxVec3 p0, p1;
    float radius = 0;
    NxCapsule() = default;
    NxCapsule(const NxVec3& a, const NxVec3& b, float r) : p0(a), p1(b), radius(r) {}
};

// Oriented box: centre, half extents, rotation.
struct NxBox
{
    NxVec3 center, extents;
    NxMat33 rot;
    NxBox() = default;
    NxBox(const NxVec3& c, const NxVec3& e, const NxMat33& r) : center(c), extents(e), rot(r) {}
};

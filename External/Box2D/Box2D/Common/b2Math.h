// Small math value types of the 2D physics core: vectors, matrices, rotations, transforms and sweeps.
#pragma once

#include "External/Box2D/Box2D/Common/b2Settings.h"

#include <cmath>

// Supplies the value types and inline operators from which positions, rotations and motions are
// built. Default construction leaves members uninitialized, so values must be set before use.
// Matrices are stored by column, and a transform rotates first and then translates. The b2MulT
// forms multiply by the transpose, which for a rotation is its inverse. A sweep interpolates
// centre and angle and turns them into a transform for a chosen time.
inline bool b2IsValid(float x)
{
	return std::isfinite(x);
}

inline float b2Sqrt(float x) { return std::sqrt(x); }
inline float b2Atan2(float y, float x) { return std::atan2(y, x); }

struct b2Vec2
{
	b2Vec2() = default;
	b2Vec2(float xIn, float yIn) : x(xIn), y(yIn) {}

	void SetZero() { x = 0.0f; y = 0.0f; }
	void Set(float x_, float y_) { x = x_; y = y_; }

	b2Vec2 operator-() const { return b2Vec2(-x, -y); }
	// Index 0 is x and 1 is y; this relies on the two fields staying adjacent and in that order.
	float operator()(int32 i) const { return (&x)[i]; }
	float& operator()(int32 i) { return (&x)[i]; }
	void operator+=(const b2Vec2& v) { x += v.x; y += v.y; }
	void operator-=(const b2Vec2& v) { x -= v.x; y -= v.y; }
	void operator*=(float a) { x *= a; y *= a; }

	float Length() const { return b2Sqrt(x * x + y * y); }
	float LengthSquared() const { return x * x + y * y; }

	// A vector shorter than epsilon is left as it is and reports length 0.
	float Normalize()
	{
		float length = Length();
		if (length < b2_epsilon)
			return 0.0f;
		float invLength = 1.0f / length;
		x *= invLength;
		y *= invLength;
		return length;
	}

	bool IsValid() const { return b2IsValid(x) && b2IsValid(y); }
	// Quarter turn counter-clockwise: (1, 0) becomes (0, 1).
	b2Vec2 Skew() const { return b2Vec2(-y, x); }

	float x, y;
};

struct b2Vec3
{
	b2Vec3() = default;
	b2Vec3(float xIn, float yIn, float zIn) : x(xIn), y(yIn), z(zIn) {}

	void SetZero() { x = 0.0f; y = 0.0f; z = 0.0f; }
	void Set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }
	b2Vec3 operator-() const { return b2Vec3(-x, -y, -z); }
	void operator+=(const b2Vec3& v) { x += v.x; y += v.y; z += v.z; }
	void operator-=(const b2Vec3& v) { x -= v.x; y -= v.y; z -= v.z; }
	void operator*=(float s) { x *= s; y *= s; z *= s; }

	float x, y, z;
};

struct b2Mat22
{
	b2Mat22() = default;
	b2Mat22(const b2Vec2& c1, const b2Vec2& c2) : ex(c1), ey(c2) {}
	// Arguments come row by row but are stored as columns, hence a21 goes into ex.
	b2Mat22(float a11, float a12, float a21, float a22) : ex(a11, a21), ey(a12, a22) {}

	void Set(const b2Vec2& c1, const b2Vec2& c2) { ex = c1; ey = c2; }
	void SetIdentity() { ex.Set(1.0f, 0.0f); ey.Set(0.0f, 1.0f); }
	void SetZero() { ex.SetZero(); ey.SetZero(); }

	// A zero determinant gives the zero matrix.
	b2Mat22 GetInverse() const
	{
		float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
		float det = a * d - b * c;
		if (det != 0.0f)
			det = 1.0f / det;
		b2Mat22 B;
		// Swaps the diagonal and negates the rest, scaled by 1 / det: diagonal 2 and 4 gives det
		// 0.125 and an inverse diagonal of 0.5 and 0.25.
		B.ex.x = det * d;
		B.ey.x = -det * b;
		B.ex.y = -det * c;
		B.ey.y = det * a;
		return B;
	}

	// Solves A * x = b; a zero determinant gives zero.
	b2Vec2 Solve(const b2Vec2& b) const
	{
		float a11 = ex.x, a12 = ey.x, a21 = ex.y, a22 = ey.y;
		float det = a11 * a22 - a12 * a21;
		if (det != 0.0f)
			det = 1.0f / det;
		// Cramer's rule, without building the inverse. Rows (2, 1) and (1, 3) with b = (3, 5) have
		// determinant 5 and give (0.8, 1.4).
		return b2Vec2(det * (a22 * b.x - a12 * b.y), det * (a11 * b.y - a21 * b.x));
	}

	b2Vec2 ex, ey;
};

struct b2Mat33
{
	b2Mat33() = default;
	b2Mat33(const b2Vec3& c1, const b2Vec3& c2, const b2Vec3& c3) : ex(c1), ey(c2), ez(c3) {}

	void SetZero() { ex.SetZero(); ey.SetZero(); ez.SetZero(); }

	b2Vec3 Solve33(const b2Vec3& b) const;
	b2Vec2 Solve22(const b2Vec2& b) const;
	void GetInverse22(b2Mat33* M) const;
	void GetSymInverse33(b2Mat33* M) const;

	b2Vec3 ex, ey, ez;
};

// Holds the sine and cosine of an angle, so rotating a vector needs no trigonometry. The pair must
// stay of unit length for b2MulT to act as the inverse.
struct b2Rot
{
	b2Rot() = default;
	explicit b2Rot(float angle) : s(std::sin(angle)), c(std::cos(angle)) {}

	void Set(float angle) { s = std::sin(angle); c = std::cos(angle); }
	void SetIdentity() { s = 0.0f; c = 1.0f; }
	// The result lies within -pi to pi, so whole turns are lost; b2Sweep keeps plain angles
	// instead.
	float GetAngle() const { return b2Atan2(s, c); }
	b2Vec2 GetXAxis() const { return b2Vec2(c, s); }
	b2Vec2 GetYAxis() const { return b2Vec2(-s, c); }

	float s, c;
};

struct b2Transform
{
	b2Transform() = default;
	b2Transform(const b2Vec2& position, const b2Rot& rotation) : p(position), q(rotation) {}

	void SetIdentity() { p.SetZero(); q.SetIdentity(); }
	void Set(const b2Vec2& position, float angle) { p = position; q.Set(angle); }

	b2Vec2 p;
	b2Rot q;
};

// The motion of a body's centre of mass over one step.
struct b2Sweep
{
	// Transform at fraction beta of the step.
	void GetTransform(b2Transform* xfb, float beta) const;
	// Moves the sweep's start to fraction alpha.
	void Advance(float alpha);
	// Keeps a0 in [0, 2 pi).
	void Normalize();

	// Centre of mass in the body's own frame.
	b2Vec2 localCenter;
	// World centre at alpha0 and at the end of the step; a0 and a are the matching angles.
	b2Vec2 c0, c;
	float a0, a;
	// Fraction of the step at which c0 and a0 hold.
	float alpha0;
};

extern const b2Vec2 b2Vec2_zero;

inline float b2Dot(const b2Vec2& a, const b2Vec2& b) { return a.x * b.x + a.y * b.y; }
inline float b2Cross(const b2Vec2& a, const b2Vec2& b) { return a.x * b.y - a.y * b.x; }
// For s = 1 this is a clockwise quarter turn, while the overload with the scalar first turns
// counter-clockwise, so argument order matters.
inline b2Vec2 b2Cross(const b2Vec2& a, float s) { return b2Vec2(s * a.y, -s * a.x); }
inline b2Vec2 b2Cross(float s, const b2Vec2& a) { return b2Vec2(-s * a.y, s * a.x); }
inline b2Vec2 b2Mul(const b2Mat22& A, const b2Vec2& v)
{
	return b2Vec2(A.ex.x * v.x + A.ey.x * v.y, A.ex.y * v.x + A.ey.y * v.y);
}
inline b2Vec2 b2MulT(const b2Mat22& A, const b2Vec2& v) { return b2Vec2(b2Dot(v, A.ex), b2Dot(v, A.ey)); }
inline b2Vec2 operator+(const b2Vec2& a, const b2Vec2& b) { return b2Vec2(a.x + b.x, a.y + b.y); }
inline b2Vec2 operator-(const b2Vec2& a, const b2Vec2& b) { return b2Vec2(a.x - b.x, a.y - b.y); }
inline b2Vec2 operator*(float s, const b2Vec2& a) { return b2Vec2(s * a.x, s * a.y); }
inline bool operator==(const b2Vec2& a, const b2Vec2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const b2Vec2& a, const b2Vec2& b) { return !(a == b); }
inline float b2Distance(const b2Vec2& a, const b2Vec2& b) { return (a - b).Length(); }
inline float b2DistanceSquared(const b2Vec2& a, const b2Vec2& b)
{
	b2Vec2 c = a - b;
	return b2Dot(c, c);
}

inline b2Vec3 operator*(float s, const b2Vec3& a) { return b2Vec3(s * a.x, s * a.y, s * a.z); }
inline b2Vec3 operator+(const b2Vec3& a, const b2Vec3& b) { return b2Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline b2Vec3 operator-(const b2Vec3& a, const b2Vec3& b) { return b2Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline float b2Dot(const b2Vec3& a, const b2Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline b2Vec3 b2Cross(const b2Vec3& a, const b2Vec3& b)
{
	return b2Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline b2Mat22 operator+(const b2Mat22& A, const b2Mat22& B) { return b2Mat22(A.ex + B.ex, A.ey + B.ey); }
inline b2Mat22 b2Mul(const b2Mat22& A, const b2Mat22& B) { return b2Mat22(b2Mul(A, B.ex), b2Mul(A, B.ey)); }
inline b2Mat22 b2MulT(const b2Mat22& A, const b2Mat22& B)
{
	// Each entry is a dot product of a column of A with a column of B, which multiplies by A's
	// transpose without forming it.
	b2Vec2 c1(b2Dot(A.ex, B.ex), b2Dot(A.ey, B.ex));
	b2Vec2 c2(b2Dot(A.ex, B.ey), b2Dot(A.ey, B.ey));
	return b2Mat22(c1, c2);
}
inline b2Vec3 b2Mul(const b2Mat33& A, const b2Vec3& v) { return v.x * A.ex + v.y * A.ey + v.z * A.ez; }
// Uses only the upper left 2x2 block of A.
inline b2Vec2 b2Mul22(const b2Mat33& A, const b2Vec2& v)
{
	return b2Vec2(A.ex.x * v.x + A.ey.x * v.y, A.ex.y * v.x + A.ey.y * v.y);
}

inline b2Rot b2Mul(const b2Rot& q, const b2Rot& r)
{
	b2Rot qr;
	// Angle-sum identities: the result is the rotation by both angles together.
	qr.s = q.s * r.c + q.c * r.s;
	qr.c = q.c * r.c - q.s * r.s;
	return qr;
}
inline b2Rot b2MulT(const b2Rot& q, const b2Rot& r)
{
	b2Rot qr;
	// Angle-difference identities: the result is r's angle minus q's.
	qr.s = q.c * r.s - q.s * r.c;
	qr.c = q.c * r.c + q.s * r.s;
	return qr;
}
inline b2Vec2 b2Mul(const b2Rot& q, const b2Vec2& v) { return b2Vec2(q.c * v.x - q.s * v.y, q.s * v.x + q.c * v.y); }
inline b2Vec2 b2MulT(const b2Rot& q, const b2Vec2& v) { return b2Vec2(q.c * v.x + q.s * v.y, -q.s * v.x + q.c * v.y); }
inline b2Vec2 b2Mul(const b2Transform& T, const b2Vec2& v)
{
	return b2Vec2((T.q.c * v.x - T.q.s * v.y) + T.p.x, (T.q.s * v.x + T.q.c * v.y) + T.p.y);
}
inline b2Vec2 b2MulT(const b2Transform& T, const b2Vec2& v)
{
	// Undoes b2Mul in reverse order: first the translation is removed, then the rotation.
	float px = v.x - T.p.x;
	float py = v.y - T.p.y;
	return b2Vec2(T.q.c * px + T.q.s * py, -T.q.s * px + T.q.c * py);
}
inline b2Transform b2Mul(const b2Transform& A, const b2Transform& B)
{
	// B is applied first, then A.
	return b2Transform(b2Mul(A.q, B.p) + A.p, b2Mul(A.q, B.q));
}
inline b2Transform b2MulT(const b2Transform& A, const b2Transform& B)
{
	// Expresses B in A's frame, the same as multiplying by the inverse of A.
	return b2Transform(b2MulT(A.q, B.p - A.p), b2MulT(A.q, B.q));
}

template <typename T> inline T b2Abs(T a) { return a > T(0) ? a : -a; }
inline b2Vec2 b2Abs(const b2Vec2& a) { return b2Vec2(b2Abs(a.x), b2Abs(a.y)); }
template <typename T> inline T b2Min(T a, T b) { return a < b ? a : b; }
template <typename T> inline T b2Max(T a, T b) { return a > b ? a : b; }
inline b2Vec2 b2Min(const b2Vec2& a, const b2Vec2& b) { return b2Vec2(b2Min(a.x, b.x), b2Min(a.y, b.y)); }
inline b2Vec2 b2Max(const b2Vec2& a, const b2Vec2& b) { return b2Vec2(b2Max(a.x, b.x), b2Max(a.y, b.y)); }
// The lower bound is applied last, so it wins if the bounds cross: clamping 5 to low 8 and high 3
// gives 8.
template <typename T> inline T b2Clamp(T a, T low, T high) { return b2Max(low, b2Min(a, high)); }
inline b2Vec2 b2Clamp(const b2Vec2& a, const b2Vec2& low, const b2Vec2& high) { return b2Max(low, b2Min(a, high)); }
template <typename T> inline void b2Swap(T& a, T& b)
{
	T tmp = a;
	a = b;
	b = tmp;
}

inline void b2Sweep::GetTransform(b2Transform* xf, float beta) const
{
	// beta covers the motion from c0 to c: 0 gives the start, 1 the end.
	xf->p = (1.0f - beta) * c0 + beta * c;
	float angle = (1.0f - beta) * a0 + beta * a;
	xf->q.Set(angle);
	// p is the body origin, not the centre, so the rotated offset is taken off; q must be set
	// first. Centre (5, 2), angle 0 and localCenter (1, 0) give p = (4, 2).
	xf->p -= b2Mul(xf->q, localCenter);
}

inline void b2Sweep::Advance(float alpha)
{
	// Rescales alpha to the part of the step that is left: from alpha0 = 0.5 to alpha = 0.75 gives
	// beta = 0.5. alpha0 must be below 1. The end values c and a stay unchanged.
	float beta = (alpha - alpha0) / (1.0f - alpha0);
	c0 += beta * (c - c0);
	a0 += beta * (a - a0);
	alpha0 = alpha;
}

inline void b2Sweep::Normalize()
{
	float twoPi = 2.0f * b2_pi;
	// floor also handles negative angles: a0 = -0.5 pi gives d = -2 pi and a0 = 1.5 pi. Taking the
	// same d from a keeps the rotation over the step unchanged.
	float d = twoPi * std::floor(a0 / twoPi);
	a0 -= d;
	a -= d;
}

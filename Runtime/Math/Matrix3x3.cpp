// Matrix3x3f operations and the Euler, look-rotation and from-to rotation conversions.
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"

#include <utility>

Matrix3x3f::Matrix3x3f(const Matrix4x4f& other)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = other.Get(r, c);
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[4] = m_Data[8] = 1.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

// The transpose equals the inverse only when the three vectors are unit length and perpendicular;
// nothing here checks that.
Matrix3x3f& Matrix3x3f::SetOrthoNormalBasisInverse(const Vector3f& right, const Vector3f& up, const Vector3f& forward)
{
    const Vector3f* rows[3] = {&right, &up, &forward};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Get(r, c) = (*rows[r])[c];
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& scale)
{
    SetZero();
    m_Data[0] = scale.x;
    m_Data[4] = scale.y;
    m_Data[8] = scale.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    float mtx[3][3];
    fromToRotation(from.GetPtr(), to.GetPtr(), mtx);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Get(r, c) = mtx[r][c];
    return *this;
}

// Works through the 4x4 inverse: the added row and column are those of the identity, so the
// upper-left part of the result is the 3x3 inverse. The matrix is overwritten on failure too.
bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    const bool ok = InvertMatrix4x4_Full(m.GetPtr(), m.GetPtr());
    *this = Matrix3x3f(m);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool ok = Invert();
    Transpose();
    return ok;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

// The product is built in a local and returned by value, so operator*= can assign it over its own
// left operand.
Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.Get(row, col) = a.Get(row, 0) * b.Get(0, col) + a.Get(row, 1) * b.Get(1, col) + a.Get(row, 2) * b.Get(2, col);
    return r;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& b)
{
    *this = *this * b;
    return *this;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    // For a rotation composed as Y * X * Z, element (1, 2) is -sin(x). The elements read for y and
    // z share a factor cos(x), which is positive in this branch and cancels inside atan2.
    const float a = m.Get(1, 2);
    bool unique = true;
    if (a > -0.999f && a < 0.999f)
    {
        euler.x = std::asin(-a);
        euler.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        euler.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
    }
    else if (a <= -0.999f)
    {
        // Gimbal lock: only the sum of y and z is known, so z is taken as 0.
        euler.x = kHalfPI;
        // With x at 90 degrees and z at 0, elements (0, 1) and (0, 0) are sin(y) and cos(y).
        euler.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
        euler.z = 0.0f;
        unique = false;
    }
    else
    {
        euler.x = -kHalfPI;
        // At x = -90 degrees element (0, 1) is -sin(y), hence the changed sign.
        euler.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
        euler.z = 0.0f;
        unique = false;
    }

    for (int i = 0; i < 3; ++i)
    {
        // The small tolerance keeps rounding noise around 0 from jumping to almost a full turn, so
        // a result may lie slightly below 0. An angle of -pi/2 becomes 3pi/2.
        if (euler[i] < -0.0001f)
            euler[i] += kTwoPI;
        else if (euler[i] > kTwoPI - 0.0001f)
            euler[i] -= kTwoPI;
    }
    return unique;
}

// The up vector need not be perpendicular to forward, since y is rebuilt from z and x. The two
// degenerate cases write identity, but the final unit-length check returns false with m unchanged,
// so a caller must look at the result.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* m)
{
    const float forwardLength = Magnitude(forward);
    if (forwardLength < 1e-5f)
    {
        m->SetIdentity();
        return false;
    }
    const Vector3f z = forward / forwardLength;
    Vector3f x = Cross(up, z);
    const float rightLength = Magnitude(x);
    // A zero length makes x and y non-finite here, but they are locals and the length test below
    // returns before they are used.
    x /= rightLength;
    const Vector3f y = Cross(z, x);

    if (rightLength < 1e-5f)
    {
        m->SetIdentity();
        return false;
    }
    // Also rejects NaN input, for which the comparison fails.
    if (!(std::fabs(SqrMagnitude(y) - 1.0f) < 1e-6f))
        return false;

    for (int r = 0; r < 3; ++r)
    {
        m->Get(r, 0) = x[r];
        m->Get(r, 1) = y[r];
        m->Get(r, 2) = z[r];
    }
    return true;
}

void fromToRotation(const float from[3], const float to[3], float mtx[3][3])
{
    const Vector3f f(from);
    const Vector3f t(to);
    // Both inputs must be unit length, as this dot product is used directly as the cosine of the
    // angle between them.
    const double e = static_cast<double>(f.x) * t.x + static_cast<double>(f.y) * t.y + static_cast<double>(f.z) * t.z;

    if (e > 0.999999)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mtx[r][c] = r == c ? 1.0f : 0.0f;
        return;
    }

    if (e < -0.999999)
    {
        // Opposite vectors: a half turn about an axis perpendicular to `from`.
        Vector3f left = Cross(f, Vector3f::xAxis);
        // When from lies along the x axis, its cross product with that axis is close to zero and
        // cannot be normalised, so the y axis is used.
        if (f.y * f.y + f.z * f.z < 1e-6f)
            left = Cross(f, Vector3f::yAxis);
        left = Normalize(left);
        const Vector3f up = Cross(left, f);
        // This keeps up and negates both f and left, which is the half turn about up.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mtx[r][c] = up[r] * up[c] - f[r] * f[c] - left[r] * left[c];
        return;
    }

    const Vector3f v = Cross(f, t);
    const float ef = static_cast<float>(e);
    // Dot(v, v) is the squared sine of the angle and goes to 0 for parallel or opposite vectors,
    // which is why both cases returned earlier. Turning x onto y gives e = 0, v = (0, 0, 1) and h
    // = 1, so column 0 becomes (0, 1, 0).
    const float h = (1.0f - ef) / Dot(v, v);
    const float hvx = h * v.x, hvz = h * v.z;
    const float hvxy = hvx * v.y, hvxz = hvx * v.z, hvyz = hvz * v.y;
    mtx[0][0] = ef + hvx * v.x;
    mtx[0][1] = hvxy - v.z;
    mtx[0][2] = hvxz + v.y;
    mtx[1][0] = hvxy + v.z;
    mtx[1][1] = ef + h * v.y * v.y;
    mtx[1][2] = hvyz - v.x;
    mtx[2][0] = hvxz - v.y;
    mtx[2][1] = hvyz + v.x;
    mtx[2][2] = ef + hvz * v.z;
}

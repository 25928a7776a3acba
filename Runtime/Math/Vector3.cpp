// Vector3f functions that are too long to inline.
#include "Runtime/Math/Vector3.h"

// The order matters: a must be unit length before its share of b is subtracted. With a = (2, 0, 0)
// and b = (3, 4, 0), a becomes (1, 0, 0) and b goes to (0, 4, 0), then (0, 1, 0).
void OrthoNormalize(Vector3f* a, Vector3f* b)
{
    const float magA = Magnitude(*a);
    *a = magA > 1e-5f ? *a / magA : Vector3f::xAxis;

    *b -= *a * Dot(*a, *b);
    // Near zero when b was zero or parallel to a; any perpendicular then serves.
    const float magB = Magnitude(*b);
    *b = magB < 1e-5f ? OrthoNormalVectorFast(*a) : *b / magB;
}

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    const float kOneOverSqrt2 = 0.70710677f;
    // Either branch takes the root of at least about 0.5 for unit n, so neither divides by a tiny
    // number.
    if (std::fabs(n.z) > kOneOverSqrt2)
    {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

Vector3f NormalizeRobust(const Vector3f& v, float& invLength)
{
    // Tiny components are dropped so that the ratios below cannot underflow.
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) < 1e-5f ? 0.0f : v[i];

    int largest = 0;
    if (std::fabs(c[1]) > std::fabs(c[largest]))
        largest = 1;
    if (std::fabs(c[2]) > std::fabs(c[largest]))
        largest = 2;

    // Dividing by the largest component keeps both ratios within [-1, 1], so their squares cannot
    // overflow. For (3, 0, 4): a = 0.75, r = 0.8, the result is (0.6, 0, 0.8) and invLength 0.2.
    const float maxMagnitude = std::fabs(c[largest]);
    if (maxMagnitude == 0.0f)
    {
        invLength = 0.0f;
        return Vector3f::yAxis;
    }

    const int i1 = (largest + 1) % 3;
    const int i2 = (largest + 2) % 3;
    const float a = c[i1] / maxMagnitude;
    const float b = c[i2] / maxMagnitude;
    const float r = static_cast<float>(1.0 / std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b + 1.0));

    Vector3f result;
    result[largest] = c[largest] < 0.0f ? -r : r;
    result[i1] = a * r;
    result[i2] = b * r;
    invLength = r / maxMagnitude;
    return result;
}

// The script value types: Mathf, vectors, rotations and matrices, boxes, rays, planes and rectangles,
// colours, their texts and hashes, and the native gradient a script `Gradient` owns.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>

#include "Platform/Zentrix/Collector.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptBindings/ValueTypeBindings.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
using api::Mathf;
using api::Vector2;
using api::Vector3;
using api::Vector4;

// The script structs cross to native code by reference: every field sits where its twin's does.
static_assert(offsetof(api::Vector3, z) == offsetof(Vector3f, z));
static_assert(offsetof(api::Quaternion, w) == offsetof(Quaternionf, w));
// Elements are stored column by column: m01 (row 0, column 1) is float number 4 and m23 is 3 * 4 +
// 2 = 14. Every flat matrix index in the tests below depends on this order.
static_assert(offsetof(api::Matrix4x4, m01) == 4 * sizeof(float) && offsetof(api::Matrix4x4, m23) == 14 * sizeof(float));
static_assert(offsetof(api::Bounds, m_Extents) == sizeof(Vector3f) && sizeof(api::Bounds) == sizeof(AABB));
static_assert(offsetof(api::Ray, m_Direction) == offsetof(Ray, m_Direction));
static_assert(offsetof(api::Rect, m_Width) == offsetof(Rectf, width) && offsetof(api::Rect, m_Height) == offsetof(Rectf, height));
static_assert(offsetof(api::Color, a) == offsetof(ColorRGBAf, a) && offsetof(api::Color32, b) == offsetof(ColorRGBA32, b));

// Unlike ==, this tells -0 from 0 and takes a NaN as equal to another NaN with the same bit
// pattern.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Compares the whole object representation, so T must have no padding bytes and a zero of the
// wrong sign counts as a difference.
template<class T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

std::string Text(const zx::Ref<zx::String>& s)
{
    return zx::ToUtf8(s);
}

class ValueTypeTest : public ScriptApiFixture
{
};

// The table pins exact float results, the sweeps then hold RoundToInt against a reference, and the
// last checks cover integer limits and arrays.
TEST_F(ValueTypeTest, MathfFollowsTheScriptRulesAtTheEdges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Halves round away from zero (-2.5 gives -3). An empty range such as InverseLerp(2, 2, 5)
    // gives 0 instead of dividing 0 by 0, and a reversed range runs downwards, so 2 on the way
    // from 10 to 0 is 0.8. DeltaAngle(10, 350) wraps the difference of 340 to -20.
    const struct
    {
        const char* what;
        float actual;
        float expected;
    } cases[] = {
        {"Round(0.5)", Mathf::Round(0.5f), 1.0f},
        {"Round(-2.5)", Mathf::Round(-2.5f), -3.0f},
        {"Sign(-0)", Mathf::Sign(-0.0f), 1.0f},
        {"Sign(0)", Mathf::Sign(0.0f), 1.0f},
        {"InverseLerp(2, 2, 5)", Mathf::InverseLerp(2, 2, 5), 0.0f},
        {"InverseLerp(10, 0, 2)", Mathf::InverseLerp(10, 0, 2), 1.0f - 2.0f / 10.0f},
        {"DeltaAngle(10, 350)", Mathf::DeltaAngle(10, 350), -20.0f},
        {"Repeat(-1, 360)", Mathf::Repeat(-1, 360), 359.0f},
        {"Lerp(0, 10, 1.5)", Mathf::Lerp(0, 10, 1.5f), 10.0f},
        {"Lerp(3, 10, NaN)", Mathf::Lerp(3, 10, nan), 3.0f},
        {"Clamp(NaN, 1, 2)", Mathf::Clamp(nan, 1.0f, 2.0f), nan},
        {"Abs(-0)", Mathf::Abs(-0.0f), 0.0f},
        {"Log(1, 10)", Mathf::Log(1.0f, 10.0f), 0.0f},
        {"InverseLerp(10, 0, -5)", Mathf::InverseLerp(10, 0, -5), 1.0f},
        {"InverseLerp(10, 0, 15)", Mathf::InverseLerp(10, 0, 15), 0.0f},
        {"Ceil(-0.5)", Mathf::Ceil(-0.5f), -0.0f},
        {"Floor(-0.5)", Mathf::Floor(-0.5f), -1.0f},
        {"Sqrt(-1)", Mathf::Sqrt(-1.0f), nan},
        {"Sqrt(2)", Mathf::Sqrt(2.0f), 1.41421354f},
        {"Log(-1)", Mathf::Log(-1.0f), nan},
        {"Log(0)", Mathf::Log(0.0f), -INFINITY},
        {"Log10(1000)", Mathf::Log10(1000.0f), 3.0f},
        {"Exp(1)", Mathf::Exp(1.0f), 2.71828175f},
        {"Sin(-0)", Mathf::Sin(-0.0f), -0.0f},
        {"Cos(pi)", Mathf::Cos(3.14159274f), -1.0f},
        {"Tan(pi/4)", Mathf::Tan(0.785398185f), 1.0f},
        {"Asin(1)", Mathf::Asin(1.0f), 1.57079637f},
        {"Acos(2)", Mathf::Acos(2.0f), nan},
        {"Atan(-inf)", Mathf::Atan(-INFINITY), -1.57079637f},
        {"Atan2(0, -1)", Mathf::Atan2(0.0f, -1.0f), 3.14159274f},
        {"Atan2(-0, -1)", Mathf::Atan2(-0.0f, -1.0f), -3.14159274f},
    };
    // NaN results are tested by kind, since a NaN can carry different sign and payload bits. The
    // rest must match bit for bit, which is what separates the -0 wanted from Ceil(-0.5) from the
    // +0 wanted from Abs(-0).
    for (const auto& c : cases)
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(c.actual)) << c.what; // Clamp compares, so NaN passes as the value
        else
            EXPECT_TRUE(SameBits(c.expected, c.actual)) << c.what << " gave " << c.actual;

    // RoundToInt works without the library's round: it must agree with it next to halves and whole numbers
    // of both signs up to 2^24 (past 2^23 floats hold no fractions), at floats spread over that range, and
    // for large and odd values.
    const auto reference = [](float f) {
        const float r = std::round(f);
        // True only for NaN. It has to come first: both range tests below are false for NaN, so
        // the value would reach the cast, where the conversion is undefined.
        if (r != r)
            return 0;
        // Saturates before casting, because converting a float outside the int range is undefined.
        // 2147483648.0f is 2^31, one more than INT_MAX; the next float below it, 2147483520, still
        // converts normally.
        return r >= 2147483648.0f ? INT_MAX : (r <= -2147483648.0f ? INT_MIN : static_cast<int32_t>(r));
    };
    // Mismatches are counted and checked once after the sweeps, so a broken rounding gives one
    // failure and not many thousands.
    int disagreements = 0;
    for (float base : {0.0f, 0.5f, 1.0f, 1.5f, 2.5f, 1e3f + 0.5f, 4194303.5f, 8388607.5f, 8388608.0f, 16777215.0f})
        for (float sign : {1.0f, -1.0f})
        {
            // Backs up 8 floats and then visits 17: the 8 below the base, the base itself and the
            // 8 above it. Around 0.5 this includes 0.49999997, which must give 0 although adding
            // 0.5 to it in float arithmetic rounds up to 1.
            float f = sign * base;
            for (int i = 0; i < 8; ++i)
                f = std::nextafter(f, -INFINITY);
            for (int i = 0; i < 17; ++i, f = std::nextafter(f, INFINITY))
                disagreements += Mathf::RoundToInt(f) != reference(f);
        }
    // 0x4B800000 is the bit pattern of 2^24. Patterns of non-negative floats rise with their
    // values, so a fixed step in bits samples each power of two about equally, with some 840
    // values apiece. The second loop repeats each pattern with the top bit, the sign, set.
    for (uint32_t bits = 0; bits < 0x4B800000u; bits += 9973u)
        for (uint32_t sign : {0u, 0x80000000u})
        {
            float f;
            const uint32_t pattern = bits | sign;
            // Copying the bytes turns the pattern into a float without breaking the aliasing
            // rules, as a pointer cast would.
            std::memcpy(&f, &pattern, sizeof(f));
            disagreements += Mathf::RoundToInt(f) != reference(f);
        }
    // These sit at or past the int limits: 2147483520 is the largest float that still fits,
    // -2147483648 is exactly INT_MIN, and 3e9 and the infinities must saturate. 1e-45f is the
    // smallest positive float, and it rounds to 0.
    for (float f : {3e9f, -3e9f, 2147483520.0f, -2147483648.0f, INFINITY, -INFINITY, nan, 1e-45f, -0.0f})
        disagreements += Mathf::RoundToInt(f) != reference(f);
    EXPECT_EQ(0, disagreements);
    EXPECT_EQ(3, Mathf::RoundToInt(2.5f));
    EXPECT_EQ(-3, Mathf::RoundToInt(-2.5f));
    EXPECT_EQ(INT_MAX, Mathf::FloorToInt(3e9f));
    EXPECT_EQ(INT_MIN, Mathf::CeilToInt(-3e9f));
    EXPECT_EQ(0, Mathf::RoundToInt(nan));
    // The positive value 2147483648 does not fit an int, so INT_MIN stays as it is and callers can
    // get a negative result from Abs.
    EXPECT_EQ(INT_MIN, Mathf::Abs(INT_MIN));
    // Next to zero the tolerance is tiny but not zero: it lies between 1e-38 and 1e-37.
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-38f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-37f));
    // An empty array gives 0 for both Max and Min and does not throw; a null array does throw, as
    // the last check shows.
    EXPECT_EQ(0.0f, Mathf::Max(zx::Array<float>::New(0)));
    EXPECT_EQ(-1.0f, Mathf::Min(zx::Array<float>::From({3.0f, -1.0f, 2.0f})));
    EXPECT_EQ(3.0f, Mathf::Max(zx::Array<float>::From({-1.0f, 3.0f, 2.0f})));
    EXPECT_EQ(0.0f, Mathf::Min(zx::Array<float>::New(0)));
    // The first 29 characters are just the exception's type name, so the message after it is free
    // to change.
    EXPECT_EQ("System.NullReferenceException", ScriptExceptionOf([] { Mathf::Max(nullptr); }).substr(0, 29));
}

TEST_F(ValueTypeTest, SmoothDampTreatsATinySmoothTimeAsTheFloorAndStopsAtItsTarget)
{
    // The velocity goes in and comes out through the same reference, so each run needs its own
    // variable. Starting both at 1 makes the incoming velocity count in the comparison.
    float velocityZero = 1.0f, velocityFloor = 1.0f;
    const float atZero = Mathf::SmoothDamp(0.0f, 10.0f, velocityZero, 0.0f, Mathf::Infinity, 0.02f);
    const float atFloor = Mathf::SmoothDamp(0.0f, 10.0f, velocityFloor, 0.0001f, Mathf::Infinity, 0.02f);
    EXPECT_TRUE(SameBits(atFloor, atZero));
    EXPECT_TRUE(SameBits(velocityFloor, velocityZero));
    float velocity = 0.0f;
    // Starting on the target with no velocity must leave both exactly unchanged, hence the exact
    // comparisons.
    EXPECT_EQ(5.0f, Mathf::SmoothDamp(5.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.02f));
    EXPECT_EQ(0.0f, velocity);
    // The angle form takes the short way round: from 350 towards 10 it moves up, not down.
    velocity = 0.0f;
    // The difference of -340 wraps to +20, so the step heads for 370. The result is not wrapped
    // back below 360, which is why it can be compared with 350 directly.
    EXPECT_GT(Mathf::SmoothDampAngle(350.0f, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.02f), 350.0f);
}

// A finite max speed caps how far off the target may be treated as: heading for 10 at a speed of 2 over a
// smooth time of 0.5 steps as if the target were 1, in both directions.
TEST_F(ValueTypeTest, SmoothDampWithAMaxSpeedStepsAsIfTheTargetWereOnlySmoothTimeTimesThatSpeedAway)
{
    for (const float sign : {1.0f, -1.0f})
    {
        float capped = 0.0f, near = 0.0f, free = 0.0f;
        const float step = Mathf::SmoothDamp(0.0f, 10.0f * sign, capped, 0.5f, 2.0f, 0.1f);
        // The cap is 0.5 * 2 = 1, so a free run towards 1 is the reference. The comparisons allow
        // a few units in the last place, because the two runs may round differently on the way.
        EXPECT_FLOAT_EQ(Mathf::SmoothDamp(0.0f, 1.0f * sign, near, 0.5f, Mathf::Infinity, 0.1f), step) << sign;
        EXPECT_FLOAT_EQ(near, capped) << sign;
        // Shows that the cap has an effect: without it, the same target of 10 gives a step more
        // than five times as long.
        EXPECT_GT(std::fabs(Mathf::SmoothDamp(0.0f, 10.0f * sign, free, 0.5f, Mathf::Infinity, 0.1f)),
                  5.0f * std::fabs(step))
            << sign;
    }
}

TEST_F(ValueTypeTest, VectorsNormaliseCompareAndIndexByTheScriptRules)
{
    // A vector of length 1e-5 is too short to normalise and becomes zero, while one of length 2e-5
    // gets unit length.
    EXPECT_TRUE(SameBytes(Vector3(0, 0, 0), Vector3::Normalize(Vector3(1e-5f, 0, 0))));
    EXPECT_TRUE(SameBytes(Vector3(1, 0, 0), Vector3(2e-5f, 0, 0).get_normalized()));
    // A zero vector has no direction; the angle is then 90 and not NaN.
    EXPECT_EQ(90.0f, Vector3::Angle(Vector3::get_zero(), Vector3::get_up()));

    // Near 3 neighbouring floats are about 2.4e-7 apart, so 1e-6 makes b.z a truly different
    // value. The == operator tolerates that difference, Equals does not.
    const Vector3 a(1, 2, 3), b(1, 2, 3 + 1e-6f);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a.Equals(zx::Box(b)));
    EXPECT_TRUE(a.Equals(zx::Box(a)));
    EXPECT_FALSE(a.Equals(zx::Box(Vector4(1, 2, 3, 0)))); // another vector type is never equal
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 withNaN(nan, 0, 0);
    // The operators and Equals part ways on NaN too: a vector holding NaN differs from itself by
    // !=, yet Equals finds it equal.
    EXPECT_TRUE(withNaN != withNaN);
    EXPECT_TRUE(withNaN.Equals(zx::Box(withNaN)));
    // The same rule for the two and four component vectors: each component, NaN equal to NaN, no other type.
    for (int i = 0; i < 2; ++i)
    {
        // Only component i is changed in each round, so a comparison that skips any one component
        // fails here.
        Vector2 other(1, 2);
        other.set_Item(i, 5);
        EXPECT_FALSE(Vector2(1, 2).Equals(zx::Box(other))) << i;
    }
    EXPECT_TRUE(Vector2(nan, 2).Equals(zx::Box(Vector2(nan, 2))));
    EXPECT_FALSE(Vector2(1, 2).Equals(zx::Box(Vector3(1, 2, 0))));
    // An empty reference is simply unequal; Equals must not throw on it.
    EXPECT_FALSE(Vector2(1, 2).Equals(zx::Ref<zx::Object>()));
    for (int i = 0; i < 4; ++i)
    {
        Vector4 other(1, 2, 3, 4);
        other.set_Item(i, 5);
        EXPECT_FALSE(Vector4(1, 2, 3, 4).Equals(zx::Box(other))) << i;
    }
    EXPECT_TRUE(Vector4(1, 2, 3, nan).Equals(zx::Box(Vector4(1, 2, 3, nan))));
    EXPECT_FALSE(Vector4(1, 2, 3, 0).Equals(zx::Box(Vector3(1, 2, 3))));
    // One decimal per component: 0.05 is shown as 0.1, and 1000 gets no thousands separator.
    EXPECT_EQ("(1.0, -2.5, 0.1, 1000.0)", zx::ToUtf8(Vector4(1, -2.5f, 0.05f, 1000).ToString()));

    const struct
    {
        const char* expected;
        std::function<void()> run;
    } badIndices[] = {
        {"System.IndexOutOfRangeException: Invalid Vector3 index!", [] { Vector3().get_Item(3); }},
        {"System.IndexOutOfRangeException: Invalid Vector3 index!", [] { Vector3().set_Item(-1, 0); }},
        {"System.IndexOutOfRangeException: Invalid Vector2 index!", [] { Vector2().get_Item(2); }},
        {"System.IndexOutOfRangeException: Invalid Vector4 index!", [] { Vector4().get_Item(4); }},
    };
    for (const auto& c : badIndices)
        EXPECT_EQ(c.expected, ScriptExceptionOf(c.run));
    Vector4 v;
    v.set_Item(3, 7);
    EXPECT_EQ(7.0f, v.w);
    EXPECT_TRUE(SameBytes(Vector2(1, 2), Vector2(Vector3(1, 2, 3))));
}

TEST_F(ValueTypeTest, RotationsGoThroughTheEngineAsStated)
{
    // Inverse only negates x, y and z and does not divide by the squared length. For w = 2 a full
    // inverse would have w = 0.5, but here w stays 2, and the zeros become -0, which signbit can
    // see.
    const api::Quaternion inverse = api::Quaternion::Inverse(api::Quaternion(0, 0, 0, 2));
    EXPECT_TRUE(std::signbit(inverse.x) && std::signbit(inverse.y) && std::signbit(inverse.z));
    EXPECT_EQ(2.0f, inverse.w);

    EXPECT_TRUE(Vector3(0, 0, 0).EqualsValue(api::Quaternion(0, 0, 0, 0).get_eulerAngles()));
    const api::Quaternion unit = api::Quaternion::Euler(30, 45, 60);
    const Vector3 unitAngles = unit.get_eulerAngles();
    // The same rotation at ten times the length must give the same angles, so the length has to be
    // taken out before the conversion.
    const Vector3 longAngles = api::Quaternion(unit.x * 10, unit.y * 10, unit.z * 10, unit.w * 10).get_eulerAngles();
    EXPECT_NEAR(30.0f, unitAngles.x, 1e-3f);
    EXPECT_NEAR(45.0f, unitAngles.y, 1e-3f);
    EXPECT_NEAR(60.0f, unitAngles.z, 1e-3f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(unitAngles.get_Item(i), longAngles.get_Item(i), 1e-3f) << i;

    const api::Quaternion to = api::Quaternion::Euler(0, 90, 0);
    // The factor is clamped to 0..1, so 2 gives the same bytes as 1, and -1 the same as 0.
    EXPECT_TRUE(SameBytes(api::Quaternion::Slerp(unit, to, 1), api::Quaternion::Slerp(unit, to, 2)));
    EXPECT_TRUE(SameBytes(api::Quaternion::Slerp(unit, to, 0), api::Quaternion::Slerp(unit, to, -1)));

    const api::Quaternion identity = api::Quaternion::get_identity();
    // Rotations count as equal when their dot product is above 0.999999. Against the identity the
    // dot is just the other rotation's w, so 0.999999 itself still counts as different and
    // 0.9999995 as equal.
    EXPECT_TRUE(identity != api::Quaternion(0, 0, 0, 0.999999f)); // a dot of exactly 0.9999990
    EXPECT_FALSE(identity != api::Quaternion(0, 0, 0, 0.9999995f));
    EXPECT_TRUE(SameBytes(Vector3(1, 2, 3), identity * Vector3(1, 2, 3)));
    // Not normalised first: twice the quarter turn about z maps (1, 0, 0) to (-3, 4, 0), not (0, 1, 0).
    const Vector3 scaled = api::Quaternion(0, 0, 1.41421354f, 1.41421354f) * Vector3(1, 0, 0);
    // With z and w both the square root of 2, x becomes 1 - 2 * z * z = 1 - 4 = -3 and y becomes 2
    // * z * w = 4. For a unit rotation the same terms give 0 and 1.
    EXPECT_NEAR(-3.0f, scaled.x, 1e-5f);
    EXPECT_NEAR(4.0f, scaled.y, 1e-5f);
    // Fixes the direction of turn: +90 degrees about y takes the z axis to the x axis.
    const Vector3 turned = api::Quaternion::Euler(0, 90, 0) * Vector3(0, 0, 1);
    EXPECT_NEAR(1.0f, turned.x, 1e-6f);
    EXPECT_NEAR(0.0f, turned.z, 1e-6f);
}

TEST_F(ValueTypeTest, MatricesIndexInvertAndCompare)
{
    api::Matrix4x4 m = api::Matrix4x4::get_identity();
    m.m01 = 7;
    // Row and column are combined as row + 4 * column, and only the sum matters: row 4 of column 0
    // is index 4, which is m01.
    EXPECT_EQ(7.0f, m.get_Item(4, 0)); // combined index 4, unchecked parts
    EXPECT_EQ("System.IndexOutOfRangeException: Invalid matrix index!", ScriptExceptionOf([&] { m.get_Item(16); }));
    EXPECT_EQ("System.IndexOutOfRangeException: Invalid matrix index!", ScriptExceptionOf([&] { m.GetRow(4); }));

    const api::Matrix4x4 zero = api::Matrix4x4::get_zero();
    EXPECT_TRUE(SameBytes(zero, zero.get_inverse()));
    // Starts as the identity so that the check can tell a written result from an untouched one: a
    // failed Invert returns false and still sets the destination to zero.
    api::Matrix4x4 dest = api::Matrix4x4::get_identity();
    EXPECT_FALSE(api::Matrix4x4::Invert(zero, dest));
    EXPECT_TRUE(SameBytes(zero, dest));

    EXPECT_TRUE(api::Matrix4x4::get_identity().get_isIdentity());
    api::Matrix4x4 nearly = api::Matrix4x4::get_identity();
    nearly.m12 = 2e-5f;
    EXPECT_FALSE(nearly.get_isIdentity());

    // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), then (2, 0,
    // 0), then (4, -3, 4).
    const api::Matrix4x4 trs = api::Matrix4x4::TRS(Vector3(2, -3, 4), api::Quaternion::Euler(0, 90, 0), Vector3(2, 2, 2));
    const Vector3 moved = trs.MultiplyPoint3x4(Vector3(0, 0, 1));
    EXPECT_NEAR(4.0f, moved.x, 1e-5f);
    EXPECT_NEAR(4.0f, moved.z, 1e-5f);
    const api::Matrix4x4 product = trs * trs.get_inverse();
    EXPECT_TRUE(product == api::Matrix4x4::get_identity() || product.get_isIdentity());
    EXPECT_TRUE(SameBytes(trs, trs.get_transpose().get_transpose()));
    const Vector3 infinite = zero.MultiplyPoint(Vector3(1, 1, 1)); // w of 0: no check is made
    // Dividing 0 by a w of 0 gives NaN and not infinity; isfinite is false for both.
    EXPECT_FALSE(std::isfinite(infinite.x));
}

TEST_F(ValueTypeTest, MatricesAreBuiltAndEditedByRowColumnAndIndex)
{
    // Rows and columns land where the row-column names say; a flat index runs down the columns.
    api::Matrix4x4 m = api::Matrix4x4::get_zero();
    m.SetRow(1, api::Vector4(5, 6, 7, 8));
    // Row 1 and column 3 cross at m13, and the later call wins: the 8 written by SetRow becomes
    // 10, as the row read back shows.
    m.SetColumn(3, api::Vector4(9, 10, 11, 12));
    EXPECT_TRUE(m.GetRow(1).EqualsValue(api::Vector4(5, 6, 7, 10)));
    EXPECT_TRUE(m.GetColumn(3).EqualsValue(api::Vector4(9, 10, 11, 12)));
    EXPECT_EQ(7.0f, m.m12);
    // 13 is 3 * 4 + 1, so column 3, row 1. Index 2 below is column 0, row 2.
    EXPECT_EQ(10.0f, m.get_Item(13));
    m.set_Item(2, -1.5f);
    EXPECT_EQ(-1.5f, m.m20);
    for (int32_t bad : {-1, 16})
    {
        EXPECT_EQ("System.IndexOutOfRangeException: Invalid matrix index!", ScriptExceptionOf([&] { m.set_Item(bad, 0); }))
            << bad;
        // Rows and columns run from 0 to 3, so 16 is replaced by 4, the first value that is out of
        // range for them.
        EXPECT_EQ("System.IndexOutOfRangeException: Invalid matrix index!",
                  ScriptExceptionOf([&] { m.SetRow(bad < 0 ? bad : 4, api::Vector4()); }))
            << bad;
        EXPECT_EQ("System.IndexOutOfRangeException: Invalid matrix index!",
                  ScriptExceptionOf([&] { m.SetColumn(bad < 0 ? bad : 4, api::Vector4()); }))
            << bad;
    }

    // A matrix times a vector: the translation column meets w.
    api::Matrix4x4 moved = api::Matrix4x4::Scale(Vector3(2, 3, 4));
    EXPECT_TRUE((moved * api::Vector4(1, 1, 1, 0)).EqualsValue(api::Vector4(2, 3, 4, 0)));
    moved.m03 = 5;
    moved.m31 = 1;
    // By rows: 2 * 1 + 5 * 1 = 7, 3 * 2 = 6, 4 * 3 = 12, and 1 * 2 + 1 * 1 = 3. The last row is
    // computed like the others, so w need not stay 1.
    EXPECT_TRUE((moved * api::Vector4(1, 2, 3, 1)).EqualsValue(api::Vector4(7, 6, 12, 3)));

    // Equality compares every element, NaN equal to NaN as a script's float.Equals has it.
    api::Matrix4x4 same = moved;
    EXPECT_TRUE(moved.Equals(zx::Box(same)));
    for (int32_t i = 0; i < 16; ++i)
    {
        api::Matrix4x4 other = moved;
        other.set_Item(i, other.get_Item(i) + 0.5f);
        EXPECT_FALSE(moved.EqualsValue(other)) << i;
    }
    same.m22 = moved.m22 = std::nanf("");
    EXPECT_TRUE(moved.EqualsValue(same));
    EXPECT_FALSE(moved.Equals(zx::Box(api::Vector4())));

    // Projections through the engine: the near and far planes map to -1 and 1.
    const api::Matrix4x4 ortho = api::Matrix4x4::Ortho(-2, 2, -1, 1, 1, 3);
    // m00 is 2 / 4 and m11 is 2 / 2, from the width and height. Depth becomes -z - 2, and the view
    // looks down negative z: z = -1 gives -1 and z = -3 gives 1.
    EXPECT_FLOAT_EQ(0.5f, ortho.m00);
    EXPECT_FLOAT_EQ(1.0f, ortho.m11);
    EXPECT_FLOAT_EQ(-1.0f, ortho.m22);
    EXPECT_FLOAT_EQ(-2.0f, ortho.m23);
    EXPECT_FLOAT_EQ(1.0f, ortho.m33);
    const api::Matrix4x4 perspective = api::Matrix4x4::Perspective(90, 2, 1, 3);
    // At 90 degrees the height scale is 1, and the aspect of 2 halves the width scale. Depth is
    // (-2z - 3) / -z: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    EXPECT_FLOAT_EQ(0.5f, perspective.m00);
    EXPECT_FLOAT_EQ(1.0f, perspective.m11);
    EXPECT_FLOAT_EQ(-2.0f, perspective.m22);
    EXPECT_FLOAT_EQ(-3.0f, perspective.m23);
    EXPECT_FLOAT_EQ(-1.0f, perspective.m32);
    EXPECT_FLOAT_EQ(0.0f, perspective.m33);

    // A rotation's components by index.
    api::Quaternion q(1, 2, 3, 4);
    q.set_Item(2, -3);
    EXPECT_EQ(1.0f, q.get_Item(0));
    EXPECT_EQ(-3.0f, q.get_Item(2));
    EXPECT_EQ(4.0f, q.get_Item(3));
    for (int32_t bad : {-1, 4})
    {
        EXPECT_EQ("System.IndexOutOfRangeException: Invalid Quaternion index!", ScriptExceptionOf([&] { q.get_Item(bad); }));
        EXPECT_EQ("System.IndexOutOfRangeException: Invalid Quaternion index!", ScriptExceptionOf([&] { q.set_Item(bad, 0); }));
    }
}

TEST_F(ValueTypeTest, BoxesRaysPlanesAndRectangles)
{
    // The second argument is the full size, so this box runs from -1 to 1 on each axis. The point
    // (3, 0, 0) is then 2 away, which squares to 4.
    const api::Bounds unit(Vector3(0, 0, 0), Vector3(2, 2, 2));
    EXPECT_EQ(4.0f, unit.SqrDistance(Vector3(3, 0, 0)));
    EXPECT_EQ(0.0f, unit.SqrDistance(Vector3(0.5f, 0, 0)));
    EXPECT_TRUE(unit.Contains(Vector3(1, 0, 0))); // on the surface
    float distance = 123.0f;
    EXPECT_TRUE(unit.IntersectRay(api::Ray(Vector3(0, 0, 0), Vector3(1, 0, 0)), distance));
    // The ray starts inside the box, so the point where its line enters lies behind the origin and
    // the distance is negative. Callers cannot take a hit to mean a distance of at least 0.
    EXPECT_LT(distance, 0.0f);
    distance = 123.0f;
    EXPECT_FALSE(unit.IntersectRay(api::Ray(Vector3(5, 0, 0), Vector3(1, 0, 0)), distance));
    EXPECT_EQ(123.0f, distance); // a miss leaves it unwritten
    EXPECT_TRUE(unit.Intersects(api::Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2)))); // sharing one face
    api::Bounds inverted = unit;
    // A min of 5 above the max of 1 turns the box inside out, and it no longer contains even the
    // midpoint (3, 3, 3).
    inverted.set_min(Vector3(5, 5, 5));
    EXPECT_FALSE(inverted.Contains(Vector3(3, 3, 3)));

    // The normal is brought to unit length, and the distance is minus the dot product of normal
    // and point: -(1 * 5) = -5.
    const api::Plane plane(Vector3(0, 2, 0), Vector3(0, 5, 0));
    EXPECT_TRUE(SameBytes(Vector3(0, 1, 0), plane.get_normal()));
    EXPECT_EQ(-5.0f, plane.get_distance());
    float enter = 9.0f;
    // A ray parallel to the plane misses, but here the output is overwritten with 0, unlike the
    // box test above, which leaves its output alone on a miss.
    EXPECT_FALSE(plane.Raycast(api::Ray(Vector3(0, 0, 0), Vector3(1, 0, 0)), enter));
    EXPECT_EQ(0.0f, enter);
    EXPECT_TRUE(plane.Raycast(api::Ray(Vector3(0, 1, 0), Vector3(0, 1, 0)), enter));
    EXPECT_EQ(4.0f, enter);
    // A zero direction stays zero, so every distance along the ray gives its origin.
    EXPECT_TRUE(SameBytes(Vector3(2, 3, 4), api::Ray(Vector3(2, 3, 4), Vector3(0, 0, 0)).GetPoint(10)));

    api::Rect rect(0, 0, 10, 10);
    // The lower edges belong to the rectangle and the upper ones do not, so rectangles laid side
    // by side never share a point.
    EXPECT_TRUE(rect.Contains(Vector2(0, 0)));
    EXPECT_FALSE(rect.Contains(Vector2(10, 5)));
    EXPECT_FALSE(rect.Contains(Vector3(5, 10, 0)));
    // Moving the left edge keeps the right one at 10, so the width shrinks to 6. Moving the right
    // edge below keeps x and changes the width alone.
    rect.set_xMin(4);
    EXPECT_EQ(4.0f, rect.get_x());
    EXPECT_EQ(6.0f, rect.get_width());
    api::Rect other(0, 0, 10, 10);
    other.set_xMax(4);
    EXPECT_EQ(4.0f, other.get_width());
    // Rectangles compare exactly, without the tolerance the vector operators have.
    EXPECT_TRUE(api::Rect(1e-7f, 0, 1, 1) != api::Rect(0, 0, 1, 1));
}

TEST_F(ValueTypeTest, ColoursConvertByTheScriptRules)
{
    // Channels are clamped to 0..1, scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and so
    // 127.
    const api::Color32 bytes = api::Color(0.5f, 1.0f, 1.5f, -0.1f);
    EXPECT_EQ((std::vector<int>{127, 255, 255, 0}), (std::vector<int>{bytes.r, bytes.g, bytes.b, bytes.a}));
    EXPECT_EQ(0, api::Color32(api::Color(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0)).r);
    // Because the conversion cuts off, a product that came out just below b would return b - 1.
    // Every byte value is therefore sent to float and back.
    for (int b = 0; b < 256; ++b)
    {
        const uint8_t value = static_cast<uint8_t>(b);
        const api::Color32 back = api::Color(api::Color32(value, value, value, value));
        ASSERT_EQ(b, back.r);
        ASSERT_EQ(b, back.a);
    }
    EXPECT_EQ(1.0f, api::Color(1, 0, 0).a);
    EXPECT_TRUE(SameBytes(api::Color::get_gray(), api::Color::get_grey()));
    EXPECT_TRUE(SameBytes(api::Color(1, 2, 3, 4), api::Color::Lerp(api::Color(0, 0, 0, 0), api::Color(1, 2, 3, 4), 2)));
    // A NaN factor acts as 0 and yields the start colour.
    EXPECT_TRUE(SameBytes(api::Color(1, 1, 1, 1),
                          api::Color::Lerp(api::Color(1, 1, 1, 1), api::Color(0, 0, 0, 0), std::numeric_limits<float>::quiet_NaN())));
    // Scaling also multiplies alpha and does not clamp, so channels above 1 are kept.
    EXPECT_TRUE(SameBytes(api::Color(2, 2, 2, 2), api::Color::get_white() * 2));
    EXPECT_FALSE(api::Color(0.5f, 0.5f, 0.5f, 1) != api::Color(0.5f, 0.5f, 0.500001f, 1));
}

TEST_F(ValueTypeTest, TextsUseTheScriptFormats)
{
    EXPECT_EQ("RGBA(1.000, 0.922, 0.016, 1.000)", Text(api::Color::get_yellow().ToString()));
    EXPECT_EQ("RGBA(1, 2, 3, 4)", Text(api::Color32(1, 2, 3, 4).ToString()));
    EXPECT_EQ("(1.0, 2.5, -3.0)", Text(Vector3(1, 2.5f, -3).ToString()));
    EXPECT_EQ("(0.0, 0.0)", Text(Vector2(0, 0).ToString()));
    EXPECT_EQ("(1.00, 2.50, -3.00)", Text(Vector3(1, 2.5f, -3).ToString(zx::Str("F2"))));
    // Five decimals, a tab between columns and a line break after each row, the last one included.
    EXPECT_EQ("1.00000\t0.00000\t0.00000\t0.00000\n0.00000\t1.00000\t0.00000\t0.00000\n"
              "0.00000\t0.00000\t1.00000\t0.00000\n0.00000\t0.00000\t0.00000\t1.00000\n",
              Text(api::Matrix4x4::get_identity().ToString()));
    // Boxed vectors inside a text are written by their own ToString.
    EXPECT_EQ("Center: (1.0, 2.0, 3.0), Extents: (0.5, -0.5, 4.0)",
              Text(api::Bounds(Vector3(1, 2, 3), Vector3(1, -1, 8)).ToString()));
    // The ray stores a unit direction, so (0, 3, 0) is printed as (0, 1, 0).
    EXPECT_EQ("Origin: (0.0, 0.0, 0.0), Dir: (0.0, 1.0, 0.0)", Text(api::Ray(Vector3(), Vector3(0, 3, 0)).ToString()));
    EXPECT_EQ("(x:1.00, y:-2.00, width:3.00, height:4.00)", Text(api::Rect(1, -2, 3, 4).ToString()));
    EXPECT_EQ("(0.0, 0.0, 0.0, 1.0)", Text(zx::Box(api::Quaternion::get_identity())->ToString()));
}

// The hashes work on the raw bits of the floats. For Vector2(-1, 0.5) the bits are 0xBF800000 and
// 0x3F000000; the second shifted left by 2 is 0xFC000000, and the exclusive or of the two is
// 0x43800000, or 1132462080. A boxed vector must give the same hash as the plain one.
TEST_F(ValueTypeTest, HashCodesMatchTheBitFormulas)
{
    api::Matrix4x4 translated = api::Matrix4x4::get_identity();
    translated.m03 = 2;
    translated.m13 = -3;
    translated.m23 = 4;
    // Expected values from Python's struct module over the same bit formulas.
    const struct
    {
        const char* what;
        int32_t actual;
        int32_t expected;
    } cases[] = {
        {"Vector2", Vector2(-1, 0.5f).GetHashCode(), 1132462080},
        {"Vector3", Vector3(1, 2.5f, -3).GetHashCode(), -821035008},
        {"Vector4", Vector4(-1.5f, 2, -0.25f, 7).GetHashCode(), 1880096768},
        {"Quaternion", api::Quaternion(0.1f, -0.2f, 0.3f, -0.9f).GetHashCode(), 350923436},
        {"Matrix4x4 identity", api::Matrix4x4::get_identity().GetHashCode(), -879230976},
        {"Matrix4x4 translated", translated.GetHashCode(), -486014976},
        {"Rect", api::Rect(1, -2, 3, 4).GetHashCode(), -289406976},
        {"Bounds", api::Bounds(Vector3(1, 2, 3), Vector3(1, -1, 8)).GetHashCode(), 1661992960},
        {"Color.yellow", api::Color::get_yellow().GetHashCode(), -758149232},
        {"boxed Vector3", zx::Box(Vector3(1, 2.5f, -3))->GetHashCode(), -821035008},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.what;
}

TEST_F(ValueTypeTest, ACollectedGradientFreesItsNativeGradientOnce)
{
    // All counts are taken relative to this one, so gradients that already exist do not disturb
    // the test.
    const size_t before = GetScriptGradientCount();
    {
        zx::Ref<api::Gradient> gradient = zx::New<api::Gradient>();
        ASSERT_NE(nullptr, gradient->m_Ptr);
        EXPECT_EQ(before + 1, GetScriptGradientCount());
        gradient->Cleanup();
        EXPECT_EQ(before, GetScriptGradientCount());
        gradient->Cleanup(); // nothing left to free
        EXPECT_EQ(before, GetScriptGradientCount());
    }
    // The reference ends with this statement, yet the native gradient is still counted until the
    // collector runs.
    zx::New<api::Gradient>(); // dropped at once
    EXPECT_EQ(before + 1, GetScriptGradientCount());
    zx::Collector::Collect();
    zx::Collector::Collect();
    // The first gradient is also out of reach by now. Had collecting it freed its native gradient
    // a second time, the count would not match the starting value.
    EXPECT_EQ(before, GetScriptGradientCount());
}

// Ranges whose lower end is above zero and vectors off the axes, where a slipped sign or bound shows.
TEST_F(ValueTypeTest, RangesWithALowerEndAboveZeroAndVectorsOffTheAxes)
{
    // With a lower end of 0, leaving it out of a formula would go unnoticed. Here Lerp(2, 6, 0.25)
    // is 2 + 4 * 0.25 = 3, and the reversed InverseLerp(6, 2, 3) is -3 / -4 = 0.75.
    const struct
    {
        const char* what;
        float actual;
        float expected;
    } scalars[] = {
        {"Clamp(1, 2, 5)", Mathf::Clamp(1.0f, 2.0f, 5.0f), 2.0f},
        {"Clamp(3, 2, 5)", Mathf::Clamp(3.0f, 2.0f, 5.0f), 3.0f},
        {"Clamp(7, 2, 5)", Mathf::Clamp(7.0f, 2.0f, 5.0f), 5.0f},
        {"Clamp int (1, 2, 5)", static_cast<float>(Mathf::Clamp(1, 2, 5)), 2.0f},
        {"Clamp int (4, 2, 5)", static_cast<float>(Mathf::Clamp(4, 2, 5)), 4.0f},
        {"Clamp int (9, 2, 5)", static_cast<float>(Mathf::Clamp(9, 2, 5)), 5.0f},
        {"Clamp01(0.25)", Mathf::Clamp01(0.25f), 0.25f},
        {"Clamp01(1.5)", Mathf::Clamp01(1.5f), 1.0f},
        {"Clamp01(-0.5)", Mathf::Clamp01(-0.5f), 0.0f},
        {"Lerp(2, 6, 0.25)", Mathf::Lerp(2.0f, 6.0f, 0.25f), 3.0f},
        {"Lerp(2, 6, -1)", Mathf::Lerp(2.0f, 6.0f, -1.0f), 2.0f},
        {"InverseLerp(2, 6, 3)", Mathf::InverseLerp(2.0f, 6.0f, 3.0f), 0.25f},
        {"InverseLerp(2, 6, 1)", Mathf::InverseLerp(2.0f, 6.0f, 1.0f), 0.0f},
        {"InverseLerp(2, 6, 9)", Mathf::InverseLerp(2.0f, 6.0f, 9.0f), 1.0f},
        {"InverseLerp(6, 2, 3)", Mathf::InverseLerp(6.0f, 2.0f, 3.0f), 0.75f},
        {"Angle(x, x+y)", Vector3::Angle(Vector3(1, 0, 0), Vector3(1, 1, 0)), 45.0f},
        {"Angle(x, -x)", Vector3::Angle(Vector3(2, 0, 0), Vector3(-3, 0, 0)), 180.0f},
        {"Distance", Vector3::Distance(Vector3(1, 2, 3), Vector3(4, 6, 3)), 5.0f},
    };
    for (const auto& c : scalars)
        EXPECT_NEAR(c.expected, c.actual, 1e-4f) << c.what;

    // Compares components exactly, because the == of Vector3 has a tolerance that would hide small
    // errors. Zeros of either sign still match, unlike with SameBytes.
    const auto same = [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    // Swapping the operands of a cross product flips its sign, so both orders are listed. For (1,
    // 2, 3) and (4, 5, 6) the parts are 12 - 15 = -3, 12 - 6 = 6 and 5 - 8 = -3.
    const struct
    {
        const char* what;
        Vector3 actual;
        Vector3 expected;
    } vectors[] = {
        {"Cross(x, y)", Vector3::Cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1)},
        {"Cross(y, x)", Vector3::Cross(Vector3(0, 1, 0), Vector3(1, 0, 0)), Vector3(0, 0, -1)},
        {"Cross(z, x)", Vector3::Cross(Vector3(0, 0, 1), Vector3(1, 0, 0)), Vector3(0, 1, 0)},
        {"Cross(123, 456)", Vector3::Cross(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(-3, 6, -3)},
        {"Min", Vector3::Min(Vector3(1, 5, -2), Vector3(3, 4, -1)), Vector3(1, 4, -2)},
        {"Max", Vector3::Max(Vector3(1, 5, -2), Vector3(3, 4, -1)), Vector3(3, 5, -1)},
        {"Lerp from (2,4,6)", Vector3::Lerp(Vector3(2, 4, 6), Vector3(6, 0, 10), 0.25f), Vector3(3, 3, 7)},
        {"Lerp past the end", Vector3::Lerp(Vector3(2, 4, 6), Vector3(6, 0, 10), 2.0f), Vector3(6, 0, 10)},
    };
    for (const auto& c : vectors)
        EXPECT_TRUE(same(c.expected, c.actual))
            << c.what << " gave " << c.actual.x << ", " << c.actual.y << ", " << c.actual.z;
    const Vector2 flat = Vector2::Lerp(Vector2(2, 4), Vector2(6, 0), 0.25f);
    EXPECT_TRUE(flat.x == 3.0f && flat.y == 3.0f);
    // Each component moves a quarter of its own way, w from 8 to 6. These values are exact in
    // binary, so plain == is enough.
    const Vector4 four = Vector4::Lerp(Vector4(2, 4, 6, 8), Vector4(6, 0, 10, 0), 0.25f);
    EXPECT_TRUE(four.x == 3.0f && four.y == 3.0f && four.z == 7.0f && four.w == 6.0f);
}
} // namespace

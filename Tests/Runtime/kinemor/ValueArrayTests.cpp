// Value arrays: initial contents, lookups, masks, the weighted blend, layering, subtraction and loops.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/kinemor/animation/ValueArray.h"

using namespace kinemor;
using math::float4;

namespace
{
// One value of every storage kind, built through a constant with ids 1..7 in the order given.
class ValueArrays : public ::testing::Test
{
protected:
    // Entries end up at fixed positions: 0 float, 1 int, 2 bool, 3 position, 4 quaternion, 5
    // scale, 6 trigger. The tests use these positions as literals in their maps and lookups, so
    // reordering the types here changes what those numbers refer to.
    void SetUp() override
    {
        const ValueType types[] = {kValueFloat, kValueInt, kValueBool, kValuePosition, kValueQuaternion, kValueScale,
                                   kValueTrigger};
        m_Constant = CreateValueArrayConstant(kValueNone, 7, m_Alloc);
        // One running counter per storage, subscripted by the type's own value, so the array has
        // to stay longer than the largest type value listed above.
        uint32_t next[11] = {};
        for (uint32_t i = 0; i < 7; ++i)
        {
            ValueConstant& value = m_Constant->m_ValueArray[i];
            value.m_ID = i + 1;
            value.m_Type = types[i];
            // A trigger draws from the bool counter: the bool at entry 2 gets index 0 and the
            // trigger at entry 6 gets index 1. The other five types occur once, so their index is
            // 0.
            const uint32_t storage = types[i] == kValueTrigger ? kValueBool : types[i];
            value.m_Index = next[storage]++;
        }
    }
    // Frees what NewArray and NewMask recorded. A test destroys by hand only what it created
    // without adding it to these lists.
    void TearDown() override
    {
        for (ValueArray* values : m_Arrays)
            DestroyValueArray(values, m_Alloc);
        for (ValueArrayMask* mask : m_Masks)
            DestroyValueArrayMask(mask, m_Alloc);
        DestroyValueArrayConstant(m_Constant, m_Alloc);
    }

    // Fills slot 0 of five storages and leaves the bools as CreateValueArray set them. The fixture
    // owns the result, so a test that destroyed it would cause a second destroy in TearDown.
    ValueArray* NewArray(float f, int32_t i, const float4& p, const float4& q, const float4& s)
    {
        ValueArray* values = CreateValueArray(m_Constant, m_Alloc);
        values->m_FloatValues[0] = f;
        values->m_IntValues[0] = i;
        values->m_PositionValues[0] = p;
        values->m_QuaternionValues[0] = q;
        values->m_ScaleValues[0] = s;
        m_Arrays.push_back(values);
        return values;
    }
    // Sets all flags of the new mask to one value; tests then change single flags. The fixture
    // owns the mask, as with NewArray.
    ValueArrayMask* NewMask(bool value)
    {
        ValueArrayMask* mask = CreateValueArrayMask(m_Constant, m_Alloc);
        SetValueMask(mask, value);
        m_Masks.push_back(mask);
        return mask;
    }

    KinemorAllocator m_Alloc{kMemAnimation};
    // Shared by the arrays and masks of a test. A test may edit it in place, because gtest builds
    // a new fixture, and so a new constant, for each test.
    ValueArrayConstant* m_Constant = nullptr;
    std::vector<ValueArray*> m_Arrays;
    std::vector<ValueArrayMask*> m_Masks;
};

// Compares lane by lane, so q and -q count as different although they are the same rotation. Where
// a result may come back with either sign, the caller has to settle the sign first.
void ExpectValueNear(const float4& expected, const float4& actual, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "lane " << i;
}

// Sine and cosine of 45 degrees. A quaternion holds the half angle, so (0, 0, kH, kH) is a quarter
// turn about z.
const float kH = std::sqrt(0.5f);
} // namespace

TEST_F(ValueArrays, NewArrayHoldsInitialValuesPerStorage)
{
    // Created directly, since NewArray would overwrite slot 0 of the very storages whose initial
    // contents are checked.
    ValueArray* values = CreateValueArray(m_Constant, m_Alloc);
    m_Arrays.push_back(values);
    EXPECT_EQ(2u, values->m_BoolCount);  // bool and trigger share the storage
    EXPECT_EQ(1u, values->m_IntCount);
    EXPECT_FALSE(values->m_BoolValues[0]);
    EXPECT_FALSE(values->m_BoolValues[1]);
    EXPECT_EQ(0, values->m_IntValues[0]);
    EXPECT_EQ(0.0f, values->m_FloatValues[0]);
    ExpectValueNear(float4(0, 0, 0, 0), values->m_PositionValues[0]);
    ExpectValueNear(float4(0, 0, 0, 1), values->m_QuaternionValues[0]);
    // The neutral scale is 1 in the fourth lane too, while a position starts with 0 there.
    ExpectValueNear(float4(1, 1, 1, 1), values->m_ScaleValues[0]);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(values->m_PositionValues.Get()) % 16);

    // With no values of a kind there is no storage for it: the count is 0 and the pointer is null.
    // Destroying such an array has to work as well.
    ValueArrayConstant* empty = CreateValueArrayConstant(kValueFloat, 0, m_Alloc);
    ValueArray* none = CreateValueArray(empty, m_Alloc);
    EXPECT_EQ(0u, none->m_FloatCount);
    EXPECT_TRUE(none->m_FloatValues.IsNull());
    DestroyValueArray(none, m_Alloc);
    DestroyValueArrayConstant(empty, m_Alloc);
}

TEST_F(ValueArrays, FindValueIndexAndConstantCopies)
{
    EXPECT_EQ(-1, FindValueIndex(nullptr, 1));
    ValueArrayConstant* empty = CreateValueArrayConstant(kValueFloat, 0, m_Alloc);
    // Id 0 is what a freshly made constant gives its entries, yet with a count of 0 there is no
    // entry to match.
    EXPECT_EQ(-1, FindValueIndex(empty, 0));
    EXPECT_EQ(-1, FindValueIndex(m_Constant, 99));
    // Ids start at 1, so id 4 sits at index 3.
    EXPECT_EQ(3, FindValueIndex(m_Constant, 4));
    // The ids now read 1, 2, 3, 4, 5, 2, 7. Id 2 matches at indices 1 and 5, and the search has to
    // stop at 1.
    m_Constant->m_ValueArray[5].m_ID = 2;  // a repeated id gives its first index
    EXPECT_EQ(1, FindValueIndex(m_Constant, 2));

    // Takes the first 3 of the 7 entries: float, int and bool, which puts the bool at index 2.
    ValueArrayConstant* copy = CreateValueArrayConstantCopy(m_Constant, 3, m_Alloc);
    ASSERT_EQ(3u, copy->m_Count);
    EXPECT_EQ(kValueBool, copy->m_ValueArray[2].m_Type);
    // A constant made for one type numbers its entries 0, 1, 2 within that storage and leaves
    // their ids at 0.
    ValueArrayConstant* floats = CreateValueArrayConstant(kValueFloat, 3, m_Alloc);
    EXPECT_EQ(2u, floats->m_ValueArray[2].m_Index);
    EXPECT_EQ(0u, floats->m_ValueArray[2].m_ID);
    for (ValueArrayConstant* constant : {empty, copy, floats})
        DestroyValueArrayConstant(constant, m_Alloc);
    DestroyValueArrayConstant(nullptr, m_Alloc);
}

TEST_F(ValueArrays, MaskOfOnlyBoolsAndTriggersHasNoFlags)
{
    ValueArrayConstant* bools = CreateValueArrayConstant(kValueBool, 2, m_Alloc);
    bools->m_ValueArray[1].m_Type = kValueTrigger;
    ValueArrayMask* mask = CreateValueArrayMask(bools, m_Alloc);
    // The counts are unsigned and tiny here, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(0u, mask->m_BoolCount + mask->m_IntCount + mask->m_FloatCount + mask->m_PositionCount +
                      mask->m_QuaternionCount + mask->m_ScaleCount);
    // Setting a mask without flags changes nothing, so the masked copy below still passes over the
    // bool.
    SetValueMask(mask, true);
    ValueArray* from = CreateValueArray(bools, m_Alloc);
    ValueArray* to = CreateValueArray(bools, m_Alloc);
    from->m_BoolValues[0] = true;
    ValueArrayCopy(from, to, mask);
    EXPECT_FALSE(to->m_BoolValues[0]);
    ValueArrayCopy(from, to);  // the plain copy does take bools
    EXPECT_TRUE(to->m_BoolValues[0]);
    DestroyValueArray(from, m_Alloc);
    DestroyValueArray(to, m_Alloc);
    DestroyValueArrayMask(mask, m_Alloc);
    DestroyValueArrayConstant(bools, m_Alloc);
}

TEST_F(ValueArrays, MaskOperations)
{
    // The first argument is the one changed in each operation. Here a ends up with the float flag
    // alone, and b with all flags but the int's.
    ValueArrayMask* a = NewMask(false);
    ValueArrayMask* b = NewMask(true);
    a->m_FloatValues[0] = true;
    b->m_IntValues[0] = false;
    // The float is the one flag set in both, so a keeps just that.
    AndValueMask(a, b);
    EXPECT_TRUE(a->m_FloatValues[0]);
    EXPECT_FALSE(a->m_ScaleValues[0]);
    // The result is b's set, everything but the int, because a's float is in b already.
    OrValueMask(a, b);
    EXPECT_TRUE(a->m_ScaleValues[0]);
    EXPECT_FALSE(a->m_IntValues[0]);
    // Leaves a with the int flag alone, the exact opposite of b. The copy that follows therefore
    // has to change both flags checked after it.
    InvertValueMask(a);
    EXPECT_TRUE(a->m_IntValues[0]);
    EXPECT_FALSE(a->m_FloatValues[0]);
    CopyValueMask(a, b);
    EXPECT_FALSE(a->m_IntValues[0]);
    EXPECT_TRUE(a->m_FloatValues[0]);
}

TEST_F(ValueArrays, BlendWithDefaultsAndWeightSums)
{
    // The rotations are identities throughout this test, so only the linear values and the int
    // tell the cases apart.
    const ValueArray* a = NewArray(10, 1, float4(1, 0, 0, 0), float4(0, 0, 0, 1), float4(2, 2, 2, 2));
    const ValueArray* b = NewArray(20, 2, float4(0, 1, 0, 0), float4(0, 0, 0, 1), float4(4, 4, 4, 4));
    const ValueArray* d = NewArray(100, 3, float4(0, 0, 1, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1));
    ValueArray* out = NewArray(0, 0, float4(), float4(0, 0, 0, 1), float4());
    const ValueArray* sources[] = {a, b};
    ValueArrayMask* all = NewMask(true);

    // When the weights sum to less than 1, the default takes the rest: 0.3 * 10 + 0.3 * 20 + 0.4 *
    // 100 = 49. Without a default the sum stays at 9 and is not scaled up to 15. The int comes
    // from the source with the largest weight; the default's 3 is not taken even where its share
    // of 0.4 is larger than either source's 0.3.
    const struct
    {
        float wa, wb;
        bool withDefault;
        float expectedFloat;
        int32_t expectedInt;
    } cases[] = {
        {0.3f, 0.3f, true, 0.3f * 10 + 0.3f * 20 + 0.4f * 100, 1},  // ties keep the first source's int
        {0.3f, 0.3f, false, 0.3f * 10 + 0.3f * 20, 1},
        {0.5f, 0.5f, true, 15, 1},
        {0.4f, 0.7f, true, 0.4f * 10 + 0.7f * 20, 2},  // a sum of 1 or more ignores the default
    };
    for (const auto& c : cases)
    {
        const float weights[] = {c.wa, c.wb};
        ValueArrayBlend(c.withDefault ? d : nullptr, out, sources, weights, 2, all);
        EXPECT_NEAR(c.expectedFloat, out->m_FloatValues[0], 1e-4f) << c.wa << " " << c.wb;
        EXPECT_EQ(c.expectedInt, out->m_IntValues[0]);
    }
    const float weights[] = {0.3f, 0.3f};
    ValueArrayBlend(d, out, sources, weights, 2, all);
    // The three positions are different unit axes, so each lane shows one weight: a's 0.3, b's 0.3
    // and the default's 0.4.
    ExpectValueNear(float4(0.3f, 0.3f, 0.4f, 0), out->m_PositionValues[0]);
    // Scales blend linearly as well: 0.6 + 1.2 + 0.4 = 2.2 in each lane.
    ExpectValueNear(float4(0.3f * 2 + 0.3f * 4 + 0.4f, 0.3f * 2 + 0.3f * 4 + 0.4f, 0.3f * 2 + 0.3f * 4 + 0.4f,
                      0.3f * 2 + 0.3f * 4 + 0.4f),
               out->m_ScaleValues[0]);

    // Masked-out values and bools stay as they were.
    ValueArrayMask* none = NewMask(false);
    // The blend would give 49 here, so -1 can only be the value left in place. The sources' bools
    // are false, so a copied bool would show too.
    out->m_FloatValues[0] = -1;
    out->m_BoolValues[0] = true;
    ValueArrayBlend(d, out, sources, weights, 2, none);
    EXPECT_EQ(-1, out->m_FloatValues[0]);
    EXPECT_TRUE(out->m_BoolValues[0]);
    // A blend of no sources leaves the output alone.
    ValueArrayBlend(d, out, sources, weights, 0, all);
    // The mask and the default are both in effect for this call, yet a count of 0 does not fill
    // the output with the default.
    EXPECT_EQ(-1, out->m_FloatValues[0]);
}

TEST_F(ValueArrays, BlendOfOppositeQuaternionsAndZeroSum)
{
    // A quarter turn about x. Summing 0.5 * q and 0.5 * -q directly would give zero, so the blend
    // has to bring the second source to the first one's sign. The result then has the sign of a.
    const float4 q(kH, 0, 0, kH);
    const ValueArray* a = NewArray(0, 0, float4(), q, float4());
    const ValueArray* b = NewArray(0, 0, float4(), -q, float4());
    // Starts as a half turn about y, which neither blend should return, so an output left
    // unwritten would fail.
    ValueArray* out = NewArray(0, 0, float4(), float4(0, 1, 0, 0), float4());
    const ValueArray* sources[] = {a, b};
    ValueArrayMask* all = NewMask(true);
    const float half[] = {0.5f, 0.5f};
    ValueArrayBlend(nullptr, out, sources, half, 2, all);
    ExpectValueNear(q, out->m_QuaternionValues[0]);
    // All weights 0 and no defaults: the identity, not a division by zero.
    const float zero[] = {0, 0};
    // The output still holds q from the blend above, so the identity must have been written by
    // this call.
    ValueArrayBlend(nullptr, out, sources, zero, 2, all);
    ExpectValueNear(float4(0, 0, 0, 1), out->m_QuaternionValues[0]);
}

// An override layer part-way in turns a bone the short way round, whichever of the two signs its rotation
// is stored with: half of a quarter turn is an eighth of a turn.
TEST_F(ValueArrays, AnOverrideLayerBlendsRotationsTheShortWayRound)
{
    // The layer turns 90 degrees about y and is stored with the half angle of 45. Half of that
    // turn is 45 degrees, stored with a half angle of 22.5, which is pi / 8.
    const float s = std::sin(3.14159265f / 8), c = std::cos(3.14159265f / 8);
    const ValueArray* defaults = NewArray(0, 0, float4(), float4(0, 0, 0, 1), float4(1, 1, 1, 1));
    for (const float sign : {1.0f, -1.0f})
    {
        SCOPED_TRACE(sign);
        const ValueArray* layer = NewArray(0, 0, float4(), float4(0, kH, 0, kH) * sign, float4(1, 1, 1, 1));
        ValueArray* out = NewArray(0, 0, float4(), float4(0, 0, 0, 1), float4());
        // The last mask is all true, so the base is the default identity. With sign -1 the layer's
        // w is negative, and blending it as stored would go the long way round.
        ValueArrayAdd(defaults, layer, NewMask(true), 0.5f, false, out, NewMask(true));
        const float4 q = out->m_QuaternionValues[0];
        // Either sign of the result is accepted: the expected value is flipped to match the sign
        // of the w that came back.
        ExpectValueNear(float4(0, s, 0, c) * (q[3] < 0 ? -1.0f : 1.0f), q, 1e-4f);
    }
}

TEST_F(ValueArrays, AddLayersOverrideAndAdditive)
{
    const float4 q(0, 0, kH, kH);
    const ValueArray* defaults = NewArray(100, 7, float4(9, 9, 9, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1));
    const ValueArray* layer = NewArray(4, 5, float4(1, 2, 3, 0), q, float4(2, 2, 2, 2));
    ValueArrayMask* read = NewMask(true);

    // Override at weight 1 stores the layer unchanged.
    ValueArray* out = NewArray(0, 0, float4(), float4(0, 0, 0, 1), float4());
    // A set flag means that the output element has not been written yet, so ValueArrayAdd takes
    // its base from the defaults. It clears the flag of an element it writes, and a later layer
    // then builds on the output.
    ValueArrayMask* defaultMask = NewMask(true);
    ValueArrayAdd(defaults, layer, read, 1.0f, false, out, defaultMask);
    EXPECT_EQ(4, out->m_FloatValues[0]);
    EXPECT_EQ(5, out->m_IntValues[0]);
    ExpectValueNear(layer->m_PositionValues[0], out->m_PositionValues[0]);
    ExpectValueNear(q, out->m_QuaternionValues[0]);
    EXPECT_FALSE(defaultMask->m_FloatValues[0] || defaultMask->m_IntValues[0] || defaultMask->m_PositionValues[0] ||
                 defaultMask->m_QuaternionValues[0] || defaultMask->m_ScaleValues[0]);

    // Additive at weight 0 keeps the base (here the defaults, still flagged).
    ValueArrayMask* fresh = NewMask(true);
    // The output still holds 4 and the layer's other values from the step above. Getting 100 back
    // shows that the set flags made the defaults the base.
    ValueArrayAdd(defaults, layer, read, 0.0f, true, out, fresh);
    EXPECT_EQ(100, out->m_FloatValues[0]);
    ExpectValueNear(float4(9, 9, 9, 0), out->m_PositionValues[0]);
    ExpectValueNear(float4(1, 1, 1, 1), out->m_ScaleValues[0]);
    // The identity may come back as w = 1 or w = -1.
    EXPECT_NEAR(1.0f, std::fabs(out->m_QuaternionValues[0][3]), 1e-6f);
    EXPECT_EQ(7, out->m_IntValues[0]);

    // Ints: exactly 0.5 keeps the base, 0.51 takes the layer's.
    const struct
    {
        float weight;
        int32_t expected;
    } ints[] = {{0.5f, 7}, {0.51f, 5}};
    for (const auto& c : ints)
    {
        // New flags for each round, because the call clears them. With the old ones the second
        // round would start from the first round's 52 instead of the default 100, where 0.51 * 4 +
        // 0.49 * 100 = 51.04 is expected.
        ValueArrayMask* flags = NewMask(true);
        ValueArrayAdd(defaults, layer, read, c.weight, false, out, flags);
        EXPECT_EQ(c.expected, out->m_IntValues[0]) << c.weight;
        EXPECT_NEAR(c.weight * 4 + (1 - c.weight) * 100, out->m_FloatValues[0], 1e-4f);
    }

    // Elements outside the read mask keep their default flag and value.
    ValueArrayMask* partial = NewMask(false);
    partial->m_FloatValues[0] = true;
    ValueArrayMask* flags = NewMask(true);
    // Differs from both the layer's 5 and the default 7, so a write from either would be seen.
    out->m_IntValues[0] = -3;
    ValueArrayAdd(defaults, layer, partial, 1.0f, false, out, flags);
    EXPECT_FALSE(flags->m_FloatValues[0]);
    EXPECT_TRUE(flags->m_IntValues[0]);
    EXPECT_EQ(-3, out->m_IntValues[0]);
}

TEST_F(ValueArrays, SubAndLoop)
{
    const float4 q(0, 0, kH, kH);
    const ValueArray* reference = NewArray(1, 9, float4(1, 1, 1, 0), q, float4(1, 1, 1, 1));
    ValueArray* values = NewArray(5, 4, float4(3, 2, 1, 0), q, float4(2, 2, 2, 2));
    ValueArrayMask* all = NewMask(true);
    // Changes the second argument in place: the float becomes 5 - 1 = 4. The int keeps its 4,
    // where a subtraction would give -5. Equal rotations leave the identity, and the scale is a
    // difference, 2 - 1 = 1.
    ValueArraySub(*reference, *values, *all);
    EXPECT_EQ(4, values->m_FloatValues[0]);
    EXPECT_EQ(4, values->m_IntValues[0]);
    ExpectValueNear(float4(2, 1, 0, 0), values->m_PositionValues[0]);
    ExpectValueNear(float4(0, 0, 0, 1), values->m_QuaternionValues[0]);
    ExpectValueNear(float4(1, 1, 1, 1), values->m_ScaleValues[0]);

    const ValueArray* start = NewArray(2, 0, float4(2, 0, 0, 0), q, float4(3, 3, 3, 3));
    const ValueArray* stop = NewArray(1, 0, float4(0, 0, 0, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1));
    ValueArray* out = NewArray(10, 0, float4(1, 1, 1, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1));
    // Adds the difference between start and stop to the output, here at full weight: 10 + (2 - 1)
    // = 11 for the float and 1 + (2 - 0) = 3 for x. The stop rotation is the identity, so the
    // whole of q is applied.
    ValueArrayLoop(*start, *stop, *out, 1.0f, *all);
    EXPECT_EQ(11, out->m_FloatValues[0]);
    ExpectValueNear(float4(3, 1, 1, 0), out->m_PositionValues[0]);
    ExpectValueNear(q, out->m_QuaternionValues[0]);
    ExpectValueNear(float4(3, 3, 3, 3), out->m_ScaleValues[0]);
}

TEST_F(ValueArrays, CopiesByMapSkipMissingAndMismatchedTypes)
{
    ValueArray* source = NewArray(3, 4, float4(1, 2, 3, 0), float4(0, 0, 0, 1), float4(5, 5, 5, 5));
    ValueArray* destination = NewArray(0, 0, float4(), float4(0, 0, 0, 1), float4());
    // Destination float takes source float; destination int maps to the source float (type differs).
    const int32_t map[] = {0, 0, -1, 3, -1, 5, -1};
    // Entries 0, 3 and 5 map to their own kind and are copied; a -1 leaves the destination's value
    // alone. Entry 1 would bring the float 3 into the int, so a remaining 0 shows the type check.
    ValueArrayCopy(m_Constant, source, m_Constant, destination, map);
    EXPECT_EQ(3, destination->m_FloatValues[0]);
    EXPECT_EQ(0, destination->m_IntValues[0]);
    ExpectValueNear(float4(1, 2, 3, 0), destination->m_PositionValues[0]);
    ExpectValueNear(float4(5, 5, 5, 5), destination->m_ScaleValues[0]);

    ValueArray* back = NewArray(0, 0, float4(), float4(0, 0, 0, 1), float4());
    // Entries 1 and 5 map to themselves, so the int and the scale go across. The float is 3 in the
    // source and stays 0 here because of the -1.
    const int32_t reverse[] = {-1, 1, -1, -1, -1, 5, -1};
    ValueArrayReverseCopy(m_Constant, source, m_Constant, back, reverse);
    EXPECT_EQ(0, back->m_FloatValues[0]);
    EXPECT_EQ(4, back->m_IntValues[0]);
    ExpectValueNear(float4(5, 5, 5, 5), back->m_ScaleValues[0]);

    ValueArrayMask* mask = NewMask(false);
    mask->m_FloatValues[0] = true;
    ValueArray* masked = NewArray(0, 0, float4(), float4(0, 0, 0, 1), float4());
    // The source int is 4, so the 0 checked below shows that its cleared flag was honoured.
    ValueArrayCopy(source, masked, mask);
    EXPECT_EQ(3, masked->m_FloatValues[0]);
    EXPECT_EQ(0, masked->m_IntValues[0]);
}

namespace
{
// A map into a constant whose index lies at or past the end of the destination's array (damaged data)
// writes nothing there, and nothing past the end either.
TEST_F(ValueArrays, ACopyToAnIndexPastTheDestinationsEndWritesNothing)
{
    ValueArray* source = NewArray(3, 4, float4(1, 2, 3, 0), float4(0, 0, 0, 1), float4(5, 5, 5, 5));
    ValueArrayConstant* damaged = CreateValueArrayConstant(kValueNone, 7, m_Alloc);
    for (uint32_t i = 0; i < 7; ++i)
    {
        // Ids and types match the intact constant, so the type check passes and the index alone
        // can stop the copy.
        damaged->m_ValueArray[i].m_ID = m_Constant->m_ValueArray[i].m_ID;
        damaged->m_ValueArray[i].m_Type = m_Constant->m_ValueArray[i].m_Type;
        damaged->m_ValueArray[i].m_Index = m_Constant->m_ValueArray[i].m_Index + 1; // one past each array
    }
    // The destination holds one value of each kind; the slot after each is a sentinel.
    float floats[2] = {0, 42};
    int32_t ints[2] = {0, 42};
    // The source's bool is false, so a stray write would turn this true sentinel to false.
    bool bools[2] = {false, true};
    float4 positions[2] = {float4(0, 0, 0, 0), float4(42, 42, 42, 42)};
    // Points at the local arrays and owns nothing, so it is neither put in m_Arrays nor destroyed.
    ValueArray destination;
    // These counts are what an index is held against: index 1 with a count of 1 is already
    // outside. The quaternion and scale storages are not set up, and the map's -1 entries keep the
    // copy away from them.
    destination.m_FloatCount = destination.m_IntCount = destination.m_BoolCount = destination.m_PositionCount = 1;
    destination.m_FloatValues = floats;
    destination.m_IntValues = ints;
    destination.m_BoolValues = bools;
    destination.m_PositionValues = positions;
    const int32_t map[] = {0, 1, 2, 3, -1, -1, -1};
    ValueArrayCopy(m_Constant, source, damaged, &destination, map);
    EXPECT_EQ(42, floats[1]);
    EXPECT_EQ(42, ints[1]);
    EXPECT_TRUE(bools[1]);
    ExpectValueNear(float4(42, 42, 42, 42), positions[1]);
    // Slot 0 is untouched as well, so a bad index is dropped and not moved to the last valid slot.
    EXPECT_EQ(0, floats[0]);
    DestroyValueArrayConstant(damaged, m_Alloc);
}
} // namespace

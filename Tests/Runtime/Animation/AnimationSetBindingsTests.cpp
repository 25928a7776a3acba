// The controller's binding table built from clip slots made in code: constancy across clips, ordering,
// per-clip curve indices, layer masks, parameter curves and the gravity weight index.
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/kinemor/Crc32.h"
#include "Runtime/kinemor/animation/Clip.h"
#include "Runtime/kinemor/animation/ValueArray.h"
#include "Tests/Support/LogCapture.h"

using namespace VeltoEngine::Animation;
using namespace kinemor;
using namespace kinemor::animation;

namespace
{
GenericBinding Bind(uint32_t path, uint32_t attribute, uint16_t classID, uint8_t custom = 0, uint8_t pptr = 0)
{
    GenericBinding b{};
    b.path = path;
    b.attribute = attribute;
    b.classID = classID;
    b.customType = custom;
    b.isPPtrCurve = pptr;
    return b;
}
const GenericBinding kPos10 = Bind(10, 1, 4);
const GenericBinding kRot10 = Bind(10, 2, 4);
const GenericBinding kPos20 = Bind(20, 1, 4);
const GenericBinding kFloat = Bind(30, 777, 23);
const GenericBinding kMuscle = Bind(0, 5, 95, 8);

class AnimationSetBindingsTest : public ::testing::Test
{
protected:
    // A clip slot: `animated` streamed curves, then the given constant values; bindings in curve order.
    SetBindingsClipInput MakeClip(std::vector<GenericBinding> bindings, uint32_t animated, std::vector<float> constants)
    {
        m_Bindings.push_back(std::make_unique<std::vector<GenericBinding>>(std::move(bindings)));
        ClipMuscleConstant* muscle = m_Alloc.Construct<ClipMuscleConstant>();
        Clip* clip = m_Alloc.Construct<Clip>();
        clip->m_StreamedClip.curveCount = animated;
        clip->m_ConstantClip.curveCount = static_cast<uint32_t>(constants.size());
        float* data = m_Alloc.ConstructArray<float>(constants.size() + 1);
        std::copy(constants.begin(), constants.end(), data);
        clip->m_ConstantClip.data = data;
        muscle->m_Clip = clip;
        SetBindingsClipInput input;
        input.muscle = muscle;
        input.bindings = m_Bindings.back().get();
        return input;
    }
    // Layers with the given skeleton masks ({} for none); float parameters with the given ids.
    ControllerConstant* MakeController(std::vector<std::vector<SkeletonMaskElement>> layers, std::vector<uint32_t> params)
    {
        ControllerConstant* c = m_Alloc.Construct<ControllerConstant>();
        c->m_LayerCount = static_cast<uint32_t>(layers.size());
        OffsetPtr<LayerConstant>* array = m_Alloc.ConstructArray<OffsetPtr<LayerConstant>>(layers.size() + 1);
        for (size_t l = 0; l < layers.size(); ++l)
        {
            LayerConstant* layer = m_Alloc.Construct<LayerConstant>();
            SkeletonMask* mask = m_Alloc.Construct<SkeletonMask>();
            mask->m_Count = static_cast<uint32_t>(layers[l].size());
            SkeletonMaskElement* e = m_Alloc.ConstructArray<SkeletonMaskElement>(layers[l].size() + 1);
            std::copy(layers[l].begin(), layers[l].end(), e);
            mask->m_Data = e;
            layer->m_SkeletonMask = mask;
            array[l] = layer;
        }
        c->m_LayerArray = array;
        ValueArrayConstant* values = CreateValueArrayConstant(kValueFloat, static_cast<uint32_t>(params.size()), m_Alloc);
        for (size_t i = 0; i < params.size(); ++i)
            values->m_ValueArray[i].m_ID = params[i];
        c->m_Values = values;
        return c;
    }
    AnimationSetBindings* Build(ControllerConstant* c, std::vector<SetBindingsClipInput> clips)
    {
        m_Built = CreateAnimationSetBindingsFromInputs(c, clips, m_Alloc);
        return m_Built;
    }
    void TearDown() override { DestroyAnimationSetBindings(m_Built, m_Alloc); }

    memory::ChainedAllocator m_Alloc{1 << 16};
    std::vector<std::unique_ptr<std::vector<GenericBinding>>> m_Bindings;
    AnimationSetBindings* m_Built = nullptr;
};
} // namespace

TEST_F(AnimationSetBindingsTest, ConstantTransformBindingsGoLastWithTheirValues)
{
    // Clip 0: pos10 constant (1,2,3), rot10 constant, pos20 animated. Clip 1: pos10 same, rot10 other values.
    SetBindingsClipInput a = MakeClip({kPos20, kPos10, kRot10}, 3, {1, 2, 3, 0, 0, 0, 1});
    SetBindingsClipInput b = MakeClip({kPos10, kRot10}, 0, {1, 2, 3, 0, 0, 1, 0});
    AnimationSetBindings* t = Build(MakeController({}, {}), {a, b});
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(3u, t->transformBindingsSize);
    EXPECT_EQ(2u, t->transformBindingsNonConstantSize);
    // Animated in table order (attribute, then path): pos20, rot10; then the constant pos10.
    EXPECT_EQ(20u, t->transformBindings[0].path);
    EXPECT_EQ(2u, t->transformBindings[1].bindType);
    EXPECT_EQ(10u, t->transformBindings[2].path);
    ASSERT_EQ(3u, t->constantCurveValueCount);
    EXPECT_EQ(3.0f, t->constantCurveValues[2]);

    // Animated in one clip makes it animated everywhere; rot10, constant in the only clip using it, stays.
    DestroyAnimationSetBindings(m_Built, m_Alloc);
    SetBindingsClipInput c = MakeClip({kPos10}, 3, {});
    t = Build(MakeController({}, {}), {a, c});
    EXPECT_EQ(2u, t->transformBindingsNonConstantSize);
    EXPECT_EQ(2u, t->transformBindings[2].bindType);
    ASSERT_EQ(4u, t->constantCurveValueCount);
    EXPECT_EQ(1.0f, t->constantCurveValues[3]);
}

TEST_F(AnimationSetBindingsTest, ClipCurveIndicesPerClipAndTheValueLists)
{
    // A constant float stays animated; a rotation takes four curves; a muscle curve takes one and no list.
    SetBindingsClipInput a = MakeClip({kRot10, kMuscle, kFloat}, 5, {0.5f});
    SetBindingsClipInput b = MakeClip({kFloat, kRot10}, 5, {});
    AnimationSetBindings* t = Build(MakeController({}, {}), {a, b, SetBindingsClipInput{}});
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(1u, t->genericBindingsSize);
    EXPECT_EQ(777u, t->genericBindings[0].attribute);
    EXPECT_EQ(1u, t->transformBindingsNonConstantSize);
    const AnimationSetClip& ca = t->animationSet->m_ClipConstant[0];
    const AnimationSetClip& cb = t->animationSet->m_ClipConstant[1];
    EXPECT_EQ(0, ca.m_BindingArrays[1][0]);  // rotation
    EXPECT_EQ(5, ca.m_BindingArrays[3][0]);  // float after 4 + 1 muscle curve
    EXPECT_EQ(1, cb.m_BindingArrays[1][0]);
    EXPECT_EQ(0, cb.m_BindingArrays[3][0]);
    EXPECT_EQ(nullptr, ca.m_BindingArrays[0]);  // no positions
    EXPECT_EQ(6, ca.m_TotalUsedCurveCount);
    // A missing clip keeps no asset and no arrays.
    EXPECT_EQ(nullptr, t->animationSet->m_ClipConstant[2].m_Clip);
    EXPECT_EQ(nullptr, t->animationSet->m_ClipConstant[2].m_BindingArrays[3]);
    EXPECT_EQ(2, t->animationSet->m_ClipConstant[2].m_ClipIndex);
}

TEST_F(AnimationSetBindingsTest, LayerMasksParametersAndGravityWeight)
{
    const GenericBinding gravity = Bind(0, CRCKey(eGravityWeight), 95);
    const GenericBinding speed = Bind(0, 4242, 95);
    const GenericBinding unknownParam = Bind(0, 999, 95);
    SetBindingsClipInput a = MakeClip({kPos10, kPos20, gravity, speed, unknownParam}, 9, {});
    ControllerConstant* c = MakeController({{}, {{20, 1.0f}, {10, 0.0f}}}, {1, 4242});
    AnimationSetBindings* t = Build(c, {a});
    ASSERT_NE(nullptr, t);
    const AnimationSet* set = t->animationSet;
    // Floats sort by attribute within class 95: 999, 4242 and the gravity key in unsigned order.
    std::vector<uint32_t> attributes;
    for (size_t i = 0; i < t->genericBindingsSize; ++i)
        attributes.push_back(t->genericBindings[i].attribute);
    ASSERT_EQ(3u, attributes.size());
    const int32_t speedIndex = static_cast<int32_t>(std::find(attributes.begin(), attributes.end(), 4242u) - attributes.begin());
    const int32_t gravityIndex = static_cast<int32_t>(
        std::find(attributes.begin(), attributes.end(), CRCKey(eGravityWeight)) - attributes.begin());
    EXPECT_EQ(-1, set->m_AdditionalIndexArray[0]);  // parameter 1 has no curve; 999 has no parameter
    EXPECT_EQ(speedIndex, set->m_AdditionalIndexArray[1]);
    EXPECT_EQ(gravityIndex, set->m_GravityWeightIndex);
    // Layer 0 without a skeleton mask takes everything; layer 1 only path 20 (10 has weight 0) and floats.
    const ValueArrayMask* all = set->m_DynamicValuesMaskArray[0];
    const ValueArrayMask* masked = set->m_DynamicValuesMaskArray[1];
    ASSERT_EQ(2u, all->m_PositionCount);
    EXPECT_TRUE(all->m_PositionValues[0] && all->m_PositionValues[1]);
    EXPECT_FALSE(masked->m_PositionValues[0]);  // path 10
    EXPECT_TRUE(masked->m_PositionValues[1]);   // path 20
    for (uint32_t i = 0; i < masked->m_FloatCount; ++i)
        EXPECT_TRUE(masked->m_FloatValues[i]);
}

TEST_F(AnimationSetBindingsTest, NullControllerAndOversizedClipsGiveNoTable)
{
    EXPECT_EQ(nullptr, Build(nullptr, {}));
    SetBindingsClipInput huge = MakeClip({kFloat}, 40000, {});
    LogCapture cap;
    EXPECT_EQ(nullptr, Build(MakeController({}, {}), {huge}));
    EXPECT_EQ(1u, cap.CountContaining("at most 32767 curves fit"));
    EXPECT_EQ(1, GetCurveCountForBindingType(9));
    EXPECT_EQ(4, GetCurveCountForBindingType(2));
    EXPECT_EQ(3, GetCurveCountForBindingType(3));
}

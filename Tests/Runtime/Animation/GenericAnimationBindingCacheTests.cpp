// The generic binding cache: field bindings of native and script components from their type trees, the
// active flag, custom bindings, value writes with their change reports, and the attribute hash.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Tests/Runtime/Animation/AnimationScriptFixture.h"

namespace
{
#include "Tests/Runtime/Animation/ClipFixtures.inc"

using namespace VeltoEngine::Animation;

// Binds animation curves to fields of native and script components through the shared binding
// cache, then reads and writes values through the bound curves. A test makes a binding record from
// an attribute name, passes it with a game object to the cache, and checks the returned kind
// against what was stored in the curve. The returned kind and the curve's own target kind are
// separate results, and some bindings fill only the first. Because the cache outlives a single
// test, the test that replaces custom bindings puts the earlier ones back.
class BindingCacheTest : public AnimationScriptFixture
{
protected:
    GenericBinding Binding(int classID, const char* attribute, uint32_t path = 7, MonoScript* script = nullptr,
                           bool pptr = false)
    {
        // Fields not set here stay zero, so no custom binding is selected unless a test fills in
        // customType. The attribute is kept only as its hash, so the cache has to match names by
        // hashing them too.
        GenericBinding binding{};
        binding.path = path;
        binding.attribute = ComputeAttributeHash(attribute);
        binding.script = PPtr<Object>(script);
        binding.classID = static_cast<uint16_t>(classID);
        binding.isPPtrCurve = pptr ? 1 : 0;
        return binding;
    }

    int Bind(const GenericBinding& binding, Velto::GameObject* go, BoundCurve& bound)
    {
        // Clearing the curve first keeps the target of an earlier call from passing for the result
        // of this one.
        bound = BoundCurve();
        GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
        // The object to bind is given by its transform, so the path needs no matching hierarchy.
        // It still matters whether it is zero, as the active flag test shows.
        return binding.isPPtrCurve ? cache.BindPPtrGeneric(binding, go->GetTransform(), bound)
                                   : cache.BindGeneric(binding, go->GetTransform(), bound);
    }
};

// A custom binding that records what it was asked.
class FakeBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return value; }
    void SetFloatValue(const BoundCurve&, float v) const override { value = v; }
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string&, bool, GenericBinding&) const override { return false; }
    int32_t BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const override
    {
        // Stores the attribute where an address would go, as a trace that this binding handled the
        // call. Attribute 0 stands for a binding that refuses.
        bound.targetAddress = reinterpret_cast<void*>(uintptr_t(binding.attribute));
        return binding.attribute == 0 ? kUnbound : kBindFloat;
    }
    // Mutable because the interface declares its setters const.
    mutable float value = 0;
};
} // namespace

TEST_F(BindingCacheTest, AttributeHashIsTheZlibChecksumOfTheDottedPath)
{
    EXPECT_EQ(kColorRedHash, ComputeAttributeHash("m_Color.r"));
}

TEST_F(BindingCacheTest, NativeFieldsBindByKind)
{
    Velto::GameObject* go = MakeGameObject("Probe");
    AnimatedProbe* probe = AddComponent<AnimatedProbe>(go);
    // `result` is what the bind call returns, and `kind` and `address` are what it must leave in
    // the curve. The two kinds differ for a flag, which returns kBindFloatToBool but is stored as
    // kBindBoolField.
    struct Case
    {
        const char* attribute;
        bool pptr;
        int result;
        int kind;
        void* address;
    };
    const Case cases[] = {
        {"m_Speed", false, kBindFloat, kBindFloatField, &probe->m_Speed},
        {"m_Offset.y", false, kBindFloat, kBindFloatField, &probe->m_Offset.y},
        {"m_Flag", false, kBindFloatToBool, kBindBoolField, &probe->m_Flag},
        {"m_Count", false, kUnbound, kUnboundKind, nullptr},
        {"m_Locked", false, kUnbound, kUnboundKind, nullptr},
        {"m_Target", false, kUnbound, kUnboundKind, nullptr},
        {"m_Speed", true, kUnbound, kUnboundKind, nullptr},  // a reference curve binds no native field
        {"m_Missing", false, kUnbound, kUnboundKind, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        BoundCurve bound;
        GenericBinding binding = Binding(kAnimatedProbeClassID, c.attribute, 7, nullptr, c.pptr);
        EXPECT_EQ(c.result, Bind(binding, go, bound));
        EXPECT_EQ(c.kind, bound.targetType);
        EXPECT_EQ(c.address, bound.targetAddress);
        // A refused binding must not leave the component behind in the curve either.
        EXPECT_EQ(c.result == kUnbound ? nullptr : static_cast<Object*>(probe), bound.targetObject);
    }
    // A class beyond the native slots binds nothing.
    BoundCurve bound;
    GenericBinding beyond = Binding(kAnimatedProbeClassID, "m_Speed");
    beyond.classID = 300;
    EXPECT_EQ(kUnbound, Bind(beyond, go, bound));
    // Without the component: nothing.
    EXPECT_EQ(kUnbound, Bind(Binding(kAnimatedProbeClassID, "m_Speed"), MakeGameObject("Empty"), bound));
}

TEST_F(BindingCacheTest, ScriptFieldsBindInsideTheInstance)
{
    Velto::GameObject* go = MakeGameObject("Scripted");
    DuruZizezodov* behaviour = AddScript(go, TestClass("Animated"));
    // Views the script instance's memory as a plain struct, so the expected addresses can be taken
    // from its members.
    auto* instance = reinterpret_cast<animtest::Animated*>(behaviour->GetInstance());
    MonoScript* script = ScriptFor(TestClass("Animated"));
    struct Case
    {
        const char* attribute;
        bool pptr;
        int result;
        int kind;
        void* address;
    };
    // Only single values bind: `stride.rate` is accepted, but `stride` as a whole is not. A
    // reference field needs a reference curve and a float field a float curve, so `target` and
    // `speed` each fail with the other kind. For a reference, the returned value is the class ID
    // of the type it refers to.
    const Case cases[] = {
        {"speed", false, kBindFloat, kBindFloatField, &instance->speed},
        {"offset.y", false, kBindFloat, kBindFloatField, &instance->offset.y},  // nested fields by dotted path
        {"stride.rate", false, kBindFloat, kBindFloatField, &instance->stride.rate},
        {"stride", false, kUnbound, kUnboundKind, nullptr},
        {"visible", false, kBindFloatToBool, kBindBoolField, &instance->visible},
        {"target", true, kTransformClassID, kBindObjectField, &instance->target},
        {"target", false, kUnbound, kUnboundKind, nullptr},
        {"speed", true, kUnbound, kUnboundKind, nullptr},
        {"partner", true, kUnbound, kUnboundKind, nullptr},
        {"m_Enabled", false, kUnbound, kUnboundKind, nullptr},  // the behaviour's own field is no script field
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        BoundCurve bound;
        EXPECT_EQ(c.result, Bind(Binding(kDuruZizezodovClassID, c.attribute, 7, script, c.pptr), go, bound));
        EXPECT_EQ(c.kind, bound.targetType);
        EXPECT_EQ(c.address, bound.targetAddress);
    }
    // A second object of the same script shares the list.
    Velto::GameObject* other = MakeGameObject("Other");
    AddScript(other, TestClass("Animated"));
    BoundCurve bound;
    EXPECT_EQ(kBindFloat, Bind(Binding(kDuruZizezodovClassID, "speed", 7, script), other, bound));
    // All the lookups above and the second object have produced one list, kept per script class
    // and not per object or per curve.
    EXPECT_EQ(1u, GetGenericAnimationBindingCache().GetScriptClassListSize());

    // Reference values go through the script field.
    BoundCurve target;
    ASSERT_EQ(kTransformClassID, Bind(Binding(kDuruZizezodovClassID, "target", 7, script, true), go, target));
    const int transformID = other->GetTransform().GetInstanceID();
    EXPECT_EQ(0, GetBoundCurveIntValue(target));
    // The result tells whether the stored reference changed, so writing the same ID again returns
    // false.
    EXPECT_TRUE(SetBoundCurveIntValue(target, transformID));
    EXPECT_FALSE(SetBoundCurveIntValue(target, transformID));
    EXPECT_EQ(transformID, GetBoundCurveIntValue(target));

    // A domain reload has to drop the script field lists; the next bind builds them anew.
    GetGenericAnimationBindingCache().DidReloadDomain();
    EXPECT_EQ(0u, GetGenericAnimationBindingCache().GetScriptClassListSize());
}

TEST_F(BindingCacheTest, ActiveFlagBindsOnChildrenOnly)
{
    Velto::GameObject* root = MakeGameObject("Root");
    Velto::GameObject* child = MakeGameObject("Child", &root->GetTransform());
    BoundCurve bound;
    // Path 0 is refused for the active flag, while the same attribute with a nonzero path binds
    // below.
    EXPECT_EQ(kUnbound, Bind(Binding(kGameObjectClassID, "m_IsActive", 0), root, bound));
    EXPECT_EQ(kUnbound, Bind(Binding(kGameObjectClassID, "m_Layer", 7), child, bound));
    ASSERT_EQ(kBindFloatToBool, Bind(Binding(kGameObjectClassID, "m_IsActive", 7), child, bound));
    EXPECT_EQ(kBindGameObjectActive, bound.targetType);
    EXPECT_EQ(child, bound.targetObject);
    // The write takes effect but reports no change, unlike one to a field. 0.0005 is within a
    // thousandth of zero and switches the object off; 0.002 is outside it and switches it on
    // again.
    EXPECT_FALSE(SetBoundCurveFloatValue(bound, 0.0005f));
    EXPECT_FALSE(child->IsSelfActive());
    EXPECT_EQ(0.0f, GetBoundCurveFloatValue(bound));
    SetBoundCurveFloatValue(bound, 0.002f);
    EXPECT_TRUE(child->IsSelfActive());
    // Animator values bind with no curve of their own.
    EXPECT_EQ(kBindFloat, Bind(Binding(95, "Speed", 7), child, bound));
    // The call succeeds while the curve has no target, so the returned kind alone does not prove
    // that there is something to write to.
    EXPECT_EQ(kUnboundKind, bound.targetType);
}

TEST_F(BindingCacheTest, WritesReportChangesOnce)
{
    Velto::GameObject* go = MakeGameObject("Probe");
    AnimatedProbe* probe = AddComponent<AnimatedProbe>(go);
    BoundCurve speed, flag;
    ASSERT_EQ(kBindFloat, Bind(Binding(kAnimatedProbeClassID, "m_Speed"), go, speed));
    ASSERT_EQ(kBindFloatToBool, Bind(Binding(kAnimatedProbeClassID, "m_Flag"), go, flag));
    EXPECT_TRUE(SetBoundCurveFloatValue(speed, 2.5f));
    EXPECT_FALSE(SetBoundCurveFloatValue(speed, 2.5f));
    EXPECT_EQ(2.5f, probe->m_Speed);
    EXPECT_TRUE(SetBoundCurveFloatValue(speed, NAN));
    // NaN never equals itself, so the comparison with the old value always finds a change and the
    // second write reports one too.
    EXPECT_TRUE(SetBoundCurveFloatValue(speed, NAN));
    // For a flag it is the distance from zero that counts: -0.5 switches it on and is stored as 1.
    // Writing 1.0 next changes nothing, and 0.0005 switches it off, which is a change again.
    EXPECT_TRUE(SetBoundCurveFloatValue(flag, -0.5f));
    EXPECT_EQ(1, probe->m_Flag);
    EXPECT_FALSE(SetBoundCurveFloatValue(flag, 1.0f));
    EXPECT_TRUE(SetBoundCurveFloatValue(flag, 0.0005f));
    EXPECT_EQ(0.0f, GetBoundCurveFloatValue(flag));
}

TEST_F(BindingCacheTest, CustomBindingsGetAPreparedCurve)
{
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    // Remembered so that it can be registered again at the end, as the cache is shared with
    // whatever runs next.
    IAnimationBinding* previous = cache.GetCustomBinding(22);
    FakeBinding fake;
    cache.RegisterIAnimationBinding(kAnimatedProbeClassID, 22, &fake);
    Velto::GameObject* go = MakeGameObject("Probe");
    AnimatedProbe* probe = AddComponent<AnimatedProbe>(go);
    GenericBinding binding = Binding(kAnimatedProbeClassID, "m_Speed");
    binding.customType = 22;
    BoundCurve bound;
    EXPECT_EQ(kBindFloat, Bind(binding, go, bound));
    // For a custom binding the curve's target kind is the slot number itself, and the binding
    // object is kept beside it.
    EXPECT_EQ(22, bound.targetType);
    EXPECT_EQ(&fake, bound.customBinding);
    EXPECT_EQ(probe, bound.targetObject);
    // False although the value goes from 0 to 4: writes through a custom binding do not report
    // changes.
    EXPECT_FALSE(SetBoundCurveFloatValue(bound, 4));
    EXPECT_EQ(4.0f, GetBoundCurveFloatValue(bound));
    binding.attribute = 0;  // the binding refuses: the curve stays cleared
    EXPECT_EQ(kUnbound, Bind(binding, go, bound));
    // The cache prepares the curve before it asks the binding, so a refusal must undo that and not
    // leave a pointer to the binding.
    EXPECT_EQ(nullptr, bound.customBinding);
    // An empty slot binds nothing: slot 21 (the renderers' binding) emptied for the check.
    IAnimationBinding* renderers = cache.GetCustomBinding(21);
    cache.RegisterIAnimationBinding(kAnimatedProbeClassID, 21, nullptr);
    binding.customType = 21;
    binding.attribute = 5;
    EXPECT_EQ(kUnbound, Bind(binding, go, bound));
    // Both slots belong to the renderers' bindings when the animation module has started.
    cache.RegisterIAnimationBinding(kRendererClassID, 21, renderers);
    // The fake is a local variable, so its slot has to be given back before the test returns or
    // the cache would keep a pointer to a dead object. The checks above are all EXPECTs, which
    // lets this line run even after a failure.
    cache.RegisterIAnimationBinding(kRendererClassID, 22, previous);
}

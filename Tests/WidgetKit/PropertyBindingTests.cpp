// Property references and bindings: lookup of fields and properties by name, the conversion table and its
// error, none values, the cache, equality and labels; the binding's directions and update conditions.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Widgets/PropertyBinding.h"
#include "WidgetKit/Widgets/UILabel.h"

namespace kittest
{
// A component with members of each kind a binding meets.
class BindingProbe : public api::DuruZizezodov
{
public:
    // Registers three public fields, a private one and accessor pairs. A binding names a property
    // without its prefix, so get_count and set_count are reached as "count". The backing members
    // such as mCount are not registered and can be reached only through the accessors.
    static void Describe(zx::ClassBuilder<BindingProbe>& b)
    {
        b.Field("number", &BindingProbe::number).Public();
        b.Field("word", &BindingProbe::word).Public();
        b.Field("amount", &BindingProbe::amount).Public();
        // Registered but private, so a reference to "hidden" behaves like one to a name that does
        // not exist.
        b.Field("hidden", &BindingProbe::hidden).Private();
        b.Method<&BindingProbe::get_count>("get_count");
        b.Method<&BindingProbe::set_count>("set_count");
        b.Method<&BindingProbe::get_caption>("get_caption");
        b.Method<&BindingProbe::set_caption>("set_caption");
        b.Method<&BindingProbe::get_level>("get_level");
        b.Method<&BindingProbe::set_level>("set_level");
        // Has no setter, which makes "fixed" readable while writing to it fails.
        b.Method<&BindingProbe::get_fixed>("get_fixed");
    }
    int32_t get_count() { return mCount; }
    void set_count(int32_t value) { mCount = value; }
    zx::Ref<zx::String> get_caption() { return mCaption; }
    void set_caption(zx::Ref<zx::String> value) { mCaption = value; }
    float get_level() { return mLevel; }
    void set_level(float value) { mLevel = value; }
    int32_t get_fixed() { return 7; }

    int32_t number;
    zx::Ref<zx::String> word;
    float amount;
    int32_t hidden;
    int32_t mCount;
    zx::Ref<zx::String> mCaption;
    float mLevel;
};
} // namespace kittest

namespace
{
using kit::PropertyBinding;
using kit::PropertyReference;
using kittest::BindingProbe;

class PropertyBindingTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        // The probe class has to be registered before AddComponent can create one.
        kittest::RegisterKitTestClass<BindingProbe, api::DuruZizezodov>("BindingProbe");
        // The playing flag is global state, so its old value is kept for TearDown. It is switched
        // on because conversion failures are logged only while the world is playing.
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        m_A = NewObject("A")->AddComponent<BindingProbe>();
        m_B = NewObject("B")->AddComponent<BindingProbe>();
    }
    void TearDown() override
    {
        // The probes are released and the flag is put back before the base fixture tears down.
        m_A = nullptr;
        m_B = nullptr;
        SetIsWorldPlaying(m_WasPlaying);
        KitFixture::TearDown();
    }
    // Builds a new reference at each call, so no cached member carries over between checks. A null
    // name stays null and is not turned into an empty string.
    static zx::Ref<PropertyReference> Ref(const zx::Ref<BindingProbe>& probe, const char* name)
    {
        return zx::New<PropertyReference>(zx::Ref<api::Component>(probe), name ? zx::Str(name) : nullptr);
    }
    zx::Ref<PropertyBinding> Bind(const char* from, const char* to, PropertyBinding::Direction direction,
                                  PropertyBinding::UpdateCondition update = PropertyBinding::UpdateCondition::OnUpdate)
    {
        // The source is on m_A and the target on m_B in each binding built here. The object's
        // name, "Binding", appears in the messages that the binding logs.
        zx::Ref<PropertyBinding> binding = NewObject("Binding")->AddComponent<PropertyBinding>();
        binding->source = Ref(m_A, from);
        binding->target = Ref(m_B, to);
        binding->direction = direction;
        binding->update = update;
        return binding;
    }

    zx::Ref<BindingProbe> m_A, m_B;
    bool m_WasPlaying = false;
};

TEST_F(PropertyBindingTest, ConversionTable)
{
    m_A->set_count(42);
    EXPECT_TRUE(Ref(m_B, "caption")->Set(Ref(m_A, "count")->Get()));
    EXPECT_EQ("42", zx::ToUtf8(m_B->get_caption()));

    EXPECT_TRUE(Ref(m_B, "number")->Set(zx::Str("12")));
    EXPECT_EQ(12, m_B->number);
    struct Case
    {
        float value;
        int32_t rounded;
    };
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even would
    // give 2 and -2. The 2.4 case shows that it does not simply round up.
    for (const Case& c : {Case{2.5f, 3}, Case{-2.5f, -3}, Case{2.4f, 2}})
    {
        EXPECT_TRUE(Ref(m_B, "count")->Set(zx::Box(c.value)));
        EXPECT_EQ(c.rounded, m_B->get_count());
    }
    EXPECT_TRUE(Ref(m_B, "level")->Set(zx::Box(1.25f)));
    EXPECT_FLOAT_EQ(1.25f, m_B->get_level());
    // Blanks around a number in a string are accepted.
    EXPECT_TRUE(Ref(m_B, "amount")->Set(zx::Str(" -0.5 ")));
    EXPECT_FLOAT_EQ(-0.5f, m_B->amount);
    EXPECT_TRUE(Ref(m_B, "word")->Set(zx::Box(2.5f)));
    EXPECT_EQ("2.5", zx::ToUtf8(m_B->word));

    const PropertyReference::TypeRef intType(zx::SystemType::For(zx::Core().int32));
    const PropertyReference::TypeRef stringType(zx::SystemType::For(zx::Core().string));
    const PropertyReference::TypeRef objectType(zx::SystemType::For(zx::Core().object));
    const PropertyReference::TypeRef floatType(zx::SystemType::For(zx::Core().single));
    zx::Ref<zx::Object> none;
    // Convert changes its first argument in place. An absent value with a string as its
    // destination becomes the text "null", which the next line reads back out of the same
    // variable.
    EXPECT_TRUE(PropertyReference::Convert(none, intType, stringType));
    EXPECT_EQ("null", zx::ToUtf8(zx::Ref<zx::String>(static_cast<zx::String*>(none.GetObject()))));
    // This form compares types without a value. String to int is refused here, although Set
    // accepted "12" above, because there it had an actual text to parse.
    EXPECT_FALSE(PropertyReference::Convert(stringType, intType));
    EXPECT_TRUE(PropertyReference::Convert(stringType, objectType));
    EXPECT_TRUE(PropertyReference::Convert(zx::Box(3), objectType));
    // A boxed int is not widened to float, while any object type accepts it as it is.
    EXPECT_FALSE(PropertyReference::Convert(zx::Box(3), floatType));
}

TEST_F(PropertyBindingTest, UnconvertibleValuesFailWithTheMessage)
{
    // A known value, so the checks below can show that a failed Set leaves the field untouched.
    m_B->number = 5;
    {
        LogCapture cap;
        // "12.5" is a number but not a whole one, and it is refused instead of being rounded as a
        // float would be.
        EXPECT_FALSE(Ref(m_B, "number")->Set(zx::Str("12.5")));
        EXPECT_EQ(1u, cap.CountContaining("Unable to convert System.String to System.Int32"));
    }
    EXPECT_EQ(5, m_B->number);
    // In edit mode the failure is silent.
    SetIsWorldPlaying(false);
    LogCapture cap;
    EXPECT_FALSE(Ref(m_B, "number")->Set(zx::Str("twelve")));
    // Switched back on before the checks, so the rest of the test runs in play mode again.
    SetIsWorldPlaying(true);
    EXPECT_EQ(0u, cap.CountContaining("Unable to convert"));
    EXPECT_EQ(5, m_B->number);
}

TEST_F(PropertyBindingTest, NoneValuesMissingNamesAndReadOnlyMembers)
{
    m_B->set_caption(zx::Str("old"));
    // A string property takes none as null, while the int field below falls back to 0.
    EXPECT_TRUE(Ref(m_B, "caption")->Set(nullptr));
    EXPECT_TRUE(m_B->get_caption().IsNull());
    m_B->number = 3;
    EXPECT_TRUE(Ref(m_B, "number")->Set(nullptr)) << "a value field takes none as zero";
    EXPECT_EQ(0, m_B->number);

    LogCapture cap;
    // The cast gives all four elements the same type; with a bare nullptr the type of the braced
    // list could not be deduced.
    for (const char* name : {"nothing", "hidden", "", static_cast<const char*>(nullptr)})
    {
        zx::Ref<PropertyReference> r = Ref(m_B, name);
        EXPECT_TRUE(r->Get().IsNull());
        EXPECT_FALSE(r->Set(zx::Box(1)));
        EXPECT_FALSE(r->Cache());
        // A reference that finds no member reports the void class instead of null.
        EXPECT_EQ(zx::Core().voidClass, r->GetPropertyClass());
    }
    // These references fail because there is no member to write to, so the conversion error is not
    // logged.
    EXPECT_EQ(0u, cap.CountContaining("Unable to convert"));

    zx::Ref<PropertyReference> fixed = Ref(m_B, "fixed");
    EXPECT_EQ(7, zx::Unbox<int32_t>(fixed->Get()));
    EXPECT_FALSE(fixed->Set(zx::Box(1)));
    // A reference without target and name refuses the write as well.
    EXPECT_FALSE(zx::New<PropertyReference>()->Set(zx::Box(1)));
}

TEST_F(PropertyBindingTest, ChangingTheTargetDropsTheCachedMember)
{
    zx::Ref<api::GameObject> go = NewObject("Label");
    zx::Ref<kit::UILabel> label = go->AddComponent<kit::UILabel>();
    m_A->number = 4;
    zx::Ref<PropertyReference> r = Ref(m_A, "number");
    // This first read looks up the member and caches it, which sets up the switch to another class
    // below.
    EXPECT_EQ(4, zx::Unbox<int32_t>(r->Get()));
    // Another class: the field found on the probe must not be read on the label.
    label->set_text(zx::Str("text"));
    // With a component and a name, Set points the reference elsewhere; with a single argument it
    // writes a value.
    r->Set(zx::Ref<api::Component>(label), zx::Str("text"));
    EXPECT_EQ("text", zx::ToUtf8(zx::Ref<zx::String>(static_cast<zx::String*>(r->Get().GetObject()))));
    r->Clear();
    EXPECT_TRUE(r->Get().IsNull());
    // Setting target and name one after the other has the same effect as setting them together,
    // even after Clear.
    r->set_target(zx::Ref<api::Component>(m_A));
    r->set_name(zx::Str("number"));
    EXPECT_EQ(4, zx::Unbox<int32_t>(r->Get()));
}

TEST_F(PropertyBindingTest, EqualityHashAndLabels)
{
    // Two separate objects with the same component and name, so equality cannot rest on identity.
    zx::Ref<PropertyReference> a = Ref(m_A, "number"), b = Ref(m_A, "number");
    EXPECT_TRUE(a->Equals(b));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    // The hash is that of a fixed string and does not depend on target or name. Equal references
    // therefore agree on it, and so do unequal ones, as the empty reference shows further down.
    EXPECT_EQ(zx::Str("PropertyBinding")->GetHashCode(), a->GetHashCode());
    EXPECT_FALSE(a->Equals(Ref(m_A, "word")));
    EXPECT_FALSE(a->Equals(Ref(m_B, "number")));
    EXPECT_FALSE(a->Equals(nullptr));
    EXPECT_FALSE(a->Equals(zx::Str("number")));
    zx::Ref<PropertyReference> empty = zx::New<PropertyReference>();
    // An empty reference counts as equal to null, while one with a target does not.
    EXPECT_TRUE(empty->Equals(nullptr));
    EXPECT_TRUE(empty->Equals(zx::New<PropertyReference>()));
    EXPECT_EQ(a->GetHashCode(), empty->GetHashCode());

    zx::Ref<kit::UILabel> label = NewObject("Label")->AddComponent<kit::UILabel>();
    EXPECT_EQ("UILabel.text", zx::ToUtf8(PropertyReference::ToString(label, zx::Str("text"))));
    EXPECT_EQ("UILabel.[property]", zx::ToUtf8(PropertyReference::ToString(label, zx::Str(""))));
    EXPECT_EQ("BindingProbe.word", zx::ToUtf8(Ref(m_A, "word")->ToString())) << "namespace cut";
    EXPECT_TRUE(empty->ToString().IsNull());

    EXPECT_TRUE(a->get_isEnabled());
    m_A->set_enabled(false);
    EXPECT_FALSE(a->get_isEnabled());
    // A transform as target counts as enabled, whereas a reference with no target at all does not.
    EXPECT_TRUE(zx::New<PropertyReference>(zx::Ref<api::Component>(label->get_transform()), zx::Str("x"))->get_isEnabled());
    EXPECT_FALSE(empty->get_isEnabled());
}

TEST_F(PropertyBindingTest, DirectionsCopyTheirWay)
{
    m_A->number = 1;
    m_B->number = 2;
    zx::Ref<PropertyBinding> forward = Bind("number", "number", PropertyBinding::Direction::SourceUpdatesTarget);
    // Copies 1 from m_A to m_B. With the direction reversed below, the 9 written to m_B travels
    // back to m_A.
    forward->UpdateTarget();
    EXPECT_EQ(1, m_B->number);
    m_B->number = 9;
    forward->direction = PropertyBinding::Direction::TargetUpdatesSource;
    forward->UpdateTarget();
    EXPECT_EQ(9, m_A->number);

    // Invalid ends copy nothing.
    forward->target = zx::New<PropertyReference>();
    m_A->number = 5;
    forward->UpdateTarget();
    EXPECT_EQ(9, m_B->number);
}

TEST_F(PropertyBindingTest, AnEndNamingAMissingMemberCopiesNothingAndIsSaidOnce)
{
    // A misspelt source would otherwise write an empty value into the target at every update.
    struct Case
    {
        const char* from;
        const char* to;
        const char* named;
    };
    for (const Case& c : {Case{"levle", "level", "BindingProbe.levle"}, Case{"level", "lvl", "BindingProbe.lvl"}})
    {
        SCOPED_TRACE(c.named);
        // The two levels differ, so a copy in either direction would change one of the checked
        // values.
        m_A->set_level(0.25f);
        m_B->set_level(0.75f);
        zx::Ref<PropertyBinding> binding = Bind(c.from, c.to, PropertyBinding::Direction::SourceUpdatesTarget);
        LogCapture cap;
        // Three updates and one expected message: the binding remembers that it has reported the
        // missing member. Each case uses a new binding and a new capture, so the counts do not
        // mix.
        for (int i = 0; i < 3; ++i)
            binding->UpdateTarget();
        EXPECT_FLOAT_EQ(0.75f, m_B->get_level());
        EXPECT_FLOAT_EQ(0.25f, m_A->get_level());
        EXPECT_EQ(1u, cap.CountContaining(std::string("PropertyBinding on Binding: ") + c.named +
                                          " is no field or property of its target"))
            << cap.All();
    }
}

TEST_F(PropertyBindingTest, BiDirectionalFollowsWhicheverEndChanged)
{
    m_A->number = 1;
    m_B->number = 2;
    // Ties m_A's field to m_B's count property, so the 2 stored in m_B's number plays no part.
    zx::Ref<PropertyBinding> both = Bind("number", "count", PropertyBinding::Direction::BiDirectional);
    both->UpdateTarget();
    EXPECT_EQ(1, m_B->get_count()) << "first copy goes from source to target";
    m_B->set_count(6);
    both->UpdateTarget();
    EXPECT_EQ(6, m_A->number);
    m_A->number = 7;
    m_B->set_count(8);
    // Both ends changed since the last copy, to 7 and 8. The source wins, and 7 ends up on both
    // sides.
    both->UpdateTarget();
    EXPECT_EQ(7, m_A->number);
    EXPECT_EQ(7, m_B->get_count());

    // An int source and a float target never copy.
    zx::Ref<PropertyBinding> mixed = Bind("number", "level", PropertyBinding::Direction::BiDirectional);
    m_B->set_level(0.5f);
    mixed->UpdateTarget();
    EXPECT_FLOAT_EQ(0.5f, m_B->get_level());
    EXPECT_EQ(7, m_A->number);
}

TEST_F(PropertyBindingTest, UpdateConditionsRunInTheirFrameStep)
{
    m_A->number = 3;
    // The three bindings read the same source and write to different members of m_B, so each one's
    // effect can be checked separately.
    zx::Ref<PropertyBinding> once = Bind("number", "number", PropertyBinding::Direction::SourceUpdatesTarget,
                                         PropertyBinding::UpdateCondition::OnStart);
    zx::Ref<PropertyBinding> every = Bind("number", "count", PropertyBinding::Direction::SourceUpdatesTarget);
    zx::Ref<PropertyBinding> late = Bind("number", "word", PropertyBinding::Direction::SourceUpdatesTarget,
                                         PropertyBinding::UpdateCondition::OnLateUpdate);
    Step();
    EXPECT_EQ(3, m_B->number);
    // After its single copy the OnStart binding disables itself, which is why the second frame
    // leaves m_B's number at 3.
    EXPECT_FALSE(once->get_enabled());
    m_A->number = 4;
    Step();
    EXPECT_EQ(3, m_B->number) << "copied once";
    EXPECT_EQ(4, m_B->get_count());
    // The late binding converts as it copies, turning the int 4 into a string.
    EXPECT_EQ("4", zx::ToUtf8(m_B->word));
    EXPECT_TRUE(late->get_enabled());

    // A changed name is looked up again after validation.
    every->target->set_name(zx::Str("count"));
    every->OnValidate();
    every->update = PropertyBinding::UpdateCondition::OnFixedUpdate;
    m_A->number = 11;
    // The condition is checked at each call, so changing it on a running binding works at once.
    // Update now copies nothing and the count stays 4, until FixedUpdate brings in the 11.
    every->Update();
    EXPECT_EQ(4, m_B->get_count());
    every->FixedUpdate();
    EXPECT_EQ(11, m_B->get_count());
}
} // namespace

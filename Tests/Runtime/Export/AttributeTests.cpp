// Attribute classes and the engine's attribute queries: required components (nulls kept only for one
// attribute on a direct behaviour class), the most basic class forbidding multiple instances, edit-mode
// scripts, and what they do to adding components; attribute objects and member metadata.
#include <gtest/gtest.h>

#include "Platform/Zentrix/Attributes.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace attrtest
{
// These classes are empty because the queries look only at their attributes and base classes. The
// attributes are attached in Register, not here.
class Needed : public api::DuruZizezodov {};
class Other : public api::DuruZizezodov {};
class RequiresOne : public api::DuruZizezodov {};
class RequiresTwice : public api::DuruZizezodov {};
// Has a requirement of its own and one from its base, so a query has to collect along the class
// chain.
class RequiresMore : public RequiresOne {};
// Its direct base is Other and not the behaviour class itself. That alone moves it off the path
// that returns an attribute's entries unchanged.
class RequiresUnder : public Other {};
class Single : public api::DuruZizezodov {};
class UnderSingle : public Single {};
class Plain : public api::DuruZizezodov {};
// The reverse of UnderSingle: here the derived class is marked and its base is not.
class SingleUnderPlain : public Plain {};
class EditBase : public api::DuruZizezodov {};
// Not marked itself, so edit mode can be found only by looking at its base.
class EditDerived : public EditBase {};

// A plain object and no component: the tests never create one and read only the attributes of its
// two fields.
class Stored : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Stored>& b)
    {
        // Attributes are kept in the order of these calls: SerializeField, then "speed", then
        // "velocity". The query test relies on both the order and the total of three.
        b.Field("m_Speed", &Stored::m_Speed).SerializeField().FormerlySerializedAs("speed").FormerlySerializedAs("velocity");
        // The minimum 5 lies above the maximum 1, so any swapping or clamping by the attribute
        // would show in the values read back.
        b.Field("m_Range", &Stored::m_Range).Attribute<api::RangeAttribute>(5.0f, 1.0f);
    }
    float m_Speed;
    float m_Range;
};

void Register()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    // Set before the work starts, so the registrations below run once per process although every
    // SetUp calls this function.
    s_Done = true;
    const char* image = zx::kGameImageName;
    using RC = api::RequireComponent;
    // Needed and Other come first because their class pointers are passed to the attributes below.
    zx::RegisterClass<Needed, api::DuruZizezodov>(image, "AttrTest", "Needed");
    zx::RegisterClass<Other, api::DuruZizezodov>(image, "AttrTest", "Other");
    zx::Class* needed = zx::ClassOf<Needed>();
    zx::Class* other = zx::ClassOf<Other>();
    zx::Class* transform = zx::ClassOf<api::Transform>();
    // RegisterClass returns the class, and the builder is wrapped around it to attach attributes
    // to a class that has no Describe. RequireComponent gets one type here and its other two
    // entries stay null, which the query test sees as "null".
    zx::ClassBuilderBase(zx::RegisterClass<RequiresOne, api::DuruZizezodov>(image, "AttrTest", "RequiresOne"), 0)
        .Attribute<RC>(needed);
    // The builder has a name because two attributes go onto the same class. Their order decides
    // the order of the required types: Needed first, then Other and Transform.
    zx::ClassBuilderBase twice(zx::RegisterClass<RequiresTwice, api::DuruZizezodov>(image, "AttrTest", "RequiresTwice"), 0);
    twice.Attribute<RC>(needed);
    twice.Attribute<RC>(other, transform);
    // Must follow the registration of RequiresOne, which it names as its base.
    zx::ClassBuilderBase(zx::RegisterClass<RequiresMore, RequiresOne>(image, "AttrTest", "RequiresMore"), 0)
        .Attribute<RC>(other);
    zx::ClassBuilderBase(zx::RegisterClass<RequiresUnder, Other>(image, "AttrTest", "RequiresUnder"), 0).Attribute<RC>(needed);
    zx::ClassBuilderBase(zx::RegisterClass<Single, api::DuruZizezodov>(image, "AttrTest", "Single"), 0)
        .Attribute<api::DisallowMultipleComponent>();
    // Gets no attribute, so any restriction on this class has to come from Single.
    zx::RegisterClass<UnderSingle, Single>(image, "AttrTest", "UnderSingle");
    zx::RegisterClass<Plain, api::DuruZizezodov>(image, "AttrTest", "Plain");
    zx::ClassBuilderBase(zx::RegisterClass<SingleUnderPlain, Plain>(image, "AttrTest", "SingleUnderPlain"), 0)
        .Attribute<api::DisallowMultipleComponent>();
    zx::ClassBuilderBase(zx::RegisterClass<EditBase, api::DuruZizezodov>(image, "AttrTest", "EditBase"), 0)
        .Attribute<api::ExecuteInEditMode>();
    zx::RegisterClass<EditDerived, EditBase>(image, "AttrTest", "EditDerived");
    zx::RegisterClass<Stored, zx::Object>(image, "AttrTest", "Stored");
}
} // namespace attrtest

namespace
{
using api::AttributeHelperEngine;

class AttributeTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        attrtest::Register();
    }
    template<class T>
    zx::Ref<zx::SystemType> Type() { return api::TypeOf<T>(); }
    // The required types by class name ("null" for a null entry), or "none" for a null array.
    std::vector<std::string> Required(zx::Ref<zx::SystemType> type)
    {
        zx::Ref<zx::Array<zx::Ref<zx::SystemType>>> types = AttributeHelperEngine::GetRequiredComponents(type);
        // Keeps a null array apart from an empty one: null gives the single word "none", while an
        // empty array would give an empty list.
        if (types.IsNull())
            return {"none"};
        std::vector<std::string> names;
        for (zx::Ref<zx::SystemType>& t : *types)
            names.push_back(t.IsNull() ? "null" : t->GetTypeClass()->m_Name);
        return names;
    }
    std::string Disallowing(zx::Ref<zx::SystemType> type)
    {
        // Passes a null type straight on, because the query has to accept it and answer null.
        zx::Ref<zx::SystemType> found = AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(type);
        return found.IsNull() ? "null" : found->GetTypeClass()->m_Name;
    }
};

using Names = std::vector<std::string>;

TEST_F(AttributeTest, RequiredComponentsKeepNullsOnlyForOneAttributeOnADirectBehaviourClass)
{
    using namespace attrtest;
    // With a single attribute on a direct behaviour class the three entries come back as they are,
    // so the two unused ones appear as nulls. Code that walks the result has to expect them.
    EXPECT_EQ((Names{"Needed", "null", "null"}), Required(Type<RequiresOne>()));
    // Two attributes are merged and nulls dropped: one entry from the first and two from the
    // second. The length is again 3, but here by addition and not because an attribute has three
    // entries.
    EXPECT_EQ((Names{"Needed", "Other", "Transform"}), Required(Type<RequiresTwice>()));
    // Derived requirements first, then the base's, nulls left out.
    EXPECT_EQ((Names{"Other", "Needed"}), Required(Type<RequiresMore>()));
    // One attribute, but the class's base is not the behaviour base: collected without nulls.
    EXPECT_EQ((Names{"Needed"}), Required(Type<RequiresUnder>()));
    // A class without requirements gives a null array rather than an empty one, and so does a null
    // type below. Callers must test for null before they loop.
    EXPECT_EQ((Names{"none"}), Required(Type<Plain>()));
    EXPECT_EQ((Names{"none"}), Required(nullptr));
}

TEST_F(AttributeTest, DisallowMultipleAnswersTheMostBasicMarkedClassAndEditModeIsFoundOnBases)
{
    using namespace attrtest;
    // The answer is the class that carries the mark, not the class asked about, so everything
    // derived from Single shares one restriction.
    EXPECT_EQ("Single", Disallowing(Type<UnderSingle>()));
    EXPECT_EQ("Single", Disallowing(Type<Single>()));
    // Not inherited: the base of the marked class is not marked.
    EXPECT_EQ("SingleUnderPlain", Disallowing(Type<SingleUnderPlain>()));
    EXPECT_EQ("null", Disallowing(Type<Plain>()));
    EXPECT_EQ("null", Disallowing(nullptr));
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(Type<EditDerived>()));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(Type<Plain>()));
    // A null type counts as not marked, so callers need no check of their own.
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(nullptr));
}

TEST_F(AttributeTest, AddingAScriptAddsWhatItRequiresFirstAndRefusesASecondSingleInstance)
{
    using namespace attrtest;
    // A required script is added through its script asset, as loaded content has one for every script.
    MonoScript::CreateMonoScriptFromScriptingType(zx::ClassOf<Needed>());
    Velto::GameObject* native = MakeGameObject("Holder");
    zx::Ref<api::GameObject> go = Handle<api::GameObject>(native);
    ASSERT_FALSE(go->AddComponent<RequiresOne>().IsNull());
    // One call added two components: the Transform is at index 0, the required Needed at 1 and
    // RequiresOne at 2.
    ASSERT_EQ(3, native->GetComponentCount());
    zx::Ref<api::Component> second = Handle<api::Component>(native->GetComponentPtrAtIndex(1));
    EXPECT_FALSE(zx::As<Needed>(second).IsNull()); // the required one went in first
    // Exactly one Needed was added to meet the requirement, with no duplicate.
    EXPECT_EQ(1, go->GetComponents<Needed>()->GetLength());

    // The first instance is allowed and raises the count from 3 to 4. It is then the reason for
    // both refusals below.
    ASSERT_FALSE(go->AddComponent<UnderSingle>().IsNull());
    LogCapture log;
    EXPECT_TRUE(go->AddComponent<UnderSingle>().IsNull());
    EXPECT_TRUE(log.Contains("Can't add 'UnderSingle' to Holder because a 'UnderSingle' is already added to the game object!"));
    // Refused although no object of exactly the class Single is present: the UnderSingle already
    // there is a Single too. Both refusals return null and leave the count at 4.
    EXPECT_TRUE(go->AddComponent<Single>().IsNull());
    EXPECT_EQ(4, native->GetComponentCount());
}

TEST_F(AttributeTest, AttributeObjectsAreMadeAtEachQueryInDeclarationOrder)
{
    zx::Class* stored = zx::ClassOf<attrtest::Stored>();
    const zx::Field* speed = stored->FindField("m_Speed");
    // The class argument filters the result, so the SerializeField attribute on the same field is
    // left out and two of three remain.
    auto former = zx::GetCustomAttributes(speed->attributes, zx::ClassOf<api::FormerlySerializedAsAttribute>());
    ASSERT_EQ(2, former->GetLength());
    EXPECT_EQ("speed", zx::ToUtf8(zx::Cast<api::FormerlySerializedAsAttribute>((*former)[0])->m_oldName));
    EXPECT_EQ("velocity", zx::ToUtf8(zx::Cast<api::FormerlySerializedAsAttribute>((*former)[1])->m_oldName));
    // A null class means no filter.
    EXPECT_EQ(3, zx::GetCustomAttributes(speed->attributes, nullptr)->GetLength());
    // Index 1 without the filter is the same "speed" attribute as index 0 with it, since
    // SerializeField comes first. The objects still differ because each query builds new ones, so
    // attributes must be compared by content and not by identity.
    EXPECT_NE((*former)[0].Get(), (*zx::GetCustomAttributes(speed->attributes, nullptr))[1].Get());

    // Stored unchecked, in order.
    auto range = zx::GetCustomAttributes(stored->FindField("m_Range")->attributes, zx::ClassOf<api::PropertyAttribute>());
    // The query asked for PropertyAttribute and got the RangeAttribute, so the filter also accepts
    // derived classes.
    ASSERT_EQ(1, range->GetLength());
    EXPECT_EQ(5.0f, zx::Cast<api::RangeAttribute>((*range)[0])->min);
    EXPECT_EQ(1.0f, zx::Cast<api::RangeAttribute>((*range)[0])->max);

    // The runtime's own field attributes are the engine image's classes, registered once.
    EXPECT_EQ(zx::Core().serializeField, zx::ClassOf<api::SerializeField>());
    EXPECT_EQ(zx::Core().formerlySerializedAs, zx::ClassOf<api::FormerlySerializedAsAttribute>());
    // Looked up by name, unlike the two above, and must still lead to the very class the runtime
    // uses.
    EXPECT_EQ(zx::Core().hideInInspector, EngineClass("HideInInspector"));
}

TEST_F(AttributeTest, DefaultValuesCompareByValueAndTypeInferenceRulesKeepTheirNames)
{
    // Builds a new attribute at each call, so the comparison of two results cannot succeed by
    // identity. The typed empty reference makes the value a null string.
    auto nullDefault = [] {
        zx::Ref<api::DefaultValueAttribute> a = zx::New<api::DefaultValueAttribute>(zx::Ref<zx::String>());
        return a;
    };
    EXPECT_TRUE(nullDefault()->Equals(nullDefault()));
    // Null and the empty string are different values. Both directions are tested because in one of
    // them the object being asked holds the null.
    EXPECT_FALSE(nullDefault()->Equals(zx::New<api::DefaultValueAttribute>(zx::Str(""))));
    EXPECT_FALSE(zx::New<api::DefaultValueAttribute>(zx::Str(""))->Equals(nullDefault()));
    EXPECT_TRUE(zx::New<api::DefaultValueAttribute>(zx::Str("0.0F"))->Equals(zx::New<api::DefaultValueAttribute>(zx::Str("0.0F"))));
    // Comparing with an object that is not an attribute gives false and must not throw.
    EXPECT_FALSE(nullDefault()->Equals(zx::Str("x")));
    EXPECT_EQ("TypeReferencedBySecondArgument",
              zx::ToUtf8(zx::New<api::TypeInferenceRuleAttribute>(api::TypeInferenceRules::TypeReferencedBySecondArgument)->ToString()));
}

TEST_F(AttributeTest, MembersCarryTheirToolMetadata)
{
    zx::Class* wrapperless = zx::ClassOf<api::WrapperlessIcall>();
    zx::Class* object = zx::ClassOf<api::Object>();
    // FindMethod takes a name and a parameter count, here 0 for the getter.
    EXPECT_TRUE(zx::HasAttribute(object->FindMethod("get_name", 0)->attributes, wrapperless));
    EXPECT_FALSE(zx::HasAttribute(object->FindMethod("Instantiate", 1)->attributes, wrapperless));
    zx::Method* load = zx::ClassOf<api::AssetBundle>()->FindMethod("Load", 2);
    auto rule = zx::GetCustomAttributes(load->attributes, zx::ClassOf<api::TypeInferenceRuleAttribute>());
    ASSERT_EQ(1, rule->GetLength());
    EXPECT_EQ("TypeReferencedBySecondArgument", zx::ToUtf8((*rule)[0]->ToString()));

    zx::Method* send = nullptr;
    // Walks the method list by hand to pick SendMessage by name and parameter count. If several
    // matched, the last would be kept.
    for (zx::Method* m : zx::ClassOf<api::GameObject>()->m_Methods)
        if (m->name == "SendMessage" && m->params.size() == 3)
            send = m;
    ASSERT_NE(nullptr, send);
    // There is one attribute list for each parameter, so index 2 belongs to the third, the options
    // argument.
    ASSERT_EQ(3u, send->paramAttributes.size());
    auto options = zx::GetCustomAttributes(send->paramAttributes[2], nullptr);
    ASSERT_EQ(1, options->GetLength());
    // The default is stored as source text, not as an enum value, so it is compared as a string.
    EXPECT_EQ("SendMessageOptions.RequireReceiver",
              zx::ToUtf8(zx::Cast<zx::String>(zx::Cast<api::DefaultValueAttribute>((*options)[0])->get_Value())));
    EXPECT_TRUE(zx::ClassOf<api::NotRenamedAttribute>()->HasAttribute(zx::ClassOf<api::NotConvertedAttribute>()));
    EXPECT_TRUE(zx::ClassOf<api::HideFlags>()->HasAttribute(zx::ClassOf<api::FlagsAttribute>()));

    // Where attribute classes may be applied: RequireComponent on classes, many times, inherited;
    // DisallowMultipleComponent once and not inherited.
    auto usage = [](zx::Class* klass) {
        // Answers null unless exactly one usage attribute is found, so a missing or repeated one
        // fails the null checks below.
        auto found = zx::GetCustomAttributes(klass->m_Attributes, zx::ClassOf<api::AttributeUsageAttribute>());
        return found->GetLength() == 1 ? zx::Cast<api::AttributeUsageAttribute>((*found)[0]) : nullptr;
    };
    zx::Ref<api::AttributeUsageAttribute> require = usage(zx::ClassOf<api::RequireComponent>());
    ASSERT_FALSE(require.IsNull());
    // Limits RequireComponent to classes. The two flags below it are what let RequiresTwice carry
    // it twice and RequiresMore take over the requirement of its base.
    EXPECT_EQ(api::AttributeTargets::Class, require->m_AttributeTarget);
    EXPECT_TRUE(require->m_AllowMultiple);
    EXPECT_TRUE(require->m_Inherited);
    zx::Ref<api::AttributeUsageAttribute> single = usage(zx::ClassOf<api::DisallowMultipleComponent>());
    ASSERT_FALSE(single.IsNull());
    EXPECT_FALSE(single->m_AllowMultiple);
    EXPECT_FALSE(single->m_Inherited);
    // Compared as a number, so a change to any single target in the set is noticed.
    EXPECT_EQ(1516, static_cast<int32_t>(usage(zx::ClassOf<api::NotRenamedAttribute>())->m_AttributeTarget));
    auto obsolete = zx::GetCustomAttributes(zx::ClassOf<api::SerializePrivateVariables>()->m_Attributes,
                                            zx::ClassOf<api::ObsoleteAttribute>());
    ASSERT_EQ(1, obsolete->GetLength());
    EXPECT_EQ("Use SerializeField on the private variables that you want to be serialized instead",
              zx::ToUtf8(zx::Cast<api::ObsoleteAttribute>((*obsolete)[0])->_message));
}
} // namespace

// Object creation, references, boxing and identity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/Dictionary.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Runtime.h"
#include "Platform/Zentrix/ZentrixApi.h"
#include "Tests/Platform/Zentrix/TestScripts.h"

namespace
{
// Checks objects made through the raw API and through zx::New: zeroed memory, constructors, null
// handling, boxing, identity, reference offsets and casts. Two of the tests walk the whole class
// registry instead of a fixed list, so a newly registered class is covered without being named
// here. Class state outlives a test, so the one that replaces a class's null test puts the old one
// back.
class ZentrixObjects : public testing::Test
{
protected:
    void SetUp() override { ztest::RegisterTestScripts(); }
};

// A destroyed engine object stands in: any object whose i4 is -1 counts as null.
bool DestroyedWhenMinusOne(const zx::Object* o) { return static_cast<const ztest::TestBase*>(o)->baseValue == -1; }
} // namespace

TEST_F(ZentrixObjects, RawCreationZeroesEveryRegisteredFieldOfEveryClass)
{
    // Touch the generic instances too, so they are in the registry.
    zx::ClassOf<zx::List<int32_t>>();
    zx::ClassOf<zx::Dictionary<zx::Ref<zx::String>, int32_t>>();
    zx::ClassOf<zx::Stack<zx::Ref<zx::Object>>>();
    size_t checked = 0;
    // Held in a vector of its own, so a class registered while the loop runs cannot disturb the
    // iteration.
    const std::vector<zx::Class*> classes = zx::AllClasses();
    for (zx::Class* klass : classes)
    {
        ZentrixObject* object = zentrix_object_new(klass);
        if (!object)
        {
            // A null result is accepted only for these kinds; an ordinary class that cannot be
            // created fails the test.
            EXPECT_TRUE(klass->IsAbstract() || klass->IsInterface() || klass->IsArray() || klass->m_IsGenericDefinition ||
                        klass == zx::Core().string || klass == zx::Core().voidClass)
                << klass->FullName() << " cannot be made without a constructor";
            continue;
        }
        ++checked;
        EXPECT_EQ(zentrix_object_get_class(object), klass);
        // A class lists its own fields only, so inherited ones are reached by walking up until the
        // root's null parent.
        for (zx::Class* c = klass; c; c = c->m_Parent)
            for (zx::Field* field : c->m_Fields)
            {
                // Statics have no bytes inside the object.
                if (field->flags & zx::kFieldStatic)
                    continue;
                // A reference takes 8 bytes whatever its class; a value type takes its own size,
                // so an Int32 field has 4 bytes checked.
                const uint32_t size = field->type->klass->IsReferenceType() ? 8 : field->type->klass->m_ValueSize;
                const unsigned char* bytes = reinterpret_cast<const unsigned char*>(object) + field->offset;
                for (uint32_t i = 0; i < size; ++i)
                    ASSERT_EQ(bytes[i], 0) << klass->FullName() << "." << field->name;
            }
    }
    // Keeps the test from passing when creation failed nearly everywhere and little was compared.
    EXPECT_GT(checked, 30u);
}

TEST_F(ZentrixObjects, NewRunsTheScriptConstructorAndTheRawPathDoesNot)
{
    zx::Ref<ztest::TestScript> made = zx::New<ztest::TestScript>();
    EXPECT_EQ(made->i4, 7);
    EXPECT_EQ(zx::ToUtf8(made->text), "hello");

    ZentrixObject* raw = zentrix_object_new(zx::ClassOf<ztest::TestScript>());
    EXPECT_EQ(static_cast<ztest::TestScript*>(raw)->i4, 0);
    // Starts as a non-null dummy, so the null check below proves that the call wrote to it.
    ZentrixException* exception = reinterpret_cast<ZentrixException*>(1);
    zentrix_runtime_object_init_exception(raw, &exception);
    EXPECT_EQ(exception, nullptr);
    // The raw object held 0 until now; 7 appears because the call above ran the constructor on it.
    EXPECT_EQ(static_cast<ztest::TestScript*>(raw)->i4, 7);

    zx::Ref<ztest::Counter> counter = zx::New<ztest::Counter>(3);
    EXPECT_EQ(counter->m_Limit, 3);
    // Through the interface: data-less base reached by cast, same object.
    zx::Ref<zx::IEnumerator> e = counter;
    EXPECT_EQ(e.GetObject(), counter.GetObject());
    // With limit 3 the values must add up to 6, as 1 + 2 + 3 does; counting from 0 would give 3.
    int32_t sum = 0;
    while (e->MoveNext())
        sum += zx::Unbox<int32_t>(e->GetCurrent());
    EXPECT_EQ(sum, 6);
}

TEST_F(ZentrixObjects, NullReferencesThrowTheScriptException)
{
    zx::Ref<ztest::TestScript> none;
    try
    {
        none->Add(1, 2);
        // Reached only if the call through the null reference does not throw.
        FAIL() << "no exception";
    }
    catch (const zx::ScriptException& e)
    {
        EXPECT_TRUE(e.Is<zx::NullReferenceException>());
        EXPECT_EQ(e.Message(), "Object reference not set to an instance of an object.");
    }
    // Comparing or testing a null reference does not throw, unlike calling through it.
    EXPECT_TRUE(none == nullptr);
    EXPECT_FALSE(none);
}

TEST_F(ZentrixObjects, EngineEqualityMakesDestroyedObjectsEqualNull)
{
    zx::Class* klass = zx::ClassOf<ztest::TestBase>();
    // The null test belongs to the class and so affects other tests. The checks up to the
    // restoring line are EXPECTs, because a failed ASSERT would return before it.
    zx::NullLikeTest saved = klass->m_NullLike;
    klass->m_NullLike = &DestroyedWhenMinusOne;
    zx::Ref<ztest::TestBase> a = zx::New<ztest::TestBase>();
    zx::Ref<ztest::TestBase> b = zx::New<ztest::TestBase>();
    zx::Ref<ztest::TestBase> none;
    EXPECT_TRUE(bool(a));
    EXPECT_FALSE(a == b);
    a->baseValue = -1;
    EXPECT_FALSE(bool(a));
    EXPECT_TRUE(a == none);
    EXPECT_TRUE(a == nullptr);
    // Only a counts as null; b is still alive, so the two stay different.
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a->Only(), 5); // still a live C++ object: members run
    klass->m_NullLike = saved;
}

TEST_F(ZentrixObjects, BoxingKeepsThePayloadAtOffset16)
{
    struct Case
    {
        zx::Ref<zx::Object> box;
        const char* text;
        const char* className;
    };
    // The argument's C++ type picks the boxed class, hence the casts. 1 shifted left by 40 needs
    // more than 32 bits, so a payload cut to 32 bits would print 0. A Mood value without a name
    // prints as its number.
    const Case cases[] = {
        {zx::Box(true), "True", "System.Boolean"},
        {zx::Box(int32_t(-42)), "-42", "System.Int32"},
        {zx::Box(uint8_t(200)), "200", "System.Byte"},
        {zx::Box(int64_t(1) << 40), "1099511627776", "System.Int64"},
        {zx::Box(1.5f), "1.5", "System.Single"},
        {zx::Box(0.1), "0.1", "System.Double"},
        {zx::Box(char16_t(u'Z')), "Z", "System.Char"},
        {zx::Box(ztest::Mood::Angry), "Angry", "Mood"},
        {zx::Box(static_cast<ztest::Mood>(5)), "5", "Mood"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zx::ToUtf8(c.box->ToString()), c.text);
        EXPECT_EQ(c.box->GetClass()->FullName(), c.className);
    }
    zx::Ref<zx::Object> flag = zx::Box(true);
    EXPECT_EQ(*(reinterpret_cast<unsigned char*>(flag.GetObject()) + 16), 1);
    EXPECT_TRUE(zx::Box(3)->Equals(zx::Box(3)));
    // The same number in another type is not equal: Equals compares the boxed type as well.
    EXPECT_FALSE(zx::Box(3)->Equals(zx::Box(3.0f)));
    // Equals treats two NaNs as equal, though == on the floats would not.
    EXPECT_TRUE(zx::Box(std::nanf(""))->Equals(zx::Box(std::nanf(""))));
    // 0.0 and -0.0 compare equal but differ in their bits, so the hash cannot simply be taken from
    // the raw bits.
    EXPECT_EQ(zx::Box(0.0f)->GetHashCode(), zx::Box(-0.0f)->GetHashCode());
    EXPECT_EQ(zx::Box(int32_t(77))->GetHashCode(), 77);
    EXPECT_EQ(zx::Unbox<float>(zx::Box(2.25f)), 2.25f);
    // Unboxing needs the matching type; it does not convert 2.25 to 2.
    EXPECT_THROW(zx::Unbox<int32_t>(zx::Box(2.25f)), zx::ScriptException);
}

TEST_F(ZentrixObjects, ObjectBaseBehaviour)
{
    zx::Ref<ztest::TestScript> a = zx::New<ztest::TestScript>();
    zx::Ref<ztest::TestScript> b = zx::New<ztest::TestScript>();
    EXPECT_TRUE(a->Equals(a));
    EXPECT_FALSE(a->Equals(b));
    EXPECT_EQ(a->GetHashCode(), a->GetHashCode());
    EXPECT_EQ(zx::ToUtf8(a->ToString()), "TestScript");
    EXPECT_EQ(zx::ToUtf8(zx::New<ztest::Counter>(1)->ToString()), "Demo.Counter");
    EXPECT_EQ(zx::ToUtf8(a->GetType()->ToString()), "TestScript");
    // ToString puts type arguments in square brackets, while the type names read through the API
    // use angle brackets.
    EXPECT_EQ(zx::ToUtf8(zx::New<zx::List<int32_t>>()->ToString()), "System.Collections.Generic.List`1[System.Int32]");
    // For an object of the wrong class As gives null, whereas Cast throws.
    EXPECT_EQ(zx::As<ztest::Counter>(zx::Ref<zx::Object>(a)).GetObject(), nullptr);
    EXPECT_EQ(zx::As<ztest::TestBase>(zx::Ref<zx::Object>(a)).GetObject(), a.GetObject());
    EXPECT_THROW(zx::Cast<ztest::Counter>(zx::Ref<zx::Object>(a)), zx::ScriptException);
}

TEST_F(ZentrixObjects, ReferenceOffsetsDescribeEveryReferenceAnInstanceHolds)
{
    zx::Class* klass = zx::ClassOf<ztest::TestScript>();
    std::vector<uint32_t> expected;
    auto offset = [&](const char* name) { return klass->FindField(name)->offset; };
    for (const char* name : {"text", "anything", "other", "numbers", "words", "weights"})
        expected.push_back(offset(name));
    // A reference inside an embedded struct is listed by its place in the whole object. With
    // nested at 80 and label 8 bytes into the struct, the entry would be 88; offsetof counts no
    // header, so nothing is taken off.
    expected.push_back(offset("nested") + static_cast<uint32_t>(offsetof(ztest::NestedValue, label)));
    std::vector<uint32_t> actual = klass->m_ReferenceOffsets;
    // Both lists are sorted because only the set of offsets matters, not their order.
    std::sort(actual.begin(), actual.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(actual, expected);
    // Statics that hold references are listed for the collector.
    bool found = false;
    // Name and address must both match, since another class could have a static of the same name.
    for (zx::Field* f : zx::StaticReferences())
        found |= f->name == "s_Shared" && f->staticAddress == &ztest::TestScript::s_Shared;
    EXPECT_TRUE(found);
}

// The casts answer from a memo per vtable (CastMemo.h): every registered class's object, cast to classes and
// to interfaces at several offsets, gives what the C++ type check gives, the first time and from the memo.
// More classes than a memo has slots meet in the same slots, so outcomes replace each other there too.
TEST_F(ZentrixObjects, CastsAndInterfaceChecksAgreeWithTheTypeCheckForEveryClass)
{
    zx::ClassOf<zx::List<int32_t>>();
    std::vector<zx::Object*> objects; // no collection runs outside a safepoint
    for (zx::Class* klass : zx::AllClasses())
        if (ZentrixObject* object = zentrix_object_new(klass))
            objects.push_back(reinterpret_cast<zx::Object*>(object));
    ASSERT_GT(objects.size(), 40u);
    size_t movedInterfaces = 0;
    // Later passes meet the memo entries that earlier ones left or replaced, so remembered answers
    // are checked as well as first ones.
    for (int pass = 0; pass < 3; ++pass)
        for (zx::Object* o : objects)
        {
            const zx::Ref<zx::Object> r(o);
            const std::string name = o->GetClass()->FullName();
            EXPECT_EQ(zx::As<zx::IEnumerator>(r).Get(), dynamic_cast<zx::IEnumerator*>(o)) << name;
            EXPECT_EQ(zx::As<zx::IDisposable>(r).Get(), dynamic_cast<zx::IDisposable*>(o)) << name;
            EXPECT_EQ(zx::As<ztest::TestBase>(r).Get(), dynamic_cast<ztest::TestBase*>(o)) << name;
            EXPECT_EQ(zx::As<zx::Exception>(r).Get(), dynamic_cast<zx::Exception*>(o)) << name;
            EXPECT_EQ(zx::DynamicAs<zx::Delegate>(o), dynamic_cast<zx::Delegate*>(o)) << name;
            EXPECT_EQ(zx::As<zx::Object>(r).Get(), o);
            if (zx::IDisposable* d = dynamic_cast<zx::IDisposable*>(o))
            {
                // The reference is built from the interface pointer, which may point into the
                // middle of the object, and must still find its start.
                EXPECT_EQ(zx::Ref<zx::IDisposable>(d).GetObject(), o) << name << ": from the interface back to the object";
                // Compared as raw addresses, to count the objects whose interface part does not
                // sit at the start.
                movedInterfaces += static_cast<void*>(d) != static_cast<void*>(o);
            }
        }
    // Without such an object, casts that forgot to adjust the pointer would pass unnoticed.
    EXPECT_GT(movedInterfaces, 0u) << "some interface sits past the object's start";
}

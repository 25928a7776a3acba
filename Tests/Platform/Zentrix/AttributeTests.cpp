// Attribute objects made at each query: constructor arguments (a class stands for its type), a text
// argument given to the constructor taking one, filtering by attribute class, and adopting a class the
// runtime made for itself.
#include <gtest/gtest.h>

#include "Platform/Zentrix/Attributes.h"
#include "Platform/Zentrix/ClassBuilder.h"

namespace attrz
{
class Named : public zx::Attribute
{
public:
    static void Describe(zx::ClassBuilder<Named>& b)
    {
        b.Field("m_Name", &Named::m_Name);
        // The cast selects the overload that takes a string, since the name Ctor alone stands for
        // two methods.
        b.Method<static_cast<void (Named::*)(zx::Ref<zx::String>)>(&Named::Ctor)>(".ctor");
    }
    void Ctor() { m_Name = zx::Str("default"); }
    void Ctor(zx::Ref<zx::String> name) { m_Name = name; }
    zx::Ref<zx::String> m_Name;
};

class Typed : public Named
{
public:
    static void Describe(zx::ClassBuilder<Typed>& b)
    {
        b.Field("m_Type", &Typed::m_Type);
        b.Field("m_Count", &Typed::m_Count);
    }
    // Sets only the two fields declared here; the inherited m_Name is not given a value on this
    // path.
    void Ctor(zx::Ref<zx::SystemType> type, int32_t count)
    {
        m_Type = type;
        m_Count = count;
    }
    zx::Ref<zx::SystemType> m_Type;
    int32_t m_Count;
};

class Holder : public zx::Object {};

void Register()
{
    // Both tests call Register, but classes are registered for the whole process. Without the
    // guard, Holder would be described again and its list would no longer hold exactly three
    // attributes.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    // Named comes before Typed, which names it as its parent.
    zx::RegisterClass<Named, zx::Attribute>(zx::kGameImageName, "AttrZ", "Named");
    zx::RegisterClass<Typed, Named>(zx::kGameImageName, "AttrZ", "Typed");
    // Holder has no Describe of its own, so a builder is opened on the registered class to attach
    // attributes. Their order here is the order the queries return.
    zx::ClassBuilder<Holder> b(zx::RegisterClass<Holder, zx::Object>(zx::kGameImageName, "AttrZ", "Holder"), 0);
    b.Attribute(zx::ClassOf<Named>(), "by text");
    // The class given here reaches the constructor as a type object, whose GetTypeClass leads back
    // to Holder.
    b.Attribute<Typed>(zx::ClassOf<Holder>(), int32_t(3));
    b.Attribute(zx::ClassOf<Named>());
}
} // namespace attrz

namespace
{
TEST(ZentrixAttributes, QueriesMakeNewObjectsInDeclarationOrderFilteredBySubclass)
{
    attrz::Register();
    zx::Class* holder = zx::ClassOf<attrz::Holder>();
    auto all = zx::GetCustomAttributes(holder->m_Attributes, nullptr);
    ASSERT_EQ(3, all->GetLength());
    EXPECT_EQ("by text", zx::ToUtf8(zx::Cast<attrz::Named>((*all)[0])->m_Name));
    zx::Ref<attrz::Typed> typed = zx::Cast<attrz::Typed>((*all)[1]);
    EXPECT_EQ(holder, typed->m_Type->GetTypeClass());
    EXPECT_EQ(3, typed->m_Count);
    EXPECT_EQ("default", zx::ToUtf8(zx::Cast<attrz::Named>((*all)[2])->m_Name));

    // Typed derives from Named, so filtering by Named keeps all three, while filtering by Typed
    // keeps one.
    EXPECT_EQ(3, zx::GetCustomAttributes(holder->m_Attributes, zx::ClassOf<attrz::Named>())->GetLength());
    auto onlyTyped = zx::GetCustomAttributes(holder->m_Attributes, zx::ClassOf<attrz::Typed>());
    ASSERT_EQ(1, onlyTyped->GetLength());
    EXPECT_NE(typed.Get(), (*onlyTyped)[0].Get()); // made anew at each query
    // An empty attribute list gives an array of length 0, not a null one.
    EXPECT_EQ(0, zx::GetCustomAttributes({}, nullptr)->GetLength());
    // FindAttribute returns the address of the stored declaration at index 1, so unlike a query it
    // can be compared by identity.
    EXPECT_EQ(&holder->m_Attributes[1], zx::FindAttribute(holder->m_Attributes, zx::ClassOf<attrz::Typed>()));
    EXPECT_EQ(nullptr, zx::FindAttribute(holder->m_Attributes, zx::Core().serializeField));
}

TEST(ZentrixAttributes, AdoptingKeepsOneClassAndRefusesAnotherParent)
{
    attrz::Register();
    // Kept across repeated runs of the test, so that the class is created only once in the
    // process.
    static zx::Class* mine = nullptr;
    if (!mine)
    {
        mine = zx::NewClass(zx::GetImage(zx::kGameImageName), "AttrZ", "Adopted", zx::ClassOf<zx::Attribute>());
        mine->m_Flags |= zx::kClassAbstract; // a bare record has no instances
    }
    class Adopted : public attrz::Named {};
    // The parent must be the base's class: Named is not.
    EXPECT_EQ(mine, (zx::AdoptClass<Adopted, attrz::Named>(mine)));
    // The record's parent is Attribute while the adopting type claims Named, so the call hands the
    // record back without binding it to Adopted's slot.
    EXPECT_NE(mine, zx::ClassSlot<Adopted>::s_Class);
}
} // namespace

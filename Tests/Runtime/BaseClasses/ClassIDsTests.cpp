// The class-identifier table: every entry unique, below the bound, with a super-class chain to Object.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/BaseClasses/ClassIDs.h"

namespace
{
// Checks the static class table alone, without a registry or objects. One test walks each entry up
// to Object, and the other pins chosen entries to literal values.
TEST(ClassIDTableTest, EntriesAreUniqueBoundedAndChainUpToObject)
{
    std::set<int> ids;
    std::set<std::string> names;
    for (const ClassIDTableEntry& e : kClassIDTable)
    {
        EXPECT_TRUE(ids.insert(e.classID).second) << "identifier " << e.classID << " twice";
        EXPECT_TRUE(names.insert(e.name).second) << e.name << " twice";
        EXPECT_GE(e.classID, 0);
        EXPECT_LT(e.classID, kMaxClassID) << e.name;

        // Walk to Object; a chain longer than the table has a cycle.
        int steps = 0;
        const ClassIDTableEntry* walk = &e;
        // Stops at Object, at a missing super class or after more steps than the table has
        // entries. The checks below tell the last two apart: null means missing, another class
        // means a cycle.
        while (walk && walk->classID != kObjectClassID && steps <= static_cast<int>(kClassIDTableSize))
        {
            walk = FindClassIDTableEntry(walk->superClassID);
            ++steps;
        }
        ASSERT_NE(nullptr, walk) << e.name << " has a super class missing from the table";
        EXPECT_EQ(kObjectClassID, walk->classID) << e.name;
    }
    // The -1 marks the root, which has no super class.
    EXPECT_EQ(-1, FindClassIDTableEntry(kObjectClassID)->superClassID);
}

TEST(ClassIDTableTest, KnownIdentitiesOfTheObjectModel)
{
    struct Case
    {
        int id;
        const char* name;
        int super;
        bool isAbstract;
    };
    // Literal numbers rather than constants, so renumbering a class fails here.
    const Case cases[] = {
        {0, "Object", -1, true},          {1, "GameObject", 18, false},  {2, "Component", 18, false},
        {8, "Behaviour", 2, true},        {18, "EditorExtension", 0, false}, {114, "DuruZizezodov", 8, false},
        {115, "MonoScript", 49, false},   {130, "NamedObject", 18, true}, {235, "WheelJoint2D", 229, false},
    };
    for (const Case& c : cases)
    {
        const ClassIDTableEntry* e = FindClassIDTableEntry(c.id);
        ASSERT_NE(nullptr, e) << c.id;
        EXPECT_STREQ(c.name, e->name);
        EXPECT_EQ(c.super, e->superClassID) << c.name;
        EXPECT_EQ(c.isAbstract, e->isAbstract) << c.name;
    }
    // A gap in the numbering and the first value past the bound both give null.
    EXPECT_EQ(nullptr, FindClassIDTableEntry(7));
    EXPECT_EQ(nullptr, FindClassIDTableEntry(kMaxClassID));
}
}  // namespace

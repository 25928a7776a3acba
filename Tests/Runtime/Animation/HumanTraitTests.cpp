// Human trait names: the muscle and bone tables and the finger name helpers.
#include "Runtime/Animation/HumanTrait.h"

#include <gtest/gtest.h>

// Checks the trait name tables at the edges of their ranges, and the lifetime of those tables.
// InitializeClass has to run before the tables are read, and after CleanupClass both getters
// return null, so the lookups all come before it. The finger helpers are covered by the second
// test.
TEST(HumanTrait, NameTablesInIndexOrder)
{
    HumanTrait::InitializeClass();
    const std::string* muscles = HumanTrait::GetMuscleNames();
    const std::string* bones = HumanTrait::GetBoneNames();
    ASSERT_NE(nullptr, muscles);
    ASSERT_NE(nullptr, bones);
    // The rows sit where blocks meet: finger muscles run four to a finger, 52 to 71 left and 72 to
    // 91 right, and finger bones three to a finger, 24 to 38 left and 39 to 53 right.
    const struct
    {
        int index;
        const char* name;
    } muscleCases[] = {{0, "Spine Front-Back"},       {51, "Right Hand In-Out"},         {52, "Left Thumb 1 Stretched"},
                       {53, "Left Thumb Spread"},      {55, "Left Thumb 3 Stretched"},    {56, "Left Index 1 Stretched"},
                       {71, "Left Little 3 Stretched"}, {72, "Right Thumb 1 Stretched"}, {91, "Right Little 3 Stretched"}},
      boneCases[] = {{0, "Hips"},
                     {23, "Jaw"},
                     {24, "Left Thumb Proximal"},
                     {26, "Left Thumb Distal"},
                     {38, "Left Little Distal"},
                     {39, "Right Thumb Proximal"},
                     {53, "Right Little Distal"}};
    for (const auto& c : muscleCases)
        EXPECT_EQ(c.name, muscles[c.index]) << c.index;
    for (const auto& c : boneCases)
        EXPECT_EQ(c.name, bones[c.index]) << c.index;
    HumanTrait::CleanupClass();
    EXPECT_EQ(nullptr, HumanTrait::GetMuscleNames());
    EXPECT_EQ(nullptr, HumanTrait::GetBoneNames());
}

TEST(HumanTrait, FingerNamesOutsideTheFingersAreThePrefixAlone)
{
    EXPECT_EQ("Left ", HumanTrait::GetFingerName(15, true));
    EXPECT_EQ("Right ", HumanTrait::GetFingerName(-1, false));
    // Bones go three to a finger, so 7 is finger 2, joint 1. Muscles go four to a finger, so 13
    // below is finger 3, entry 1, the spread.
    EXPECT_EQ("Right Middle Intermediate", HumanTrait::GetFingerName(7, false));
    EXPECT_EQ("Left ", HumanTrait::GetFingerMuscleName(20, true));
    EXPECT_EQ("Right Ring Spread", HumanTrait::GetFingerMuscleName(13, false));
}

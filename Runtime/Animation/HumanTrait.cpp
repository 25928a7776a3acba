// HumanTrait: the muscle and bone name tables.
#include "Runtime/Animation/HumanTrait.h"

#include "Runtime/kinemor/human/Human.h"

// Builds the name tables for humanoid muscles and bones, indexed by muscle and bone number. Body
// names come from fixed lists, while finger names are put together from side, finger and joint or
// movement. Both tables exist only between InitializeClass and CleanupClass and are null outside
// that span.
std::string* HumanTrait::m_MuscleName = nullptr;
std::string* HumanTrait::m_BoneName = nullptr;

namespace
{
// The order is the muscle numbering: position k names muscle k, so entries cannot be moved or
// inserted without renaming others.
const char* const kBodyMuscleNames[52] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up",
    "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up",
    "Right Eye In-Out", "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down",
    "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back", "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down",
    "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back",
    "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch",
    "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up",
    "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out",
    "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out"};

// These 24 names fill bones 0 to 23, and InitializeClass starts the finger bones at 24. They have
// no spaces, unlike the finger names.
const char* const kBodyBoneNames[kinemor::human::kLastBone] = {
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw"};

const char* const kFingerNames[5] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalangeNames[3] = {"Proximal", "Intermediate", "Distal"};
// Spread comes second, between the first and second stretch, and the index arithmetic below
// depends on that order.
const char* const kFingerDoFNames[4] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

const char* SidePrefix(bool left)
{
    return left ? "Left " : "Right ";
}
} // namespace

std::string HumanTrait::GetFingerMuscleName(int index, bool left)
{
    std::string name = SidePrefix(left);
    // Four movements per finger: index 5 gives finger 5 / 4 = 1 and movement 5 % 4 = 1, so the
    // left side yields "Left Index Spread". An index outside 0 to 19 returns just the side prefix.
    if (index >= 0 && index < 20)
        name += std::string(kFingerNames[index / 4]) + " " + kFingerDoFNames[index % 4];
    return name;
}

std::string HumanTrait::GetFingerName(int index, bool left)
{
    std::string name = SidePrefix(left);
    // Three joints per finger: index 4 gives 4 / 3 = 1 and 4 % 3 = 1, "Index Intermediate".
    if (index >= 0 && index < 15)
        name += std::string(kFingerNames[index / 3]) + " " + kPhalangeNames[index % 3];
    return name;
}

void HumanTrait::InitializeClass()
{
    // Frees tables from an earlier call, so initialising twice does not leak; pointers into the
    // old tables become invalid.
    CleanupClass();
    m_MuscleName = new std::string[kMuscleCount];
    for (int k = 0; k < 52; ++k)
        m_MuscleName[k] = kBodyMuscleNames[k];
    // Muscles 52 to 71 are the left hand, 5 fingers * 4 movements, and the right hand follows from
    // 72. Muscle 57 is thus left finger index 5.
    for (int k = 52; k < 72; ++k)
        m_MuscleName[k] = GetFingerMuscleName(k - 52, true);
    for (int k = 72; k < kMuscleCount; ++k)
        m_MuscleName[k] = GetFingerMuscleName(k - 72, false);

    m_BoneName = new std::string[kBoneCount];
    for (int k = 0; k < kinemor::human::kLastBone; ++k)
        m_BoneName[k] = kBodyBoneNames[k];
    // Bones 24 to 38 are the left hand, 5 fingers * 3 joints; the right hand starts at 39, so bone
    // 43 is "Right Index Intermediate".
    for (int k = 24; k < 39; ++k)
        m_BoneName[k] = GetFingerName(k - 24, true);
    for (int k = 39; k < kBoneCount; ++k)
        m_BoneName[k] = GetFingerName(k - 39, false);
}

void HumanTrait::CleanupClass()
{
    delete[] m_MuscleName;
    delete[] m_BoneName;
    // With the pointers reset, a repeated call deletes null, which does nothing.
    m_MuscleName = nullptr;
    m_BoneName = nullptr;
}

// HumanTrait: the display names of the humanoid body, one per muscle (92) and one per bone (54), in the
// index order of human poses, masks and the human description. Built at class initialisation.
#pragma once

#include <string>

class HumanTrait
{
public:
    static constexpr int kMuscleCount = 92;
    static constexpr int kBoneCount = 54;

    static void InitializeClass();
    static void CleanupClass();

    // Null outside initialisation and clean-up.
    static const std::string* GetMuscleNames() { return m_MuscleName; }
    static const std::string* GetBoneNames() { return m_BoneName; }

    // "Left " or "Right ", then for index 0 to 19 the finger and its degree of freedom; else the prefix only.
    static std::string GetFingerMuscleName(int index, bool left);
    // "Left " or "Right ", then for index 0 to 14 the finger and its phalanx; else the prefix only.
    static std::string GetFingerName(int index, bool left);

private:
    static std::string* m_MuscleName;
    static std::string* m_BoneName;
};

// Display limits: the target frame rate the display link takes and the multisample count, alone and from
// the current quality level.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/DisplayLimits.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
// Checks two clamps against tables, then the sample count that comes out when quality settings are
// present. GetDesiredMSAASampleCount takes a default, lets the current quality level replace it
// and limits the result to 0 to 4. The settings are reached through the manager context, which
// outlives a test, so the last fixture empties that slot itself.
TEST(DisplayLimitsTest, FrameRateStaysWithinTheDisplayRange)
{
    // Zero and negative targets give 30, not the smallest rate of 1.
    const struct
    {
        int target;
        int display;
    } cases[] = {{0, 30}, {-1, 30}, {-100, 30}, {1, 1}, {45, 45}, {60, 60}, {61, 60}, {120, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(c.display, ClampTargetFrameRateForDisplay(c.target)) << c.target;
}

TEST(DisplayLimitsTest, SampleCountStaysWithinZeroToFour)
{
    const struct
    {
        int asked;
        int used;
    } cases[] = {{-3, 0}, {0, 0}, {2, 2}, {4, 4}, {8, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(c.used, ClampMSAASampleCount(c.asked)) << c.asked;
}

class DesiredSampleCountTest : public ObjectModelFixture
{
protected:
    void TearDown() override
    {
        // The slot is cleared first, so that it does not point at settings the loop below
        // destroys.
        SetManagerPtrInContext(kQualitySettings, nullptr);
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
        ObjectModelFixture::TearDown();
    }
};

TEST_F(DesiredSampleCountTest, QualityLevelReplacesTheDefaultWhenSettingsExist)
{
    SetManagerPtrInContext(kQualitySettings, nullptr);
    EXPECT_EQ(2, GetDesiredMSAASampleCount(2));
    EXPECT_EQ(0, GetDesiredMSAASampleCount(-3));
    EXPECT_EQ(4, GetDesiredMSAASampleCount(8));

    QualitySettings* quality = Create<QualitySettings>();
    quality->GetLevelsForEditing().clear();
    SetManagerPtrInContext(kQualitySettings, quality);
    EXPECT_EQ(4, GetDesiredMSAASampleCount(8));  // no levels: the default still counts

    quality->Reset();
    // The level asks for 8 and the default for 0. The result is 4, so the level replaces the
    // default and is then limited.
    quality->GetLevelsForEditing()[quality->GetCurrentIndex()].antiAliasing = 8;
    EXPECT_EQ(4, GetDesiredMSAASampleCount(0));
    quality->GetLevelsForEditing()[quality->GetCurrentIndex()].antiAliasing = 2;
    EXPECT_EQ(2, GetDesiredMSAASampleCount(4));
}
}  // namespace

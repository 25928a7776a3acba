/*
 * Takes one audio system through its whole life, choosing the capture output before init, since
 * init fixes it.
 */
#include <gtest/gtest.h>
#include "Platform/AudioKit/AudioKit.h"
TEST(AudioKitSmoke, CreatesAndReleases)
{
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    ASSERT_EQ(system->setOutput(FMOD_OUTPUTTYPE_CAPTURE), FMOD_OK);
    ASSERT_EQ(system->init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_EQ(system->release(), FMOD_OK);
}

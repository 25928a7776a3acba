// Device motion, location and heading in the player: control-script commands feed them as the
// accelerometer is fed, and scripts read them through `Input.location`, `Input.compass` and `Input.gyro`,
// turned to the interface orientation. The gyroscope is not enabled, so its values stay at rest.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <string>
#include <vector>

#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"

namespace
{
struct SensorFrame
{
    int frame;
    api::LocationInfo location;
    float trueHeading, magneticHeading;
    api::Vector3 raw, rate, gravity, user, unbiased;
    api::Quaternion attitude;
};

std::vector<SensorFrame>& Frames()
{
    static std::vector<SensorFrame> s_Frames;
    return s_Frames;
}

// What a script reads, every frame.
void ReadSensorsAsAScriptDoes()
{
    zx::Ref<api::Compass> compass = api::Input::get_compass();
    zx::Ref<api::Gyroscope> gyro = api::Input::get_gyro();
    Frames().push_back({api::Time::get_frameCount(), api::Input::get_location()->get_lastData(),
                        compass->get_trueHeading(), compass->get_magneticHeading(), compass->get_rawVector(),
                        gyro->get_rotationRate(), gyro->get_gravity(), gyro->get_userAcceleration(),
                        gyro->get_rotationRateUnbiased(), gyro->get_attitude()});
}

using PlayerSensorsTest = PlayerHostFixture;

TEST_F(PlayerSensorsTest, ScriptedLocationAndHeadingReachScriptsAndTheGyroscopeStaysAtRest)
{
    Frames().clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &ReadSensorsAsAScriptDoes;
    const std::string script = WriteScript("2 orient landscape-right\n3 location 52.5 13.4 34 5 3\n"
                                           "3 heading 10 10 1 0 0.5\n3 gyro rate 1 2 3\n3 gyro gravity 0 -1 0\n"
                                           "3 gyro attitude 0 0 1 0\n");
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--headless", "--frames", "6", "--clock", "2026-03-02T10:00:00",
                      "--script", script}));
    ASSERT_FALSE(Frames().empty());
    const SensorFrame& last = Frames().back();
    EXPECT_FLOAT_EQ(52.5f, last.location.get_latitude());
    EXPECT_FLOAT_EQ(13.4f, last.location.get_longitude());
    EXPECT_FLOAT_EQ(34.0f, last.location.get_altitude());
    EXPECT_FLOAT_EQ(5.0f, last.location.get_horizontalAccuracy());
    EXPECT_GT(last.location.get_timestamp(), 1.7e9);
    // Landscape right: a true heading of 10 degrees reads 280; the raw field's (1, 0) reads (0, -1).
    EXPECT_FLOAT_EQ(280.0f, last.trueHeading);
    EXPECT_FLOAT_EQ(280.0f, last.magneticHeading);
    EXPECT_FLOAT_EQ(-1.0f, last.raw.y);
    // Every frame: the four vectors zero and the attitude the identity, whatever the script fed.
    for (const SensorFrame& f : Frames())
    {
        for (const api::Vector3& v : {f.rate, f.gravity, f.user, f.unbiased})
            EXPECT_TRUE(v.x == 0 && v.y == 0 && v.z == 0) << "frame " << f.frame;
        EXPECT_TRUE(f.attitude.x == 0 && f.attitude.y == 0 && f.attitude.z == 0 && f.attitude.w == 1)
            << "frame " << f.frame;
    }
}
} // namespace

/*
 * Checks how an x/y pair, a heading and an attitude quaternion are turned to match the interface
 * orientation. The pair is changed in place through pointers, while the heading and the quaternion
 * come back as results. All three obey the global gCompensateSensors, so the test that switches it
 * off has to switch it on again for whatever runs next.
 */
#include <gtest/gtest.h>

#include "Classes/Sensors/SensorCompensation.h"

TEST(SensorCompensation, AccelerationAndHeadingFollowTheInterfaceOrientation)
{
    const struct
    {
        // Code 0 is expected to behave like portrait, code 1.
        int orientation;
        float x, y;      // (1, 0) after compensation
        float x2, y2;    // (0, 1) after compensation
        float heading;   // 10 degrees after compensation
    } cases[] = {
        {1, 1, 0, 0, 1, 10}, {0, 1, 0, 0, 1, 10}, {2, -1, 0, 0, -1, 190}, {3, 0, 1, -1, 0, 100}, {4, 0, -1, 1, 0, 280},
    };
    for (const auto& c : cases)
    {
        // Two unit vectors fix the whole turn: for orientation 3, (1, 0) gives (0, 1) and (0, 1)
        // gives (-1, 0), so (x, y) becomes (-y, x).
        float x = 1, y = 0;
        CompensateSensorXY(c.orientation, &x, &y);
        EXPECT_FLOAT_EQ(c.x, x) << c.orientation;
        EXPECT_FLOAT_EQ(c.y, y) << c.orientation;
        x = 0, y = 1;
        CompensateSensorXY(c.orientation, &x, &y);
        EXPECT_FLOAT_EQ(c.x2, x) << c.orientation;
        EXPECT_FLOAT_EQ(c.y2, y) << c.orientation;
        EXPECT_FLOAT_EQ(c.heading, CompensateHeading(c.orientation, 10.0f)) << c.orientation;
    }
}

TEST(SensorCompensation, AttitudeIsRotatedOnTheRight)
{
    const SensorQuaternion identity{0, 0, 0, 1};
    const SensorQuaternion left = CompensateAttitude(3, identity);
    EXPECT_FLOAT_EQ(0.70710677f, left.z);
    EXPECT_FLOAT_EQ(-0.70710677f, left.w);
    const SensorQuaternion upside = CompensateAttitude(2, identity);
    EXPECT_FLOAT_EQ(1.0f, upside.z);
    EXPECT_FLOAT_EQ(0.0f, upside.w);
    // q on the left: (0, 0, 1, 0) (x) landscape right's rotation.
    const SensorQuaternion q = CompensateAttitude(4, {0, 0, 1, 0});
    // For a turn (0, 0, z, w) the product is (0, 0, w, -z); with z = w = -0.707 that gives the two
    // values below.
    EXPECT_FLOAT_EQ(0.0f, q.x);
    EXPECT_FLOAT_EQ(0.0f, q.y);
    EXPECT_FLOAT_EQ(-0.70710677f, q.z);
    EXPECT_FLOAT_EQ(0.70710677f, q.w);
}

TEST(SensorCompensation, OffLeavesValuesAlone)
{
    gCompensateSensors = false;
    float x = 1, y = 2;
    CompensateSensorXY(4, &x, &y);
    const float heading = CompensateHeading(4, 10.0f);
    const SensorQuaternion q = CompensateAttitude(3, {0, 0, 0, 1});
    // The results are already stored, so the switch can go back on before they are checked.
    gCompensateSensors = true;
    EXPECT_EQ(1.0f, x);
    EXPECT_EQ(2.0f, y);
    EXPECT_EQ(10.0f, heading);
    EXPECT_EQ(1.0f, q.w);
}

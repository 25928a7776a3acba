// The script-facing WebCamDevice: its properties and its native form for the length of a call.
#include <gtest/gtest.h>

#include "Runtime/Video/ScriptApi/VideoClasses.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
// Checks that WebCamDevice answers its properties from its fields and survives the trip to its
// native struct and back.
class WebCamDeviceScriptTest : public ScriptApiFixture
{
};

TEST_F(WebCamDeviceScriptTest, PropertiesAndTheNativeFormRoundTrip)
{
    api::WebCamDevice device;
    device.m_Name = zx::String::FromUtf8("Caméra 1");
    // The lowest bit alone decides front facing: 3 has it set, while 2 below does not.
    device.m_Flags = 3;
    EXPECT_TRUE(device.get_isFrontFacing());
    EXPECT_EQ("Caméra 1", device.get_name()->ToUtf8());
    device.m_Flags = 2;
    EXPECT_FALSE(device.get_isFrontFacing());

    api::MarshalledWebCamDevice marshalled(device);
    EXPECT_STREQ("Caméra 1", marshalled.Get()->name);
    EXPECT_EQ(2, marshalled.Get()->flags);
    // Changing the native buffer shows that ToScript reads from it and not from the device it was
    // built from.
    marshalled.Get()->name[0] = 'K';
    const api::WebCamDevice back = marshalled.ToScript();
    EXPECT_EQ("Kaméra 1", back.get_name()->ToUtf8());
    EXPECT_EQ(2, back.m_Flags);

    // A name that was never set becomes an empty native string, not a null pointer.
    api::WebCamDevice unnamed{};
    api::MarshalledWebCamDevice empty(unnamed);
    EXPECT_STREQ("", empty.Get()->name);
}
} // namespace

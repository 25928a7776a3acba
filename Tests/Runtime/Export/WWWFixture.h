// Script API tests of web requests over the shell's URL connections: each test ends with no connection
// left and the delegate classes reset; PumpUntil drives the connections until a condition holds.
#pragma once

#include <functional>

#include "Platform/iOS/URLConnection.h"
#include "PlatformDependent/iPhonePlayer/WWWConnectionDelegate.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

class WWWFixture : public ScriptApiFixture
{
protected:
    void TearDown() override
    {
        ios::ResetURLConnections();
        ResetWWWConnectionClasses();
        ScriptApiFixture::TearDown();
    }

    // Pumps the connections until `done` holds (bounded).
    static bool PumpUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 3000 && !done(); ++i)
            ios::PumpURLConnections(0.01);
        return done();
    }
};

// The analytics client the game calls: design events with an optional value (a script facade over the
// player's native, which appends them to the analytics stand-in's events file).
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"

namespace game
{

class GA_Design : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GA_Design>& b);
    static void NewEvent(zx::Ref<zx::String> eventName);
    static void NewEvent(zx::Ref<zx::String> eventName, float eventValue);
};

void RegisterAnalyticsKitClasses(const char* image);

} // namespace game

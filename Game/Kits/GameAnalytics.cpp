// The analytics client's facade.
#include "Game/Kits/GameAnalytics.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace game
{
namespace
{
using Str = zx::String*;
// Forwards design events from script code to two native functions, one for a bare name and one for
// a name with a float. Nothing is stored or queued here, so each NewEvent call makes exactly one
// native call.
api::ScriptCall s_NewEvent("VeltoEngine.GA_Design::Native_NewEvent(System.String)");
api::ScriptCall s_NewEventWithValue("VeltoEngine.GA_Design::Native_NewEventWithValue(System.String,System.Single)");
} // namespace

void GA_Design::Describe(zx::ClassBuilder<GA_Design>& b)
{
    // The casts pick one overload each; both are registered under the same name and differ only by
    // their parameters.
    b.Method<static_cast<void (*)(zx::Ref<zx::String>)>(&GA_Design::NewEvent)>("NewEvent");
    b.Method<static_cast<void (*)(zx::Ref<zx::String>, float)>(&GA_Design::NewEvent)>("NewEvent");
}

void GA_Design::NewEvent(zx::Ref<zx::String> eventName) { s_NewEvent.Get<void (*)(Str)>()(eventName.Get()); }

void GA_Design::NewEvent(zx::Ref<zx::String> eventName, float eventValue)
{
    s_NewEventWithValue.Get<void (*)(Str, float)>()(eventName.Get(), eventValue);
}

void RegisterAnalyticsKitClasses(const char* image)
{
    // The client's design API sits in the namespace "GA.API" as the class "Design".
    zx::RegisterClass<GA_Design, zx::Object>(image, "GA.API", "Design");
}

} // namespace game

// Native bindings of the game's analytics client: design events handed to the analytics stand-in.
#include "Platform/Services/Analytics.h"
#include "Runtime/Export/InternalCallRegistration.h"

namespace
{
void GA_Design_CUSTOM_NewEvent(ICallString eventId) { services::Analytics::Get().NewDesignEvent(eventId.AsUTF8()); }
void GA_Design_CUSTOM_NewEventWithValue(ICallString eventId, float value)
{
    services::Analytics::Get().NewDesignEvent(eventId.AsUTF8(), value);
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "PlatformDependent/iPhonePlayer/ScriptBindings/GameAnalyticsInternalCalls.inc"
#undef INTERNAL_CALL

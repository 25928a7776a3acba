// The callback probe.
#include "Tools/SampleScripts/CallbackProbe.h"

#include "Platform/Zentrix/Runtime.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace sample
{
void CallbackProbe::Describe(zx::ClassBuilder<CallbackProbe>& b)
{
    b.Field("amount", &CallbackProbe::amount).Public();
    b.Field("received", &CallbackProbe::received).Public().NonSerialized();
    b.Field("receiveCount", &CallbackProbe::receiveCount).Public().NonSerialized();
    b.Method<&CallbackProbe::Receive>("Receive");
}

void CallbackProbe::Receive(int32_t value)
{
    received = value;
    ++receiveCount;
}

void RegisterCallbackProbe()
{
    zx::RegisterClass<CallbackProbe, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace, kCallbackProbeClass);
}
} // namespace sample

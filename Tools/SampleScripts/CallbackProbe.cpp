// The callback probe.
#include "Tools/SampleScripts/CallbackProbe.h"

#include "Platform/Zentrix/Runtime.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace sample
{
// Records callback deliveries: each of the three handlers raises receiveCount, and the two that
// take a value also overwrite received, so the count tells that a call came and received holds
// only the latest value.
void CallbackProbe::Describe(zx::ClassBuilder<CallbackProbe>& b)
{
    b.Field("amount", &CallbackProbe::amount).Public();
    b.Field("received", &CallbackProbe::received).Public().NonSerialized();
    b.Field("receiveCount", &CallbackProbe::receiveCount).Public().NonSerialized();
    b.Method<&CallbackProbe::Receive>("Receive");
    b.Method<&CallbackProbe::Count>("Count");
    b.Method<&CallbackProbe::ReceivePair>("ReceivePair");
}

void CallbackProbe::Receive(int32_t value)
{
    received = value;
    ++receiveCount;
}

void CallbackProbe::Count()
{
    ++receiveCount;
}

void CallbackProbe::ReceivePair(int32_t value, float scale)
{
    // The cast drops the fraction toward zero: 7 with scale 0.5 gives 3, and -7 gives -3.
    received = static_cast<int32_t>(static_cast<float>(value) * scale);
    ++receiveCount;
}

void RegisterCallbackProbe()
{
    zx::RegisterClass<CallbackProbe, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace, kCallbackProbeClass);
}
} // namespace sample

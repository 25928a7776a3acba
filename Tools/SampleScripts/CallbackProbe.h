// CallbackProbe: a sample of the game image that stored kit callbacks call. `Receive` notes the value it is
// given; `amount` is a stored value another callback's parameter can read.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace sample
{
const char* const kCallbackProbeClass = "CallbackProbe";

class CallbackProbe : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<CallbackProbe>& b);
    void Receive(int32_t value);
    void Count();
    void ReceivePair(int32_t value, float scale);

    int32_t amount;
    // What the callbacks delivered (run time only).
    int32_t received;
    int32_t receiveCount;
};

void RegisterCallbackProbe();
} // namespace sample

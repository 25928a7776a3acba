// Callback lists.
#include "Runtime/Containers/CallbackArray.h"

// Functions sit in fixed slots and run in slot order; a freed slot is reused, so a later
// registration can run earlier, and a function registered twice runs twice until Unregister clears
// both entries.
void CallbackArray::Register(FunctionType function)
{
    for (FunctionType& slot : m_Callbacks)
    {
        if (!slot)
        {
            slot = function;
            return;
        }
    }
}

void CallbackArray::Unregister(FunctionType function)
{
    for (FunctionType& slot : m_Callbacks)
        if (slot == function)
            slot = nullptr;
}

void CallbackArray::Invoke()
{
    for (FunctionType slot : m_Callbacks)
        if (slot)
            slot();
}

GlobalCallbacks& GlobalCallbacks::Get()
{
    // Constant-initialised: usable from any static constructor.
    static constinit GlobalCallbacks s_Callbacks;
    return s_Callbacks;
}

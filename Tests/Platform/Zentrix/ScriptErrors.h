// Test helper: the script exception a callable raises, as "Class: message".
#pragma once

#include <string>

#include "Platform/Zentrix/Exception.h"

// The class name and message of the script exception `f` raises, or "" when it raises none.
template <class F> std::string ErrorOf(F f)
{
    try
    {
        f();
    }
    catch (const zx::ScriptException& e)
    {
        return e.Get()->GetClass()->m_Name + ": " + e.Message();
    }
    return std::string();
}

// Test fixture for the script-facing classes: the script host fixture, plus helpers that run script code
// and report the script exception it raised, and that view a wrapper as a binding's argument form.
#pragma once

#include <bit>
#include <string>

#include "Platform/Zentrix/Exception.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"

// "Ns.Class: message" of the script exception `run` raised; "none" when it returned normally.
template<class F>
std::string ScriptExceptionOf(F&& run)
{
    try
    {
        run();
    }
    catch (const zx::ScriptException& e)
    {
        return e.Get()->GetClass()->FullName() + ": " + e.Message();
    }
    return "none";
}

// A wrapper as a binding receives it (every argument form is one pointer).
template<class Form>
Form AsArgument(ScriptingObjectPtr object)
{
    return std::bit_cast<Form>(object);
}

class ScriptApiFixture : public ScriptHostFixture
{
};

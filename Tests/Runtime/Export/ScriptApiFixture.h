// Test fixture for the script-facing classes: the script host fixture, plus helpers that run script code
// and report the script exception it raised, and that view a wrapper as a binding's argument form.
#pragma once

#include <bit>
#include <string>

#include "Platform/Zentrix/Exception.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tests/Runtime/Export/ApiTestScripts.h"
#include "Tests/Runtime/Mono/ScriptFrameFixture.h"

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

// The frame fixture (delayed calls, frames) with the API test scripts registered.
class ScriptApiFixture : public ScriptFrameFixture
{
protected:
    void SetUp() override
    {
        ScriptFrameFixture::SetUp();
        apitest::RegisterApiTestScripts();
        apitest::Calls().clear();
        apitest::DuringPing() = nullptr;
    }

    // The script-side handle of a native object.
    template<class T = api::Object>
    zx::Ref<T> Handle(::Object* object)
    {
        return zx::Ref<T>(static_cast<T*>(Scripting::ScriptingWrapperFor(object)));
    }
    zx::Ref<zx::SystemType> TypeOf(ScriptingClassPtr klass) { return zx::Ref<zx::SystemType>(zx::SystemType::For(klass)); }
    ScriptingClassPtr ApiTestClass(const char* name) { return GameClass("ApiTest", name); }
    // A Listener script on the game object, awoken as after loading.
    DuruZizezodov* AddListener(Velto::GameObject* go)
    {
        DuruZizezodov* script = AddScript(go, ApiTestClass("Listener"));
        script->AwakeFromLoad(kDefaultAwakeFromLoad);
        return script;
    }
    zx::Ref<apitest::Listener> ListenerOf(DuruZizezodov* script)
    {
        return zx::Ref<apitest::Listener>(static_cast<apitest::Listener*>(script->GetInstance()));
    }
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(apitest::Calls());
        return calls;
    }
};

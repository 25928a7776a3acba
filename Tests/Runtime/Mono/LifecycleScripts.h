// Script classes of the lifecycle and method-table tests: each records what reaches it as
// "<game object or behaviour name>:<method>" lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Routine.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace lifetest
{
// Gives tests small script classes whose methods leave a trace, so the order and number of engine
// callbacks can be compared as text. Record appends to the list returned by Calls(), and the two
// hooks let a test run its own code in the middle of a callback. RegisterLifecycleScripts has to
// be called before the classes are used by name. The classes after Receiver record nothing: what
// matters about them is the signatures and inheritance that a method table is built from.
std::vector<std::string>& Calls();
// Runs once per Update of a Spawner script, then is cleared; lets a test act from inside a callback.
std::function<void()>& OnSpawnerUpdate();
// Runs from the OnEnable of a SelfDestroyer script.
std::function<void(api::Object*)>& OnSelfDestroyerEnable();

// Appends "<name>:<what>" for the behaviour a script instance stands for.
void Record(api::Object* self, const char* what);

// Logs the common messages without acting on them, so the log shows the plain order in which they
// arrive.
class Recorder : public api::DuruZizezodov
{
public:
    void Awake() { Record(this, "Awake"); }
    void OnEnable() { Record(this, "OnEnable"); }
    void Start() { Record(this, "Start"); }
    void Update() { Record(this, "Update"); }
    void FixedUpdate() { Record(this, "FixedUpdate"); }
    void LateUpdate() { Record(this, "LateUpdate"); }
    void OnDisable() { Record(this, "OnDisable"); }
    void OnDestroy() { Record(this, "OnDestroy"); }
    void OnDidApplyAnimationProperties() { Record(this, "OnDidApplyAnimationProperties"); }
};

// Only Update: to watch execution order.
class Ticker : public api::DuruZizezodov
{
public:
    void Update() { Record(this, "Update"); }
};

// Adds no method of its own, so its Update is the inherited one; it gives a second class for
// comparing execution order.
class OtherTicker : public Ticker
{
};

// The messages besides Awake are there to show which of them still arrive after Awake has failed.
class ThrowingAwake : public api::DuruZizezodov
{
public:
    void Awake()
    {
        // Logged before the throw, so the line proves that Awake was entered.
        Record(this, "Awake");
        zx::Throw<zx::InvalidOperationException>("awake failed");
    }
    void OnEnable() { Record(this, "OnEnable"); }
    void Start() { Record(this, "Start"); }
    void OnDisable() { Record(this, "OnDisable"); }
};

// Switches itself off in Start, as a component that waits to be told to act does.
class StartDisabler : public api::DuruZizezodov
{
public:
    void Start()
    {
        // Logged before switching off, so an OnDisable caused by that comes after Start in the
        // log.
        Record(this, "Start");
        set_enabled(false);
    }
    void Update() { Record(this, "Update"); }
    void OnDisable() { Record(this, "OnDisable"); }
};

// Update runs the hook from OnSpawnerUpdate(), for example to add objects while the behaviours are
// being updated.
class Spawner : public api::DuruZizezodov
{
public:
    void Update();
};

// OnEnable hands its own instance to the hook, which can destroy it there; the log then shows
// whether Start still comes and when OnDestroy does.
class SelfDestroyer : public api::DuruZizezodov
{
public:
    void Awake() { Record(this, "Awake"); }
    void OnEnable();
    void Start() { Record(this, "Start"); }
    void OnDestroy() { Record(this, "OnDestroy"); }
};

// Main runs before Start; a constructor that throws still leaves an instance.
class MainAndStart : public api::DuruZizezodov
{
public:
    // Main is listed by name here, while Start and Update have no entry, just like the messages of
    // Recorder.
    static void Describe(zx::ClassBuilder<MainAndStart>& b) { b.Method<&MainAndStart::Main>("Main"); }
    void Ctor() { zx::Throw<zx::InvalidOperationException>("constructor failed"); }
    void Main() { Record(this, "Main"); }
    void Start() { Record(this, "Start"); }
    void Update() { Record(this, "Update"); }
};

// Has the same message names as a behaviour but derives from ScriptableObject, so an Update line
// in the log would show that the frame loop had reached an asset.
class Asset : public api::ScriptableObject
{
public:
    void Awake() { Record(this, "Awake"); }
    void OnEnable() { Record(this, "OnEnable"); }
    void Update() { Record(this, "Update"); }
    void OnDisable() { Record(this, "OnDisable"); }
    void OnDestroy() { Record(this, "OnDestroy"); }
};

// Calls with one argument.
class Receiver : public api::DuruZizezodov
{
public:
    // Each method has a different parameter type, so the logged name and value tell which method
    // was reached and what the argument became on the way.
    static void Describe(zx::ClassBuilder<Receiver>& b)
    {
        b.Method<&Receiver::TakeFloat>("TakeFloat");
        b.Method<&Receiver::TakeInt>("TakeInt");
        b.Method<&Receiver::TakeDouble>("TakeDouble");
        b.Method<&Receiver::TakeBool>("TakeBool");
        b.Method<&Receiver::TakeLong>("TakeLong");
        b.Method<&Receiver::TakeString>("TakeString");
        b.Method<&Receiver::TakeAny>("TakeAny");
        b.Method<&Receiver::TakeTwo>("TakeTwo");
        b.Method<&Receiver::Fail>("Fail");
    }
    void TakeFloat(float value);
    void TakeInt(int32_t value);
    void TakeDouble(double value);
    void TakeBool(bool value) { Record(this, value ? "TakeBool true" : "TakeBool false"); }
    void TakeLong(int64_t value) { Record(this, ("TakeLong " + std::to_string(value)).c_str()); }
    void TakeString(zx::Ref<zx::String> value);
    void TakeAny(zx::Ref<zx::Object> value);
    // Takes two parameters, the case that a call with one argument does not fit.
    void TakeTwo(int32_t, int32_t) { Record(this, "TakeTwo"); }
    // Throws without recording, so it leaves no line in Calls().
    void Fail() { zx::Throw<zx::InvalidOperationException>("failed on purpose"); }
};

// Method-table cases.
class TableBase : public api::DuruZizezodov
{
public:
    void Update() {}
    void LateUpdate() {}
};
// Mixes matching and differing signatures: Update hides the base's, LateUpdate is only inherited,
// and Awake takes a parameter that the other scripts' Awake does not have.
class TableScript : public TableBase
{
public:
    static void Describe(zx::ClassBuilder<TableScript>& b)
    {
        b.Method<&TableScript::OnAudioFilterRead>("OnAudioFilterRead");
    }
    void Update() {}
    // The co_yield makes this a coroutine that returns a Routine, where the other scripts have a
    // void Start.
    zx::Routine Start() { co_yield nullptr; }
    zx::Routine FixedUpdate() { co_yield nullptr; }
    void Awake(int32_t) {}
    void OnRenderImage(zx::Ref<api::Object>) {}
    void OnAudioFilterRead(zx::Ref<zx::Array<float>>, int32_t) {}
    void OnCollisionEnter(zx::Ref<api::Component>) {}
    void OnTriggerEnter(zx::Ref<api::Component>) {}
    void OnTriggerExit(zx::Ref<zx::Object>) {}
    void OnJointBreak(float) {}
    void OnApplicationPause(int32_t) {}
    void OnBecameVisible(int32_t) {}
    void OnBecameInvisible() {}
};
// The counterpart to TableScript with the signatures changed: the audio method takes a plain
// object instead of a float array, OnCollisionEnter takes nothing, and OnBecameInvisible is a
// coroutine.
class TableObjectFilter : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<TableObjectFilter>& b)
    {
        b.Method<&TableObjectFilter::OnAudioFilterRead>("OnAudioFilterRead");
    }
    void OnAudioFilterRead(zx::Ref<zx::Object>, int32_t) {}
    void OnCollisionEnter() {}
    zx::Routine OnBecameInvisible() { co_yield nullptr; }
};
// The pure virtual Fire makes the class abstract, so it can be registered and looked up but not
// instantiated.
class AbstractScript : public api::DuruZizezodov
{
public:
    virtual void Fire() = 0;
    void Update() {}
};
// Has an Update but derives from zx::Object, so the method name alone does not make it a
// behaviour.
class PlainClass : public zx::Object
{
public:
    void Update() {}
};

void RegisterLifecycleScripts();
}  // namespace lifetest

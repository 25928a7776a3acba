// Script classes the runtime tests register: one of every field kind, a base with a virtual
// method, an interface implementation and a value struct.
#pragma once

#include <stdexcept>

#include "Platform/Zentrix/Collections.h"
#include "Platform/Zentrix/List.h"

namespace zx
{
// Defines script classes whose members give the runtime one sample of many shapes: integers of
// each width, references, arrays, a list, a nested struct, an enum and a raw pointer, with
// virtual, hiding, static and throwing methods. Results differ by design so that a test can tell
// which body ran. ClassBuilder needs just a forward declaration, because the Describe functions
// take it by reference.
template <class T> class ClassBuilder;
}

namespace ztest
{

// A value struct with a reference inside: it is stored inline in its owner, so label lies within
// the owner's own memory.
struct NestedValue
{
    int32_t count;
    float weight;
    zx::Ref<zx::String> label;
};

// The gap is deliberate for tests: Angry is the second entry but has the value 2, so mixing up
// position and value shows.
enum class Mood : int32_t
{
    Calm = 0,
    Angry = 2,
};

class TestBase : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<TestBase>& b);
    // The override multiplies by ten, so Speak(3) gives 3 from this body and 30 from the derived
    // one.
    virtual int32_t Speak(int32_t x) { return x; }
    int32_t Shared() { return 1; }
    int32_t Only() { return 5; }

    int32_t baseValue;
};

class TestScript : public TestBase
{
public:
    static void Describe(zx::ClassBuilder<TestScript>& b);
    void Ctor()
    {
        i4 = 7;
        text = zx::Str("hello");
    }

    int32_t Speak(int32_t x) override { return x * 10; }
    int32_t Shared(int32_t x) { return x; }
    int32_t Add(int32_t a, int32_t b) { return a + b; }
    zx::Ref<zx::String> Greet(zx::Ref<zx::String> name);
    float Weigh(NestedValue v, float k) { return v.weight * k; }
    void Fail(zx::Ref<zx::String> message);
    void RaiseFromNative();
    // A plain C++ exception rather than a script exception, unlike Fail, so callers meet a type
    // that is not zx::ScriptException.
    void Crash() { throw std::runtime_error("native failure"); }
    // Both parameters are references, one to a value and one to an object reference, and both are
    // overwritten whatever the caller passed in.
    void Store(int32_t& out, zx::Ref<zx::String>& name)
    {
        out = 99;
        name = zx::Str("stored");
    }
    double Half(double v) { return v / 2; }
    static int32_t Twice(int32_t v) { return v * 2; }
    Mood GetMood() { return mood; }
    // The declared return type is the base, while the object behind it is still a TestScript.
    zx::Ref<TestBase> Self() { return zx::Ref<TestBase>(this); }
    void Update() { ++updates; }
    void OnPress(bool pressed) { flag = pressed; }

    bool flag;
    char16_t letter;
    int8_t i1;
    uint8_t u1;
    int16_t i2;
    uint16_t u2;
    int32_t i4;
    uint32_t u4;
    int64_t i8;
    uint64_t u8;
    float r4;
    double r8;
    zx::Ref<zx::String> text;
    NestedValue nested;
    zx::Ref<zx::Object> anything;
    zx::Ref<TestBase> other;
    zx::Ref<zx::Array<int32_t>> numbers;
    zx::Ref<zx::Array<zx::Ref<zx::String>>> words;
    zx::Ref<zx::List<float>> weights;
    Mood mood;
    void* handle;
    int32_t m_Secret;
    int32_t m_Hidden;
    int32_t m_Cache;
    int32_t updates;
    static inline zx::Ref<zx::String> s_Shared;
};

// Implements IEnumerator: counts from 1 to `limit`.
class Counter : public zx::Object, public zx::IEnumerator
{
public:
    static void Describe(zx::ClassBuilder<Counter>& b);
    void Ctor(int32_t limit) { m_Limit = limit; }
    // Increments before comparing, and relies on m_Current being 0 at the first call, since Ctor
    // sets just the limit. With a limit of 2 it returns true at 1 and 2, then false at 3, leaving
    // m_Current past the limit.
    bool MoveNext() override { return ++m_Current <= m_Limit; }
    zx::Ref<zx::Object> GetCurrent() override { return zx::Box(m_Current); }
    void Reset() override { m_Current = 0; }

    int32_t m_Current;
    int32_t m_Limit;
};

// Its script constructor throws.
class Grumpy : public zx::Object
{
public:
    void Ctor() { zx::Throw<zx::NotSupportedException>("grumpy"); }
};

// Registers the classes above once ("Assembly-CSharp.dll", global namespace).
void RegisterTestScripts();

} // namespace ztest

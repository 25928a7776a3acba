// Test fixture for the script host: the object model with a scene, the script runtime started, a test
// game image of script classes, and a script manager woken over the engine and game images.
#pragma once

#include <string>
#include <vector>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/StackTraceUtility.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"

namespace hosttest
{
// What the last call of Thrower.Record received.
struct Recorded
{
    int32_t i = 0;
    bool b = false;
    float f = 0;
    zx::Object* object = nullptr;
    int32_t arrayLength = -1;
    int32_t calls = 0;
};
inline Recorded& LastRecord()
{
    static Recorded s_Record;
    return s_Record;
}

// Script code of the test image ("Arcade" namespace of the game image).
class Thrower : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Thrower>& b)
    {
        b.Field("m_Count", &Thrower::m_Count);
        b.Static("s_Label", &Thrower::s_Label);
        b.Constant("kLimit", int32_t(3));
        b.Method<&Thrower::Explode>("Explode");
        b.Method<&Thrower::Record>("Record");
        b.Method<&Thrower::IsReady>("IsReady");
        b.Method<&Thrower::FailReady>("FailReady");
        b.Method<&Thrower::Raise>("Raise");
        b.Method<&Thrower::LogFromScript>("LogFromScript");
        b.Method<&Thrower::Single>("Single");
    }
    static void Explode(int32_t, float)
    {
        zx::StackFrame::SetLocation("Assets/Scripts/Thrower.cs", 42);
        zx::Throw<zx::ArgumentException>("bad throw");
    }
    static zx::Ref<zx::String> Record(int32_t i, bool b, float f, zx::Ref<zx::Object> o, zx::Ref<zx::Array<int32_t>> a)
    {
        Recorded& r = LastRecord();
        r.i = i;
        r.b = b;
        r.f = f;
        r.object = o.GetObject();
        r.arrayLength = a.IsNull() ? -1 : a->GetLength();
        ++r.calls;
        return zx::Str("recorded");
    }
    static bool IsReady() { return true; }
    static bool FailReady() { zx::Throw<zx::InvalidOperationException>("not ready"); }
    // Raises through the backend's helpers, as internal calls do.
    static void Raise(int32_t which);
    static void LogFromScript(int32_t mode)
    {
        zx::StackFrame::SetLocation("Assets/Scripts/Thrower.cs", 7);
        DebugStringToFile("from script", 0, "Thrower.cs", 12, mode);
    }
    void Single(int32_t) {}
    int32_t m_Count;
    static inline zx::Ref<zx::String> s_Label;
};

class BaseActor : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<BaseActor>& b)
    {
        b.Method<&BaseActor::Tick>("Tick");
        b.Method<&BaseActor::OnlyInBase>("OnlyInBase");
        b.Method<&BaseActor::Make>("Make");
    }
    void Tick() {}
    void OnlyInBase() {}
    static void Make() {}
};
class DerivedActor : public BaseActor
{
public:
    static void Describe(zx::ClassBuilder<DerivedActor>& b) { b.Method<&DerivedActor::Tick>("Tick"); }
    void Tick(int32_t) {}
};

class IScoreListener
{
public:
    virtual ~IScoreListener() = default;
};
class ScoreKeeper : public api::DuruZizezodov, public IScoreListener
{
public:
    static void Describe(zx::ClassBuilder<ScoreKeeper>& b) { b.Implements<IScoreListener>(); }
};
class Spawner : public api::DuruZizezodov {};
// A game script named like a native class.
class CameraScript : public api::DuruZizezodov {};

void RegisterTestImage();
} // namespace hosttest

class ScriptHostFixture : public SceneFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A script manager over the given assemblies, woken as after loading.
    MonoManager* MakeManager(const std::vector<std::string>& assemblies);
    ScriptingClassPtr EngineClass(const char* name) { return zentrix_class_from_name(EngineImage(), "VeltoEngine", name); }
    ScriptingClassPtr GameClass(const char* nameSpace, const char* name)
    {
        return zentrix_class_from_name(zx::GetImage(zx::kGameImageName), nameSpace, name);
    }
    static ScriptingImagePtr EngineImage() { return zx::GetImage(zx::kEngineImageName); }
    // A script behaviour of the given script class, with its instance, on the game object.
    DuruZizezodov* AddScript(Velto::GameObject* go, ScriptingClassPtr klass);

    MonoManager* m_Manager = nullptr;
};

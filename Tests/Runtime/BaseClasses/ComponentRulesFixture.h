// Test fixture for adding, destroying and cloning components: the scene fixture (with the real rigid body,
// box and sphere colliders and joint base) plus stand-ins for the other physics, rendering, audio and
// camera classes the component rules name, a component with references, an asset class, and a scripted
// stand-in for the script host.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ComponentScriptHost.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestClassIDs.h"

// Runs when any stand-in component is told it will be destroyed (re-entrant destroy cases).
inline std::function<void(Velto::Component&)>& OnWillDestroyHook()
{
    // The static lives in an inline function, so every source file shares one hook. It outlives a
    // test, which is why the fixture empties it in both SetUp and TearDown.
    static std::function<void(Velto::Component&)> s_Hook;
    return s_Hook;
}

// A stand-in for the engine class with identifier ID; records "Class:willDestroy" in the scene events.
template<int ID, class Base>
class StandIn : public Base
{
public:
    typedef Base Super;
    StandIn(ObjectMemLabel label, ObjectCreationMode mode) : Base(label, mode) {}
    static constexpr int GetClassIDStatic() { return ID; }
    // Overrides the identifier given by Base, so in a stack such as TestMeshRenderer on
    // TestRenderer the outermost identifier is the one reported.
    int GetClassIDVirtualInternal() const override { return ID; }
    void WillDestroyComponent() override
    {
        SceneEvents().push_back(std::string(Object::GetClassName()) + ":willDestroy");
        // Calling an empty std::function throws, so the hook is tested first.
        if (OnWillDestroyHook())
            OnWillDestroyHook()(*this);
    }
};

// The second argument is the C++ base and becomes Super, so these chains have to follow the
// derivation that the component rules are checked against, for example HingeJoint2D,
// AnchoredJoint2D, Joint2D, Behaviour.
typedef StandIn<kRendererClassID, Velto::Component> TestRenderer;
typedef StandIn<kMeshRendererClassID, TestRenderer> TestMeshRenderer;
typedef StandIn<kMeshFilterClassID, Velto::Component> TestMeshFilter;
typedef StandIn<kSpriteRendererClassID, TestRenderer> TestSpriteRenderer;
typedef StandIn<kTextMeshClassID, Velto::Component> TestTextMesh;
typedef StandIn<kCameraClassID, Behaviour> TestCamera;
typedef StandIn<kGUILayerClassID, Behaviour> TestGUILayer;
typedef StandIn<kRigidbody2DClassID, Velto::Component> TestRigidbody2D;
typedef StandIn<kJoint2DClassID, Behaviour> TestJoint2D;
typedef StandIn<kAnchoredJoint2DClassID, TestJoint2D> TestAnchoredJoint2D;
typedef StandIn<kHingeJoint2DClassID, TestAnchoredJoint2D> TestHingeJoint2D;
// Serves as the C++ base of TestHingeJoint; RegisterExtraClasses does not register it.
typedef StandIn<kJointClassID, Velto::Component> TestJoint;
typedef StandIn<kHingeJointClassID, TestJoint> TestHingeJoint;
typedef StandIn<kCollider2DClassID, Behaviour> TestCollider2D;
typedef StandIn<kAnimationClassID, Behaviour> TestAnimation;
typedef StandIn<kAudioBehaviourClassID, Behaviour> TestAudioBehaviour;
typedef StandIn<kAudioSourceClassID, TestAudioBehaviour> TestAudioSource;
typedef StandIn<kAudioListenerClassID, TestAudioBehaviour> TestAudioListener;
typedef StandIn<kAudioFilterClassID, Behaviour> TestAudioFilter;
typedef StandIn<kAudioLowPassFilterClassID, TestAudioFilter> TestAudioLowPassFilter;
typedef StandIn<kCanvasClassID, Behaviour> TestCanvas;

// A behaviour of its own class holding references and a value, copied by the cloner.
class ReferencingComponent : public Behaviour
{
public:
    typedef Behaviour Super;
    // Ties the test's own identifier to a name and to a base identifier; that base has to agree
    // with Super.
    static constexpr ClassIDTableEntry kClassEntry{kReferencingComponentClassID, "ReferencingComponent", kBehaviourClassID,
                                                   false};
    ReferencingComponent(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    static constexpr int GetClassIDStatic() { return kReferencingComponentClassID; }
    int GetClassIDVirtualInternal() const override { return kReferencingComponentClassID; }
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        // The base class finishes first, so the event means that its part of the awake is done.
        // The mode is appended as a number: mode 3 on "Holder" would read "Holder:light-awake3".
        Super::AwakeFromLoad(mode);
        SceneEvents().push_back(std::string(GetName()) + ":light-awake" + std::to_string(mode));
    }
    DECLARE_OBJECT_SERIALIZE()

    PPtr<Object> m_Target;
    PPtr<Object> m_Outside;
    int32_t m_Value = 0;
};

// An asset class of its own with one stored value.
class TestMaterial : public NamedObject
{
public:
    typedef NamedObject Super;
    // As above, the base identifier in the entry matches Super.
    static constexpr ClassIDTableEntry kClassEntry{kTestMaterialClassID, "TestMaterial", kNamedObjectClassID, false};
    TestMaterial(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    static constexpr int GetClassIDStatic() { return kTestMaterialClassID; }
    int GetClassIDVirtualInternal() const override { return kTestMaterialClassID; }
    DECLARE_OBJECT_SERIALIZE()

    int32_t m_Shininess = 0;
};

// A script host whose classes are described by the test.
class FakeScriptHost : public IComponentScriptHost
{
public:
    // Plain data that a test fills in after AddClass; the host reads it at each call, so later
    // changes take effect at once.
    struct Class
    {
        std::string name;
        std::string nameSpace;
        // Not owned. The chain must end in null, since the methods below follow it until then and
        // a cycle would keep them looping.
        Class* base = nullptr;
        bool disallowMultiple = false;
        // Only what this class itself asks for; RequiredComponentsOf adds the needs of the bases.
        std::vector<Class*> required;
        // While this is null the class cannot be found by name and FindScriptForClass gives null
        // for it.
        MonoScript* script = nullptr;
        int typeCode = 0;
        int nativeClassID = -1;  // the native class this script-side class stands for
    };

    // A handle is just the address of a Class under another type, and is not to be dereferenced as
    // a ScriptingClass. FromHandle is the exact inverse, null stays null, and equal handles mean
    // the same class.
    static ScriptingClass* Handle(Class* klass) { return reinterpret_cast<ScriptingClass*>(klass); }
    static Class* FromHandle(ScriptingClass* klass) { return reinterpret_cast<Class*>(klass); }

    Class* AddClass(const std::string& name, Class* base = nullptr, const std::string& nameSpace = "")
    {
        // Each class is allocated on its own, so pointers and handles already given out stay valid
        // when the vector grows. They last as long as the host.
        m_Classes.push_back(std::make_unique<Class>());
        Class* klass = m_Classes.back().get();
        klass->name = name;
        klass->nameSpace = nameSpace;
        klass->base = base;
        return klass;
    }

    MonoScript* FindScriptForClass(ScriptingClass* klass) override { return klass ? FromHandle(klass)->script : nullptr; }
    MonoScript* FindScriptByClassName(const char* className) override
    {
        // Classes are tried in the order they were added and the namespace is not compared, so of
        // two scripted classes with the same name the earlier one is found.
        for (auto& klass : m_Classes)
            if (klass->script && klass->name == className)
                return klass->script;
        return nullptr;
    }
    ScriptingClass* GetScriptClass(MonoScript& script) override
    {
        // The reverse of FindScriptForClass, matching scripts by address; a script that no class
        // names gives null.
        for (auto& klass : m_Classes)
            if (klass->script == &script)
                return Handle(klass.get());
        return nullptr;
    }
    // Precondition: the script belongs to one of the added classes.
    int GetScriptTypeCode(MonoScript& script) override { return FromHandle(GetScriptClass(script))->typeCode; }
    const char* GetScriptName(MonoScript& script) override { return script.GetName(); }
    bool IsEditorScript(MonoScript& script) override { return script.IsEditorScript(); }
    ScriptingClass* ClassForNativeClassID(int classID) override
    {
        for (auto& klass : m_Classes)
            if (klass->nativeClassID == classID)
                return Handle(klass.get());
        return nullptr;
    }
    // A null class gives an empty name, whereas GetClassNamespace needs a real class. Both return
    // pointers into the class's own strings, valid until that string changes.
    const char* GetClassName(ScriptingClass* klass) override { return klass ? FromHandle(klass)->name.c_str() : ""; }
    const char* GetClassNamespace(ScriptingClass* klass) override { return FromHandle(klass)->nameSpace.c_str(); }
    bool IsSubclassOf(ScriptingClass* klass, ScriptingClass* base) override
    {
        // Starts at the class itself, so a class counts as a subclass of itself. A null class or a
        // null base gives false.
        for (Class* c = FromHandle(klass); c; c = c->base)
            if (c == FromHandle(base))
                return true;
        return false;
    }
    ScriptingClass* GetParentTypeDisallowingMultipleInclusion(ScriptingClass* klass) override
    {
        // Example: A derives from B and B from C, with B and C both marked. Asking for A passes B
        // and ends with C. With no marked class the result stays null.
        Class* found = nullptr;
        for (Class* c = FromHandle(klass); c; c = c->base)
            if (c->disallowMultiple)
                found = c;  // the last one walking up is the one nearest the script-behaviour base
        return Handle(found);
    }
    void RequiredComponentsOf(ScriptingClass* klass, std::vector<ScriptingClass*>& out) override
    {
        // Appends to the list without clearing it: the class's own needs first, then those of each
        // base. A class required at two levels appears twice.
        for (Class* c = FromHandle(klass); c; c = c->base)
            for (Class* need : c->required)
                out.push_back(Handle(need));
    }
    ScriptingClass* GetInstanceClass(Behaviour& behaviour) override
    {
        // Uses find, not the index operator, so that asking about an unknown behaviour does not
        // add an entry for it.
        auto it = instances.find(&behaviour);
        return it == instances.end() ? nullptr : Handle(it->second);
    }
    void SetScript(Behaviour& behaviour, MonoScript* script) override
    {
        // The cast is unchecked, so the behaviour has to be a DuruZizezodov, and the script must
        // not be null because it is dereferenced below. SetClass, in contrast, changes only the
        // map.
        static_cast<DuruZizezodov&>(behaviour).SetScriptReference(PPtr<MonoScript>(script));
        instances[&behaviour] = FromHandle(GetScriptClass(*script));
    }
    void SetClass(Behaviour& behaviour, ScriptingClass* klass) override { instances[&behaviour] = FromHandle(klass); }
    void SetScriptingDataFrom(Behaviour& clone, Behaviour& source) override
    {
        // A source without an entry gives the clone a null class, which GetInstanceClass reports
        // just like a missing entry.
        instances[&clone] = instances[&source];
    }
    // The presence of the key decides, not the bool stored with it.
    bool HasRunWillDestroy(Behaviour& behaviour) override { return willDestroyRun.count(&behaviour) != 0; }

    std::map<Behaviour*, Class*> instances;
    std::map<Behaviour*, bool> willDestroyRun;

private:
    std::vector<std::unique_ptr<Class>> m_Classes;
};

class ComponentRulesFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        // Drops rule tables left from an earlier test, because their content depends on which
        // classes are registered: pairs that name an unregistered class are skipped.
        ComponentRequirements::StaticDestroy();
        SceneFixture::SetUp();
        OnWillDestroyHook() = nullptr;
    }
    void TearDown() override
    {
        // Hook and script host are detached before the base teardown, so that nothing it destroys
        // can call into a lambda or a host belonging to the finished test.
        OnWillDestroyHook() = nullptr;
        SetComponentScriptHost(nullptr);
        SceneFixture::TearDown();
        ComponentRequirements::StaticDestroy();
    }

    // Where a base and its derived classes are both listed, the base comes first, as with
    // TestJoint2D, TestAnchoredJoint2D and TestHingeJoint2D.
    void RegisterExtraClasses() override
    {
        Register<TestRenderer>();
        Register<TestMeshRenderer>();
        Register<TestSpriteRenderer>();
        Register<TestTextMesh>();
        Register<TestCamera>();
        Register<TestGUILayer>();
        Register<TestRigidbody2D>();
        Register<TestJoint2D>();
        Register<TestAnchoredJoint2D>();
        Register<TestHingeJoint2D>();
        Register<TestHingeJoint>();
        Register<TestCollider2D>();
        Register<TestAnimation>();
        Register<TestAudioBehaviour>();
        Register<TestAudioSource>();
        Register<TestAudioListener>();
        Register<TestAudioFilter>();
        Register<TestAudioLowPassFilter>();
        Register<TestCanvas>();
        Register<ReferencingComponent>();
        Register<TestMaterial>();
        Register<TestMeshFilter>();
    }

    // Most of these doubles take the place of a class of the build's list, a few have identifiers of
    // their own; the report of a replaced class is the only line recording may log.
    template<class T>
    static void Register()
    {
        LogCapture cap;
        RegisterInitializeClassCallback(T::GetClassIDStatic(), &RegisterClassWithSuper<T>, nullptr, nullptr, nullptr);
        // An identifier new to the registry logs nothing (0 equals 0) and a replaced one logs this
        // line once (1 equals 1). Any other message makes the two counts differ, and a second
        // report breaks the limit of one.
        const std::string replaced = "ClassID: " + std::to_string(T::GetClassIDStatic()) + " is already registered.";
        EXPECT_EQ(cap.Count(), cap.CountContaining(replaced)) << cap.All();
        EXPECT_GE(1u, cap.Count()) << cap.All();
    }

    static std::vector<int> ClassIDsOf(const Velto::GameObject& go)
    {
        // Keeps the component order of the game object, so a test can check positions as well as
        // presence.
        std::vector<int> ids;
        for (int i = 0; i < go.GetComponentCount(); ++i)
            ids.push_back(go.GetComponentClassIDAtIndex(i));
        return ids;
    }
};

// EventDelegate: a callback that can be stored with a component. It names a method of a script component by
// target and name, with parameters whose values are read at call time, or wraps a delegate given from code.
// Controls keep ordered lists of these and run them through the static list operations.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/List.h"
#include "Platform/Zentrix/String.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class EventDelegate : public zx::Object
{
public:
    using Callback = zx::Callback<void()>;

    // One argument of a stored call: a member of an engine object read at call time, the object itself, or a
    // fixed value set from code.
    class Parameter : public zx::Object
    {
    public:
        static void Describe(zx::ClassBuilder<Parameter>& b);
        void Ctor();
        void Ctor(zx::Ref<api::Object> source, zx::Ref<zx::String> memberName);
        void Ctor(zx::Ref<zx::Object> fixedValue);

        // The fixed value when set; else the named public property or field of `obj` (looked up once);
        // else `obj` itself.
        zx::Ref<zx::Object> get_value();
        // get_value for an argument passed on by copy: a value field's value comes in a box the parameter
        // keeps and fills again at each call, so a stored call boxes nothing per frame.
        zx::Ref<zx::Object> ValueForCopy();
        // Finds the named property or field of `obj` the first time, and again when `obj` has been given an
        // object of another class: what was found belongs to the class it was found on.
        void LookUpMember();
        bool NeedsLookUp() const;
        void set_value(zx::Ref<zx::Object> v) { mValue = v; }
        // The fixed value's class, else `obj`'s class, else the void class.
        zx::Class* get_type();

        zx::Ref<api::Object> obj;
        zx::Ref<zx::String> field;
        zx::Ref<zx::Object> mValue;
        zx::Class* expectedType;
        bool cached;
        zx::Method* propInfo;
        zx::Field* fieldInfo;
        zx::Ref<zx::Object> mScratch;
        // Of the field found, what a direct call reads: its place (a static's address, else the offset in
        // `obj`) and the class of what it holds.
        const void* mFieldStaticAddress = nullptr;
        uint32_t mFieldOffset = 0;
        bool mFieldStatic = false;
        zx::Class* mFieldClass = nullptr;
        zx::Class* mLookedUpClass = nullptr;
    };
    using ParameterArray = zx::Array<zx::Ref<Parameter>>;
    using List = zx::List<zx::Ref<EventDelegate>>;
    // More stored parameter records than this, and more than the method takes, mark a damaged entry.
    static constexpr int32_t kMaxStoredParameters = 64;

    static void Describe(zx::ClassBuilder<EventDelegate>& b);
    void Ctor();
    void Ctor(zx::Ref<Callback> call);
    void Ctor(zx::Ref<api::DuruZizezodov> target, zx::Ref<zx::String> methodName);

    zx::Ref<api::DuruZizezodov> get_target() { return mTarget; }
    void set_target(zx::Ref<api::DuruZizezodov> value);
    zx::Ref<zx::String> get_methodName() { return mMethodName; }
    void set_methodName(zx::Ref<zx::String> value);
    zx::Ref<ParameterArray> get_parameters();
    bool get_isValid();
    bool get_isEnabled();

    void Set(zx::Ref<Callback> call);
    void Set(zx::Ref<api::DuruZizezodov> target, zx::Ref<zx::String> methodName);
    void Clear();
    // Runs the callback; false when there is nothing to call or the call's arguments were refused.
    bool Execute();

    bool Equals(zx::Ref<zx::Object> other) override;
    int32_t GetHashCode() override;
    zx::Ref<zx::String> ToString() override;

    static zx::Ref<zx::String> GetMethodName(zx::Ref<Callback> callback);
    static bool IsValid(zx::Ref<Callback> callback);
    static bool IsValid(zx::Ref<List> list);
    static void Execute(zx::Ref<List> list);
    static zx::Ref<EventDelegate> Set(zx::Ref<List> list, zx::Ref<Callback> callback);
    static void Set(zx::Ref<List> list, zx::Ref<EventDelegate> del);
    static zx::Ref<EventDelegate> Add(zx::Ref<List> list, zx::Ref<Callback> callback);
    static zx::Ref<EventDelegate> Add(zx::Ref<List> list, zx::Ref<Callback> callback, bool oneShot);
    static void Add(zx::Ref<List> list, zx::Ref<EventDelegate> ev);
    static void Add(zx::Ref<List> list, zx::Ref<EventDelegate> ev, bool oneShot);
    static bool Remove(zx::Ref<List> list, zx::Ref<Callback> callback);
    static bool Remove(zx::Ref<List> list, zx::Ref<EventDelegate> ev);

    // The resolved method, none while unresolved.
    zx::Method* GetResolvedMethod() const { return mMethod; }
    zx::Ref<Callback> GetCachedCallback() const { return mCachedCallback; }
    bool IsRawDelegate() const { return mRawDelegate; }

    zx::Ref<api::DuruZizezodov> mTarget;
    zx::Ref<zx::String> mMethodName;
    zx::Ref<ParameterArray> mParameters;
    bool oneShot;

private:
    void Cache();
    // The call with parameters when every argument is a fixed value or a public field that the method takes
    // as it is (no conversion, no by-reference parameter): the values go straight to the invoker. False, with
    // nothing read or called, when an argument needs the checked path.
    // Inlined into the list's loop and Execute(): a list's entries mostly take it, and a call level per entry
    // is a good part of its cost. `inListScope`: the caller holds the runtime for the whole list.
    [[gnu::always_inline]] bool ExecuteDirect(int32_t count, bool inListScope = false);
    bool EqualsCallback(const zx::Ref<Callback>& callback);
    void LogArgumentError(zx::Object* error);

    // What the direct call needs of one of the resolved method's parameters, read from its type once.
    struct DirectParameter
    {
        zx::Class* klass;
        uint32_t size;
        bool reference;
    };
    static constexpr int32_t kDirectArguments = 8;
    // The direct call's view of mMethod's parameters; false when the method can only take the checked path.
    [[gnu::always_inline]] bool PrepareDirect();
    void ReadDirectParameters();

    zx::Ref<Callback> mCachedCallback;
    bool mRawDelegate;
    bool mCached;
    zx::Method* mMethod;
    zx::Ref<zx::Array<zx::Ref<zx::Object>>> mArgs;
    // The method mDirect was read from (none: not read since the last resolution), and whether it can be
    // called directly at all.
    zx::Method* mDirectMethod = nullptr;
    bool mDirectUsable = false;
    int32_t mDirectCount = 0;
    DirectParameter mDirect[kDirectArguments];
};
} // namespace kit

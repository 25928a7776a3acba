// Stored callbacks: resolution by name through the runtime's class records, reflective calls with checked
// arguments, and the list operations controls run their callbacks with.
#include "WidgetKit/Interaction/EventDelegate.h"

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Runtime.h"
#include "Platform/Zentrix/CheckedInvoke.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "WidgetKit/Internal/ScriptMembers.h"

namespace kit
{
namespace
{
// Methods a stored name may reach: registered instance methods that can be called, never constructors.
bool IsStorableMethod(const zx::Method* method, const std::string& name)
{
    // Constructor names such as .ctor start with a dot, which is what the last test looks for; the
    // empty test before it protects name[0].
    return method->name == name && !method->IsStatic() && !method->isGeneric && method->invoker != nullptr &&
           !name.empty() && name[0] != '.';
}

bool SameParameters(const zx::Method* a, const zx::Method* b)
{
    if (a->params.size() != b->params.size())
        return false;
    for (size_t i = 0; i < a->params.size(); ++i)
    {
        const zx::Type* pa = a->params[i];
        const zx::Type* pb = b->params[i];
        // A parameter whose type is missing counts as different even from another missing one, so
        // such a method neither hides an inherited one nor is hidden.
        if (!pa || !pb || pa->klass != pb->klass || pa->byRef != pb->byRef)
            return false;
    }
    return true;
}

// The one method of that name a class offers: its own of any access plus the public and protected ones it
// inherits (an override counts once). Several such methods make the name ambiguous at that class, and the
// search moves on to the base class, as does finding none.
zx::Method* FindDelegateMethod(zx::Class* klass, const std::string& name)
{
    std::vector<zx::Method*> candidates;
    for (zx::Class* c = klass; c; c = c->m_Parent)
    {
        // The candidates are gathered anew for each class on the way up. If a class declares a
        // private OnTap(int) and its base a public OnTap(), the derived class offers two and is
        // passed over, and the base then offers just OnTap(), which is returned.
        candidates.clear();
        for (zx::Method* method : c->m_Methods)
            if (IsStorableMethod(method, name))
                candidates.push_back(method);
        for (zx::Class* base = c->m_Parent; base; base = base->m_Parent)
            for (zx::Method* method : base->m_Methods)
            {
                // The low three flag bits hold the access. A base's private method is skipped
                // while the search stands at a derived class, but counts as that base's own once
                // the search reaches it.
                if (!IsStorableMethod(method, name) || (method->flags & 7u) == zx::kMethodPrivate)
                    continue;
                // Bases are walked from the nearest up, so the override is already among the
                // candidates when the method it overrides comes by, and the override is the one
                // kept.
                bool hidden = false;
                for (zx::Method* seen : candidates)
                    hidden = hidden || SameParameters(seen, method);
                if (!hidden)
                    candidates.push_back(method);
            }
        if (candidates.size() == 1)
            return candidates.front();
    }
    return nullptr;
}

[[noreturn]] void RethrowDelegateError(zx::Object* error)
{
    // The runtime's calls hand a script error back through a pointer; from here on it travels as a
    // throw.
    zx::Throw(zx::Ref<zx::Exception>(zx::DynamicAs<zx::Exception>(error)));
}

std::string DelegateTypeText(const zx::Class* klass, bool byRef)
{
    return (klass ? klass->m_Name : std::string("Void")) + (byRef ? "&" : "");
}

void LogDelegateError(const std::string& text, const zx::Ref<api::DuruZizezodov>& context)
{
    api::Debug::LogError(zx::Ref<zx::Object>(zx::Str(text).GetObject()), zx::Ref<api::Object>(context.Get()));
}
} // namespace

// ---- Parameter -----------------------------------------------------------------------------------

void EventDelegate::Parameter::Describe(zx::ClassBuilder<Parameter>& b)
{
    b.Serializable();
    b.Field("obj", &Parameter::obj).Public();
    b.Field("field", &Parameter::field).Public();
    b.Field("mValue", &Parameter::mValue).NonSerialized();
    b.Field("cached", &Parameter::cached).Public().NonSerialized();
    b.Field("mScratch", &Parameter::mScratch).NonSerialized();
    b.Method<&Parameter::get_value>("get_value");
    b.Method<&Parameter::set_value>("set_value");
}

void EventDelegate::Parameter::Ctor()
{
    // Void stands here until Cache writes in the class of the method's parameter.
    expectedType = zx::Core().voidClass;
}

void EventDelegate::Parameter::Ctor(zx::Ref<api::Object> source, zx::Ref<zx::String> memberName)
{
    obj = source;
    field = memberName;
    expectedType = zx::Core().voidClass;
}

void EventDelegate::Parameter::Ctor(zx::Ref<zx::Object> fixedValue)
{
    // A fixed value takes precedence over obj and field wherever this record is read.
    mValue = fixedValue;
    expectedType = zx::Core().voidClass;
}

zx::Ref<zx::Object> EventDelegate::Parameter::ValueForCopy()
{
    // Execute asks for this only when a value type is passed by copy. The callee then never holds
    // the box itself, so a field can be read into this record's own mScratch. Fixed values and
    // properties take the ordinary way through get_value.
    if (mValue.IsNull())
    {
        LookUpMember();
        if (!propInfo && fieldInfo)
            return ReadFieldInto(fieldInfo, obj.GetObject(), mScratch);
    }
    return get_value();
}

bool EventDelegate::Parameter::NeedsLookUp() const
{
    // obj is a public field and can be pointed at an object of another class without cached being
    // cleared. The old offset would then read the wrong memory, so the class is compared as well.
    // A changed field name is not noticed here; for that, cached has to be cleared.
    return !cached || (obj ? obj.GetObject()->GetClass() : nullptr) != mLookedUpClass;
}

void EventDelegate::Parameter::LookUpMember()
{
    if (NeedsLookUp())
    {
        // Set before the search, so a name that finds nothing is not searched for again on each
        // call.
        cached = true;
        propInfo = nullptr;
        fieldInfo = nullptr;
        mLookedUpClass = obj ? obj.GetObject()->GetClass() : nullptr;
        // Only members the class registers as public can be read, so stored data reaches nothing else.
        if (obj && !zx::String::IsNullOrEmpty(field))
        {
            zx::Class* klass = mLookedUpClass;
            const std::string name = zx::ToUtf8(field);
            // A public getter wins over a field of the same name.
            propInfo = FindPublicGetter(klass, name);
            if (!propInfo)
                fieldInfo = FindPublicField(klass, name);
        }
        // These copies let ExecuteDirect read the value straight from memory: a static field from
        // its fixed address, an instance field from the start of the object plus its offset.
        mFieldStatic = fieldInfo && (fieldInfo->flags & zx::kFieldStatic);
        mFieldStaticAddress = mFieldStatic ? fieldInfo->staticAddress : nullptr;
        mFieldOffset = fieldInfo && !mFieldStatic ? fieldInfo->offset : 0;
        mFieldClass = fieldInfo && fieldInfo->type ? fieldInfo->type->klass : nullptr;
    }
}

zx::Ref<zx::Object> EventDelegate::Parameter::get_value()
{
    // The order decides what is passed: the fixed value, then the property, then the field. A
    // record whose member is not named or not found passes obj itself, and an empty record passes
    // null.
    if (!mValue.IsNull())
        return mValue;
    LookUpMember();
    if (propInfo)
    {
        ZentrixException* error = nullptr;
        zx::Ref<zx::Object> result(zentrix_runtime_invoke(propInfo, obj.GetObject(), nullptr, &error));
        if (error)
            RethrowDelegateError(error);
        return result;
    }
    if (fieldInfo)
        return ReadField(fieldInfo, obj.GetObject());
    if (obj)
        return zx::Ref<zx::Object>(obj.GetObject());
    return nullptr;
}

zx::Class* EventDelegate::Parameter::get_type()
{
    // Answers from the objects at hand without running a getter, so describing a refused call in
    // the log cannot raise another script error.
    if (!mValue.IsNull())
        return mValue.GetObject()->GetClass();
    if (!obj)
        return zx::Core().voidClass;
    return obj.GetObject()->GetClass();
}

// ---- EventDelegate -------------------------------------------------------------------------------

void EventDelegate::Describe(zx::ClassBuilder<EventDelegate>& b)
{
    b.Serializable();
    b.Field("mTarget", &EventDelegate::mTarget).SerializeField();
    b.Field("mMethodName", &EventDelegate::mMethodName).SerializeField();
    b.Field("mParameters", &EventDelegate::mParameters).SerializeField();
    b.Field("oneShot", &EventDelegate::oneShot).Public();
    // The fields from here on hold resolved state and are not saved. Cache rebuilds it from
    // target, name and parameters; a raw delegate has no such source, so it is not carried over in
    // saved data.
    b.Field("mCachedCallback", &EventDelegate::mCachedCallback).NonSerialized();
    b.Field("mRawDelegate", &EventDelegate::mRawDelegate).NonSerialized();
    b.Field("mCached", &EventDelegate::mCached).NonSerialized();
    b.Field("mArgs", &EventDelegate::mArgs).NonSerialized();
    b.Method<&EventDelegate::get_target>("get_target");
    b.Method<&EventDelegate::set_target>("set_target");
    b.Method<&EventDelegate::get_methodName>("get_methodName");
    b.Method<&EventDelegate::set_methodName>("set_methodName");
    b.Method<&EventDelegate::get_parameters>("get_parameters");
    b.Method<&EventDelegate::get_isValid>("get_isValid");
    b.Method<&EventDelegate::get_isEnabled>("get_isEnabled");
    b.Method<&EventDelegate::Clear>("Clear");
    b.Method<static_cast<bool (EventDelegate::*)()>(&EventDelegate::Execute)>("Execute");
}

void EventDelegate::Ctor() {}

void EventDelegate::Ctor(zx::Ref<Callback> call)
{
    Set(call);
}

void EventDelegate::Ctor(zx::Ref<api::DuruZizezodov> target, zx::Ref<zx::String> methodName)
{
    Set(target, methodName);
}

void EventDelegate::set_target(zx::Ref<api::DuruZizezodov> value)
{
    // What was resolved for the old target goes with it, the parameter records included, so
    // parameters have to be filled in after the target and the method name are set.
    mTarget = value;
    mCachedCallback = nullptr;
    mRawDelegate = false;
    mCached = false;
    mMethod = nullptr;
    mParameters = nullptr;
}

void EventDelegate::set_methodName(zx::Ref<zx::String> value)
{
    // Target and name may be set in either order, since nothing is looked up until the entry is
    // next used.
    mMethodName = value;
    mCachedCallback = nullptr;
    mRawDelegate = false;
    mCached = false;
    mMethod = nullptr;
    mParameters = nullptr;
}

zx::Ref<EventDelegate::ParameterArray> EventDelegate::get_parameters()
{
    // Resolving first gives the array the length of the method's parameter list. For a method
    // without parameters the result is null.
    if (!mCached)
        Cache();
    return mParameters;
}

bool EventDelegate::get_isValid()
{
    if (!mCached)
        Cache();
    // A live target and a non-empty name are enough. An entry whose name matches no method is
    // still valid, and Execute is where it gives false.
    return (mRawDelegate && !mCachedCallback.IsNull()) || (mTarget && !zx::String::IsNullOrEmpty(mMethodName));
}

bool EventDelegate::get_isEnabled()
{
    if (!mCached)
        Cache();
    // A raw delegate has no component whose enabled state could be asked, so it counts as enabled.
    if (mRawDelegate && !mCachedCallback.IsNull())
        return true;
    if (!mTarget)
        return false;
    return mTarget->get_enabled();
}

void EventDelegate::Set(zx::Ref<Callback> call)
{
    // Clearing comes first, so a null or invalid callback leaves an empty entry and not the
    // previous one.
    Clear();
    if (call.IsNull() || !IsValid(call))
        return;
    zx::Ref<api::DuruZizezodov> component = zx::As<api::DuruZizezodov>(call->GetTarget());
    // A native binding carries no method record, so it cannot be found again by name: it stays a raw
    // delegate, called as given.
    if (!component || call->GetMethod() == nullptr)
    {
        mRawDelegate = true;
        mCachedCallback = call;
        mMethodName = nullptr;
        return;
    }
    // Only the target and the method's name are kept, which is what can be saved. The method is
    // found again by name in Cache, under the rules of FindDelegateMethod, so an overloaded name
    // may not lead back to the one given.
    mTarget = component;
    mMethodName = zx::Str(call->GetMethod()->name);
    mRawDelegate = false;
}

void EventDelegate::Set(zx::Ref<api::DuruZizezodov> target, zx::Ref<zx::String> methodName)
{
    Clear();
    mTarget = target;
    mMethodName = methodName;
}

void EventDelegate::Clear()
{
    // oneShot is not reset; it describes the entry's place in a list and not the callback it
    // holds.
    mTarget = nullptr;
    mMethodName = nullptr;
    mRawDelegate = false;
    mCachedCallback = nullptr;
    mParameters = nullptr;
    mCached = false;
    mMethod = nullptr;
    mArgs = nullptr;
}

void EventDelegate::Cache()
{
    // Set before anything can fail, so a broken entry is looked up and logged once and not on each
    // Execute. Changing the target or the name, or clearing the entry, allows another try.
    mCached = true;
    if (mRawDelegate)
        return;
    if (!mCachedCallback.IsNull() && zx::As<api::DuruZizezodov>(mCachedCallback->GetTarget()) == mTarget &&
        zx::String::Equals(GetMethodName(mCachedCallback), mMethodName))
        return;
    // A stored entry naming a method whose target never loaded (the object it named is missing from the data)
    // is said once; a target destroyed since is skipped quietly.
    if (mTarget.IsNull() && !zx::String::IsNullOrEmpty(mMethodName))
        LogDelegateError("The callback '" + zx::ToUtf8(mMethodName) + "' has no target: the object it names is missing",
                         mTarget);
    if (!mTarget || zx::String::IsNullOrEmpty(mMethodName))
        return;

    zx::Class* klass = mTarget.GetObject()->GetClass();
    const std::string name = zx::ToUtf8(mMethodName);
    zx::Method* method = FindDelegateMethod(klass, name);
    // Each return before mMethod is stored leaves the entry unresolved, and Execute then answers
    // false.
    if (!method)
    {
        LogDelegateError("Could not find method '" + name + "' on " + klass->FullName(), mTarget);
        return;
    }
    if (method->returnType && method->returnType->klass != zx::Core().voidClass)
    {
        LogDelegateError(klass->FullName() + "." + name + " must have a 'void' return type.", mTarget);
        return;
    }
    const int32_t count = static_cast<int32_t>(method->params.size());
    // A few stray records are a method that changed since the data was written, and give way to it; a list
    // far longer than any method's is damaged data, and the entry stays unresolved.
    const int32_t stored = mParameters.IsNull() ? 0 : mParameters->GetLength();
    if (stored > count && stored > kMaxStoredParameters)
    {
        LogDelegateError(klass->FullName() + "." + name + " takes " + std::to_string(count) + " parameter(s), but " +
                             std::to_string(stored) + " are stored",
                         mTarget);
        return;
    }
    mMethod = method;
    // Makes PrepareDirect read the parameter types afresh for this resolution.
    mDirectMethod = nullptr;
    if (count == 0)
    {
        // A method without parameters becomes a bound callback, which Execute invokes at once
        // without gathering arguments.
        mCachedCallback = Callback::FromMethod(zx::Ref<zx::Object>(mTarget.GetObject()), method);
        mArgs = nullptr;
        mParameters = nullptr;
        return;
    }
    mCachedCallback = nullptr;
    // A length that does not match drops all the stored records, not just the surplus. If a method
    // takes 2 and 3 are stored, with 3 within the limit above, both parameters get new empty
    // records and are passed as null.
    if (mParameters.IsNull() || mParameters->GetLength() != count)
        mParameters = ParameterArray::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        zx::Ref<Parameter>& record = mParameters->Data()[i];
        if (record.IsNull())
            record = zx::New<Parameter>();
        record->expectedType = method->params[i] ? method->params[i]->klass : zx::Core().voidClass;
    }
}

bool EventDelegate::Execute()
{
    if (!mCached)
        Cache();
    // Raw delegates and methods without parameters end here. The result says whether a call was
    // made; what the callback throws goes on to the caller.
    if (!mCachedCallback.IsNull())
    {
        mCachedCallback->Invoke();
        return true;
    }
    if (mMethod == nullptr)
    {
        // A target without a method name is what a damaged stored entry looks like: say so rather than do
        // nothing silently.
        if (!mRawDelegate && mTarget && zx::String::IsNullOrEmpty(mMethodName))
            LogDelegateError("Could not find method '' on " + mTarget.GetObject()->GetClass()->FullName(), mTarget);
        return false;
    }

    const int32_t count = mParameters.IsNull() ? 0 : mParameters->GetLength();
    if (count == 0)
    {
        // Two kinds of failure come back separately: error was raised by the method and is
        // rethrown, while argumentError means the arguments were refused, which is logged and
        // answered with false.
        ZentrixException* argumentError = nullptr;
        ZentrixException* error = nullptr;
        zentrix_runtime_invoke_checked_args(mMethod, mTarget.GetObject(), nullptr, 0, &argumentError, &error);
        if (error)
            RethrowDelegateError(error);
        if (argumentError)
        {
            LogArgumentError(argumentError);
            return false;
        }
        return true;
    }

    // The direct way answers false only before it has called anything, so going on to the checked
    // way cannot run the method twice.
    if (ExecuteDirect(count))
        return true;
    // The array is kept from call to call and replaced when the number of arguments differs.
    if (mArgs.IsNull() || mArgs->GetLength() != count)
        mArgs = zx::Array<zx::Ref<zx::Object>>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        zx::Ref<Parameter> record = mParameters->Data()[i];
        const zx::Type* type = i < static_cast<int32_t>(mMethod->params.size()) ? mMethod->params[i] : nullptr;
        // Only a value taken by copy may come from the scratch box. A by-reference parameter
        // writes into its box, and a reference parameter receives the object itself, which the
        // method may keep.
        const bool byCopy = type && !type->byRef && type->klass && type->klass->m_IsValueType;
        mArgs->Data()[i] = record.IsNull() ? zx::Ref<zx::Object>() : byCopy ? record->ValueForCopy() : record->get_value();
    }
    // A by-reference value parameter writes into its argument's box: an absent argument gets a zero box of
    // the parameter's class, so what the method writes is kept.
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(mMethod->params.size()); ++i)
    {
        const zx::Type* type = mMethod->params[i];
        if (type && type->byRef && type->klass && type->klass->m_IsValueType && mArgs->Data()[i].IsNull())
        {
            std::vector<unsigned char> zero(type->klass->m_ValueSize + 8, 0);
            mArgs->Data()[i] = zx::Ref<zx::Object>(zx::BoxRaw(type->klass, zero.data()));
        }
    }

    ZentrixException* argumentError = nullptr;
    ZentrixException* error = nullptr;
    zentrix_runtime_invoke_checked_args(mMethod, mTarget.GetObject(), reinterpret_cast<ZentrixObject**>(mArgs->Data()), count,
                                        &argumentError, &error);
    if (argumentError)
        LogArgumentError(argumentError);
    // Writing back and clearing come before the rethrow, which would skip them. What the method
    // wrote by reference thus reaches its record even when it then failed, and the array keeps no
    // argument alive between calls.
    for (int32_t i = 0; i < count; ++i)
    {
        const zx::Type* type = i < static_cast<int32_t>(mMethod->params.size()) ? mMethod->params[i] : nullptr;
        if (type && type->byRef && !mParameters->Data()[i].IsNull())
            mParameters->Data()[i]->set_value(mArgs->Data()[i]);
        mArgs->Data()[i] = nullptr;
    }
    if (error)
        RethrowDelegateError(error);
    // A refused call did not run.
    return argumentError == nullptr;
}

// Inline as its declaration asks: GCC inlines an always-inline function only when it is declared inline.
inline bool EventDelegate::PrepareDirect()
{
    // The types are read once for each resolved method; Cache empties mDirectMethod to ask for a
    // new reading.
    if (mDirectMethod != mMethod)
        ReadDirectParameters();
    return mDirectUsable;
}

void EventDelegate::ReadDirectParameters()
{
    // Stored whether or not the method turns out usable, so a refusal is remembered too.
    mDirectMethod = mMethod;
    const size_t count = mMethod->params.size();
    // Too many parameters, or a single one that is by reference or has no class, rules out the
    // direct way for the whole method. mDirect may then be filled in part, so it is to be read
    // only when mDirectUsable holds.
    mDirectUsable = count <= static_cast<size_t>(kDirectArguments);
    mDirectCount = static_cast<int32_t>(count);
    for (size_t i = 0; i < count && mDirectUsable; ++i)
    {
        const zx::Type* type = mMethod->params[i];
        mDirectUsable = type && !type->byRef && type->klass;
        if (mDirectUsable)
            mDirect[i] = {type->klass, type->klass->m_ValueSize, type->klass->IsReferenceType()};
    }
}

inline bool EventDelegate::ExecuteDirect(int32_t count, bool inListScope)
{
    // Room for the usual few arguments; a field's value is copied out before the call, as the checked path's
    // box would hold it, so a method that changes the field still sees the value it was called with. The
    // parameters' classes and sizes come from what PrepareDirect read once.
    constexpr uint32_t kDirectValueBytes = 32;
    // The loop below indexes mDirect and the local arrays by count, so the number of records has
    // to match the number of parameters read.
    if (!PrepareDirect() || count != mDirectCount)
        return false;
    const zx::Ref<Parameter>* records = mParameters->Data();
    // A reference argument is passed as the object pointer itself, a value argument as the address
    // of its bytes.
    void* pointers[kDirectArguments];
    alignas(16) unsigned char values[kDirectArguments][kDirectValueBytes];
    for (int32_t i = 0; i < count; ++i)
    {
        const DirectParameter& parameter = mDirect[i];
        Parameter* record = records[i].Get();
        if (!record)
            return false;
        zx::Class* target = parameter.klass;
        if (zx::Object* fixed = record->mValue.GetObject())
        {
            zx::Class* source = fixed->GetClass();
            // A reference may be of the parameter's class or one derived from it. A value has to
            // match exactly, because its bytes are used without conversion: a boxed int for a
            // float parameter is left to the checked way.
            if (parameter.reference ? source != target && !source->IsSubclassOf(target) : source != target)
                return false;
            pointers[i] = parameter.reference ? static_cast<void*>(fixed) : reinterpret_cast<char*>(fixed) + zx::kObjectHeaderSize;
            continue;
        }
        if (record->NeedsLookUp())
            record->LookUpMember();
        zx::Class* stored = record->mFieldClass;
        // A property needs a call of its own, and a record without a field passes its object or
        // nothing; the checked way handles both.
        if (record->propInfo || !record->fieldInfo || !stored)
            return false;
        const char* address = record->mFieldStatic ? static_cast<const char*>(record->mFieldStaticAddress)
                              : record->obj.GetObject() ? reinterpret_cast<const char*>(record->obj.GetObject()) + record->mFieldOffset
                                                        : nullptr;
        // An instance field without an object has no memory to read from.
        if (!address)
            return false;
        if (parameter.reference)
        {
            if (!stored->IsReferenceType())
                return false;
            zx::Object* value = *reinterpret_cast<zx::Object* const*>(address);
            // The object in the field decides, not the field's declared class: a field of a base
            // type will do as long as it holds a suitable object, and null fits any reference
            // parameter.
            if (value && value->GetClass() != target && !value->GetClass()->IsSubclassOf(target))
                return false;
            pointers[i] = value;
            continue;
        }
        const uint32_t size = parameter.size;
        // Classes have to be identical, since raw bytes are copied, and the value has to fit its
        // slot: 16 bytes go through, 48 do not.
        if (stored != target || size > kDirectValueBytes)
            return false;
        // Both branches copy the same bytes; with the constant 4 the compiler can use a plain load
        // and store for this common size.
        if (size == 4)
            std::memcpy(values[i], address, 4);
        else
            std::memcpy(values[i], address, size);
        pointers[i] = values[i];
    }
    ZentrixException* error = nullptr;
    // The in-scope call relies on a runtime scope that the caller holds open, as the list version
    // of Execute does.
    if (inListScope)
        zentrix_runtime_invoke_in_scope(mMethod, mTarget.GetObject(), pointers, &error);
    else
        zentrix_runtime_invoke(mMethod, mTarget.GetObject(), pointers, &error);
    if (error)
        RethrowDelegateError(error);
    return true;
}

void EventDelegate::LogArgumentError(zx::Object* error)
{
    auto* exception = zx::DynamicAs<zx::Exception>(error);
    std::string text = "Error calling ";
    // The target may have been destroyed by now, and then the method's name stands alone. For a
    // method taking one Int32 and a record left empty, the text goes on to list Int32 as expected
    // and Void as received.
    if (!mTarget)
        text += mMethod->name;
    else
        text += mTarget.GetObject()->GetClass()->FullName() + "." + mMethod->name;
    text += ": " + (exception ? zx::ToUtf8(exception->GetMessage()) : std::string());
    text += "\n  Expected: ";
    if (mMethod->params.empty())
        text += "no arguments";
    for (size_t i = 0; i < mMethod->params.size(); ++i)
    {
        const zx::Type* type = mMethod->params[i];
        text += (i ? ", " : "") + DelegateTypeText(type ? type->klass : nullptr, type && type->byRef);
    }
    text += "\n  Received: ";
    const int32_t count = mParameters.IsNull() ? 0 : mParameters->GetLength();
    if (count == 0)
        text += "no arguments";
    for (int32_t i = 0; i < count; ++i)
    {
        zx::Ref<Parameter> record = mParameters->Data()[i];
        text += (i ? ", " : "") + DelegateTypeText(record.IsNull() ? zx::Core().voidClass : record->get_type(), false);
    }
    text += "\n";
    api::Debug::LogError(zx::Ref<zx::Object>(zx::Str(text).GetObject()));
}

bool EventDelegate::EqualsCallback(const zx::Ref<Callback>& callback)
{
    // Comparing the callbacks themselves covers raw delegates, which have no name. The comparison
    // by target and name below covers entries that are not resolved yet or hold no callback
    // because their method takes parameters.
    if (!mCachedCallback.IsNull() && mCachedCallback->Equals(zx::Ref<zx::Object>(callback.GetObject())))
        return true;
    // Only a callback that names its method can match by name.
    zx::Ref<zx::String> name = GetMethodName(callback);
    if (name.IsNull())
        return false;
    return mTarget == zx::As<api::DuruZizezodov>(callback->GetTarget()) && zx::String::Equals(mMethodName, name);
}

bool EventDelegate::Equals(zx::Ref<zx::Object> other)
{
    // An entry that has nothing to call counts as equal to null.
    if (other.IsNull())
        return !get_isValid();
    if (zx::Ref<Callback> callback = zx::As<Callback>(other); !callback.IsNull())
        return EqualsCallback(callback);
    // Parameters and oneShot are not compared. Two entries calling the same method on the same
    // target with different arguments are therefore equal, and Add will not put the second into a
    // list that holds the first.
    if (zx::Ref<EventDelegate> del = zx::As<EventDelegate>(other); !del.IsNull())
        return mTarget == del->mTarget && zx::String::Equals(mMethodName, del->mMethodName);
    return false;
}

int32_t EventDelegate::GetHashCode()
{
    // One constant for every entry: entries change while they sit in lists, so no field may feed it.
    static const int32_t s_Hash = zx::Str("EventDelegate")->GetHashCode();
    return s_Hash;
}

zx::Ref<zx::String> EventDelegate::ToString()
{
    if (mTarget)
    {
        // The namespace is cut off: a target of class Game.UI.Door with the method Open gives
        // Door/Open. An entry without target or raw delegate gives null.
        std::string type = mTarget.GetObject()->GetClass()->FullName();
        const size_t dot = type.rfind('.');
        if (dot != std::string::npos && dot > 0)
            type = type.substr(dot + 1);
        return zx::Str(type + "/" + (zx::String::IsNullOrEmpty(mMethodName) ? std::string("[delegate]") : zx::ToUtf8(mMethodName)));
    }
    return mRawDelegate ? zx::Str("[delegate]") : zx::Ref<zx::String>();
}

// ---- Static operations ---------------------------------------------------------------------------

zx::Ref<zx::String> EventDelegate::GetMethodName(zx::Ref<Callback> callback)
{
    if (callback.IsNull() || callback->GetMethod() == nullptr)
        return nullptr;
    return zx::Str(callback->GetMethod()->name);
}

bool EventDelegate::IsValid(zx::Ref<Callback> callback)
{
    // A callback with a key but no method record is accepted as well; Set keeps such a one as a
    // raw delegate.
    return !callback.IsNull() && (callback->GetMethod() != nullptr || callback->GetMethodKey() != nullptr);
}

bool EventDelegate::IsValid(zx::Ref<List> list)
{
    if (list.IsNull())
        return false;
    for (int32_t i = 0, n = list->Count(); i < n; ++i)
    {
        // One valid entry is enough. Asking an entry resolves it when needed, so this check can
        // already log a broken one.
        zx::Ref<EventDelegate> del = (*list)[i];
        if (!del.IsNull() && del->get_isValid())
            return true;
    }
    return false;
}

void EventDelegate::Execute(zx::Ref<List> list)
{
    if (list.IsNull())
        return;
    // The list runs as script code: the runtime is entered once for all of it rather than once a callback.
    zx::RuntimeScope scope;
    // The count is read again on each round because a callback may add or remove entries while the
    // list runs.
    for (int32_t i = 0; i < list->Count();)
    {
        zx::Ref<EventDelegate> del = (*list)[i];
        if (del.IsNull())
        {
            ++i;
            continue;
        }
        try
        {
            // A resolved entry with parameters goes straight to the direct call, as Execute() would send it.
            EventDelegate* entry = del.Get();
            ParameterArray* params = entry->mParameters.Get();
            // When the direct way declines, nothing has been called yet, so handing the entry to
            // Execute is still its first call.
            if (!entry->mCached || !entry->mCachedCallback.IsNull() || !entry->mMethod || !params ||
                params->GetLength() == 0 || !entry->ExecuteDirect(params->GetLength(), true))
                entry->Execute();
        }
        catch (const zx::ScriptException& e)
        {
            // Errors are caught entry by entry, so one failing callback does not keep the rest
            // from running, and a one-shot entry that threw is still removed below. An inner
            // exception's message is preferred, as it names the cause and not the wrapper.
            zx::Exception* raised = e.Get();
            zx::Ref<zx::Exception> inner = raised ? raised->GetInnerException() : zx::Ref<zx::Exception>();
            zx::Ref<zx::String> message = !inner.IsNull() ? inner->GetMessage()
                                                          : (raised ? raised->GetMessage() : zx::Ref<zx::String>());
            api::Debug::LogError(zx::Ref<zx::Object>(message.GetObject()));
        }
        // The callback may have emptied or shortened the list, so the place has to be checked
        // before it is read again.
        if (i >= list->Count())
            break;
        // The callback changed the list: the entry now in this place has not run yet.
        if ((*list)[i].Get() != del.Get())
            continue;
        // Removal moves the next entry into this place, so the index advances only when the entry
        // stays.
        if (del->oneShot)
            list->RemoveAt(i);
        else
            ++i;
    }
}

zx::Ref<EventDelegate> EventDelegate::Set(zx::Ref<List> list, zx::Ref<Callback> callback)
{
    if (list.IsNull())
        return nullptr;
    zx::Ref<EventDelegate> del = zx::New<EventDelegate>(callback);
    // The list ends up with exactly one entry, which is an empty one if the callback was null.
    list->Clear();
    list->Add(del);
    return del;
}

void EventDelegate::Set(zx::Ref<List> list, zx::Ref<EventDelegate> del)
{
    if (list.IsNull())
        return;
    list->Clear();
    // The entry itself goes into the list, not a copy as in Add, so later changes to it show here.
    // A null entry is stored too, and Execute passes over it.
    list->Add(del);
}

zx::Ref<EventDelegate> EventDelegate::Add(zx::Ref<List> list, zx::Ref<Callback> callback)
{
    return Add(list, callback, false);
}

zx::Ref<EventDelegate> EventDelegate::Add(zx::Ref<List> list, zx::Ref<Callback> callback, bool oneShotCall)
{
    if (list.IsNull())
    {
        api::Debug::LogWarning(zx::Ref<zx::Object>(zx::Str("Attempting to add a callback to a list that's null").GetObject()));
        return nullptr;
    }
    for (int32_t i = 0, n = list->Count(); i < n; ++i)
    {
        zx::Ref<EventDelegate> del = (*list)[i];
        // For a callback already in the list the existing entry is returned as it is: its oneShot
        // keeps its old value whatever was asked for.
        if (!del.IsNull() && del->Equals(zx::Ref<zx::Object>(callback.GetObject())))
            return del;
    }
    zx::Ref<EventDelegate> del = zx::New<EventDelegate>(callback);
    del->oneShot = oneShotCall;
    list->Add(del);
    return del;
}

void EventDelegate::Add(zx::Ref<List> list, zx::Ref<EventDelegate> ev)
{
    if (ev.IsNull())
        return;
    Add(list, ev, ev->oneShot);
}

void EventDelegate::Add(zx::Ref<List> list, zx::Ref<EventDelegate> ev, bool oneShotCall)
{
    if (ev.IsNull())
        return;
    // Without a target and a name there is nothing to build a copy from, so the entry's callback
    // is added in its place.
    if (ev->mRawDelegate || !ev->mTarget || zx::String::IsNullOrEmpty(ev->mMethodName))
    {
        Add(list, ev->mCachedCallback, oneShotCall);
        return;
    }
    if (list.IsNull())
    {
        api::Debug::LogWarning(zx::Ref<zx::Object>(zx::Str("Attempting to add a callback to a list that's null").GetObject()));
        return;
    }
    for (int32_t i = 0, n = list->Count(); i < n; ++i)
    {
        zx::Ref<EventDelegate> del = (*list)[i];
        if (!del.IsNull() && del->Equals(zx::Ref<zx::Object>(ev.GetObject())))
            return;
    }
    // The list gets its own entry, so its oneShot and its resolved state are independent of the
    // one passed in.
    zx::Ref<EventDelegate> copy = zx::New<EventDelegate>(ev->mTarget, ev->mMethodName);
    copy->oneShot = oneShotCall;
    if (!ev->mParameters.IsNull() && ev->mParameters->GetLength() > 0)
    {
        // The copy shares the parameter records.
        const int32_t count = ev->mParameters->GetLength();
        // This has to follow the construction, which clears the parameters. The array is new but
        // the records in it are the same objects, so a value changed through one entry is seen by
        // the other.
        copy->mParameters = ParameterArray::New(count);
        for (int32_t i = 0; i < count; ++i)
            copy->mParameters->Data()[i] = ev->mParameters->Data()[i];
    }
    list->Add(copy);
}

bool EventDelegate::Remove(zx::Ref<List> list, zx::Ref<Callback> callback)
{
    if (list.IsNull())
        return false;
    for (int32_t i = 0, n = list->Count(); i < n; ++i)
    {
        zx::Ref<EventDelegate> del = (*list)[i];
        if (!del.IsNull() && del->Equals(zx::Ref<zx::Object>(callback.GetObject())))
        {
            // Removes the first match and returns at once, so the count taken before the loop is
            // not used on the shortened list.
            list->RemoveAt(i);
            return true;
        }
    }
    return false;
}

bool EventDelegate::Remove(zx::Ref<List> list, zx::Ref<EventDelegate> ev)
{
    if (list.IsNull())
        return false;
    for (int32_t i = 0, n = list->Count(); i < n; ++i)
    {
        zx::Ref<EventDelegate> del = (*list)[i];
        // The match is by Equals and not by identity: another entry with the same target and
        // method name is enough to remove one. A null ev matches the first entry that is not
        // valid.
        if (!del.IsNull() && del->Equals(zx::Ref<zx::Object>(ev.GetObject())))
        {
            list->RemoveAt(i);
            return true;
        }
    }
    return false;
}
} // namespace kit

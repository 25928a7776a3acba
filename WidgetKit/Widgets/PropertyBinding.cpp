// Property references: member lookup and its cache, reading, writing through the conversion table, equality
// and labels; the binding's copies in each direction and when they run.
#include "WidgetKit/Widgets/PropertyBinding.h"

#include <string>

#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/NumberParse.h"
#include "Platform/Zentrix/Runtime.h"
#include "Platform/Zentrix/ZentrixApi.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/MarkerAttributes.h"
#include "WidgetKit/Internal/ScriptMembers.h"

namespace kit
{
namespace
{
zx::Class* ClassOfType(const PropertyReference::TypeRef& type)
{
    // A null type becomes a null class. ConvertValue refuses that as a destination, and as a
    // source it merely skips the subclass test.
    return type ? type->GetTypeClass() : nullptr;
}

PropertyReference::TypeRef TypeOfClass(zx::Class* klass)
{
    return PropertyReference::TypeRef(zx::SystemType::For(klass));
}

// Calls a member method; a script exception it raises goes on to the caller.
zx::Ref<zx::Object> InvokeMember(zx::Method* method, zx::Object* self, zx::Object* argument, bool withArgument)
{
    // The runtime reports a script exception through this out pointer, so it has to be tested
    // before the result is used. withArgument is a separate flag because null is a legal setter
    // value: a null argument alone could not tell a setter call from a getter call.
    ZentrixException* error = nullptr;
    zx::Object* args[1] = {argument};
    zx::Ref<zx::Object> result(withArgument ? zentrix_runtime_invoke_convert_args(method, self, args, 1, &error)
                                            : zentrix_runtime_invoke(method, self, nullptr, &error));
    // Rethrowing as a C++ exception lets Set catch zx::ScriptException around its null write,
    // while Get lets it travel on to the caller.
    if (error)
        zx::Throw(zx::Ref<zx::Exception>(zx::DynamicAs<zx::Exception>(reinterpret_cast<zx::Object*>(error))));
    return result;
}

std::string ClassText(zx::Class* klass)
{
    return klass ? klass->FullName() : std::string("null");
}
} // namespace

// ---- PropertyReference -------------------------------------------------------------------------------------

int32_t PropertyReference::s_Hash;

// Registers the class with the script runtime. Of the instance fields just mTarget and mName are
// described, so the cached member handles are not part of the serialized state and are found again
// by lookup. Overloaded methods need the static_cast to pick one signature; a changed parameter
// list must be changed in the cast as well.
void PropertyReference::Describe(zx::ClassBuilder<PropertyReference>& b)
{
    b.Serializable();
    b.Field("mTarget", &PropertyReference::mTarget).Private().SerializeField();
    b.Field("mName", &PropertyReference::mName).Private().SerializeField();
    b.Static("s_Hash", &PropertyReference::s_Hash).Private();
    b.Method<&PropertyReference::get_target>("get_target");
    b.Method<&PropertyReference::set_target>("set_target");
    b.Method<&PropertyReference::get_name>("get_name");
    b.Method<&PropertyReference::set_name>("set_name");
    b.Method<&PropertyReference::get_isValid>("get_isValid");
    b.Method<&PropertyReference::get_isEnabled>("get_isEnabled");
    b.Method<&PropertyReference::GetPropertyType>("GetPropertyType");
    b.Method<static_cast<zx::Ref<zx::Object> (PropertyReference::*)()>(&PropertyReference::Get)>("Get")
        .Attribute<api::DebuggerHiddenAttribute>();
    b.Method<static_cast<bool (PropertyReference::*)(zx::Ref<zx::Object>)>(&PropertyReference::Set)>("Set")
        .Attribute<api::DebuggerHiddenAttribute>();
    b.Method<static_cast<void (PropertyReference::*)(zx::Ref<api::Component>, zx::Ref<zx::String>)>(&PropertyReference::Set)>(
        "Set");
    b.Method<&PropertyReference::Clear>("Clear");
    b.Method<&PropertyReference::Reset>("Reset");
    b.Method<&PropertyReference::Cache>("Cache").Attribute<api::DebuggerHiddenAttribute>();
    b.Method<&PropertyReference::Equals>("Equals").Virtual();
    b.Method<&PropertyReference::GetHashCode>("GetHashCode").Virtual();
    b.Method<static_cast<zx::Ref<zx::String> (PropertyReference::*)()>(&PropertyReference::ToString)>("ToString").Virtual();
    b.Method<static_cast<zx::Ref<zx::String> (*)(zx::Ref<api::Component>, zx::Ref<zx::String>)>(&PropertyReference::ToString)>(
        "ToString");
    b.Method<static_cast<bool (PropertyReference::*)(zx::Ref<zx::Object>&)>(&PropertyReference::Convert)>("Convert");
    b.Method<static_cast<bool (*)(zx::Ref<zx::Object>&, TypeRef, TypeRef)>(&PropertyReference::Convert)>("Convert");
    b.Method<static_cast<bool (*)(TypeRef, TypeRef)>(&PropertyReference::Convert)>("Convert");
    b.Method<static_cast<bool (*)(zx::Ref<zx::Object>, TypeRef)>(&PropertyReference::Convert)>("Convert");
}

// Neither constructor writes the three cache pointers, yet HasMember tests them, so the lazy
// lookup counts on a new object starting out zeroed.
void PropertyReference::Ctor() {}

void PropertyReference::Ctor(zx::Ref<api::Component> target, zx::Ref<zx::String> fieldName)
{
    mTarget = target;
    mName = fieldName;
}

// Has to run whenever mTarget or mName changes. The accessors look a member up only while all
// three pointers are null, so a stale handle would otherwise stay in use.
void PropertyReference::DropCache()
{
    mField = nullptr;
    mGetter = nullptr;
    mSetter = nullptr;
}

void PropertyReference::set_target(zx::Ref<api::Component> value)
{
    mTarget = value;
    DropCache();
}

void PropertyReference::set_name(zx::Ref<zx::String> value)
{
    mName = value;
    DropCache();
}

// Tests just that a target and a name are present. Whether the class really has such a member is
// answered by FindsMember.
bool PropertyReference::get_isValid()
{
    return mTarget && !zx::String::IsNullOrEmpty(mName);
}

bool PropertyReference::get_isEnabled()
{
    if (!mTarget)
        return false;
    // A component that is not a DuruZizezodov has no enabled state to ask for here, so it counts
    // as enabled.
    zx::Ref<api::DuruZizezodov> behaviour = zx::As<api::DuruZizezodov>(mTarget);
    return !behaviour || behaviour->get_enabled();
}

// Both drop the cached member too: it may belong to the previous target's class and would otherwise be read
// on an object of another class.
void PropertyReference::Set(zx::Ref<api::Component> target, zx::Ref<zx::String> methodName)
{
    mTarget = target;
    mName = methodName;
    DropCache();
}

void PropertyReference::Clear()
{
    mTarget = nullptr;
    mName = nullptr;
    DropCache();
}

void PropertyReference::Reset()
{
    DropCache();
}

// Looks up the field, getter and setter by name and reports whether one of them was found. A
// failure is not remembered: HasMember stays false, so the next Get, Set or GetPropertyClass on a
// valid reference repeats the whole lookup.
bool PropertyReference::Cache()
{
    // Dropping first means that the early return below leaves no handles from an earlier target or
    // name.
    DropCache();
    if (!mTarget || zx::String::IsNullOrEmpty(mName))
        return false;
    // The lookup uses the object's run-time class, so members declared by a derived component are
    // found although mTarget is typed as the base Component.
    zx::Class* klass = mTarget.GetObject()->GetClass();
    const std::string name = zx::ToUtf8(mName);
    mField = FindPublicField(klass, name);
    mGetter = FindPublicGetter(klass, name);
    mSetter = FindPublicSetter(klass, name);
    return HasMember();
}

// Fills the cache on demand, then takes the getter's return type, the type of the setter's first
// parameter, or the field's type, in that order. A reference without a member yields the void
// class instead of null, so callers can use the result without a null test.
zx::Class* PropertyReference::GetPropertyClass()
{
    if (!HasMember() && get_isValid())
        Cache();
    if (mGetter)
        return mGetter->returnType->klass;
    if (mSetter)
        return mSetter->params[0]->klass;
    if (mField)
        return mField->type->klass;
    return zx::Core().voidClass;
}

PropertyReference::TypeRef PropertyReference::GetPropertyType()
{
    return TypeOfClass(GetPropertyClass());
}

bool PropertyReference::FindsMember()
{
    if (!HasMember() && get_isValid())
        Cache();
    return HasMember();
}

zx::Ref<zx::Object> PropertyReference::Get()
{
    if (!HasMember() && get_isValid())
        Cache();
    // A property that has a setter but no getter reads as null; it does not fall through to the
    // field.
    if (mGetter || mSetter)
        return mGetter ? InvokeMember(mGetter, mTarget.GetObject(), nullptr, false) : nullptr;
    if (mField)
        return ReadField(mField, mTarget.GetObject());
    return nullptr;
}

// Writes value to the member and returns whether it was written. Null takes a direct path, and
// other values go through Convert first. An exception from a setter gives false for null, but
// reaches the caller for a non-null value.
bool PropertyReference::Set(zx::Ref<zx::Object> value)
{
    if (!HasMember() && get_isValid())
        Cache();
    // The target is tested again because a cached member says nothing about whether mTarget is
    // still there.
    if (!HasMember() || !mTarget)
        return false;
    // Null is written as it is, ahead of the conversion table, so a string member receives null
    // and not the text "null". A property without a setter falls out of this block and goes on to
    // the conversion below.
    if (value.IsNull())
    {
        try
        {
            if (mField)
                return WriteField(mField, mTarget.GetObject(), nullptr);
            if (mSetter)
            {
                InvokeMember(mSetter, mTarget.GetObject(), nullptr, true);
                return true;
            }
        }
        catch (const zx::ScriptException&)
        {
            return false;
        }
    }
    // Convert may replace its argument, so it works on a second reference and the error message
    // can still name the class of the value passed in.
    zx::Ref<zx::Object> converted = value;
    if (!Convert(converted))
    {
        if (api::Application::get_isPlaying())
        {
            const std::string text = "Unable to convert " + ClassText(value.IsNull() ? nullptr : value->GetClass()) + " to " +
                                     ClassText(GetPropertyClass());
            api::Debug::LogError(zx::Ref<zx::Object>(zx::Str(text).GetObject()));
        }
        return false;
    }
    if (mField)
        return WriteField(mField, mTarget.GetObject(), converted);
    if (mSetter)
    {
        InvokeMember(mSetter, mTarget.GetObject(), converted.GetObject(), true);
        return true;
    }
    // Reached by a property that has just a getter: the value converted, but there is nothing to
    // write it to.
    return false;
}

// Null carries no class of its own. For a reference-type member it is treated as already having
// the member's class; for a value type, and for the void class of an unresolved member, the
// conversion is refused.
bool PropertyReference::Convert(zx::Ref<zx::Object>& value)
{
    if (!mTarget)
        return false;
    zx::Class* to = GetPropertyClass();
    zx::Class* from;
    if (value.IsNull())
    {
        if (!to->IsReferenceType())
            return false;
        from = to;
    }
    else
        from = value->GetClass();
    return ConvertValue(value, from, to);
}

// The table behind all Convert overloads. On success value holds something of class to, either
// unchanged or replaced by a new object; on failure it is left untouched. Pairs not listed here
// fail, for example int to float.
bool PropertyReference::ConvertValue(zx::Ref<zx::Object>& value, zx::Class* from, zx::Class* to)
{
    if (!to)
        return false;
    // This comes before the string case, so a value that already fits is passed through without a
    // ToString call.
    if (from && from->IsSubclassOf(to))
        return true;
    const zx::CoreClasses& core = zx::Core();
    if (to == core.string)
    {
        // Any class converts to string. A null whose class did not pass the subclass test becomes
        // the four-letter text "null".
        value = value.IsNull() ? zx::Ref<zx::Object>(zx::Str("null")) : zx::Ref<zx::Object>(value->ToString());
        return true;
    }
    // The cases below unbox or read the object, so null has to leave here.
    if (value.IsNull())
        return false;
    if (to == core.int32 && from == core.string)
    {
        // The text "42" becomes a boxed 42, while "4x" fails to parse and leaves value as the
        // original string.
        int32_t parsed = 0;
        if (!zx::TryParseInt32(static_cast<zx::String*>(value.GetObject())->View(), parsed))
            return false;
        value = zx::Box(parsed);
        return true;
    }
    if (to == core.int32 && from == core.single)
    {
        // Rounds to the nearest integer instead of cutting off the fraction: 2.7 gives 3.
        value = zx::Box(api::Mathf::RoundToInt(zx::Unbox<float>(value)));
        return true;
    }
    if (to == core.single && from == core.string)
    {
        float parsed = 0.0f;
        if (!zx::TryParseSingle(static_cast<zx::String*>(value.GetObject())->View(), parsed))
            return false;
        value = zx::Box(parsed);
        return true;
    }
    return false;
}

bool PropertyReference::Convert(zx::Ref<zx::Object>& value, TypeRef from, TypeRef to)
{
    return ConvertValue(value, ClassOfType(from), ClassOfType(to));
}

// Runs the table with a null value, so it is true just when from is a subclass of to or when to is
// string. String to int gives false here, because the number cases need a value to parse.
bool PropertyReference::Convert(TypeRef from, TypeRef to)
{
    zx::Ref<zx::Object> none;
    return ConvertValue(none, ClassOfType(from), ClassOfType(to));
}

bool PropertyReference::Convert(zx::Ref<zx::Object> value, TypeRef to)
{
    zx::Class* toClass = ClassOfType(to);
    // value is this method's own reference, so a replacement made by the table is discarded and
    // the caller sees only the yes or no.
    return ConvertValue(value, value.IsNull() ? toClass : value->GetClass(), toClass);
}

bool PropertyReference::Equals(zx::Ref<zx::Object> other)
{
    // Null counts as equal to a reference that lacks a target or a name.
    if (other.IsNull())
        return !get_isValid();
    zx::Ref<PropertyReference> ref = zx::As<PropertyReference>(other);
    if (!ref)
        return false;
    return mTarget == ref->mTarget && zx::String::Equals(mName, ref->mName);
}

// Equal references must hash alike, which one constant guarantees. It also stays the same when
// target or name is changed, so a reference used as a hash key keeps its bucket; telling keys
// apart is left entirely to Equals.
int32_t PropertyReference::GetHashCode()
{
    // Initialising a function-local static runs the lambda once, on the first call. Until then
    // s_Hash holds 0, so read the hash through this method.
    static const bool s_Made = [] {
        s_Hash = zx::Str("PropertyBinding")->GetHashCode();
        return true;
    }();
    (void)s_Made;
    return s_Hash;
}

zx::Ref<zx::String> PropertyReference::ToString()
{
    return ToString(mTarget, mName);
}

// Builds a label from the class name without its namespace and the member name: class "A.B.Panel"
// with property "width" gives "Panel.width". Without a property name it gives "Panel.[property]",
// and without a component null.
zx::Ref<zx::String> PropertyReference::ToString(zx::Ref<api::Component> comp, zx::Ref<zx::String> property)
{
    if (!comp)
        return nullptr;
    std::string type = comp.GetObject()->GetClass()->FullName();
    const size_t period = type.rfind('.');
    if (period != std::string::npos && period > 0)
        type = type.substr(period + 1);
    if (zx::String::IsNullOrEmpty(property))
        return zx::Str(type + ".[property]");
    return zx::Str(type + "." + zx::ToUtf8(property));
}

// ---- PropertyBinding ---------------------------------------------------------------------------------------

void PropertyBinding::Describe(zx::ClassBuilder<PropertyBinding>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Internal/Property Binding");
    b.Field("source", &PropertyBinding::source).Public();
    b.Field("target", &PropertyBinding::target).Public();
    b.Field("direction", &PropertyBinding::direction).Public();
    b.Field("update", &PropertyBinding::update).Public();
    b.Field("editMode", &PropertyBinding::editMode).Public();
    b.Field("mLastValue", &PropertyBinding::mLastValue).NonSerialized();
    b.Field("mReportedMissing", &PropertyBinding::mReportedMissing).NonSerialized();
    b.Method<&PropertyBinding::UpdateTarget>("UpdateTarget").Attribute<api::ContextMenu>("Update Now");
}

void PropertyBinding::Ctor()
{
    source = zx::New<PropertyReference>();
    target = zx::New<PropertyReference>();
    update = UpdateCondition::OnUpdate;
    editMode = true;
}

// The first copy happens here whatever the update condition is. OnStart then disables the
// component, after the copy, so no per-frame callbacks follow.
void PropertyBinding::Start()
{
    UpdateTarget();
    if (update == UpdateCondition::OnStart)
        set_enabled(false);
}

void PropertyBinding::Update()
{
    if (update == UpdateCondition::OnUpdate)
        UpdateTarget();
}

void PropertyBinding::LateUpdate()
{
    if (update == UpdateCondition::OnLateUpdate)
        UpdateTarget();
}

void PropertyBinding::FixedUpdate()
{
    if (update == UpdateCondition::OnFixedUpdate)
        UpdateTarget();
}

// Edited values can reach the references' fields without passing through set_target or set_name,
// so both caches are dropped and the next use looks the members up again.
void PropertyBinding::OnValidate()
{
    if (source)
        source->Reset();
    if (target)
        target->Reset();
}

// Returns true when nothing may be copied, whether or not a message was logged. Both references
// must be non-null, which UpdateTarget checks first.
bool PropertyBinding::ReportMissingMember()
{
    // Both lookups run before the test, so both caches are filled and the message can name the
    // right end. If both members are missing, the source is the one named.
    const bool sourceFound = source->FindsMember(), targetFound = target->FindsMember();
    if (sourceFound && targetFound)
        return false;
    // The flag is set only when the message is really logged, so a call outside play mode does not
    // use up the one report.
    if (!mReportedMissing && api::Application::get_isPlaying())
    {
        mReportedMissing = true;
        const zx::Ref<PropertyReference> missing = sourceFound ? target : source;
        const std::string text = "PropertyBinding on " + zx::ToUtf8(get_gameObject()->get_name()) + ": " +
                                 zx::ToUtf8(missing->ToString()) + " is no field or property of its target; nothing is copied";
        api::Debug::LogError(zx::Ref<zx::Object>(zx::Str(text).GetObject()), zx::Ref<api::Object>(this));
    }
    return true;
}

void PropertyBinding::UpdateTarget()
{
    if (!source || !target || !source->get_isValid() || !target->get_isValid())
        return;
    if (ReportMissingMember())
        return;
    switch (direction)
    {
    case Direction::SourceUpdatesTarget: target->Set(source->Get()); break;
    case Direction::TargetUpdatesSource: source->Set(target->Get()); break;
    case Direction::BiDirectional:
    {
        // Changes are detected by comparing boxed values, which needs one class at both ends. A
        // float 2.7 and its integer copy 3 would never compare equal, so each call would see a
        // change.
        if (source->GetPropertyClass() != target->GetPropertyClass())
            return;
        zx::Ref<zx::Object> v = source->Get();
        // The source is examined first and wins when both ends changed. A null mLastValue, as on
        // the first call, also lets the source overwrite the target.
        if (mLastValue.IsNull() || !mLastValue->Equals(v))
        {
            mLastValue = v;
            target->Set(v);
            return;
        }
        zx::Ref<zx::Object> w = target->Get();
        // Reached when the source still matches mLastValue. With a last value of 5, a source of 5
        // and a target of 7, mLastValue becomes 7 and 7 goes to the source, so the next call finds
        // both ends equal and copies nothing.
        if (!mLastValue->Equals(w))
        {
            mLastValue = w;
            source->Set(w);
        }
        break;
    }
    default: break;
    }
}
} // namespace kit

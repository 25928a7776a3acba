// The attribute classes' members and registration, and the queries of `AttributeHelperEngine`.
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/MarkerAttributes.h"

#include <vector>

#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Used for DefaultValueAttribute and ExcludeFromDocsAttribute. The type inference classes sit in
// "VeltoEngineInternal", without the dot, which is a different namespace.
constexpr const char* kInternalNs = "VeltoEngine.Internal";

// The classes of the walk: from the class towards its bases, stopping before DuruZizezodov.
std::vector<zx::Class*> WalkToBehaviourBase(SystemTypeRef type)
{
    // For a class C derived from B, itself derived directly from DuruZizezodov, the walk is {C,
    // B}. A null type gives an empty walk, so the queries built on it need no null test of their
    // own.
    std::vector<zx::Class*> walk;
    zx::Class* stop = zx::ClassOf<DuruZizezodov>();
    // The null test on c ends the loop for a class that does not have DuruZizezodov among its
    // bases; its walk then runs up to the root class.
    for (zx::Class* c = type.IsNull() ? nullptr : type->GetTypeClass(); c && c != stop; c = c->m_Parent)
        walk.push_back(c);
    return walk;
}

// Looks only at what the class itself declares. Attributes of a base count because the callers
// visit the bases one by one, not because of any lookup here.
bool Declares(const zx::Class* klass, const zx::Class* attribute)
{
    return zx::FindAttribute(klass->m_Attributes, attribute) != nullptr;
}
} // namespace

void RequireComponent::Describe(zx::ClassBuilder<RequireComponent>& b)
{
    b.Field("m_Type0", &RequireComponent::m_Type0).Public();
    b.Field("m_Type1", &RequireComponent::m_Type1).Public();
    // Neither constructor sets this third slot, yet GetRequiredComponents reads it along with the
    // other two.
    b.Field("m_Type2", &RequireComponent::m_Type2).Public();
    // Both constructors share the name ".ctor" and differ only in their parameters, so the cast is
    // needed to pick the C++ overload being registered.
    b.Method<static_cast<void (RequireComponent::*)(SystemTypeRef)>(&RequireComponent::Ctor)>(".ctor");
    b.Method<static_cast<void (RequireComponent::*)(SystemTypeRef, SystemTypeRef)>(&RequireComponent::Ctor)>(".ctor");
}

void AddComponentMenu::Describe(zx::ClassBuilder<AddComponentMenu>& b)
{
    b.Field("m_AddComponentMenu", &AddComponentMenu::m_AddComponentMenu);
    b.Field("m_Ordering", &AddComponentMenu::m_Ordering);
    // This form forwards to the two-argument one with an order of 0.
    b.Method<static_cast<void (AddComponentMenu::*)(zx::Ref<zx::String>)>(&AddComponentMenu::Ctor)>(".ctor");
    b.Method<static_cast<void (AddComponentMenu::*)(zx::Ref<zx::String>, int32_t)>(&AddComponentMenu::Ctor)>(".ctor");
}

void ContextMenu::Describe(zx::ClassBuilder<ContextMenu>& b)
{
    b.Field("m_ItemName", &ContextMenu::m_ItemName);
    b.Method<&ContextMenu::Ctor>(".ctor");
}

void FormerlySerializedAsAttribute::Describe(zx::ClassBuilder<FormerlySerializedAsAttribute>& b)
{
    b.Field("m_oldName", &FormerlySerializedAsAttribute::m_oldName);
    b.Method<&FormerlySerializedAsAttribute::Ctor>(".ctor");
}

void TooltipAttribute::Describe(zx::ClassBuilder<TooltipAttribute>& b)
{
    // ReadOnly describes the field to script code. The C++ constructor still assigns it, as with
    // the other read-only fields in these classes.
    b.Field("tooltip", &TooltipAttribute::tooltip).Public().ReadOnly();
    b.Method<&TooltipAttribute::Ctor>(".ctor");
}

void SpaceAttribute::Describe(zx::ClassBuilder<SpaceAttribute>& b)
{
    b.Field("height", &SpaceAttribute::height).Public().ReadOnly();
    b.Method<&SpaceAttribute::Ctor>(".ctor");
}

void RangeAttribute::Describe(zx::ClassBuilder<RangeAttribute>& b)
{
    b.Field("min", &RangeAttribute::min).Public().ReadOnly();
    b.Field("max", &RangeAttribute::max).Public().ReadOnly();
    b.Method<&RangeAttribute::Ctor>(".ctor");
}

void MultilineAttribute::Describe(zx::ClassBuilder<MultilineAttribute>& b)
{
    b.Field("lines", &MultilineAttribute::lines).Public().ReadOnly();
    b.Method<&MultilineAttribute::Ctor>(".ctor");
}

void TextAreaAttribute::Describe(zx::ClassBuilder<TextAreaAttribute>& b)
{
    b.Field("minLines", &TextAreaAttribute::minLines).Public().ReadOnly();
    b.Field("maxLines", &TextAreaAttribute::maxLines).Public().ReadOnly();
    b.Method<&TextAreaAttribute::Ctor>(".ctor");
}

void DefaultValueAttribute::Describe(zx::ClassBuilder<DefaultValueAttribute>& b)
{
    // The field is declared as a plain object although the constructor takes a string, so
    // get_Value and Equals work on whatever object is stored.
    b.Field("DefaultValue", &DefaultValueAttribute::DefaultValue);
    b.Method<&DefaultValueAttribute::Ctor>(".ctor");
    b.Method<&DefaultValueAttribute::get_Value>("get_Value");
}

bool DefaultValueAttribute::Equals(zx::Ref<zx::Object> other)
{
    zx::Ref<DefaultValueAttribute> value = zx::As<DefaultValueAttribute>(other);
    // The conversion leaves null for an argument that is not a DefaultValueAttribute, and such an
    // argument is never equal.
    if (value.IsNull())
        return false;
    // This case has to come first, since the comparison below is called on DefaultValue itself.
    // Null against null is true, and null against "1" is false.
    if (DefaultValue.IsNull())
        return value->DefaultValue.IsNull();
    return DefaultValue->Equals(value->DefaultValue);
}

int32_t DefaultValueAttribute::GetHashCode()
{
    return DefaultValue.IsNull() ? zx::Attribute::GetHashCode() : DefaultValue->GetHashCode();
}

void TypeInferenceRuleAttribute::Describe(zx::ClassBuilder<TypeInferenceRuleAttribute>& b)
{
    b.Field("_rule", &TypeInferenceRuleAttribute::_rule).ReadOnly();
    b.Method<static_cast<void (TypeInferenceRuleAttribute::*)(TypeInferenceRules)>(&TypeInferenceRuleAttribute::Ctor)>(
        ".ctor");
    b.Method<static_cast<void (TypeInferenceRuleAttribute::*)(zx::Ref<zx::String>)>(&TypeInferenceRuleAttribute::Ctor)>(
        ".ctor");
}

void TypeInferenceRuleAttribute::Ctor(TypeInferenceRules rule)
{
    // The position in this table is the enum's number, so the names must stay in the order of
    // TypeInferenceRules. A new rule needs a name here, a higher bound in the test below and an
    // entry in the enum registration.
    static const char* const kNames[] = {"TypeReferencedByFirstArgument", "TypeReferencedBySecondArgument",
                                         "ArrayOfTypeReferencedByFirstArgument", "TypeOfFirstArgument"};
    // TypeReferencedBySecondArgument has the value 1 and is stored as the second name. A value
    // cast from 7 is stored as "7" and one from -1 as "-1"; the index is signed, so the test needs
    // both bounds.
    const int32_t index = static_cast<int32_t>(rule);
    // An unnamed value keeps its number, as an enum's text form does.
    _rule = index >= 0 && index < 4 ? zx::Str(kNames[index]) : zx::Str(std::to_string(index));
}

void AttributeUsageAttribute::Describe(zx::ClassBuilder<AttributeUsageAttribute>& b)
{
    b.Field("m_AttributeTarget", &AttributeUsageAttribute::m_AttributeTarget);
    b.Field("m_AllowMultiple", &AttributeUsageAttribute::m_AllowMultiple);
    b.Field("m_Inherited", &AttributeUsageAttribute::m_Inherited);
    using T = AttributeTargets;
    // The one-argument form fills in single use and inheritance itself, while the other takes both
    // flags from the caller.
    b.Method<static_cast<void (AttributeUsageAttribute::*)(T)>(&AttributeUsageAttribute::Ctor)>(".ctor");
    b.Method<static_cast<void (AttributeUsageAttribute::*)(T, bool, bool)>(&AttributeUsageAttribute::Ctor)>(".ctor");
}

void ObsoleteAttribute::Describe(zx::ClassBuilder<ObsoleteAttribute>& b)
{
    b.Field("_message", &ObsoleteAttribute::_message);
    b.Method<&ObsoleteAttribute::Ctor>(".ctor");
}

void AttributeHelperEngine::Describe(zx::ClassBuilder<AttributeHelperEngine>& b)
{
    // The strings are what a lookup by name sees, so renaming a C++ method must leave them
    // unchanged.
    b.Method<&AttributeHelperEngine::GetRequiredComponents>("GetRequiredComponents");
    b.Method<&AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion>("GetParentTypeDisallowingMultipleInclusion");
    b.Method<&AttributeHelperEngine::CheckIsEditorScript>("CheckIsEditorScript");
}

// The result takes one of two shapes. A single attribute naming A on a direct behaviour class
// gives {A, null, null}. When C derives from such a class B, with A required on C and X and Y on
// B, the result is the packed list {A, X, Y}. Callers must therefore accept null entries. A type
// required twice is listed twice, as nothing removes duplicates.
zx::Ref<zx::Array<SystemTypeRef>> AttributeHelperEngine::GetRequiredComponents(SystemTypeRef klass)
{
    zx::Class* require = zx::ClassOf<RequireComponent>();
    // Set once an attribute has been taken into the list. It closes the short path below and, at
    // the end, tells "nothing found" from "found, but with no types".
    bool collecting = false;
    std::vector<SystemTypeRef> types;
    for (zx::Class* c : WalkToBehaviourBase(klass))
    {
        // Only attributes of the RequireComponent class are asked for, which is what permits the
        // unchecked cast in the loop. There can be several on one class, because its declared
        // usage allows multiple.
        zx::Ref<zx::Array<zx::Ref<zx::Object>>> attributes = zx::GetCustomAttributes(c->m_Attributes, require);
        for (zx::Ref<zx::Object>& object : *attributes)
        {
            RequireComponent* attribute = static_cast<RequireComponent*>(object.Get());
            // The common case, one attribute on a direct behaviour class, answers its three slots as they are.
            if (!collecting && attributes->GetLength() == 1 && c->m_Parent == zx::ClassOf<DuruZizezodov>())
                return zx::Array<SystemTypeRef>::From({attribute->m_Type0, attribute->m_Type1, attribute->m_Type2});
            // From here on a base class's attribute is appended, even when it is the only one on a
            // direct behaviour class. Returning its slots at that point would lose the types
            // already gathered from the derived classes.
            collecting = true;
            for (const SystemTypeRef& type : {attribute->m_Type0, attribute->m_Type1, attribute->m_Type2})
                if (!type.IsNull())
                    types.push_back(type);
        }
    }
    // Null means that no attribute was met. Attributes whose slots were all null, once collected,
    // give an array of length 0 instead.
    if (!collecting)
        return nullptr;
    // A script array has a fixed length, so the types are gathered in a vector first and copied
    // once their number is known.
    zx::Ref<zx::Array<SystemTypeRef>> result = zx::Array<SystemTypeRef>::New(static_cast<int32_t>(types.size()));
    for (size_t i = 0; i < types.size(); ++i)
        (*result)[static_cast<int32_t>(i)] = types[i];
    return result;
}

SystemTypeRef AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(SystemTypeRef type)
{
    const std::vector<zx::Class*> walk = WalkToBehaviourBase(type);
    // The walk is read backwards, from the most basic class to the given one, so the first hit is
    // the answer. If C derives from B and both carry the attribute, B is returned. This is why the
    // walk is stored as a list: m_Parent leads only upwards.
    for (auto it = walk.rbegin(); it != walk.rend(); ++it)
        if (Declares(*it, zx::ClassOf<DisallowMultipleComponent>()))
            return SystemTypeRef(zx::SystemType::For(*it));
    return nullptr;
}

// One marked class anywhere in the walk is enough, so a script class derived from a marked one
// answers true without carrying the attribute itself.
bool AttributeHelperEngine::CheckIsEditorScript(SystemTypeRef klass)
{
    for (zx::Class* c : WalkToBehaviourBase(klass))
        if (Declares(c, zx::ClassOf<ExecuteInEditMode>()))
            return true;
    return false;
}

namespace
{
// Registers the attribute in the "System" namespace only if the class library lacks one of that
// name, so that no second class appears beside the runtime's own.
template<class A>
void RegisterLibraryAttribute(const char* name)
{
    if (!zx::GetCorlib()->FindClass("System", name))
        zx::RegisterClass<A, zx::Attribute>(zx::kCorlibName, "System", name);
}

// Hangs the usage on the attribute class itself. It appends without looking for an earlier entry,
// so a second call for the same class would leave two usages on it.
void Usage(zx::Class* klass, AttributeTargets targets, bool allowMultiple = false, bool inherited = true)
{
    klass->m_Attributes.push_back(zx::MakeAttribute<AttributeUsageAttribute>(targets, allowMultiple, inherited));
}

// A scoped enum has no | operator of its own. Parameter | GenericParameter is 2048 | 16384, which
// gives 18432.
AttributeTargets operator|(AttributeTargets a, AttributeTargets b)
{
    return static_cast<AttributeTargets>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

// Where each attribute class may be applied; classes not listed take the defaults (anywhere, once,
// inherited).
void DeclareUsages()
{
    using T = AttributeTargets;
    // Multiple use is allowed, so a class may require more types than one attribute can name;
    // GetRequiredComponents loops over the attributes for that reason.
    Usage(zx::ClassOf<RequireComponent>(), T::Class, true, true);
    // Declared as not inherited, yet the mark still governs derived classes, because
    // GetParentTypeDisallowingMultipleInclusion visits the bases itself.
    Usage(zx::ClassOf<DisallowMultipleComponent>(), T::Class, false, false);
    // Multiple use lets one field list several former names.
    Usage(zx::ClassOf<FormerlySerializedAsAttribute>(), T::Field, true, false);
    // The usage is stated again for each class derived from PropertyAttribute, which lets
    // SpaceAttribute differ by allowing several on one field.
    Usage(zx::ClassOf<PropertyAttribute>(), T::Field, false, true);
    Usage(zx::ClassOf<TooltipAttribute>(), T::Field, false, true);
    Usage(zx::ClassOf<SpaceAttribute>(), T::Field, true, true);
    Usage(zx::ClassOf<RangeAttribute>(), T::Field, false, true);
    Usage(zx::ClassOf<MultilineAttribute>(), T::Field, false, true);
    Usage(zx::ClassOf<TextAreaAttribute>(), T::Field, false, true);
    Usage(zx::ClassOf<SelectionBaseAttribute>(), T::Class, false, true);
    // From here on the flags are left to the defaults of Usage: applied once, and inherited.
    Usage(zx::ClassOf<DefaultValueAttribute>(), T::Parameter | T::GenericParameter);
    Usage(zx::ClassOf<ExcludeFromDocsAttribute>(), T::Method);
    Usage(zx::ClassOf<TypeInferenceRuleAttribute>(), T::Method);
    Usage(zx::ClassOf<WritableAttribute>(), T::Parameter);
    Usage(zx::ClassOf<AssemblyIsEditorAssembly>(), T::Assembly);
    // In terms of AttributeTargets, 1516 is 4 + 8 + 32 + 64 + 128 + 256 + 1024: Class, Struct,
    // Constructor, Method, Property, Field and Interface.
    Usage(zx::ClassOf<NotRenamedAttribute>(), static_cast<T>(1516));
    // 132 is 4 + 128, that is Class and Property.
    Usage(zx::ClassOf<NotConvertedAttribute>(), static_cast<T>(132));
    // This is an obsolete marker and not a usage, but like the usages it is attached to a class
    // that must already be registered.
    zx::ClassOf<SerializePrivateVariables>()->m_Attributes.push_back(zx::MakeAttribute<ObsoleteAttribute>(
        "Use SerializeField on the private variables that you want to be serialized instead"));
}
} // namespace

// Makes the same check for an existing class as RegisterLibraryAttribute. It is written out
// because that helper is fixed to the "System" namespace and these classes live in others.
void RegisterMarkerAttributes()
{
    if (!zx::GetCorlib()->FindClass("System.Runtime.CompilerServices", "ExtensionAttribute"))
        zx::RegisterClass<ExtensionAttribute, zx::Attribute>(zx::kCorlibName, "System.Runtime.CompilerServices", "ExtensionAttribute");
    if (!zx::GetCorlib()->FindClass("System.Diagnostics", "DebuggerHiddenAttribute"))
        zx::RegisterClass<DebuggerHiddenAttribute, zx::Attribute>(zx::kCorlibName, "System.Diagnostics", "DebuggerHiddenAttribute");
    if (!zx::GetCorlib()->FindClass("System.Runtime.CompilerServices", "CompilerGeneratedAttribute"))
        zx::RegisterClass<CompilerGeneratedAttribute, zx::Attribute>(zx::kCorlibName, "System.Runtime.CompilerServices",
                                                                     "CompilerGeneratedAttribute");
    if (!zx::GetCorlib()->FindClass("System.Reflection", "DefaultMemberAttribute"))
        zx::RegisterClass<DefaultMemberAttribute, zx::Attribute>(zx::kCorlibName, "System.Reflection", "DefaultMemberAttribute");
}

void DefaultMemberAttribute::Describe(zx::ClassBuilder<DefaultMemberAttribute>& b)
{
    b.Field("m_MemberName", &DefaultMemberAttribute::m_MemberName);
    b.Method<&DefaultMemberAttribute::Ctor>(".ctor");
    b.Method<&DefaultMemberAttribute::get_MemberName>("get_MemberName");
}

// The order matters: the library attributes come first, base classes precede derived ones, and
// DeclareUsages runs last. When adding an attribute class, register it before that call and give
// it a usage there if the defaults do not fit.
void RegisterAttributeClasses()
{
    const char* image = zx::kEngineImageName;
    const char* ns = kEngineNamespace;
    // These names and numbers repeat the C++ enum AttributeTargets by hand, so a change to one has
    // to be made in the other.
    zx::RegisterEnum<AttributeTargets>(zx::kCorlibName, "System", "AttributeTargets",
                                       {{"Assembly", 1}, {"Class", 4}, {"Struct", 8}, {"Constructor", 32},
                                        {"Method", 64}, {"Property", 128}, {"Field", 256}, {"Interface", 1024},
                                        {"Parameter", 2048}, {"GenericParameter", 16384}, {"All", 32767}});
    // DeclareUsages creates instances of this class, and of ObsoleteAttribute, so both have to be
    // available before it runs.
    RegisterLibraryAttribute<AttributeUsageAttribute>("AttributeUsageAttribute");
    RegisterLibraryAttribute<ObsoleteAttribute>("ObsoleteAttribute");
    RegisterLibraryAttribute<FlagsAttribute>("FlagsAttribute");
    RegisterLibraryAttribute<ParamArrayAttribute>("ParamArrayAttribute");
    RegisterMarkerAttributes();
    zx::RegisterClass<RequireComponent, zx::Attribute>(image, ns, "RequireComponent");
    zx::RegisterClass<DisallowMultipleComponent, zx::Attribute>(image, ns, "DisallowMultipleComponent");
    zx::RegisterClass<ExecuteInEditMode, zx::Attribute>(image, ns, "ExecuteInEditMode");
    zx::RegisterClass<AddComponentMenu, zx::Attribute>(image, ns, "AddComponentMenu");
    zx::RegisterClass<ContextMenu, zx::Attribute>(image, ns, "ContextMenu");
    // The runtime made these three for its describe blocks; they stay one class each.
    zx::AdoptClass<HideInInspector, zx::Attribute>(zx::Core().hideInInspector);
    zx::AdoptClass<SerializeField, zx::Attribute>(zx::Core().serializeField);
    // Adoption binds the C++ type to the class the runtime already holds, so the usage that
    // DeclareUsages adds for it lands on that same class.
    zx::AdoptClass<FormerlySerializedAsAttribute, zx::Attribute>(zx::Core().formerlySerializedAs);
    zx::RegisterClass<SerializePrivateVariables, zx::Attribute>(image, ns, "SerializePrivateVariables");
    // Registered ahead of the five attributes below that name it as their base.
    zx::RegisterClass<PropertyAttribute, zx::Attribute>(image, ns, "PropertyAttribute");
    zx::RegisterClass<TooltipAttribute, PropertyAttribute>(image, ns, "TooltipAttribute");
    zx::RegisterClass<SpaceAttribute, PropertyAttribute>(image, ns, "SpaceAttribute");
    zx::RegisterClass<RangeAttribute, PropertyAttribute>(image, ns, "RangeAttribute");
    zx::RegisterClass<MultilineAttribute, PropertyAttribute>(image, ns, "MultilineAttribute");
    zx::RegisterClass<TextAreaAttribute, PropertyAttribute>(image, ns, "TextAreaAttribute");
    zx::RegisterClass<SelectionBaseAttribute, zx::Attribute>(image, ns, "SelectionBaseAttribute");
    zx::RegisterClass<DefaultValueAttribute, zx::Attribute>(image, kInternalNs, "DefaultValueAttribute");
    zx::RegisterClass<ExcludeFromDocsAttribute, zx::Attribute>(image, kInternalNs, "ExcludeFromDocsAttribute");
    // The rule names stand in three places that must agree: the C++ enum, this list and the name
    // table in the TypeInferenceRuleAttribute constructor.
    zx::RegisterEnum<TypeInferenceRules>(image, "VeltoEngineInternal", "TypeInferenceRules",
                                         {{"TypeReferencedByFirstArgument", 0},
                                          {"TypeReferencedBySecondArgument", 1},
                                          {"ArrayOfTypeReferencedByFirstArgument", 2},
                                          {"TypeOfFirstArgument", 3}});
    zx::RegisterClass<TypeInferenceRuleAttribute, zx::Attribute>(image, "VeltoEngineInternal", "TypeInferenceRuleAttribute");
    zx::RegisterClass<WrapperlessIcall, zx::Attribute>(image, ns, "WrapperlessIcall");
    zx::RegisterClass<WritableAttribute, zx::Attribute>(image, ns, "WritableAttribute");
    zx::RegisterClass<AssemblyIsEditorAssembly, zx::Attribute>(image, ns, "AssemblyIsEditorAssembly");
    zx::RegisterClass<NotConvertedAttribute, zx::Attribute>(image, ns, "NotConvertedAttribute");
    // NotConvertedAttribute is registered just before, because an instance of it is attached to
    // this class on the next line.
    zx::Class* notRenamed = zx::RegisterClass<NotRenamedAttribute, zx::Attribute>(image, ns, "NotRenamedAttribute");
    notRenamed->m_Attributes.push_back(zx::MakeAttribute<NotConvertedAttribute>());
    zx::RegisterClass<AttributeHelperEngine, zx::Object>(image, ns, "AttributeHelperEngine");
    // Has to stay at the end, as it looks up the class objects of the attributes registered above
    // and appends to them.
    DeclareUsages();
}
} // namespace api

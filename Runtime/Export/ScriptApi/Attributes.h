// The attribute classes of the engine image: which components a behaviour requires or forbids twice,
// which fields are stored and under which former names, inspector and tool metadata, and
// `AttributeHelperEngine`, whose static queries the engine calls by name when it adds a script component.
#pragma once

#include "Platform/Zentrix/Attributes.h"
#include "Platform/Zentrix/ClassBuilder.h"

namespace api
{
using SystemTypeRef = zx::Ref<zx::SystemType>;

class RequireComponent : public zx::Attribute
{
public:
    static void Describe(zx::ClassBuilder<RequireComponent>& b);
    void Ctor(SystemTypeRef requiredComponent) { m_Type0 = requiredComponent; }
    void Ctor(SystemTypeRef requiredComponent, SystemTypeRef requiredComponent2)
    {
        m_Type0 = requiredComponent;
        m_Type1 = requiredComponent2;
    }
    SystemTypeRef m_Type0;
    SystemTypeRef m_Type1;
    SystemTypeRef m_Type2;
};

class DisallowMultipleComponent : public zx::Attribute {};
class ExecuteInEditMode : public zx::Attribute {};
class HideInInspector : public zx::Attribute {};
class SerializeField : public zx::Attribute {};
class SerializePrivateVariables : public zx::Attribute {};
class SelectionBaseAttribute : public zx::Attribute {};
class WrapperlessIcall : public zx::Attribute {};
class WritableAttribute : public zx::Attribute {};
class AssemblyIsEditorAssembly : public zx::Attribute {};
class NotConvertedAttribute : public zx::Attribute {};
class NotRenamedAttribute : public zx::Attribute {};
class ExcludeFromDocsAttribute : public zx::Attribute {};

class AddComponentMenu : public zx::Attribute
{
public:
    static void Describe(zx::ClassBuilder<AddComponentMenu>& b);
    void Ctor(zx::Ref<zx::String> menuName) { Ctor(menuName, 0); }
    void Ctor(zx::Ref<zx::String> menuName, int32_t order)
    {
        m_AddComponentMenu = menuName;
        m_Ordering = order;
    }
    zx::Ref<zx::String> m_AddComponentMenu;
    int32_t m_Ordering;
};

class ContextMenu : public zx::Attribute
{
public:
    static void Describe(zx::ClassBuilder<ContextMenu>& b);
    void Ctor(zx::Ref<zx::String> name) { m_ItemName = name; }
    zx::Ref<zx::String> m_ItemName;
};

class FormerlySerializedAsAttribute : public zx::Attribute
{
public:
    static void Describe(zx::ClassBuilder<FormerlySerializedAsAttribute>& b);
    void Ctor(zx::Ref<zx::String> oldName) { m_oldName = oldName; }
    zx::Ref<zx::String> m_oldName;
};

class PropertyAttribute : public zx::Attribute {};

class TooltipAttribute : public PropertyAttribute
{
public:
    static void Describe(zx::ClassBuilder<TooltipAttribute>& b);
    void Ctor(zx::Ref<zx::String> text) { tooltip = text; }
    zx::Ref<zx::String> tooltip;
};

class SpaceAttribute : public PropertyAttribute
{
public:
    static void Describe(zx::ClassBuilder<SpaceAttribute>& b);
    void Ctor(float value) { height = value; }
    float height;
};

class RangeAttribute : public PropertyAttribute
{
public:
    static void Describe(zx::ClassBuilder<RangeAttribute>& b);
    // Kept unchecked: a minimum above the maximum stays as given.
    void Ctor(float minimum, float maximum)
    {
        min = minimum;
        max = maximum;
    }
    float min;
    float max;
};

class MultilineAttribute : public PropertyAttribute
{
public:
    static void Describe(zx::ClassBuilder<MultilineAttribute>& b);
    void Ctor(int32_t count) { lines = count; }
    int32_t lines;
};

class TextAreaAttribute : public PropertyAttribute
{
public:
    static void Describe(zx::ClassBuilder<TextAreaAttribute>& b);
    void Ctor(int32_t minimum, int32_t maximum)
    {
        minLines = minimum;
        maxLines = maximum;
    }
    int32_t minLines;
    int32_t maxLines;
};

// The default of an optional parameter, as text.
class DefaultValueAttribute : public zx::Attribute
{
public:
    static void Describe(zx::ClassBuilder<DefaultValueAttribute>& b);
    void Ctor(zx::Ref<zx::String> value) { DefaultValue = value; }
    zx::Ref<zx::Object> get_Value() { return DefaultValue; }
    // Equal to another default value of an equal value; two null values are equal.
    bool Equals(zx::Ref<zx::Object> other) override;
    int32_t GetHashCode() override;
    zx::Ref<zx::Object> DefaultValue;
};

enum class TypeInferenceRules : int32_t
{
    TypeReferencedByFirstArgument = 0,
    TypeReferencedBySecondArgument = 1,
    ArrayOfTypeReferencedByFirstArgument = 2,
    TypeOfFirstArgument = 3,
};

// Tells the script compiler a method's result type from its arguments.
class TypeInferenceRuleAttribute : public zx::Attribute
{
public:
    static void Describe(zx::ClassBuilder<TypeInferenceRuleAttribute>& b);
    // Stores the rule's name.
    void Ctor(TypeInferenceRules rule);
    void Ctor(zx::Ref<zx::String> rule) { _rule = rule; }
    zx::Ref<zx::String> ToString() override { return _rule; }
    zx::Ref<zx::String> _rule;
};

// The engine's questions about a script class's attributes. Each walks from the class towards its bases
// and stops before `DuruZizezodov`, reading only the attributes each class declares itself.
class AttributeHelperEngine : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AttributeHelperEngine>& b);
    // Null when no class of the walk requires anything.
    static zx::Ref<zx::Array<SystemTypeRef>> GetRequiredComponents(SystemTypeRef klass);
    // The most basic class of the walk that carries `DisallowMultipleComponent`, or null.
    static SystemTypeRef GetParentTypeDisallowingMultipleInclusion(SystemTypeRef type);
    static bool CheckIsEditorScript(SystemTypeRef klass);
};

// The class library's attributes the engine image's declarations use (registered in "mscorlib.dll"
// when the runtime has none of its own): where an attribute class may be applied, obsolete markers,
// flag enums and parameter lists.
enum class AttributeTargets : int32_t
{
    Assembly = 1,
    Class = 4,
    Struct = 8,
    Constructor = 32,
    Method = 64,
    Property = 128,
    Field = 256,
    Interface = 1024,
    Parameter = 2048,
    GenericParameter = 16384,
    All = 32767,
};

class AttributeUsageAttribute : public zx::Attribute
{
public:
    static void Describe(zx::ClassBuilder<AttributeUsageAttribute>& b);
    // Not multiple and inherited unless set.
    void Ctor(AttributeTargets validOn)
    {
        m_AttributeTarget = validOn;
        m_AllowMultiple = false;
        m_Inherited = true;
    }
    void Ctor(AttributeTargets validOn, bool allowMultiple, bool inherited)
    {
        m_AttributeTarget = validOn;
        m_AllowMultiple = allowMultiple;
        m_Inherited = inherited;
    }
    AttributeTargets m_AttributeTarget;
    bool m_AllowMultiple;
    bool m_Inherited;
};

class ObsoleteAttribute : public zx::Attribute
{
public:
    static void Describe(zx::ClassBuilder<ObsoleteAttribute>& b);
    void Ctor(zx::Ref<zx::String> message) { _message = message; }
    zx::Ref<zx::String> _message;
};

class FlagsAttribute : public zx::Attribute {};
class ParamArrayAttribute : public zx::Attribute {};

void RegisterAttributeClasses();
} // namespace api

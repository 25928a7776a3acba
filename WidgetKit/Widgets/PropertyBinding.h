// Property binding: PropertyReference names a public field or property of a component, looked up by name on
// its run-time class and cached, read and written with a small conversion table (numbers to text, text to
// numbers, float to integer); PropertyBinding copies between two references at a chosen point of the frame,
// one way or whichever end changed.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/SystemType.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class PropertyReference : public zx::Object
{
public:
    using TypeRef = zx::Ref<zx::SystemType>;

    static void Describe(zx::ClassBuilder<PropertyReference>& b);
    void Ctor();
    void Ctor(zx::Ref<api::Component> target, zx::Ref<zx::String> fieldName);

    zx::Ref<api::Component> get_target() { return mTarget; }
    void set_target(zx::Ref<api::Component> value);
    zx::Ref<zx::String> get_name() { return mName; }
    void set_name(zx::Ref<zx::String> value);
    bool get_isValid();
    bool get_isEnabled();

    TypeRef GetPropertyType();
    zx::Ref<zx::Object> Get();
    bool Set(zx::Ref<zx::Object> value);
    void Set(zx::Ref<api::Component> target, zx::Ref<zx::String> methodName);
    void Clear();
    void Reset();
    bool Cache();
    // Whether the target has the named field or property, looked up once when not cached yet.
    bool FindsMember();

    bool Equals(zx::Ref<zx::Object> other) override;
    int32_t GetHashCode() override;
    zx::Ref<zx::String> ToString() override;
    static zx::Ref<zx::String> ToString(zx::Ref<api::Component> comp, zx::Ref<zx::String> property);

    // Converts value to the member's type.
    bool Convert(zx::Ref<zx::Object>& value);
    // The conversion table.
    static bool Convert(zx::Ref<zx::Object>& value, TypeRef from, TypeRef to);
    // Whether a missing value of type from could be converted to to.
    static bool Convert(TypeRef from, TypeRef to);
    // Whether value could be converted to to (from: the value's type, or to when there is none).
    static bool Convert(zx::Ref<zx::Object> value, TypeRef to);

    // The member's class: the property's, else the field's, else void.
    zx::Class* GetPropertyClass();
    static bool ConvertValue(zx::Ref<zx::Object>& value, zx::Class* from, zx::Class* to);

    // The one hash every reference shares: the string hash of "PropertyBinding", made on first use.
    static int32_t s_Hash;

private:
    bool HasMember() const { return mField || mGetter || mSetter; }
    void DropCache();

    zx::Ref<api::Component> mTarget;
    zx::Ref<zx::String> mName;
    // The cache: native handles into the class records, not script fields.
    zx::Field* mField;
    zx::Method* mGetter;
    zx::Method* mSetter;
};

class PropertyBinding : public api::DuruZizezodov
{
public:
    enum class UpdateCondition : int32_t
    {
        OnStart = 0,
        OnUpdate = 1,
        OnLateUpdate = 2,
        OnFixedUpdate = 3,
    };
    enum class Direction : int32_t
    {
        SourceUpdatesTarget = 0,
        TargetUpdatesSource = 1,
        BiDirectional = 2,
    };

    static void Describe(zx::ClassBuilder<PropertyBinding>& b);
    void Ctor();

    void Start();
    void Update();
    void LateUpdate();
    void FixedUpdate();
    void OnValidate();
    void UpdateTarget();

    zx::Ref<PropertyReference> source;
    zx::Ref<PropertyReference> target;
    Direction direction;
    UpdateCondition update;
    // Edit-time setting; the player never reads it.
    bool editMode;

private:
    // A reference naming a member its target lacks: said once, and the binding copies nothing (a missing
    // source would otherwise write an empty value into the target every time).
    bool ReportMissingMember();

    zx::Ref<zx::Object> mLastValue;
    bool mReportedMissing;
};
} // namespace kit

// `VeltoEngine.Transform`: the hierarchy members and the stubs of their internal calls.
#include "Runtime/Export/ScriptApi/Transform.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
ScriptCall s_GetParentInternal("VeltoEngine.Transform::get_parentInternal()");
ScriptCall s_SetParentInternal("VeltoEngine.Transform::set_parentInternal(VeltoEngine.Transform)");
ScriptCall s_SetParent("VeltoEngine.Transform::SetParent(VeltoEngine.Transform,System.Boolean)");
ScriptCall s_GetChildCount("VeltoEngine.Transform::get_childCount()");
ScriptCall s_GetChild("VeltoEngine.Transform::GetChild(System.Int32)");
ScriptCall s_SetAsFirstSibling("VeltoEngine.Transform::SetAsFirstSibling()");
ScriptCall s_GetHasChanged("VeltoEngine.Transform::get_hasChanged()");
ScriptCall s_SetHasChanged("VeltoEngine.Transform::set_hasChanged(System.Boolean)");
} // namespace

zx::Ref<Transform> Transform::get_parentInternal()
{
    return RefFrom<Transform>(s_GetParentInternal.Get<zx::Object* (*)(zx::Object*)>()(this));
}

void Transform::set_parentInternal(zx::Ref<Transform> value)
{
    s_SetParentInternal.Get<void (*)(zx::Object*, zx::Object*)>()(this, value.GetObject());
}

void Transform::SetParent(zx::Ref<Transform> parent, bool worldPositionStays)
{
    s_SetParent.Get<void (*)(zx::Object*, zx::Object*, bool)>()(this, parent.GetObject(), worldPositionStays);
}

int32_t Transform::get_childCount()
{
    return s_GetChildCount.Get<int32_t (*)(zx::Object*)>()(this);
}

zx::Ref<Transform> Transform::GetChild(int32_t index)
{
    return RefFrom<Transform>(s_GetChild.Get<zx::Object* (*)(zx::Object*, int32_t)>()(this, index));
}

void Transform::SetAsFirstSibling()
{
    s_SetAsFirstSibling.Get<void (*)(zx::Object*)>()(this);
}

bool Transform::get_hasChanged()
{
    return s_GetHasChanged.Get<bool (*)(zx::Object*)>()(this);
}

void Transform::set_hasChanged(bool value)
{
    s_SetHasChanged.Get<void (*)(zx::Object*, bool)>()(this, value);
}

zx::Ref<Transform::Enumerator> Transform::GetEnumerator()
{
    return zx::New<Enumerator>(zx::Ref<Transform>(this));
}

void Transform::Enumerator::Describe(zx::ClassBuilder<Enumerator>& b)
{
    b.Implements<zx::IEnumerator>();
    b.Field("outer", &Enumerator::outer);
    b.Field("currentIndex", &Enumerator::currentIndex);
    b.Method<&Enumerator::Ctor>(".ctor");
    b.Method<&Enumerator::MoveNext>("MoveNext");
    b.Method<&Enumerator::GetCurrent>("get_Current");
    b.Method<&Enumerator::Reset>("Reset");
}

void Transform::DescribeMembers(zx::ClassBuilder<Transform>& b)
{
    using T = zx::Ref<Transform>;
    b.Method<&Transform::get_parent>("get_parent");
    b.Method<&Transform::get_parentInternal>("get_parentInternal");
    b.Method<&Transform::set_parentInternal>("set_parentInternal");
    b.Method<static_cast<void (Transform::*)(T)>(&Transform::SetParent)>("SetParent");
    b.Method<static_cast<void (Transform::*)(T, bool)>(&Transform::SetParent)>("SetParent");
    b.Method<&Transform::get_childCount>("get_childCount");
    b.Method<&Transform::GetChild>("GetChild");
    b.Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling");
    b.Method<&Transform::get_hasChanged>("get_hasChanged");
    b.Method<&Transform::set_hasChanged>("set_hasChanged");
    b.Method<&Transform::GetEnumerator>("GetEnumerator");
}

void RegisterTransformClasses()
{
    zx::RegisterClass<Transform, Component>(zx::kEngineImageName, kEngineNamespace, "Transform");
    zx::RegisterClass<Transform::Enumerator, zx::Object>(zx::kEngineImageName, kEngineNamespace, "Transform/Enumerator");
}
} // namespace api

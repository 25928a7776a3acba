// Misc, the list pools and the property setters.
#include "ScriptApi/UI/Utilities.h"

#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Transform.h"

namespace api::ui
{
// Provides the small shared services of the UI classes: generic class definitions, destroying
// objects by run mode, two list pools and a colour setter that reports changes. Each pool is built
// on first use together with its clear action, kept in statics, and dropped by ResetForTests,
// after which the next Get or Release builds it anew.
const char* const kObjectPoolReleasedTwice = "Internal error. Trying to destroy object that is already released to pool.";

// Finds the class or creates it, so a repeated call returns the same definition instead of adding
// a second one. The image must already exist when this runs.
zx::Class* UIGenericDefinition(const char* nameSpace, const char* name)
{
    zx::Image* image = zx::GetImage(zx::kEngineUIImageName);
    zx::Class* klass = image->FindClass(nameSpace, name);
    if (!klass)
    {
        klass = zx::NewClass(image, nameSpace, name, zx::Core().object);
        klass->m_IsGenericDefinition = true;
    }
    return klass;
}

void Misc::Describe(zx::ClassBuilder<Misc>& b)
{
    b.Method<&Misc::Destroy>("Destroy");
    b.Method<&Misc::DestroyImmediate>("DestroyImmediate");
}

// Null is ignored. Outside play mode the object is destroyed at once. While playing, only a
// GameObject is detached from its parent; a component goes straight to the deferred destroy.
void Misc::Destroy(zx::Ref<api::Object> obj)
{
    if (!obj)
        return;
    if (api::Application::get_isPlaying())
    {
        // Detached first, so layout and event walks stop seeing it before the deferred destroy runs.
        if (zx::Ref<api::GameObject> go = zx::As<api::GameObject>(obj))
            go->get_transform()->set_parent(nullptr);
        api::Object::Destroy(obj);
    }
    else
        api::Object::DestroyImmediate(obj);
}

// Tests for the editor, not for play mode: in the editor the object goes at once even while
// playing, and elsewhere this becomes the deferred destroy.
void Misc::DestroyImmediate(zx::Ref<api::Object> obj)
{
    if (!obj)
        return;
    if (api::Application::get_isEditor())
        api::Object::DestroyImmediate(obj);
    else
        api::Object::Destroy(obj);
}

namespace
{
// Wraps Clear in a free function, the form that Bind takes as its template argument.
void ClearComponentList(zx::Ref<ComponentList> list) { list->Clear(); }
void ClearCanvasList(zx::Ref<CanvasList> list) { list->Clear(); }
} // namespace

void ComponentListPool::Describe(zx::ClassBuilder<ComponentListPool>& b)
{
    b.Static("s_ComponentListPool", &s_ComponentListPool);
    b.Static("<>f__mg$cache0", &s_ClearAction);
    b.Method<&ComponentListPool::Get>("Get");
    b.Method<&ComponentListPool::Release>("Release");
}

// The action is tested apart from the pool, so an action that is already there is used again.
ObjectPool<ComponentList>& ComponentListPool::Pool()
{
    if (s_ComponentListPool.IsNull())
    {
        if (s_ClearAction.IsNull())
            s_ClearAction = ObjectPool<ComponentList>::Action::Bind<&ClearComponentList>();
        s_ComponentListPool = zx::New<ObjectPool<ComponentList>>(nullptr, s_ClearAction);
    }
    return *s_ComponentListPool.Get();
}

zx::Ref<ComponentList> ComponentListPool::Get() { return Pool().Get(); }
void ComponentListPool::Release(zx::Ref<ComponentList> toRelease) { Pool().Release(toRelease); }
// A list still on loan at this point goes into the newly built pool when it is released.
void ComponentListPool::ResetForTests()
{
    s_ComponentListPool = nullptr;
    s_ClearAction = nullptr;
}

void CanvasListPool::Describe(zx::ClassBuilder<CanvasListPool>& b)
{
    b.Static("s_CanvasListPool", &s_CanvasListPool);
    b.Static("<>f__mg$cache0", &s_ClearAction);
    b.Method<&CanvasListPool::Get>("Get");
    b.Method<&CanvasListPool::Release>("Release");
}

ObjectPool<CanvasList>& CanvasListPool::Pool()
{
    if (s_CanvasListPool.IsNull())
    {
        if (s_ClearAction.IsNull())
            s_ClearAction = ObjectPool<CanvasList>::Action::Bind<&ClearCanvasList>();
        s_CanvasListPool = zx::New<ObjectPool<CanvasList>>(nullptr, s_ClearAction);
    }
    return *s_CanvasListPool.Get();
}

zx::Ref<CanvasList> CanvasListPool::Get() { return Pool().Get(); }
void CanvasListPool::Release(zx::Ref<CanvasList> toRelease) { Pool().Release(toRelease); }
void CanvasListPool::ResetForTests()
{
    s_CanvasListPool = nullptr;
    s_ClearAction = nullptr;
}

// Returns true only if the value was written. A NaN channel never equals itself, so such a colour
// counts as changed on each call, unlike in SetStruct.
bool SetPropertyUtility::SetColor(api::Color& currentValue, api::Color newValue)
{
    if (currentValue.r == newValue.r && currentValue.g == newValue.g && currentValue.b == newValue.b &&
        currentValue.a == newValue.a)
        return false;
    currentValue = newValue;
    return true;
}

void SetPropertyUtility::Describe(zx::ClassBuilder<SetPropertyUtility>& b)
{
    // The other setters are templates with no single address to bind, so scripts see only this
    // one.
    b.Method<&SetPropertyUtility::SetColor>("SetColor");
}
} // namespace api::ui

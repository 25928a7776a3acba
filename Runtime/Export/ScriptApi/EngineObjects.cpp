// Registration of the engine's script-facing object classes and of the placeholder classes and methods
// start-up looks up before their subsystems bring real bodies.
#include "Runtime/Export/ScriptApi/EngineObjects.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Runtime/Export/ScriptApi/ScriptUtilities.h"
#include "Runtime/Export/ScriptApi/StackTraceUtility.h"

namespace api
{
namespace
{
ScriptCall s_IsNativeObjectAlive("VeltoEngine.Object::IsNativeObjectAlive(VeltoEngine.Object)");

// A wrapper whose native object is gone compares equal to null.
bool WrapperIsNullLike(const zx::Object* object)
{
    return !s_IsNativeObjectAlive.Get<bool (*)(zx::Object*)>()(const_cast<zx::Object*>(object));
}

constexpr const char* kEngineNs = "VeltoEngine";
} // namespace

void Object::Describe(zx::ClassBuilder<Object>& b)
{
    b.Field("m_VeltoRuntimeReferenceData", &Object::m_VeltoRuntimeReferenceData);
}

void RegisterEngineScriptClasses()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterValueType<ReferenceData>(zx::kEngineImageName, kEngineNs, "ReferenceData", [](zx::ClassBuilder<ReferenceData>& b) {
        b.Field("instanceID", &ReferenceData::instanceID).Public();
        b.Field("cachedPtr", &ReferenceData::cachedPtr).Public();
    });
    zx::Class* object = zx::RegisterClass<Object, zx::Object>(zx::kEngineImageName, kEngineNs, "Object");
    object->m_NullLike = &WrapperIsNullLike;
    zx::RegisterClass<Component, Object>(zx::kEngineImageName, kEngineNs, "Component");
    zx::RegisterClass<Behaviour, Component>(zx::kEngineImageName, kEngineNs, "Behaviour");
    zx::RegisterClass<DuruZizezodov, Behaviour>(zx::kEngineImageName, kEngineNs, "DuruZizezodov");
    zx::RegisterClass<ScriptableObject, Object>(zx::kEngineImageName, kEngineNs, "ScriptableObject");
    zx::RegisterClass<Transform, Component>(zx::kEngineImageName, kEngineNs, "Transform");
    zx::RegisterClass<GameObject, Object>(zx::kEngineImageName, kEngineNs, "GameObject");
    zx::RegisterClass<Camera, Behaviour>(zx::kEngineImageName, kEngineNs, "Camera");
    zx::RegisterClass<Renderer, Component>(zx::kEngineImageName, kEngineNs, "Renderer");
    RegisterStackTraceClasses();
    RegisterScriptUtilityClasses();
    RegisterCoroutineClasses();
    RegisterCommonPlaceholders();
}
namespace
{
// The engine image's classes are registered when the script host starts, without the engine naming them.
zx::ScriptImageRegistration s_EngineImage(zx::kEngineImageName, &RegisterEngineScriptClasses);
} // namespace
} // namespace api

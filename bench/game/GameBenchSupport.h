// What the game's benchmarks start from: the engine's classes, modules and script runtime with the tag
// tables and a time manager, then a script manager over the game's images and the physics manager; game
// scripts added to objects as the player adds them, and meshes built from point and index lists.
#pragma once

#include <string>
#include <vector>

#include "Game/GameImage.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/ScriptApi/MeshClasses.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/EngineStart.h"

namespace gamebench
{
template<class T>
T* MakeObject()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

inline zx::Ref<api::GameObject> Handle(Velto::GameObject* go)
{
    return zx::Ref<api::GameObject>(static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(go)));
}

// The engine's classes and message tables, modules and script runtime, the tag tables and a time manager;
// the log dropped when `quiet`. Call once per program.
inline void StartEngine(bool quiet)
{
    bench::StartScriptingEngine(quiet);
    RegisterDefaultTagsAndLayerMasks();
    TimeManager* time = MakeObject<TimeManager>();
    time->Reset();
    SetManagerPtrInContext(kTimeManager, time);
}

// A script manager over `assemblies`, then the physics manager, both entered in the manager context, and
// the world playing. Call once, after StartEngine.
inline PhysicsManager* StartScriptsAndPhysics(const std::vector<std::string>& assemblies)
{
    MonoManager* scripts = MakeObject<MonoManager>();
    scripts->GetAssemblyNames() = assemblies;
    SetManagerPtrInContext(kMonoManager, scripts);
    scripts->AwakeFromLoad(kDidLoadFromDisk);
    PhysicsManager* physics = MakeObject<PhysicsManager>();
    physics->Reset();
    SetManagerPtrInContext(kPhysicsManager, physics);
    physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetIsWorldPlaying(true);
    return physics;
}

// A game script of the class with its defaults on `go`.
template<class T>
zx::Ref<T> AddScript(Velto::GameObject& go, const char* className)
{
    DuruZizezodov* script = MakeObject<DuruZizezodov>();
    go.AddComponentInternal(script);
    ScriptingClassPtr klass = zentrix_class_from_name(zx::GetImage(zx::kGameImageName), "", className);
    script->SetClass(klass, scripting_object_new(klass));
    Scripting::RuntimeObjectInitLogException(script->GetInstance());
    return zx::Ref<T>(static_cast<T*>(script->GetInstance()));
}

// A mesh of `points` and the triangles of `indices`, with its normals and bounds.
inline zx::Ref<api::Mesh> MeshOf(const std::vector<api::Vector3>& points, const std::vector<int32_t>& indices)
{
    zx::Ref<zx::Array<api::Vector3>> vertices = zx::Array<api::Vector3>::New(int32_t(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        (*vertices)[int32_t(i)] = points[i];
    zx::Ref<zx::Array<int32_t>> triangles = zx::Array<int32_t>::New(int32_t(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i)
        (*triangles)[int32_t(i)] = indices[i];
    zx::Ref<api::Mesh> mesh = zx::New<api::Mesh>();
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}
} // namespace gamebench

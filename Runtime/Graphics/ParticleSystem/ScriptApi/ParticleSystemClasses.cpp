// `ParticleSystem` and `Particle`: the stubs of the three internal calls, the hierarchy walk and the
// registration.
#include "Runtime/Graphics/ParticleSystem/ScriptApi/ParticleSystemClasses.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/Export/ScriptApi/ScriptCasts.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

// Starts and stops particle systems from script-facing methods, for one system or a whole
// hierarchy, and registers the classes with their members. The one-system path goes straight
// through a ScriptCall bound to an engine method by its signature string. The hierarchy path first
// collects the systems into an array, then makes the same internal call on each. Registration
// pairs member names with the C++ methods and fields.
ScriptCall s_ParticleSystemGetIsPlaying("VeltoEngine.ParticleSystem::get_isPlaying()");
ScriptCall s_ParticleSystemInternalPlay("VeltoEngine.ParticleSystem::Internal_Play()");
ScriptCall s_ParticleSystemInternalStop("VeltoEngine.ParticleSystem::Internal_Stop()");
} // namespace

bool ParticleSystem::get_isPlaying() { return s_ParticleSystemGetIsPlaying.Get<bool (*)(Obj)>()(this); }
void ParticleSystem::Internal_Play() { s_ParticleSystemInternalPlay.Get<void (*)(Obj)>()(this); }
void ParticleSystem::Internal_Stop() { s_ParticleSystemInternalStop.Get<void (*)(Obj)>()(this); }

void ParticleSystem::Play(bool withChildren)
{
    if (!withChildren)
    {
        Internal_Play();
        return;
    }
    // The list is complete before the first system is started, and it includes this one at index
    // 0.
    zx::Ref<zx::Array<zx::Ref<ParticleSystem>>> systems = GetParticleSystems(zx::Ref<ParticleSystem>(this));
    // GetParticleSystems returns null when this object compares equal to null, for instance once
    // destroyed; that case raises the script exception instead of reading the array.
    if (systems.IsNull())
        zx::Throw<zx::NullReferenceException>("Object reference not set to an instance of an object.");
    for (int32_t i = 0; i < systems->GetLength(); ++i)
        systems->Data()[i]->Internal_Play();
}

void ParticleSystem::Stop(bool withChildren)
{
    // Without children no hierarchy is walked, so only this system is stopped.
    if (!withChildren)
    {
        Internal_Stop();
        return;
    }
    zx::Ref<zx::Array<zx::Ref<ParticleSystem>>> systems = GetParticleSystems(zx::Ref<ParticleSystem>(this));
    if (systems.IsNull())
        zx::Throw<zx::NullReferenceException>("Object reference not set to an instance of an object.");
    for (int32_t i = 0; i < systems->GetLength(); ++i)
        systems->Data()[i]->Internal_Stop();
}

zx::Ref<zx::Array<zx::Ref<ParticleSystem>>> ParticleSystem::GetParticleSystems(zx::Ref<ParticleSystem> root)
{
    // op_Equality also counts a destroyed object as null, which a plain pointer test would not.
    if (Object::op_Equality(root, nullptr))
        return nullptr;
    auto list = zx::New<zx::List<zx::Ref<ParticleSystem>>>();
    // The root goes in first because the recursive walk adds only descendants.
    list->Add(root);
    GetDirectParticleSystemChildrenRecursive(root->get_transform(), list);
    zx::ClassOf<zx::Array<zx::Ref<ParticleSystem>>>(); // the engine's array gets this view's C++ type
    return list->ToArray();
}

// Appends each child before descending into it. If A has children B and C, and B has a child D,
// all with systems, the final order is A, B, D, C. The list is shared by all levels of the
// recursion.
void ParticleSystem::GetDirectParticleSystemChildrenRecursive(zx::Ref<Transform> transform,
                                                             zx::Ref<zx::List<zx::Ref<ParticleSystem>>> list)
{
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        zx::Ref<Transform> child = transform->GetChild(i);
        zx::Ref<ParticleSystem> system = child->get_gameObject()->GetComponent<ParticleSystem>();
        if (Object::op_Equality(system, nullptr))
            continue; // a gap in the chain hides everything below it
        list->Add(system);
        GetDirectParticleSystemChildrenRecursive(child, list);
    }
}

void ParticleSystem::DescribeMembers(zx::ClassBuilder<ParticleSystem>& b)
{
    using P = ParticleSystem;
    b.Method<&P::get_isPlaying>("get_isPlaying").Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_Play>("Internal_Play").Attribute<WrapperlessIcall>();
    b.Method<&P::Internal_Stop>("Internal_Stop").Attribute<WrapperlessIcall>();
    // The cast picks one of two overloads with the same name. The default "true" on parameter 0
    // agrees with the overload without parameters, which calls Play(true).
    b.Method<static_cast<void (P::*)(bool)>(&P::Play)>("Play").ParamAttribute<DefaultValueAttribute>(0, "true");
    b.Method<static_cast<void (P::*)()>(&P::Play)>("Play").Attribute<ExcludeFromDocsAttribute>();
    b.Method<static_cast<void (P::*)(bool)>(&P::Stop)>("Stop").ParamAttribute<DefaultValueAttribute>(0, "true");
    b.Method<static_cast<void (P::*)()>(&P::Stop)>("Stop").Attribute<ExcludeFromDocsAttribute>();
    b.Method<&P::GetParticleSystems>("GetParticleSystems");
    b.Method<&P::GetDirectParticleSystemChildrenRecursive>("GetDirectParticleSystemChildrenRecursive");
}

void RegisterScriptClasses_ParticleSystem()
{
    // The class is registered before its members are described.
    zx::RegisterClass<ParticleSystem, Component>(zx::kEngineImageName, kEngineNamespace, "ParticleSystem");
    DescribeMembersOf<ParticleSystem>();
    zx::RegisterValueType<Particle>(zx::kEngineImageName, kEngineNamespace, "Particle", [](zx::ClassBuilder<Particle>& b) {
        // Each name is tied to its field by a member pointer, so a renamed or retyped field must
        // be kept in step here.
        b.Field("m_Position", &Particle::m_Position);
        b.Field("m_Velocity", &Particle::m_Velocity);
        b.Field("m_Size", &Particle::m_Size);
        b.Field("m_Rotation", &Particle::m_Rotation);
        b.Field("m_AngularVelocity", &Particle::m_AngularVelocity);
        b.Field("m_Energy", &Particle::m_Energy);
        b.Field("m_StartEnergy", &Particle::m_StartEnergy);
        b.Field("m_Color", &Particle::m_Color);
    });
}
} // namespace api

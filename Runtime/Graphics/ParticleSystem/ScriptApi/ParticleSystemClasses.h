// The script-facing `VeltoEngine.ParticleSystem` (playing and stopping, optionally over a hierarchy of
// particle systems) and the value type `VeltoEngine.Particle`, one particle of the legacy emitter.
#pragma once

#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
class ParticleSystem : public Component
{
public:
    static void DescribeMembers(zx::ClassBuilder<ParticleSystem>& b);
    bool get_isPlaying();
    void Internal_Play();
    void Internal_Stop();
    void Play() { Play(true); }
    void Play(bool withChildren);
    void Stop() { Stop(true); }
    void Stop(bool withChildren);
    // Root and, depth first, every descendant reached through an unbroken chain of particle systems;
    // null for a null (or destroyed) root.
    static zx::Ref<zx::Array<zx::Ref<ParticleSystem>>> GetParticleSystems(zx::Ref<ParticleSystem> root);
    static void GetDirectParticleSystemChildrenRecursive(zx::Ref<Transform> transform,
                                                         zx::Ref<zx::List<zx::Ref<ParticleSystem>>> list);
};

// Laid out as scripts see it; each property reads or writes its field.
struct Particle
{
    Vector3 m_Position;
    Vector3 m_Velocity;
    float m_Size;
    float m_Rotation;
    float m_AngularVelocity;
    float m_Energy;
    float m_StartEnergy;
    Color m_Color;

    Vector3 get_position() const { return m_Position; }
    void set_position(Vector3 value) { m_Position = value; }
    Vector3 get_velocity() const { return m_Velocity; }
    void set_velocity(Vector3 value) { m_Velocity = value; }
    float get_size() const { return m_Size; }
    void set_size(float value) { m_Size = value; }
    float get_rotation() const { return m_Rotation; }
    void set_rotation(float value) { m_Rotation = value; }
    float get_angularVelocity() const { return m_AngularVelocity; }
    void set_angularVelocity(float value) { m_AngularVelocity = value; }
    float get_energy() const { return m_Energy; }
    void set_energy(float value) { m_Energy = value; }
    float get_startEnergy() const { return m_StartEnergy; }
    void set_startEnergy(float value) { m_StartEnergy = value; }
    Color get_color() const { return m_Color; }
    void set_color(Color value) { m_Color = value; }
};

void RegisterScriptClasses_ParticleSystem();
} // namespace api

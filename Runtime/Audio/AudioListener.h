// AudioBehaviour, the abstract base of the audio components that join the audio manager's lists, and
// AudioListener, the ear of the scene: it hands its game object's position, velocity and orientation to
// the kit's 3D listener and attaches the filters of its game object to the "FX_IgnoreVol" group.
#pragma once

#include "Runtime/Audio/AudioListNode.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"

class AudioBehaviour : public Behaviour
{
public:
    typedef Behaviour Super;
    AudioBehaviour(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kAudioBehaviourClassID; }
    int GetClassIDVirtualInternal() const override { return kAudioBehaviourClassID; }
};

class AudioListener : public AudioBehaviour
{
public:
    typedef AudioBehaviour Super;
    AudioListener(ObjectMemLabel label, ObjectCreationMode mode);
    ~AudioListener() override;
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kAudioListenerClassID; }
    int GetClassIDVirtualInternal() const override { return kAudioListenerClassID; }

    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void DoUpdate();
    // Detaches and re-adds every filter unit of the game object on "FX_IgnoreVol", in component order.
    void ApplyFilters();
    // Sound-system shutdown: the built-in filters of the game object let go of their units.
    void Cleanup();
    Transform* GetCurrentTransform() const;
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

    AudioListNode<AudioListener>& GetNode() { return m_Node; }

    static void InitializeClass();
    static void CleanupClass() {}

private:
    Vector3f m_LastPosition;
    int m_VelocityUpdateMode;
    AudioListNode<AudioListener> m_Node;
};

void RegisterClass_AudioListener();

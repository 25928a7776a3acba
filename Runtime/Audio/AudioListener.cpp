// AudioListener: the kit's 3D listener follows the listener's game object once per frame, or once per
// fixed step when it rides on a physics body; its game object's filters process everything that does not
// bypass listener effects.
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Serialize/SerializeUtility.h"

// A listener sits in the audio manager's list while it is enabled, and the manager calls its
// Update and FixedUpdate. The first of these calls decides which of the two drives it; DoUpdate
// then derives a velocity from the distance moved and hands position, velocity and axes to the
// manager. Filters take a separate path: ApplyFilters gathers the units of the game object when
// the listener is enabled, when a component is added and when the sound system is rebuilt.
template<class TransferFunction>
void AudioBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioBehaviour)

AudioListener::AudioListener(ObjectMemLabel label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_LastPosition(Vector3f::zero), m_VelocityUpdateMode(0), m_Node(this)
{
}

AudioListener::~AudioListener()
{
    // The manager may already be gone when the listener dies, so the node is also unlinked
    // directly below. Unlinking a node that is in no list does nothing.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(this);
    m_Node.RemoveFromList();
}

Transform* AudioListener::GetCurrentTransform() const
{
    Velto::GameObject* go = GetGameObjectPtr();
    return go ? go->QueryComponentTransform() : nullptr;
}

void AudioListener::AddToManager()
{
    // Velocity is measured from here on. Without this, the first update would see a jump from the
    // previously known position, which at first is the origin.
    if (Transform* transform = GetCurrentTransform())
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioListener(this);
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(this);
}

void AudioListener::Update()
{
    // 0 means not yet decided. The choice is made once and kept, so exactly one of Update and
    // FixedUpdate moves the listener: 1 stands for the fixed step, 2 for the frame.
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == 2)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == 1)
        DoUpdate();
}

namespace
{
Vector3f ListenerUnitOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    // A vector too short to have a direction comes back as zero, which avoids a division by zero.
    return length > 1e-5f ? v / length : Vector3f::zero;
}
} // namespace

void AudioListener::DoUpdate()
{
    Transform* transform = GetCurrentTransform();
    AudioManager* manager = GetAudioManagerPtr();
    if (!transform || !manager)
        return;
    const Vector3f position = transform->GetPosition();
    TimeManager* time = GetTimeManagerPtr();
    const float invDelta = time ? time->GetInvDeltaTime() : 1.0f;
    // A move of 0.1 units with an inverse step of 50 gives a speed of 5 units per second. The old
    // position is needed here, so it is replaced after this.
    const Vector3f velocity = (position - m_LastPosition) * invDelta;
    // Rotation only, so a scaled transform keeps unit axes.
    const Quaternionf rotation = transform->GetRotation();
    const Vector3f up = ListenerUnitOrZero(RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = ListenerUnitOrZero(RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, 1.0f)));
    manager->UpdateListener(position, velocity, up, forward);
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    Velto::GameObject* go = GetGameObjectPtr();
    AudioManager* manager = GetAudioManagerPtr();
    if (!go || !manager || !manager->GetChannelGroup_FX_IgnoreVolume())
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Velto::Component* component = go->GetComponentPtrAtIndex(i);
        if (!component)
            continue;
        FMOD::DSP* dsp = nullptr;
        if (component->IsDerivedFrom(kAudioFilterClassID))
            dsp = static_cast<AudioFilter*>(component)->GetDSP();
        if (!dsp && component->IsDerivedFrom(kDuruZizezodovClassID))
            dsp = static_cast<DuruZizezodov*>(component)->GetOrCreateDSP();
        if (!dsp)
            continue;
        // The unit leaves its present place first, so repeated calls do not link it into the group
        // twice.
        manager->ValidateFMODResult(dsp->remove(), "");
        manager->ValidateFMODResult(manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr), "");
    }
}

void AudioListener::Cleanup()
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (!go)
        return;
    // Units of script behaviours are left alone here; AudioManager::CloseFMOD cleans those up
    // itself.
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Velto::Component* component = go->GetComponentPtrAtIndex(i);
        if (component && component->IsDerivedFrom(kAudioFilterClassID))
            static_cast<AudioFilter*>(component)->Cleanup();
    }
}

namespace
{
void AudioListenerDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace

void AudioListener::InitializeClass()
{
    // Catches filters added after the listener was enabled, which would otherwise stay outside the
    // group until the next ApplyFilters.
    Velto::GameObject::RegisterMessageHandler(kAudioListenerClassID, kDidAddComponent, &AudioListenerDidAddComponent, 0);
}

template<class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

void RegisterClass_AudioListener()
{
    RegisterInitializeClassCallback(kAudioBehaviourClassID, &RegisterClassWithSuper<AudioBehaviour>, nullptr, nullptr,
                                    nullptr);
    RegisterInitializeClassCallback(kAudioListenerClassID, &RegisterClassWithSuper<AudioListener>,
                                    &AudioListener::InitializeClass, nullptr, &AudioListener::CleanupClass);
}

// AnimationEvent: a script method to call when playback passes a time of a clip, with one optional
// parameter, and its delivery to the script behaviours of the animated game object.
#pragma once

#include <string>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

class AnimationState;
namespace Velto
{
class Component;
}

struct AnimationEvent
{
    float time = 0;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    // The firing state for the duration of one delivery; null otherwise and when the animator fires.
    AnimationState* stateSender = nullptr;

    DECLARE_SERIALIZE(AnimationEvent)
};

template<class TransferFunction>
void AnimationEvent::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(functionName, "functionName");
    transfer.Transfer(data, "data");
    transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
    transfer.Transfer(floatParameter, "floatParameter");
    transfer.Transfer(intParameter, "intParameter");
    transfer.Transfer(messageOptions, "messageOptions");
}

// Delivers one event to every script behaviour of the component's game object that has the method;
// false when the game object is not active.
bool FireEvent(AnimationEvent& event, AnimationState* state, Velto::Component& component);

// `VeltoEngine.AnimationEvent`: the script handle of one native event record. An event handed to a
// receiving method by the clip points at the clip's record and does not own it (`m_OwnsData` 0); one a
// script makes owns a record of its own.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/GameObject.h"

namespace api
{
class AnimationState;

class AnimationEvent : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AnimationEvent>& b);
    void Ctor();
    void Finalize();
    void Create();
    void Destroy();

    zx::Ref<zx::String> get_data();
    void set_data(zx::Ref<zx::String> value);
    zx::Ref<zx::String> get_stringParameter();
    void set_stringParameter(zx::Ref<zx::String> value);
    float get_floatParameter();
    void set_floatParameter(float value);
    int32_t get_intParameter();
    void set_intParameter(int32_t value);
    zx::Ref<api::Object> get_objectReferenceParameter();
    void set_objectReferenceParameter(zx::Ref<api::Object> value);
    zx::Ref<zx::String> get_functionName();
    void set_functionName(zx::Ref<zx::String> value);
    float get_time();
    void set_time(float value);
    SendMessageOptions get_messageOptions();
    void set_messageOptions(SendMessageOptions value);
    // The state firing this event; null outside a firing.
    zx::Ref<AnimationState> get_animationState();

    void* m_Ptr;
    int32_t m_OwnsData;
};
} // namespace api

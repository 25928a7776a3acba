// Script behaviours for data recipes.
#include "Tools/DataBuilder/ScriptData.h"

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Export/ScriptApi/Events/VeltoEvent.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataFileBuilder.h"

// Builds script assets and the behaviours that run them, and places both in a data file through
// the builder. A script asset is made first, either directly or through the preload list, and then
// handed to the behaviour recipe, which attaches a component to the game object and binds the
// script to it. The instance is read from the behaviour only after that binding, and the recipe
// then fills its fields or adds stored listeners to its events.
DuruZizezodov* AddScriptBehaviour(DataFileBuilder& builder, const char* file, Transform& transform, MonoScript& script)
{
    DuruZizezodov* behaviour = static_cast<DuruZizezodov*>(
        Object::Produce(kDuruZizezodovClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    behaviour->Reset();
    Velto::GameObject::AddComponentInternal(transform.GetGameObject(), *behaviour);
    // A script made by the recipe has not been awoken yet; its class is resolved here.
    if (!script.GetClass())
        script.RebuildFromAwake();
    // Bound after the class check above, so the behaviour is never given a script whose class was
    // not looked up first.
    behaviour->SetScript(PPtr<MonoScript>(&script));
    builder.AddObject(file, *behaviour);
    return behaviour;
}

zx::Object* AddScriptInstance(DataFileBuilder& builder, const char* file, Transform& transform, MonoScript& script,
                              const char* recipe)
{
    auto* instance = static_cast<zx::Object*>(AddScriptBehaviour(builder, file, transform, script)->GetInstance());
    // The behaviour is already on the object and in the file by now, so callers must still check
    // for null before setting fields.
    if (instance == nullptr)
        builder.Refuse(std::string("The ") + recipe + "'s script class " + script.GetScriptClassName() + " could not be found");
    return instance;
}

// The class is not looked up here; that waits until the first behaviour uses the script.
MonoScript* AddScriptAsset(DataFileBuilder& builder, const char* file, const char* className, const char* nameSpace,
                           const char* assemblyName)
{
    MonoScript* script =
        static_cast<MonoScript*>(Object::Produce(kMonoScriptClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    script->SetName(className);
    script->Init("", className, nameSpace, assemblyName, false);
    builder.AddObject(file, *script);
    return script;
}

MonoScript* PreloadedScript(DataFileBuilder& builder, PreloadData& preload, const char* className, const char* assemblyName,
                            int executionOrder)
{
    // Null entries and assets of other types fail the cast and are skipped. A match returns at
    // once, so executionOrder counts only for the call that creates the asset.
    for (const PPtr<Object>& asset : preload.m_Assets)
        if (auto* known = dynamic_cast<MonoScript*>(static_cast<Object*>(asset)))
            if (known->GetScriptClassName() == className && known->GetAssemblyName() == assemblyName)
                return known;
    MonoScript* script = AddScriptAsset(builder, "sharedassets0.assets", className, "", assemblyName);
    script->SetExecutionOrder(executionOrder);
    preload.m_Assets.push_back(PPtr<Object>(script));
    return script;
}

api::PersistentCall* AddPersistentListener(api::VeltoEventBase& event, Object& target, const char* method, int32_t mode)
{
    zx::Ref<api::PersistentCall> call = zx::New<api::PersistentCall>();
    call->m_Target = zx::Ref<api::Object>(static_cast<api::Object*>(Scripting::ScriptingWrapperFor(&target)));
    call->m_MethodName = zx::Str(method);
    call->m_Mode = static_cast<api::PersistentListenerMode>(mode);
    // The group is created for the first listener only; later ones append to it, keeping call
    // order.
    if (event.m_PersistentCalls.IsNull())
        event.m_PersistentCalls = zx::New<api::PersistentCallGroup>();
    event.m_PersistentCalls->m_Calls->Add(call);
    event.OnAfterDeserialize();
    return call.Get();
}

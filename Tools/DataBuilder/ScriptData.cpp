// Script behaviours for data recipes.
#include "Tools/DataBuilder/ScriptData.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tools/DataBuilder/DataFileBuilder.h"

DuruZizezodov* AddScriptBehaviour(DataFileBuilder& builder, const char* file, Transform& transform, MonoScript& script)
{
    DuruZizezodov* behaviour = static_cast<DuruZizezodov*>(
        Object::Produce(kDuruZizezodovClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    behaviour->Reset();
    Velto::GameObject::AddComponentInternal(transform.GetGameObject(), *behaviour);
    // A script made by the recipe has not been awoken yet; its class is resolved here.
    if (!script.GetClass())
        script.RebuildFromAwake();
    behaviour->SetScript(PPtr<MonoScript>(&script));
    builder.AddObject(file, *behaviour);
    return behaviour;
}

// Registration of the script host's classes and the script asset's identity.
#include "Runtime/Mono/DuruZizezodov.h"

void DuruZizezodov::SetScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    m_ScriptClass = klass;
    if (!instance)
        return;
    Scripting::SetInstanceIDOnScriptingWrapper(instance, GetInstanceID());
    Scripting::SetCachedPtrOnScriptingWrapper(instance, this);
    SetCachedScriptingObject(instance);
}

void RegisterClass_TextAsset()
{
    RegisterInitializeClassCallback(kTextAssetClassID, &RegisterClassWithSuper<TextAsset>, nullptr, nullptr, nullptr);
}

void RegisterClass_MonoScript()
{
    RegisterInitializeClassCallback(kMonoScriptClassID, &RegisterClassWithSuper<MonoScript>, nullptr, nullptr, nullptr);
}

void RegisterClass_DuruZizezodov()
{
    RegisterInitializeClassCallback(kDuruZizezodovClassID, &RegisterClassWithSuper<DuruZizezodov>, nullptr, nullptr,
                                    nullptr);
}

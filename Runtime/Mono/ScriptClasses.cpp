// Registration of the script asset classes.
#include "Runtime/Mono/MonoScript.h"

void RegisterClass_TextAsset()
{
    RegisterInitializeClassCallback(kTextAssetClassID, &RegisterClassWithSuper<TextAsset>, nullptr, nullptr, nullptr);
}

void RegisterClass_MonoScript()
{
    RegisterInitializeClassCallback(kMonoScriptClassID, &RegisterClassWithSuper<MonoScript>, nullptr, nullptr, nullptr);
}

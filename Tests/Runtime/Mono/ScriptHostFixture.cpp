// The script host test fixture and the test image's script classes.
#include "Tests/Runtime/Mono/ScriptHostFixture.h"

#include "Platform/Zentrix/Runtime.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace hosttest
{
void Thrower::Raise(int32_t which)
{
    switch (which)
    {
    case 0: Scripting::RaiseNullException("missing %s", "thing");
    case 1: Scripting::RaiseArgumentException("bad %d", 7);
    case 2: Scripting::RaiseSecurityException("no access");
    case 3: Scripting::RaiseMonoException("engine says %s", "no");
    case 4: Scripting::RaiseNullExceptionObject(nullptr);
    case 5: Scripting::RaiseIfNull<void>(nullptr); return;
    default: Scripting::RaiseNullException("%s", std::string(6000, 'x').c_str());
    }
}

void RegisterTestImage()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    const char* image = zx::kGameImageName;
    zx::RegisterClass<Thrower, zx::Object>(image, "Arcade", "Thrower");
    zx::RegisterClass<BaseActor, zx::Object>(image, "Arcade", "BaseActor");
    zx::RegisterClass<DerivedActor, BaseActor>(image, "Arcade", "DerivedActor");
    zx::RegisterInterface<IScoreListener>(image, "", "IScoreListener");
    zx::RegisterClass<ScoreKeeper, api::DuruZizezodov>(image, "", "ScoreKeeper");
    zx::RegisterClass<Spawner, api::DuruZizezodov>(image, "", "Spawner");
    zx::RegisterClass<CameraScript, api::DuruZizezodov>(image, "", "Camera");

    // A generic method: the open definition and one inflated instance.
    zx::Class* actor = zx::ClassOf<DerivedActor>();
    zx::Method* open = new zx::Method(*actor->m_Methods[0]);
    open->name = "Convert";
    open->isGeneric = true;
    zx::Method* inflated = new zx::Method(*open);
    inflated->isInflated = true;
    actor->m_Methods.push_back(open);
    actor->m_Methods.push_back(inflated);
}
} // namespace hosttest

void ScriptHostFixture::SetUp()
{
    SceneFixture::SetUp();
    VeltoStartScripting();
    // Every test starts from the script images' statics as a first start has them (an earlier test's GUI
    // skin, layout caches or UI registries are gone), as the runtime's clean-up leaves them.
    zx::ResetScriptImageStatics();
    hosttest::RegisterTestImage();
    ResetStacktraceProjectFolderForTests();
    api::StackTraceUtility::projectFolder = zx::Str("");
    m_Manager = MakeManager({kEngineAssemblyName, zx::kGameImageName});
}

void ScriptHostFixture::TearDown()
{
    RegisterLogPreprocessor(nullptr);
    SceneFixture::TearDown();
    zx::ResetScriptImageStatics();
}

MonoManager* ScriptHostFixture::MakeManager(const std::vector<std::string>& assemblies)
{
    MonoManager* manager = Create<MonoManager>();
    manager->GetAssemblyNames() = assemblies;
    manager->AwakeFromLoad(kDidLoadFromDisk);
    return manager;
}

DuruZizezodov* ScriptHostFixture::AddScript(Velto::GameObject* go, ScriptingClassPtr klass)
{
    DuruZizezodov* script = AddComponent<DuruZizezodov>(go);
    script->SetClass(klass, scripting_object_new(klass));
    return script;
}

// The UI framework's test fixture and recording scripts.
#include "Tests/ScriptApi/UI/UIFixture.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "ScriptApi/UI/PointerInputModules.h"
#include "ScriptApi/UI/UIImage.h"

namespace uitest
{
// One list for all recording scripts, so calls on different objects and modules stand in a single
// order. The fixture's SetUp empties it.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

void Recorder::Note(const char* what)
{
    // The object's name comes first, so an object named A that is selected gives "A:OnSelect".
    Calls().push_back(zx::ToUtf8(get_gameObject()->get_name()) + ":" + what);
}

void Recorder::OnPointerEnter(zx::Ref<PointerEventData>) { Note("OnPointerEnter"); }
void Recorder::OnPointerExit(zx::Ref<PointerEventData>) { Note("OnPointerExit"); }
void Recorder::OnPointerDown(zx::Ref<PointerEventData>) { Note("OnPointerDown"); }
void Recorder::OnPointerUp(zx::Ref<PointerEventData>) { Note("OnPointerUp"); }
void Recorder::OnPointerClick(zx::Ref<PointerEventData> eventData)
{
    Note("OnPointerClick");
    // The note and the click count are stored before the throw, so both can be checked for a
    // handler that failed.
    lastClickCount = eventData->clickCount;
    if (throws)
        zx::Throw<zx::InvalidOperationException>("handler failed");
}
void Recorder::OnSelect(zx::Ref<BaseEventData> eventData)
{
    Note("OnSelect");
    // Changes the selection from inside the selection event. The note is already made, so this
    // call stands in the list ahead of those the nested change causes.
    if (reselect)
        eventData->m_EventSystem->SetSelectedGameObject(reselect);
}
void Recorder::OnDeselect(zx::Ref<BaseEventData>) { Note("OnDeselect"); }
void Recorder::OnMove(zx::Ref<AxisEventData> eventData)
{
    Note("OnMove");
    lastMove = eventData->moveDir;
}
void Recorder::OnUpdateSelected(zx::Ref<BaseEventData> eventData)
{
    // Without the flag the event leaves no trace: it is neither noted nor marked as used.
    if (!usesUpdate)
        return;
    Note("OnUpdateSelected");
    eventData->Use();
}

// Writes the same format into the same list as Recorder, so drag and pointer events on one object
// can be compared in sequence.
void DragRecorder::Note(const char* what)
{
    Calls().push_back(zx::ToUtf8(get_gameObject()->get_name()) + ":" + what);
}
void DragRecorder::OnInitializePotentialDrag(zx::Ref<PointerEventData> eventData)
{
    Note("OnInitializePotentialDrag");
    // Changes this event's own data. Without noThreshold the value is left as it came.
    if (noThreshold)
        eventData->useDragThreshold = false;
}
void DragRecorder::OnBeginDrag(zx::Ref<PointerEventData>) { Note("OnBeginDrag"); }
void DragRecorder::OnDrag(zx::Ref<PointerEventData>) { Note("OnDrag"); }
void DragRecorder::OnEndDrag(zx::Ref<PointerEventData>) { Note("OnEndDrag"); }
void DragRecorder::OnDrop(zx::Ref<PointerEventData>) { Note("OnDrop"); }

// Repeats the handler interfaces of the C++ class for the script runtime. A handler added to the
// class needs its line here too, or the description will not list it.
void DragRecorder::Describe(zx::ClassBuilder<DragRecorder>& b)
{
    b.Implements<IInitializePotentialDragHandler>();
    b.Implements<IBeginDragHandler>();
    b.Implements<IDragHandler>();
    b.Implements<IEndDragHandler>();
    b.Implements<IDropHandler>();
    b.Field("noThreshold", &DragRecorder::noThreshold).Public();
}

void Recorder::Describe(zx::ClassBuilder<Recorder>& b)
{
    b.Implements<IPointerEnterHandler>();
    b.Implements<IPointerExitHandler>();
    b.Implements<IPointerDownHandler>();
    b.Implements<IPointerUpHandler>();
    b.Implements<IPointerClickHandler>();
    b.Implements<ISelectHandler>();
    b.Implements<IDeselectHandler>();
    b.Implements<IMoveHandler>();
    b.Implements<IUpdateSelectedHandler>();
    b.Field("throws", &Recorder::throws).Public();
    b.Field("usesUpdate", &Recorder::usesUpdate).Public();
    b.Field("lastMove", &Recorder::lastMove).Public();
    b.Field("lastClickCount", &Recorder::lastClickCount).Public();
    b.Field("reselect", &Recorder::reselect).Public();
}

void FakeModule::Process()
{
    // The tag tells several modules apart: one with tag 2 notes "module2:Process".
    Calls().push_back("module" + std::to_string(tag) + ":Process");
}
void FakeModule::ActivateModule()
{
    Calls().push_back("module" + std::to_string(tag) + ":ActivateModule");
}
void FakeModule::DeactivateModule()
{
    Calls().push_back("module" + std::to_string(tag) + ":DeactivateModule");
}

void PlainModule::ActivateModule()
{
    // No tag here, so the entries of several plain modules look alike. Process of this class is
    // empty and leaves no entry.
    Calls().push_back("plain:ActivateModule");
}

void FakeModule::Describe(zx::ClassBuilder<FakeModule>& b)
{
    b.Field("supported", &FakeModule::supported).Public();
    b.Field("wants", &FakeModule::wants).Public();
    b.Field("tag", &FakeModule::tag).Public();
}

// Called from the SetUp of each test, while the classes are registered once per process. The
// second template argument names the script base class.
void RegisterUITestScripts()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<Recorder, api::DuruZizezodov>(zx::kGameImageName, "UITest", "Recorder");
    zx::RegisterClass<FakeModule, api::ui::BaseInputModule>(zx::kGameImageName, "UITest", "FakeModule");
    zx::RegisterClass<PlainModule, api::ui::BaseInputModule>(zx::kGameImageName, "UITest", "PlainModule");
    zx::RegisterClass<DragRecorder, api::DuruZizezodov>(zx::kGameImageName, "UITest", "DragRecorder");
    zx::RegisterClass<FakedTouchModule, api::ui::TouchInputModule>(zx::kGameImageName, "UITest", "FakedTouchModule");
}
} // namespace uitest

void UIFixture::SetUp()
{
    // The base comes first because it provides the script manager that is changed below.
    CameraScriptFixture::SetUp();
    uitest::RegisterUITestScripts();
    uitest::Calls().clear();
    api::ui::ResetEngineUIStatics();
    // Inserted in second place, so a list of A and B becomes A, framework, B. The list must
    // already hold at least one name, or the position would lie past its end.
    m_Manager->GetAssemblyNames().insert(m_Manager->GetAssemblyNames().begin() + 1, zx::kEngineUIImageName);
    // Woken after the insert, so that the manager works from the longer list.
    m_Manager->AwakeFromLoad(kDidLoadFromDisk);
    ManagerContextInitializeClasses();
    m_Physics = Create<PhysicsManager>();
    m_Physics->Reset();
    // The manager is put into the context before it is woken, so it can already be reached there
    // during AwakeFromLoad.
    SetManagerPtrInContext(kPhysicsManager, m_Physics);
    m_Physics->AwakeFromLoad(kDefaultAwakeFromLoad);
}

void UIFixture::TearDown()
{
    // The base is torn down while the physics manager is still in the context. The slot is cleared
    // afterwards, so nothing later finds this test's manager there.
    CameraScriptFixture::TearDown();
    SetManagerPtrInContext(kPhysicsManager, nullptr);
    api::ui::ResetEngineUIStatics();
}

zx::Ref<api::GameObject> UIFixture::NewObject(const char* name, zx::Ref<api::GameObject> parent)
{
    zx::Ref<api::GameObject> go = zx::New<api::GameObject>(zx::Str(name));
    // Without a parent the object stays at the root.
    if (parent)
        go->get_transform()->set_parent(parent->get_transform());
    return go;
}

zx::Ref<api::Camera> UIFixture::NewCamera(const char* name, float depth, const api::Vector3& position)
{
    Camera* camera = MakeCamera(name, depth, Vector3f(position.x, position.y, position.z));
    return Script(camera);
}

// Built on the native side and handed back as a script handle. The cube is given a collider and no
// renderer, so it is there for physics rays and not for the eye.
zx::Ref<api::GameObject> UIFixture::NewCube(const char* name, const api::Vector3& position, int layer)
{
    Velto::GameObject* go = MakeGameObject(name);
    go->SetLayer(layer);
    go->GetTransform().SetPosition(Vector3f(position.x, position.y, position.z));
    ::AddComponent(*go, "BoxCollider", nullptr);
    return Handle<api::GameObject>(go);
}

zx::Ref<api::ui::PointerEventData> UIFixture::NewPointer()
{
    // The event system is looked up at the time of the call, so a test adds its system before it
    // asks for a pointer.
    return zx::New<api::ui::PointerEventData>(api::ui::EventSystem::get_current());
}

std::vector<std::string> UIFixture::TakeCalls()
{
    std::vector<std::string> calls;
    // Swapping empties the shared list, so the next call returns just what came after this one.
    calls.swap(uitest::Calls());
    return calls;
}

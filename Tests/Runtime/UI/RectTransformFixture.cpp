// The rect-transform fixture: the real class in place of the object model's stand-in, and message
// recording.
#include "Tests/Runtime/UI/RectTransformFixture.h"

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/UI/ScriptApi/RectTransform.h"

namespace uitest
{
std::vector<std::string>& Events()
{
    // One list serves the message handlers below and the test file's reapply subscriber, so
    // recorded events keep their order across both sources. It is built on the first call.
    static std::vector<std::string> s_Events;
    return s_Events;
}
} // namespace uitest

namespace
{
// The event name is a template argument, so each instantiation is a plain function whose address
// can be registered without any extra state. The downcast relies on the handlers being registered
// for the recording component's class alone.
template<const char* Event>
void Record(Object* receiver, int, MessageData&)
{
    uitest::Events().push_back(std::string(static_cast<Velto::Component*>(receiver)->GetName()) + ":" + Event);
}
// These are named arrays because a string literal cannot be a template argument.
constexpr char kDimensions[] = "dimensions";
constexpr char kRemoved[] = "removed";
} // namespace

void RectTransformFixture::RegisterHandlers()
{
    Velto::GameObject::RegisterMessageHandler(kRecordingComponentClassID, kOnRectTransformDimensionsChange,
                                              &Record<kDimensions>, 0);
    Velto::GameObject::RegisterMessageHandler(kRecordingComponentClassID, kOnRectTransformRemoved, &Record<kRemoved>, 0);
}

void RectTransformFixture::SetUp()
{
    ScriptApiFixture::SetUp();
    RegisterAllInternalCalls();
    uitest::Events().clear();
}

void RectTransformFixture::TearDown()
{
    // The subscriber list is static and would outlive the test. The reapply test ends with its
    // subscriber still bound, which would otherwise record into later tests.
    api::RectTransform::reapplyDrivenProperties = nullptr;
    uitest::Events().clear();
    ScriptApiFixture::TearDown();
}

UI::RectTransform* RectTransformFixture::MakeRect(const char* name, Transform* parent)
{
    Velto::GameObject* go = ProduceOnMainThread<Velto::GameObject>();
    go->Reset();
    go->SetName(name);
    UI::RectTransform* rect = ProduceOnMainThread<UI::RectTransform>();
    rect->Reset();
    go->AddComponentInternal(rect);
    AddComponent<RecordingComponent>(go);
    // With a null parent the object stays a root.
    if (parent)
        rect->SetParent(parent, Transform::kLocalPositionStays);
    go->AwakeFromLoad(kDefaultAwakeFromLoad);
    go->Activate();
    return rect;
}

Transform* RectTransformFixture::MakePlain(const char* name, Transform* parent)
{
    Velto::GameObject* go = MakeGameObject(name, parent);
    AddComponent<RecordingComponent>(go);
    return &go->GetTransform();
}

std::vector<std::string> RectTransformFixture::TakeEvents()
{
    std::vector<std::string> events;
    // Swapping with a fresh vector empties the shared list, so two calls in a row never return the
    // same event twice.
    events.swap(uitest::Events());
    return events;
}

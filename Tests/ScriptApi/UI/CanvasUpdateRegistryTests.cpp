// The canvas update registry: order of the stages and elements, destroyed and throwing elements, and
// registrations made from inside the stages.
#include <functional>

#include "Tests/ScriptApi/UI/UIGraphicFixture.h"
#include "Tests/Support/LoggedContexts.h"

using namespace api::ui;

namespace
{
// An element that notes "<name>:<stage>" and runs the test's hook.
class StageElement : public zx::Object, public ICanvasElement
{
public:
    // Shared by all elements of the process. The tests' lambdas capture locals by reference, so a
    // hook must not outlive its test; SetUp and TearDown both clear it.
    static std::function<void(StageElement&, CanvasUpdate)>& Hook()
    {
        static std::function<void(StageElement&, CanvasUpdate)> s_Hook;
        return s_Hook;
    }
    void Rebuild(CanvasUpdate stage) override
    {
        // Subscripted by the stage's number, so the names have to follow the order of
        // CanvasUpdate.
        static const char* const names[] = {"Prelayout", "Layout", "PostLayout", "PreRender", "LatePreRender"};
        // Noted before the hook runs, so a stage in which the hook throws still appears in the
        // list of calls.
        uitest::Calls().push_back(zx::ToUtf8(m_Transform->get_name()) + ":" + names[int(stage)]);
        if (Hook())
            Hook()(*this, stage);
    }
    zx::Ref<api::Transform> get_transform() override { return m_Transform; }
    // Reports the flag set by the test, which lets an element count as destroyed while its
    // transform is still there.
    bool IsDestroyed() override { return destroyed; }
    // This text appears in the registry's messages, as in "Trying to remove element A from rebuild
    // list".
    zx::Ref<zx::String> ToString() override { return zx::Str("element " + zx::ToUtf8(m_Transform->get_name())); }

    zx::Ref<api::Transform> m_Transform;
    bool destroyed;
};

// A vertex modifier that runs the test's hook while its graphic rebuilds.
class RebuildHookModifier : public api::DuruZizezodov, public IVertexModifier
{
public:
    // Separate from StageElement's hook, so a test can act inside a graphic's rebuild without
    // touching the stage hook.
    static std::function<void()>& Hook()
    {
        static std::function<void()> s_Hook;
        return s_Hook;
    }
    void ModifyVertices(zx::Ref<VertexList>) override
    {
        if (Hook())
            Hook()();
    }
};

// A free function, so that Bind can take its address. It writes to the same list as the stages,
// which makes the order of the event's handlers visible.
void NoteOtherHandler()
{
    uitest::Calls().push_back("other");
}

// SetUp calls this for each test, but the static flag lets the classes be registered once per
// process.
void RegisterStageElement()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<StageElement, zx::Object>(zx::kGameImageName, "UITest", "StageElement");
    zx::RegisterClass<RebuildHookModifier, api::DuruZizezodov>(zx::kGameImageName, "UITest", "RebuildHookModifier");
}

class CanvasUpdateRegistryTest : public UIGraphicFixture
{
protected:
    void SetUp() override
    {
        UIGraphicFixture::SetUp();
        RegisterStageElement();
        StageElement::Hook() = nullptr;
    }
    // The hooks go before the base fixture is torn down, so nothing rebuilt during that can call a
    // lambda whose captured locals are gone.
    void TearDown() override
    {
        StageElement::Hook() = nullptr;
        RebuildHookModifier::Hook() = nullptr;
        UIGraphicFixture::TearDown();
    }
    // Gives the element an object of its own. Without a parent that object is a root, which
    // matters for the order of the layout stages.
    zx::Ref<StageElement> Element(const char* name, zx::Ref<api::GameObject> parent = nullptr)
    {
        zx::Ref<StageElement> element = zx::New<StageElement>();
        element->m_Transform = NewObject(name, parent)->get_transform();
        return element;
    }
};

TEST_F(CanvasUpdateRegistryTest, LayoutStagesRunStageMajorOuterRootsFirstAndSkipDestroyedElements)
{
    zx::Ref<api::GameObject> top = NewObject("Top");
    // A lies two levels deep, under Top and Middle, while B is a root. B therefore comes first in
    // each layout stage although A was registered first.
    zx::Ref<StageElement> a = Element("A", NewObject("Middle", top));
    zx::Ref<StageElement> b = Element("B");
    zx::Ref<StageElement> gone = Element("Gone");
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(a);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(b);
    // Registering A again must not add a second entry: the expected list has A once per stage.
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(a);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(gone);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(b);
    // Set after the registration, so the element is already queued and has to be left out when the
    // queue is worked through.
    gone->destroyed = true;
    std::vector<std::string> flags;
    // Runs once per call and records which loop the registry says it is in. B is in both queues,
    // so both loops are covered.
    StageElement::Hook() = [&](StageElement&, CanvasUpdate) {
        flags.push_back(std::string(CanvasUpdateRegistry::IsRebuildingLayout() ? "L" : "-") +
                        (CanvasUpdateRegistry::IsRebuildingGraphics() ? "G" : "-"));
    };
    Update();
    EXPECT_EQ((std::vector<std::string>{"B:Prelayout", "A:Prelayout", "B:Layout", "A:Layout", "B:PostLayout",
                                        "A:PostLayout", "B:PreRender", "B:LatePreRender"}),
              TakeCalls());
    // Six layout calls, two elements in three stages, and then B's two graphic calls. The two
    // states never overlap.
    EXPECT_EQ((std::vector<std::string>{"L-", "L-", "L-", "L-", "L-", "L-", "-G", "-G"}), flags);
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingLayout());
    // Both queues are empty afterwards: a second update calls nothing.
    Update();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(CanvasUpdateRegistryTest, ThrowingElementIsLoggedWithItsTransformAndGetsTheLaterStages)
{
    zx::Ref<StageElement> a = Element("A");
    zx::Ref<StageElement> b = Element("B");
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(a);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(b);
    // Throws for A in the first stage only, so A's later calls show that one failure does not drop
    // an element from the queue.
    StageElement::Hook() = [&](StageElement& element, CanvasUpdate stage) {
        if (&element == a.Get() && stage == CanvasUpdate::Prelayout)
            zx::Throw<zx::InvalidOperationException>("prelayout failed");
    };
    LogCapture cap;
    LoggedContexts contexts;
    Update();
    EXPECT_EQ(1u, cap.CountContaining("prelayout failed")) << cap.All();
    // Logged with the element's transform as its object.
    EXPECT_EQ(std::vector<int>{a->m_Transform->GetInstanceID()}, contexts.ContextsOf("prelayout failed"));
    std::vector<std::string> calls = TakeCalls();
    // Two elements in three layout stages. A's failed Prelayout is among the six, as Rebuild notes
    // the call before it runs the hook.
    EXPECT_EQ(6u, calls.size());
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "A:Layout"));
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "A:PostLayout"));
}

TEST_F(CanvasUpdateRegistryTest, RegistrationsFromInsideTheStages)
{
    zx::Ref<StageElement> a = Element("A");
    zx::Ref<StageElement> late = Element("Late");
    zx::Ref<StageElement> painted = Element("Painted");
    zx::Ref<StageElement> refused = Element("Refused");
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(a);
    StageElement::Hook() = [&](StageElement& element, CanvasUpdate stage) {
        if (&element != a.Get())
            return;
        if (stage == CanvasUpdate::Layout)
        {
            // Queued while the Layout stage is running, Late is still reached in that stage, after
            // A. It has missed Prelayout and is not given it afterwards.
            CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(late);
            CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(painted);
            // Puts A in the graphic queue so that the next call has something to remove there,
            // while its removal from the layout queue is refused with a logged message.
            CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a);
            CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(a);
        }
        // Not reached in the first update, since A has left the graphic queue by then. It takes
        // effect in the last one, where A is registered for graphics again.
        if (stage == CanvasUpdate::PreRender)
            CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(refused);
    };
    LogCapture cap;
    Update();
    // The unregistration keeps A in the layout queue but takes it out of the graphic one.
    EXPECT_EQ((std::vector<std::string>{"A:Prelayout", "A:Layout", "Late:Layout", "A:PostLayout", "Late:PostLayout",
                                        "Painted:PreRender", "Painted:LatePreRender"}),
              TakeCalls());
    EXPECT_EQ(1u, cap.CountContaining("Trying to remove element A from rebuild list while we are already inside a rebuild loop. "
                           "This is not supported."))
        << cap.All();
    // Refusing to remove A in mid-loop leaves nothing behind: the finished update has emptied the
    // layout queue.
    Update();
    EXPECT_TRUE(TakeCalls().empty());

    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a);
    Update();
    // Refused gets no call in either graphic stage, because the registration was turned down and
    // not put off.
    EXPECT_EQ((std::vector<std::string>{"A:PreRender", "A:LatePreRender"}), TakeCalls());
    EXPECT_EQ(1u, cap.CountContaining("Trying to add element Refused for graphic rebuild while we are already inside a graphic "
                           "rebuild loop. This is not supported."))
        << cap.All();
}

TEST_F(CanvasUpdateRegistryTest, GraphicDestroyedByAnEarlierRebuildIsSkipped)
{
    NewCanvas("Canvas");
    zx::Ref<StageElement> a = Element("A");
    // Queued before the image exists, so A's PreRender runs ahead of the image's turn and can
    // destroy it while it is waiting.
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a);
    zx::Ref<api::GameObject> imageObject = NewRect("Image", zx::Ref<api::GameObject>())->get_gameObject();
    imageObject->AddComponent<api::CanvasRenderer>();
    zx::Ref<RawImage> image = imageObject->AddComponent<RawImage>();
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(image);
    StageElement::Hook() = [&](StageElement&, CanvasUpdate stage) {
        // The stage test keeps the destruction to A's first call, as the hook runs again for
        // LatePreRender.
        if (stage == CanvasUpdate::PreRender)
            api::Object::DestroyImmediate(zx::Ref<api::Object>(imageObject.Get()));
    };
    LogCapture cap;
    Update();
    EXPECT_EQ((std::vector<std::string>{"A:PreRender", "A:LatePreRender"}), TakeCalls());
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
}

// The sweep before the layout stages takes out the graphics destroyed while queued, and only those: the
// layout stages already see the graphic queue without them.
TEST_F(CanvasUpdateRegistryTest, DestroyedGraphicsLeaveTheQueueBeforeTheLayoutStages)
{
    NewCanvas("Canvas");
    std::vector<zx::Ref<RawImage>> images;
    for (const char* name : {"Kept", "Destroyed", "AlsoKept"})
    {
        zx::Ref<api::GameObject> go = NewRect(name, zx::Ref<api::GameObject>())->get_gameObject();
        go->AddComponent<api::CanvasRenderer>();
        images.push_back(go->AddComponent<RawImage>());
    }
    // Works off what creating the images queued, so that the queue read later holds just the
    // entries made below.
    Update();
    for (const zx::Ref<RawImage>& image : images)
        image->SetVerticesDirty();
    // An enabled graphic leaves the queue as it is disabled; one queued while disabled is still there when
    // it is destroyed.
    images[1]->set_enabled(false);
    // The destroyed image is held by the vector, so its entry can be followed after the object is
    // gone.
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(images[1]);
    api::Object::DestroyImmediate(zx::Ref<api::Object>(images[1]->get_gameObject().Get()));
    // Its Prelayout call is the moment at which the test looks into the graphic queue, before any
    // graphic stage has run.
    zx::Ref<StageElement> layout = Element("Layout");
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(layout);
    std::vector<std::string> queued;
    StageElement::Hook() = [&](StageElement&, CanvasUpdate stage) {
        if (stage != CanvasUpdate::Prelayout)
            return;
        zx::Ref<IndexedSet<CanvasElementRef>> queue = CanvasUpdateRegistry::get_instance()->m_GraphicRebuildQueue;
        for (int32_t i = 0; i < queue->get_Count(); ++i)
        {
            RawImage* image = zx::DynamicAs<RawImage>(queue->get_Item(i).GetObject());
            // The alive check comes before the name is read. An entry that the sweep had missed
            // would be listed as "destroyed" and break the comparison.
            queued.push_back(api::Object::IsAlive(image) ? zx::ToUtf8(zx::Ref<RawImage>(image)->get_name()) : "destroyed");
        }
    };
    Update();
    // The two survivors also keep their order, so taking out the middle entry does not move the
    // last one ahead.
    EXPECT_EQ((std::vector<std::string>{"Kept", "AlsoKept"}), queued);
}

TEST_F(CanvasUpdateRegistryTest, SubscribesAgainWhenTheWillRenderEventWasEmptied)
{
    zx::Ref<StageElement> a = Element("A");
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a);
    // The second registration shows that the registry does not add its handler to the event once
    // more.
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a);
    ASSERT_FALSE(api::Canvas::willRenderCanvases.IsNull());
    EXPECT_EQ(1, api::Canvas::willRenderCanvases->GetInvocationCount());
    // An engine restarted in this process starts with an empty event.
    api::Canvas::willRenderCanvases = nullptr;
    // A is still queued from before, so the subscription is checked even when the element itself
    // is nothing new.
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a);
    Update();
    EXPECT_EQ((std::vector<std::string>{"A:PreRender", "A:LatePreRender"}), TakeCalls());
    EXPECT_EQ(1, api::Canvas::willRenderCanvases->GetInvocationCount());

    // An event given another handler in place of the registry's: the registry joins it.
    zx::Ref<api::Canvas::WillRenderCanvases> other = api::Canvas::WillRenderCanvases::Bind<&NoteOtherHandler>();
    api::Canvas::willRenderCanvases = other;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a);
    Update();
    // The registry's handler is added behind the one already there, so "other" is noted before the
    // stages.
    EXPECT_EQ((std::vector<std::string>{"other", "A:PreRender", "A:LatePreRender"}), TakeCalls());
    // That event holds it now: registering again adds nothing.
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a);
    // Two handlers: NoteOtherHandler and the registry's.
    EXPECT_EQ(2, api::Canvas::willRenderCanvases->GetInvocationCount());
    // The other handler alone again: the registry joins it once more.
    api::Canvas::willRenderCanvases = other;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a);
    EXPECT_EQ(2, api::Canvas::willRenderCanvases->GetInvocationCount());
    // Leaves the event empty, so NoteOtherHandler is not called in later tests.
    api::Canvas::willRenderCanvases = nullptr;
}
} // namespace

// The late pre-render pass is left out only when the pre-render pass met graphics alone and the queue stayed
// as it was: an element queued after graphics, or put in a graphic's place during the pass, gets it.
TEST_F(CanvasUpdateRegistryTest, TheLatePassReachesEveryElementThatIsNotAGraphic)
{
    NewCanvas("Canvas");
    // Makes a root object with a renderer and an image on it. Adding the image can queue it, hence
    // the Update after both are made.
    const auto newImage = [&](const char* name) {
        zx::Ref<api::GameObject> go = NewRect(name, zx::Ref<api::GameObject>())->get_gameObject();
        go->AddComponent<api::CanvasRenderer>();
        return go->AddComponent<RawImage>();
    };
    zx::Ref<RawImage> first = newImage("First");
    zx::Ref<RawImage> second = newImage("Second");
    Update();
    zx::Ref<StageElement> a = Element("A");
    first->SetVerticesDirty();
    second->SetVerticesDirty();
    // The queue is now First, Second, A. The pre-render pass meets two graphics before the one
    // element that needs the late pass.
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a);
    Update();
    EXPECT_EQ((std::vector<std::string>{"A:PreRender", "A:LatePreRender"}), TakeCalls());

    // Second is queued behind First, so this modifier runs when the pass has already gone past
    // slot 0.
    second->get_gameObject()->AddComponent<RebuildHookModifier>();
    RebuildHookModifier::Hook() = [&] {
        zx::Ref<IndexedSet<CanvasElementRef>> queue = CanvasUpdateRegistry::get_instance()->m_GraphicRebuildQueue;
        // Puts A in First's place. The number of entries stays at 2, so a comparison of counts
        // would not notice the change. Once First is gone from slot 0, further runs of the hook do
        // nothing.
        if (queue->get_Item(0).GetObject() == first.GetObject())
            queue->set_Item(0, a);
    };
    first->SetVerticesDirty();
    second->SetVerticesDirty();
    Update();
    // A arrived in slot 0 after the pre-render pass had left it, so it has no PreRender call, but
    // the late pass still has to reach it.
    EXPECT_EQ((std::vector<std::string>{"A:LatePreRender"}), TakeCalls());
}

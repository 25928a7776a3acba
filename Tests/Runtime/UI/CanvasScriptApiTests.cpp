// The script-facing canvas classes and the script rect transform utility: canvas properties read through
// the root, the will-render event, the renderer's vertex limit, the vertex statics, hit tests, snapping,
// screen points and the layout flips.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "Tests/Runtime/UI/CanvasFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Checks the script-side canvas and rect transform classes against the native objects behind them.
// A test makes native canvases and elements with the canvas fixture, wraps them with Handle, then
// writes through one side and reads through the other. The will-render event is static and its
// subscribers log into a shared list, so TearDown clears the event and the test that uses the list
// clears it before each part.
class CanvasScriptApiTest : public CanvasFixture
{
protected:
    void TearDown() override
    {
        api::Canvas::willRenderCanvases = nullptr;
        CanvasFixture::TearDown();
    }
    static zx::Ref<zx::List<api::UIVertex>> Vertices(int32_t count)
    {
        // The count only reserves room; the Adds below give the list its length.
        zx::Ref<zx::List<api::UIVertex>> list = zx::New<zx::List<api::UIVertex>>(count);
        for (int32_t i = 0; i < count; ++i)
            list->Add(api::UIVertex::simpleVert);
        return list;
    }
};

// The subscribers are bound as template arguments and so are plain functions without captures;
// they need a place outside the test body to record their calls.
std::vector<std::string>& WillRenderCalls()
{
    static std::vector<std::string> calls;
    return calls;
}
void FirstSubscriber() { WillRenderCalls().push_back("first"); }
void SecondSubscriber() { WillRenderCalls().push_back("second"); }

TEST_F(CanvasScriptApiTest, NestedCanvasesReadAndWriteTheRootsValues)
{
    UI::Canvas* root = MakeCanvas("Root", UI::kRenderModeScreenSpaceOverlay);
    UI::Canvas* nested = MakeCanvas("Nested", UI::kRenderModeWorldSpace, root->GetRectTransform());
    zx::Ref<api::Canvas> rootHandle = Handle<api::Canvas>(root);
    zx::Ref<api::Canvas> nestedHandle = Handle<api::Canvas>(nested);
    ASSERT_EQ(zx::ClassOf<api::Canvas>(), nestedHandle->GetClass());

    EXPECT_TRUE(rootHandle->get_isRootCanvas());
    EXPECT_FALSE(nestedHandle->get_isRootCanvas());
    // The nested canvas was made with the world-space mode, yet it reports the root's.
    EXPECT_EQ(api::RenderMode::ScreenSpaceOverlay, nestedHandle->get_renderMode());
    EXPECT_EQ(0, rootHandle->get_renderOrder());
    // A nested canvas isn't in the manager's list, and the order of an unlisted canvas is the
    // list's size, one past the last real order.
    EXPECT_EQ(int32_t(UI::GetCanvasManager().GetCanvases().size()), nestedHandle->get_renderOrder());
    EXPECT_TRUE(nestedHandle->get_worldCamera().IsNull());

    // Written through the nested handle, the factor lands on the root, and both then read 2.
    nestedHandle->set_scaleFactor(2.0f);
    EXPECT_EQ(2.0f, root->GetScaleFactor());
    EXPECT_EQ(2.0f, nestedHandle->get_scaleFactor());
    nestedHandle->set_referencePixelsPerUnit(50.0f);
    EXPECT_EQ(50.0f, rootHandle->get_referencePixelsPerUnit());

    root->SetSortingOrder(7);
    EXPECT_EQ(7, rootHandle->get_sortingOrder());
    // No shaders are mapped here: the default materials come back as null rather than failing.
    EXPECT_TRUE(api::Canvas::GetDefaultCanvasMaterial().IsNull());
    EXPECT_TRUE(api::Canvas::GetDefaultCanvasTextMaterial().IsNull());

    // The script handle outlives its native object, and using it must throw rather than reach
    // freed memory. The prefix compared is 31 characters, the exception's type with the colon and
    // space, so the message's wording doesn't matter.
    DestroySingleObject(nested);
    EXPECT_EQ("System.NullReferenceException: ",
              ScriptExceptionOf([&] { nestedHandle->get_scaleFactor(); }).substr(0, 31));
}

TEST_F(CanvasScriptApiTest, ForceUpdateRunsTheWillRenderSubscribersInOrder)
{
    using Event = api::Canvas::WillRenderCanvases;
    WillRenderCalls().clear();
    api::Canvas::ForceUpdateCanvases();  // nobody listening
    api::Canvas::add_willRenderCanvases(Event::Bind<&FirstSubscriber>());
    api::Canvas::add_willRenderCanvases(Event::Bind<&SecondSubscriber>());
    api::Canvas::ForceUpdateCanvases();
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), WillRenderCalls());

    // The engine's hook reaches the same subscribers through the registered method.
    WillRenderCalls().clear();
    // This Bind makes a new delegate; it still removes the earlier subscription because both name
    // the same function.
    api::Canvas::remove_willRenderCanvases(Event::Bind<&FirstSubscriber>());
    UI::GetCanvasManager().WillRenderCanvases();
    EXPECT_EQ((std::vector<std::string>{"second"}), WillRenderCalls());

    // The hook keeps the method it found for the script manager it found it with: another manager, one that
    // opens no assemblies and so has no canvas class, calls nobody; back with the first, the subscriber hears
    // each frame again.
    Object* scripts = GetManagerPtrFromContext(kMonoManager);
    Object* bare = Object::Produce(kMonoManagerClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
    // The real manager is only swapped out, not destroyed, so the same pointer can go back in
    // below. The bare one is destroyed after it has left the context, which would otherwise hold a
    // dangling pointer.
    SetManagerPtrInContext(kMonoManager, bare);
    WillRenderCalls().clear();
    UI::GetCanvasManager().WillRenderCanvases();
    EXPECT_TRUE(WillRenderCalls().empty());
    SetManagerPtrInContext(kMonoManager, scripts);
    DestroySingleObject(bare);
    UI::GetCanvasManager().WillRenderCanvases();
    UI::GetCanvasManager().WillRenderCanvases();
    EXPECT_EQ((std::vector<std::string>{"second", "second"}), WillRenderCalls());
}

TEST_F(CanvasScriptApiTest, GroupsReportTheirFlags)
{
    UI::RectTransform* rect = MakeRect("Group");
    UI::CanvasGroup* group = AddComponent<UI::CanvasGroup>(&rect->GetGameObject());
    group->SetBlocksRaycasts(false);
    group->SetIgnoreParentGroups(true);
    zx::Ref<api::CanvasGroup> handle = Handle<api::CanvasGroup>(group);
    // Never set in this test, so this is the default.
    EXPECT_TRUE(handle->get_interactable());
    EXPECT_FALSE(handle->get_blocksRaycasts());
    EXPECT_TRUE(handle->get_ignoreParentGroups());
    // The group was told not to block raycasts, so no location on it counts as valid.
    EXPECT_FALSE(handle->IsRaycastLocationValid(api::Vector2(0, 0), nullptr));
}

TEST_F(CanvasScriptApiTest, RenderersTakeAtMost65535Vertices)
{
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeScreenSpaceOverlay);
    UI::CanvasRenderer* native = MakeQuad("Quad", canvas->GetRectTransform(), Rectf(0, 0, 10, 10), nullptr);
    zx::Ref<api::CanvasRenderer> renderer = Handle<api::CanvasRenderer>(native);

    LogCapture log;
    const char* warning = "Number of vertices set exceeds 65535, rendering of this element will be skipped";
    // Exactly at the limit: accepted, and without a warning, as the count of one after the next
    // call shows.
    renderer->SetVertices(Vertices(65535));
    EXPECT_EQ(65535, native->GetVertexCount());
    // Looking into a vertex shows that contents arrived, not just a count.
    EXPECT_EQ(api::Vector3(0, 0, -1), api::Vector3(native->GetVertices()[1].normal.x, native->GetVertices()[1].normal.y,
                                                   native->GetVertices()[1].normal.z));
    zx::Ref<zx::List<api::UIVertex>> tooMany = Vertices(65536);
    // One over the limit: the 65535 vertices held before are dropped, the caller's list is emptied
    // too, and a single warning is logged.
    renderer->SetVertices(tooMany);
    EXPECT_EQ(0, native->GetVertexCount());
    EXPECT_EQ(0, tooMany->Count());
    EXPECT_EQ(1u, log.CountContaining(warning));

    // The array form: the size is capped by the array, and an oversized size is refused the same way.
    zx::Ref<zx::Array<api::UIVertex>> array = zx::Array<api::UIVertex>::New(8);
    // Asking for 12 of an array of 8 gives 8.
    renderer->SetVertices(array, 12);
    EXPECT_EQ(8, native->GetVertexCount());
    // The limit is held against the size asked for, not the capped one: capping 70000 to the
    // array's 8 first would have let it pass.
    renderer->SetVertices(array, 70000);
    EXPECT_EQ(0, native->GetVertexCount());
    EXPECT_EQ(2u, log.CountContaining(warning));
    renderer->SetVerticesInternal(nullptr);
    EXPECT_EQ(0, native->GetVertexCount());

    renderer->SetColor(api::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(0.5f, renderer->GetColor().a);
    renderer->SetMaterial(nullptr, nullptr);
    EXPECT_EQ(0, native->GetMaterialID());

    // A renderer under no canvas has no place in any event order.
    zx::Ref<api::CanvasRenderer> loose =
        Handle<api::CanvasRenderer>(MakeQuad("Loose", MakePlain("Plain"), Rectf(0, 0, 1, 1), nullptr));
    EXPECT_EQ(-1, loose->get_absoluteDepth());
}

TEST_F(CanvasScriptApiTest, TheSimpleVertexFacesBackWithTheDefaultTangentAndWhite)
{
    const api::UIVertex& v = api::UIVertex::simpleVert;
    EXPECT_EQ(api::Vector3(0, 0, 0), v.position);
    EXPECT_EQ(api::Vector3(0, 0, -1), v.normal);
    EXPECT_EQ(api::Vector4(1, 0, 0, -1), v.tangent);
    EXPECT_EQ(255, v.color.r);
    EXPECT_EQ(255, v.color.a);
    EXPECT_EQ(api::Vector2(0, 0), v.uv1);
}

TEST_F(CanvasScriptApiTest, UtilityHitTestsAndSnapsThroughTheNativeCalls)
{
    using U = api::RectTransformUtility;
    // Set before the canvas is made, so that its rectangle is laid out for a 320 x 960 screen with
    // its centre at (160, 480). The fixture's TearDown puts the saved width back.
    g_ViewInfo.screenWidth = 320;
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeScreenSpaceOverlay);
    UI::RectTransform* element = MakeRect("Element", canvas->GetRectTransform());
    zx::Ref<api::RectTransform> rect = Handle<api::RectTransform>(element);
    zx::Ref<api::Canvas> canvasHandle = Handle<api::Canvas>(canvas);

    // With no rectangle every point counts as inside, even one a million pixels away; with a real
    // element the same point is outside.
    EXPECT_TRUE(U::RectangleContainsScreenPoint(nullptr, api::Vector2(1e6f, 0), nullptr));
    EXPECT_FALSE(U::RectangleContainsScreenPoint(rect, api::Vector2(1e6f, 0), nullptr));
    // With a canvas the point is snapped to a whole pixel, 10.3 to 10; without one it comes back
    // unchanged.
    EXPECT_EQ(10.0f, U::PixelAdjustPoint(api::Vector2(10.3f, 0), rect, canvasHandle).x);
    EXPECT_EQ(10.3f, U::PixelAdjustPoint(api::Vector2(10.3f, 0), rect, nullptr).x);
    element->SetSizeDelta(Vector2f(10.4f, 20));
    // Sizes snap as well, 10.4 to 10, and a null rectangle gives an empty one.
    EXPECT_EQ(10.0f, U::PixelAdjustRect(rect, canvasHandle).m_Width);
    EXPECT_EQ(0.0f, U::PixelAdjustRect(nullptr, canvasHandle).m_Width);

    // Without a camera the ray starts 100 units before the screen point and runs along +z, so it
    // meets the plane z = 0 at (3, 4).
    const api::Ray ray = U::ScreenPointToRay(nullptr, api::Vector2(3, 4));
    EXPECT_EQ(api::Vector3(3, 4, -100), ray.m_Origin);
    EXPECT_EQ(api::Vector3(0, 0, 1), ray.m_Direction);

    // The canvas root sits at the screen's centre; the element's plane is z = 0.
    api::Vector2 local(9, 9);
    // `local` starts at (9, 9) so that a call that leaves it unwritten shows. With no camera,
    // screen coordinates serve as world coordinates, hence the native inverse transform as the
    // reference.
    EXPECT_TRUE(U::ScreenPointToLocalPointInRectangle(rect, api::Vector2(170, 490), nullptr, local));
    const Vector3f expected = element->InverseTransformPoint(Vector3f(170, 490, 0));
    EXPECT_FLOAT_EQ(expected.x, local.x);
    EXPECT_FLOAT_EQ(expected.y, local.y);
}

TEST_F(CanvasScriptApiTest, LayoutFlipsMirrorAndTranspose)
{
    using U = api::RectTransformUtility;
    UI::RectTransform* parent = MakeRect("Parent");
    UI::RectTransform* child = MakeRect("Child", parent);
    zx::Ref<api::RectTransform> rect = Handle<api::RectTransform>(parent);
    // Parent and child get the same values, so one set of expectations serves both. The parent is
    // reset before each further flip, because a flip changes the transform in place.
    auto setUp = [](UI::RectTransform* r) {
        r->SetAnchorMin(Vector2f(0.2f, 0.1f));
        r->SetAnchorMax(Vector2f(0.6f, 0.3f));
        r->SetAnchoredPosition(Vector2f(5, 6));
        r->SetPivot(Vector2f(0.25f, 0.5f));
        r->SetSizeDelta(Vector2f(30, 40));
    };
    setUp(parent);
    setUp(child);

    // With the third argument true only the pivot mirrors, 1 - 0.25 = 0.75; anchors and position
    // stay.
    U::FlipLayoutOnAxis(rect, 0, true, false);
    EXPECT_FLOAT_EQ(0.75f, parent->GetPivot().x);
    EXPECT_EQ(Vector2f(0.2f, 0.1f), parent->GetAnchorMin());
    EXPECT_EQ(Vector2f(5, 6), parent->GetAnchoredPosition());

    setUp(parent);
    // With it false the anchors mirror and trade places: the new minimum is 1 - 0.6 = 0.4 and the
    // new maximum 1 - 0.2 = 0.8. The position changes sign. The last argument carries the flip
    // down to the child, and y is left alone because the axis is 0.
    U::FlipLayoutOnAxis(rect, 0, false, true);
    for (UI::RectTransform* r : {parent, child})
    {
        EXPECT_FLOAT_EQ(0.4f, r->GetAnchorMin().x);
        EXPECT_FLOAT_EQ(0.8f, r->GetAnchorMax().x);
        EXPECT_FLOAT_EQ(0.1f, r->GetAnchorMin().y);
        EXPECT_EQ(-5.0f, r->GetAnchoredPosition().x);
        EXPECT_FLOAT_EQ(0.75f, r->GetPivot().x);
    }

    setUp(parent);
    // Pivot and size delta swap x and y, but with the second argument true the position keeps its
    // (5, 6).
    U::FlipLayoutAxes(rect, true, false);
    EXPECT_EQ(Vector2f(0.5f, 0.25f), parent->GetPivot());
    EXPECT_EQ(Vector2f(40, 30), parent->GetSizeDelta());
    EXPECT_EQ(Vector2f(5, 6), parent->GetAnchoredPosition());
    setUp(parent);
    // With it false the position and both anchors are transposed as well.
    U::FlipLayoutAxes(rect, false, false);
    EXPECT_EQ(Vector2f(6, 5), parent->GetAnchoredPosition());
    EXPECT_EQ(Vector2f(0.1f, 0.2f), parent->GetAnchorMin());
    EXPECT_EQ(Vector2f(0.3f, 0.6f), parent->GetAnchorMax());

    U::FlipLayoutOnAxis(nullptr, 0, false, true);  // nothing to flip
}
} // namespace

// Stencil masks: the stencil values below nested masks, the shared counted variants of the cache and the
// mask graphic's own copy; then the graphic raycaster on an overlay canvas.
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "ScriptApi/UI/GraphicRaycaster.h"
#include "Tests/ScriptApi/UI/UIGraphicFixture.h"

using namespace api::ui;

namespace
{
void DrawCanvases()
{
    UI::GetCanvasManager().UpdateCanvasRectTransform();
    for (UI::Canvas* canvas : UI::GetCanvasManager().GetCanvases())
    {
        UI::GetCanvasManager().UpdateDirtyRenderers(canvas);
        canvas->UpdateBatchOrder();
    }
}

class MaskTest : public UIGraphicFixture
{
protected:
    void SetUp() override
    {
        UIGraphicFixture::SetUp();
        m_Canvas = NewCanvas("Canvas", 0, 4);
        m_Material = NewUIMaterial("Panel");
    }
    // A raw image drawn with the test's material, with a mask when `masked`, under `parent`.
    zx::Ref<RawImage> NewImage(const char* name, zx::Ref<api::GameObject> parent, bool masked,
                               api::Vector2 size = api::Vector2(100, 100))
    {
        zx::Ref<api::RectTransform> rect = NewRect(name, parent ? parent : m_Canvas->get_gameObject(), size);
        zx::Ref<RawImage> image = Add<RawImage>(rect->get_gameObject());
        image->set_material(m_Material);
        if (masked)
            Add<Mask>(rect->get_gameObject());
        return image;
    }
    static std::string NameOf(const zx::Ref<api::Material>& m) { return zx::ToUtf8(m->get_name()); }

    // The main camera 10 before a world canvas with a 4 x 4 image at its middle, and a cube on `cubeLayer`
    // half way between; drawn once. Returns the canvas's raycaster.
    zx::Ref<GraphicRaycaster> NewWorldSignBehindACube(int cubeLayer)
    {
        Camera* camera = MakeCamera("Eye", 0.0f, Vector3f(0, 0, -10));
        camera->GetGameObject().SetTag(kMainCameraTag);
        zx::Ref<api::Canvas> world = NewCanvas("World", 2);
        zx::Ref<GraphicRaycaster> caster = Add<GraphicRaycaster>(world->get_gameObject());
        zx::Ref<api::RectTransform> rect = NewRect("Sign", world->get_gameObject(), api::Vector2(4, 4));
        Add<RawImage>(rect->get_gameObject());
        NewCube("InFront", api::Vector3(0, 0, -5), cubeLayer);
        Update();
        DrawCanvases();
        return caster;
    }

    // How many graphics the caster hits at the screen's centre.
    int HitsAtCentre(const zx::Ref<GraphicRaycaster>& caster)
    {
        zx::Ref<PointerEventData> pointer = NewPointer();
        pointer->position = api::Vector2(kScreenWidth / 2.0f, kScreenHeight / 2.0f);
        zx::Ref<RaycastResultList> hits = zx::New<RaycastResultList>();
        caster->Raycast(pointer, hits);
        return hits->Count();
    }

    zx::Ref<api::Canvas> m_Canvas;
    zx::Ref<api::Material> m_Material;
};

TEST_F(MaskTest, GraphicsUseTheVariantForTheEnabledMasksAbove)
{
    zx::Ref<RawImage> outer = NewImage("Outer", nullptr, true);
    zx::Ref<RawImage> inner = NewImage("Inner", outer->get_gameObject(), true);
    zx::Ref<RawImage> leaf = NewImage("Leaf", inner->get_gameObject(), false);
    zx::Ref<api::Material> material = leaf->get_material();
    EXPECT_EQ("Stencil 3 (Panel)", NameOf(material));
    EXPECT_EQ(3.0f, FloatOf(material, "_Stencil"));
    EXPECT_EQ(3.0f, FloatOf(material, "_StencilComp"));
    EXPECT_EQ("Stencil 1 (Panel)", NameOf(inner->get_material()));
    // The mask graphic draws through its own copy, colour writes on.
    zx::Ref<api::Material> shown = inner->get_materialForRendering();
    EXPECT_EQ("Mask  (Stencil 1 (Panel))", NameOf(shown));
    EXPECT_EQ(15.0f, FloatOf(shown, "_ColorMask"));
    inner->get_gameObject()->GetComponent<Mask>()->set_showMaskGraphic(false);
    EXPECT_EQ(0.0f, FloatOf(inner->get_materialForRendering(), "_ColorMask"));

    // Two masks on one ancestor count once; the leaf's own mask never.
    zx::Ref<RawImage> twin = NewImage("Twin", nullptr, true);
    Add<Mask>(twin->get_gameObject());
    zx::Ref<RawImage> self = NewImage("Self", twin->get_gameObject(), true);
    EXPECT_EQ("Stencil 1 (Panel)", NameOf(self->get_material()));

    // Nine nested masks clamp at 255.
    zx::Ref<api::GameObject> parent;
    for (int i = 0; i < 9; ++i)
        parent = NewImage("Nest", parent, true)->get_gameObject();
    EXPECT_EQ(255.0f, FloatOf(NewImage("Deep", parent, false)->get_material(), "_Stencil"));

    // Only a disabled mask above: the plain material.
    zx::Ref<RawImage> off = NewImage("Off", nullptr, true);
    off->get_gameObject()->GetComponent<Mask>()->set_enabled(false);
    zx::Ref<RawImage> below = NewImage("Below", off->get_gameObject(), false);
    EXPECT_EQ(m_Material, below->get_material());
    EXPECT_EQ(m_Material, off->get_materialForRendering());
}

TEST_F(MaskTest, StencilCacheSharesCountedVariants)
{
    zx::Ref<api::Material> first = StencilMaterial::Add(m_Material, 1);
    zx::Ref<api::Material> again = StencilMaterial::Add(m_Material, 1);
    zx::Ref<api::Material> three = StencilMaterial::Add(m_Material, 3);
    EXPECT_EQ(first, again);
    EXPECT_EQ("Stencil 1 (Panel)", NameOf(first));
    EXPECT_EQ("Stencil 3 (Panel)", NameOf(three));
    EXPECT_EQ(3.0f, FloatOf(three, "_StencilComp"));
    EXPECT_EQ(2, StencilMaterial::Entries()->Count());
    StencilMaterial::Remove(first);
    EXPECT_TRUE(static_cast<bool>(first));
    StencilMaterial::Remove(first);
    RunFrames(1); // the destroy is deferred to the frame's end in play
    EXPECT_FALSE(static_cast<bool>(first));
    StencilMaterial::Remove(first);
    EXPECT_EQ(1, StencilMaterial::Entries()->Count());

    LogCapture cap;
    EXPECT_TRUE(StencilMaterial::Add(m_Material, 0).IsNull());
    EXPECT_TRUE(StencilMaterial::Add(nullptr, 1).IsNull());
    EXPECT_EQ(0u, cap.Count());
    EXPECT_TRUE(StencilMaterial::Add(NewPlainMaterial("Plain"), 1).IsNull());
    EXPECT_TRUE(cap.Contains("Material Plain doesn't have stencil properties")) << cap.All();
}

TEST_F(MaskTest, RaycasterFindsOverlayGraphicsTopmostFirst)
{
    zx::Ref<GraphicRaycaster> caster = Add<GraphicRaycaster>(m_Canvas->get_gameObject());
    NewImage("Back", nullptr, false, api::Vector2(200, 200));
    zx::Ref<RawImage> front = NewImage("Front", nullptr, false, api::Vector2(100, 100));
    zx::Ref<RawImage> turned = NewImage("Turned", nullptr, false, api::Vector2(100, 100));
    turned->get_transform()->set_rotation(api::Quaternion::Euler(api::Vector3(0, 180, 0)));
    Update();
    // A graphic not drawn yet has depth -1 and is never hit.
    EXPECT_EQ(-1, front->get_depth());
    zx::Ref<PointerEventData> early = NewPointer();
    early->position = api::Vector2(kScreenWidth / 2.0f, kScreenHeight / 2.0f);
    zx::Ref<RaycastResultList> none = zx::New<RaycastResultList>();
    caster->Raycast(early, none);
    EXPECT_EQ(0, none->Count());
    // Drawing gives the renderers their depths.
    UI::GetCanvasManager().UpdateCanvasRectTransform();
    for (UI::Canvas* canvas : UI::GetCanvasManager().GetCanvases())
    {
        UI::GetCanvasManager().UpdateDirtyRenderers(canvas);
        canvas->UpdateBatchOrder();
    }

    ASSERT_NE(-1, front->get_depth());
    ASSERT_TRUE(api::RectTransformUtility::RectangleContainsScreenPoint(
        front->get_rectTransform(), api::Vector2(kScreenWidth / 2.0f, kScreenHeight / 2.0f), nullptr))
        << front->get_transform()->get_position().x << " " << front->get_transform()->get_position().y;
    ASSERT_EQ(3, GraphicRegistry::GetGraphicsForCanvas(m_Canvas)->Count());
    zx::Ref<PointerEventData> pointer = NewPointer();
    pointer->position = api::Vector2(kScreenWidth / 2.0f, kScreenHeight / 2.0f);
    zx::Ref<RaycastResultList> hits = zx::New<RaycastResultList>();
    hits->Add(RaycastResult{});
    caster->Raycast(pointer, hits);
    EXPECT_TRUE(caster->get_eventCamera().IsNull());
    EXPECT_EQ(4, caster->get_sortOrderPriority());
    std::string names;
    for (int32_t i = 1; i < hits->Count(); ++i)
        names += zx::ToUtf8((*hits)[i].m_GameObject->get_name()) + " ";
    ASSERT_EQ(3, hits->Count()) << names;
    EXPECT_EQ("Front", zx::ToUtf8((*hits)[1].m_GameObject->get_name()));
    EXPECT_EQ("Back", zx::ToUtf8((*hits)[2].m_GameObject->get_name()));
    EXPECT_GT((*hits)[1].depth, (*hits)[2].depth);
    EXPECT_EQ(1.0f, (*hits)[1].index);
    EXPECT_EQ(2.0f, (*hits)[2].index);
    EXPECT_EQ(0.0f, (*hits)[1].distance);
    EXPECT_EQ(4, (*hits)[1].sortingOrder);

    // The graphic turned away is hit once reversed graphics count.
    caster->set_ignoreReversedGraphics(false);
    hits->Clear();
    caster->Raycast(pointer, hits);
    EXPECT_EQ(3, hits->Count());

    pointer->position = api::Vector2(kScreenWidth * 1.2f, kScreenHeight / 2.0f);
    hits->Clear();
    caster->Raycast(pointer, hits);
    EXPECT_EQ(0, hits->Count());
}

TEST_F(MaskTest, WorldCanvasHitsAreBlockedOnlyByCollidersInFront)
{
    Camera* camera = MakeCamera("Eye", 0.0f, Vector3f(0, 0, -10));
    camera->GetGameObject().SetTag(kMainCameraTag);
    zx::Ref<api::Canvas> world = NewCanvas("World", 2);
    zx::Ref<GraphicRaycaster> caster = Add<GraphicRaycaster>(world->get_gameObject());
    caster->set_blockingObjects(GraphicRaycaster::BlockingObjects::ThreeD);
    zx::Ref<api::RectTransform> rect = NewRect("Sign", world->get_gameObject(), api::Vector2(4, 4));
    Add<RawImage>(rect->get_gameObject());
    Update();
    DrawCanvases();
    EXPECT_EQ(INT32_MIN, caster->get_sortOrderPriority());
    ASSERT_FALSE(caster->get_eventCamera().IsNull());

    zx::Ref<PointerEventData> pointer = NewPointer();
    pointer->position = api::Vector2(kScreenWidth / 2.0f, kScreenHeight / 2.0f);
    auto hitCount = [&] {
        zx::Ref<RaycastResultList> hits = zx::New<RaycastResultList>();
        caster->Raycast(pointer, hits);
        return hits->Count();
    };
    ASSERT_EQ(1, hitCount());
    zx::Ref<RaycastResultList> hits = zx::New<RaycastResultList>();
    caster->Raycast(pointer, hits);
    EXPECT_NEAR(9.7f, (*hits)[0].distance, 0.01f); // from the near plane at 0.3

    NewCube("Behind", api::Vector3(0, 0, 5));
    EXPECT_EQ(1, hitCount());
    NewCube("InFront", api::Vector3(0, 0, -5));
    EXPECT_EQ(0, hitCount());
    caster->set_blockingObjects(GraphicRaycaster::BlockingObjects::None);
    EXPECT_EQ(1, hitCount());
}

TEST_F(MaskTest, CanvasesWithoutAnEventCameraSkipTheBlockingCasts)
{
    // A camera canvas whose camera is missing reports itself an overlay and is hit as one.
    zx::Ref<api::Canvas> canvas = NewCanvas("CameraCanvas", 1);
    zx::Ref<GraphicRaycaster> caster = Add<GraphicRaycaster>(canvas->get_gameObject());
    caster->set_blockingObjects(GraphicRaycaster::BlockingObjects::All);
    NewImage("Panel", canvas->get_gameObject(), false, api::Vector2(100, 100));
    // A world canvas with no camera anywhere stays a world canvas: the blocking casts, which measure along the
    // camera's ray, are skipped, and the cube in front blocks nothing.
    zx::Ref<api::Canvas> world = NewCanvas("World", 2);
    zx::Ref<GraphicRaycaster> worldCaster = Add<GraphicRaycaster>(world->get_gameObject());
    worldCaster->set_blockingObjects(GraphicRaycaster::BlockingObjects::All);
    zx::Ref<api::RectTransform> sign = NewRect("Sign", world->get_gameObject(), api::Vector2(4, 4));
    Add<RawImage>(sign->get_gameObject());
    NewCube("InFront", api::Vector3(0, 0, -5));
    Update();
    DrawCanvases();
    ASSERT_TRUE(api::Camera::get_main().IsNull());

    EXPECT_EQ(api::RenderMode::ScreenSpaceOverlay, canvas->get_renderMode());
    EXPECT_TRUE(caster->get_eventCamera().IsNull());
    zx::Ref<PointerEventData> pointer = NewPointer();
    pointer->position = api::Vector2(kScreenWidth / 2.0f, kScreenHeight / 2.0f);
    zx::Ref<RaycastResultList> hits = zx::New<RaycastResultList>();
    caster->Raycast(pointer, hits);
    ASSERT_EQ(1, hits->Count());
    EXPECT_EQ(0.0f, (*hits)[0].distance);

    ASSERT_EQ(api::RenderMode::WorldSpace, world->get_renderMode());
    ASSERT_TRUE(worldCaster->get_eventCamera().IsNull());
    pointer->position = api::Vector2(1, 1);
    hits->Clear();
    worldCaster->Raycast(pointer, hits);
    ASSERT_EQ(1, hits->Count());
    EXPECT_EQ(sign->get_gameObject(), (*hits)[0].m_GameObject);
    EXPECT_EQ(0.0f, (*hits)[0].distance);
}

TEST_F(MaskTest, DisablingReturnsTheStencilCopyAndUnmaskableGraphicsKeepTheirMaterial)
{
    zx::Ref<RawImage> mask = NewImage("Mask", nullptr, true);
    zx::Ref<RawImage> first = NewImage("First", mask->get_gameObject(), false);
    zx::Ref<RawImage> second = NewImage("Second", mask->get_gameObject(), false);
    zx::Ref<api::Material> shared = first->get_material();
    EXPECT_EQ(shared, second->get_material());
    ASSERT_EQ(1, StencilMaterial::Entries()->Count());
    EXPECT_EQ(2, (*StencilMaterial::Entries())[0]->count);
    first->set_enabled(false);
    EXPECT_EQ(1, (*StencilMaterial::Entries())[0]->count);

    zx::Ref<RawImage> free = NewImage("Free", mask->get_gameObject(), false);
    free->set_maskable(false);
    free->ParentMaskStateChanged();
    EXPECT_EQ(m_Material, free->get_material());
    EXPECT_EQ(1, (*StencilMaterial::Entries())[0]->count);
    // Without a material of its own a graphic uses the canvas default (none here) and the same one marks nothing.
    zx::Ref<RawImage> plain = NewImage("Plain", nullptr, false);
    Update();
    plain->set_material(m_Material);
    EXPECT_EQ(0, CanvasUpdateRegistry::get_instance()->m_GraphicRebuildQueue->get_Count());
}

TEST_F(MaskTest, FiltersOfEveryAncestorMustAcceptUnlessAGroupIgnoresItsParents)
{
    zx::Ref<RawImage> panel = NewImage("Panel", nullptr, false);
    zx::Ref<RawImage> button = NewImage("Button", panel->get_gameObject(), false);
    DrawCanvases();
    const api::Vector2 centre(kScreenWidth / 2.0f, kScreenHeight / 2.0f);
    EXPECT_TRUE(button->Raycast(centre, nullptr));
    zx::Ref<api::CanvasGroup> outer = Add<api::CanvasGroup>(panel->get_gameObject());
    static_cast<UI::CanvasGroup*>(::Object::IDToPointerNoThreadCheck(outer->GetInstanceID()))->SetBlocksRaycasts(false);
    EXPECT_FALSE(button->Raycast(centre, nullptr));
    zx::Ref<api::CanvasGroup> own = Add<api::CanvasGroup>(button->get_gameObject());
    static_cast<UI::CanvasGroup*>(::Object::IDToPointerNoThreadCheck(own->GetInstanceID()))->SetIgnoreParentGroups(true);
    EXPECT_TRUE(button->Raycast(centre, nullptr));
    // Other filters above are still asked: a mask on the panel limits hits to its rect.
    Add<Mask>(panel->get_gameObject());
    EXPECT_TRUE(button->Raycast(centre, nullptr));
    EXPECT_FALSE(button->Raycast(api::Vector2(5, 5), nullptr));
}
} // namespace

namespace
{
// The blocking choice is a filter: a 3D collider in front blocks the world canvas for ThreeD and All, and
// is left out by TwoD and None.
TEST_F(MaskTest, OnlyTheChosenKindsOfCollidersBlockAWorldCanvas)
{
    zx::Ref<GraphicRaycaster> caster = NewWorldSignBehindACube(0);
    using Blocking = GraphicRaycaster::BlockingObjects;
    const struct
    {
        Blocking blocking;
        int hits;
    } cases[] = {{Blocking::None, 1}, {Blocking::TwoD, 1}, {Blocking::ThreeD, 0}, {Blocking::All, 0}, {Blocking::TwoD, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.blocking));
        caster->set_blockingObjects(c.blocking);
        EXPECT_EQ(c.hits, HitsAtCentre(caster));
    }
}
} // namespace

namespace
{
// The blocking mask is a filter too: a collider in front on a layer the mask leaves out does not block.
TEST_F(MaskTest, ACollidersLayerOutsideTheBlockingMaskDoesNotBlock)
{
    zx::Ref<GraphicRaycaster> caster = NewWorldSignBehindACube(8);
    caster->set_blockingObjects(GraphicRaycaster::BlockingObjects::ThreeD);
    const struct
    {
        int32_t mask;
        int hits;
    } cases[] = {{-1, 0}, {~(1 << 8), 1}, {1 << 8, 0}, {1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        caster->m_BlockingMask.m_Mask = c.mask;
        EXPECT_EQ(c.hits, HitsAtCentre(caster));
    }
}
} // namespace

// The raycaster list and the physics raycasters.
#include "Tests/ScriptApi/UI/UIFixture.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

using namespace api::ui;

using UIRaycasters = UIFixture;

// The cubes are created out of depth order, so the order checked below has to come from the
// raycaster's sorting. Each name gives the distance from the camera at z = -5 to the near face of
// a unit cube: centre -2.5 puts the face at -3, which is 2 away.
TEST_F(UIRaycasters, HitsAppendNearestFirstAfterExistingEntries)
{
    zx::Ref<api::Camera> camera = NewCamera("Camera", 0.0f, api::Vector3(0, 0, -5));
    zx::Ref<PhysicsRaycaster> caster = Add<PhysicsRaycaster>(camera->get_gameObject());
    // Adding the component is enough to register it; disabling it at the end takes it out of the
    // list again.
    EXPECT_EQ(1, RaycasterManager::GetRaycasters()->Count());
    NewCube("At5", api::Vector3(0, 0, 0.5f));
    NewCube("At2", api::Vector3(0, 0, -2.5f));
    NewCube("At9", api::Vector3(0, 0, 4.5f));
    zx::Ref<PointerEventData> data = NewPointer();
    data->position = api::Vector2(64, 64);
    zx::Ref<RaycastResultList> hits = zx::New<RaycastResultList>();
    // An empty entry stands in for another raycaster's earlier result. It must stay at index 0, so
    // the three new hits land at 1 to 3.
    hits->Add(RaycastResult{});
    caster->Raycast(data, hits);
    ASSERT_EQ(4, hits->Count());
    const char* names[] = {"At2", "At5", "At9"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(names[i], zx::ToUtf8((*hits)[i + 1].m_GameObject->get_name()));
        // The index continues from the entries already in the list, so the nearest hit gets 1
        // here, not 0.
        EXPECT_EQ(static_cast<float>(i + 1), (*hits)[i + 1].index);
        EXPECT_EQ(caster.GetObject(), (*hits)[i + 1].module.GetObject());
    }
    // Distances count from the near clip plane (0.3), where the camera's ray starts.
    EXPECT_NEAR(1.7f, (*hits)[1].distance, 1e-4f);
    // The event's world position comes from the nearest hit, the face of At2 at -2.5 - 0.5 = -3.
    EXPECT_NEAR(-3.0f, data->worldPosition.z, 1e-4f);

    // A miss leaves the world position.
    data->position = api::Vector2(2, 2);
    // Raycast appends, so without this the four old entries would still be counted after the miss.
    hits->Clear();
    caster->Raycast(data, hits);
    EXPECT_EQ(0, hits->Count());
    EXPECT_NEAR(-3.0f, data->worldPosition.z, 1e-4f);

    caster->set_enabled(false);
    EXPECT_EQ(0, RaycasterManager::GetRaycasters()->Count());
}

TEST_F(UIRaycasters, CullingMaskHidesLayersWhateverTheEventMask)
{
    zx::Ref<api::Camera> camera = NewCamera("Camera", 0.0f, api::Vector3(0, 0, -5));
    // Every layer but 8 is drawn; the cube below is put on layer 8.
    camera->set_cullingMask(~(1 << 8));
    zx::Ref<PhysicsRaycaster> caster = Add<PhysicsRaycaster>(camera->get_gameObject());
    EXPECT_EQ(-1, caster->get_eventMask().m_Mask);
    NewCube("Hidden", api::Vector3(0, 0, 0), 8);
    zx::Ref<PointerEventData> data = NewPointer();
    data->position = api::Vector2(64, 64);
    zx::Ref<RaycastResultList> hits = zx::New<RaycastResultList>();
    caster->Raycast(data, hits);
    EXPECT_EQ(0, hits->Count());
    // The final mask is the event mask and the camera's culling mask combined: -1 has every bit
    // set, so the culling mask comes through unchanged.
    EXPECT_EQ(~(1 << 8), caster->get_finalEventMask());
}

TEST_F(UIRaycasters, DepthTruncatesAndNoCameraGivesDefaults)
{
    zx::Ref<api::Camera> camera = NewCamera("Camera", -1.5f, api::Vector3(0, 0, -5));
    zx::Ref<PhysicsRaycaster> caster = Add<PhysicsRaycaster>(camera->get_gameObject());
    // The camera depth -1.5 is cut towards zero, giving -1; rounding down would give -2.
    EXPECT_EQ(-1, caster->get_depth());

    // No camera on its object and no main camera.
    camera->get_gameObject()->SetActive(false);
    zx::Ref<PhysicsRaycaster> lone = Add<PhysicsRaycaster>(NewObject("Lone"));
    // The required camera came with it; without it (removed natively) the raycaster has none.
    DestroyObjectHighLevel(static_cast<::Object*>(
        Scripting::GetCachedPtrFromScriptingWrapper(lone->GetComponent<api::Camera>().Get())));
    ASSERT_FALSE(lone->get_eventCamera());
    EXPECT_EQ(16777215, lone->get_depth());
    // With no camera there is no culling mask to apply, so every layer bit stays set.
    EXPECT_EQ(-1, lone->get_finalEventMask());
}

// 2D hits carry the sprite renderer's sorting layer (its user identifier) and order; without a sprite
// renderer both are 0.
TEST_F(UIRaycasters, Physics2DHitsCarryTheSpriteSorting)
{
    TagManager* tags = Create<TagManager>();
    TagManagerStoredData layers;
    // The two numbers of a layer differ on purpose: the renderer is given 33 below, while the hit
    // must report 3, so mixing them up fails the test.
    layers.sortingLayers = {{"Default", 0, 0}, {"Three", 3, 33}};
    SetManagerPtrInContext(kTagManager, tags);
    tags->ApplyStoredData(layers);
    Physics2DSettings* settings = Create<Physics2DSettings>();
    SetManagerPtrInContext(kPhysics2DSettings, settings);

    // Builds a 1 x 1 box centred on the x axis and returns its object, so that a renderer can be
    // added to just one of them.
    const auto makeBox = [&](const char* name, float x) {
        Velto::GameObject* go = MakeGameObject(name);
        go->GetTransform().SetPosition(Vector3f(x, 0.0f, 0.0f));
        BoxCollider2D* box = Create<BoxCollider2D>();
        box->Reset();
        go->AddComponentInternal(box);
        box->SetSize(Vector2f(1.0f, 1.0f));
        return go;
    };
    Velto::GameObject* sprite = makeBox("Sprite", 3.0f);
    Renderer* renderer = static_cast<Renderer*>(::AddComponent(*sprite, "SpriteRenderer", nullptr));
    ASSERT_TRUE(renderer);
    renderer->SetSortingLayerID(33);
    renderer->SetSortingOrder(7);
    makeBox("Plain", 6.0f);

    zx::Ref<api::Camera> camera = NewCamera("Camera", 0.0f, api::Vector3(0, 0, -5));
    zx::Ref<Physics2DRaycaster> caster = Add<Physics2DRaycaster>(camera->get_gameObject());
    zx::Ref<PointerEventData> data = NewPointer();
    // Right of centre: the ray's direction in the plane points along +x from the camera.
    data->position = api::Vector2(120, 64);
    zx::Ref<RaycastResultList> hits = zx::New<RaycastResultList>();
    caster->Raycast(data, hits);
    // The ray goes on through the first box, so both are reported, nearest first.
    ASSERT_EQ(2, hits->Count());
    EXPECT_EQ("Sprite", zx::ToUtf8((*hits)[0].m_GameObject->get_name()));
    EXPECT_EQ(3, (*hits)[0].sortingLayer);
    EXPECT_EQ(7, (*hits)[0].sortingOrder);
    EXPECT_EQ("Plain", zx::ToUtf8((*hits)[1].m_GameObject->get_name()));
    EXPECT_EQ(0, (*hits)[1].sortingLayer);
    EXPECT_EQ(0, (*hits)[1].sortingOrder);
    // This list started empty, so indices run from 0 and the second hit has 1.
    EXPECT_EQ(1.0f, (*hits)[1].index);
    EXPECT_EQ(caster.GetObject(), (*hits)[0].module.GetObject());
    // The near edge of the box at x = 3 with width 1: 3 - 0.5 = 2.5.
    EXPECT_NEAR(2.5f, data->worldPosition.x, 1e-3f);

    // The manager context outlives this test, so both pointers are cleared and the static layer
    // and tag state is set up anew for the tests that follow.
    SetManagerPtrInContext(kPhysics2DSettings, nullptr);
    SetManagerPtrInContext(kTagManager, nullptr);
    LayerTagManager::StaticDestroy();
    LayerTagManager::StaticInitialize();
}

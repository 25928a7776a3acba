// The raycaster list and the physics raycasters.
#include "Tests/ScriptApi/UI/UIFixture.h"

using namespace api::ui;

using UIRaycasters = UIFixture;

TEST_F(UIRaycasters, HitsAppendNearestFirstAfterExistingEntries)
{
    zx::Ref<api::Camera> camera = NewCamera("Camera", 0.0f, api::Vector3(0, 0, -5));
    zx::Ref<PhysicsRaycaster> caster = Add<PhysicsRaycaster>(camera->get_gameObject());
    EXPECT_EQ(1, RaycasterManager::GetRaycasters()->Count());
    NewCube("At5", api::Vector3(0, 0, 0.5f));
    NewCube("At2", api::Vector3(0, 0, -2.5f));
    NewCube("At9", api::Vector3(0, 0, 4.5f));
    zx::Ref<PointerEventData> data = NewPointer();
    data->position = api::Vector2(64, 64);
    zx::Ref<RaycastResultList> hits = zx::New<RaycastResultList>();
    hits->Add(RaycastResult{});
    caster->Raycast(data, hits);
    ASSERT_EQ(4, hits->Count());
    const char* names[] = {"At2", "At5", "At9"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(names[i], zx::ToUtf8((*hits)[i + 1].m_GameObject->get_name()));
        EXPECT_EQ(static_cast<float>(i + 1), (*hits)[i + 1].index);
        EXPECT_EQ(caster.GetObject(), (*hits)[i + 1].module.GetObject());
    }
    // Distances count from the near clip plane (0.3), where the camera's ray starts.
    EXPECT_NEAR(1.7f, (*hits)[1].distance, 1e-4f);
    EXPECT_NEAR(-3.0f, data->worldPosition.z, 1e-4f);

    // A miss leaves the world position.
    data->position = api::Vector2(2, 2);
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
    camera->set_cullingMask(~(1 << 8));
    zx::Ref<PhysicsRaycaster> caster = Add<PhysicsRaycaster>(camera->get_gameObject());
    EXPECT_EQ(-1, caster->get_eventMask().m_Mask);
    NewCube("Hidden", api::Vector3(0, 0, 0), 8);
    zx::Ref<PointerEventData> data = NewPointer();
    data->position = api::Vector2(64, 64);
    zx::Ref<RaycastResultList> hits = zx::New<RaycastResultList>();
    caster->Raycast(data, hits);
    EXPECT_EQ(0, hits->Count());
    EXPECT_EQ(~(1 << 8), caster->get_finalEventMask());
}

TEST_F(UIRaycasters, DepthTruncatesAndNoCameraGivesDefaults)
{
    zx::Ref<api::Camera> camera = NewCamera("Camera", -1.5f, api::Vector3(0, 0, -5));
    zx::Ref<PhysicsRaycaster> caster = Add<PhysicsRaycaster>(camera->get_gameObject());
    EXPECT_EQ(-1, caster->get_depth());

    // No camera on its object and no main camera.
    camera->get_gameObject()->SetActive(false);
    zx::Ref<PhysicsRaycaster> lone = Add<PhysicsRaycaster>(NewObject("Lone"));
    // The required camera came with it; without it (removed natively) the raycaster has none.
    DestroyObjectHighLevel(static_cast<::Object*>(
        Scripting::GetCachedPtrFromScriptingWrapper(lone->GetComponent<api::Camera>().Get())));
    ASSERT_FALSE(lone->get_eventCamera());
    EXPECT_EQ(16777215, lone->get_depth());
    EXPECT_EQ(-1, lone->get_finalEventMask());
}

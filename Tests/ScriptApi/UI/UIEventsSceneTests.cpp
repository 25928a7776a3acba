// The UI framework's event scene end to end: velto-data's recipe run by the player host in-process,
// headless. Once the level is in, the stored fields of the event system and the raycaster read back as
// written, the event system is current, and a ray cast at the cube's centre pixel finds the cube.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <string>

#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/EventTrigger.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/UIEventsData.h"

namespace
{
// What the watching pass found, kept for the test body to check after the run. Some defaults are
// the opposite of what is expected, navigation being true and hitsBeside -1, so a pass that never
// got that far fails the checks instead of passing by accident.
struct EventsSceneSeen
{
    bool current = false;
    bool navigation = true;
    int dragThreshold = 0;
    int eventMask = 0;
    std::string hitAtCube;
    int hitsBeside = -1;
    int triggerRuns = 0;
};

// Returns a reference to the pointer, so the fixture can set and clear it through the call. The
// listener is a free function and has no other way to reach the running test's record.
EventsSceneSeen*& CurrentSeen()
{
    static EventsSceneSeen* s_Seen = nullptr;
    return s_Seen;
}

void CountTriggerRun(zx::Ref<api::ui::BaseEventData>)
{
    // With no test watching, the pointer is null and the run is not counted.
    if (CurrentSeen())
        ++CurrentSeen()->triggerRuns;
}

class UIEventsSceneTest : public LevelRunFixture
{
protected:
    UIEventsSceneTest() : LevelRunFixture("UIEvents") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_Data = m_Folder.Path() + "/events/Data";
        // A fatal failure in SetUp keeps the test body from running, so no test starts the player
        // on a folder that was not built.
        ASSERT_TRUE(BuildUIEventsFolder(m_Data));
    }

    void TearDown() override
    {
        // The pointer refers to a member of this fixture, so it is cleared before the fixture goes
        // away.
        CurrentSeen() = nullptr;
        LevelRunFixture::TearDown();
    }

    // Acts on two passes in the level: the first attaches the counting listener, the third reads
    // the scene. The other passes do nothing.
    void WatchLevelPass() override
    {
        if (m_PassesInLevel == 1)
        {
            // Counts the runs of the stored click entry beside its stored listener.
            CurrentSeen() = &m_Seen;
            // If the cube, its trigger or the single stored entry is missing, no listener is
            // added. The count then stays 0 and the tap test, which expects 1, fails.
            if (Velto::GameObject* cube = FindGameObject(kUIEventsCubeName))
                if (zx::Ref<api::ui::EventTrigger> trigger = ScriptHandleOf(*cube)->GetComponent<api::ui::EventTrigger>();
                    trigger && trigger->delegates && trigger->delegates->Count() == 1)
                    (*trigger->delegates)[0]->callback->AddListener(
                        api::ui::EventTrigger::TriggerEvent::Action::Bind<&CountTriggerRun>());
        }
        if (m_PassesInLevel != 3)
            return;
        zx::Ref<api::ui::EventSystem> system = api::ui::EventSystem::get_current();
        // Stored before the early return, so the test can tell a missing event system from wrong
        // field values.
        m_Seen.current = static_cast<bool>(system);
        if (!system)
            return;
        m_Seen.navigation = system->get_sendNavigationEvents();
        m_Seen.dragThreshold = system->get_pixelDragThreshold();
        Velto::GameObject* cameraObject = FindGameObject(kUIEventsCameraName);
        Velto::GameObject* cubeObject = FindGameObject(kUIEventsCubeName);
        if (!cameraObject || !cubeObject)
            return;
        zx::Ref<api::GameObject> cameraHandle = ScriptHandleOf(*cameraObject);
        zx::Ref<api::ui::PhysicsRaycaster> raycaster = cameraHandle->GetComponent<api::ui::PhysicsRaycaster>();
        if (raycaster)
            m_Seen.eventMask = raycaster->get_eventMask().m_Mask;
        zx::Ref<api::Camera> camera = cameraHandle->GetComponent<api::Camera>();
        // The left cube's centre is at x = -1.5. At 320 x 480 the half-width there is about 3.85
        // units, or 41.6 pixels per unit, so it projects some 62 pixels left of the middle, near
        // column 98.
        const api::Vector3 centre = camera->WorldToScreenPoint(api::Vector3(-1.5f, 0, 0));
        zx::Ref<api::ui::PointerEventData> pointer = zx::New<api::ui::PointerEventData>(system);
        zx::Ref<api::ui::RaycastResultList> hits = zx::New<api::ui::RaycastResultList>();
        pointer->position = api::Vector2(centre.x, centre.y);
        system->RaycastAll(pointer, hits);
        if (hits->Count() > 0)
            m_Seen.hitAtCube = zx::ToUtf8((*hits)[0].m_GameObject->get_name());
        // Same column, but at height 2 instead of the cube's 240. The list is reused, so a count
        // of zero after an earlier hit also shows that RaycastAll dropped the old results.
        pointer->position = api::Vector2(centre.x, 2.0f);
        system->RaycastAll(pointer, hits);
        m_Seen.hitsBeside = hits->Count();
    }

    TemporaryFolder m_Folder;
    std::string m_Data;
    EventsSceneSeen m_Seen;
};

TEST_F(UIEventsSceneTest, StoredSystemIsCurrentAndFindsTheCube)
{
    LogCapture cap;
    // Six frames leave room for the third pass in the level, where the record is filled.
    ASSERT_EQ(0, Run({"--data", m_Data, "--size", "320x480", "--frames", "6"})) << cap.All();
    // Asserted, since without a current system the remaining fields keep their defaults and their
    // checks would say nothing new.
    ASSERT_TRUE(m_Seen.current) << cap.All();
    EXPECT_FALSE(m_Seen.navigation);
    EXPECT_EQ(kUIEventsDragThreshold, m_Seen.dragThreshold);
    EXPECT_EQ(kUIEventsEventMask, m_Seen.eventMask);
    EXPECT_EQ(kUIEventsCubeName, m_Seen.hitAtCube);
    EXPECT_EQ(0, m_Seen.hitsBeside);
}

// Screen pixels of the scene at 320 x 480: the camera's half-width at the cubes is 10 tan 30° x 2/3, so the
// cubes' centres lie 62 pixels either side of the middle.
const int kCubePixelX = 98;
// The columns mirror each other about the middle at 160: 160 - 62 = 98 for the cube and 160 + 62 =
// 222 for the marker.
const int kMarkerPixelX = 222;
const int kCubesPixelY = 240;
// The cube's front face, 9.5 units from the camera, reaches 2 units left of the middle: 88 pixels, to column 72.
const int kCubeLeftInsideX = 76, kCubeLeftOutsideX = 69;

// Compares the first three channels with a tolerance of 2 either way: against 200, a value of 202
// passes and 203 does not.
bool NearColour(const picture::Image& image, int x, int y, const unsigned char (&rgb)[3])
{
    const uint8_t* p = image.At(x, y);
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - int(rgb[c])) > 2)
            return false;
    return true;
}

TEST_F(UIEventsSceneTest, TapOnTheCubeHidesTheMarker)
{
    const std::string before = m_Home.Path() + "/before.png";
    const std::string beside = m_Home.Path() + "/beside.png";
    const std::string after = m_Home.Path() + "/after.png";
    // The first tap goes between the two cubes and must change nothing; the second lands on the
    // cube's centre. A gap is left between each tap and the picture that judges it.
    const std::string script = WriteScript("10 screenshot " + before + "\n12 tap 160 60\n18 screenshot " + beside +
                                           "\n20 tap " + std::to_string(kCubePixelX) + " " + std::to_string(kCubesPixelY) +
                                           "\n30 screenshot " + after + "\n");
    LogCapture cap;
    // The last scripted step is at 30, so 40 frames let it finish.
    ASSERT_EQ(0, Run({"--data", m_Data, "--size", "320x480", "--frames", "40", "--script", script})) << cap.All();
    const picture::Image first = ReadScreenshotPNG(before);
    const picture::Image second = ReadScreenshotPNG(beside);
    const picture::Image third = ReadScreenshotPNG(after);
    ASSERT_EQ(320, first.width) << cap.All();
    ASSERT_EQ(320, third.width);
    EXPECT_TRUE(NearColour(first, kCubePixelX, kCubesPixelY, kUIEventsCubeColor));
    // Columns 76 and 69 lie on either side of the cube's left edge at 72, so the pair checks its
    // drawn size as well as its place.
    EXPECT_TRUE(NearColour(first, kCubeLeftInsideX, kCubesPixelY, kUIEventsCubeColor));
    EXPECT_TRUE(NearColour(first, kCubeLeftOutsideX, kCubesPixelY, kUIEventsBackground));
    EXPECT_TRUE(NearColour(first, kMarkerPixelX, kCubesPixelY, kUIEventsMarkerColor));
    EXPECT_TRUE(NearColour(second, kMarkerPixelX, kCubesPixelY, kUIEventsMarkerColor));
    // Background where the marker was means it is hidden, while the next check shows that the cube
    // itself stayed.
    EXPECT_TRUE(NearColour(third, kMarkerPixelX, kCubesPixelY, kUIEventsBackground));
    EXPECT_TRUE(NearColour(third, kCubePixelX, kCubesPixelY, kUIEventsCubeColor));
    // Exactly one run: the tap beside the cube did not count, and the tap on it was not delivered
    // twice.
    EXPECT_EQ(1, m_Seen.triggerRuns) << cap.All();
}
} // namespace

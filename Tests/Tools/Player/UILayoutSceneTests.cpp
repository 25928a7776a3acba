// The UI layout level end to end: velto-data's rect transforms loaded by the player host in-process,
// headless, laid out again in the player as the builder laid them out.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <string>

#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/UITestData.h"

namespace uilayout
{
// Builds the UI layout data into a temporary folder, runs the player on it, and compares values
// sampled during the run. WatchLevelPass copies them into members, each complete pass overwriting
// the last, so the assertions after Run touch no scene object.
class UILayoutSceneTest : public LevelRunFixture
{
protected:
    UILayoutSceneTest() : LevelRunFixture("UILayout") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_UIData = m_UIBundle.Path() + "/Data";
        ASSERT_TRUE(BuildUITestFolder(m_UIData));
    }

    void WatchLevelPass() override
    {
        Velto::GameObject* label = FindGameObject("Label");
        Velto::GameObject* button = FindGameObject("Button");
        Velto::GameObject* camera = FindGameObject("Main Camera");
        if (label == nullptr || button == nullptr || camera == nullptr)
            return;
        // Taken before the casts below, so the camera's class is recorded even when a label or
        // button transform is not a RectTransform.
        m_CameraTransformClass = camera->GetTransform().GetClassID();
        auto* labelRect = dynamic_cast<UI::RectTransform*>(&label->GetTransform());
        auto* buttonRect = dynamic_cast<UI::RectTransform*>(&button->GetTransform());
        if (labelRect == nullptr || buttonRect == nullptr)
            return;
        m_LabelRect = labelRect->GetRect();
        m_ButtonPosition = buttonRect->GetLocalPosition();
    }

    TemporaryFolder m_UIBundle;
    std::string m_UIData;
    int m_CameraTransformClass = -1;
    Rectf m_LabelRect;
    Vector3f m_ButtonPosition;
};

TEST_F(UILayoutSceneTest, TheRectTransformsLoadAndLayOutAsWritten)
{
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_UIData, "--frames", "5"})) << cap.All();
    // Stops here when no pass ran, since the members would still hold their initial values.
    ASSERT_GT(m_PassesInLevel, 0) << "the level did not load";
    EXPECT_EQ(kTransformClassID, m_CameraTransformClass);
    // The rect is relative to the pivot: x -56 is -112 / 2 and y -16 is -32 / 2, so the pivot is
    // the centre.
    EXPECT_EQ(Rectf(-56, -16, 112, 32), m_LabelRect);
    EXPECT_EQ(Vector3f(290, -450, 0), m_ButtonPosition);
    EXPECT_FALSE(cap.Contains("Could not produce class")) << cap.All();
    // Any log line naming the class fails the test, whatever its severity.
    EXPECT_FALSE(cap.Contains("RectTransform")) << cap.All();
}
} // namespace uilayout

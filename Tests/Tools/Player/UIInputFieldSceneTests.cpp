// The UI framework's input field level end to end: velto-data's recipe run by the player host in-process,
// headless on the OpenGL ES 3.0 device, on the phone platform the player reports. A tap on the field opens
// the keyboard stand-in, typed text passes the field's Name validation, Return ends editing: the field holds
// the capitalised text, its end-of-editing event ran once (its stored listener fills the echo label), the
// placeholder is hidden and the label's glyphs show in the screenshot.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Mono/DuruZizezodov.h"
#include "ScriptApi/UI/InputField.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/LabelInk.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/UIInputData.h"

namespace
{
template <class T> T* BehaviourOn(const char* name)
{
    Velto::GameObject* go = FindGameObject(name);
    if (!go)
        return nullptr;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<DuruZizezodov*>(go->GetComponentPtrAtIndex(i)))
            if (auto* instance = dynamic_cast<T*>(static_cast<zx::Object*>(behaviour->GetInstance())))
                return instance;
    return nullptr;
}

std::vector<std::string>& EndedWith()
{
    static std::vector<std::string> s_Ended;
    return s_Ended;
}
void NoteEnd(zx::Ref<zx::String> text) { EndedWith().push_back(zx::ToUtf8(text)); }

class UIInputFieldSceneTest : public LevelRunFixture
{
protected:
    UIInputFieldSceneTest() : LevelRunFixture("UIInputField") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        EndedWith().clear();
        m_Data = m_Folder.Path() + "/input/Data";
        ASSERT_TRUE(BuildUIInputFolder(m_Data));
    }
    void TearDown() override
    {
        EndedWith().clear();
        LevelRunFixture::TearDown();
    }
    void WatchLevelPass() override
    {
        auto* field = BehaviourOn<api::ui::InputField>(kUIInputFieldName);
        auto* echo = BehaviourOn<api::ui::Text>(kUIInputEchoName);
        auto* placeholder = BehaviourOn<api::ui::Text>(kUIInputPlaceholderName);
        if (field == nullptr || echo == nullptr || placeholder == nullptr)
            return;
        if (!m_Listening)
        {
            field->get_onEndEdit()->AddListener(api::VeltoAction<zx::Ref<zx::String>>::Bind<&NoteEnd>());
            m_Listening = true;
        }
        m_Text = zx::ToUtf8(field->get_text());
        m_Echo = zx::ToUtf8(echo->get_text());
        m_Label = zx::ToUtf8(field->get_textComponent()->get_text());
        m_PlaceholderShown = placeholder->get_enabled();
        m_Focused = m_Focused || field->get_isFocused();
        m_StillFocused = field->get_isFocused();
        // Editing over, the label stays as it is: its quads and the glyph cache for the screenshot's check.
        if (m_Focused && !m_StillFocused)
        {
            m_Quads = labelink::KeepLabelQuads(field->get_textComponent());
            m_Glyphs = labelink::KeepGlyphCache();
        }
    }

    TemporaryFolder m_Folder;
    std::string m_Data;
    bool m_Listening = false;
    std::string m_Text, m_Echo, m_Label;
    bool m_PlaceholderShown = true;
    bool m_Focused = false, m_StillFocused = false;
    std::vector<api::UIVertex> m_Quads;
    labelink::GlyphCache m_Glyphs;
};

TEST_F(UIInputFieldSceneTest, TapTypeAndReturnLeaveTheValidatedName)
{
    const std::string shot = m_Home.Path() + "/input.png";
    // The field's centre in view points from the upper left.
    const float x = kUIInputWidth / 2.0f + kUIInputFieldX, y = kUIInputHeight / 2.0f - kUIInputFieldY;
    const std::string script = WriteScript("6 tap " + std::to_string(int(x)) + " " + std::to_string(int(y)) +
                                           "\n10 text \"blue river\"\n14 key down return\n15 key up return\n"
                                           "20 screenshot " + shot + "\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--size", "320x480", "--gles", "3", "--frames", "24", "--script", script}))
        << cap.All();
    ASSERT_GT(m_PassesInLevel, 0) << "the level did not load\n" << cap.All();
    EXPECT_TRUE(m_Focused) << "the tap focused the field\n" << cap.All();
    EXPECT_FALSE(m_StillFocused);
    EXPECT_EQ("Blue River", m_Text);
    EXPECT_EQ((std::vector<std::string>{"Blue River"}), EndedWith());
    EXPECT_EQ("Blue River", m_Echo) << "the stored listener ran";
    EXPECT_EQ("Blue River", m_Label);
    EXPECT_FALSE(m_PlaceholderShown);
    EXPECT_FALSE(cap.Contains("Exception")) << cap.All();

    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kUIInputWidth, actual.width) << "no screenshot at " << shot << "\n" << cap.All();
    picture::WritePNG(picture::OutputFolder() + "/es3-ui-input-field-actual.png", actual);
    // The label: the field's colour with the glyph cache's coverage at the generator's quads blended over it
    // in the label's colour. The field's colour is read beside the label, inside the field.
    const int left = int(kUIInputWidth / 2.0f + kUIInputFieldX - kUIInputTextWidth / 2);
    const int bottom = int(kUIInputHeight / 2.0f + kUIInputFieldY - kUIInputTextHeight / 2);
    const uint8_t* beside = actual.At(int(kUIInputWidth / 2.0f + kUIInputFieldX + kUIInputFieldWidth / 2) - 4,
                                      int(kUIInputHeight / 2.0f + kUIInputFieldY));
    const int field[3] = {beside[0], beside[1], beside[2]};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(kUIInputFieldColour[c], field[c], 2) << "the field's background at rest";
    const int ink[3] = {kUIInputTextColour[0], kUIInputTextColour[1], kUIInputTextColour[2]};
    ASSERT_EQ(0u, m_Quads.size() % 4);
    ASSERT_LE(4u * 10u, m_Quads.size()) << "a quad for each of the ten characters";
    ASSERT_FALSE(m_Glyphs.texels.empty()) << "no Alpha8 glyph cache was kept";
    const labelink::InkResult result = labelink::CompareInk(actual, m_Quads, m_Glyphs, left, bottom,
                                                            left + int(kUIInputTextWidth),
                                                            bottom + int(kUIInputTextHeight), field, ink, 2);
    EXPECT_EQ(0, result.outside) << "every quad inside the label";
    EXPECT_LT(100, result.inked) << "the label shows little ink";
    EXPECT_EQ(0, result.wrong) << result.firstWrong;
}
} // namespace

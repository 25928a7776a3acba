// The game's mini level end to end: velto-data gametests' "MiniLevel" run by the player host in-process,
// headless on OpenGL ES 3. A test component sets the run flags and hands the scripted tap to the avatar;
// the tap lifts the quavel off the start platform, the picture shows it above the platform, and left idle
// it is overtaken by the rising hazard: the death effects spawn, the camera target rises 10 above the
// quavel and the death event fires once. Releasing the back key ends the run.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Game/IngameUI.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/CameraCtrl.h"
#include "Game/Play/StartPlatform.h"
#include "Game/Showroom.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/GameTestsData.h"

namespace minilevel
{
struct Heard
{
    int taps = 0;
    int deaths = 0;
    float targetAboveQuavelAtDeath = 0;
};
Heard& Record()
{
    static Heard s_Heard;
    return s_Heard;
}

// Stands in for the in-game screen controller: the game runs, and a tap is a press on the avatar.
class MiniLevelDriver : public api::DuruZizezodov
{
public:
    void Start()
    {
        game::Avatar::onDeath = game::Avatar::OnDeathDlg::Combine(
            game::Avatar::onDeath, game::Avatar::OnDeathDlg::Bind<&MiniLevelDriver::HearDeath>());
    }
    void OnDestroy()
    {
        game::Avatar::onDeath = game::Avatar::OnDeathDlg::Remove(
            game::Avatar::onDeath, game::Avatar::OnDeathDlg::Bind<&MiniLevelDriver::HearDeath>());
    }
    void Update()
    {
        game::IngameUI::This->started = true;
        bool began = api::Input::GetMouseButtonDown(0);
        for (int32_t i = 0; !began && i < api::Input::get_touchCount(); ++i)
            began = api::Input::GetTouch(i).get_phase() == api::TouchPhase::Began;
        if (!began)
            return;
        ++Record().taps;
        game::Avatar::OnPress(true);
    }
    static void HearDeath()
    {
        ++Record().deaths;
        Record().targetAboveQuavelAtDeath =
            game::CameraCtrl::This->target.y - game::Avatar::This->get_transform()->get_localPosition().y;
    }
};

void RegisterMiniLevelDriver()
{
    zx::RegisterClass<MiniLevelDriver, api::DuruZizezodov>(zx::kGameImageName, "MiniLevelTest", "MiniLevelDriver");
}
zx::ScriptImageRegistration s_MiniLevelDriver(zx::kGameImageName, &RegisterMiniLevelDriver);
} // namespace minilevel

namespace
{
const int kMiniTapFrame = 60;
const int kMiniShotFrame = 75;
const int kMiniQuitFrame = 420;
const int kMiniRunFrames = 480;
const int kMiniShotWidth = 160, kMiniShotHeight = 120;

class MiniLevelTest : public LevelRunFixture
{
protected:
    MiniLevelTest() : LevelRunFixture(kMiniLevel) {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_DataFolder = m_GameBundle.Path() + "/Data";
        ASSERT_TRUE(BuildGameTestsFolder(m_DataFolder));
        minilevel::Record() = minilevel::Heard();
    }

    void WatchLevelPass() override
    {
        Velto::GameObject* screen = FindGameObject("IngameUI");
        if (m_PassesInLevel == 1 && screen)
            ScriptHandleOf(*screen)->AddComponent<minilevel::MiniLevelDriver>();
        zx::Ref<game::Avatar> avatar = game::Avatar::This;
        if (m_PassesInLevel == 1 && avatar)
            m_Stored = StoredFields(*avatar);
        if (!avatar || avatar->get_isDead())
        {
            if (avatar && m_DeathPass < 0)
            {
                m_DeathPass = m_PassesInLevel;
                m_DeathEffects = (FindGameObject("death01(Clone)") ? 1 : 0) + (FindGameObject("death03(Clone)") ? 1 : 0);
            }
            return;
        }
        const float y = avatar->get_transform()->get_position().y;
        if (minilevel::Record().taps == 0)
            m_Resting = y;
        else if (y > m_Highest)
        {
            m_Highest = y;
            m_HighestPass = m_PassesInLevel;
        }
        m_LastHazard = game::DeathSomething::This->get_transform()->get_position().y;
        m_LastQuavel = y;
    }

    // The stored fields as the data builder wrote them: scene references and clip lists included.
    static std::string StoredFields(game::Avatar& avatar)
    {
        char text[256];
        std::snprintf(text, sizeof text, "%.1f %.2f %d/%d/%d %s %s %s %.1f %.1f", avatar.strength, avatar.jumpAttemptDelay,
                      avatar.jumpSounds ? avatar.jumpSounds->GetLength() : -1,
                      avatar.landingSounds ? avatar.landingSounds->GetLength() : -1,
                      avatar.deathSounds ? avatar.deathSounds->GetLength() : -1,
                      avatar.mesh.GetObject() == avatar.GetComponent<game::QuavelMesh>().GetObject() ? "mesh" : "-",
                      zx::ToUtf8(game::StartPlatform::This->pivot->get_gameObject()->get_name()).c_str(),
                      game::Showroom::get_avatar()->death01 ? "effects" : "-",
                      game::CameraCtrl::This->maxOffsetFromAvatarWhenDead, game::DeathSomething::This->maxSpeed);
        return text;
    }

    TemporaryFolder m_GameBundle;
    std::string m_Stored;
    float m_Resting = 0, m_Highest = -1e9f, m_LastHazard = 0, m_LastQuavel = 0;
    int m_DeathPass = -1;
    int m_HighestPass = -1;
    int m_DeathEffects = 0;
};

TEST_F(MiniLevelTest, ATapLiftsTheQuavelAndTheHazardOvertakesItWhenIdle)
{
    const std::string shot = m_Home.Path() + "/mini.png";
    const std::string script = WriteScript(std::to_string(kMiniTapFrame) + " tap 80 60\n" + std::to_string(kMiniShotFrame) +
                                           " screenshot " + shot + "\n" + std::to_string(kMiniQuitFrame) +
                                           " key down escape\n" + std::to_string(kMiniQuitFrame + 1) + " key up escape\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--size", std::to_string(kMiniShotWidth) + "x" + std::to_string(kMiniShotHeight),
                      "--gles", "3", "--frames", std::to_string(kMiniRunFrames), "--script", script}))
        << cap.All();
    ASSERT_GT(m_PassesInLevel, kMiniTapFrame) << "the level did not load\n" << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    const minilevel::Heard& heard = minilevel::Record();
    std::printf("mini level: resting %.3f, highest after the tap %.3f (pass %d), death at pass %d, hazard %.3f under quavel %.3f\n",
                m_Resting, m_Highest, m_HighestPass, m_DeathPass, m_LastHazard, m_LastQuavel);

    EXPECT_EQ("7.0 0.15 0/0/0 mesh Pivot effects 20.0 1.0", m_Stored);

    // One tap, and the quavel leaves the platform.
    EXPECT_EQ(1, heard.taps);
    EXPECT_NEAR(0.5f, m_Resting, 0.1f) << "not resting on the platform before the tap";
    EXPECT_GT(m_Highest, m_Resting + 0.5f);

    // Overtaken: the death effects, the camera target 10 above the quavel, the event once.
    ASSERT_GT(m_DeathPass, kMiniShotFrame) << cap.All();
    EXPECT_EQ(1, heard.deaths);
    EXPECT_FLOAT_EQ(10.0f, heard.targetAboveQuavelAtDeath);
    EXPECT_EQ(2, m_DeathEffects) << "death01 and death03 clones";
    // The back key's release ended the run before its last frame.
    EXPECT_LT(m_Passes, kMiniRunFrames - 10);

    // The picture after the tap: in the quavel's middle column, background between the orange quavel and
    // the blue platform below it (rows count from the bottom).
    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kMiniShotWidth, actual.width) << "no screenshot at " << shot << "\n" << cap.All();
    picture::WritePNG(picture::OutputFolder() + "/mini-level-gles3.png", actual);
    auto orange = [&](int x, int y) { const uint8_t* p = actual.At(x, y); return p[0] > 150 && p[2] < 80; };
    auto blue = [&](int x, int y) { const uint8_t* p = actual.At(x, y); return p[2] > 150 && p[0] < 120; };
    int quavelBottom = -1;
    const int middle = kMiniShotWidth / 2;
    for (int y = kMiniShotHeight - 1; y >= 0; --y)
        if (orange(middle, y))
            quavelBottom = y;
    ASSERT_GE(quavelBottom, 0) << "no quavel in the middle column";
    int gap = 0, y = quavelBottom - 1;
    for (; y >= 0 && !blue(middle, y); --y)
        ++gap;
    ASSERT_GE(y, 0) << "no platform under the quavel";
    EXPECT_GE(gap, 3) << "the quavel is not above the platform";
}
} // namespace

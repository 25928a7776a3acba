// Toggles and toggle groups on an overlay canvas: clicks with and without switching off, the order of the
// value events, joining and leaving groups, the check mark's fade, and the group's complaint about a
// stranger.
#include <string>
#include <vector>

#include "Runtime/Input/TimeManager.h"
#include "ScriptApi/UI/Image.h"
#include "ScriptApi/UI/Toggle.h"
#include "Tests/ScriptApi/UI/UIGraphicFixture.h"

using namespace api::ui;

namespace
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}
void Note(const char* name, bool on) { Events().push_back(std::string(name) + (on ? ":on" : ":off")); }
void NoteA(bool on) { Note("A", on); }
void NoteB(bool on) { Note("B", on); }
void NoteC(bool on) { Note("C", on); }

class ToggleTest : public UIGraphicFixture
{
protected:
    void SetUp() override
    {
        UIGraphicFixture::SetUp();
        Events().clear();
        m_Canvas = NewCanvas("Canvas");
    }
    zx::Ref<ToggleGroup> NewGroup(const char* name) { return Add<ToggleGroup>(NewObject(name, m_Canvas->get_gameObject())); }
    // A toggle with an image as its target and a check mark graphic, shown at once unless `fade`.
    zx::Ref<Toggle> NewToggle(const char* name, zx::Ref<ToggleGroup> group, bool on,
                              zx::Ref<api::VeltoAction<bool>> listener = nullptr, bool fade = false)
    {
        zx::Ref<api::RectTransform> rect = NewRect(name, m_Canvas->get_gameObject(), api::Vector2(40, 40));
        Add<Image>(rect->get_gameObject());
        zx::Ref<Toggle> toggle = Add<Toggle>(rect->get_gameObject());
        toggle->graphic = Add<Image>(NewRect("Check", rect->get_gameObject(), api::Vector2(20, 20))->get_gameObject());
        toggle->toggleTransition = fade ? Toggle::ToggleTransition::Fade : Toggle::ToggleTransition::None;
        toggle->PlayEffect(true);
        toggle->set_isOn(on);
        if (group)
            toggle->set_group(group);
        if (listener)
            toggle->onValueChanged->AddListener(listener);
        return toggle;
    }
    static float CheckAlpha(const zx::Ref<Toggle>& t) { return t->graphic->get_canvasRenderer()->GetColor().a; }
    zx::Ref<PointerEventData> Click(PointerEventData::InputButton button = PointerEventData::InputButton::Left)
    {
        zx::Ref<PointerEventData> e = NewPointer();
        e->button = button;
        return e;
    }
    void Frame()
    {
        m_Clock.AdvanceSeconds(0.025);
        RunFrames(1);
    }
    static std::vector<std::string> ActiveNames(const zx::Ref<ToggleGroup>& group)
    {
        std::vector<std::string> names;
        zx::Routine walk = group->ActiveToggles();
        while (walk->MoveNext())
            names.push_back(zx::ToUtf8(zx::As<Toggle>(walk->GetCurrent())->get_gameObject()->get_name()));
        return names;
    }
    zx::Ref<api::Canvas> m_Canvas;
};

TEST_F(ToggleTest, TheLastToggleOnStaysOnUnlessTheGroupAllowsSwitchingOff)
{
    zx::Ref<ToggleGroup> group = NewGroup("Group");
    zx::Ref<Toggle> a = NewToggle("A", group, true, api::VeltoAction<bool>::Bind<&NoteA>());
    EXPECT_EQ(1.0f, CheckAlpha(a));
    a->OnPointerClick(Click());
    EXPECT_TRUE(a->get_isOn());
    EXPECT_EQ(1.0f, CheckAlpha(a));
    EXPECT_EQ((std::vector<std::string>{"A:on"}), Events());

    // Other buttons change nothing; neither does a non-interactable toggle.
    a->OnPointerClick(Click(PointerEventData::InputButton::Right));
    a->OnPointerClick(Click(PointerEventData::InputButton::Middle));
    EXPECT_EQ(1u, Events().size());

    group->set_allowSwitchOff(true);
    a->OnSubmit(NewPointer());
    EXPECT_FALSE(a->get_isOn());
    EXPECT_EQ(0.0f, CheckAlpha(a));
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ((std::vector<std::string>{"A:on", "A:off"}), Events());
    a->set_interactable(false);
    a->OnPointerClick(Click());
    EXPECT_FALSE(a->get_isOn());
}

TEST_F(ToggleTest, TurningOneOnTurnsTheOthersOffFirst)
{
    zx::Ref<ToggleGroup> group = NewGroup("Group");
    zx::Ref<Toggle> a = NewToggle("A", group, true, api::VeltoAction<bool>::Bind<&NoteA>());
    zx::Ref<Toggle> b = NewToggle("B", group, false, api::VeltoAction<bool>::Bind<&NoteB>());
    zx::Ref<Toggle> c = NewToggle("C", group, false, api::VeltoAction<bool>::Bind<&NoteC>());
    zx::Routine lazy = group->ActiveToggles(); // walked only after the change below
    b->set_isOn(true);
    EXPECT_EQ((std::vector<std::string>{"A:off", "B:on"}), Events());
    ASSERT_TRUE(lazy->MoveNext());
    EXPECT_EQ(b.Get(), zx::As<Toggle>(lazy->GetCurrent()).Get());
    EXPECT_FALSE(lazy->MoveNext());

    // The same value reports nothing.
    Events().clear();
    b->set_isOn(true);
    EXPECT_TRUE(Events().empty());

    c->set_isOn(true);
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->get_allowSwitchOff());
    EXPECT_FALSE(a->get_isOn() || b->get_isOn() || c->get_isOn());
    EXPECT_EQ((std::vector<std::string>{"B:off", "C:on", "C:off"}), Events());
    EXPECT_TRUE(ActiveNames(group).empty());
    EXPECT_EQ(3, group->m_Toggles->Count());
}

TEST_F(ToggleTest, JoiningAndLeavingGroups)
{
    zx::Ref<ToggleGroup> first = NewGroup("First");
    zx::Ref<ToggleGroup> second = NewGroup("Second");
    zx::Ref<Toggle> a = NewToggle("A", first, true, api::VeltoAction<bool>::Bind<&NoteA>());
    zx::Ref<Toggle> b = NewToggle("B", second, true, api::VeltoAction<bool>::Bind<&NoteB>());
    Events().clear();

    // An on toggle joining a group whose member is on: that member turns off.
    a->set_group(second);
    EXPECT_EQ(0, first->m_Toggles->Count());
    EXPECT_EQ(2, second->m_Toggles->Count());
    EXPECT_TRUE(a->get_isOn());
    EXPECT_FALSE(b->get_isOn());
    EXPECT_EQ((std::vector<std::string>{"B:off"}), Events());
    // The same group again notifies nothing, even with another member on.
    b->m_IsOn = true;
    a->set_group(second);
    EXPECT_TRUE(b->get_isOn());
    b->m_IsOn = false;

    // Disabled, a toggle leaves the list and keeps its state; enabled again it rejoins and changes nobody.
    a->set_enabled(false);
    EXPECT_EQ(1, second->m_Toggles->Count());
    EXPECT_TRUE(a->get_isOn());
    b->set_isOn(true);
    EXPECT_TRUE(a->get_isOn());
    Events().clear();
    a->set_enabled(true);
    EXPECT_EQ(2, second->m_Toggles->Count());
    EXPECT_TRUE(b->get_isOn());
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), ActiveNames(second)); // A joined again at the end
}

TEST_F(ToggleTest, TheCheckMarkFadesInUnscaledTimeUnlessTheTransitionIsNone)
{
    zx::Ref<Toggle> instant = NewToggle("Instant", nullptr, false);
    instant->set_isOn(true);
    EXPECT_EQ(1.0f, CheckAlpha(instant));

    m_Time->SetCaptureFramerate(0); // real (virtual-clock) frame times, so unscaled time moves
    m_Time->SetTimeScale(0);
    zx::Ref<Toggle> fading = NewToggle("Fading", nullptr, false, nullptr, true);
    Frame(); // the toggles' Start shows their state at once
    EXPECT_EQ(0.0f, CheckAlpha(fading));
    fading->set_isOn(true);
    EXPECT_EQ(0.0f, CheckAlpha(fading));
    Frame();
    Frame();
    const float midway = CheckAlpha(fading);
    EXPECT_LT(0.0f, midway);
    EXPECT_GT(1.0f, midway);
    for (int i = 0; i < 6; ++i)
        Frame();
    EXPECT_EQ(1.0f, CheckAlpha(fading));
    m_Time->SetTimeScale(1);

    // Without a check mark the state still changes.
    fading->graphic = nullptr;
    fading->set_isOn(false);
    EXPECT_FALSE(fading->get_isOn());
}

TEST_F(ToggleTest, AStrangerToTheGroupIsRefusedAfterItsStateChanged)
{
    zx::Ref<ToggleGroup> group = NewGroup("Group");
    zx::Ref<Toggle> member = NewToggle("Member", group, true);
    zx::Ref<Toggle> stranger = NewToggle("Stranger", nullptr, false);
    stranger->m_Group = group; // named, never registered
    std::string message;
    try
    {
        stranger->set_isOn(true);
    }
    catch (const zx::ScriptException& e)
    {
        EXPECT_TRUE(e.Is<zx::ArgumentException>());
        message = e.Message();
    }
    EXPECT_NE(std::string::npos, message.find("Toggle Stranger")) << message;
    EXPECT_NE(std::string::npos, message.find(" is not part of ToggleGroup Group")) << message;
    EXPECT_TRUE(stranger->get_isOn());
    EXPECT_TRUE(member->get_isOn());
    try
    {
        group->NotifyToggleOn(nullptr);
        ADD_FAILURE() << "no exception for none";
    }
    catch (const zx::ScriptException& e)
    {
        EXPECT_TRUE(e.Is<zx::ArgumentException>());
    }
}
} // namespace

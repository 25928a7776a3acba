// The value controls' fixture.
#include "Tests/ScriptApi/UI/ValueControlFixture.h"

#include "Runtime/Input/TimeManager.h"

// Sets up a canvas, an event system and a steady virtual clock for value control tests, and builds
// the pointer and move events they hand to controls. Values land in two static logs that the
// static Note callbacks can reach without a fixture. The logs outlive each test, so they are
// cleared at both ends.
void ValueControlFixture::SetUp()
{
    UIGraphicFixture::SetUp();
    Floats().clear();
    Vectors().clear();
    m_Canvas = NewCanvas("Canvas");
    m_Events = NewObject("Events");
    Add<api::ui::EventSystem>(m_Events);
    // Frames take what the virtual clock says, so unscaled time follows Frame() once the clock's first
    // frames (none, then all the time since start-up) are past.
    m_Time->SetCaptureFramerate(0);
    for (int i = 0; i < 3; ++i)
        Frame(0.02);
}

void ValueControlFixture::TearDown()
{
    Floats().clear();
    Vectors().clear();
    UIGraphicFixture::TearDown();
}

std::vector<float>& ValueControlFixture::Floats()
{
    static std::vector<float> s_Floats;
    return s_Floats;
}

std::vector<api::Vector2>& ValueControlFixture::Vectors()
{
    static std::vector<api::Vector2> s_Vectors;
    return s_Vectors;
}

zx::Ref<api::RectTransform> ValueControlFixture::NewStretched(const char* name, zx::Ref<api::GameObject> parent)
{
    // With the anchors spread to the parent's corners below, size is measured relative to the
    // parent, so zero means an exact fit: a 200 x 20 parent gives a 200 x 20 child.
    zx::Ref<api::RectTransform> rect = NewRect(name, parent, api::Vector2(0, 0));
    rect->set_anchorMin(api::Vector2(0, 0));
    rect->set_anchorMax(api::Vector2(1, 1));
    rect->set_anchoredPosition(api::Vector2(0, 0));
    return rect;
}

api::Vector2 ValueControlFixture::ScreenAt(const zx::Ref<api::RectTransform>& rect, float fx, float fy)
{
    zx::Ref<zx::Array<api::Vector3>> corners = zx::Array<api::Vector3>::New(4);
    rect->GetWorldCorners(corners);
    // Corner 0 is the lower left and corner 2 the upper right, which is enough for an unrotated
    // rect: from (100, 200) to (300, 220), fractions (0.25, 0.5) give (150, 210).
    const api::Vector3 lo = (*corners)[0], hi = (*corners)[2];
    return api::Vector2(lo.x + (hi.x - lo.x) * fx, lo.y + (hi.y - lo.y) * fy);
}

zx::Ref<api::ui::PointerEventData> ValueControlFixture::PointerAt(api::Vector2 position,
                                                                 api::ui::PointerEventData::InputButton button)
{
    zx::Ref<api::ui::PointerEventData> e = NewPointer();
    e->button = button;
    e->position = position;
    // The pointer starts with no distance from its press; a test that drags changes `position`
    // afterwards.
    e->pressPosition = position;
    return e;
}

zx::Ref<api::ui::AxisEventData> ValueControlFixture::Move(api::ui::MoveDirection direction)
{
    // The event is tied to the current event system, which SetUp has added.
    zx::Ref<api::ui::AxisEventData> e = zx::New<api::ui::AxisEventData>(api::ui::EventSystem::get_current());
    e->set_moveDir(direction);
    return e;
}

void ValueControlFixture::Frame(double seconds)
{
    m_Clock.AdvanceSeconds(seconds);
    RunFrames(1);
}

// Fixture of the value controls and the scroll rect: the UI graphics fixture with an overlay canvas and an
// event system, stretched child rects, screen points inside a rect (on an overlay canvas world and screen
// coincide), pointer records at such points, and a log of the values events carry.
#pragma once

#include <vector>

#include "Runtime/Export/ScriptApi/Vector.h"
#include "ScriptApi/UI/EventSystem.h"
#include "Tests/ScriptApi/UI/UIGraphicFixture.h"

class ValueControlFixture : public UIGraphicFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A rect filling its parent.
    zx::Ref<api::RectTransform> NewStretched(const char* name, zx::Ref<api::GameObject> parent);
    // The screen point at the fractions (fx, fy) of the rect's width and height from its lower left.
    static api::Vector2 ScreenAt(const zx::Ref<api::RectTransform>& rect, float fx, float fy);
    // A left-button (unless told otherwise) pointer at `position`, pressed there.
    zx::Ref<api::ui::PointerEventData> PointerAt(
        api::Vector2 position, api::ui::PointerEventData::InputButton button = api::ui::PointerEventData::InputButton::Left);
    zx::Ref<api::ui::AxisEventData> Move(api::ui::MoveDirection direction);
    // One frame of `seconds` on the virtual clock.
    void Frame(double seconds);

    // Values the float and vector events carried, in order.
    static std::vector<float>& Floats();
    static std::vector<api::Vector2>& Vectors();
    static void NoteFloat(float value) { Floats().push_back(value); }
    static void NoteVector(api::Vector2 value) { Vectors().push_back(value); }

    zx::Ref<api::Canvas> m_Canvas;
    zx::Ref<api::GameObject> m_Events;
};

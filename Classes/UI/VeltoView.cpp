// The main view's touch hand-off.
#include "Classes/UI/VeltoView.h"

// Passes each platform touch event straight to the engine: every handler forwards the changed
// touches and the event's complete set under its own phase constant and keeps no touch state.
void VeltoView::TouchesBegan(const UITouchSet& touches, const UITouchSet& event)
{
    m_Engine.SendTouches(kVeltoTouchesBegan, touches, event);
}

void VeltoView::TouchesMoved(const UITouchSet& touches, const UITouchSet& event)
{
    m_Engine.SendTouches(kVeltoTouchesMoved, touches, event);
}

void VeltoView::TouchesEnded(const UITouchSet& touches, const UITouchSet& event)
{
    m_Engine.SendTouches(kVeltoTouchesEnded, touches, event);
}

void VeltoView::TouchesCancelled(const UITouchSet& touches, const UITouchSet& event)
{
    m_Engine.SendTouches(kVeltoTouchesCancelled, touches, event);
}

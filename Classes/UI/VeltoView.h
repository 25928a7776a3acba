// The engine's main view as the shell has it before the display connections: the record the touch table
// measures touches in, the orientation of its content, and the hand-off of the platform's touch events.
#pragma once

#include "Classes/App/VeltoEngineInterface.h"
#include "Platform/iOS/UITouchRecord.h"

class VeltoView
{
public:
    explicit VeltoView(IVeltoEngine& engine) : m_Engine(engine) {}
    VeltoView(const VeltoView&) = delete;
    VeltoView& operator=(const VeltoView&) = delete;

    // What touches on this view point at, and what the engine measures its touches in.
    UIViewRecord& GetRecord() { return m_Record; }
    const UIViewRecord& GetRecord() const { return m_Record; }

    // The engine's orientation code of the content (1 portrait, 2 upside down, 3 landscape left,
    // 4 landscape right); 0 until the display has laid the view out.
    int GetContentOrientation() const { return m_ContentOrientation; }
    void SetContentOrientation(int orientation) { m_ContentOrientation = orientation; }

    // The platform's touch events: the changed touches and the event's complete set go to the engine
    // unchanged.
    void TouchesBegan(const UITouchSet& touches, const UITouchSet& event);
    void TouchesMoved(const UITouchSet& touches, const UITouchSet& event);
    void TouchesEnded(const UITouchSet& touches, const UITouchSet& event);
    void TouchesCancelled(const UITouchSet& touches, const UITouchSet& event);

private:
    IVeltoEngine& m_Engine;
    UIViewRecord m_Record;
    int m_ContentOrientation = 0;
};

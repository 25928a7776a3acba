// FitViewWidth: keeps what a sample level's camera shows across the view's width. The levels are framed for
// a landscape view; in a narrower one (a phone held upright) the camera widens its vertical field of view, or
// its orthographic size, until the width it sees is the width it shows at the aspect it was framed for. A view
// at least that wide is left as the level was made, so its pictures stay as they are.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace sample
{
const char* const kFitViewWidthClass = "FitViewWidth";

class FitViewWidth : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<FitViewWidth>& b);
    void Ctor();
    void Start();
    void Update();

    // Stored with the level: the width over the height the camera was framed for.
    float framedAspect;

private:
    float m_FieldOfView;
    float m_OrthographicSize;
};

// The vertical field of view, in degrees, that sees across a view of `aspect` what `fieldOfView` sees across
// one of `framedAspect` (`fieldOfView` itself for a view at least that wide).
float FittedFieldOfView(float fieldOfView, float framedAspect, float aspect);

void RegisterFitViewWidth();
} // namespace sample

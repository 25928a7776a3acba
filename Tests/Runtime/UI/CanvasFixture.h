// Fixture of the canvas tests: the rect-transform fixture with a 640 x 960 screen, canvases and quad
// elements built on rect transforms, and the canvas material over the "UI/Default" shader text.
#pragma once

#include <vector>

#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tests/Runtime/UI/RectTransformFixture.h"

namespace Velto
{
class Material;
}

class CanvasFixture : public RectTransformFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A canvas of the render mode and sorting order on a new rect transform under `parent`.
    UI::Canvas* MakeCanvas(const char* name, int renderMode, Transform* parent = nullptr, int sortingOrder = 0);
    // An element under `parent` whose quad covers `rect` (in the element's own space), drawn with `material`.
    UI::CanvasRenderer* MakeQuad(const char* name, Transform* parent, const Rectf& rect, Velto::Material* material,
                                 const ColorRGBA32& colour = ColorRGBA32(255, 255, 255, 255));
    // A material over the canvas shader text, with the stencil properties.
    Velto::Material* MakeUIMaterial();
    static std::vector<UI::UIVertex> QuadVertices(const Rectf& rect, const ColorRGBA32& colour);
    // The instruction of the renderer's primary handle.
    static const UI::UIInstruction& InstructionOf(const UI::CanvasRenderer& renderer);

    bool m_MadeScreenManager = false;
    ViewInfo m_SavedViewInfo;
};

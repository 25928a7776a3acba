// Fixture of the UI framework's graphics: the UI fixture with the real rect transform, a 320 x 480 screen,
// script-built canvases and rect objects, materials over the canvas shader, and recording components
// (vertex recorder, layout test components). The rebuild registry runs when a test calls `Update`.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "ScriptApi/UI/Graphic.h"
#include "ScriptApi/UI/Layout/LayoutRebuilder.h"
#include "ScriptApi/UI/Mask.h"
#include "Tests/ScriptApi/UI/UIFixture.h"

namespace Velto
{
class Material;
}

namespace uitest
{
// A plain concrete graphic: the base class's quad.
class PlainGraphic : public api::ui::Graphic
{
};

// A raw image of a class of its own whose fill is the raw image's, counted.
class CountedRawImage : public api::ui::RawImage
{
public:
    void OnFillVBO(zx::Ref<api::ui::VertexList> vbo) override;
    static int& Fills();
};

// Copies the vertices it is handed, and counts the calls.
class VertexRecorder : public api::DuruZizezodov, public api::ui::IVertexModifier
{
public:
    void ModifyVertices(zx::Ref<api::ui::VertexList> verts) override;
    static std::vector<api::UIVertex>& Last();
    static int& Calls();
};

// A layout element with settable values; notes its passes as "<name>:CalcH" / "<name>:CalcV".
class TestLayoutElement : public api::DuruZizezodov, public virtual api::ui::ILayoutElement
{
public:
    static void Describe(zx::ClassBuilder<TestLayoutElement>& b);
    void Ctor();
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    float get_minWidth() override { return minWidth; }
    float get_preferredWidth() override { return preferredWidth; }
    float get_flexibleWidth() override { return -1; }
    float get_minHeight() override { return -1; }
    float get_preferredHeight() override { return -1; }
    float get_flexibleHeight() override { return -1; }
    int32_t get_layoutPriority() override;

    float minWidth;
    float preferredWidth;
    int32_t priority;
    // Disabled (once) by the next priority read: script code that a layout query runs.
    zx::Ref<api::Behaviour> disableOnPriority;
};

// A layout group (element and controller); notes "<name>:SetH(group)" / "<name>:SetV(group)" too.
class TestLayoutGroup : public TestLayoutElement, public api::ui::ILayoutGroup
{
public:
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

// A size fitter: "<name>:SetH(self)" / "<name>:SetV(self)".
class TestSelfController : public api::DuruZizezodov, public api::ui::ILayoutSelfController
{
public:
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

void RegisterUIGraphicTestScripts();
} // namespace uitest

class UIGraphicFixture : public UIFixture
{
protected:
    static constexpr int kScreenWidth = 320;
    static constexpr int kScreenHeight = 480;

    void SetUp() override;
    void TearDown() override;

    // A game object with a rect transform of that size (anchored at the parent's centre), under `parent`.
    zx::Ref<api::RectTransform> NewRect(const char* name, zx::Ref<api::GameObject> parent = nullptr,
                                        api::Vector2 size = api::Vector2(100, 100));
    // An overlay canvas (or of `mode`) on a new rect object.
    zx::Ref<api::Canvas> NewCanvas(const char* name, int mode = 0, int sortingOrder = 0);
    // A material over the canvas shader text (with the stencil properties), or over a plain colour shader.
    zx::Ref<api::Material> NewUIMaterial(const char* name);
    zx::Ref<api::Material> NewPlainMaterial(const char* name);
    static Velto::Material& NativeOf(const zx::Ref<api::Material>& material);
    static float FloatOf(const zx::Ref<api::Material>& material, const char* property);
    // One run of the canvas will-render event: the registry's rebuilds.
    void Update() { api::Canvas::SendWillRenderCanvases(); }
    // The layout queue's entries, as their transforms' names.
    std::vector<std::string> QueuedLayoutRoots();

    bool m_MadeScreenManager = false;
    ViewInfo m_SavedViewInfo;
};

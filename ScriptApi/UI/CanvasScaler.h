// `CanvasScaler` (namespace VeltoEngine.UI): sets its root canvas's scale factor and reference pixels per
// unit every frame from a constant scale, the screen size against a reference resolution, or the screen's
// dots per inch; world-space canvases get a fixed dynamic pixel density.
#pragma once

#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "ScriptApi/UI/UIBehaviour.h"

namespace api::ui
{
// Holds the scaling settings as plain fields next to the canvas reference and the two values last
// written to it. The properties only read and store, so a new setting reaches the canvas at the
// next Handle. The handlers are virtual and can be replaced one by one, while the setters that do
// the writing are not.
class CanvasScaler : public UIBehaviour
{
public:
    enum class ScaleMode : int32_t
    {
        ConstantPixelSize = 0,
        ScaleWithScreenSize = 1,
        ConstantPhysicalSize = 2,
    };
    enum class ScreenMatchMode : int32_t
    {
        MatchWidthOrHeight = 0,
        Expand = 1,
        Shrink = 2,
    };
    enum class Unit : int32_t
    {
        Centimeters = 0,
        Millimeters = 1,
        Inches = 2,
        Points = 3,
        Picas = 4,
    };
    // The result does not depend on the base, provided the logarithms and the power in
    // HandleScaleWithScreenSize use the same one.
    static constexpr float kLogBase = 2.0f;

    static void Describe(zx::ClassBuilder<CanvasScaler>& b);
    void Ctor();

    ScaleMode get_uiScaleMode() { return m_UiScaleMode; }
    void set_uiScaleMode(ScaleMode value) { m_UiScaleMode = value; }
    float get_referencePixelsPerUnit() { return m_ReferencePixelsPerUnit; }
    void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    float get_scaleFactor() { return m_ScaleFactor; }
    void set_scaleFactor(float value) { m_ScaleFactor = value; }
    api::Vector2 get_referenceResolution() { return m_ReferenceResolution; }
    void set_referenceResolution(api::Vector2 value) { m_ReferenceResolution = value; }
    ScreenMatchMode get_screenMatchMode() { return m_ScreenMatchMode; }
    void set_screenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
    float get_matchWidthOrHeight() { return m_MatchWidthOrHeight; }
    // Stored unclamped, so the getter can return a value outside 0 to 1; the clamp is applied
    // where the scale is computed.
    void set_matchWidthOrHeight(float value) { m_MatchWidthOrHeight = value; }
    Unit get_physicalUnit() { return m_PhysicalUnit; }
    void set_physicalUnit(Unit value) { m_PhysicalUnit = value; }
    float get_fallbackScreenDPI() { return m_FallbackScreenDPI; }
    void set_fallbackScreenDPI(float value) { m_FallbackScreenDPI = value; }
    float get_defaultSpriteDPI() { return m_DefaultSpriteDPI; }
    void set_defaultSpriteDPI(float value) { m_DefaultSpriteDPI = value; }
    float get_dynamicPixelsPerUnit() { return m_DynamicPixelsPerUnit; }
    void set_dynamicPixelsPerUnit(float value) { m_DynamicPixelsPerUnit = value; }

    void OnEnable() override;
    void OnDisable() override;
    virtual void Update();
    virtual void Handle();
    // An override should write through SetScaleFactor and SetReferencePixelsPerUnit, or the
    // remembered values no longer match the canvas.
    virtual void HandleWorldCanvas();
    virtual void HandleConstantPixelSize();
    virtual void HandleScaleWithScreenSize();
    virtual void HandleConstantPhysicalSize();
    void SetScaleFactor(float scaleFactor);
    void SetReferencePixelsPerUnit(float referencePixelsPerUnit);

    ScaleMode m_UiScaleMode;
    float m_ReferencePixelsPerUnit;
    // The setting for ConstantPixelSize, not the scale in force: in the other modes the computed
    // factor goes to the canvas and this field is left as it was.
    float m_ScaleFactor;
    api::Vector2 m_ReferenceResolution;
    ScreenMatchMode m_ScreenMatchMode;
    float m_MatchWidthOrHeight;
    Unit m_PhysicalUnit;
    float m_FallbackScreenDPI;
    float m_DefaultSpriteDPI;
    float m_DynamicPixelsPerUnit;
    // Null until OnEnable has run.
    zx::Ref<api::Canvas> m_Canvas;
    float m_PrevScaleFactor;
    float m_PrevReferencePixelsPerUnit;
};

void RegisterCanvasScalerClasses(const char* image);
} // namespace api::ui

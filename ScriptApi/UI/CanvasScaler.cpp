// The canvas scaler's three policies and its writes to the canvas.
#include "ScriptApi/UI/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"

namespace api::ui
{
// Turns the scaler's settings into two numbers, a scale factor and a reference pixels per unit,
// and writes them to the canvas found in OnEnable. OnEnable and Update both go through Handle,
// which leaves a nested canvas alone, gives a world-space one its own handler and otherwise picks
// the handler of the scale mode. The handlers end in the two setters, which write to the canvas
// only when a value differs from the last one written. The setters use m_Canvas without testing
// it; Handle tests it before it chooses a handler.
void CanvasScaler::Ctor()
{
    UIBehaviour::Ctor();
    m_UiScaleMode = ScaleMode::ConstantPixelSize;
    m_ReferencePixelsPerUnit = 100.0f;
    m_ScaleFactor = 1.0f;
    m_ReferenceResolution = api::Vector2(800, 600);
    m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // A match of 0 follows the width alone, 1 the height alone.
    m_MatchWidthOrHeight = 0.0f;
    m_PhysicalUnit = Unit::Points;
    m_FallbackScreenDPI = 96.0f;
    m_DefaultSpriteDPI = 96.0f;
    m_DynamicPixelsPerUnit = 1.0f;
    m_Canvas = nullptr;
    // The last written values start at the same 1 and 100 that OnDisable restores, so a first
    // result equal to them is not sent to the canvas.
    m_PrevScaleFactor = 1.0f;
    m_PrevReferencePixelsPerUnit = 100.0f;
}

void CanvasScaler::OnEnable()
{
    UIBehaviour::OnEnable();
    // The lookup has to come before Handle, which returns at once without a canvas. Handling here
    // gives the canvas its scale without waiting for the first Update.
    m_Canvas = GetComponent<api::Canvas>();
    Handle();
}

void CanvasScaler::OnDisable()
{
    // Resetting through the setters also brings the remembered values back to 1 and 100, so the
    // next OnEnable compares its results with what was last written here.
    SetScaleFactor(1.0f);
    SetReferencePixelsPerUnit(100.0f);
    UIBehaviour::OnDisable();
}

void CanvasScaler::Update()
{
    // Changes of a setting or of the screen size are found by recomputing on each update; the
    // property setters only store. When nothing has changed, the two setters end the work without
    // a call to the canvas.
    Handle();
}

void CanvasScaler::Handle()
{
    // Tested on each call: a canvas that becomes nested keeps the values it had, and one that
    // becomes a root is picked up by the next update.
    if (!m_Canvas || !m_Canvas->get_isRootCanvas())
        return;
    // World space takes precedence over the scale mode, which is not read for such a canvas.
    if (m_Canvas->get_renderMode() == api::RenderMode::WorldSpace)
    {
        HandleWorldCanvas();
        return;
    }
    // There is no default case: a stored mode outside these three writes nothing.
    switch (m_UiScaleMode)
    {
    case ScaleMode::ConstantPixelSize: HandleConstantPixelSize(); break;
    case ScaleMode::ScaleWithScreenSize: HandleScaleWithScreenSize(); break;
    case ScaleMode::ConstantPhysicalSize: HandleConstantPhysicalSize(); break;
    }
}

void CanvasScaler::HandleWorldCanvas()
{
    // The dynamic density takes the place of m_ScaleFactor here; neither the screen's size nor its
    // density plays a part.
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPixelSize()
{
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleScaleWithScreenSize()
{
    // A reference resolution without extent has no ratio to the screen: the canvas keeps what it has.
    if (m_ReferenceResolution.x == 0.0f || m_ReferenceResolution.y == 0.0f)
        return;
    const float width = float(api::Screen::get_width()), height = float(api::Screen::get_height());
    float scale = 0.0f;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::MatchWidthOrHeight:
    {
        // Logarithms turn the ratios into steps that balance. With an 800x600 reference and a
        // 1600x300 screen the ratios are 2 and 0.5 and the logarithms 1 and -1; a match of 0.5
        // gives 0, hence a scale of 1, where averaging the ratios themselves would give 1.25.
        const float logWidth = std::log(width / m_ReferenceResolution.x) / std::log(kLogBase);
        const float logHeight = std::log(height / m_ReferenceResolution.y) / std::log(kLogBase);
        // A stored match that is not a number counts as 0, like one below the range.
        const float match = m_MatchWidthOrHeight > 1.0f ? 1.0f : (m_MatchWidthOrHeight >= 0.0f ? m_MatchWidthOrHeight : 0.0f);
        // Raising the same base undoes the logarithm. For a 1920x1080 screen against 800x600,
        // match 0 gives the width ratio 2.4, match 1 the height ratio 1.8, and 0.5 their geometric
        // mean, about 2.08.
        scale = std::pow(kLogBase, logWidth + (logHeight - logWidth) * match);
        break;
    }
    case ScreenMatchMode::Expand:
        // The smaller ratio keeps the whole reference area on the screen: 1920x1080 against
        // 800x600 gives min(2.4, 1.8) = 1.8, and the screen divided by that is about 1067x600, no
        // less than the reference on either axis.
        scale = std::min(width / m_ReferenceResolution.x, height / m_ReferenceResolution.y);
        break;
    case ScreenMatchMode::Shrink:
        // The larger ratio lets no axis exceed the reference: the same screen gives 2.4, and
        // 1920x1080 divided by that is 800x450, so 150 units of the reference height are lost.
        scale = std::max(width / m_ReferenceResolution.x, height / m_ReferenceResolution.y);
        break;
    }
    SetScaleFactor(scale);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPhysicalSize()
{
    // Without a sprite density there is no reference density to divide by: the canvas keeps what it has.
    if (m_DefaultSpriteDPI == 0.0f)
        return;
    const float screenDpi = api::Screen::get_dpi();
    // A reported density of exactly 0 is taken as unknown.
    const float dpi = screenDpi == 0.0f ? m_FallbackScreenDPI : screenDpi;
    // The number of chosen units in one inch. A stored unit outside the list keeps the 1 and so
    // behaves like inches.
    float target = 1.0f;
    switch (m_PhysicalUnit)
    {
    case Unit::Centimeters: target = 2.54f; break;
    case Unit::Millimeters: target = 25.4f; break;
    case Unit::Inches: target = 1.0f; break;
    case Unit::Points: target = 72.0f; break;
    case Unit::Picas: target = 6.0f; break;
    }
    // Dots per inch over units per inch gives pixels per unit: 96 dpi in points is 96 / 72, about
    // 1.33 pixels to a point.
    SetScaleFactor(dpi / target);
    // The sprite setting is converted to the same unit. With the constructor's values this is 100
    // * 72 / 96 = 75. The test at the top of the method keeps the divisor from being 0.
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit * target / m_DefaultSpriteDPI);
}

void CanvasScaler::SetScaleFactor(float scaleFactor)
{
    // An exact comparison is enough, since unchanged inputs give the same float again. Only writes
    // made through this method are remembered: if other code sets the canvas's scale factor, that
    // value stays until the computed one changes.
    if (scaleFactor == m_PrevScaleFactor)
        return;
    m_Canvas->set_scaleFactor(scaleFactor);
    m_PrevScaleFactor = scaleFactor;
}

void CanvasScaler::SetReferencePixelsPerUnit(float referencePixelsPerUnit)
{
    // Compared apart from the scale factor, so a change of one value does not write the other.
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit)
        return;
    m_Canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}

// ---- registration -------------------------------------------------------------------------------------

void CanvasScaler::Describe(zx::ClassBuilder<CanvasScaler>& b)
{
    b.Attribute<api::AddComponentMenu>("Layout/Canvas Scaler", 101);
    b.Attribute<api::ExecuteInEditMode>();
    // Names the component type that OnEnable looks up with GetComponent.
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::Canvas>());
    b.Field("m_UiScaleMode", &CanvasScaler::m_UiScaleMode)
        .SerializeField()
        .Attribute<api::TooltipAttribute>("Determines how UI elements in the Canvas are scaled.");
    b.Field("m_ReferencePixelsPerUnit", &CanvasScaler::m_ReferencePixelsPerUnit)
        .SerializeField()
        .Attribute<api::TooltipAttribute>("If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite "
                                          "will cover one unit in the UI.");
    b.Field("m_ScaleFactor", &CanvasScaler::m_ScaleFactor)
        .SerializeField()
        .Attribute<api::TooltipAttribute>("Scales all UI elements in the Canvas by this factor.");
    b.Field("m_ReferenceResolution", &CanvasScaler::m_ReferenceResolution)
        .SerializeField()
        .Attribute<api::TooltipAttribute>(
            "The resolution the UI layout is designed for. If the screen resolution is larger, the UI will be scaled "
            "up, and if it's smaller, the UI will be scaled down. This is done in accordance with the Screen Match "
            "Mode.");
    b.Field("m_ScreenMatchMode", &CanvasScaler::m_ScreenMatchMode)
        .SerializeField()
        .Attribute<api::TooltipAttribute>("A mode used to scale the canvas area if the aspect ratio of the current "
                                          "resolution doesn't fit the reference resolution.");
    // The range attribute repeats the limits that HandleScaleWithScreenSize applies itself; the
    // handler still needs its own clamp, because set_matchWidthOrHeight stores whatever it is
    // given.
    b.Field("m_MatchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight)
        .SerializeField()
        .Attribute<api::RangeAttribute>(0.0f, 1.0f)
        .Attribute<api::TooltipAttribute>(
            "Determines if the scaling is using the width or height as reference, or a mix in between.");
    b.Field("m_PhysicalUnit", &CanvasScaler::m_PhysicalUnit)
        .SerializeField()
        .Attribute<api::TooltipAttribute>("The physical unit to specify positions and sizes in.");
    b.Field("m_FallbackScreenDPI", &CanvasScaler::m_FallbackScreenDPI)
        .SerializeField()
        .Attribute<api::TooltipAttribute>("The DPI to assume if the screen DPI is not known.");
    b.Field("m_DefaultSpriteDPI", &CanvasScaler::m_DefaultSpriteDPI)
        .SerializeField()
        .Attribute<api::TooltipAttribute>("The pixels per inch to use for sprites that have a 'Pixels Per Unit' "
                                          "setting that matches the 'Reference Pixels Per Unit' setting.");
    b.Field("m_DynamicPixelsPerUnit", &CanvasScaler::m_DynamicPixelsPerUnit)
        .SerializeField()
        .Attribute<api::TooltipAttribute>(
            "The amount of pixels per unit to use for dynamically created bitmaps in the UI, such as Text.");
    // Working state rather than settings: OnEnable looks the canvas up again, and the setters
    // maintain the two remembered values.
    b.Field("m_Canvas", &CanvasScaler::m_Canvas).NonSerialized();
    b.Field("m_PrevScaleFactor", &CanvasScaler::m_PrevScaleFactor).NonSerialized();
    b.Field("m_PrevReferencePixelsPerUnit", &CanvasScaler::m_PrevReferencePixelsPerUnit).NonSerialized();
    b.Method<&CanvasScaler::get_uiScaleMode>("get_uiScaleMode");
    b.Method<&CanvasScaler::set_uiScaleMode>("set_uiScaleMode");
    b.Method<&CanvasScaler::get_referencePixelsPerUnit>("get_referencePixelsPerUnit");
    b.Method<&CanvasScaler::set_referencePixelsPerUnit>("set_referencePixelsPerUnit");
    b.Method<&CanvasScaler::get_scaleFactor>("get_scaleFactor");
    b.Method<&CanvasScaler::set_scaleFactor>("set_scaleFactor");
    b.Method<&CanvasScaler::get_referenceResolution>("get_referenceResolution");
    b.Method<&CanvasScaler::set_referenceResolution>("set_referenceResolution");
    b.Method<&CanvasScaler::get_screenMatchMode>("get_screenMatchMode");
    b.Method<&CanvasScaler::set_screenMatchMode>("set_screenMatchMode");
    b.Method<&CanvasScaler::get_matchWidthOrHeight>("get_matchWidthOrHeight");
    b.Method<&CanvasScaler::set_matchWidthOrHeight>("set_matchWidthOrHeight");
    b.Method<&CanvasScaler::get_physicalUnit>("get_physicalUnit");
    b.Method<&CanvasScaler::set_physicalUnit>("set_physicalUnit");
    b.Method<&CanvasScaler::get_fallbackScreenDPI>("get_fallbackScreenDPI");
    b.Method<&CanvasScaler::set_fallbackScreenDPI>("set_fallbackScreenDPI");
    b.Method<&CanvasScaler::get_defaultSpriteDPI>("get_defaultSpriteDPI");
    b.Method<&CanvasScaler::set_defaultSpriteDPI>("set_defaultSpriteDPI");
    b.Method<&CanvasScaler::get_dynamicPixelsPerUnit>("get_dynamicPixelsPerUnit");
    b.Method<&CanvasScaler::set_dynamicPixelsPerUnit>("set_dynamicPixelsPerUnit");
    // The Virtual marks follow the header: the update, the dispatch and the four handlers can be
    // overridden, the two setters below cannot.
    b.Method<&CanvasScaler::Update>("Update").Virtual();
    b.Method<&CanvasScaler::Handle>("Handle").Virtual();
    b.Method<&CanvasScaler::HandleWorldCanvas>("HandleWorldCanvas").Virtual();
    b.Method<&CanvasScaler::HandleConstantPixelSize>("HandleConstantPixelSize").Virtual();
    b.Method<&CanvasScaler::HandleScaleWithScreenSize>("HandleScaleWithScreenSize").Virtual();
    b.Method<&CanvasScaler::HandleConstantPhysicalSize>("HandleConstantPhysicalSize").Virtual();
    b.Method<&CanvasScaler::SetScaleFactor>("SetScaleFactor");
    b.Method<&CanvasScaler::SetReferencePixelsPerUnit>("SetReferencePixelsPerUnit");
}

void RegisterCanvasScalerClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    // The names and numbers here and in the next two calls repeat the enumerators in the header by
    // hand, so a change there has to be made here too.
    zx::RegisterEnum<CanvasScaler::ScaleMode>(image, ns, "CanvasScaler/ScaleMode",
                                              {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}});
    zx::RegisterEnum<CanvasScaler::ScreenMatchMode>(image, ns, "CanvasScaler/ScreenMatchMode",
                                                    {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
    zx::RegisterEnum<CanvasScaler::Unit>(image, ns, "CanvasScaler/Unit",
                                         {{"Centimeters", 0}, {"Millimeters", 1}, {"Inches", 2}, {"Points", 3}, {"Picas", 4}});
    zx::RegisterClass<CanvasScaler, UIBehaviour>(image, ns, "CanvasScaler");
}
} // namespace api::ui

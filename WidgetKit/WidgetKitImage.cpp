// The widget kit's class list and image registration.
#include "WidgetKit/WidgetKitImage.h"

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Runtime.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UIButtonColor.h"
#include "WidgetKit/Interaction/UIButtonFeedback.h"
#include "WidgetKit/Interaction/UIButtonMessage.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UICenterOnChild.h"
#include "WidgetKit/Interaction/UIDragDropItem.h"
#include "WidgetKit/Interaction/UIDraggableCamera.h"
#include "WidgetKit/Interaction/UIDragObject.h"
#include "WidgetKit/Interaction/UIProgressBar.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Interaction/UIWrapContent.h"
#include "WidgetKit/Interaction/UISlider.h"
#include "WidgetKit/Interaction/LanguageSelection.h"
#include "WidgetKit/Interaction/UIInput.h"
#include "WidgetKit/Interaction/UIEventListener.h"
#include "WidgetKit/Interaction/UIEventTrigger.h"
#include "WidgetKit/Interaction/UIForwardEvents.h"
#include "WidgetKit/Interaction/UIImageButton.h"
#include "WidgetKit/Interaction/UIKeyBinding.h"
#include "WidgetKit/Interaction/UIKeyNavigation.h"
#include "WidgetKit/Interaction/UILocalize.h"
#include "WidgetKit/Interaction/ActiveAnimation.h"
#include "WidgetKit/Interaction/UIPlayAnimation.h"
#include "WidgetKit/Interaction/UIPlaySound.h"
#include "WidgetKit/Interaction/UIPlayTween.h"
#include "WidgetKit/Interaction/UIPopupList.h"
#include "WidgetKit/Interaction/UISavedOption.h"
#include "WidgetKit/Interaction/UIToggle.h"
#include "WidgetKit/Interaction/UIToggledObjects.h"
#include "WidgetKit/Interaction/UITooltip.h"
#include "WidgetKit/Internal/BetterList.h"
#include "WidgetKit/Internal/KitShaderProperties.h"
#include "WidgetKit/Internal/Localization.h"
#include "WidgetKit/Internal/RealTime.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Screen/UIAnchor.h"
#include "WidgetKit/Screen/UIOrthoCamera.h"
#include "WidgetKit/Screen/UIStretch.h"
#include "WidgetKit/Tweens/SpringPanel.h"
#include "WidgetKit/Tweens/SpringPosition.h"
#include "WidgetKit/Tweens/TransformTweens.h"
#include "WidgetKit/Tweens/UITweener.h"
#include "WidgetKit/Tweens/ValueTweens.h"
#include "WidgetKit/Widgets/AnimatedProperties.h"
#include "WidgetKit/Widgets/BMFont.h"
#include "WidgetKit/Widgets/BMGlyph.h"
#include "WidgetKit/Widgets/BMSymbol.h"
#include "WidgetKit/Widgets/PropertyBinding.h"
#include "WidgetKit/Widgets/TypewriterEffect.h"
#include "WidgetKit/Widgets/UITextList.h"
#include "WidgetKit/Widgets/ByteReader.h"
#include "WidgetKit/Widgets/UI2DSprite.h"
#include "WidgetKit/Widgets/UI2DSpriteAnimation.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIBasicSprite.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UIGrid.h"
#include "WidgetKit/Widgets/UIRect.h"
#include "WidgetKit/Widgets/UIGeometry.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UISpriteAnimation.h"
#include "WidgetKit/Widgets/UISpriteData.h"
#include "WidgetKit/Widgets/UITable.h"
#include "WidgetKit/Widgets/UITexture.h"
#include "WidgetKit/Widgets/ZUDADebug.h"
#include "WidgetKit/Widgets/ZUDAText.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UIWidget.h"
#include "WidgetKit/Widgets/UIWidgetContainer.h"
#include "WidgetKit/Widgets/UIWidgetPivot.h"

namespace kit
{
namespace
{
// Fonts, atlases as fonts see them, the text layout and the text reader.
void RegisterKitTextClasses(const char* image)
{
    // Names and numbers are written out by hand beside the C++ type, here and in the other enum
    // lists, so a member added, removed or renumbered in the C++ enum needs the same change in its
    // list. Automatic holds 0, so an alignment field that is merely zeroed reads as Automatic and
    // not as Left, which is 1.
    zx::RegisterEnum<ZUDAText::Alignment>(image, "", "ZUDAText/Alignment",
                                          {{"Automatic", 0}, {"Left", 1}, {"Center", 2}, {"Right", 3}, {"Justified", 4}});
    zx::RegisterEnum<ZUDAText::SymbolStyle>(image, "", "ZUDAText/SymbolStyle", {{"None", 0}, {"Normal", 1}, {"Colored", 2}});
    // The glyph registers ahead of the font, the order this list keeps for records and the classes
    // built on them: sprite data and the legacy sprite before the atlas, glyph info before the
    // text layout.
    zx::RegisterClass<BMGlyph, zx::Object>(image, "", "BMGlyph");
    zx::RegisterClass<BMFont, zx::Object>(image, "", "BMFont");
    zx::RegisterClass<UISpriteData, zx::Object>(image, "", "UISpriteData");
    // The part before the slash is only text in the name. UIAtlas itself registers two lines
    // further down, so a nested type does not wait for its outer class; in other groups, such as
    // the UIInput enums, the outer class comes first.
    zx::RegisterEnum<UIAtlas::Coordinates>(image, "", "UIAtlas/Coordinates", {{"Pixels", 0}, {"TexCoords", 1}});
    // The registered name differs from the C++ one: UIAtlasLegacySprite appears as the nested
    // UIAtlas/Sprite. Renaming the C++ type leaves the registered name as it is, while editing the
    // string changes the name that lookups must use.
    zx::RegisterClass<UIAtlasLegacySprite, zx::Object>(image, "", "UIAtlas/Sprite");
    zx::RegisterClass<UIAtlas, api::DuruZizezodov>(image, "", "UIAtlas");
    zx::RegisterClass<BMSymbol, zx::Object>(image, "", "BMSymbol");
    zx::RegisterClass<UIFont, api::DuruZizezodov>(image, "", "UIFont");
    zx::RegisterClass<GlyphInfo, zx::Object>(image, "", "ZUDAText/GlyphInfo");
    zx::RegisterClass<ZUDAText, zx::Object>(image, "", "ZUDAText");
    zx::RegisterClass<ByteReader, zx::Object>(image, "", "ByteReader");
}

// The image widgets' base with its four enumerations.
void RegisterKitSpriteClasses(const char* image)
{
    // The four sprite enums are free C++ types, but their names place them under UIBasicSprite.
    // Sliced and Tiled have the same numbers here as in AdvancedType (1 and 2), while 0 means
    // Simple here and Invisible there, so a number cannot be carried from one to the other
    // unchecked.
    zx::RegisterEnum<SpriteType>(image, "", "UIBasicSprite/Type",
                                 {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}, {"Advanced", 4}});
    zx::RegisterEnum<SpriteFillDirection>(image, "", "UIBasicSprite/FillDirection",
                                          {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
    zx::RegisterEnum<SpriteAdvancedType>(image, "", "UIBasicSprite/AdvancedType", {{"Invisible", 0}, {"Sliced", 1}, {"Tiled", 2}});
    // The numbers combine as bits: Horizontally is 1, Vertically is 2 and Both is 3, which is 1 |
    // 2. A new member numbered 4 would keep that property; renumbering the present ones would lose
    // it.
    zx::RegisterEnum<SpriteFlip>(image, "", "UIBasicSprite/Flip",
                                 {{"Nothing", 0}, {"Horizontally", 1}, {"Vertically", 2}, {"Both", 3}});
    // UIWidget is the base, so this group has to run after the widget's own registration and
    // before UISprite, UITexture and UI2DSprite, which name UIBasicSprite as their base.
    zx::RegisterClass<UIBasicSprite, UIWidget>(image, "", "UIBasicSprite");
}

// The UI camera's enumerations, records and the input field it asks about; the camera class itself
// registers early, as the toolbox names it.
void RegisterKitCameraTypes(const char* image)
{
    zx::RegisterEnum<UICamera::EventType>(image, "", "UICamera/EventType",
                                          {{"World_3D", 0}, {"UI_3D", 1}, {"World_2D", 2}, {"UI_2D", 3}});
    zx::RegisterEnum<UICamera::ControlScheme>(image, "", "UICamera/ControlScheme",
                                              {{"Mouse", 0}, {"Touch", 1}, {"Controller", 2}});
    // Always is 1 in this list, 0 in UIScrollView/ShowCondition and 2 in UILabel/Crispness. The
    // same word in different enums says nothing about the number behind it.
    zx::RegisterEnum<UICamera::ClickNotification>(image, "", "UICamera/ClickNotification",
                                                  {{"None", 0}, {"Always", 1}, {"BasedOnDelta", 2}});
    zx::RegisterClass<UICamera::MouseOrTouch, zx::Object>(image, "", "UICamera/MouseOrTouch");
    // A value type takes no base class, and its fields are described by the function passed in,
    // here a lambda without captures. Each string is paired with a pointer to a member, so
    // renaming a C++ member breaks the build at this spot while the registered field name stays
    // until its string is edited too. A field added to DepthEntry needs its own line.
    zx::RegisterValueType<UICamera::DepthEntry>(image, "", "UICamera/DepthEntry", [](zx::ClassBuilder<UICamera::DepthEntry>& b) {
        b.Field("depth", &UICamera::DepthEntry::depth).Public();
        b.Field("hit", &UICamera::DepthEntry::hit).Public();
        b.Field("point", &UICamera::DepthEntry::point).Public();
        b.Field("go", &UICamera::DepthEntry::go).Public();
    });
    // The input field registers long before its four enums, which come with the trigger classes.
    // What it could not name yet is added there by UIInput::DescribeLinks, so a member of UIInput
    // that uses one of those enums belongs in the links and not in the first description.
    zx::RegisterClass<UIInput, api::DuruZizezodov>(image, "", "UIInput");
}

// Stored callbacks and the components that turn camera messages into calls.
void RegisterKitEventClasses(const char* image)
{
    // Parameter comes before the delegate that holds it in its name, and both come before the
    // listener components. Both have zx::Object as their base, unlike the three components below,
    // which are built on api::DuruZizezodov.
    zx::RegisterClass<EventDelegate::Parameter, zx::Object>(image, "", "EventDelegate/Parameter");
    zx::RegisterClass<EventDelegate, zx::Object>(image, "", "EventDelegate");
    zx::RegisterClass<UIEventListener, api::DuruZizezodov>(image, "", "UIEventListener");
    zx::RegisterClass<UIEventTrigger, api::DuruZizezodov>(image, "", "UIEventTrigger");
    zx::RegisterClass<UIForwardEvents, api::DuruZizezodov>(image, "", "UIForwardEvents");
}

// The tween base with its enumerations, then the property tweens.
void RegisterKitTweenClasses(const char* image)
{
    // One of four enums registered under AnimationOrTween; every other name in these lists has an
    // empty second argument. The numbers are signed around zero: Reverse is -1 and Forward is 1,
    // so negating a direction swaps the two and leaves Toggle, at 0, unchanged. The field that
    // holds it must be able to store a negative number.
    zx::RegisterEnum<Direction>(image, "AnimationOrTween", "Direction", {{"Reverse", -1}, {"Toggle", 0}, {"Forward", 1}});
    // Linear is 0, so a zeroed method field means no easing. TweenAlpha tests for exactly this
    // member before it writes an alpha directly, so moving Linear to another number in only one of
    // the two places would make the registered name and that test disagree.
    zx::RegisterEnum<UITweener::Method>(image, "", "UITweener/Method",
                                        {{"Linear", 0}, {"EaseIn", 1}, {"EaseOut", 2}, {"EaseInOut", 3}, {"BounceIn", 4}, {"BounceOut", 5}});
    zx::RegisterEnum<UITweener::Style>(image, "", "UITweener/Style", {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}});
    // The base goes first because the eleven tweens below name it as theirs. Among themselves they
    // are in alphabetical order and none derives from another, so a new tween can go anywhere
    // after this line.
    zx::RegisterClass<UITweener, api::DuruZizezodov>(image, "", "UITweener");
    // TweenAlpha holds a UIRect reference and a UIWidget pointer, and TweenColor a UIWidget
    // reference. The whole group is therefore called after the rectangle and the widget have
    // registered.
    zx::RegisterClass<TweenAlpha, UITweener>(image, "", "TweenAlpha");
    zx::RegisterClass<TweenColor, UITweener>(image, "", "TweenColor");
    zx::RegisterClass<TweenFOV, UITweener>(image, "", "TweenFOV");
    zx::RegisterClass<TweenHeight, UITweener>(image, "", "TweenHeight");
    zx::RegisterClass<TweenOrthoSize, UITweener>(image, "", "TweenOrthoSize");
    zx::RegisterClass<TweenPosition, UITweener>(image, "", "TweenPosition");
    zx::RegisterClass<TweenRotation, UITweener>(image, "", "TweenRotation");
    zx::RegisterClass<TweenScale, UITweener>(image, "", "TweenScale");
    zx::RegisterClass<TweenTransform, UITweener>(image, "", "TweenTransform");
    zx::RegisterClass<TweenVolume, UITweener>(image, "", "TweenVolume");
    zx::RegisterClass<TweenWidth, UITweener>(image, "", "TweenWidth");
    // Not a UITweener: it sits directly on api::DuruZizezodov, so code that walks tweens by their
    // base type does not meet it. Its links are added later, in the control group, once the scroll
    // view has registered.
    zx::RegisterClass<SpringPosition, api::DuruZizezodov>(image, "", "SpringPosition");
}

// Screen placement and camera fitting, sprite animations and the animated-property components; after the
// sprites, widgets and panels they drive.
void RegisterKitScreenAndAnimationClasses(const char* image)
{
    // The sides run clockwise from the bottom left, with the centre last. UIWidget/Pivot counts
    // row by row from the top left instead, so the numbers do not match: 0 is BottomLeft here and
    // TopLeft there, and Center is 8 here and 4 there. Converting between the two needs a mapping
    // by name, not a cast.
    zx::RegisterEnum<UIAnchor::Side>(image, "", "UIAnchor/Side",
                                     {{"BottomLeft", 0}, {"Left", 1}, {"TopLeft", 2}, {"Top", 3}, {"TopRight", 4},
                                      {"Right", 5}, {"BottomRight", 6}, {"Bottom", 7}, {"Center", 8}});
    zx::RegisterClass<UIAnchor, api::DuruZizezodov>(image, "", "UIAnchor");
    // Both is 3, but the list is not a set of bits: it goes on with BasedOnHeight at 4, so testing
    // a style with a mask of 1 would also match FillKeepingRatio, which is 5.
    zx::RegisterEnum<UIStretch::Style>(image, "", "UIStretch/Style",
                                       {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Both", 3}, {"BasedOnHeight", 4},
                                        {"FillKeepingRatio", 5}, {"FitInternalKeepingRatio", 6}});
    zx::RegisterClass<UIStretch, api::DuruZizezodov>(image, "", "UIStretch");
    zx::RegisterClass<UIOrthoCamera, api::DuruZizezodov>(image, "", "UIOrthoCamera");
    zx::RegisterClass<UIViewport, api::DuruZizezodov>(image, "", "UIViewport");
    zx::RegisterClass<UISpriteAnimation, api::DuruZizezodov>(image, "", "UISpriteAnimation");
    zx::RegisterClass<UI2DSpriteAnimation, api::DuruZizezodov>(image, "", "UI2DSpriteAnimation");
    zx::RegisterClass<AnimatedAlpha, api::DuruZizezodov>(image, "", "AnimatedAlpha");
    zx::RegisterClass<AnimatedColor, api::DuruZizezodov>(image, "", "AnimatedColor");
    zx::RegisterClass<AnimatedWidget, api::DuruZizezodov>(image, "", "AnimatedWidget");
    zx::RegisterClass<UISnapshotPoint, api::DuruZizezodov>(image, "", "UISnapshotPoint");
}

// The value controls, the scroll view with its spring and the drag behaviours; after the widgets, panels,
// callbacks and the spring position they use.
void RegisterKitControlClasses(const char* image)
{
    zx::RegisterEnum<UIProgressBar::FillDirection>(image, "", "UIProgressBar/FillDirection",
                                                   {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    zx::RegisterEnum<UISlider::Direction>(image, "", "UISlider/Direction", {{"Horizontal", 0}, {"Vertical", 1}, {"Upgraded", 2}});
    // The scroll bar's list equals the slider's but is registered under its own name, so a member
    // added to one has to be added to the other by hand if they are to stay alike.
    zx::RegisterEnum<UIScrollBar::Direction>(image, "", "UIScrollBar/Direction",
                                             {{"Horizontal", 0}, {"Vertical", 1}, {"Upgraded", 2}});
    // Three levels of inheritance, registered from the root down: the progress bar, the slider
    // built on it, then the scroll bar built on the slider. Swapping two of these lines would name
    // a base that has not registered yet.
    zx::RegisterClass<UIProgressBar, api::DuruZizezodov>(image, "", "UIProgressBar");
    zx::RegisterClass<UISlider, UIProgressBar>(image, "", "UISlider");
    zx::RegisterClass<UIScrollBar, UISlider>(image, "", "UIScrollBar");
    // Horizontal is 0 and Vertical is 1 here, as in UIGrid/Arrangement. UIDragDropItem/Restriction
    // starts with None, which moves them to 1 and 2, and UIKeyNavigation/Constraint has Vertical
    // at 1 and Horizontal at 2. An axis number is only meaningful together with its enum.
    zx::RegisterEnum<UIScrollView::Movement>(image, "", "UIScrollView/Movement",
                                             {{"Horizontal", 0}, {"Vertical", 1}, {"Unrestricted", 2}, {"Custom", 3}});
    zx::RegisterEnum<UIScrollView::DragEffect>(image, "", "UIScrollView/DragEffect",
                                               {{"None", 0}, {"Momentum", 1}, {"MomentumAndSpring", 2}});
    zx::RegisterEnum<UIScrollView::ShowCondition>(image, "", "UIScrollView/ShowCondition",
                                                  {{"Always", 0}, {"OnlyIfNeeded", 1}, {"WhenDragging", 2}});
    zx::RegisterClass<UIScrollView, api::DuruZizezodov>(image, "", "UIScrollView");
    zx::RegisterClass<SpringPanel, api::DuruZizezodov>(image, "", "SpringPanel");
    // A second pass over a class that already exists: the builder is opened on the class found by
    // ClassOf, and DescribeLinks adds to it. SpringPosition registered with the tweens, ahead of
    // UIScrollView, so this must stay below the scroll view's line and cannot move back to the
    // tween group.
    zx::ClassBuilder<SpringPosition> springLinks(zx::ClassOf<SpringPosition>(), 0);
    SpringPosition::DescribeLinks(springLinks);
    // Same names and numbers as UIScrollView/DragEffect, kept as a separate type. A setting copied
    // between the two keeps its meaning only while both lists stay equal: MomentumAndSpring is 2
    // in each.
    zx::RegisterEnum<UIDragObject::DragEffect>(image, "", "UIDragObject/DragEffect",
                                               {{"None", 0}, {"Momentum", 1}, {"MomentumAndSpring", 2}});
    zx::RegisterClass<UIDragObject, api::DuruZizezodov>(image, "", "UIDragObject");
    zx::RegisterClass<UIDragResize, api::DuruZizezodov>(image, "", "UIDragResize");
    zx::RegisterClass<UIDragScrollView, api::DuruZizezodov>(image, "", "UIDragScrollView");
}

// Buttons and their behaviours, key binding and navigation, localization; after the sprites, labels and
// tweens they drive.
void RegisterKitButtonClasses(const char* image)
{
    // This base serves more than the buttons: UIToggle in the trigger group and UIGrid and UITable
    // in the layout group derive from it as well. For that reason the button group has to be
    // called before those two.
    zx::RegisterClass<UIWidgetContainer, api::DuruZizezodov>(image, "", "UIWidgetContainer");
    zx::RegisterEnum<UIButtonColor::State>(image, "", "UIButtonColor/State",
                                           {{"Normal", 0}, {"Hover", 1}, {"Pressed", 2}, {"Disabled", 3}});
    // UIButtonColor derives from the container above and UIButton from UIButtonColor, so these
    // three lines have a fixed order. UIImageButton stands apart from that chain, with
    // api::DuruZizezodov as its base.
    zx::RegisterClass<UIButtonColor, UIWidgetContainer>(image, "", "UIButtonColor");
    zx::RegisterClass<UIButton, UIButtonColor>(image, "", "UIButton");
    zx::RegisterClass<UIImageButton, api::DuruZizezodov>(image, "", "UIImageButton");
    zx::RegisterClass<UIButtonOffset, api::DuruZizezodov>(image, "", "UIButtonOffset");
    zx::RegisterClass<UIButtonRotation, api::DuruZizezodov>(image, "", "UIButtonRotation");
    zx::RegisterClass<UIButtonScale, api::DuruZizezodov>(image, "", "UIButtonScale");
    zx::RegisterClass<UIButtonActivate, api::DuruZizezodov>(image, "", "UIButtonActivate");
    // Three enums are called Trigger, each with its own numbering. The number 5 is OnDoubleClick
    // here, OnPressTrue in AnimationOrTween/Trigger and Custom in UIPlaySound/Trigger; only
    // OnClick, at 0, agrees in all three. Compare them by member and never by number.
    zx::RegisterEnum<UIButtonMessage::Trigger>(image, "", "UIButtonMessage/Trigger",
                                               {{"OnClick", 0}, {"OnMouseOver", 1}, {"OnMouseOut", 2}, {"OnPress", 3},
                                                {"OnRelease", 4}, {"OnDoubleClick", 5}});
    zx::RegisterClass<UIButtonMessage, api::DuruZizezodov>(image, "", "UIButtonMessage");
    zx::RegisterEnum<UIKeyBinding::Action>(image, "", "UIKeyBinding/Action", {{"PressAndClick", 0}, {"Select", 1}, {"All", 2}});
    zx::RegisterEnum<UIKeyBinding::Modifier>(image, "", "UIKeyBinding/Modifier",
                                             {{"None", 0}, {"Shift", 1}, {"Control", 2}, {"Alt", 3}});
    zx::RegisterClass<UIKeyBinding, api::DuruZizezodov>(image, "", "UIKeyBinding");
    zx::RegisterEnum<UIKeyNavigation::Constraint>(image, "", "UIKeyNavigation/Constraint",
                                                  {{"None", 0}, {"Vertical", 1}, {"Horizontal", 2}, {"Explicit", 3}});
    zx::RegisterClass<UIKeyNavigation, api::DuruZizezodov>(image, "", "UIKeyNavigation");
    // UIButtonKeys derives from UIKeyNavigation, so it has to stay below it.
    zx::RegisterClass<UIButtonKeys, UIKeyNavigation>(image, "", "UIButtonKeys");
    zx::RegisterClass<Localization, zx::Object>(image, "", "Localization");
    zx::RegisterClass<UILocalize, api::DuruZizezodov>(image, "", "UILocalize");
}

// Toggles and saved options, the animation, tween and sound triggers and the tooltip; after the buttons,
// sliders, tweens and labels they use.
void RegisterKitTriggerClasses(const char* image)
{
    // Each of hover, press, activate and select has a plain member and a True and a False one. The
    // members are not grouped by number in a regular way: OnHover is 1 while its variants are 3
    // and 4, and OnSelect is 11 with 12 and 13. A variant cannot be worked out by adding a
    // constant to the plain member.
    zx::RegisterEnum<Trigger>(image, "AnimationOrTween", "Trigger",
                              {{"OnClick", 0}, {"OnHover", 1}, {"OnPress", 2}, {"OnHoverTrue", 3}, {"OnHoverFalse", 4},
                               {"OnPressTrue", 5}, {"OnPressFalse", 6}, {"OnActivate", 7}, {"OnActivateTrue", 8},
                               {"OnActivateFalse", 9}, {"OnDoubleClick", 10}, {"OnSelect", 11}, {"OnSelectTrue", 12},
                               {"OnSelectFalse", 13}});
    zx::RegisterEnum<EnableCondition>(image, "AnimationOrTween", "EnableCondition",
                                      {{"DoNothing", 0}, {"EnableThenPlay", 1}, {"IgnoreDisabledState", 2}});
    // The signs line up with AnimationOrTween/Direction: DisableAfterReverse and Reverse are both
    // -1, DisableAfterForward and Forward both 1. Zero differs in meaning, DoNotDisable here and
    // Toggle there. Like Direction, it needs storage that can hold a negative number.
    zx::RegisterEnum<DisableCondition>(image, "AnimationOrTween", "DisableCondition",
                                       {{"DisableAfterReverse", -1}, {"DoNotDisable", 0}, {"DisableAfterForward", 1}});
    zx::RegisterClass<ActiveAnimation, api::DuruZizezodov>(image, "", "ActiveAnimation");
    zx::RegisterEnum<UIPopupList::Position>(image, "", "UIPopupList/Position", {{"Auto", 0}, {"Above", 1}, {"Below", 2}});
    zx::RegisterEnum<UIPopupList::OpenOn>(image, "", "UIPopupList/OpenOn",
                                          {{"ClickOrTap", 0}, {"RightClick", 1}, {"DoubleClick", 2}, {"Manual", 3}});
    zx::RegisterClass<UIPopupList, api::DuruZizezodov>(image, "", "UIPopupList");
    zx::RegisterEnum<UIInput::InputType>(image, "", "UIInput/InputType", {{"Standard", 0}, {"AutoCorrect", 1}, {"Password", 2}});
    zx::RegisterEnum<UIInput::Validation>(image, "", "UIInput/Validation",
                                          {{"None", 0}, {"Integer", 1}, {"Float", 2}, {"Alphanumeric", 3}, {"Username", 4}, {"Name", 5}});
    zx::RegisterEnum<UIInput::KeyboardType>(image, "", "UIInput/KeyboardType",
                                            {{"Default", 0}, {"ASCIICapable", 1}, {"NumbersAndPunctuation", 2}, {"URL", 3},
                                             {"NumberPad", 4}, {"PhonePad", 5}, {"NamePhonePad", 6}, {"EmailAddress", 7}});
    zx::RegisterEnum<UIInput::OnReturnKey>(image, "", "UIInput/OnReturnKey", {{"Default", 0}, {"Submit", 1}, {"NewLine", 2}});
    // UIInput registered with the camera types, before the four enums above existed in the image.
    // Its links are added only now, so these two lines must stay below the enums.
    zx::ClassBuilder<UIInput> inputLinks(zx::ClassOf<UIInput>(), 0);
    UIInput::DescribeLinks(inputLinks);
    zx::RegisterClass<UIInputOnGUI, api::DuruZizezodov>(image, "", "UIInputOnGUI");
    zx::RegisterClass<LanguageSelection, api::DuruZizezodov>(image, "", "LanguageSelection");
    // The toggle's base comes from the button group, which has already run by this point; the
    // other components in this group sit directly on api::DuruZizezodov.
    zx::RegisterClass<UIToggle, UIWidgetContainer>(image, "", "UIToggle");
    zx::RegisterClass<UIToggledComponents, api::DuruZizezodov>(image, "", "UIToggledComponents");
    zx::RegisterClass<UIToggledObjects, api::DuruZizezodov>(image, "", "UIToggledObjects");
    zx::RegisterClass<UISavedOption, api::DuruZizezodov>(image, "", "UISavedOption");
    zx::RegisterClass<UIPlayAnimation, api::DuruZizezodov>(image, "", "UIPlayAnimation");
    zx::RegisterClass<UIPlayTween, api::DuruZizezodov>(image, "", "UIPlayTween");
    zx::RegisterEnum<UIPlaySound::Trigger>(image, "", "UIPlaySound/Trigger",
                                           {{"OnClick", 0}, {"OnMouseOver", 1}, {"OnMouseOut", 2}, {"OnPress", 3},
                                            {"OnRelease", 4}, {"Custom", 5}, {"OnEnable", 6}, {"OnDisable", 7}});
    zx::RegisterClass<UIPlaySound, api::DuruZizezodov>(image, "", "UIPlaySound");
    zx::RegisterClass<UISoundVolume, api::DuruZizezodov>(image, "", "UISoundVolume");
    zx::RegisterClass<UITooltip, api::DuruZizezodov>(image, "", "UITooltip");
}

// The layout components; after the panels, scroll views and springs they drive.
void RegisterKitLayoutClasses(const char* image)
{
    zx::RegisterEnum<UIGrid::Arrangement>(image, "", "UIGrid/Arrangement", {{"Horizontal", 0}, {"Vertical", 1}, {"CellSnap", 2}});
    // UITable/Sorting repeats this list number for number, yet the two are separate types. A sort
    // order added to the grid does not reach the table unless its list and enum are changed as
    // well.
    zx::RegisterEnum<UIGrid::Sorting>(image, "", "UIGrid/Sorting",
                                      {{"None", 0}, {"Alphabetic", 1}, {"Horizontal", 2}, {"Vertical", 3}, {"Custom", 4}});
    zx::RegisterClass<UIGrid, UIWidgetContainer>(image, "", "UIGrid");
    zx::RegisterEnum<UITable::Direction>(image, "", "UITable/Direction", {{"Down", 0}, {"Up", 1}});
    zx::RegisterEnum<UITable::Sorting>(image, "", "UITable/Sorting",
                                       {{"None", 0}, {"Alphabetic", 1}, {"Horizontal", 2}, {"Vertical", 3}, {"Custom", 4}});
    zx::RegisterClass<UITable, UIWidgetContainer>(image, "", "UITable");
}

// The scroll helpers, drag and drop and the draggable camera; after the scroll views, grids, tables, buttons and
// drag behaviours they name.
void RegisterKitScrollHelperClasses(const char* image)
{
    zx::RegisterClass<UICenterOnChild, api::DuruZizezodov>(image, "", "UICenterOnChild");
    // UIScrollView registered in the control group, before UICenterOnChild did. Its links are
    // added straight after that class, which is the earliest point at which they can name it;
    // moving this block above the line for UICenterOnChild would take that away.
    zx::ClassBuilder<UIScrollView> centerLink(zx::ClassOf<UIScrollView>(), 0);
    UIScrollView::DescribeLinks(centerLink);
    zx::RegisterClass<UICenterOnClick, api::DuruZizezodov>(image, "", "UICenterOnClick");
    zx::RegisterClass<UIWrapContent, api::DuruZizezodov>(image, "", "UIWrapContent");
    zx::RegisterEnum<UIDragDropItem::Restriction>(image, "", "UIDragDropItem/Restriction",
                                                  {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"PressAndHold", 3}});
    zx::RegisterClass<UIDragDropItem, api::DuruZizezodov>(image, "", "UIDragDropItem");
    zx::RegisterClass<UIDragDropContainer, api::DuruZizezodov>(image, "", "UIDragDropContainer");
    zx::RegisterClass<UIDragDropRoot, api::DuruZizezodov>(image, "", "UIDragDropRoot");
    zx::RegisterClass<UIDraggableCamera, api::DuruZizezodov>(image, "", "UIDraggableCamera");
    zx::RegisterClass<UIDragCamera, api::DuruZizezodov>(image, "", "UIDragCamera");
}

// Text effects and value binding; after the labels, callbacks and scroll views they use.
void RegisterKitEffectClasses(const char* image)
{
    // Like UICamera/DepthEntry this is a value type with a describing function, but here the
    // function is a static member of TypewriterEffect and not a lambda. The entry registers before
    // the effect that owns it.
    zx::RegisterValueType<TypewriterEffect::FadeEntry>(image, "", "TypewriterEffect/FadeEntry", &TypewriterEffect::DescribeFadeEntry);
    zx::RegisterClass<TypewriterEffect, api::DuruZizezodov>(image, "", "TypewriterEffect");
    zx::RegisterClass<PropertyReference, zx::Object>(image, "", "PropertyReference");
    // OnStart is 0 and OnUpdate is 1 here. UIRect/AnchorUpdate also has OnStart and OnUpdate, but
    // with OnEnable at 0 and OnStart at 2, so the two lists cannot stand in for each other.
    zx::RegisterEnum<PropertyBinding::UpdateCondition>(image, "", "PropertyBinding/UpdateCondition",
                                                       {{"OnStart", 0}, {"OnUpdate", 1}, {"OnLateUpdate", 2}, {"OnFixedUpdate", 3}});
    zx::RegisterEnum<PropertyBinding::Direction>(image, "", "PropertyBinding/Direction",
                                                 {{"SourceUpdatesTarget", 0}, {"TargetUpdatesSource", 1}, {"BiDirectional", 2}});
    zx::RegisterClass<PropertyBinding, api::DuruZizezodov>(image, "", "PropertyBinding");
    zx::RegisterEnum<UITextList::Style>(image, "", "UITextList/Style", {{"Text", 0}, {"Chat", 1}});
    zx::RegisterClass<UITextList::Paragraph, zx::Object>(image, "", "UITextList/Paragraph");
    zx::RegisterClass<UITextList, api::DuruZizezodov>(image, "", "UITextList");
}
} // namespace

// Fills the image in dependency order: shared enums, camera records, the rectangle, widget and
// panel core, then the groups from sprites to effects. A class must come after its base and after
// the types its first description names. Where two classes name each other, one registers without
// the other and is completed through DescribeLinks. When adding a class, find the last type it
// depends on and place it below that.
void RegisterWidgetKitClasses()
{
    // The same constant is handed to the registration object at the end, so the classes go into
    // the image that object is created for. Every helper takes this pointer and passes it on
    // unchanged.
    const char* image = zx::kFirstpassImageName;
    zx::RegisterEnum<UIRect::AnchorUpdate>(image, "", "UIRect/AnchorUpdate",
                                           {{"OnEnable", 0}, {"OnUpdate", 1}, {"OnStart", 2}});
    zx::RegisterEnum<UIRoot::Scaling>(image, "", "UIRoot/Scaling",
                                      {{"Flexible", 0}, {"Constrained", 1}, {"ConstrainedOnMobiles", 2}});
    zx::RegisterEnum<UIRoot::Constraint>(image, "", "UIRoot/Constraint",
                                         {{"Fit", 0}, {"Fill", 1}, {"FitWidth", 2}, {"FitHeight", 3}});
    // Numbered row by row from the top left, three to a row, so the number splits into row and
    // column: Right is 5, and 5 / 3 = 1 is the middle row while 5 % 3 = 2 is the right column.
    // Inserting a member would break that arithmetic for all that follow it.
    zx::RegisterEnum<Pivot>(image, "", "UIWidget/Pivot",
                            {{"TopLeft", 0}, {"Top", 1}, {"TopRight", 2}, {"Left", 3}, {"Center", 4}, {"Right", 5},
                             {"BottomLeft", 6}, {"Bottom", 7}, {"BottomRight", 8}});
    zx::RegisterEnum<UIWidget::AspectRatioSource>(image, "", "UIWidget/AspectRatioSource",
                                                  {{"Free", 0}, {"BasedOnWidth", 1}, {"BasedOnHeight", 2}});
    zx::RegisterEnum<UIPanel::RenderQueue>(image, "", "UIPanel/RenderQueue", {{"Automatic", 0}, {"StartAt", 1}, {"Explicit", 2}});
    // The numbers skip 2: SoftClip is 3 and ConstrainButDontClip is 4. The gap has to stay, since
    // closing it would give both a different number; it also means that a loop from 0 to 4 meets
    // one value without a name.
    zx::RegisterEnum<Clipping>(image, "", "UIDrawCall/Clipping",
                               {{"None", 0}, {"TextureMask", 1}, {"SoftClip", 3}, {"ConstrainButDontClip", 4}});
    // Called for its effect alone, ahead of every class registration, with its result, if it has
    // one, left unused.
    BetterListDefinition();
    RegisterKitCameraTypes(image);

    // Classes that others name in their members come first: the toolbox and the math take rectangles,
    // widgets and panels as parameters, so those register ahead of them.
    zx::RegisterClass<RealTime, api::DuruZizezodov>(image, "", "RealTime");
    // The nested camera types went in through RegisterKitCameraTypes just before, so the camera's
    // description can already name its event type, control scheme and touch record.
    zx::RegisterClass<UICamera, api::DuruZizezodov>(image, "", "UICamera");
    zx::RegisterClass<UIRoot, api::DuruZizezodov>(image, "", "UIRoot");
    // The anchor and the rectangle name each other, as do the widget and the panel: the earlier class's
    // links join it once the later class exists.
    zx::RegisterClass<AnchorPoint, zx::Object>(image, "", "UIRect/AnchorPoint");
    zx::RegisterClass<UIRect, api::DuruZizezodov>(image, "", "UIRect");
    // AnchorPoint went in before UIRect, so the members that need UIRect are added here. The
    // builders in this function have different names because they share one scope.
    zx::ClassBuilder<AnchorPoint> anchor(zx::ClassOf<AnchorPoint>(), 0);
    AnchorPoint::DescribeLinks(anchor);
    zx::RegisterClass<UIGeometry, zx::Object>(image, "", "UIGeometry");
    zx::RegisterClass<UIWidget, UIRect>(image, "", "UIWidget");
    zx::RegisterClass<UIPanel, UIRect>(image, "", "UIPanel");
    zx::RegisterClass<UIDrawCall, api::DuruZizezodov>(image, "", "UIDrawCall");
    // The widget's links wait for both the panel and the draw call, and the panel's for the draw
    // call. Both blocks therefore sit below the three registrations, not directly after their own
    // class.
    zx::ClassBuilder<UIWidget> widget(zx::ClassOf<UIWidget>(), 0);
    UIWidget::DescribeLinks(widget);
    zx::ClassBuilder<UIPanel> panelLinks(zx::ClassOf<UIPanel>(), 0);
    UIPanel::DescribeLinks(panelLinks);
    // From here on the widget exists and can serve as a base. The toolbox and math classes follow
    // the sprite base, and the text, event and tween groups follow those.
    RegisterKitSpriteClasses(image);
    zx::RegisterClass<ZUDATools, zx::Object>(image, "", "ZUDATools");
    zx::RegisterClass<ZUDAMath, zx::Object>(image, "", "ZUDAMath");
    zx::RegisterClass<ZUDADebug, api::DuruZizezodov>(image, "", "ZUDADebug");
    RegisterKitTextClasses(image);
    RegisterKitEventClasses(image);
    RegisterKitTweenClasses(image);
    // The image widgets that name atlases come after them.
    zx::RegisterClass<UISprite, UIBasicSprite>(image, "", "UISprite");
    zx::RegisterClass<UITexture, UIBasicSprite>(image, "", "UITexture");
    zx::RegisterClass<UI2DSprite, UIBasicSprite>(image, "", "UI2DSprite");
    zx::RegisterEnum<UILabel::Effect>(image, "", "UILabel/Effect", {{"None", 0}, {"Shadow", 1}, {"Outline", 2}, {"Outline8", 3}});
    zx::RegisterEnum<UILabel::Overflow>(image, "", "UILabel/Overflow",
                                        {{"ShrinkContent", 0}, {"ClampContent", 1}, {"ResizeFreely", 2}, {"ResizeHeight", 3}});
    zx::RegisterEnum<UILabel::Crispness>(image, "", "UILabel/Crispness", {{"Never", 0}, {"OnDesktop", 1}, {"Always", 2}});
    // Derives from UIWidget directly and not from UIBasicSprite, so code written for the sprite
    // base does not cover labels. Its three enums register just above it.
    zx::RegisterClass<UILabel, UIWidget>(image, "", "UILabel");
    RegisterKitScreenAndAnimationClasses(image);
    // The remaining groups build on one another: buttons supply the container base for triggers
    // and layout, and the scroll helpers complete the scroll view that the control group
    // registered. Keep the order of these calls when adding a group.
    RegisterKitControlClasses(image);
    RegisterKitButtonClasses(image);
    RegisterKitTriggerClasses(image);
    RegisterKitLayoutClasses(image);
    RegisterKitScrollHelperClasses(image);
    RegisterKitEffectClasses(image);
}

// The counterpart of the registration: it calls the static reset of each listed class and
// registers or removes nothing. The list is kept by hand, so a class that gains static state kept
// between runs needs a ResetForTests of its own and a line here, or its old values remain after
// this call.
void ResetWidgetKitStatics()
{
    UICamera::ResetForTests();
    UIRoot::ResetForTests();
    UIRect::ResetForTests();
    UIPanel::ResetForTests();
    UIDrawCall::ResetForTests();
    ZUDATools::ResetForTests();
    ZUDADebug::ResetForTests();
    ZUDAText::ResetForTests();
    ByteReader::ResetForTests();
    UIBasicSprite::ResetForTests();
    UILabel::ResetForTests();
    UIEventTrigger::ResetForTests();
    UITweener::ResetForTests();
    SpringPosition::ResetForTests();
    UIProgressBar::ResetForTests();
    UIScrollView::ResetForTests();
    SpringPanel::ResetForTests();
    UIButton::ResetForTests();
    UIKeyNavigation::ResetForTests();
    Localization::ResetForTests();
    TypewriterEffect::ResetForTests();
    UIToggle::ResetForTests();
    ActiveAnimation::ResetForTests();
    UIPlayAnimation::ResetForTests();
    UIPlayTween::ResetForTests();
    UIPopupList::ResetForTests();
    UIInput::ResetForTests();
    UITooltip::ResetForTests();
    UIDragDropRoot::ResetForTests();
    ShaderProperty::ResetForTests();
}

namespace
{
// Ties the image name to the two functions above. The object has static storage, so its
// constructor runs during static initialization, and the order relative to objects in other source
// files is not fixed by the language; it should not rely on them being ready. Only the functions'
// addresses are passed here, so this line itself registers no class. Nothing refers to the object
// by name, and a linker taking this code from a static library may drop it unless something else
// pulls the object file in.
zx::ScriptImageRegistration s_WidgetKitImage(zx::kFirstpassImageName, &RegisterWidgetKitClasses, &ResetWidgetKitStatics);
} // namespace
} // namespace kit

// The pop-up list: its value and notifications, font migration, building, placing and animating the
// drop-down list, highlighting and choosing items, keys, and closing.
#include "WidgetKit/Interaction/UIPopupList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIEventListener.h"
#include "WidgetKit/Interaction/UIKeyNavigation.h"
#include "WidgetKit/Interaction/UIPlaySound.h"
#include "WidgetKit/Internal/Localization.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Tweens/TransformTweens.h"
#include "WidgetKit/Tweens/UITweener.h"
#include "WidgetKit/Tweens/ValueTweens.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UISpriteData.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
namespace
{
// What a label's SetCurrentSelection shows: the running list's value, localized when the list is.
zx::Ref<zx::String> CurrentListText()
{
    // Outside a TriggerCallbacks run there is no reporting list, and the result is null.
    if (!UIPopupList::current)
        return nullptr;
    zx::Ref<zx::String> value = UIPopupList::current->get_value();
    return UIPopupList::current->isLocalized && value ? Localization::Get(value) : value;
}

// Turns a missing string into the empty one, so a null item can still be given to a label as text.
zx::Ref<zx::String> OrEmpty(const zx::Ref<zx::String>& s)
{
    return s ? s : zx::String::Empty();
}
} // namespace

// Set for the duration of TriggerCallbacks, so that listeners can find out which list is
// reporting.
zx::Ref<UIPopupList> UIPopupList::current;

void UIPopupList::Describe(zx::ClassBuilder<UIPopupList>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Popup List");
    b.Static("current", &UIPopupList::current);
    b.Field("atlas", &UIPopupList::atlas).Public();
    b.Field("bitmapFont", &UIPopupList::bitmapFont).Public();
    b.Field("trueTypeFont", &UIPopupList::trueTypeFont).Public();
    b.Field("fontSize", &UIPopupList::fontSize).Public();
    b.Field("fontStyle", &UIPopupList::fontStyle).Public();
    b.Field("backgroundSprite", &UIPopupList::backgroundSprite).Public();
    b.Field("highlightSprite", &UIPopupList::highlightSprite).Public();
    b.Field("position", &UIPopupList::position).Public();
    b.Field("alignment", &UIPopupList::alignment).Public();
    b.Field("items", &UIPopupList::items).Public();
    b.Field("padding", &UIPopupList::padding).Public();
    b.Field("textColor", &UIPopupList::textColor).Public();
    b.Field("backgroundColor", &UIPopupList::backgroundColor).Public();
    b.Field("highlightColor", &UIPopupList::highlightColor).Public();
    b.Field("isAnimated", &UIPopupList::isAnimated).Public();
    b.Field("isLocalized", &UIPopupList::isLocalized).Public();
    b.Field("openOn", &UIPopupList::openOn).Public();
    b.Field("onChange", &UIPopupList::onChange).Public();
    b.Field("mSelectedItem", &UIPopupList::mSelectedItem).Private().SerializeField().HideInInspector();
    b.Field("mPanel", &UIPopupList::mPanel).Private().SerializeField().HideInInspector();
    b.Field("mChild", &UIPopupList::mChild).Private().SerializeField().HideInInspector();
    b.Field("mBackground", &UIPopupList::mBackground).Private().SerializeField().HideInInspector();
    b.Field("mHighlight", &UIPopupList::mHighlight).Private().SerializeField().HideInInspector();
    b.Field("mHighlightedLabel", &UIPopupList::mHighlightedLabel).Private().SerializeField().HideInInspector();
    b.Field("mLabelList", &UIPopupList::mLabelList).Private().SerializeField().HideInInspector();
    b.Field("mBgBorder", &UIPopupList::mBgBorder).Private().SerializeField().HideInInspector();
    // The fields from here to textLabel hold older settings. They stay serialized so that OnEnable
    // and Start can read them from saved objects and move them into their present counterparts.
    b.Field("eventReceiver", &UIPopupList::eventReceiver).Private().SerializeField().HideInInspector();
    b.Field("functionName", &UIPopupList::functionName).Private().SerializeField().HideInInspector();
    b.Field("textScale", &UIPopupList::textScale).Private().SerializeField().HideInInspector();
    b.Field("font", &UIPopupList::font).Private().SerializeField().HideInInspector();
    b.Field("textLabel", &UIPopupList::textLabel).Private().SerializeField().HideInInspector();
    b.Field("itemData", &UIPopupList::itemData).Public().NonSerialized();
    b.Field("mLegacyEvent", &UIPopupList::mLegacyEvent).Private().NonSerialized();
    b.Field("mUseDynamicFont", &UIPopupList::mUseDynamicFont).Private().NonSerialized();
    b.Field("mTweening", &UIPopupList::mTweening).Private().NonSerialized();
    b.Method<&UIPopupList::get_value>("get_value");
    b.Method<&UIPopupList::set_value>("set_value");
    // The obsolete selection names are bound to the same two accessors as value, so both names
    // behave identically.
    b.Method<&UIPopupList::get_value>("get_selection").Attribute<api::ObsoleteAttribute>("Use 'value' instead");
    b.Method<&UIPopupList::set_value>("set_selection").Attribute<api::ObsoleteAttribute>("Use 'value' instead");
    b.Method<&UIPopupList::get_data>("get_data");
    b.Method<&UIPopupList::get_isOpen>("get_isOpen");
    b.Method<&UIPopupList::get_ambigiousFont>("get_ambigiousFont");
    b.Method<&UIPopupList::set_ambigiousFont>("set_ambigiousFont");
    b.Method<&UIPopupList::get_onSelectionChange>("get_onSelectionChange")
        .Attribute<api::ObsoleteAttribute>("Use EventDelegate.Add(popup.onChange, YourCallback) instead, and UIPopupList.current.value to determine the state");
    b.Method<&UIPopupList::set_onSelectionChange>("set_onSelectionChange")
        .Attribute<api::ObsoleteAttribute>("Use EventDelegate.Add(popup.onChange, YourCallback) instead, and UIPopupList.current.value to determine the state");
    b.Method<&UIPopupList::Clear>("Clear");
    b.Method<static_cast<void (UIPopupList::*)(zx::Ref<zx::String>)>(&UIPopupList::AddItem)>("AddItem");
    b.Method<static_cast<void (UIPopupList::*)(zx::Ref<zx::String>, zx::Ref<zx::Object>)>(&UIPopupList::AddItem)>("AddItem");
    b.Method<&UIPopupList::Show>("Show");
    b.Method<&UIPopupList::Close>("Close");
    b.Method<&UIPopupList::TriggerCallbacks>("TriggerCallbacks");
    b.Method<&UIPopupList::OnItemHover>("OnItemHover").Private();
    b.Method<&UIPopupList::OnItemPress>("OnItemPress").Private();
    b.Method<&UIPopupList::OnItemClick>("OnItemClick").Private();
    // Labels show the running list's value; the hook joins when the list's class does.
    UILabel::CurrentSelectionText = &CurrentListText;
}

void UIPopupList::Ctor()
{
    fontSize = 16;
    backgroundSprite = zx::String::Empty();
    highlightSprite = zx::String::Empty();
    alignment = ZUDAText::Alignment::Left;
    items = zx::New<StringList>();
    itemData = zx::New<ObjectList>();
    padding = api::Vector2(4.0f, 4.0f);
    textColor = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
    backgroundColor = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
    highlightColor = api::Color(225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f);
    isAnimated = true;
    onChange = zx::New<EventDelegate::List>();
    mLabelList = zx::New<LabelList>();
    functionName = zx::Str("OnSelectionChange");
}

// ---- value and notification ------------------------------------------------------------------------------

void UIPopupList::set_value(zx::Ref<zx::String> value)
{
    // Null is stored silently, while a non-null value notifies even if it equals the previous one.
    // Listeners must not take a call as proof of a change.
    mSelectedItem = value;
    if (value)
        TriggerCallbacks();
}

zx::Ref<zx::Object> UIPopupList::get_data()
{
    // items and itemData are parallel lists matched by index. With duplicate texts IndexOf finds
    // the first, so the data of the first one is returned. An item without a data entry, such as
    // one loaded by serialization, gives null.
    const int32_t index = items && mSelectedItem ? items->IndexOf(mSelectedItem) : -1;
    if (index < 0 || !itemData || index >= itemData->Count())
        return nullptr;
    return (*itemData)[index];
}

void UIPopupList::TriggerCallbacks()
{
    // A listener that sets the value of this same list changes the selection but does not start a
    // second round of notifications, which would otherwise recurse.
    if (current.Get() == this)
        return;
    // The previous list is put back at the end, because a listener may change another pop-up list.
    // When that inner run ends, `current` again names the outer list.
    const zx::Ref<UIPopupList> old = current;
    current = zx::Ref<UIPopupList>(this);
    if (mLegacyEvent)
        mLegacyEvent->Invoke(mSelectedItem);
    // onChange and the older SendMessage route exclude each other, but mLegacyEvent above is
    // invoked in addition to either.
    if (EventDelegate::IsValid(onChange))
        EventDelegate::Execute(onChange);
    else if (eventReceiver && !zx::String::IsNullOrEmpty(functionName))
        eventReceiver->SendMessage(functionName, mSelectedItem, api::SendMessageOptions::DontRequireReceiver);
    current = old;
}

// The order of preference is the TrueType font, then the bitmap font, then the older font field
// that OnEnable has not yet migrated.
zx::Ref<api::Object> UIPopupList::get_ambigiousFont()
{
    if (trueTypeFont)
        return trueTypeFont;
    if (bitmapFont)
        return bitmapFont;
    return font;
}

// Setting one kind of font clears the others, so a single source remains. Null or an object of
// another type matches neither cast and leaves the fonts as they were.
void UIPopupList::set_ambigiousFont(zx::Ref<api::Object> value)
{
    if (zx::Ref<api::Font> ttf = zx::As<api::Font>(value))
    {
        trueTypeFont = ttf;
        bitmapFont = nullptr;
        font = nullptr;
    }
    else if (zx::Ref<UIFont> bmf = zx::As<UIFont>(value))
    {
        bitmapFont = bmf;
        trueTypeFont = nullptr;
        font = nullptr;
    }
}

void UIPopupList::Clear()
{
    items->Clear();
    itemData->Clear();
}

void UIPopupList::AddItem(zx::Ref<zx::String> text, zx::Ref<zx::Object> data)
{
    // Text and data are added together, even when data is null, to keep both lists in step for
    // get_data.
    items->Add(text);
    itemData->Add(data);
}

// ---- life cycle ------------------------------------------------------------------------------------------

void UIPopupList::OnEnable()
{
    if (EventDelegate::IsValid(onChange))
    {
        eventReceiver = nullptr;
        functionName = nullptr;
    }
    // The older font field is moved over once: a dynamic font is unpacked into the TrueType
    // fields, and a bitmap font fills bitmapFont if that is still empty. Clearing it afterwards
    // keeps a later enable from overwriting newer choices.
    if (font)
    {
        if (font->get_isDynamic())
        {
            trueTypeFont = font->get_dynamicFont();
            fontStyle = font->get_dynamicFontStyle();
            mUseDynamicFont = true;
        }
        else if (!bitmapFont)
        {
            bitmapFont = font;
            mUseDynamicFont = false;
        }
        font = nullptr;
    }
    // An older relative scale becomes a size: a default size of 20 with a scale of 1.5 gives 30.
    // This has to follow the font move above, which may supply bitmapFont, and precede the block
    // below, which may clear it.
    if (textScale != 0.0f)
    {
        fontSize = bitmapFont ? static_cast<int32_t>(std::lround(static_cast<float>(bitmapFont->get_defaultSize()) * textScale)) : 16;
        textScale = 0.0f;
    }
    if (!trueTypeFont && bitmapFont && bitmapFont->get_isDynamic())
    {
        trueTypeFont = bitmapFont->get_dynamicFont();
        bitmapFont = nullptr;
    }
}

void UIPopupList::OnValidate()
{
    const zx::Ref<api::Font> prevDynamic = trueTypeFont;
    const zx::Ref<UIFont> prevBitmap = bitmapFont;
    bitmapFont = nullptr;
    trueTypeFont = nullptr;
    // mUseDynamicFont remembers which kind was in use. If both are now assigned, the kind that was
    // not in use must be the new one and wins: false picks the TrueType font here, true falls
    // through to the bitmap font.
    if (prevDynamic && (!prevBitmap || !mUseDynamicFont))
    {
        trueTypeFont = prevDynamic;
        mUseDynamicFont = true;
    }
    else if (prevBitmap)
    {
        if (prevBitmap->get_isDynamic())
        {
            trueTypeFont = prevBitmap->get_dynamicFont();
            fontStyle = prevBitmap->get_dynamicFontStyle();
            fontSize = prevBitmap->get_defaultSize();
            mUseDynamicFont = true;
        }
        else
        {
            bitmapFont = prevBitmap;
            mUseDynamicFont = false;
        }
    }
    else
    {
        // Reached just when both fonts are missing, so this leaves both null and sets the flag to
        // its dynamic state.
        trueTypeFont = prevDynamic;
        mUseDynamicFont = true;
    }
}

void UIPopupList::Start()
{
    // An older label reference is turned into an ordinary change listener. Clearing the field
    // afterwards keeps it from being converted again.
    if (textLabel)
    {
        EventDelegate::Add(onChange, EventDelegate::Callback::Bind<&UILabel::SetCurrentSelection>(textLabel));
        textLabel = nullptr;
    }
    // The class also runs in edit mode, where picking a default item and calling listeners would
    // have effects outside play.
    if (!api::Application::get_isPlaying())
        return;
    if (zx::String::IsNullOrEmpty(mSelectedItem))
    {
        if (items->Count() > 0)
        {
            // Without a saved selection the first item is taken and announced. A saved selection
            // is announced as it stands, so listeners receive a starting value in either case.
            mSelectedItem = (*items)[0];
            if (mSelectedItem)
                TriggerCallbacks();
        }
    }
    else
        TriggerCallbacks();
}

void UIPopupList::Update()
{
    // A manually opened list follows the selection it was opened under.
    if (!mCloseIfUnselected)
        return;
    if (!mChild || UICamera::get_selectedObject() != mOpenSelection)
    {
        // The flag is cleared here because Close returns early when the list is already gone and
        // would leave it set.
        mCloseIfUnselected = false;
        Close();
    }
}

void UIPopupList::OnLocalize()
{
    // The selection itself has not changed, but listeners that show translated text need another
    // call to fetch it in the new language.
    if (isLocalized)
        TriggerCallbacks();
}

// ---- events ----------------------------------------------------------------------------------------------

void UIPopupList::OnClick()
{
    if (openOn == OpenOn::DoubleClick || openOn == OpenOn::Manual)
        return;
    // In right-click mode the click opens the list just for touch ID -2.
    if (openOn == OpenOn::RightClick && UICamera::currentTouchID != -2)
        return;
    Show();
}

void UIPopupList::OnDoubleClick()
{
    if (openOn == OpenOn::DoubleClick)
        Show();
}

void UIPopupList::OnSelect(bool isSelected)
{
    if (!isSelected)
        Close();
}

void UIPopupList::OnKey(api::KeyCode key)
{
    if (!get_enabled() || !ZUDATools::GetActive(get_gameObject()) || !get_handleEvents())
        return;
    // The highlighted label may be null or left over from a list that has since closed. IndexOf
    // then gives -1, which is treated as row 0.
    int32_t index = mHighlightedLabel ? mLabelList->IndexOf(mHighlightedLabel) : -1;
    if (index < 0)
        index = 0;
    const int32_t code = static_cast<int32_t>(key);
    // Code 27 closes the list, 274 chooses the next row and 273 the previous one. Movement stops
    // at both ends without wrapping, and each step changes the value at once through Select.
    if (code == 27)
        Close();
    else if (code == 274)
    {
        if (index + 1 < mLabelList->Count())
            Select((*mLabelList)[index + 1], false);
    }
    else if (code == 273)
    {
        if (index > 0)
            Select((*mLabelList)[index - 1], false);
    }
}

void UIPopupList::OnItemHover(zx::Ref<api::GameObject> go, bool isOver)
{
    if (isOver && go)
        Highlight(go->GetComponent<UILabel>(), false);
}

void UIPopupList::OnItemPress(zx::Ref<api::GameObject> go, bool isPressed)
{
    // The choice is made on press, so the value and its listeners run before the click arrives.
    // OnItemClick then just has to close the list.
    if (isPressed && go)
        Select(go->GetComponent<UILabel>(), true);
}

void UIPopupList::OnItemClick(zx::Ref<api::GameObject>)
{
    Close();
}

bool UIPopupList::get_handleEvents()
{
    // The list handles keys itself when no enabled UIKeyNavigation on the object would move the
    // selection away. Show disables that component through set_handleEvents and Close enables it
    // again.
    zx::Ref<UIKeyNavigation> keys = GetComponent<UIKeyNavigation>();
    return !keys || !keys->get_enabled();
}

void UIPopupList::set_handleEvents(bool value)
{
    if (zx::Ref<UIKeyNavigation> keys = GetComponent<UIKeyNavigation>())
        keys->set_enabled(!value);
}

int32_t UIPopupList::get_activeFontSize()
{
    // A bitmap font reports its own default size, not fontSize. The result must be multiplied by
    // get_activeFontScale to get the size on screen.
    return trueTypeFont || !bitmapFont ? fontSize : bitmapFont->get_defaultSize();
}

float UIPopupList::get_activeFontScale()
{
    if (trueTypeFont || !bitmapFont)
        return 1.0f;
    const int32_t size = bitmapFont->get_defaultSize();
    // With fontSize 24 and a bitmap default of 16 the scale is 1.5, so 16 * 1.5 gives a line
    // height of 24. A default size of 0 falls back to 1 and avoids the division.
    return size > 0 ? static_cast<float>(fontSize) / static_cast<float>(size) : 1.0f;
}

bool UIPopupList::HighlightSpriteExists()
{
    return mHighlight && mHighlight->GetAtlasSprite();
}

// ---- highlight and choice --------------------------------------------------------------------------------

void UIPopupList::Highlight(zx::Ref<UILabel> lbl, bool instant)
{
    if (!mHighlight)
        return;
    // Recorded before the sprite check, so arrow movement in OnKey keeps working from this row
    // even if the highlight has no atlas sprite to draw.
    mHighlightedLabel = lbl;
    if (!HighlightSpriteExists())
        return;
    const api::Vector3 pos = GetHighlightPosition();
    if (!instant && isAnimated)
    {
        zx::Ref<TweenPosition> tp = TweenPosition::Begin(mHighlight->get_gameObject(), 0.1f, pos);
        tp->method = UITweener::Method::EaseOut;
        // One follower coroutine is enough. While it runs, further highlights change
        // mHighlightedLabel, which it reads again on each step.
        if (!mTweening)
        {
            mTweening = true;
            StartCoroutine(zx::Ref<zx::IEnumerator>(UpdateTweenPosition().Get()));
        }
    }
    else
        mHighlight->get_cachedTransform()->set_localPosition(pos);
}

api::Vector3 UIPopupList::GetHighlightPosition()
{
    if (!mHighlightedLabel || !mHighlight)
        return api::Vector3(0.0f, 0.0f, 0.0f);
    zx::Ref<UISpriteData> sp = mHighlight->GetAtlasSprite();
    if (!sp)
        return api::Vector3(0.0f, 0.0f, 0.0f);
    const float pixelSize = atlas ? atlas->get_pixelSize() : 1.0f;
    const api::Vector3 p = mHighlightedLabel->get_cachedTransform()->get_localPosition();
    // The sprite is moved out by its left and top borders so that its inner area lines up with the
    // text. A label at (10, -4, -1) with borders of 6 and 5 and a pixel size of 1 gives (4, 1, 0);
    // the added 1 in z puts it on a different depth from the label.
    return p + api::Vector3(-static_cast<float>(sp->borderLeft) * pixelSize, static_cast<float>(sp->borderTop) * pixelSize, 1.0f);
}

zx::Routine UIPopupList::UpdateTweenPosition()
{
    if (mHighlight)
    {
        zx::Ref<TweenPosition> tp = mHighlight->GetComponent<TweenPosition>();
        while (tp && tp->get_enabled())
        {
            // The target is recomputed each frame because the labels may still be sliding into
            // place while the list opens. A fixed target would leave the highlight beside its row.
            tp->to = GetHighlightPosition();
            co_yield nullptr;
        }
    }
    mTweening = false;
}

void UIPopupList::Select(zx::Ref<UILabel> lbl, bool instant)
{
    Highlight(lbl, instant);
    zx::Ref<UIEventListener> listener = lbl ? lbl->get_gameObject()->GetComponent<UIEventListener>() : nullptr;
    // The value comes from the listener's parameter, which holds the untranslated item. Without a
    // label or listener the selection becomes null, and set_value then calls no listeners.
    set_value(listener ? zx::As<zx::String>(listener->parameter) : zx::Ref<zx::String>());
    zx::Ref<zx::Array<zx::Ref<UIPlaySound>>> sounds = GetComponents<UIPlaySound>();
    for (int32_t i = 0; !sounds.IsNull() && i < sounds->GetLength(); ++i)
    {
        zx::Ref<UIPlaySound> snd = sounds->Data()[i];
        // A row press is not a click on this object, so its click sounds are played by hand. They
        // use their own volume but a fixed pitch of 1.
        if (snd && snd->trigger == UIPlaySound::Trigger::OnClick)
            ZUDATools::PlaySound(snd->audioClip, snd->volume, 1.0f);
    }
}

// ---- building and closing --------------------------------------------------------------------------------

void UIPopupList::AnimateColor(zx::Ref<UIWidget> widget)
{
    // The widget's present color is the goal of the fade, so its final color has to be set before
    // this call.
    const api::Color c = widget->get_color();
    widget->set_color(api::Color(c.r, c.g, c.b, 0.0f));
    TweenColor::Begin(widget->get_gameObject(), animSpeed, c)->method = UITweener::Method::EaseOut;
}

void UIPopupList::AnimatePosition(zx::Ref<UIWidget> widget, bool placeAbove, float bottom)
{
    // The widget's present position is the goal, so the layout must be finished first. Rows start
    // from the top of the list when it opens downwards and from the given bottom row when it opens
    // upwards.
    const api::Vector3 target = widget->get_cachedTransform()->get_localPosition();
    const api::Vector3 start(target.x, placeAbove ? bottom : 0.0f, target.z);
    widget->get_cachedTransform()->set_localPosition(start);
    TweenPosition::Begin(widget->get_gameObject(), animSpeed, target)->method = UITweener::Method::EaseOut;
}

void UIPopupList::AnimateScale(zx::Ref<UIWidget> widget, bool placeAbove, float bottom)
{
    (void)bottom;
    zx::Ref<api::GameObject> go = widget->get_gameObject();
    zx::Ref<api::Transform> t = widget->get_cachedTransform();
    // The background starts one row high plus both borders. A size of 16 with a border of 4 gives
    // 24, so a final height of 96 starts at a y scale of 0.25.
    const float startHeight = static_cast<float>(get_activeFontSize()) * get_activeFontScale() + mBgBorder * 2.0f;
    const float height = static_cast<float>(widget->get_height());
    t->set_localScale(api::Vector3(1.0f, height > 0.0f ? startHeight / height : 1.0f, 1.0f));
    TweenScale::Begin(go, animSpeed, api::Vector3(1.0f, 1.0f, 1.0f))->method = UITweener::Method::EaseOut;
    if (placeAbove)
    {
        const api::Vector3 pos = t->get_localPosition();
        // The pivot is at the top, so an upward list must also move for its lower edge to stay
        // put. With heights of 96 and 24 it starts 72 lower, and both the first and the last frame
        // end at pos.y - 96.
        t->set_localPosition(api::Vector3(pos.x, pos.y - height + startHeight, pos.z));
        TweenPosition::Begin(go, animSpeed, pos)->method = UITweener::Method::EaseOut;
    }
}

void UIPopupList::Show()
{
    // An open list also takes this path, so calling Show a second time closes it. The same happens
    // with no atlas, no items or a disabled component.
    if (!get_enabled() || !ZUDATools::GetActive(get_gameObject()) || mChild || !atlas || !get_isValid() || items->Count() == 0)
    {
        Close();
        return;
    }
    mLabelList->Clear();
    zx::Ref<api::Transform> popup = get_transform();
    if (!mPanel)
    {
        // The panel is looked up once and kept. It supplies the depth, the camera and the limits
        // used further down, so without one nothing is built.
        mPanel = UIPanel::Find(popup);
        if (!mPanel)
            return;
    }
    set_handleEvents(true);

    mChild = zx::New<api::GameObject>(zx::Str("Drop-down List"));
    mChild->set_layer(get_gameObject()->get_layer());
    zx::Ref<api::Transform> t = mChild->get_transform();
    // The list becomes a sibling of the control, since the bounds measured below are relative to
    // that parent. The control's own scale does not affect the list either.
    t->set_parent(popup->get_parent());

    api::Vector3 min, max, pos;
    if (openOn == OpenOn::Manual && UICamera::get_selectedObject() != get_gameObject())
    {
        mCloseIfUnselected = false;
        api::Vector3 world(UICamera::lastTouchPosition.x, UICamera::lastTouchPosition.y, 0.0f);
        if (zx::Ref<api::Camera> cam = mPanel->get_anchorCamera())
            world = cam->ScreenToWorldPoint(world);
        // A list opened manually from elsewhere appears at the last touch, converted from screen
        // to world and then to parent space. Equal min and max mean a control of zero size, so the
        // labels alone set the width.
        min = max = t->get_parent() ? t->get_parent()->InverseTransformPoint(world) : world;
        t->set_localPosition(min);
        pos = t->get_position();
        // The selection at this moment is what Update compares against. As soon as another object
        // is selected, the list closes.
        mOpenSelection = UICamera::get_selectedObject();
        mCloseIfUnselected = true;
    }
    else
    {
        const api::Bounds bounds = ZUDAMath::CalculateRelativeWidgetBounds(popup->get_parent(), popup, false, false);
        min = bounds.get_min();
        max = bounds.get_max();
        t->set_localPosition(min);
        pos = popup->get_position();
    }
    t->set_localRotation(api::Quaternion::get_identity());
    t->set_localScale(api::Vector3(1.0f, 1.0f, 1.0f));

    mBackground = ZUDATools::AddSprite(mChild, atlas, backgroundSprite);
    // With a top-left pivot, positions name the upper left corner and sizes grow to the right and
    // down. The row arithmetic below depends on this.
    mBackground->set_pivot(Pivot::TopLeft);
    mBackground->set_depth(ZUDATools::CalculateNextDepth(mPanel->get_gameObject()));
    mBackground->set_color(backgroundColor);
    const api::Vector4 border = mBackground->get_border();
    const api::Vector2 bgEdge(border.x, border.y);
    mBgBorder = bgEdge.y;
    // Raised by its border, so the inner area of the background begins at y = 0, where the rows
    // start counting down.
    mBackground->get_cachedTransform()->set_localPosition(api::Vector3(0.0f, bgEdge.y, 0.0f));

    mHighlight = ZUDATools::AddSprite(mChild, atlas, highlightSprite);
    mHighlight->set_pivot(Pivot::TopLeft);
    mHighlight->set_color(highlightColor);
    zx::Ref<UISpriteData> hlsp = mHighlight->GetAtlasSprite();
    if (!hlsp)
        return;

    const float fontHeight = static_cast<float>(get_activeFontSize());
    const float fontScale = get_activeFontScale();
    const float lineHeight = fontHeight * fontScale;
    const float hlTop = static_cast<float>(hlsp->borderTop);
    float x = 0.0f;
    float y = -padding.y;
    // A selection that is no longer among the items is dropped without notifying anyone. The first
    // row is then highlighted instead.
    if (!mSelectedItem || items->IndexOf(mSelectedItem) < 0)
        mSelectedItem = nullptr;

    const zx::Ref<UIPopupList> self(this);
    zx::Ref<LabelList> labels = zx::New<LabelList>();
    for (int32_t i = 0, imax = items->Count(); i < imax; ++i)
    {
        const zx::Ref<zx::String> s = (*items)[i];
        zx::Ref<UILabel> lbl = ZUDATools::AddWidget<UILabel>(mChild);
        lbl->get_gameObject()->set_name(zx::Str(std::to_string(i)));
        lbl->set_pivot(Pivot::TopLeft);
        lbl->set_bitmapFont(bitmapFont);
        lbl->set_trueTypeFont(trueTypeFont);
        lbl->set_fontSize(fontSize);
        lbl->set_fontStyle(fontStyle);
        // An empty or missing item shows as an empty label.
        lbl->set_text(isLocalized && !zx::String::IsNullOrEmpty(s) ? Localization::Get(s) : OrEmpty(s));
        lbl->set_color(textColor);
        lbl->get_cachedTransform()->set_localPosition(
            api::Vector3(bgEdge.x + padding.x - lbl->get_pivotOffset().x, y, -1.0f));
        // Free resizing lets each label take its natural width, which is needed to find the widest
        // row just below. A fixed width is set after the loop.
        lbl->set_overflowMethod(UILabel::Overflow::ResizeFreely);
        lbl->set_alignment(alignment);
        labels->Add(lbl);
        x = std::max(x, lbl->get_printedSize().x);

        zx::Ref<UIEventListener> listener = UIEventListener::Get(lbl->get_gameObject());
        listener->onHover = UIEventListener::BoolDelegate::Bind<&UIPopupList::OnItemHover>(self);
        listener->onPress = UIEventListener::BoolDelegate::Bind<&UIPopupList::OnItemPress>(self);
        listener->onClick = UIEventListener::VoidDelegate::Bind<&UIPopupList::OnItemClick>(self);
        // The raw item is stored, not the translated text, so that choosing a row gives a value
        // that can be found in items again.
        listener->parameter = s;

        // Each row goes one line plus padding further down. With a line height of 16 and padding
        // of 4, rows sit at -4, -24 and -44, and y is -64 after the third.
        y -= lineHeight + padding.y;
        // Matching goes by text, so with duplicate items each match moves the highlight and the
        // last one keeps it.
        if (zx::String::Equals(mSelectedItem, s) || (i == 0 && zx::String::IsNullOrEmpty(mSelectedItem)))
            Highlight(lbl, true);
        mLabelList->Add(lbl);
    }

    // The list is made at least as wide as the control. For a control 200 wide with a scale of 1
    // and border and padding of 4 each, the rows get 200 - 16 = 184, and adding the edges back
    // later gives 200 again.
    x = std::max(x, (max.x - min.x) * fontScale - (bgEdge.x + padding.x) * 2.0f);

    const float cx = x * 0.5f;
    const float cy = -lineHeight * 0.5f;
    for (int32_t i = 0; i < labels->Count(); ++i)
    {
        zx::Ref<UILabel> lbl = (*labels)[i];
        ZUDATools::AddWidgetCollider(lbl->get_gameObject());
        lbl->autoResizeBoxCollider = false;
        if (zx::Ref<api::BoxCollider> bc = lbl->get_gameObject()->GetComponent<api::BoxCollider>())
        {
            const float z = bc->get_center().z;
            bc->set_center(api::Vector3(cx, cy, z));
            // The box is taller than the text by one padding, which matches the row step, so
            // neighboring rows touch and the pointer finds no gap between them. Rows of 16 with
            // padding of 4 get boxes 20 high.
            bc->set_size(api::Vector3(x, lineHeight + padding.y, 1.0f));
        }
        else if (zx::Ref<api::BoxCollider2D> bc2 = lbl->get_gameObject()->GetComponent<api::BoxCollider2D>())
        {
            bc2->set_center(api::Vector2(cx, cy));
            bc2->set_size(api::Vector2(x, lineHeight + padding.y));
        }
    }

    // Taken before x grows by the borders and padding, because the labels fill the inner width and
    // the background the outer one.
    const int32_t labelWidth = static_cast<int32_t>(std::lround(x));
    x += (bgEdge.x + padding.x) * 2.0f;
    y -= bgEdge.y;
    mBackground->set_width(static_cast<int32_t>(std::lround(x)));
    // y is negative here, so the subtraction adds up. Three rows leave y at -64, a border of 4
    // makes it -68, and the height is 4 + 68 = 72.
    mBackground->set_height(static_cast<int32_t>(std::lround(bgEdge.y - y)));
    for (int32_t i = 0; i < labels->Count(); ++i)
    {
        zx::Ref<UILabel> lbl = (*labels)[i];
        // Now that the widest row is known, the labels share one width, which gives the chosen
        // alignment a common box. Longer content would shrink instead of widening its row.
        lbl->set_overflowMethod(UILabel::Overflow::ShrinkContent);
        lbl->set_width(labelWidth);
    }

    // The doubled left and top borders stand for both sides and match the shift in
    // GetHighlightPosition. A row of 184 by 16 with borders of 6 and 5 and a pixel size of 1 gives
    // a highlight of 196 by 26.
    const float borderScale = 2.0f * atlas->get_pixelSize();
    mHighlight->set_width(static_cast<int32_t>(std::lround(x - (bgEdge.x + padding.x) * 2.0f + static_cast<float>(hlsp->borderLeft) * borderScale)));
    mHighlight->set_height(static_cast<int32_t>(std::lround(lineHeight + hlTop * borderScale)));

    bool placeAbove = position == Position::Above;
    if (position == Position::Auto)
    {
        zx::Ref<api::GameObject> sel = UICamera::get_selectedObject();
        const int32_t layer = (sel ? sel : get_gameObject())->get_layer();
        zx::Ref<UICamera> cam = UICamera::FindCameraForLayer(layer);
        // Viewport y runs from 0 at the bottom to 1 at the top, so a control in the lower half
        // opens its list upwards. If no camera is found, the list opens downwards.
        if (cam && cam->get_cachedCamera())
            placeAbove = cam->get_cachedCamera()->WorldToViewportPoint(pos).y < 0.5f;
    }

    if (isAnimated)
    {
        // y lies at the lower edge by now, so this is one line above it. Upward rows start from
        // there.
        const float bottom = y + lineHeight;
        AnimateColor(mHighlight);
        AnimatePosition(mHighlight, placeAbove, bottom);
        for (int32_t i = 0; i < labels->Count(); ++i)
        {
            AnimateColor((*labels)[i]);
            AnimatePosition((*labels)[i], placeAbove, bottom);
        }
        AnimateColor(mBackground);
        AnimateScale(mBackground, placeAbove, bottom);
    }

    if (placeAbove)
        t->set_localPosition(api::Vector3(min.x, max.y - y - bgEdge.y, min.z));

    const api::Vector3 p = t->get_localPosition();
    // Done last because it needs the final size and the choice of above or below. Moving the
    // parent leaves the running row animations alone, as those work in its local space.
    const api::Vector3 offset = mPanel->CalculateConstrainOffset(
        api::Vector2(p.x, p.y), api::Vector2(p.x + static_cast<float>(mBackground->get_width()), p.y - static_cast<float>(mBackground->get_height())));
    t->set_localPosition(p + offset);
}

void UIPopupList::Close()
{
    if (!mChild)
        return;
    mLabelList->Clear();
    // Gives the keys back to UIKeyNavigation, which Show had disabled while the list was open.
    set_handleEvents(false);
    mCloseIfUnselected = false;
    if (isAnimated)
    {
        zx::Ref<zx::Array<zx::Ref<UIWidget>>> widgets = mChild->GetComponentsInChildren<UIWidget>();
        for (int32_t i = 0; !widgets.IsNull() && i < widgets->GetLength(); ++i)
        {
            zx::Ref<UIWidget> w = widgets->Data()[i];
            const api::Color c = w->get_color();
            TweenColor::Begin(w->get_gameObject(), animSpeed, api::Color(c.r, c.g, c.b, 0.0f))->method = UITweener::Method::EaseOut;
        }
        zx::Ref<zx::Array<zx::Ref<api::Collider>>> cols = mChild->GetComponentsInChildren<api::Collider>();
        for (int32_t i = 0; !cols.IsNull() && i < cols->GetLength(); ++i)
            cols->Data()[i]->set_enabled(false);
        // Destruction waits as long as the fade takes, so the fade can play to its end.
        api::Object::Destroy(mChild, animSpeed);
    }
    else
        ZUDATools::Destroy(mChild);
    // The references are dropped at once, even while the old objects are still fading. A null
    // mChild is what lets Show build a new list right away and makes a repeated Close do nothing.
    mBackground = nullptr;
    mHighlight = nullptr;
    mChild = nullptr;
}
} // namespace kit

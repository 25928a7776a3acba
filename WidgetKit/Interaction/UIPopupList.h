// UIPopupList: the kit's drop-down list. Opened, it builds beside itself a temporary "Drop-down List" object
// with a background sprite, a highlight sprite and one label per item, drawn by the popup's panel. Hover
// and press on the item labels move the highlight and choose the item; the arrow keys move through the
// items and Escape closes the list. Choosing reports through onChange (with `current` naming the list),
// an old-style delegate or an old-style engine message.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/List.h"
#include "Platform/Zentrix/Routine.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Filters/ScriptApi/FontClasses.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Widgets/ZUDAText.h"

namespace kit
{
class UIAtlas;
class UIFont;
class UILabel;
class UIPanel;
class UISprite;
class UIWidget;

class UIPopupList : public api::DuruZizezodov
{
public:
    enum class Position : int32_t
    {
        Auto = 0,
        Above = 1,
        Below = 2,
    };
    enum class OpenOn : int32_t
    {
        ClickOrTap = 0,
        RightClick = 1,
        DoubleClick = 2,
        Manual = 3,
    };
    using LegacyEvent = zx::Callback<void(zx::Ref<zx::String>)>;
    using StringList = zx::List<zx::Ref<zx::String>>;
    using ObjectList = zx::List<zx::Ref<zx::Object>>;
    using LabelList = zx::List<zx::Ref<UILabel>>;

    static constexpr float animSpeed = 0.15f;

    static void Describe(zx::ClassBuilder<UIPopupList>& b);
    void Ctor();

    zx::Ref<zx::String> get_value() { return mSelectedItem; }
    // Any value not none notifies, also the one already chosen.
    void set_value(zx::Ref<zx::String> value);
    zx::Ref<zx::Object> get_data();
    bool get_isOpen() { return static_cast<bool>(mChild); }
    zx::Ref<api::Object> get_ambigiousFont();
    void set_ambigiousFont(zx::Ref<api::Object> value);
    zx::Ref<LegacyEvent> get_onSelectionChange() { return mLegacyEvent; }
    void set_onSelectionChange(zx::Ref<LegacyEvent> value) { mLegacyEvent = value; }

    void Clear();
    void AddItem(zx::Ref<zx::String> text) { AddItem(text, nullptr); }
    void AddItem(zx::Ref<zx::String> text, zx::Ref<zx::Object> data);
    void Show();
    void Close();

    void OnEnable();
    void OnValidate();
    void Start();
    void Update();
    void OnLocalize();
    void OnClick();
    void OnDoubleClick();
    void OnKey(api::KeyCode key);
    void OnSelect(bool isSelected);
    void OnDisable() { Close(); }

    // Item label reports.
    void OnItemHover(zx::Ref<api::GameObject> go, bool isOver);
    void OnItemPress(zx::Ref<api::GameObject> go, bool isPressed);
    void OnItemClick(zx::Ref<api::GameObject> go);

    // Test views of the open list.
    zx::Ref<api::GameObject> ListObject() { return mChild; }
    zx::Ref<UISprite> Background() { return mBackground; }
    zx::Ref<UISprite> HighlightSprite() { return mHighlight; }
    zx::Ref<UILabel> HighlightedLabel() { return mHighlightedLabel; }
    zx::Ref<LabelList> Labels() { return mLabelList; }

    static void ResetForTests() { current = nullptr; }

    static zx::Ref<UIPopupList> current;

    zx::Ref<UIAtlas> atlas;
    zx::Ref<UIFont> bitmapFont;
    zx::Ref<api::Font> trueTypeFont;
    int32_t fontSize;
    api::FontStyle fontStyle;
    zx::Ref<zx::String> backgroundSprite;
    zx::Ref<zx::String> highlightSprite;
    Position position;
    ZUDAText::Alignment alignment;
    zx::Ref<StringList> items;
    zx::Ref<ObjectList> itemData;
    api::Vector2 padding;
    api::Color textColor;
    api::Color backgroundColor;
    api::Color highlightColor;
    bool isAnimated;
    bool isLocalized;
    OpenOn openOn;
    zx::Ref<EventDelegate::List> onChange;

protected:
    void TriggerCallbacks();
    void Highlight(zx::Ref<UILabel> lbl, bool instant);
    api::Vector3 GetHighlightPosition();
    // Keeps the highlight's position tween aimed at the highlighted label while it slides in.
    zx::Routine UpdateTweenPosition();
    void Select(zx::Ref<UILabel> lbl, bool instant);
    void AnimateColor(zx::Ref<UIWidget> widget);
    void AnimatePosition(zx::Ref<UIWidget> widget, bool placeAbove, float bottom);
    void AnimateScale(zx::Ref<UIWidget> widget, bool placeAbove, float bottom);

    zx::Ref<zx::String> mSelectedItem;
    zx::Ref<UIPanel> mPanel;
    zx::Ref<api::GameObject> mChild;
    zx::Ref<UISprite> mBackground;
    zx::Ref<UISprite> mHighlight;
    zx::Ref<UILabel> mHighlightedLabel;
    zx::Ref<LabelList> mLabelList;
    float mBgBorder;

private:
    bool get_handleEvents();
    void set_handleEvents(bool value);
    bool get_isValid() { return bitmapFont || trueTypeFont; }
    int32_t get_activeFontSize();
    float get_activeFontScale();
    bool HighlightSpriteExists();

    zx::Ref<api::GameObject> eventReceiver;
    zx::Ref<zx::String> functionName;
    float textScale;
    zx::Ref<UIFont> font;
    zx::Ref<UILabel> textLabel;
    zx::Ref<LegacyEvent> mLegacyEvent;
    bool mUseDynamicFont;
    bool mTweening;
    // A manually opened list closes once the selection moves away from what it was at opening.
    bool mCloseIfUnselected;
    zx::Ref<api::GameObject> mOpenSelection;
};
} // namespace kit

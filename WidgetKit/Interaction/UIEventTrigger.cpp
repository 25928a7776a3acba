// The event trigger's handlers: one stored list per event, none while another trigger's list runs.
#include "WidgetKit/Interaction/UIEventTrigger.h"

namespace kit
{
// Picks a stored callback list for each incoming message and executes it through Run, the one path
// shared by all handlers. Messages with a flag choose between two lists, such as onPress and
// onRelease. This static is both the way for callbacks to learn which trigger called them and the
// lock against nesting, so it must be null whenever no list is running.
zx::Ref<UIEventTrigger> UIEventTrigger::current;

// The lists are public fields and so are stored with the component, unlike the static, which is
// only registered by name.
void UIEventTrigger::Describe(zx::ClassBuilder<UIEventTrigger>& b)
{
    b.Static("current", &UIEventTrigger::current);
    b.Field("onHoverOver", &UIEventTrigger::onHoverOver).Public();
    b.Field("onHoverOut", &UIEventTrigger::onHoverOut).Public();
    b.Field("onPress", &UIEventTrigger::onPress).Public();
    b.Field("onRelease", &UIEventTrigger::onRelease).Public();
    b.Field("onSelect", &UIEventTrigger::onSelect).Public();
    b.Field("onDeselect", &UIEventTrigger::onDeselect).Public();
    b.Field("onClick", &UIEventTrigger::onClick).Public();
    b.Field("onDoubleClick", &UIEventTrigger::onDoubleClick).Public();
    b.Field("onDragStart", &UIEventTrigger::onDragStart).Public();
    b.Field("onDragEnd", &UIEventTrigger::onDragEnd).Public();
    b.Field("onDragOver", &UIEventTrigger::onDragOver).Public();
    b.Field("onDragOut", &UIEventTrigger::onDragOut).Public();
    b.Field("onDrag", &UIEventTrigger::onDrag).Public();
}

// Every list exists from the start, so code can add callbacks without creating one first.
void UIEventTrigger::Ctor()
{
    onHoverOver = zx::New<EventDelegate::List>();
    onHoverOut = zx::New<EventDelegate::List>();
    onPress = zx::New<EventDelegate::List>();
    onRelease = zx::New<EventDelegate::List>();
    onSelect = zx::New<EventDelegate::List>();
    onDeselect = zx::New<EventDelegate::List>();
    onClick = zx::New<EventDelegate::List>();
    onDoubleClick = zx::New<EventDelegate::List>();
    onDragStart = zx::New<EventDelegate::List>();
    onDragEnd = zx::New<EventDelegate::List>();
    onDragOver = zx::New<EventDelegate::List>();
    onDragOut = zx::New<EventDelegate::List>();
    onDrag = zx::New<EventDelegate::List>();
}

// An event arriving while a list runs is dropped, not queued, and this holds for the same trigger
// too: if an onClick callback causes a select message, no onSelect list runs for it.
void UIEventTrigger::Run(const zx::Ref<EventDelegate::List>& list)
{
    if (!current.IsNull())
        return;
    // Set before Execute so that the callbacks can read it.
    current = zx::Ref<UIEventTrigger>(this);
    // `current` is cleared whatever the callbacks raise (the list itself logs their errors).
    struct ClearCurrent
    {
        ~ClearCurrent() { UIEventTrigger::current = nullptr; }
    } clear;
    EventDelegate::Execute(list);
}

void UIEventTrigger::OnHover(bool isOver) { Run(isOver ? onHoverOver : onHoverOut); }
void UIEventTrigger::OnPress(bool pressed) { Run(pressed ? onPress : onRelease); }
void UIEventTrigger::OnSelect(bool selected) { Run(selected ? onSelect : onDeselect); }
void UIEventTrigger::OnClick() { Run(onClick); }
void UIEventTrigger::OnDoubleClick() { Run(onDoubleClick); }
void UIEventTrigger::OnDragStart() { Run(onDragStart); }
void UIEventTrigger::OnDragEnd() { Run(onDragEnd); }
// The lists take no arguments, so the object sent along is ignored here, as is the delta in
// OnDrag.
void UIEventTrigger::OnDragOver(zx::Ref<api::GameObject>) { Run(onDragOver); }
void UIEventTrigger::OnDragOut(zx::Ref<api::GameObject>) { Run(onDragOut); }
void UIEventTrigger::OnDrag(api::Vector2) { Run(onDrag); }

// A value left behind by one test would make every later Run return at once.
void UIEventTrigger::ResetForTests()
{
    current = nullptr;
}
} // namespace kit

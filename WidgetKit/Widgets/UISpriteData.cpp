// The atlas entry's setters and copies.
#include "WidgetKit/Widgets/UISpriteData.h"

namespace kit
{
// Holds the numbers of one atlas entry and the ways to set or copy them, and registers each field
// so that entries are stored with their atlas data. The setters write values as given, without
// range checks; UISprite tests them before drawing. Both copy methods overwrite the receiver in
// place, so references to it stay valid and see the new values.
void UISpriteData::Describe(zx::ClassBuilder<UISpriteData>& b)
{
    b.Serializable();
    b.Field("name", &UISpriteData::name).Public();
    b.Field("x", &UISpriteData::x).Public();
    b.Field("y", &UISpriteData::y).Public();
    b.Field("width", &UISpriteData::width).Public();
    b.Field("height", &UISpriteData::height).Public();
    b.Field("borderLeft", &UISpriteData::borderLeft).Public();
    b.Field("borderRight", &UISpriteData::borderRight).Public();
    b.Field("borderTop", &UISpriteData::borderTop).Public();
    b.Field("borderBottom", &UISpriteData::borderBottom).Public();
    b.Field("paddingLeft", &UISpriteData::paddingLeft).Public();
    b.Field("paddingRight", &UISpriteData::paddingRight).Public();
    b.Field("paddingTop", &UISpriteData::paddingTop).Public();
    b.Field("paddingBottom", &UISpriteData::paddingBottom).Public();
    b.Method<&UISpriteData::get_hasBorder>("get_hasBorder");
    b.Method<&UISpriteData::get_hasPadding>("get_hasPadding");
    b.Method<&UISpriteData::SetRect>("SetRect");
    b.Method<&UISpriteData::SetPadding>("SetPadding");
    b.Method<&UISpriteData::SetBorder>("SetBorder");
    b.Method<&UISpriteData::CopyFrom>("CopyFrom");
    b.Method<&UISpriteData::CopyBorderFrom>("CopyBorderFrom");
}

// Gives a new entry a name, so it is not null before one is assigned.
void UISpriteData::Ctor()
{
    name = zx::Str("Sprite");
}

void UISpriteData::SetRect(int32_t inX, int32_t inY, int32_t inWidth, int32_t inHeight)
{
    x = inX;
    y = inY;
    width = inWidth;
    height = inHeight;
}

// All four are plain integers, so swapped arguments compile unnoticed; the order differs from that
// of the field declarations, which goes left, right, top, bottom.
void UISpriteData::SetPadding(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    paddingLeft = left;
    paddingBottom = bottom;
    paddingRight = right;
    paddingTop = top;
}

void UISpriteData::SetBorder(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    borderLeft = left;
    borderBottom = bottom;
    borderRight = right;
    borderTop = top;
}

// Copies name, rectangle, borders and padding. A null source changes nothing.
void UISpriteData::CopyFrom(zx::Ref<UISpriteData> sd)
{
    if (sd.IsNull())
        return;
    name = sd->name;
    SetRect(sd->x, sd->y, sd->width, sd->height);
    CopyBorderFrom(sd);
    paddingLeft = sd->paddingLeft;
    paddingRight = sd->paddingRight;
    paddingTop = sd->paddingTop;
    paddingBottom = sd->paddingBottom;
}

// Takes the borders alone, leaving name, rectangle and padding as they were. It has its own null
// test because it can be called without CopyFrom.
void UISpriteData::CopyBorderFrom(zx::Ref<UISpriteData> sd)
{
    if (sd.IsNull())
        return;
    borderLeft = sd->borderLeft;
    borderRight = sd->borderRight;
    borderTop = sd->borderTop;
    borderBottom = sd->borderBottom;
}
} // namespace kit

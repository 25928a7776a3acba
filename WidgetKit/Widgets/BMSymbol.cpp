// Symbol validation against the font's atlas.
#include "WidgetKit/Widgets/BMSymbol.h"

#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Widgets/UIAtlas.h"

namespace kit
{
void BMSymbol::Describe(zx::ClassBuilder<BMSymbol>& b)
{
    b.Serializable();
    b.Field("sequence", &BMSymbol::sequence).Public();
    b.Field("spriteName", &BMSymbol::spriteName).Public();
    b.Field("mSprite", &BMSymbol::mSprite).NonSerialized();
    b.Field("mIsValid", &BMSymbol::mIsValid).NonSerialized();
    b.Field("mLength", &BMSymbol::mLength).NonSerialized();
    b.Field("mOffsetX", &BMSymbol::mOffsetX).NonSerialized();
    b.Field("mOffsetY", &BMSymbol::mOffsetY).NonSerialized();
    b.Field("mWidth", &BMSymbol::mWidth).NonSerialized();
    b.Field("mHeight", &BMSymbol::mHeight).NonSerialized();
    b.Field("mAdvance", &BMSymbol::mAdvance).NonSerialized();
    b.Field("mUV", &BMSymbol::mUV).NonSerialized();
    b.Method<&BMSymbol::get_length>("get_length");
    b.Method<&BMSymbol::get_offsetX>("get_offsetX");
    b.Method<&BMSymbol::get_offsetY>("get_offsetY");
    b.Method<&BMSymbol::get_width>("get_width");
    b.Method<&BMSymbol::get_height>("get_height");
    b.Method<&BMSymbol::get_advance>("get_advance");
    b.Method<&BMSymbol::get_uvRect>("get_uvRect");
    b.Method<&BMSymbol::MarkAsChanged>("MarkAsChanged");
    b.Method<&BMSymbol::Validate>("Validate");
}

int32_t BMSymbol::get_length()
{
    if (mLength == 0)
        mLength = sequence.IsNull() ? 0 : sequence->GetLength();
    return mLength;
}

bool BMSymbol::Validate(zx::Ref<UIAtlas> atlas)
{
    if (!atlas)
        return false;
    if (mIsValid)
        return !mSprite.IsNull();
    if (zx::String::IsNullOrEmpty(spriteName))
        return false;
    mSprite = atlas->GetSprite(spriteName);
    if (mSprite.IsNull())
        return false;
    zx::Ref<api::Texture> tex = atlas->get_texture();
    if (!tex)
    {
        mSprite = nullptr;
        return false;
    }
    const UISpriteData& s = *mSprite.Get();
    mUV = ZUDAMath::ConvertToTexCoords(api::Rect(float(s.x), float(s.y), float(s.width), float(s.height)),
                                       tex->get_width(), tex->get_height());
    mOffsetX = s.paddingLeft;
    mOffsetY = s.paddingTop;
    mWidth = s.width;
    mHeight = s.height;
    mAdvance = s.paddingLeft + s.width + s.paddingRight;
    mIsValid = true;
    return true;
}
} // namespace kit

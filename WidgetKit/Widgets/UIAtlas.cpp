// The atlas's replacement chain and entry lookup.
#include "WidgetKit/Widgets/UIAtlas.h"

#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace kit
{
namespace
{
// Longer chains are taken for loops in damaged data.
constexpr int kAtlasChainLimit = 64;
} // namespace

void UIAtlas::Describe(zx::ClassBuilder<UIAtlas>& b)
{
    b.Field("material", &UIAtlas::material).SerializeField().HideInInspector();
    b.Field("mSprites", &UIAtlas::mSprites).SerializeField().HideInInspector();
    b.Field("mPixelSize", &UIAtlas::mPixelSize).SerializeField().HideInInspector();
    b.Field("mReplacement", &UIAtlas::mReplacement).SerializeField().HideInInspector();
    b.Method<&UIAtlas::get_spriteMaterial>("get_spriteMaterial");
    b.Method<&UIAtlas::get_spriteList>("get_spriteList");
    b.Method<&UIAtlas::get_texture>("get_texture");
    b.Method<&UIAtlas::get_pixelSize>("get_pixelSize");
    b.Method<&UIAtlas::get_replacement>("get_replacement");
    b.Method<&UIAtlas::GetSprite>("GetSprite");
}

void UIAtlas::Ctor()
{
    mSprites = zx::New<zx::List<zx::Ref<UISpriteData>>>();
    mPixelSize = 1.0f;
}

UIAtlas* UIAtlas::ChainEnd()
{
    UIAtlas* end = this;
    for (int i = 0; i < kAtlasChainLimit && end->mReplacement; ++i)
        end = end->mReplacement.Get();
    return end;
}

zx::Ref<api::Material> UIAtlas::get_spriteMaterial()
{
    return ChainEnd()->material;
}

zx::Ref<zx::List<zx::Ref<UISpriteData>>> UIAtlas::get_spriteList()
{
    UIAtlas* end = ChainEnd();
    if (end->mSprites.IsNull())
        end->mSprites = zx::New<zx::List<zx::Ref<UISpriteData>>>();
    return end->mSprites;
}

zx::Ref<api::Texture> UIAtlas::get_texture()
{
    zx::Ref<api::Material> mat = get_spriteMaterial();
    return mat ? mat->get_mainTexture() : zx::Ref<api::Texture>();
}

zx::Ref<UISpriteData> UIAtlas::GetSprite(zx::Ref<zx::String> name)
{
    if (zx::String::IsNullOrEmpty(name))
        return nullptr;
    zx::Ref<zx::List<zx::Ref<UISpriteData>>> list = get_spriteList();
    for (int32_t i = list->Count() - 1; i >= 0; --i)
    {
        zx::Ref<UISpriteData> entry = (*list)[i];
        if (!entry.IsNull() && zx::String::Equals(entry->name, name))
            return entry;
    }
    return nullptr;
}
} // namespace kit

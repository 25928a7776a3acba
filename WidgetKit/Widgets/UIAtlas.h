// UIAtlas (least form): the kit's atlas component: a material whose main texture packs the images, the list of
// entries locating each image, the size of one atlas pixel and an optional replacement atlas that answers in
// its place. Name lookup and the texture are here; the full atlas (sorting, name index, legacy entries)
// builds on these stored fields.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Widgets/UISpriteData.h"

namespace api
{
class Material;
class Texture;
} // namespace api

namespace kit
{
class UIAtlas : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIAtlas>& b);
    void Ctor();

    // The end of the replacement chain (this atlas without a replacement); a chain that loops ends where it
    // would come back.
    UIAtlas* ChainEnd();
    zx::Ref<api::Material> get_spriteMaterial();
    zx::Ref<zx::List<zx::Ref<UISpriteData>>> get_spriteList();
    // The main texture of the chain end's material; none without a material.
    zx::Ref<api::Texture> get_texture();
    float get_pixelSize() { return ChainEnd()->mPixelSize; }
    zx::Ref<UIAtlas> get_replacement() { return mReplacement; }
    // The chain end's entry of that name (the last one when names repeat); none for an empty name.
    zx::Ref<UISpriteData> GetSprite(zx::Ref<zx::String> name);

    zx::Ref<api::Material> material;

private:
    zx::Ref<zx::List<zx::Ref<UISpriteData>>> mSprites;
    float mPixelSize;
    zx::Ref<UIAtlas> mReplacement;
};
} // namespace kit

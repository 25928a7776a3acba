// UIAtlas: the kit's atlas component: a material whose main texture packs the images, the list of entries
// locating each image, the size of one atlas pixel and an optional replacement atlas that answers in its place.
// It keeps a name index over its entries, still reads the older stored entry list (fractions and float
// rectangles) and converts it on first use, and tells every sprite, font and label using it when it changes.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Dictionary.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Internal/BetterList.h"
#include "WidgetKit/Widgets/UISpriteData.h"

namespace api
{
class Material;
class Texture;
} // namespace api

namespace kit
{
// The older stored form of an atlas entry ("UIAtlas/Sprite"): rectangles in pixels or texture coordinates,
// paddings as fractions of the outer size.
class UIAtlasLegacySprite : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<UIAtlasLegacySprite>& b);
    void Ctor();
    bool get_hasPadding() { return paddingLeft != 0.0f || paddingRight != 0.0f || paddingTop != 0.0f || paddingBottom != 0.0f; }

    zx::Ref<zx::String> name;
    api::Rect outer;
    api::Rect inner;
    bool rotated;
    float paddingLeft;
    float paddingRight;
    float paddingTop;
    float paddingBottom;
};

class UIAtlas : public api::DuruZizezodov
{
public:
    enum class Coordinates : int32_t
    {
        Pixels = 0,
        TexCoords = 1,
    };

    static void Describe(zx::ClassBuilder<UIAtlas>& b);
    void Ctor();

    // The end of the replacement chain (this atlas without a replacement). Walks are bounded, so a chain
    // that loops in damaged data ends where the bound stops it.
    UIAtlas* ChainEnd();
    zx::Ref<api::Material> get_spriteMaterial();
    void set_spriteMaterial(zx::Ref<api::Material> value);
    bool get_premultipliedAlpha();
    // The chain end's live entry list, converted from the legacy list first when empty.
    zx::Ref<zx::List<zx::Ref<UISpriteData>>> get_spriteList();
    void set_spriteList(zx::Ref<zx::List<zx::Ref<UISpriteData>>> value);
    // The main texture of the chain end's material; none without a material.
    zx::Ref<api::Texture> get_texture();
    float get_pixelSize() { return ChainEnd()->mPixelSize; }
    // Clamped to 0.25 … 4; only a different value tells the users.
    void set_pixelSize(float value);
    zx::Ref<UIAtlas> get_replacement() { return mReplacement; }
    // Itself counts as none; a replacement whose chain leads back here (any length) is refused and logged,
    // except the pair, whose other side is cleared first.
    void set_replacement(zx::Ref<UIAtlas> value);

    // The chain end's entry of that name (through the name index, so the last of equal names); none for an
    // empty name or one the atlas lacks.
    zx::Ref<UISpriteData> GetSprite(zx::Ref<zx::String> name);
    // Rebuilds the name index from this atlas's own list.
    void MarkSpriteListAsChanged();
    // The prefix itself when an entry has that name, else a random entry name beginning with it, else none.
    zx::Ref<zx::String> GetRandomSprite(zx::Ref<zx::String> startsWith);
    // Sorts this atlas's own list by name with the default string comparison; the index is left as it is.
    void SortAlphabetically();
    zx::Ref<BetterList<zx::Ref<zx::String>>> GetListOfSprites();
    // An exact match ignoring case alone; else every name holding all blank-separated pieces (case ignored).
    zx::Ref<BetterList<zx::Ref<zx::String>>> GetListOfSprites(zx::Ref<zx::String> match);
    // Whether atlas lies on this atlas's chain (this one included).
    bool References(zx::Ref<UIAtlas> atlas);
    static bool CheckIfRelated(zx::Ref<UIAtlas> a, zx::Ref<UIAtlas> b);
    // Re-links every sprite, font and label that uses this atlas or one on its chain.
    void MarkAsChanged();
    // Converts the legacy list into entries once; true when it did.
    bool Upgrade();

    static void ResetForTests();

    zx::Ref<api::Material> material;
    Coordinates mCoordinates;
    zx::Ref<zx::List<zx::Ref<UIAtlasLegacySprite>>> sprites;

private:
    // The work of the forwarding operations on this atlas as the chain's end (so a stored cycle, where no
    // atlas is the end, cannot send them round again).
    zx::Ref<UISpriteData> GetOwnSprite(zx::Ref<zx::String> name);
    zx::Ref<BetterList<zx::Ref<zx::String>>> ListOwnSprites();
    zx::Ref<BetterList<zx::Ref<zx::String>>> ListOwnSprites(zx::Ref<zx::String> match);
    bool UpgradeOwn();

    zx::Ref<zx::List<zx::Ref<UISpriteData>>> mSprites;
    float mPixelSize;
    zx::Ref<UIAtlas> mReplacement;
    int32_t mPMA;
    zx::Ref<zx::Dictionary<zx::Ref<zx::String>, int32_t>> mSpriteIndices;
    bool mChainReported;
};
} // namespace kit

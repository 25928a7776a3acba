// The image widgets' base: property setters and what they mark, the minimum size that keeps borders whole,
// and a fill run from a widget with its size, colour and the engine's colour space.
#include <gtest/gtest.h>

#include "Runtime/Camera/LightingServices.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Widgets/UIBasicSprite.h"

namespace
{
using kit::UIBasicSprite;

// A sprite with a settable border that fills the whole texture (inner rectangle less 10% on each side).
class BorderSprite : public UIBasicSprite
{
public:
    // The tests write borderValue directly, so a new border takes effect at the next read and does
    // not itself raise mChanged.
    api::Vector4 get_border() override { return borderValue; }
    bool get_premultipliedAlpha() override { return premultiplied; }
    void OnFill(zx::Ref<kit::BetterList<api::Vector3>> verts, zx::Ref<kit::BetterList<api::Vector2>> uvs,
                zx::Ref<kit::BetterList<api::Color32>> cols) override
    {
        // The inner rectangle is given as x, y, width and height, so it runs from 0.1 to 0.9. That
        // is why the first inner texture coordinate in the fill test is 0.1, whatever borderValue
        // says in pixels.
        Fill(verts, uvs, cols, api::Rect(0, 0, 1, 1), api::Rect(0.1f, 0.1f, 0.8f, 0.8f));
    }
    bool Changed() const { return mChanged; }
    void ClearChanged() { mChanged = false; }

    api::Vector4 borderValue;
    bool premultiplied;
};

// Both getters answer alike, so a fill takes the linear path whichever of the two it asks.
class SpriteLinearServices : public LightingServices
{
public:
    int GetActiveColorSpace() override { return 1; }
    int GetValidatedColorSpace() override { return 1; }
};

class UIBasicSpriteTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        kittest::RegisterKitTestClass<BorderSprite, UIBasicSprite>("BorderSprite");
        sprite = NewObject("Sprite")->AddComponent<BorderSprite>();
        // With its pivot at the centre, 100 x 50 spans -50 .. 50 and -25 .. 25, the corners the
        // fill test expects.
        sprite->SetDimensions(100, 50);
        verts = zx::New<kit::BetterList<api::Vector3>>();
        uvs = zx::New<kit::BetterList<api::Vector2>>();
        cols = zx::New<kit::BetterList<api::Color32>>();
    }

    zx::Ref<BorderSprite> sprite;
    zx::Ref<kit::BetterList<api::Vector3>> verts;
    zx::Ref<kit::BetterList<api::Vector2>> uvs;
    zx::Ref<kit::BetterList<api::Color32>> cols;
};

TEST_F(UIBasicSpriteTest, DefaultsSettersAndMarks)
{
    EXPECT_EQ(UIBasicSprite::Type::Simple, sprite->get_type());
    EXPECT_EQ(UIBasicSprite::FillDirection::Radial360, sprite->get_fillDirection());
    EXPECT_EQ(1.0f, sprite->get_fillAmount());
    EXPECT_EQ(UIBasicSprite::AdvancedType::Sliced, sprite->centerType);
    EXPECT_EQ(UIBasicSprite::AdvancedType::Sliced, sprite->topType);
    EXPECT_FALSE(sprite->get_hasBorder());

    sprite->ClearChanged();
    sprite->set_fillAmount(1.5f);
    EXPECT_EQ(1.0f, sprite->get_fillAmount());
    EXPECT_FALSE(sprite->Changed()) << "1.5 clamps to the stored 1";
    // This relies on the stored amount still being 1: -2 clamps to 0, which differs, so this time
    // the sprite is marked.
    sprite->set_fillAmount(-2.0f);
    EXPECT_EQ(0.0f, sprite->get_fillAmount());
    EXPECT_TRUE(sprite->Changed());

    sprite->ClearChanged();
    // These four values are the ones a new sprite already holds. Changing a default breaks this
    // block, since the setter would then see a difference.
    sprite->set_invert(false);
    sprite->set_fillDirection(UIBasicSprite::FillDirection::Radial360);
    sprite->set_flip(UIBasicSprite::Flip::Nothing);
    sprite->set_type(UIBasicSprite::Type::Simple);
    EXPECT_FALSE(sprite->Changed()) << "same values mark nothing";
    sprite->set_invert(true);
    EXPECT_TRUE(sprite->Changed());
    // The mark is lowered before each setter; left up from the previous one, it would let a setter
    // that marks nothing pass.
    sprite->ClearChanged();
    sprite->set_fillDirection(UIBasicSprite::FillDirection::Vertical);
    EXPECT_TRUE(sprite->Changed());
    sprite->ClearChanged();
    sprite->set_type(UIBasicSprite::Type::Tiled);
    EXPECT_TRUE(sprite->Changed());
    sprite->ClearChanged();
    sprite->set_flip(UIBasicSprite::Flip::Both);
    EXPECT_TRUE(sprite->Changed());
}

TEST_F(UIBasicSpriteTest, MinimumSizeKeepsTheBordersWhole)
{
    // x and z add up for the width, y and w for the height: 7 + 8 = 15 becomes 16, and 3 + 0 = 3
    // becomes 4.
    sprite->borderValue = api::Vector4(7, 3, 8, 0);
    EXPECT_TRUE(sprite->get_hasBorder());
    EXPECT_EQ(2, sprite->get_minWidth()) << "simple: the widget's own minimum";
    sprite->set_type(UIBasicSprite::Type::Sliced);
    EXPECT_EQ(16, sprite->get_minWidth()) << "7 + 8 raised to even";
    EXPECT_EQ(4, sprite->get_minHeight());
    sprite->set_type(UIBasicSprite::Type::Advanced);
    EXPECT_EQ(16, sprite->get_minWidth());
    // The borders sum to 0.9, less than the widget's minimum of 2, so the minimum decides.
    sprite->borderValue = api::Vector4(0.4f, 0, 0.5f, 0);
    EXPECT_EQ(2, sprite->get_minWidth()) << "never below the widget's own";
    // The setter applies the same minimum: a width of 1 is stored as 2.
    sprite->set_width(1);
    EXPECT_EQ(2, sprite->get_width());
}

TEST_F(UIBasicSpriteTest, FillFromTheWidgetInBothColourSpaces)
{
    sprite->set_type(UIBasicSprite::Type::Sliced);
    sprite->borderValue = api::Vector4(10, 10, 10, 10);
    // Premultiplying scales the colour channels by the final alpha as well: 0.5 * 255 is 127.5,
    // stored as 127 in red and in alpha.
    sprite->premultiplied = true;
    sprite->finalAlpha = 0.5f;
    sprite->OnFill(verts, uvs, cols);
    // Nine cells of four corners make 36. Corner 2 of the first cell lies diagonally across from
    // corner 0, 10 units in from both edges.
    ASSERT_EQ(36, verts->size);
    EXPECT_EQ(api::Vector3(-50, -25, 0), (*verts)[0]);
    EXPECT_EQ(api::Vector3(-40, -15, 0), (*verts)[2]);
    EXPECT_FLOAT_EQ(0.1f, (*uvs)[2].x);
    EXPECT_EQ(127, (*cols)[0].r);
    EXPECT_EQ(127, (*cols)[0].a);

    SpriteLinearServices linear;
    LightingServices* previous = &GetLightingServices();
    // The services are global and linear lives on this stack frame, so the previous ones must be
    // back before the ASSERT below, which leaves the function when it fails.
    SetLightingServices(&linear);
    verts->Clear();
    uvs->Clear();
    cols->Clear();
    sprite->premultiplied = false;
    sprite->set_color(api::Color(0.5f, 1, 1, 1));
    sprite->finalAlpha = 1.0f;
    sprite->OnFill(verts, uvs, cols);
    SetLightingServices(previous);
    ASSERT_EQ(36, cols->size);
    // Red 0.5 is converted and lands at 55 instead of the 127 it would give unconverted; green at
    // 1 and the alpha keep 255.
    EXPECT_EQ(55, (*cols)[0].r);
    EXPECT_EQ(255, (*cols)[0].g);
    EXPECT_EQ(255, (*cols)[0].a);

    // A stored type out of range fills nothing; the tiled type without a texture neither.
    verts->Clear();
    // Written to the field, not through set_type, to place a value there that no enumerator names.
    sprite->mType = static_cast<UIBasicSprite::Type>(12);
    sprite->OnFill(verts, uvs, cols);
    EXPECT_EQ(0, verts->size);
    sprite->mType = UIBasicSprite::Type::Tiled;
    sprite->OnFill(verts, uvs, cols);
    EXPECT_EQ(0, verts->size);
}
} // namespace

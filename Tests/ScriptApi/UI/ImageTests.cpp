// Images on an overlay canvas: fill settings and their load-time repair, native size and density, the alpha
// hit test, and the quads of the simple, sliced, tiled and filled types.
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/UI/CanvasManager.h"
#include "ScriptApi/UI/Image.h"
#include "Tests/ScriptApi/UI/UIGraphicFixture.h"

using namespace api::ui;
using uitest::VertexRecorder;

namespace
{
struct SpriteShape
{
    float width = 100, height = 100;
    float pixelsPerUnit = 100;
    Vector4f border = Vector4f(0, 0, 0, 0);
    bool readable = true;
    float atlasLeft = 0; // texels of the texture left of the sprite's own
    float trimRight = 0; // texels at the sprite's right that its packed texture rectangle leaves out
};

class ImageTest : public UIGraphicFixture
{
protected:
    zx::Ref<Image> NewImage(const char* name, api::Vector2 size = api::Vector2(100, 100))
    {
        if (!m_Canvas)
            m_Canvas = NewCanvas("Canvas");
        zx::Ref<api::RectTransform> rect = NewRect(name, m_Canvas->get_gameObject(), size);
        zx::Ref<Image> image = Add<Image>(rect->get_gameObject());
        Add<VertexRecorder>(rect->get_gameObject());
        return image;
    }
    // A sprite over the whole of its own texture; the texture's left half is clear, its right half opaque.
    zx::Ref<api::Sprite> NewSprite(const SpriteShape& shape)
    {
        Texture2D* texture = Create<Texture2D>();
        const int w = std::max(1, int(shape.atlasLeft + shape.width)), h = std::max(1, int(shape.height));
        texture->InitTexture(w, h, kTexFormatRGBA32, 0, 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                texture->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, x < w / 2 ? 0.0f : 1.0f));
        texture->SetIsReadable(shape.readable);
        Sprite* sprite = Create<Sprite>();
        sprite->m_Rect = Rectf(0, 0, shape.width, shape.height);
        sprite->m_PixelsToUnits = shape.pixelsPerUnit;
        sprite->m_Border = shape.border;
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.texture = texture;
        rd.textureRect = Rectf(shape.atlasLeft, 0, shape.width - shape.trimRight, shape.height);
        rd.vertices = {SpriteVertex{{0, 0, 0}, {0, 0}}, SpriteVertex{{1, 0, 0}, {0, 0}}, SpriteVertex{{0, 1, 0}, {0, 0}}};
        rd.indices = {0, 1, 2};
        sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return Handle<api::Sprite>(sprite);
    }
    zx::Ref<api::Sprite> NewSprite(float width, float height, Vector4f border = Vector4f(0, 0, 0, 0))
    {
        SpriteShape shape;
        shape.width = width;
        shape.height = height;
        shape.border = border;
        return NewSprite(shape);
    }
    // The quads of the last rebuild, as (x min, y min, x max, y max) of positions and of UVs.
    struct Quad
    {
        api::Vector4 pos, uv;
    };
    static std::vector<Quad> Quads()
    {
        const std::vector<api::UIVertex>& v = VertexRecorder::Last();
        std::vector<Quad> quads;
        for (size_t i = 0; i + 3 < v.size(); i += 4)
            quads.push_back({api::Vector4(v[i].position.x, v[i].position.y, v[i + 2].position.x, v[i + 2].position.y),
                             api::Vector4(v[i].uv0.x, v[i].uv0.y, v[i + 2].uv0.x, v[i + 2].uv0.y)});
        return quads;
    }
    static void ExpectBox(const api::Vector4& expected, const api::Vector4& actual, const char* what)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
        EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
        EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
        EXPECT_NEAR(expected.w, actual.w, 1e-4f) << what;
    }
    zx::Ref<api::Canvas> m_Canvas;
};

TEST_F(ImageTest, FillSettingsAreClampedAndRepairedOnLoad)
{
    zx::Ref<Image> image = NewImage("Image");
    image->set_fillAmount(1.7f);
    EXPECT_EQ(1.0f, image->get_fillAmount());
    image->set_fillAmount(-2.0f);
    EXPECT_EQ(0.0f, image->get_fillAmount());

    // A new method resets an origin that would suit it; the same method keeps it.
    image->set_fillMethod(Image::FillMethod::Radial90);
    image->set_fillOrigin(1);
    image->set_fillMethod(Image::FillMethod::Radial180);
    EXPECT_EQ(0, image->get_fillOrigin());
    image->set_fillOrigin(2);
    image->set_fillMethod(Image::FillMethod::Radial180);
    EXPECT_EQ(2, image->get_fillOrigin());

    struct Case
    {
        Image::FillMethod method;
        int32_t origin;
        float amount;
        int32_t expectedOrigin;
        float expectedAmount;
    };
    const Case cases[] = {
        {Image::FillMethod::Vertical, 2, 3.0f, 0, 1.0f},     {Image::FillMethod::Horizontal, 1, -1.0f, 1, 0.0f},
        {Image::FillMethod::Radial90, 3, 0.5f, 3, 0.5f},    {Image::FillMethod::Radial90, 4, 0.5f, 0, 0.5f},
        {Image::FillMethod::Radial360, 4, 0.5f, 0, 0.5f},   {Image::FillMethod::Radial180, -1, 0.5f, 0, 0.5f},
    };
    for (const Case& c : cases)
    {
        image->m_FillMethod = c.method;
        image->m_FillOrigin = c.origin;
        image->m_FillAmount = c.amount;
        image->OnAfterDeserialize();
        EXPECT_EQ(c.expectedOrigin, image->m_FillOrigin) << int(c.method) << " " << c.origin;
        EXPECT_EQ(c.expectedAmount, image->m_FillAmount) << int(c.method) << " " << c.origin;
    }
}

TEST_F(ImageTest, NativeSizeAndDensityFollowTheOwnSpriteAndTheCanvasReference)
{
    zx::Ref<Image> image = NewImage("Image");
    EXPECT_EQ(0.0f, image->get_preferredWidth());
    image->SetNativeSize(); // no sprite: nothing happens
    EXPECT_FLOAT_EQ(100.0f, image->get_rectTransform()->get_sizeDelta().x);

    image->set_sprite(NewSprite(200, 100));
    image->SetNativeSize();
    EXPECT_FLOAT_EQ(200.0f, image->get_rectTransform()->get_sizeDelta().x);
    EXPECT_FLOAT_EQ(100.0f, image->get_rectTransform()->get_sizeDelta().y);

    m_Canvas->set_referencePixelsPerUnit(50.0f);
    EXPECT_FLOAT_EQ(2.0f, image->get_pixelsPerUnit());
    image->SetNativeSize();
    EXPECT_FLOAT_EQ(100.0f, image->get_rectTransform()->get_sizeDelta().x);
    EXPECT_FLOAT_EQ(50.0f, image->get_rectTransform()->get_sizeDelta().y);
    EXPECT_FLOAT_EQ(100.0f, image->get_preferredWidth());

    // The override sprite is shown and sized, but the density stays the own sprite's.
    SpriteShape dense;
    dense.width = 40;
    dense.height = 20;
    dense.pixelsPerUnit = 400;
    dense.border = Vector4f(4, 2, 6, 8);
    image->set_overrideSprite(NewSprite(dense));
    EXPECT_FLOAT_EQ(2.0f, image->get_pixelsPerUnit());
    EXPECT_FLOAT_EQ(20.0f, image->get_preferredWidth());
    image->set_type(Image::Type::Sliced);
    EXPECT_FLOAT_EQ(5.0f, image->get_preferredWidth());
    EXPECT_FLOAT_EQ(5.0f, image->get_preferredHeight());
    EXPECT_TRUE(image->get_hasBorder());
    EXPECT_EQ(-1.0f, image->get_flexibleWidth());
}

TEST_F(ImageTest, AlphaHitTestSamplesTheSpriteAndForgivesUnreadableTextures)
{
    zx::Ref<Image> image = NewImage("Image");
    image->set_sprite(NewSprite(8, 8));
    image->set_eventAlphaThreshold(0.5f);
    // The canvas takes the screen's size and place.
    UI::GetCanvasManager().UpdateCanvasRectTransform();
    // The image spans screen x 110..210 around the centre 160; the sprite's left half is clear.
    EXPECT_FALSE(image->IsRaycastLocationValid(api::Vector2(135, 240), nullptr));
    EXPECT_TRUE(image->IsRaycastLocationValid(api::Vector2(185, 240), nullptr));

    // Sliced, a point in either border samples the sprite's own border there: clear at the left, opaque at the
    // right.
    image->set_sprite(NewSprite(8, 8, Vector4f(2, 2, 2, 2)));
    image->set_type(Image::Type::Sliced);
    EXPECT_FALSE(image->IsRaycastLocationValid(api::Vector2(111, 240), nullptr));
    EXPECT_TRUE(image->IsRaycastLocationValid(api::Vector2(209, 240), nullptr));
    image->set_type(Image::Type::Simple);

    // An override sprite without an own sprite maps with its own rectangle.
    image->set_sprite(nullptr);
    image->set_overrideSprite(NewSprite(16, 16));
    EXPECT_FALSE(image->IsRaycastLocationValid(api::Vector2(135, 240), nullptr));
    EXPECT_TRUE(image->IsRaycastLocationValid(api::Vector2(185, 240), nullptr));
    image->set_overrideSprite(nullptr);

    SpriteShape unreadable;
    unreadable.width = unreadable.height = 8;
    unreadable.readable = false;
    image->set_sprite(NewSprite(unreadable));
    LogCapture log;
    image->set_eventAlphaThreshold(1.0f);
    EXPECT_TRUE(image->IsRaycastLocationValid(api::Vector2(135, 240), nullptr));
    EXPECT_EQ(0u, log.Count());

    image->set_eventAlphaThreshold(0.5f);
    EXPECT_TRUE(image->IsRaycastLocationValid(api::Vector2(135, 240), nullptr));
    ASSERT_EQ(1u, log.Count());
    const std::string& text = log.Entries()[0].text;
    EXPECT_EQ(0u, text.find("Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot be read. "
                            "Texture '")) << text;
    EXPECT_NE(std::string::npos, text.find("is not readable")) << text;
    EXPECT_NE(std::string::npos, text.find(" Also make sure to disable sprite packing for this sprite.")) << text;
}

TEST_F(ImageTest, SimpleAndSlicedQuads)
{
    zx::Ref<Image> image = NewImage("Image", api::Vector2(200, 100));
    Update();
    ASSERT_EQ(1u, Quads().size()); // no sprite: the graphic's quad
    ExpectBox(api::Vector4(-100, -50, 100, 50), Quads()[0].pos, "plain");

    image->set_sprite(NewSprite(64, 64));
    image->set_preserveAspect(true);
    Update();
    ASSERT_EQ(1u, Quads().size());
    ExpectBox(api::Vector4(-50, -50, 50, 50), Quads()[0].pos, "aspect kept, centred");
    ExpectBox(api::Vector4(0, 0, 1, 1), Quads()[0].uv, "aspect kept, centred");

    // Sliced without a border: one quad, the aspect ignored.
    image->set_type(Image::Type::Sliced);
    Update();
    ASSERT_EQ(1u, Quads().size());
    ExpectBox(api::Vector4(-100, -50, 100, 50), Quads()[0].pos, "sliced without border");

    image->set_sprite(NewSprite(32, 32, Vector4f(8, 8, 8, 8)));
    Update();
    std::vector<Quad> q = Quads();
    ASSERT_EQ(9u, q.size());
    ExpectBox(api::Vector4(-100, -50, -92, -42), q[0].pos, "bottom-left corner unstretched");
    ExpectBox(api::Vector4(0, 0, 0.25f, 0.25f), q[0].uv, "bottom-left corner unstretched");
    ExpectBox(api::Vector4(-92, -42, 92, 42), q[4].pos, "centre");
    ExpectBox(api::Vector4(0.25f, 0.25f, 0.75f, 0.75f), q[4].uv, "centre");
    ExpectBox(api::Vector4(92, 42, 100, 50), q[8].pos, "top-right corner");

    image->set_fillCenter(false);
    Update();
    EXPECT_EQ(32u, VertexRecorder::Last().size());

    // Narrower than its borders: they shrink in proportion, the middle column has no width.
    image->set_fillCenter(true);
    image->set_sprite(NewSprite(32, 32, Vector4f(12, 8, 4, 8)));
    image->get_rectTransform()->set_sizeDelta(api::Vector2(8, 100));
    Update();
    q = Quads();
    ASSERT_EQ(9u, q.size());
    EXPECT_FLOAT_EQ(-4.0f, q[0].pos.x);
    EXPECT_FLOAT_EQ(2.0f, q[0].pos.z);
    EXPECT_FLOAT_EQ(2.0f, q[3].pos.x);
    EXPECT_FLOAT_EQ(2.0f, q[3].pos.z);
    EXPECT_FLOAT_EQ(4.0f, q[8].pos.z);
}

TEST_F(ImageTest, TiledQuadsCutTheLastTileAndCapTheCount)
{
    zx::Ref<Image> image = NewImage("Image", api::Vector2(250, 100));
    // 64 pixels at 64 per unit against the canvas's 100: tiles of 100 units.
    SpriteShape tile;
    tile.width = tile.height = 64;
    tile.pixelsPerUnit = 64;
    image->set_sprite(NewSprite(tile));
    image->set_type(Image::Type::Tiled);
    Update();
    std::vector<Quad> q = Quads();
    ASSERT_EQ(3u, q.size());
    ExpectBox(api::Vector4(-125, -50, -25, 50), q[0].pos, "first tile");
    ExpectBox(api::Vector4(75, -50, 125, 50), q[2].pos, "last tile, cut");
    ExpectBox(api::Vector4(0, 0, 0.5f, 1), q[2].uv, "last tile, cut");

    image->set_sprite(NewSprite(1, 1));
    Update();
    EXPECT_EQ(100u * 100u * 4u, VertexRecorder::Last().size());

    // A border on one side only: both edge strips and all four corners, some of them empty.
    // 16 border pixels are 25 units, the rest tiles by 75.
    tile.border = Vector4f(16, 0, 0, 0);
    image->set_sprite(NewSprite(tile));
    Update();
    q = Quads();
    ASSERT_EQ(3u + 2u + 2u * 3u + 4u, q.size());
    ExpectBox(api::Vector4(-100, -50, -25, 50), q[0].pos, "first tile after the border");
    ExpectBox(api::Vector4(-125, -50, -100, 50), q[3].pos, "left edge");
    ExpectBox(api::Vector4(125, -50, 125, 50), q[4].pos, "right edge, empty");
}

// Borders on the right and at the top only: the tiles start at the lower left and stop short of those
// borders, whose strips and corners take the sprite's outer UVs.
TEST_F(ImageTest, TiledBordersOnTheRightAndTopFrameTheTiles)
{
    zx::Ref<Image> image = NewImage("Image", api::Vector2(250, 100));
    SpriteShape tile;
    tile.width = tile.height = 64;
    tile.pixelsPerUnit = 64;
    tile.border = Vector4f(0, 0, 16, 16); // 25 units; the inner 48 pixels tile by 75
    image->set_sprite(NewSprite(tile));
    image->set_type(Image::Type::Tiled);
    Update();
    const std::vector<Quad> q = Quads();
    ASSERT_EQ(3u + 2u + 2u * 3u + 4u, q.size());
    ExpectBox(api::Vector4(-125, -50, -50, 25), q[0].pos, "first tile");
    ExpectBox(api::Vector4(25, -50, 100, 25), q[2].pos, "last tile, whole");
    ExpectBox(api::Vector4(0, 0, 0.75f, 0.75f), q[2].uv, "last tile, whole");
    ExpectBox(api::Vector4(100, -50, 125, 25), q[4].pos, "right strip");
    ExpectBox(api::Vector4(0.75f, 0, 1, 0.75f), q[4].uv, "right strip");
    ExpectBox(api::Vector4(-125, 25, -50, 50), q[6].pos, "top strip over the first tile");
    ExpectBox(api::Vector4(0, 0.75f, 0.75f, 1), q[6].uv, "top strip over the first tile");
    ExpectBox(api::Vector4(-125, -50, -125, -50), q[11].pos, "bottom left corner, empty");
    ExpectBox(api::Vector4(100, -50, 125, -50), q[12].pos, "bottom right corner, flat");
    ExpectBox(api::Vector4(-125, 25, -125, 50), q[13].pos, "top left corner, thin");
    ExpectBox(api::Vector4(100, 25, 125, 50), q[14].pos, "top right corner");
    ExpectBox(api::Vector4(0.75f, 0.75f, 1, 1), q[14].uv, "top right corner");
}

// Past 100 tiles along either axis the tiles grow so that each axis holds 100, the other axis too; at
// exactly 100 they keep their size.
TEST_F(ImageTest, TilesPastTheCapOnOneAxisGrowOnBoth)
{
    // A 3-pixel sprite with a 1-pixel border all round: 1-unit tiles inside 1-unit borders.
    zx::Ref<Image> image = NewImage("Image");
    image->set_sprite(NewSprite(3, 3, Vector4f(1, 1, 1, 1)));
    image->set_type(Image::Type::Tiled);
    const struct
    {
        api::Vector2 size;
        size_t columns, rows;
        api::Vector4 firstTile, lastTile;
    } cases[] = {
        {api::Vector2(202, 52), 100, 100, api::Vector4(-100, -25, -98, -24.5f), api::Vector4(98, 24.5f, 100, 25)},
        {api::Vector2(52, 202), 100, 100, api::Vector4(-25, -100, -24.5f, -98), api::Vector4(24.5f, 98, 25, 100)},
        {api::Vector2(102, 52), 100, 50, api::Vector4(-50, -25, -49, -24), api::Vector4(49, 24, 50, 25)},
    };
    for (const auto& c : cases)
    {
        image->get_rectTransform()->set_sizeDelta(c.size);
        Update();
        const std::vector<Quad> q = Quads();
        const size_t tiles = c.columns * c.rows;
        ASSERT_EQ(tiles + 2u * (c.columns + c.rows) + 4u, q.size()) << c.size.x;
        ExpectBox(c.firstTile, q[0].pos, "first tile");
        ExpectBox(c.lastTile, q[tiles - 1u].pos, "last tile");
    }
}

// A sprite that is part of a larger texture tiles with its own UVs, the cut last tile's UVs cut within them;
// a sliced sprite whose packed rectangle leaves texels out at its right keeps that padding inside its edge.
TEST_F(ImageTest, TilesKeepTheSpritesOwnUVsAndSlicesKeepItsPadding)
{
    zx::Ref<Image> image = NewImage("Image", api::Vector2(250, 100));
    SpriteShape tile;
    tile.width = tile.height = 64;
    tile.pixelsPerUnit = 64;
    tile.atlasLeft = 64; // the sprite is the right half of a 128-wide texture
    image->set_sprite(NewSprite(tile));
    image->set_type(Image::Type::Tiled);
    Update();
    std::vector<Quad> q = Quads();
    ASSERT_EQ(3u, q.size());
    ExpectBox(api::Vector4(0.5f, 0, 1, 1), q[0].uv, "a whole tile");
    ExpectBox(api::Vector4(75, -50, 125, 50), q[2].pos, "last tile, cut");
    ExpectBox(api::Vector4(0.5f, 0, 0.75f, 1), q[2].uv, "last tile, cut within the sprite's UVs");

    SpriteShape padded;
    padded.width = padded.height = 32;
    padded.border = Vector4f(8, 8, 8, 8);
    padded.trimRight = 4; // 4 pixels at 100 per unit, against the canvas's 100: 4 units
    image->set_sprite(NewSprite(padded));
    image->set_type(Image::Type::Sliced);
    image->get_rectTransform()->set_sizeDelta(api::Vector2(200, 100));
    Update();
    q = Quads();
    ASSERT_EQ(9u, q.size());
    EXPECT_NEAR(96.0f, q[8].pos.z, 1e-4f) << "the right column stops at the padding";
    EXPECT_NEAR(-100.0f, q[0].pos.x, 1e-4f) << "no padding at the left";
}

TEST_F(ImageTest, FilledQuadsRevealTheirPart)
{
    zx::Ref<Image> image = NewImage("Image", api::Vector2(100, 100));
    image->set_sprite(NewSprite(64, 64));
    image->set_type(Image::Type::Filled);
    for (int method = 0; method <= 4; ++method)
    {
        image->set_fillMethod(Image::FillMethod(method));
        image->set_fillAmount(0.0005f);
        Update();
        EXPECT_TRUE(VertexRecorder::Last().empty()) << method;
    }
    // From a thousandth on, a sliver shows.
    image->set_fillMethod(Image::FillMethod::Horizontal);
    image->set_fillAmount(0.001f);
    Update();
    ASSERT_EQ(1u, Quads().size());
    ExpectBox(api::Vector4(-50, -50, -49.9f, 50), Quads()[0].pos, "a thousandth");

    image->set_fillMethod(Image::FillMethod::Radial360);
    image->set_fillAmount(1.0f);
    Update();
    ASSERT_EQ(1u, Quads().size());
    ExpectBox(api::Vector4(-50, -50, 50, 50), Quads()[0].pos, "whole dial");

    // A quarter from the bottom, clockwise: the bottom-left quadrant whole.
    image->set_fillAmount(0.25f);
    Update();
    ASSERT_EQ(1u, Quads().size());
    ExpectBox(api::Vector4(-50, -50, 0, 0), Quads()[0].pos, "one quadrant");
    ExpectBox(api::Vector4(0, 0, 0.5f, 0.5f), Quads()[0].uv, "one quadrant");

    image->set_fillMethod(Image::FillMethod::Radial180);
    image->set_fillAmount(0.5f);
    Update();
    ASSERT_EQ(1u, Quads().size());
    ExpectBox(api::Vector4(-50, -50, 0, 50), Quads()[0].pos, "one half");

    image->set_fillMethod(Image::FillMethod::Radial90);
    image->set_fillAmount(0.5f);
    Update();
    ASSERT_EQ(4u, VertexRecorder::Last().size());
    // The wedge's cut corner lies on the diagonal.
    EXPECT_NEAR(50.0f, VertexRecorder::Last()[2].position.x, 1e-3f);
    EXPECT_NEAR(50.0f, VertexRecorder::Last()[2].position.y, 1e-3f);
    EXPECT_NEAR(50.0f, VertexRecorder::Last()[3].position.y, 1e-3f);

    image->set_fillMethod(Image::FillMethod::Horizontal);
    image->set_fillOrigin(1);
    Update();
    ASSERT_EQ(1u, Quads().size());
    ExpectBox(api::Vector4(0, -50, 50, 50), Quads()[0].pos, "right half");
    ExpectBox(api::Vector4(0.5f, 0, 1, 1), Quads()[0].uv, "right half");

    image->set_fillOrigin(3); // unchecked: acts as the left edge
    Update();
    ASSERT_EQ(1u, Quads().size());
    ExpectBox(api::Vector4(-50, -50, 0, 50), Quads()[0].pos, "left half");
    ExpectBox(api::Vector4(0, 0, 0.5f, 1), Quads()[0].uv, "left half");

    // The fill works inside the aspect-kept rectangle.
    image->get_rectTransform()->set_sizeDelta(api::Vector2(200, 100));
    image->set_preserveAspect(true);
    Update();
    ASSERT_EQ(1u, Quads().size());
    ExpectBox(api::Vector4(-50, -50, 0, 50), Quads()[0].pos, "aspect kept, left half");
}

TEST_F(ImageTest, SpritesWithoutPixelsDrawNothing)
{
    zx::Ref<Image> image = NewImage("Image");
    image->set_sprite(NewSprite(0, 50));
    for (Image::Type type : {Image::Type::Simple, Image::Type::Filled})
    {
        image->set_type(type);
        Update();
        EXPECT_TRUE(VertexRecorder::Last().empty()) << int(type);
    }
    // A texture rectangle of no size has nothing to sample: the hit counts.
    image->set_eventAlphaThreshold(0.5f);
    EXPECT_TRUE(image->IsRaycastLocationValid(api::Vector2(160, 240), nullptr));
}
} // namespace

namespace
{
// Each fill origin and both turning directions: the part revealed turns with the origin, and against the
// clock it is the mirror of the clockwise part.
TEST_F(ImageTest, FillOriginsAndTheTurningDirectionChooseThePartRevealed)
{
    zx::Ref<Image> image = NewImage("Image", api::Vector2(100, 100));
    image->set_sprite(NewSprite(64, 64));
    image->set_type(Image::Type::Filled);
    const struct
    {
        Image::FillMethod method;
        int32_t origin;
        bool clockwise;
        float amount;
        api::Vector4 box;
    } cases[] = {
        {Image::FillMethod::Vertical, 0, true, 0.5f, {-50, -50, 50, 0}},
        {Image::FillMethod::Vertical, 1, true, 0.5f, {-50, 0, 50, 50}},
        {Image::FillMethod::Horizontal, 0, true, 0.25f, {-50, -50, -25, 50}},
        {Image::FillMethod::Horizontal, 1, true, 0.25f, {25, -50, 50, 50}},
        {Image::FillMethod::Radial360, 0, false, 0.25f, {0, -50, 50, 0}},
        {Image::FillMethod::Radial360, 1, true, 0.25f, {0, -50, 50, 0}},
        {Image::FillMethod::Radial360, 1, false, 0.25f, {0, 0, 50, 50}},
        {Image::FillMethod::Radial360, 2, true, 0.25f, {0, 0, 50, 50}},
        {Image::FillMethod::Radial360, 2, false, 0.25f, {-50, 0, 0, 50}},
        {Image::FillMethod::Radial360, 3, true, 0.25f, {-50, 0, 0, 50}},
        {Image::FillMethod::Radial360, 3, false, 0.25f, {-50, -50, 0, 0}},
        {Image::FillMethod::Radial180, 0, false, 0.5f, {0, -50, 50, 50}},
        {Image::FillMethod::Radial180, 1, true, 0.5f, {-50, 0, 50, 50}},
        {Image::FillMethod::Radial180, 2, true, 0.5f, {0, -50, 50, 50}},
        {Image::FillMethod::Radial180, 3, true, 0.5f, {-50, -50, 50, 0}},
        {Image::FillMethod::Radial180, 3, false, 0.5f, {-50, 0, 50, 50}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                          << " clockwise " << c.clockwise);
        image->set_fillMethod(c.method);
        image->set_fillOrigin(c.origin);
        image->set_fillClockwise(c.clockwise);
        image->set_fillAmount(c.amount);
        Update();
        ASSERT_EQ(1u, Quads().size());
        ExpectBox(c.box, Quads()[0].pos, "revealed part");
    }
}
} // namespace

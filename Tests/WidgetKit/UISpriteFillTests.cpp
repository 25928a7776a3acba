// Sprite fills against hand-computed corner lists: simple, sliced, tiled, the filled bar and radial cuts, the
// advanced nine-slice, the vertex colour, the quad limit and stored values out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"
#include "WidgetKit/Widgets/UISpriteFill.h"

namespace
{
using kit::SpriteAdvancedType;
using kit::SpriteFillDirection;
using kit::SpriteFillInput;
using kit::SpriteFlip;
using kit::SpriteType;
using kit::UISpriteFill;

struct SpriteFillCorner
{
    float x, y, u, v;
};

class UISpriteFillTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last. The reset on both sides keeps the
        // fill's own state, such as whether it has warned about the quad limit, from passing
        // between tests.
        ScriptApiFixture::SetUp();
        UISpriteFill::ResetForTests();
        verts = zx::New<kit::BetterList<api::Vector3>>();
        uvs = zx::New<kit::BetterList<api::Vector2>>();
        cols = zx::New<kit::BetterList<api::Color32>>();
    }
    void TearDown() override
    {
        UISpriteFill::ResetForTests();
        ScriptApiFixture::TearDown();
    }

    // A record over `dims` with the whole texture as outer and inner rectangle.
    static SpriteFillInput Input(SpriteType type, api::Vector4 dims)
    {
        // hasTexture and the texture's size are left at their defaults; tests of the tiled and
        // advanced fills set them, as those fills draw nothing without a texture.
        SpriteFillInput in;
        in.type = type;
        in.dimensions = dims;
        in.outerUV = api::Rect(0, 0, 1, 1);
        in.innerUV = api::Rect(0, 0, 1, 1);
        in.color = api::Color32(255, 255, 255, 255);
        return in;
    }

    void Run(const SpriteFillInput& in)
    {
        // Fill appends to the lists, so they are emptied for each run. A failing ASSERT leaves
        // only this helper; the test that called it goes on.
        verts->Clear();
        uvs->Clear();
        cols->Clear();
        UISpriteFill::Fill(in, verts, uvs, cols);
        ASSERT_EQ(verts->size, uvs->size);
        ASSERT_EQ(verts->size, cols->size);
        ASSERT_EQ(0, verts->size % 4);
    }
    int Quads() const { return verts->size / 4; }
    SpriteFillCorner Corner(int index)
    {
        const api::Vector3 p = (*verts)[index];
        const api::Vector2 t = (*uvs)[index];
        return {p.x, p.y, t.x, t.y};
    }
    // The four corners of quad q, positions and texture coordinates.
    void ExpectQuad(int q, std::vector<SpriteFillCorner> expected, float tolerance = 1e-5f)
    {
        // Stops before the corners of a missing quad are read, which would run past the end of the
        // lists.
        ASSERT_LT(q, Quads());
        for (int i = 0; i < 4; ++i)
        {
            const SpriteFillCorner c = Corner(q * 4 + i);
            EXPECT_NEAR(expected[i].x, c.x, tolerance) << "quad " << q << " corner " << i;
            EXPECT_NEAR(expected[i].y, c.y, tolerance) << "quad " << q << " corner " << i;
            EXPECT_NEAR(expected[i].u, c.u, tolerance) << "quad " << q << " corner " << i << " u";
            EXPECT_NEAR(expected[i].v, c.v, tolerance) << "quad " << q << " corner " << i << " v";
        }
    }
    // A quad over a rectangle: x0 … x1, y0 … y1 with texture u0 … u1, v0 … v1.
    void ExpectRect(int q, float x0, float x1, float y0, float y1, float u0, float u1, float v0, float v1)
    {
        // With x0 < x1 and y0 < y1 the corners go bottom left, top left, top right, bottom right.
        // Mirrored textures and crossed quads are expressed by giving a pair in reverse.
        ExpectQuad(q, {{x0, y0, u0, v0}, {x0, y1, u0, v1}, {x1, y1, u1, v1}, {x1, y0, u1, v0}});
    }

    zx::Ref<kit::BetterList<api::Vector3>> verts;
    zx::Ref<kit::BetterList<api::Vector2>> uvs;
    zx::Ref<kit::BetterList<api::Color32>> cols;
};

const api::Vector4 kCentredSprite(-50, -25, 50, 25);

TEST_F(UISpriteFillTest, SimpleQuadMirroringAndTheZeroBorderSlice)
{
    SpriteFillInput in = Input(SpriteType::Simple, kCentredSprite);
    Run(in);
    ASSERT_EQ(1, Quads());
    ExpectQuad(0, {{-50, -25, 0, 0}, {-50, 25, 0, 1}, {50, 25, 1, 1}, {50, -25, 1, 0}});
    EXPECT_EQ(0.0f, (*verts)[0].z);

    struct FlipCase
    {
        SpriteFlip flip;
        float u0, v0, u1, v1;
    };
    for (const FlipCase& f : {FlipCase{SpriteFlip::Horizontally, 1, 0, 0, 1}, FlipCase{SpriteFlip::Vertically, 0, 1, 1, 0},
                              FlipCase{SpriteFlip::Both, 1, 1, 0, 0}, FlipCase{static_cast<SpriteFlip>(9), 0, 0, 1, 1}})
    {
        // Mirroring swaps only the texture coordinates while the positions stay; the flip value 9
        // is drawn as if there were no flip.
        in.flip = f.flip;
        Run(in);
        ExpectRect(0, -50, 50, -25, 25, f.u0, f.u1, f.v0, f.v1);
    }

    // A sliced fill without a border is exactly the simple quad.
    in.flip = SpriteFlip::Nothing;
    in.type = SpriteType::Sliced;
    Run(in);
    ASSERT_EQ(1, Quads());
    ExpectQuad(0, {{-50, -25, 0, 0}, {-50, 25, 0, 1}, {50, 25, 1, 1}, {50, -25, 1, 0}});
}

TEST_F(UISpriteFillTest, SlicedLinesOrderAndHiddenCentre)
{
    SpriteFillInput in = Input(SpriteType::Sliced, kCentredSprite);
    in.border = api::Vector4(10, 10, 10, 10);
    in.innerUV = api::Rect(0.1f, 0.2f, 0.8f, 0.6f);
    Run(in);
    ASSERT_EQ(9, Quads());
    const float xs[] = {-50, -40, 40, 50};
    const float ys[] = {-25, -15, 15, 25};
    const float us[] = {0, 0.1f, 0.9f, 1};
    const float vs[] = {0, 0.2f, 0.8f, 1};
    // Quads come column by column from the left, each from bottom to top, so column x and row y
    // are quad x * 3 + y.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            ExpectRect(x * 3 + y, xs[x], xs[x + 1], ys[y], ys[y + 1], us[x], us[x + 1], vs[y], vs[y + 1]);

    // The centre is quad 4 of the nine; without it the quads after it move up by one.
    in.centerType = SpriteAdvancedType::Invisible;
    Run(in);
    ASSERT_EQ(8, Quads());
    ExpectRect(3, -40, 40, -25, -15, 0.1f, 0.9f, 0, 0.2f); // the middle column's bottom
    ExpectRect(4, -40, 40, 15, 25, 0.1f, 0.9f, 0.8f, 1);   // then straight to its top

    // Pixel size scales the borders.
    in.centerType = SpriteAdvancedType::Sliced;
    in.pixelSize = 2.0f;
    Run(in);
    ExpectRect(0, -50, -30, -25, -5, 0, 0.1f, 0, 0.2f);
}

TEST_F(UISpriteFillTest, SlicedMirroredTakesTheRightBorderFirst)
{
    // A 100-pixel-wide image with a left border of 4 and a right border of 12.
    SpriteFillInput in = Input(SpriteType::Sliced, kCentredSprite);
    // Mirrored, the image's right border comes to lie on the left: 12 wide from -50 to -38, its
    // texture going from 1 down to 0.04 + 0.84 = 0.88. The left border's 4 units end up at 46 to
    // 50. Borders of 0 still give rows, only without height, so the count stays at nine.
    in.border = api::Vector4(4, 0, 12, 0);
    in.innerUV = api::Rect(0.04f, 0, 0.84f, 1);
    in.flip = SpriteFlip::Horizontally;
    Run(in);
    ASSERT_EQ(9, Quads());
    ExpectRect(0, -50, -38, -25, -25, 1, 0.88f, 0, 0); // zero-height bottom row
    ExpectRect(1, -50, -38, -25, 25, 1, 0.88f, 0, 1);
    ExpectRect(7, 46, 50, -25, 25, 0.04f, 0, 0, 1);

    in.flip = SpriteFlip::Vertically;
    in.border = api::Vector4(0, 4, 0, 12);
    in.innerUV = api::Rect(0, 0.04f, 1, 0.84f);
    Run(in);
    // The vertical flip puts the top border of 12 at the bottom, -25 to -13. With no left border
    // the first column has no width, so x and u do not change across it.
    ExpectRect(0, -50, -50, -25, -13, 0, 0, 1, 0.88f);
}

TEST_F(UISpriteFillTest, TiledFromTheBottomLeftCuttingTheLastColumnAndRow)
{
    SpriteFillInput in = Input(SpriteType::Tiled, api::Vector4(0, 0, 100, 50));
    in.hasTexture = true;
    in.textureWidth = 32;
    in.textureHeight = 32;
    // 100 / 32 needs four columns, the last 100 - 96 = 4 wide, and 50 / 32 two rows, the upper one
    // 18 high. Cut tiles cut the texture as well: 4 / 32 = 0.125 and 18 / 32 = 0.5625.
    Run(in);
    ASSERT_EQ(8, Quads());
    ExpectRect(0, 0, 32, 0, 32, 0, 1, 0, 1);
    ExpectRect(3, 96, 100, 0, 32, 0, 0.125f, 0, 1);
    ExpectRect(4, 0, 32, 32, 50, 0, 1, 0, 0.5625f);
    ExpectRect(7, 96, 100, 32, 50, 0, 0.125f, 0, 0.5625f);

    // Mirrored in x: each tile runs from the inner rectangle's right edge.
    in.flip = SpriteFlip::Horizontally;
    Run(in);
    ExpectRect(3, 96, 100, 0, 32, 1, 0.875f, 0, 1);

    // A tile 1.5 wide (half of a 3-pixel texture), no texture, or a NaN tile: nothing.
    in.flip = SpriteFlip::Nothing;
    in.textureWidth = 3;
    in.innerUV = api::Rect(0, 0, 0.5f, 1);
    Run(in);
    EXPECT_EQ(0, Quads());
    in.textureWidth = 32;
    in.innerUV = api::Rect(0, 0, 1, 1);
    in.hasTexture = false;
    Run(in);
    EXPECT_EQ(0, Quads());
    in.hasTexture = true;
    in.pixelSize = std::numeric_limits<float>::quiet_NaN();
    Run(in);
    EXPECT_EQ(0, Quads());
}

TEST_F(UISpriteFillTest, DrawingColour)
{
    struct ColourCase
    {
        api::Color color;
        float alpha;
        bool premultiplied, linear;
        api::Color32 expected;
    };
    // Channels are cut off, not rounded: 0.5 x 255 = 127.5 gives 127. The linear conversion leaves
    // alpha alone, so the fifth case has 55 in its colours but keeps 127 in alpha.
    const ColourCase cases[] = {
        {{1, 1, 1, 1}, 0.5f, true, false, {127, 127, 127, 127}},
        {{1, 1, 1, 1}, 0.5f, false, false, {255, 255, 255, 127}},
        {{1, 0.5f, 0, 0.2f}, 1.0f, true, false, {255, 127, 0, 255}},    // the colour's own alpha is not used
        {{0.5f, 0.5f, 0.5f, 1}, 1.0f, false, true, {55, 55, 55, 255}},  // 0.5^2.2 = 0.2176
        {{1, 1, 1, 1}, 0.5f, true, true, {55, 55, 55, 127}},            // premultiplied, then linear
        {{2, -1, 0.5f, 1}, 3.0f, false, false, {255, 0, 127, 255}},     // clamped
    };
    for (const ColourCase& c : cases)
    {
        const api::Color32 got = UISpriteFill::DrawingColor(c.color, c.alpha, c.premultiplied, c.linear);
        EXPECT_EQ(c.expected.r, got.r);
        EXPECT_EQ(c.expected.g, got.g);
        EXPECT_EQ(c.expected.b, got.b);
        EXPECT_EQ(c.expected.a, got.a);
    }

    // Every fill writes the record's colour four times per quad.
    SpriteFillInput in = Input(SpriteType::Sliced, kCentredSprite);
    in.border = api::Vector4(10, 10, 10, 10);
    in.color = api::Color32(1, 2, 3, 4);
    Run(in);
    for (int i = 0; i < cols->size; ++i)
        EXPECT_EQ(3, (*cols)[i].b);
}

TEST_F(UISpriteFillTest, FilledBars)
{
    SpriteFillInput in = Input(SpriteType::Filled, api::Vector4(0, 0, 100, 20));
    in.fillAmount = 0.0005f;
    for (int d = 0; d <= 4; ++d)
    {
        in.fillDirection = static_cast<SpriteFillDirection>(d);
        Run(in);
        EXPECT_EQ(0, Quads()) << "direction " << d;
    }

    // A quarter of the width takes a quarter of the texture: the picture is cut, not squeezed.
    // Inverted, the fill starts from the other end, so 75 to 100 is drawn.
    in.fillAmount = 0.25f;
    in.fillDirection = SpriteFillDirection::Horizontal;
    Run(in);
    ASSERT_EQ(1, Quads());
    ExpectRect(0, 0, 25, 0, 20, 0, 0.25f, 0, 1);
    in.invert = true;
    Run(in);
    ExpectRect(0, 75, 100, 0, 20, 0.75f, 1, 0, 1);

    // invert is still set here, so the vertical bar hangs from the top: the upper quarter of 20 is
    // 15 to 20.
    in.fillDirection = SpriteFillDirection::Vertical;
    Run(in);
    ExpectRect(0, 0, 100, 15, 20, 0, 1, 0.75f, 1);
    in.invert = false;
    Run(in);
    ExpectRect(0, 0, 100, 0, 5, 0, 1, 0, 0.25f);

    // A direction outside the five draws nothing.
    in.fillDirection = static_cast<SpriteFillDirection>(5);
    Run(in);
    EXPECT_EQ(0, Quads());
}

TEST_F(UISpriteFillTest, RadialNinety)
{
    SpriteFillInput in = Input(SpriteType::Filled, api::Vector4(0, 0, 1, 1));
    in.fillDirection = SpriteFillDirection::Radial90;
    in.fillAmount = 0.25f;
    // A quarter of 90° is 22.5°, measured at the bottom-left corner up from the bottom edge; the
    // cut meets the right side at the height tan 22.5°. Two corners coincide there, so the quad is
    // drawn as a triangle.
    const float t = 0.41421f; // tan 22.5°
    Run(in);
    ASSERT_EQ(1, Quads());
    ExpectQuad(0, {{0, 0, 0, 0}, {1, t, 1, t}, {1, t, 1, t}, {1, 0, 1, 0}});

    in.invert = true;
    Run(in);
    ASSERT_EQ(1, Quads());
    ExpectQuad(0, {{0, 0, 0, 0}, {0, 1, 0, 1}, {t, 1, t, 1}, {t, 1, t, 1}});

    // 0.9995 is whole only when not inverted.
    in.fillAmount = 0.9995f;
    in.invert = false;
    Run(in);
    ExpectRect(0, 0, 1, 0, 1, 0, 1, 0, 1);
    // Inverted, the amount 0.9995 still leaves a gap of 0.0005 x 90° above the bottom edge, a
    // height of about 0.0008 at the right side.
    in.invert = true;
    Run(in);
    ASSERT_EQ(1, Quads());
    EXPECT_GT(Corner(3).y, 0.0f);
    EXPECT_LT(Corner(3).y, 0.01f);

    // Mirroring moves the texture, not the wedge.
    in.fillAmount = 0.25f;
    in.invert = false;
    in.flip = SpriteFlip::Horizontally;
    Run(in);
    ExpectQuad(0, {{0, 0, 1, 0}, {1, t, 0, t}, {1, t, 0, t}, {1, 0, 0, 0}});
}

TEST_F(UISpriteFillTest, RadialHalfAndFull)
{
    SpriteFillInput in = Input(SpriteType::Filled, api::Vector4(0, 0, 1, 1));
    in.fillDirection = SpriteFillDirection::Radial180;
    // Each half gets twice the amount, less 1 for the half that fills second, held within 0 and 1.
    // At 0.25 the left half gets 0.5 and the right nothing; at 0.75 the left is whole and the
    // right gets 0.5.
    in.fillAmount = 0.25f;
    Run(in);
    ASSERT_EQ(1, Quads()) << "the right half's fraction is 0";
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(Corner(i).x, 0.5f);

    in.fillAmount = 0.75f;
    Run(in);
    ASSERT_EQ(2, Quads());
    ExpectRect(0, 0, 0.5f, 0, 1, 0, 0.5f, 0, 1);
    EXPECT_FALSE(Corner(4).x == 0.5f && Corner(5).y == 1.0f && Corner(6).x == 1.0f && Corner(6).y == 1.0f &&
                 Corner(7).y == 0.0f)
        << "the right half is cut";
    in.invert = true;
    in.fillAmount = 0.25f;
    Run(in);
    ASSERT_EQ(1, Quads()) << "inverted, the right half fills first";
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(Corner(i).x, 0.5f);
    in.invert = false;

    // Radial 360 at 0.3: bottom-left cut at 0.2 (18° about the centre), then top-left whole.
    in.fillDirection = SpriteFillDirection::Radial360;
    // 0.3 x 4 = 1.2 quadrants: the top-left one fills first and is whole, and the bottom-left one
    // gets the remaining 0.2. The quads are nevertheless written bottom-left first.
    in.fillAmount = 0.3f;
    Run(in);
    ASSERT_EQ(2, Quads());
    // The cut runs 18° below the horizontal through the centre and meets the left side at 0.5 -
    // 0.5 x 0.325 = 0.3375.
    const float y = 0.5f - 0.5f * std::tan(0.2f * 1.5707964f);
    ExpectQuad(0, {{0, y, 0, y}, {0, 0.5f, 0, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, y, 0, y}});
    ExpectRect(1, 0, 0.5f, 0.5f, 1, 0, 0.5f, 0.5f, 1);

    // Inverted, the top-right quadrant fills first.
    in.invert = true;
    in.fillAmount = 0.25f;
    Run(in);
    ASSERT_EQ(1, Quads());
    ExpectRect(0, 0.5f, 1, 0.5f, 1, 0.5f, 1, 0.5f, 1);

    // Amount 1: one whole quad for every radial direction.
    in.fillAmount = 1.0f;
    // A single quad takes the place of the two halves or four quadrants a full fill could be made
    // of; invert is still set and makes no difference.
    for (SpriteFillDirection d : {SpriteFillDirection::Radial90, SpriteFillDirection::Radial180, SpriteFillDirection::Radial360})
    {
        in.fillDirection = d;
        Run(in);
        ASSERT_EQ(1, Quads());
        ExpectRect(0, 0, 1, 0, 1, 0, 1, 0, 1);
    }
}

class UIAdvancedFillTest : public UISpriteFillTest
{
protected:
    // A 16 × 16 texture, the whole image as its tile, borders of 10.
    static SpriteFillInput Advanced(api::Vector4 dims)
    {
        // The outer and inner texture rectangles are the same here, so the border cells sample a
        // strip without width or height; that is why their expected coordinates read 0 to 0 or 1
        // to 1.
        SpriteFillInput in = Input(SpriteType::Advanced, dims);
        in.hasTexture = true;
        in.textureWidth = 16;
        in.textureHeight = 16;
        in.border = api::Vector4(10, 10, 10, 10);
        return in;
    }
    std::vector<float> Snapshot()
    {
        std::vector<float> out;
        for (int i = 0; i < verts->size; ++i)
        {
            out.push_back((*verts)[i].x);
            out.push_back((*verts)[i].y);
            out.push_back((*uvs)[i].x);
            out.push_back((*uvs)[i].y);
        }
        return out;
    }
};

TEST_F(UIAdvancedFillTest, AllSlicedEqualsTheSlicedFill)
{
    SpriteFillInput in = Advanced(kCentredSprite);
    in.innerUV = api::Rect(0.1f, 0.2f, 0.8f, 0.6f);
    in.flip = SpriteFlip::Both;
    Run(in);
    ASSERT_EQ(9, Quads());
    const std::vector<float> advanced = Snapshot();
    in.type = SpriteType::Sliced;
    Run(in);
    EXPECT_EQ(Snapshot(), advanced);

    in.type = SpriteType::Advanced;
    in.centerType = SpriteAdvancedType::Invisible;
    Run(in);
    EXPECT_EQ(8, Quads());
}

TEST_F(UIAdvancedFillTest, EverythingTiled)
{
    SpriteFillInput in = Advanced(api::Vector4(0, 0, 100, 60));
    // Less the borders, the middle is 80 x 40: five tiles of 16 across and three rows of 16, 16
    // and 8. That makes 4 corners, 3 + 3 side tiles, 5 + 5 bottom and top tiles and 15 centre
    // tiles, 35 in all.
    in.centerType = in.leftType = in.rightType = in.bottomType = in.topType = SpriteAdvancedType::Tiled;
    Run(in);
    ASSERT_EQ(35, Quads());
    // Column 0: corner, three left tiles (16, 16, 8 high), corner.
    ExpectRect(0, 0, 10, 0, 10, 0, 0, 0, 0);
    ExpectRect(1, 0, 10, 10, 26, 0, 0, 0, 1);
    ExpectRect(3, 0, 10, 42, 50, 0, 0, 0, 0.5f);
    ExpectRect(4, 0, 10, 50, 60, 0, 0, 1, 1);
    // Column 1: five bottom tiles, the last ending exactly at the cell edge and not cut.
    ExpectRect(9, 74, 90, 0, 10, 0, 1, 0, 0);
    // Then the centre, row by row: its third row is 8 high.
    ExpectRect(10, 10, 26, 10, 26, 0, 1, 0, 1);
    ExpectRect(24, 74, 90, 42, 50, 0, 1, 0, 0.5f);
    ExpectRect(29, 74, 90, 50, 60, 0, 1, 1, 1);
    ExpectRect(34, 90, 100, 50, 60, 1, 1, 1, 1);
}

TEST_F(UIAdvancedFillTest, HiddenSidesNarrowWidgetsAndNoTexture)
{
    SpriteFillInput in = Advanced(api::Vector4(0, 0, 100, 60));
    // leftType covers only the middle of the left column; its two corners stay and become quads 0
    // and 1.
    in.leftType = SpriteAdvancedType::Invisible;
    Run(in);
    ASSERT_EQ(8, Quads());
    ExpectRect(0, 0, 10, 0, 10, 0, 0, 0, 0);
    ExpectRect(1, 0, 10, 50, 60, 0, 0, 1, 1);

    // 12 wide with borders of 10: the middle column runs from 10 back to 2.
    in = Advanced(api::Vector4(0, 0, 12, 60));
    // The right border starts at 12 - 10 = 2, left of where the left one ends. Tiling finds no
    // width to fill and draws nothing, while a sliced part stretches into a crossed quad. The
    // tiled bottom and top therefore go missing: 9 - 2 = 7.
    in.bottomType = in.topType = SpriteAdvancedType::Tiled;
    Run(in);
    EXPECT_EQ(7, Quads());
    ExpectRect(3, 10, 2, 10, 50, 0, 1, 0, 1); // only the centre in the middle column
    in.bottomType = in.topType = SpriteAdvancedType::Sliced;
    Run(in);
    ASSERT_EQ(9, Quads());
    ExpectRect(3, 10, 2, 0, 10, 0, 1, 0, 0); // a crossed bottom quad

    // No texture: nothing, with or without a border.
    in.hasTexture = false;
    Run(in);
    EXPECT_EQ(0, Quads());
    in.border = api::Vector4(0, 0, 0, 0);
    Run(in);
    EXPECT_EQ(0, Quads());
    // A zero border with a texture: the simple quad.
    in.hasTexture = true;
    Run(in);
    ASSERT_EQ(1, Quads());
    ExpectRect(0, 0, 12, 0, 60, 0, 1, 0, 1);

    // A part type out of range draws nothing for that part.
    in = Advanced(api::Vector4(0, 0, 100, 60));
    in.topType = static_cast<SpriteAdvancedType>(7);
    Run(in);
    EXPECT_EQ(8, Quads());
}

TEST_F(UISpriteFillTest, TilingStopsAtTheDrawCallLimitAndWarnsOnce)
{
    LogCapture log;
    // Tiles of 2 x 2 over 100000 x 100000 would come to 2.5 billion quads, so the limit has to end
    // the fill.
    SpriteFillInput tiled = Input(SpriteType::Tiled, api::Vector4(0, 0, 100000, 100000));
    tiled.hasTexture = true;
    tiled.textureWidth = 2;
    tiled.textureHeight = 2;
    SpriteFillInput advanced = tiled;
    advanced.type = SpriteType::Advanced;
    advanced.border = api::Vector4(1, 1, 1, 1);
    advanced.textureWidth = advanced.textureHeight = 0; // tile raised to 1
    advanced.centerType = SpriteAdvancedType::Tiled;
    // Both fills hit the limit, yet one warning is expected: that it was given is remembered from
    // one fill to the next.
    for (const SpriteFillInput& in : {tiled, advanced})
    {
        Run(in);
        EXPECT_EQ(UISpriteFill::kMaxQuads, Quads());
    }
    EXPECT_TRUE(UISpriteFill::LimitWarned());
    EXPECT_EQ(1u, log.CountContaining("Sprite fill stopped at 16249 quads"));

    // Lists that already hold quads: the limit counts this fill's quads only.
    tiled.dimensions = api::Vector4(0, 0, 8, 8);
    // Fill is called without Run, so the lists keep the quads of the fill before. 8 / 2 = 4 tiles
    // each way add 16.
    UISpriteFill::Fill(tiled, verts, uvs, cols);
    EXPECT_EQ(UISpriteFill::kMaxQuads + 16, Quads());
}

TEST_F(UISpriteFillTest, BadStoredValuesStayBoundedAndSafe)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture log;

    SpriteFillInput in = Input(static_cast<SpriteType>(5), kCentredSprite);
    Run(in);
    EXPECT_EQ(0, Quads()) << "type out of range";
    in.type = static_cast<SpriteType>(-1);
    Run(in);
    EXPECT_EQ(0, Quads());

    // The values go into the size, the border and the amount at once. No particular picture is
    // expected, only that Fill returns within the quad limit and, through Run, leaves the three
    // lists equally long and in whole quads.
    for (float bad : {nan, inf, -inf, -1e30f, 1e30f})
    {
        for (SpriteType type : {SpriteType::Simple, SpriteType::Sliced, SpriteType::Tiled, SpriteType::Filled, SpriteType::Advanced})
        {
            for (SpriteFillDirection dir : {SpriteFillDirection::Horizontal, SpriteFillDirection::Radial180, SpriteFillDirection::Radial360})
            {
                SpriteFillInput b = Input(type, api::Vector4(bad, -10, 10, bad));
                b.hasTexture = true;
                b.textureWidth = b.textureHeight = 4;
                b.border = api::Vector4(bad, bad, 3, bad);
                b.fillAmount = bad;
                b.fillDirection = dir;
                b.centerType = b.leftType = b.topType = SpriteAdvancedType::Tiled;
                Run(b);
                EXPECT_LE(Quads(), UISpriteFill::kMaxQuads);
            }
        }
    }
}
} // namespace

// The sprite asset: UVs on load, bounds, padding and UV rectangles, its stored form and the checks a
// loaded sprite passes; outlines traced from its texture and the polygon paths made from them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/SpriteOutline.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Graphics/SpriteFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SpriteTest : public SpriteFixture
{
};

// Signed area by the shoelace formula: the cross products of neighbouring points are summed and
// halved, and the modulo joins the last point to the first. Counter-clockwise paths count positive
// and clockwise ones negative, so a hole wound against its outline subtracts when the two are
// added. The corners (-2, -1), (2, -1), (2, 1), (-2, 1) give four products of 4, in all 16 / 2 =
// 8. An empty path gives 0.
float PolygonArea(const std::vector<Vector2f>& path)
{
    float area = 0.0f;
    for (size_t i = 0; i < path.size(); ++i)
        area += path[i].x * path[(i + 1) % path.size()].y - path[(i + 1) % path.size()].x * path[i].y;
    return area * 0.5f;
}
} // namespace

TEST_F(SpriteTest, UVsOnLoad)
{
    // Bit 7 clear: the loaded (zero) UVs stay and the dirty flag clears.
    Texture2D* texture = MakeTexture(64, 32, [](int, int) { return true; });
    Sprite* keep = Create<Sprite>();
    keep->GetRenderData().texture = texture;
    // The position is off the origin, so UVs computed by mistake would not come out as zero.
    keep->GetRenderData().vertices = {SpriteVertex{{0.5f, 0.25f, 0}, {0, 0}}};
    keep->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(0.0f, keep->GetRenderDataForPlayMode().vertices[0].uv[0]);
    EXPECT_EQ(0.0f, keep->GetRenderDataForPlayMode().vertices[0].uv[1]);
    EXPECT_FALSE(keep->GetRenderDataForPlayMode().uvsDirty);

    // Bit 7 set: u = (x * sx + ox) / W, v = (y * sy + oy) / H.
    Sprite* computed = Create<Sprite>();
    SpriteRenderData& rd = computed->GetRenderData();
    rd.texture = texture;
    rd.settingsRaw = kSpriteGenerateUVs;
    // Ordered as x scale, x offset, y scale, y offset.
    rd.uvTransform = Vector4f(100, 32, 100, 16);
    rd.vertices = {SpriteVertex{{0.16f, -0.08f, 0}, {0, 0}}};
    computed->AwakeFromLoad(kDidLoadFromDisk);
    // (16 + 32) / 64 = 0.75 for u and (-8 + 16) / 32 = 0.25 for v.
    EXPECT_FLOAT_EQ((0.16f * 100 + 32) / 64.0f, rd.vertices[0].uv[0]);
    EXPECT_FLOAT_EQ((-0.08f * 100 + 16) / 32.0f, rd.vertices[0].uv[1]);
    EXPECT_FALSE(rd.uvsDirty);

    // Without a texture the UVs wait, dirty.
    Sprite* waiting = Create<Sprite>();
    waiting->GetRenderData().settingsRaw = kSpriteGenerateUVs;
    waiting->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_TRUE(waiting->GetRenderDataForPlayMode().uvsDirty);

    // ReloadAll only marks: no UV changes until the next awake.
    Sprite::ReloadAll();
    // rd refers to the live data of a sprite that was already up to date, so the mark must have
    // come from ReloadAll.
    EXPECT_TRUE(rd.uvsDirty);
    EXPECT_FLOAT_EQ((0.16f * 100 + 32) / 64.0f, rd.vertices[0].uv[0]);
}

TEST_F(SpriteTest, NonPowerOfTwoTexturesDivideByTheDeviceSizeWithoutNPOT)
{
    // Without support for other sizes, the device holds a texture at the next power of two: 200 x
    // 100 becomes 256 x 128. UVs must then be divided by that size.
    gGraphicsCaps.npot = 0;
    Texture2D* npot = MakeTexture(200, 100, [](int, int) { return true; });
    Texture2D* pot = MakeTexture(256, 128, [](int, int) { return true; });
    // One short of powers of two: no bit in common with the power above, yet not a power of two.
    Texture2D* justShort = MakeTexture(255, 127, [](int, int) { return true; });
    ASSERT_EQ(256, npot->GetGLWidth());
    ASSERT_EQ(128, npot->GetGLHeight());
    ASSERT_EQ(256, justShort->GetGLWidth());
    for (Texture2D* texture : {npot, pot, justShort})
    {
        Sprite* sprite = Create<Sprite>();
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.texture = texture;
        rd.settingsRaw = kSpriteGenerateUVs;
        // The transform is left at its default, which passes positions through, so this vertex
        // lies at pixel (64, 32).
        rd.vertices = {SpriteVertex{{64, 32, 0}, {0, 0}}};
        sprite->AwakeFromLoad(kDidLoadFromDisk);
        // All three textures are 256 x 128 on the device, so they share one result, 0.25 both
        // ways. The data size would give 64 / 200 for the first.
        EXPECT_FLOAT_EQ(64.0f / 256.0f, rd.vertices[0].uv[0]);
        EXPECT_FLOAT_EQ(32.0f / 128.0f, rd.vertices[0].uv[1]);
    }
    // With NPOT allowed the data size divides.
    gGraphicsCaps.npot = 2;
    // Uses the same 200 x 100 texture as before: 100 / 200 = 0.5, where the device size would give
    // 100 / 256. The capability is thus read when the sprite wakes and not when the texture is
    // made.
    Sprite* sprite = Create<Sprite>();
    sprite->GetRenderData().texture = npot;
    sprite->GetRenderData().settingsRaw = kSpriteGenerateUVs;
    sprite->GetRenderData().vertices = {SpriteVertex{{100, 50, 0}, {0, 0}}};
    sprite->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(0.5f, sprite->GetRenderData().vertices[0].uv[0]);
    EXPECT_FLOAT_EQ(0.5f, sprite->GetRenderData().vertices[0].uv[1]);
}

TEST_F(SpriteTest, BoundsPaddingAndUVRectangles)
{
    Sprite* sprite = Create<Sprite>();
    sprite->m_Rect = Rectf(0, 0, 64, 32);
    // The box centre is the offset with its sign turned, in units: (-32, -16) at 100 pixels per
    // unit gives (0.32, 0.16). The box then runs from the pivot at its lower left corner to (0.64,
    // 0.32).
    sprite->m_Offset = Vector2f(-32, -16);
    const AABB bounds = sprite->GetBounds(Vector2f(0, 0));
    EXPECT_NEAR(0.32f, bounds.GetCenter().x, 1e-6f);
    EXPECT_NEAR(0.16f, bounds.GetCenter().y, 1e-6f);
    EXPECT_EQ(0.0f, bounds.GetCenter().z);
    EXPECT_NEAR(0.32f, bounds.GetExtent().x, 1e-6f);
    EXPECT_NEAR(0.16f, bounds.GetExtent().y, 1e-6f);
    // A flat sprite still gets a fixed depth, 0.1 to either side.
    EXPECT_FLOAT_EQ(0.1f, bounds.GetExtent().z);
    // A shift moves the box and keeps its size.
    const AABB shifted = sprite->GetBounds(Vector2f(1, -2));
    // The shift is in units and not in pixels: 0.32 + 1 across and 0.16 - 2 upwards.
    EXPECT_NEAR(1.32f, shifted.GetCenter().x, 1e-6f);
    EXPECT_NEAR(-1.84f, shifted.GetCenter().y, 1e-6f);
    EXPECT_NEAR(0.32f, shifted.GetExtent().x, 1e-6f);
    EXPECT_NEAR(0.16f, shifted.GetExtent().y, 1e-6f);
    // A negative size still gives a positive extent.
    sprite->m_Rect = Rectf(0, 0, -64, 32);
    EXPECT_NEAR(0.32f, sprite->GetBounds().GetExtent().x, 1e-6f);

    // Untrimmed: no padding; without a texture the UV rectangles are the unit square.
    sprite->m_Rect = Rectf(10, 20, 64, 32);
    SpriteRenderData& rd = sprite->GetRenderData();
    // The same place and size as the sprite's rectangle. Its distance from the origin must not be
    // taken for padding.
    rd.textureRect = Rectf(10, 20, 64, 32);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), sprite->GetPadding());
    EXPECT_EQ(Vector4f(0, 0, 1, 1), sprite->GetOuterUVs());
    EXPECT_EQ(Vector4f(0, 0, 1, 1), sprite->GetInnerUVs());

    // Trimmed by (3, 2) left and bottom, (5, 4) right and top; a border equal to the padding gives inner
    // UVs equal to the outer ones.
    rd.texture = MakeTexture(128, 64, [](int, int) { return true; });
    // 56 of 64 columns remain after 3 were cut on the left, so 64 - 3 - 56 = 5 were cut on the
    // right; in the same way 32 - 2 - 26 = 4 at the top.
    rd.textureRect = Rectf(13, 22, 56, 26);
    rd.textureRectOffset = Vector2f(3, 2);
    EXPECT_EQ(Vector4f(3, 2, 5, 4), sprite->GetPadding());
    sprite->m_Border = sprite->GetPadding();
    const Vector4f outer = sprite->GetOuterUVs();
    // The far edges are 13 + 56 = 69 and 22 + 26 = 48, divided by the texture's 128 x 64.
    EXPECT_EQ(Vector4f(13.0f / 128, 22.0f / 64, 69.0f / 128, 48.0f / 64), outer);
    EXPECT_EQ(outer, sprite->GetInnerUVs());
    // A border is measured from the untrimmed rectangle, so the padding comes off first. The left
    // edge moves in by 10 - 3 = 7 to pixel 20, and the top edge comes down by 8 - 4 = 4 from 48 to
    // 44.
    sprite->m_Border = Vector4f(10, 4, 6, 8);
    EXPECT_FLOAT_EQ((13.0f + 10 - 3) / 128, sprite->GetInnerUVs().x);
    EXPECT_FLOAT_EQ((22.0f + 26 - (8 - 4)) / 64, sprite->GetInnerUVs().w);
}

TEST_F(SpriteTest, ChannelMaskKeepsOnlyNormalAndTangentOfTheShader)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    channels.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord1);
    channels.Bind(kShaderChannelTangent, kVertexCompAttrib0);
    // 0x2F is the basic mask 0x0D with two more bits, 0x02 and 0x20, for the normal and the
    // tangent. The second UV set is bound as well but adds no bit.
    EXPECT_EQ(0x2Fu, CalculateSpriteChannelMask(channels));
    // A shader that binds nothing still gets the basic mask, which does not depend on the
    // bindings.
    EXPECT_EQ(0x0Du, CalculateSpriteChannelMask(ChannelAssigns()));
}

TEST_F(SpriteTest, StoredFormRoundTripsAndTrimsCapacity)
{
    Texture2D* texture = MakeTexture(16, 16, [](int, int) { return true; });
    // Two quads make 8 vertices and 12 indices, the numbers expected below.
    Sprite* sprite = MakeSprite(texture, 2);
    sprite->m_Border = Vector4f(1, 2, 3, 4);
    sprite->m_Extrude = 5;
    sprite->GetRenderData().settingsRaw = kSpriteGenerateUVs | 0x40 | 2; // other bits are carried
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*sprite, &bytes);

    Sprite* copy = Create<Sprite>();
    // Reads the fields without waking the sprite, which is why its UVs are still zero and dirty at
    // the end.
    ReadObjectFromVector(copy, bytes);
    const SpriteRenderData& rd = copy->GetRenderDataForPlayMode();
    EXPECT_EQ(sprite->m_Rect, copy->m_Rect);
    EXPECT_EQ(Vector4f(1, 2, 3, 4), copy->m_Border);
    EXPECT_EQ(5u, copy->m_Extrude);
    EXPECT_EQ(kSpriteGenerateUVs | 0x40u | 2u, rd.settingsRaw);
    EXPECT_EQ(texture->GetInstanceID(), rd.texture.GetInstanceID());
    ASSERT_EQ(8u, rd.vertices.size());
    // Loading must leave no spare room: the capacities equal the counts exactly.
    EXPECT_EQ(8u, rd.vertices.capacity());
    EXPECT_EQ(12u, rd.indices.capacity());
    EXPECT_EQ(sprite->GetRenderDataForPlayMode().indices, rd.indices);
    EXPECT_EQ(sprite->GetRenderDataForPlayMode().vertices[2].pos[0], rd.vertices[2].pos[0]);
    // The original has u = (0.08 * 100 + 8) / 16 = 1 at this corner, so a zero here cannot have
    // come from the stored bytes.
    EXPECT_EQ(0.0f, rd.vertices[2].uv[0]); // UVs are not stored
    EXPECT_TRUE(rd.uvsDirty);
    // Vertices are 12 bytes each, indices 2: two sprites differing by one quad differ by 4 * 12 + 6 * 2 bytes
    // (the index run of 12 bytes needs no padding).
    std::vector<uint8_t> smaller;
    WriteObjectToVector(*MakeSprite(texture, 1), &smaller);
    EXPECT_EQ(4u * 12 + 6 * 2, bytes.size() - smaller.size());
}

TEST_F(SpriteTest, BrokenRenderDataIsDroppedWithAnError)
{
    // What the damage leaves of the sprite's own rectangle and pixels per unit: a broken value is put back to
    // a safe one (an empty rectangle, 100), one the damage did not touch is kept.
    struct Case
    {
        const char* what;
        // Applied to a sound sprite just before it is stored, so the broken value reaches the
        // loaded one through the bytes.
        std::function<void(Sprite&)> damage;
        // Which of the two values must come back at its default; the render data is dropped in
        // each case.
        bool rectReset, unitsReset;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"index beyond the vertices", [](Sprite& s) { s.GetRenderData().indices[5] = 8; }, false, false},
        // An empty rectangle away from the origin is no damage: kept where it is.
        {"index beyond the vertices of an empty rectangle",
         [](Sprite& s) {
             // The sprite is a single quad with 4 vertices, so index 8 lies outside.
             s.GetRenderData().indices[5] = 8;
             // A reset rectangle is empty too, so only the position (3, 2) can tell a kept one
             // from a reset one.
             s.m_Rect = Rectf(3, 2, 0, 0);
         },
         false, false},
        {"more vertices than 16-bit indices reach",
         [](Sprite& s) { s.GetRenderData().vertices.resize(65537, SpriteVertex{{0, 0, 0}, {0, 0}}); }, false, false},
        {"rectangle with NaN", [nan](Sprite& s) { s.m_Rect.width = nan; }, true, false},
        {"negative rectangle", [](Sprite& s) { s.m_Rect.height = -4; }, true, false},
        {"negative rectangle width", [](Sprite& s) { s.m_Rect.width = -1; }, true, false},
        {"zero pixels per unit", [](Sprite& s) { s.m_PixelsToUnits = 0; }, false, true},
        {"NaN pixels per unit", [nan](Sprite& s) { s.m_PixelsToUnits = nan; }, false, true},
        {"texture rectangle outside the texture", [](Sprite& s) { s.GetRenderData().textureRect.x = 10; }, false, false},
        {"infinite vertex", [](Sprite& s) { s.GetRenderData().vertices[1].pos[1] = INFINITY; }, false, false},
        {"vertex of NaN x", [nan](Sprite& s) { s.GetRenderData().vertices[2].pos[0] = nan; }, false, false},
        {"vertex of NaN depth", [nan](Sprite& s) { s.GetRenderData().vertices[0].pos[2] = nan; }, false, false},
        {"texture reference to a sprite",
         [](Sprite& s) { s.GetRenderData().texture = PPtr<Texture2D>::FromInstanceID(s.GetInstanceID()); }, false,
         false},
    };
    Texture2D* texture = MakeTexture(16, 16, [](int, int) { return true; });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new sprite for each case, so that damages do not add up.
        Sprite* good = MakeSprite(texture, 1);
        const float units = good->m_PixelsToUnits;
        std::vector<uint8_t> bytes;
        c.damage(*good);
        // Read after the damage, unlike the units: a case may move the rectangle to a valid place,
        // and that place is what must survive.
        const Rectf rect = good->m_Rect;
        WriteObjectToVector(*good, &bytes);
        Sprite* loaded = Create<Sprite>();
        ReadObjectFromVector(loaded, bytes);
        // Opened after the reading, so the message must come from AwakeFromLoad, where the checks
        // run.
        LogCapture log;
        loaded->AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_TRUE(log.Contains("cannot be drawn")) << log.All();
        // Emptying the index list is what stops the sprite from being drawn; whatever vertices
        // remain are then out of use.
        EXPECT_TRUE(loaded->GetRenderDataForPlayMode().indices.empty());
        // Bounds are still asked for by renderers, and a NaN size or a division by zero units
        // would spread from here.
        EXPECT_TRUE(std::isfinite(loaded->GetBounds().GetExtent().x));
        const Rectf expectedRect = c.rectReset ? Rectf() : rect;
        EXPECT_EQ(expectedRect.x, loaded->m_Rect.x);
        EXPECT_EQ(expectedRect.y, loaded->m_Rect.y);
        EXPECT_EQ(expectedRect.width, loaded->m_Rect.width);
        EXPECT_EQ(expectedRect.height, loaded->m_Rect.height);
        EXPECT_EQ(c.unitsReset ? 100.0f : units, loaded->m_PixelsToUnits);
        // A renderer must accept such a sprite and simply produce no indices.
        SpriteRenderer* renderer = MakeRenderer(loaded);
        renderer->Render(0, SpriteChannels());
        EXPECT_EQ(0u, m_Device.GetNullDynamicVBO().GetChunkIndexCount());
    }
}

TEST_F(SpriteTest, TruncatedStoredSpritesNeverIndexPastTheirVertices)
{
    Texture2D* texture = MakeTexture(16, 16, [](int, int) { return true; });
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*MakeSprite(texture, 3), &bytes);
    // Cut streams may log errors, which are expected here and kept out of the test output.
    LogCapture quiet;
    // Starts with an empty stream. Steps of 7 bytes put cuts inside the 2 and 4 byte values as
    // well as between them.
    for (size_t cut = 0; cut < bytes.size(); cut += 7)
    {
        Sprite* loaded = Create<Sprite>();
        ReadObjectFromVector(loaded, std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
        loaded->AwakeFromLoad(kDidLoadFromDisk);
        const SpriteRenderData& rd = loaded->GetRenderDataForPlayMode();
        // The rule that drawing relies on: however little was read, each remaining index has its
        // vertex. An empty list satisfies it too.
        for (uint16_t index : rd.indices)
            ASSERT_LT(index, rd.vertices.size()) << cut;
        // Draws the result as well, since a cut sprite may come out empty, without a texture or
        // complete in part.
        MakeRenderer(loaded)->Render(0, SpriteChannels());
        DestroySingleObject(loaded);
    }
}

TEST_F(SpriteTest, OutlineOfATextureInLocalUnits)
{
    // A 16 x 8 texture, opaque everywhere; 4 pixels per unit, pivot in the centre.
    Texture2D* texture = MakeTexture(16, 8, [](int, int) { return true; });
    Sprite* sprite = MakeSprite(texture, 1, 4.0f);
    SpriteOutlinePaths paths;
    sprite->GenerateOutline(0.25f, 0, true, paths, -1);
    ASSERT_EQ(1u, paths.size());
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vector2f& p : paths[0])
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Local units around the pivot: 16 pixels at 4 per unit are 4 units wide, from -2 to 2, and 8
    // pixels are 2 units high.
    EXPECT_EQ(-2.0f, minX);
    EXPECT_EQ(2.0f, maxX);
    EXPECT_EQ(-1.0f, minY);
    EXPECT_EQ(1.0f, maxY);
    // 4 x 2 units; the positive sign shows that the outline runs counter-clockwise.
    EXPECT_FLOAT_EQ(8.0f, PolygonArea(paths[0]));

    // The UV transform and bounds outputs of the same window.
    Vector4f uv;
    Rectf bounds;
    // Outputs the caller does not want are passed as null; here only the bounds and the UV
    // transform are asked for.
    GenerateSpriteOutline(texture, 4.0f, sprite->m_Rect, Vector2f(0, 0), 0.25f, 0, true, 1, 1, nullptr, nullptr,
                          nullptr, &bounds, &uv);
    // Scale 4 and offset 16 / 2 = 8 for x, scale 4 and offset 8 / 2 = 4 for y, the same order as
    // in the render data.
    EXPECT_EQ(Vector4f(4, 8, 4, 4), uv);
    // The bounds stay in pixels of the window, unlike the outline, which is in units.
    EXPECT_EQ(Rectf(0, 0, 16, 8), bounds);
}

TEST_F(SpriteTest, TriangulatedMeshCoversTheOutline)
{
    // A ring: 20 x 20 opaque with an 8 x 8 hole. The mesh's triangles add up to the outline minus the hole.
    Texture2D* texture = MakeTexture(20, 20, [](int x, int y) { return !(x >= 6 && x < 14 && y >= 6 && y < 14); });
    SpriteOutlinePaths paths;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    GenerateSpriteOutline(texture, 1.0f, Rectf(0, 0, 20, 20), Vector2f(0, 0), 0.5f, 0, true, 1, 1, &paths, &vertices,
                          &indices, nullptr, nullptr);
    // One path for the outer edge and one for the hole.
    ASSERT_EQ(2u, paths.size());
    ASSERT_FALSE(indices.empty());
    ASSERT_EQ(0u, indices.size() % 3);
    float meshArea = 0.0f;
    for (size_t t = 0; t < indices.size(); t += 3)
    {
        const float* a = vertices[indices[t]].pos;
        const float* b = vertices[indices[t + 1]].pos;
        const float* c = vertices[indices[t + 2]].pos;
        // The cross product of two edges, which is twice the signed area of the triangle.
        const float twice = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
        EXPECT_LT(twice, 0.0f); // the reversed index list turns every triangle clockwise
        // Subtracted because each value is negative, so the sum comes out positive.
        meshArea -= twice * 0.5f;
    }
    // The hole winds against the outer edge, so adding the two signed areas takes it away. The
    // comparison is with the traced paths and not with 400 - 64 = 336, because tracing may
    // simplify the edges.
    EXPECT_NEAR(PolygonArea(paths[0]) + PolygonArea(paths[1]), meshArea, 1e-3f);
    // The same as saying that the sum of both areas is positive, whichever of the paths comes
    // first.
    EXPECT_GT(PolygonArea(paths[1]), -PolygonArea(paths[0]));
    // Triangles share their corners: each position is one vertex.
    EXPECT_LT(vertices.size(), indices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        for (size_t j = i + 1; j < vertices.size(); ++j)
            EXPECT_FALSE(vertices[i].pos[0] == vertices[j].pos[0] && vertices[i].pos[1] == vertices[j].pos[1])
                << i << " and " << j;
}

TEST_F(SpriteTest, MeshNeedingMoreThan16BitIndicesIsRefused)
{
    // One position more than 16 bits can address: the last index would be 65536.
    std::vector<Vector2f> positions(65537, Vector2f(0, 0));
    std::vector<int> triangles = {0, 1, 65536};
    // Both outputs start with recognisable content, so that a refusal can be seen to leave them
    // alone.
    std::vector<SpriteVertex> vertices(1, SpriteVertex{{9, 9, 9}, {0, 0}});
    std::vector<uint16_t> indices(3, 7);
    LogCapture log;
    EXPECT_FALSE(StoreSpriteMesh(positions, triangles, vertices, indices));
    EXPECT_TRUE(log.Contains("16-bit indices")) << log.All();
    EXPECT_EQ(1u, vertices.size());
    EXPECT_EQ(std::vector<uint16_t>(3, 7), indices);
    // The largest mesh that fits, with 65535 as its highest index.
    positions.resize(65536);
    triangles = {0, 1, 65535};
    EXPECT_TRUE(StoreSpriteMesh(positions, triangles, vertices, indices));
    // The list is stored back to front, which turns the winding round. The positions are all
    // equal, yet the index stays 65535, so equal points are not merged at this step.
    EXPECT_EQ((std::vector<uint16_t>{65535, 1, 0}), indices);
}

TEST_F(SpriteTest, WindowsOutsideTheTextureAreClippedBeforeCopying)
{
    // Opaque in the left half only, so it matters which part of the texture a window is clipped
    // to.
    Texture2D* texture = MakeTexture(8, 8, [](int x, int) { return x < 4; });
    struct Case
    {
        Rectf rect;
        bool expectPath;
    };
    // The first window spans x from -6 to 4 and y from -3 to 7; clipped to the texture it keeps 4
    // x 7 opaque texels. The third is cut to the 4 x 4 corner at (4, 4), which is transparent
    // throughout. A NaN position has to end without a path as well.
    const Case cases[] = {
        {Rectf(-6, -3, 10, 10), true},   // left of and below the texture
        {Rectf(-100, -100, 50, 50), false}, // wholly outside: an empty window
        {Rectf(4, 4, 1000, 1000), false},   // transparent part, reaching far right
        {Rectf(std::numeric_limits<float>::quiet_NaN(), 0, 4, 4), false},
    };
    for (const Case& c : cases)
    {
        SpriteOutlinePaths paths;
        GenerateSpriteOutline(texture, 1.0f, c.rect, Vector2f(0, 0), 0.25f, 0, true, 1, 1, &paths, nullptr, nullptr,
                              nullptr, nullptr);
        EXPECT_EQ(c.expectPath, !paths.empty());
    }
}

TEST_F(SpriteTest, UnreadableTextureLogsAndLeavesOutputs)
{
    Texture2D* texture = MakeTexture(8, 8, [](int, int) { return true; });
    texture->SetIsReadable(false);
    // Three empty paths as a marker: had the call cleared or filled the output, the count would
    // change.
    SpriteOutlinePaths paths(3);
    LogCapture log;
    GenerateSpriteOutline(texture, 1.0f, Rectf(0, 0, 8, 8), Vector2f(0, 0), 0.25f, 0, true, 1, 1, &paths, nullptr,
                          nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("Sprite outline generation failed - could not read texture pixel data. Did you forget "
                             "to make the texture readable?"))
        << log.All();
    EXPECT_EQ(3u, paths.size());
    // No texture at all: silently nothing.
    LogCapture quiet;
    GenerateSpriteOutline(PPtr<Texture2D>(), 1.0f, Rectf(0, 0, 8, 8), Vector2f(0, 0), 0.25f, 0, true, 1, 1, &paths,
                          nullptr, nullptr, nullptr, nullptr);
    // An absent texture is an ordinary case and not an error, unlike one whose pixels cannot be
    // read.
    EXPECT_EQ(0u, quiet.Count());
}

// ---- Polygon2D -------------------------------------------------------------------------------------------

TEST_F(SpriteTest, PolygonPathEdits)
{
    // A new polygon is not empty: it starts with one path, a square of 2 x 2 around the origin.
    Polygon2D polygon;
    ASSERT_EQ(1u, polygon.GetPathCount());
    EXPECT_EQ((Polygon2D::Path{Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)}), polygon.GetPath(0));

    polygon.SetPathCount(2);
    polygon.SetPath(1, {Vector2f(5, 5)});
    // A full copy, so that the comparison below also catches a refused call that resized the list
    // or changed another path.
    const std::vector<Polygon2D::Path> before = polygon.m_Paths;
    {
        LogCapture log;
        // With two paths the valid indices are 0 and 1. SetPath does not grow the list, so 2 is
        // refused just like 3 and -1.
        polygon.SetPath(2, {Vector2f(9, 9)}); // one past the last path
        polygon.SetPath(3, {Vector2f(9, 9)});
        polygon.SetPath(-1, {Vector2f(9, 9)});
        EXPECT_EQ(3u, log.CountContaining("Failed setting path. Index is out of bounds.")) << log.All();
    }
    EXPECT_EQ(before, polygon.m_Paths);

    polygon.SetPathCount(0);
    // Index 0 is accepted even after a count of 0 was asked for, and exactly one path exists
    // afterwards.
    polygon.SetPath(0, {Vector2f(1, 2), Vector2f(3, 4)});
    ASSERT_EQ(1u, polygon.GetPathCount());
    EXPECT_EQ((Polygon2D::Path{Vector2f(1, 2), Vector2f(3, 4)}), polygon.GetPath(0));
    // Changed directly, past the setters, to show that Reset brings back the starting square
    // whatever the list holds.
    polygon.m_Paths.resize(3);
    polygon.Reset();
    EXPECT_EQ(1u, polygon.GetPathCount());
    EXPECT_EQ(4u, polygon.GetPath(0).size());
}

TEST_F(SpriteTest, PolygonFromASprite)
{
    Texture2D* texture = MakeTexture(20, 20, [](int x, int y) { return !(x >= 6 && x < 14 && y >= 6 && y < 14); });
    Sprite* sprite = MakeSprite(texture, 1, 10.0f);
    sprite->m_Extrude = 20; // not used: polygons trace with extrude 0, which acts as 1
    Polygon2D polygon;
    polygon.GenerateFrom(*sprite, Vector2f(0, 0), 0.25f, 200, true);
    ASSERT_EQ(2u, polygon.GetPathCount());
    SpriteOutlinePaths direct;
    // The last argument is the extrude, 0 as GenerateFrom uses it, so both calls trace the same
    // outline.
    sprite->GenerateOutline(0.25f, 200, true, direct, 0);
    EXPECT_EQ(direct, polygon.m_Paths); // a zero shift leaves the points bit for bit

    // A shift moves every point, along one axis as along both.
    for (const Vector2f& shift : {Vector2f(1.5f, -2), Vector2f(1.5f, 0), Vector2f(0, -2)})
    {
        Polygon2D shifted;
        shifted.GenerateFrom(*sprite, shift, 0.25f, 200, true);
        ASSERT_EQ(2u, shifted.GetPathCount());
        // Compared exactly: the expected value is made by the same single addition to the
        // unshifted point.
        EXPECT_EQ(direct[1][0].x + shift.x, shifted.GetPath(1)[0].x) << shift.x << "," << shift.y;
        EXPECT_EQ(direct[1][0].y + shift.y, shifted.GetPath(1)[0].y) << shift.x << "," << shift.y;
    }

    // An unreadable texture leaves no path at all.
    texture->SetIsReadable(false);
    LogCapture log;
    // The polygon still holds the two paths from above. They must go, where GenerateSpriteOutline
    // by itself leaves its outputs as they were.
    polygon.GenerateFrom(*sprite, Vector2f(0, 0), 0.25f, 200, true);
    EXPECT_EQ(0u, polygon.GetPathCount());
}

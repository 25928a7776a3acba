// The TextMesh component over the bitmap-font fixture: defaults, the stored form, regeneration, anchor
// placement and scale, the renderer hand-over and bad stored text.
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Filters/Mesh/MeshRendererFixture.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"

namespace
{
// Fixture that gives each test a fresh bitmap font and static hooks it may change freely. MakeText
// builds a component whose mesh is ready to inspect. A test that then writes to the fields
// directly has to call ApplyToMesh itself, since a plain field write regenerates nothing.
class TextMeshTest : public MeshRendererFixture
{
protected:
    void SetUp() override
    {
        MeshRendererFixture::SetUp();
        // Copied before the font hooks are installed, so TearDown can put back the state the base
        // fixture left.
        m_SavedHooks = GetModuleHooks();
        InstallTextMeshFontHooks();
        // A constant frame number keeps the generator's cache from depending on how frames advance
        // during a run.
        TextMeshGenerator2::SetFrameSource([] { return 0; });
        m_Font = Create<Font>();
        FillBitmapTestFont(*m_Font); // pixel scale 0.1: "Hi" is 12 × 12 layout units, 1.2 × 1.2 in the mesh
    }
    void TearDown() override
    {
        // The generator's cache is static and outlives a test, so it is emptied here, before the
        // base TearDown and while the hooks are still installed.
        TextMeshGenerator2::FlushAndFree();
        TextMeshGenerator2::SetFrameSource(nullptr);
        ResetDefaultTextFont();
        GetModuleHooks() = m_SavedHooks;
        // Unlike the module hooks, these are not saved in SetUp; they go back to a
        // default-constructed value.
        GetFontTextMeshHooks() = FontTextMeshHooks();
        MeshRendererFixture::TearDown();
    }

    // Follows the order of a loaded component: the fields are filled first, then AwakeFromLoad
    // generates the mesh from them. With withRenderer set, the MeshRenderer is already on the
    // object when the text wakes, which is the opposite order to adding one later.
    TextMesh* MakeText(const char* text, int anchor = 0, bool withRenderer = false)
    {
        Velto::GameObject* go = MakeGameObject("Text");
        if (withRenderer)
            AddComponent<MeshRenderer>(go)->Reset();
        TextMesh* mesh = AddComponent<TextMesh>(go);
        // Reset has to come before the assignments, because it would overwrite them with the
        // defaults.
        mesh->Reset();
        mesh->m_Text = text;
        mesh->m_Anchor = int16_t(anchor);
        mesh->m_Font = PPtr<Font>(m_Font);
        mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
        return mesh;
    }

    Font* m_Font = nullptr;
    ModuleHooks m_SavedHooks;
};

// Compares x and y only. The z passed in is ignored, so a mesh moved in depth still matches bounds
// given with z 0; depth needs a check of its own.
void ExpectBounds(Mesh* mesh, Vector3f min, Vector3f max)
{
    const AABB& b = mesh->GetBounds();
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_NEAR(min[k], b.GetMin()[k], 1e-5f) << "min " << k;
        EXPECT_NEAR(max[k], b.GetMax()[k], 1e-5f) << "max " << k;
    }
}

TEST_F(TextMeshTest, NewComponentDefaults)
{
    TextMesh* text = Create<TextMesh>();
    text->Reset();
    EXPECT_FLOAT_EQ(1.0f, text->m_CharacterSize);
    EXPECT_FLOAT_EQ(1.0f, text->m_LineSpacing);
    EXPECT_FLOAT_EQ(4.0f, text->m_TabSize);
    EXPECT_EQ(0, text->m_Anchor);
    EXPECT_EQ(0, text->m_Alignment);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255).GetUInt32(), text->m_Color.GetUInt32());
    EXPECT_TRUE(text->m_RichText);
    // Instance ID 0 is the null reference: a new component has no font until one is assigned.
    EXPECT_EQ(0, text->m_Font.GetInstanceID());
    EXPECT_EQ(0, text->m_FontSize);
    EXPECT_FLOAT_EQ(0.0f, text->m_OffsetZ);
}

TEST_F(TextMeshTest, StoredFormRoundTripsWithTheAnchorBeforeTheAlignment)
{
    TextMesh* text = Create<TextMesh>();
    text->Reset();
    text->m_Text = "Stored";
    text->m_OffsetZ = 2.5f;
    text->m_CharacterSize = 0.5f;
    text->m_LineSpacing = 1.5f;
    // Not one of the nine anchors. Its two bytes differ, so the stored width and byte order can be
    // recognised in the output.
    text->m_Anchor = 0x1234;
    text->m_Alignment = 2;
    text->m_TabSize = 8.0f;
    text->m_FontSize = 30;
    text->m_FontStyle = 3;
    text->m_RichText = false;
    text->m_Font = PPtr<Font>(m_Font);
    text->m_Color = ColorRGBA32(1, 2, 3, 4);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*text, &bytes);
    // Two little-endian 16-bit values without padding: 0x1234 gives 34 12, and alignment 2 gives
    // 02 00. Were the two fields swapped, the bytes would read 02 00 34 12 and the search would
    // return end.
    const uint8_t anchorThenAlignment[] = {0x34, 0x12, 0x02, 0x00};
    EXPECT_NE(bytes.end(), std::search(bytes.begin(), bytes.end(), anchorThenAlignment, anchorThenAlignment + 4));
    const uint8_t rgba[] = {1, 2, 3, 4};
    EXPECT_EQ(0, std::memcmp(bytes.data() + bytes.size() - 4, rgba, 4)); // the colour closes it, one word

    TextMesh* copy = Create<TextMesh>();
    // Starts the copy from the defaults. Size, spacing, tab, anchor, alignment, colour, font and
    // rich text were stored with other values, so a field the read skipped would show up below.
    copy->Reset();
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ("Stored", copy->m_Text);
    EXPECT_FLOAT_EQ(2.5f, copy->m_OffsetZ);
    EXPECT_FLOAT_EQ(0.5f, copy->m_CharacterSize);
    EXPECT_FLOAT_EQ(1.5f, copy->m_LineSpacing);
    EXPECT_EQ(0x1234, copy->m_Anchor);
    EXPECT_EQ(2, copy->m_Alignment);
    EXPECT_FLOAT_EQ(8.0f, copy->m_TabSize);
    EXPECT_EQ(30, copy->m_FontSize);
    EXPECT_EQ(3, copy->m_FontStyle);
    EXPECT_FALSE(copy->m_RichText);
    EXPECT_EQ(m_Font->GetInstanceID(), copy->m_Font.GetInstanceID());
    EXPECT_EQ(text->m_Color.GetUInt32(), copy->m_Color.GetUInt32());
}

TEST_F(TextMeshTest, SetTextRegeneratesOnlyOnChange)
{
    TextMesh* text = MakeText("Hi");
    // The counter is static and shared by the components, so the test compares differences, and
    // takes the first reading after MakeText has done its own generating.
    const int before = TextMesh::GetApplyCount();
    text->SetText("Hi");
    EXPECT_EQ(before, TextMesh::GetApplyCount());
    text->SetText("Hit");
    EXPECT_EQ(before + 1, TextMesh::GetApplyCount());
    // Three letters plus the closing line break make four characters of four vertices each, 16 in
    // total.
    EXPECT_EQ(16u, text->GetMesh()->GetVertexCount());

    // A rebuilt glyph texture refreshes every text mesh.
    MakeText("Other");
    const int beforeRebuild = TextMesh::GetApplyCount();
    // Calls the hook directly instead of forcing a texture rebuild. Two text meshes are alive at
    // this point, hence the count rises by two.
    GetFontTextMeshHooks().applyToMeshes();
    EXPECT_EQ(beforeRebuild + 2, TextMesh::GetApplyCount());
}

TEST_F(TextMeshTest, AnchorPutsItsPointOfTheBlockAtTheOrigin)
{
    // y grows upwards in the mesh, so a block hanging from its upper left corner covers y from
    // -1.2 to 0. Anchored at the lower right, the same block covers x from -1.2 to 0 and y from 0
    // to 1.2.
    ExpectBounds(MakeText("Hi", kTextAnchorUpperLeft)->GetMesh(), Vector3f(0, -1.2f, 0), Vector3f(1.2f, 0, 0));
    ExpectBounds(MakeText("Hi", kTextAnchorMiddleCenter)->GetMesh(), Vector3f(-0.6f, -0.6f, 0), Vector3f(0.6f, 0.6f, 0));
    ExpectBounds(MakeText("Hi", kTextAnchorLowerRight)->GetMesh(), Vector3f(-1.2f, 0, 0), Vector3f(0, 1.2f, 0));

    // Centred lines stay inside the block; character size 0.1 at pixel scale 0.1 scales by 0.01.
    TextMesh* centred = MakeText("Hi\nHiHi", kTextAnchorUpperLeft);
    centred->m_Alignment = kTextAlignCenter;
    centred->m_CharacterSize = 0.1f;
    centred->ApplyToMesh();
    // "HiHi" is 24 units wide and two lines are 24 high; times 0.01 that is 0.24 each way.
    ExpectBounds(centred->GetMesh(), Vector3f(0, -0.24f, 0), Vector3f(0.24f, 0, 0));
    std::vector<Vector3f> positions(centred->GetMesh()->GetVertexCount());
    centred->GetMesh()->ExtractVertexArray(positions.data());
    // The first line is 12 units wide, which leaves (24 - 12) / 2 = 6 units on its left, or 0.06
    // in the mesh. Vertex 0 lies on the left edge of its "H".
    EXPECT_NEAR(0.06f, positions[0].x, 1e-5f); // the short first line, centred in the 24-wide block
}

// Each of the nine anchors puts its own point of the 1.2 × 1.2 block at the origin.
TEST_F(TextMeshTest, EveryAnchorPlacesItsPointOfTheBlockAtTheOrigin)
{
    struct Case
    {
        const char* name;
        float minX, minY;
    };
    // The index is the anchor's stored value, so the order matters: left, centre, right within a
    // row, with rows from upper to lower. minX depends on the column alone and minY on the row
    // alone.
    const Case cases[] = {{"upper left", 0, -1.2f},     {"upper centre", -0.6f, -1.2f}, {"upper right", -1.2f, -1.2f},
                          {"middle left", 0, -0.6f},    {"middle centre", -0.6f, -0.6f}, {"middle right", -1.2f, -0.6f},
                          {"lower left", 0, 0},         {"lower centre", -0.6f, 0},      {"lower right", -1.2f, 0}};
    for (int anchor = 0; anchor <= 8; ++anchor)
    {
        const Case& c = cases[anchor];
        // ExpectBounds reports only the axis, so the trace is what names the failing anchor.
        SCOPED_TRACE(c.name);
        ExpectBounds(MakeText("Hi", anchor)->GetMesh(), Vector3f(c.minX, c.minY, 0),
                     Vector3f(c.minX + 1.2f, c.minY + 1.2f, 0));
    }
}

TEST_F(TextMeshTest, MeshRendererAddedLaterReceivesTheMesh)
{
    TextMesh* text = MakeText("Hi");
    MeshRenderer* renderer = AddComponent<MeshRenderer>(&text->GetGameObject());
    // Nothing is regenerated by hand in between: adding the renderer is enough for it to get the
    // mesh that already exists.
    EXPECT_EQ(text->GetMesh()->GetInstanceID(), renderer->GetSharedMesh().GetInstanceID());

    TextMesh* withRenderer = MakeText("Yo", 0, true);
    MeshRenderer* first = static_cast<MeshRenderer*>(
        withRenderer->GetGameObject().QueryComponentExactTypeImplementation(kMeshRendererClassID));
    EXPECT_EQ(withRenderer->GetMesh()->GetInstanceID(), first->GetSharedMesh().GetInstanceID());
}

TEST_F(TextMeshTest, InvalidStoredTextShowsNothing)
{
    // The bytes ff and fe never occur in valid UTF-8. The space after \xfe is needed, because b, a
    // and d are hex digits and would otherwise be read as part of the escape.
    TextMesh* text = MakeText("ok\xff\xfe bad");
    Mesh* mesh = text->GetMesh();
    EXPECT_EQ(4u, mesh->GetVertexCount()); // the empty text's closing line break
    // A line break has vertices but no triangles. Had the valid "ok" been kept, there would be
    // indices here and more than four vertices.
    EXPECT_EQ(0u, mesh->GetTotalndexCount());
}
} // namespace

namespace
{
TEST_F(TextMeshTest, DepthLineSpacingTabSizeAndColourReachTheMesh)
{
    // Defaults first: "Hi\nHi" is two 12-unit lines, 2.4 high at pixel scale 0.1.
    TextMesh* text = MakeText("Hi\nHi", kTextAnchorUpperLeft);
    ExpectBounds(text->GetMesh(), Vector3f(0, -2.4f, 0), Vector3f(1.2f, 0, 0));

    text->m_OffsetZ = 0.5f;
    text->m_LineSpacing = 2.0f;
    text->m_Color = ColorRGBA32(255, 0, 0, 128);
    text->ApplyToMesh();
    Mesh* mesh = text->GetMesh();
    // The spacing scales the height of both lines, the last one included: 2 × 12 × 2 = 48 units,
    // or 4.8. Scaling just the gap between them would give 3.6.
    ExpectBounds(mesh, Vector3f(0, -4.8f, 0), Vector3f(1.2f, 0, 0));
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->ExtractVertexArray(positions.data());
    std::vector<ColorRGBA32> colors(mesh->GetVertexCount());
    mesh->ExtractColorArray(colors.data());
    // Characters 0, 1, 3 and 4 are drawn (the line breaks are not), four vertices each.
    ASSERT_EQ(24u, positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        // Depth is checked vertex by vertex because ExpectBounds leaves z out. The line breaks'
        // vertices carry the offset too.
        EXPECT_FLOAT_EQ(0.5f, positions[i].z) << i;
        const size_t character = i / 4;
        // Vertices 8 to 11 belong to the line break in the text and 20 to 23 to the closing one;
        // their colour is left unchecked.
        if (character != 2 && character != 5)
        {
            EXPECT_EQ(ColorRGBA32(255, 0, 0, 128), colors[i]) << i;
        }
    }

    // A tab of two spaces (8 units each) puts "Hi" 16 units in, of four spaces 32.
    for (float tab : {2.0f, 4.0f})
    {
        TextMesh* tabbed = MakeText("\tHi", kTextAnchorUpperLeft);
        tabbed->m_TabSize = tab;
        tabbed->ApplyToMesh();
        // The block still starts at x 0, because the tab counts as part of its width. Two spaces
        // give (16 + 12) × 0.1 = 2.8, four give 4.4.
        ExpectBounds(tabbed->GetMesh(), Vector3f(0, -1.2f, 0), Vector3f((tab * 8.0f + 12.0f) * 0.1f, 0, 0));
    }
}
} // namespace

// Vertex effects on a one-quad graphic of an overlay canvas: shadow copies and their alpha, the outline's
// four passes, effects in component order and disabled, the setters' clamping and dirty marking, and the
// position copied into the second UV set.
#include <cstring>
#include <set>
#include <string>

#include "ScriptApi/UI/VertexEffects.h"
#include "Tests/ScriptApi/UI/UIGraphicFixture.h"

using namespace api::ui;
using uitest::VertexRecorder;

namespace
{
int& DirtyCalls()
{
    static int s_Calls = 0;
    return s_Calls;
}
void CountDirty() { ++DirtyCalls(); }

// The source quad: the graphic alone.
const api::Vector2 kCorners[4] = {{-50, -25}, {-50, 25}, {50, 25}, {50, -25}};

class VertexEffectTest : public UIGraphicFixture
{
protected:
    void SetUp() override
    {
        UIGraphicFixture::SetUp();
        DirtyCalls() = 0;
        m_Canvas = NewCanvas("Canvas");
        m_Quad = NewQuad("Quad");
        m_Graphic = m_Quad->GetComponent<uitest::PlainGraphic>();
    }
    zx::Ref<api::GameObject> NewQuad(const char* name)
    {
        zx::Ref<api::GameObject> quad = NewRect(name, m_Canvas->get_gameObject(), api::Vector2(100, 50))->get_gameObject();
        Add<uitest::PlainGraphic>(quad);
        return quad;
    }
    // The effects' output as the renderer would get it: the recorder joins after the effects of the test.
    const std::vector<api::UIVertex>& Output(zx::Ref<api::GameObject> quad = nullptr)
    {
        if (quad.IsNull())
            quad = m_Quad;
        if (m_Recording.insert(zx::ToUtf8(quad->get_name())).second)
            Add<VertexRecorder>(quad);
        quad->GetComponent<uitest::PlainGraphic>()->SetVerticesDirty();
        Update();
        return VertexRecorder::Last();
    }
    zx::Ref<api::Canvas> m_Canvas;
    zx::Ref<api::GameObject> m_Quad;
    zx::Ref<uitest::PlainGraphic> m_Graphic;
    std::set<std::string> m_Recording;
};


void ExpectCopy(const std::vector<api::UIVertex>& v, size_t first, api::Vector2 offset, api::Color32 colour,
                const char* what)
{
    for (size_t i = 0; i < 4; ++i)
    {
        const api::UIVertex& vertex = v[first + i];
        EXPECT_FLOAT_EQ(kCorners[i].x + offset.x, vertex.position.x) << what << " " << i;
        EXPECT_FLOAT_EQ(kCorners[i].y + offset.y, vertex.position.y) << what << " " << i;
        EXPECT_EQ(colour.r, vertex.color.r) << what << " " << i;
        EXPECT_EQ(colour.a, vertex.color.a) << what << " " << i;
        // The UVs are the source vertex's.
        EXPECT_EQ(v[v.size() - 4 + i].uv0.x, vertex.uv0.x) << what << " " << i;
    }
}

TEST_F(VertexEffectTest, ShadowCopiesTheQuadBehindItWithTheGraphicsAlpha)
{
    zx::Ref<Shadow> shadow = Add<Shadow>(m_Quad);
    EXPECT_FLOAT_EQ(0.5f, shadow->get_effectColor().a);
    std::vector<api::UIVertex> v = Output();
    ASSERT_EQ(8u, v.size());
    ExpectCopy(v, 0, api::Vector2(1, -1), api::Color32(0, 0, 0, 127), "shadow");
    ExpectCopy(v, 4, api::Vector2(0, 0), api::Color32(255, 255, 255, 255), "source");

    struct Case
    {
        uint8_t vertexAlpha;
        bool useGraphicAlpha;
        uint8_t expected;
    };
    const Case cases[] = {{128, true, 63}, {128, false, 127}, {0, true, 0}, {0, false, 127}};
    for (const Case& c : cases)
    {
        m_Graphic->set_color(api::Color(1, 1, 1, c.vertexAlpha / 255.0f));
        shadow->set_useGraphicAlpha(c.useGraphicAlpha);
        v = Output();
        ASSERT_EQ(8u, v.size());
        EXPECT_EQ(c.vertexAlpha, v[4].color.a);
        EXPECT_EQ(c.expected, v[0].color.a) << int(c.vertexAlpha) << " " << c.useGraphicAlpha;
    }

    // Channels outside 0..1 are clamped by the conversion to bytes.
    m_Graphic->set_color(api::Color(1, 1, 1, 1));
    shadow->set_effectColor(api::Color(-0.5f, 1.5f, 0.25f, 1.5f));
    v = Output();
    EXPECT_EQ(0, v[0].color.r);
    EXPECT_EQ(255, v[0].color.g);
    EXPECT_EQ(63, v[0].color.b);
    EXPECT_EQ(255, v[0].color.a);
}

TEST_F(VertexEffectTest, OutlineMakesFourDiagonalCopiesAndEffectsStackInComponentOrder)
{
    zx::Ref<Outline> outline = Add<Outline>(m_Quad);
    outline->set_effectDistance(api::Vector2(2, 3));
    outline->set_useGraphicAlpha(false);
    std::vector<api::UIVertex> v = Output();
    ASSERT_EQ(20u, v.size());
    const api::Color32 shade(0, 0, 0, 127);
    ExpectCopy(v, 0, api::Vector2(2, 3), shade, "first pass");
    ExpectCopy(v, 4, api::Vector2(2, -3), shade, "second pass");
    ExpectCopy(v, 8, api::Vector2(-2, 3), shade, "third pass");
    ExpectCopy(v, 12, api::Vector2(-2, -3), shade, "fourth pass");
    ExpectCopy(v, 16, api::Vector2(0, 0), api::Color32(255, 255, 255, 255), "source");

    // A disabled effect is still asked but leaves the list alone.
    outline->set_enabled(false);
    EXPECT_EQ(4u, Output().size());

    // Two shadows: the second shadows the first one's output.
    zx::Ref<api::GameObject> stacked = NewQuad("Stacked");
    Add<Shadow>(stacked);
    Add<Shadow>(stacked)->set_effectDistance(api::Vector2(5, 5));
    v = Output(stacked);
    ASSERT_EQ(16u, v.size());
    const float offsets[4] = {1 + 5, 5, 1, 0}; // the first copy shadowed again, the source shadowed, both as they were
    for (int block = 0; block < 4; ++block)
        EXPECT_FLOAT_EQ(kCorners[0].x + offsets[block], v[size_t(block) * 4].position.x) << block;
}

TEST_F(VertexEffectTest, SettersClampTheDistanceAndMarkTheGraphic)
{
    zx::Ref<Shadow> shadow = Add<Shadow>(m_Quad);
    Update();
    m_Graphic->RegisterDirtyVerticesCallback(Graphic::DirtyCallback::Bind<&CountDirty>());
    shadow->set_effectDistance(api::Vector2(1000, -1000));
    EXPECT_FLOAT_EQ(600.0f, shadow->get_effectDistance().x);
    EXPECT_FLOAT_EQ(-600.0f, shadow->get_effectDistance().y);
    EXPECT_EQ(1, DirtyCalls());
    shadow->set_effectDistance(api::Vector2(600, -600));
    EXPECT_EQ(1, DirtyCalls());
    // Colour and alpha use mark even when unchanged.
    shadow->set_effectColor(shadow->get_effectColor());
    shadow->set_useGraphicAlpha(shadow->get_useGraphicAlpha());
    EXPECT_EQ(3, DirtyCalls());
    // Disabling and enabling rebuild the graphic without and with the effect.
    shadow->set_enabled(false);
    shadow->set_enabled(true);
    EXPECT_EQ(5, DirtyCalls());

    // Without a graphic the setters mark nothing, and the effect still works on a list it is given.
    zx::Ref<api::GameObject> bare = NewRect("Bare")->get_gameObject();
    zx::Ref<Shadow> loose = Add<Shadow>(bare);
    loose->set_effectDistance(api::Vector2(-700, 700));
    EXPECT_FLOAT_EQ(-600.0f, loose->get_effectDistance().x);
    zx::Ref<VertexList> list = zx::New<VertexList>();
    list->Add(api::UIVertex::simpleVert);
    loose->ModifyVertices(list);
    ASSERT_EQ(2, list->Count());
    EXPECT_FLOAT_EQ(-600.0f, (*list)[0].position.x);
    EXPECT_EQ(5, DirtyCalls());
}

TEST_F(VertexEffectTest, PositionAsUV1ChangesOnlyTheSecondUVSet)
{
    zx::Ref<PositionAsUV1> effect = Add<PositionAsUV1>(m_Quad);
    zx::Ref<VertexList> empty = zx::New<VertexList>();
    effect->ModifyVertices(empty);
    EXPECT_EQ(0, empty->Count());

    std::vector<api::UIVertex> plain;
    {
        effect->set_enabled(false);
        plain = Output();
        effect->set_enabled(true);
    }
    const std::vector<api::UIVertex>& v = Output();
    ASSERT_EQ(4u, v.size());
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(kCorners[i].x, v[i].uv1.x) << i;
        EXPECT_FLOAT_EQ(kCorners[i].y, v[i].uv1.y) << i;
        api::UIVertex expected = plain[i];
        expected.uv1 = v[i].uv1;
        EXPECT_EQ(0, std::memcmp(&expected, &v[i], sizeof(api::UIVertex))) << i;
    }
}
} // namespace

namespace
{
// A graphic keeps its effects from one rebuild to the next only while no component changed: an effect and a
// recorder added since, and an effect destroyed since, are what the next rebuild runs.
TEST_F(VertexEffectTest, EffectsAddedOrDestroyedSinceTheLastRebuildAreFollowed)
{
    EXPECT_EQ(4u, Output().size());
    EXPECT_EQ(4u, Output().size());
    zx::Ref<Shadow> shadow = Add<Shadow>(m_Quad);
    Add<VertexRecorder>(m_Quad);
    EXPECT_EQ(8u, Output().size());
    api::Object::DestroyImmediate(zx::Ref<api::Object>(shadow.Get()), false);
    EXPECT_EQ(4u, Output().size());
}
} // namespace

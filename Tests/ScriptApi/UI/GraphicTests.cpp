// Graphics and raw images on an overlay canvas: the quad and its dirty marking, the raw image's vertices and
// native size, and the colour tweens of the cross-fades.
#include <cstring>
#include <functional>

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tests/ScriptApi/UI/UIGraphicFixture.h"

using namespace api::ui;
using uitest::VertexRecorder;

namespace
{
class GraphicTest : public UIGraphicFixture
{
protected:
    // The canvas is made on first use, so a test that sets m_Canvas itself keeps its own. The
    // recorder counts as a vertex modifier, so a test that needs a graphic without modifiers must
    // build its object by hand instead of calling this.
    template <class G> zx::Ref<G> NewGraphic(const char* name, api::Vector2 size = api::Vector2(100, 50))
    {
        if (!m_Canvas)
            m_Canvas = NewCanvas("Canvas");
        zx::Ref<api::RectTransform> rect = NewRect(name, m_Canvas->get_gameObject(), size);
        zx::Ref<G> graphic = Add<G>(rect->get_gameObject());
        Add<VertexRecorder>(rect->get_gameObject());
        return graphic;
    }
    // Corners run lower left, upper left, upper right, lower right. Only the length of positions
    // is checked against the recorded vertices, so uvs must hold at least as many entries.
    static void ExpectCorners(const std::vector<api::Vector2>& positions, const std::vector<api::Vector2>& uvs)
    {
        const std::vector<api::UIVertex>& v = VertexRecorder::Last();
        // A failed ASSERT returns from this helper before the indexing below, but the calling test
        // goes on.
        ASSERT_EQ(positions.size(), v.size());
        for (size_t i = 0; i < v.size(); ++i)
        {
            EXPECT_FLOAT_EQ(positions[i].x, v[i].position.x) << i;
            EXPECT_FLOAT_EQ(positions[i].y, v[i].position.y) << i;
            EXPECT_FLOAT_EQ(uvs[i].x, v[i].uv0.x) << i;
            EXPECT_FLOAT_EQ(uvs[i].y, v[i].uv0.y) << i;
        }
    }
    zx::Ref<api::Texture2D> NewTexture(int32_t width, int32_t height) { return zx::New<api::Texture2D>(width, height); }

    zx::Ref<api::Canvas> m_Canvas;
};

// The callback is bound to a plain function and carries no state, so the count lives in a function
// static. It outlasts a single test and has to be set to zero before use.
int& DirtyVertsCalls()
{
    static int s_Calls = 0;
    return s_Calls;
}
void CountDirtyVerts() { ++DirtyVertsCalls(); }

// Like the counter above, this list is shared by the tests of the process: clear it before each
// tween whose values are checked.
std::vector<api::Color>& Delivered()
{
    static std::vector<api::Color> s_Delivered;
    return s_Delivered;
}
void Deliver(api::Color c) { Delivered().push_back(c); }

TEST_F(GraphicTest, QuadCoversTheRectAroundThePivotAndRebuildsOncePerFrame)
{
    zx::Ref<uitest::PlainGraphic> graphic = NewGraphic<uitest::PlainGraphic>("Quad");
    Update();
    // A 100 by 50 rectangle with its pivot in the middle reaches 50 to either side and 25 up and
    // down.
    ExpectCorners({{-50, -25}, {-50, 25}, {50, 25}, {50, -25}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    EXPECT_EQ(1, VertexRecorder::Calls());
    EXPECT_EQ(255, VertexRecorder::Last()[0].color.a);

    // Reset after the first rebuild, so that marks made while the graphic was set up cannot count.
    DirtyVertsCalls() = 0;
    graphic->RegisterDirtyVerticesCallback(Graphic::DirtyCallback::Bind<&CountDirtyVerts>());
    // The graphic is already white. Setting an equal colour marks nothing, so the Update below
    // leaves the rebuild count at 1.
    graphic->set_color(api::Color(1, 1, 1, 1));
    EXPECT_EQ(0, DirtyVertsCalls());
    Update();
    EXPECT_EQ(1, VertexRecorder::Calls());
    graphic->set_color(api::Color(1, 0.5f, 1, 1));
    EXPECT_EQ(1, DirtyVertsCalls());
    // A second change before the rebuild: the callback runs for both, but the single Update
    // rebuilds once, bringing the total from 1 to 2. The blue of 0 checked below shows that the
    // rebuild uses the last colour set.
    graphic->set_color(api::Color(1, 0.5f, 0, 1));
    Update();
    EXPECT_EQ(2, DirtyVertsCalls());
    EXPECT_EQ(2, VertexRecorder::Calls());
    EXPECT_EQ(0, VertexRecorder::Last()[2].color.b);

    // A negative height yields no quad; the renderer is still handed the (empty) list.
    graphic->get_rectTransform()->set_sizeDelta(api::Vector2(100, -10));
    Update();
    EXPECT_EQ(3, VertexRecorder::Calls());
    EXPECT_TRUE(VertexRecorder::Last().empty());
}

TEST_F(GraphicTest, DisablingLeavesTheRegistryAndEnablingMarksEverythingAgain)
{
    zx::Ref<uitest::PlainGraphic> graphic = NewGraphic<uitest::PlainGraphic>("Quad");
    EXPECT_EQ(1, GraphicRegistry::GetGraphicsForCanvas(m_Canvas)->Count());
    // A canvas without graphics yields an empty list rather than null, so Count can be called on
    // the result directly.
    EXPECT_EQ(0, GraphicRegistry::GetGraphicsForCanvas(NewCanvas("Other"))->Count());
    // Disabled before any Update has run, so the marks left from its creation must not lead to a
    // rebuild either: the recorder is still at 0 calls below.
    graphic->set_enabled(false);
    EXPECT_EQ(0, GraphicRegistry::GetGraphicsForCanvas(m_Canvas)->Count());
    // Changes to a disabled graphic mark nothing.
    graphic->set_color(api::Color(0, 0, 0, 1));
    Update();
    EXPECT_EQ(0, VertexRecorder::Calls());
    graphic->set_enabled(true);
    EXPECT_EQ(1, GraphicRegistry::GetGraphicsForCanvas(m_Canvas)->Count());
    Update();
    EXPECT_EQ(1, VertexRecorder::Calls());
    // The black set while disabled was stored even though it marked nothing, and the rebuild after
    // enabling picks it up.
    EXPECT_EQ(0, VertexRecorder::Last()[0].color.r);
}

TEST_F(GraphicTest, RawImageMapsTheShownPartAndSizesToIt)
{
    zx::Ref<RawImage> image = NewGraphic<RawImage>("Raw", api::Vector2(200, 100));
    image->set_texture(NewTexture(64, 32));
    Update();
    ExpectCorners({{-100, -50}, {-100, 50}, {100, 50}, {100, -50}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});

    // A width of 63 counts as 64, and the quad leaves out the missing column at the right: 200 *
    // 63 / 64 = 196.875 units, so the right edge lies at -100 + 196.875 = 96.875.
    image->set_texture(NewTexture(63, 32));
    Update();
    ASSERT_EQ(4u, VertexRecorder::Last().size());
    EXPECT_FLOAT_EQ(-100.0f, VertexRecorder::Last()[0].position.x);
    EXPECT_FLOAT_EQ(96.875f, VertexRecorder::Last()[2].position.x);
    // Odd sizes count as the next even one, whichever odd number: 17 and 19 rows of 18 and 20.
    for (const auto& [height, top] : {std::pair{17, 50.0f * 16 / 18}, std::pair{19, 50.0f * 18 / 20}})
    {
        image->set_texture(NewTexture(64, height));
        Update();
        ASSERT_EQ(4u, VertexRecorder::Last().size()) << height;
        EXPECT_FLOAT_EQ(-50.0f, VertexRecorder::Last()[0].position.y) << height;
        // The top edge is 100 * h / (h + 1) - 50, which equals 50 * (h - 1) / (h + 1). For 17 rows
        // that is 50 * 16 / 18, about 44.44; for 19 it is 45.
        EXPECT_NEAR(top, VertexRecorder::Last()[2].position.y, 1e-4f) << height;
        EXPECT_FLOAT_EQ(100.0f, VertexRecorder::Last()[2].position.x) << height;
    }
    // Back to the odd width for the next step: half of 63 is 31.5 pixels, which count as 32. That
    // is even, so the quad fills the whole rectangle although the texture itself is odd.
    image->set_texture(NewTexture(63, 32));

    image->set_uvRect(api::Rect(0.5f, 0, 0.5f, 1));
    Update();
    ExpectCorners({{-100, -50}, {-100, 50}, {100, 50}, {100, -50}}, {{0.5f, 0}, {0.5f, 1}, {1, 1}, {1, 0}});

    // A shown part that rounds to no pixels draws nothing.
    image->set_uvRect(api::Rect(0, 0, 0.001f, 1));
    // 0.001 of 63 pixels is 0.063, which rounds to 0.
    Update();
    EXPECT_TRUE(VertexRecorder::Last().empty());

    image->set_texture(NewTexture(256, 128));
    image->set_uvRect(api::Rect(0, 0, 0.5f, 0.5f));
    image->get_rectTransform()->set_anchorMin(api::Vector2(0.2f, 0.3f));
    image->get_rectTransform()->set_anchorMax(api::Vector2(0.8f, 0.9f));
    // The size is that of the shown part: 256 * 0.5 = 128 by 128 * 0.5 = 64. The upper anchor is
    // moved onto the lower one, because sizeDelta equals the size only when the anchors coincide.
    image->SetNativeSize();
    EXPECT_FLOAT_EQ(128.0f, image->get_rectTransform()->get_sizeDelta().x);
    EXPECT_FLOAT_EQ(64.0f, image->get_rectTransform()->get_sizeDelta().y);
    EXPECT_FLOAT_EQ(0.2f, image->get_rectTransform()->get_anchorMax().x);
    EXPECT_FLOAT_EQ(0.3f, image->get_rectTransform()->get_anchorMax().y);
}

// A raw image without vertex modifiers hands its renderer a quad of its own making: it must be, byte for
// byte, what its fill writes into a list, after each change (size, pivot, texture, shown part, colour),
// and a modifier added later is handed the list again.
TEST_F(GraphicTest, RawImageWithoutModifiersHandsItsRendererWhatItsFillWrites)
{
    // Built without NewGraphic, whose recorder would send the vertices through the list.
    m_Canvas = NewCanvas("Canvas");
    zx::Ref<api::RectTransform> rect = NewRect("Raw", m_Canvas->get_gameObject(), api::Vector2(200, 100));
    zx::Ref<RawImage> image = Add<RawImage>(rect->get_gameObject());
    // With no recorder attached, the vertices are read from the native renderer behind the script
    // wrapper.
    const UI::CanvasRenderer& renderer = *static_cast<UI::CanvasRenderer*>(
        Scripting::GetCachedPtrFromScriptingWrapper(image->get_canvasRenderer().GetObject()));
    const zx::Ref<api::Texture2D> wide = NewTexture(64, 32), odd = NewTexture(63, 17);
    struct Case
    {
        const char* what;
        std::function<void()> change;
        int vertices;
    };
    // The changes add up, so the order matters: "pixels again" restores the part that "no pixels"
    // emptied, and "height again" undoes the negative height. A new row starts from the state the
    // rows above it left.
    const std::vector<Case> cases = {
        {"no texture", [] {}, 0},
        {"a texture", [&] { image->set_texture(wide); }, 4},
        {"resized", [&] { rect->set_sizeDelta(api::Vector2(30, 70)); }, 4},
        {"pivot moved", [&] { rect->set_pivot(api::Vector2(0.25f, 1)); }, 4},
        {"odd texture", [&] { image->set_texture(odd); }, 4},
        {"shown part", [&] { image->set_uvRect(api::Rect(0.25f, 0.5f, 0.5f, 0.25f)); }, 4},
        {"recoloured", [&] { image->set_color(api::Color(1, 0.5f, 0.25f, 0.75f)); }, 4},
        {"no pixels", [&] { image->set_uvRect(api::Rect(0, 0, 0.001f, 1)); }, 0},
        {"pixels again", [&] { image->set_uvRect(api::Rect(0, 0, 1, 1)); }, 4},
        {"half a unit wide", [&] { rect->set_sizeDelta(api::Vector2(0.5f, 40)); }, 4},
        {"negative height", [&] { rect->set_sizeDelta(api::Vector2(30, -1)); }, 0},
        {"height again", [&] { rect->set_sizeDelta(api::Vector2(30, 40)); }, 4},
    };
    for (const Case& c : cases)
    {
        c.change();
        // Marked by hand so that the rebuild also happens for a row that changes nothing, such as
        // the first.
        image->SetVerticesDirty();
        Update();
        zx::Ref<VertexList> filled = zx::New<VertexList>();
        // For a negative height the rebuild skips the fill and leaves no vertices. The reference
        // list must be left empty in the same way, or the counts would differ.
        if (rect->get_rect().get_height() >= 0)
            image->OnFillVBO(filled);
        ASSERT_EQ(c.vertices, filled->Count()) << c.what;
        ASSERT_EQ(filled->Count(), renderer.GetVertexCount()) << c.what;
        // Taking the address of element 0 needs a list that is not empty.
        if (c.vertices > 0)
        {
            // Comparing whole vertices also covers the fields that ExpectCorners leaves out, such
            // as the colour.
            EXPECT_EQ(0, std::memcmp(&(*filled)[0], renderer.GetVertices(), c.vertices * sizeof(api::UIVertex))) << c.what;
        }
    }

    Add<VertexRecorder>(rect->get_gameObject());
    // The colour change marks the vertices, and the rebuild now finds a modifier: the recorder's
    // first call shows that the list was used.
    image->set_color(api::Color(0, 1, 0, 1));
    Update();
    ASSERT_EQ(1, VertexRecorder::Calls());
    ASSERT_EQ(4u, VertexRecorder::Last().size());
    EXPECT_EQ(0, std::memcmp(VertexRecorder::Last().data(), renderer.GetVertices(), 4 * sizeof(api::UIVertex)));
}

// A class of its own may fill differently: its fill is called.
TEST_F(GraphicTest, RawImageOfAnotherClassIsFilledThroughItsOwnFill)
{
    // Again no recorder, so it is the class alone, not a modifier, that leads to the fill being
    // called.
    m_Canvas = NewCanvas("Canvas");
    zx::Ref<api::RectTransform> rect = NewRect("Raw", m_Canvas->get_gameObject());
    zx::Ref<uitest::CountedRawImage> image = Add<uitest::CountedRawImage>(rect->get_gameObject());
    image->set_texture(NewTexture(8, 8));
    Update();
    EXPECT_EQ(1, uitest::CountedRawImage::Fills());
    image->set_color(api::Color(0, 0, 0, 1));
    Update();
    EXPECT_EQ(2, uitest::CountedRawImage::Fills());
}

TEST_F(GraphicTest, ColourTweenModesKeepTheUnselectedChannels)
{
    ColorTween tween{};
    tween.m_StartColor = api::Color(1, 0, 0, 1);
    tween.m_TargetColor = api::Color(0, 0, 1, 0);
    tween.TweenValue(0.5f); // no target: nothing
    tween.AddOnChangedCallback(api::VeltoAction<api::Color>::Bind<&Deliver>());
    Delivered().clear();
    // In alpha mode only alpha moves, from 1 to 0 and so to 0.5 at the middle; red and blue stay
    // at the start colour's 1 and 0.
    tween.m_TweenMode = ColorTweenMode::Alpha;
    tween.TweenValue(0.5f);
    // In RGB mode red falls to 0.5, blue rises to 0.5, and alpha stays at the start colour's 1.
    tween.m_TweenMode = ColorTweenMode::RGB;
    tween.TweenValue(0.5f);
    ASSERT_EQ(2u, Delivered().size());
    EXPECT_EQ(1.0f, Delivered()[0].r);
    EXPECT_EQ(0.0f, Delivered()[0].b);
    EXPECT_EQ(0.5f, Delivered()[0].a);
    EXPECT_EQ(0.5f, Delivered()[1].r);
    EXPECT_EQ(0.5f, Delivered()[1].b);
    EXPECT_EQ(1.0f, Delivered()[1].a);
}

TEST_F(GraphicTest, TweenRunnerStepsByFrameTime)
{
    // Frames of exactly 0.1 s.
    m_Time->SetCaptureFramerate(10);
    zx::Ref<uitest::PlainGraphic> host = NewGraphic<uitest::PlainGraphic>("Host");
    zx::Ref<TweenRunner<ColorTween>> runner = zx::New<TweenRunner<ColorTween>>();
    runner->Init(host);
    auto frame = [&] {
        m_Clock.AdvanceSeconds(0.1);
        RunFrames(1);
    };
    frame();
    frame();
    // The start colour is left at zero and the target is 1 in all channels, so the red delivered
    // is the tween's fraction itself.
    ColorTween tween{};
    tween.m_TargetColor = api::Color(1, 1, 1, 1);
    tween.m_Duration = 0.25f;
    tween.AddOnChangedCallback(api::VeltoAction<api::Color>::Bind<&Deliver>());
    Delivered().clear();
    runner->StartTween(tween);
    for (int i = 0; i < 5; ++i)
        frame();
    std::vector<float> fractions;
    for (const api::Color& c : Delivered())
        fractions.push_back(c.r);
    // Steps of 0.1 s over 0.25 s give 0.4, 0.8 and 1.2 held at 1, then the closing value 1. Five
    // frames are more than the tween needs, so a count of 4 also shows that it stops delivering.
    ASSERT_EQ(4u, fractions.size()) << testing::PrintToString(fractions);
    EXPECT_NEAR(0.4f, fractions[0], 1e-4f);
    EXPECT_NEAR(0.8f, fractions[1], 1e-4f);
    EXPECT_EQ(1.0f, fractions[2]);
    EXPECT_EQ(1.0f, fractions[3]);

    // With time stopped a scaled tween stands still.
    m_Time->SetTimeScale(0);
    // A frame under the new scale goes first, so that the tween steps by a frame time of 0.
    frame();
    Delivered().clear();
    runner->StartTween(tween);
    frame();
    EXPECT_EQ(0.0f, Delivered().back().r);
    // An unscaled one moves on with the real clock (the capture rate holds that one still).
    m_Time->SetCaptureFramerate(0);
    frame();
    frame();
    // The time scale is still 0, so any movement has to come from the unscaled time.
    tween.m_IgnoreTimeScale = true;
    // Against 100 s one frame is a tiny fraction, hence the check for more than 0 instead of an
    // exact value.
    tween.m_Duration = 100.0f;
    Delivered().clear();
    runner->StartTween(tween);
    frame();
    ASSERT_FALSE(Delivered().empty());
    EXPECT_LT(0.0f, Delivered().back().r);
    tween.m_Duration = 0.25f;
    m_Time->SetTimeScale(1);

    // An inactive host gets the target at once; a runner without a host warns.
    host->get_gameObject()->SetActive(false);
    Delivered().clear();
    runner->StartTween(tween);
    // One delivery with no frame run: the 0.25 s are skipped and just the end value arrives.
    ASSERT_EQ(1u, Delivered().size());
    EXPECT_EQ(1.0f, Delivered()[0].r);
    LogCapture cap;
    zx::New<TweenRunner<ColorTween>>()->StartTween(tween);
    EXPECT_TRUE(cap.Contains("Coroutine container not configured... did you forget to call Init?")) << cap.All();
}

TEST_F(GraphicTest, CrossFadeMovesTheRendererColourOnly)
{
    zx::Ref<uitest::PlainGraphic> graphic = NewGraphic<uitest::PlainGraphic>("Fade");
    // With both trailing flags off neither alpha nor RGB is selected, so the black target leaves
    // the renderer white.
    graphic->CrossFadeColor(api::Color(0, 0, 0, 1), 0, true, false, false);
    EXPECT_EQ(1.0f, graphic->get_canvasRenderer()->GetColor().r);
    // A duration of 0 takes effect inside the call, which is why no frame is run before the
    // checks.
    graphic->CrossFadeAlpha(0.25f, 0, true);
    EXPECT_EQ(0.25f, graphic->get_canvasRenderer()->GetColor().a);
    EXPECT_EQ(1.0f, graphic->get_canvasRenderer()->GetColor().r);
    // The fade went to the renderer's colour; the graphic's own alpha is still 1.
    EXPECT_EQ(1.0f, graphic->get_color().a);
}
} // namespace

// The atlas sprite and the texture widget: entry links and their marks, trimmed padding and odd sizes in the
// drawn rectangle, pixel-perfect and minimum sizes, flipping, kept aspect, the one-widget draw-call shortcut
// and the UV rectangles handed to the fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitDrawFixture.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UI2DSprite.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UITexture.h"

namespace
{
using kit::UIAtlas;
using kit::UISprite;
using kit::UISpriteData;
using kit::UITexture;

// Opens the change flag and the fill rectangles to the tests.
class PeekSprite : public UISprite
{
public:
    bool Changed() const { return mChanged; }
    void Settle() { mChanged = false; }
};

class PeekTexture : public UITexture
{
public:
    api::Rect OuterUV() const { return mOuterUV; }
    api::Rect InnerUV() const { return mInnerUV; }
    api::Vector4 Region() const { return mDrawRegion; }
};

class SpriteWidgetsTest : public KitDrawFixture
{
protected:
    void SetUp() override
    {
        KitDrawFixture::SetUp();
        kittest::RegisterKitTestClass<PeekSprite, UISprite>("PeekSprite");
        kittest::RegisterKitTestClass<PeekTexture, UITexture>("PeekTexture");
        m_Panel = NewObject("Panel")->AddComponent<kit::UIPanel>();
        m_Atlas = NewObject("Atlas")->AddComponent<UIAtlas>();
        zx::Ref<api::Material> mat = zx::New<api::Material>(
            zx::Str("Shader \"KitAtlas\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { } } }"));
        mat->set_mainTexture(zx::New<api::Texture2D>(64, 64));
        m_Atlas->set_spriteMaterial(mat);
        Entry("first", 0, 0, 8, 8);
        Entry("padded", 0, 10, 31, 20)->paddingRight = 1;
        Entry("odd", 10, 0, 33, 20);
        Entry("bordered", 20, 20, 30, 30)->SetBorder(5, 5, 6, 5);
    }
    void TearDown() override
    {
        m_Panel = nullptr;
        m_Atlas = nullptr;
        KitDrawFixture::TearDown();
    }

    zx::Ref<UISpriteData> Entry(const char* name, int x, int y, int w, int h)
    {
        zx::Ref<UISpriteData> sd = zx::New<UISpriteData>();
        sd->name = zx::Str(name);
        sd->SetRect(x, y, w, h);
        m_Atlas->get_spriteList()->Add(sd);
        return sd;
    }
    template <class T> zx::Ref<T> NewWidget(const char* name)
    {
        return NewObject(name, m_Panel->get_gameObject())->AddComponent<T>();
    }
    zx::Ref<PeekSprite> NewSprite(const char* entry, int width, int height)
    {
        zx::Ref<PeekSprite> s = NewWidget<PeekSprite>("Sprite");
        s->set_atlas(m_Atlas);
        s->set_spriteName(zx::Str(entry));
        s->set_width(width);
        s->set_height(height);
        return s;
    }
    static int32_t Vertices(zx::Ref<kit::UIWidget> w) { return w->geometry->verts->size; }

    zx::Ref<kit::UIPanel> m_Panel;
    zx::Ref<UIAtlas> m_Atlas;
};

TEST_F(SpriteWidgetsTest, SpritesLinkTheirEntryByName)
{
    // No name: the atlas's first entry and its name.
    zx::Ref<PeekSprite> s = NewWidget<PeekSprite>("Sprite");
    s->set_atlas(m_Atlas);
    EXPECT_EQ("first", zx::ToUtf8(s->get_spriteName()));
    EXPECT_TRUE(s->get_isValid());
    Step(2);
    EXPECT_EQ(4, Vertices(s));

    // The same name again marks nothing; a name the atlas lacks draws nothing and finds no other entry.
    s->Settle();
    s->set_spriteName(zx::Str("first"));
    EXPECT_FALSE(s->Changed());
    LogCapture log;
    s->set_spriteName(zx::Str("missing"));
    EXPECT_TRUE(s->Changed());
    EXPECT_FALSE(s->get_isValid());
    Step(2);
    EXPECT_EQ(0, Vertices(s));
    EXPECT_EQ("missing", zx::ToUtf8(s->get_spriteName()));
    // Said once, naming the sprite, the atlas and the entry, however often the widget is filled again.
    s->set_width(20);
    Step(2);
    EXPECT_EQ(1u, log.CountContaining("UISprite Sprite: the atlas " + zx::ToUtf8(m_Atlas->get_name()) +
                                      " has no sprite missing"))
        << log.All();
    EXPECT_EQ(1u, log.CountContaining("has no sprite")) << log.All();

    // A sprite stored with its centre off comes up with an invisible centre.
    zx::Ref<PeekSprite> old = NewWidget<PeekSprite>("Old");
    old->mFillCenter = false;
    Step();
    EXPECT_TRUE(old->mFillCenter);
    EXPECT_EQ(kit::SpriteAdvancedType::Invisible, old->centerType);
    EXPECT_FALSE(old->get_fillCenter());
}

TEST_F(SpriteWidgetsTest, TrimmedPaddingAndOddSizesShapeTheDrawnRectangle)
{
    // 31 x 20 with one pixel of right padding drawn 64 x 42: w 32, sx 2, sy 2.1, the right edge in by 2.
    zx::Ref<PeekSprite> s = NewSprite("padded", 64, 42);
    ASSERT_TRUE(s->get_isValid());
    EXPECT_EQ(api::Vector4(-32, -21, 30, 21), s->get_drawingDimensions());
    // Flipped horizontally, the right padding goes to the left side.
    s->set_flip(kit::SpriteFlip::Horizontally);
    EXPECT_EQ(api::Vector4(-30, -21, 32, 21), s->get_drawingDimensions());

    // An odd entry width counts one more padding pixel on the right, scaled by the entry's own width.
    zx::Ref<PeekSprite> odd = NewSprite("odd", 66, 20);
    ASSERT_TRUE(odd->get_isValid());
    EXPECT_EQ(api::Vector4(-33, -10, 31, 10), odd->get_drawingDimensions());
}

TEST_F(SpriteWidgetsTest, PixelPerfectAndMinimumSizes)
{
    zx::Ref<PeekSprite> odd = NewSprite("odd", 10, 10);
    odd->MakePixelPerfect();
    EXPECT_EQ(34, odd->get_width());
    EXPECT_EQ(20, odd->get_height());

    zx::Ref<PeekSprite> sliced = NewSprite("bordered", 80, 60);
    sliced->set_type(kit::SpriteType::Sliced);
    sliced->MakePixelPerfect();
    EXPECT_EQ(80, sliced->get_width());
    EXPECT_EQ(60, sliced->get_height());
    // Borders 5 and 6 across: at least 12 wide.
    EXPECT_GE(sliced->get_minWidth(), 12);
    sliced->set_width(3);
    EXPECT_EQ(12, sliced->get_width());

    // The toolbox's sprite: a child named "Sprite", 100 x 100, above the widgets already there.
    zx::Ref<api::GameObject> holder = NewObject("Holder", m_Panel->get_gameObject());
    for (int depth : {0, 4, 2})
        NewObject("W", holder)->AddComponent<PeekSprite>()->set_depth(depth);
    zx::Ref<UISprite> added = kit::ZUDATools::AddSprite(holder, m_Atlas, zx::Str("bordered"));
    EXPECT_EQ("Sprite", zx::ToUtf8(added->get_gameObject()->get_name()));
    EXPECT_EQ(100, added->get_width());
    EXPECT_EQ(100, added->get_height());
    EXPECT_EQ(5, added->get_depth());
    EXPECT_EQ(kit::SpriteType::Sliced, added->get_type());
}

TEST_F(SpriteWidgetsTest, DamagedEntriesAndTexturesDrawNothing)
{
    Entry("outside", 60, 60, 10, 10);
    Entry("negative", 0, 0, -4, 8);
    LogCapture log;
    zx::Ref<PeekSprite> outside = NewSprite("outside", 10, 10);
    zx::Ref<PeekSprite> negative = NewSprite("negative", 10, 10);
    Step(3);
    EXPECT_EQ(0, Vertices(outside));
    EXPECT_EQ(0, Vertices(negative));
    EXPECT_EQ(2u, log.CountContaining("does not fit its texture")) << log.All();

    // A texture of no size draws nothing instead of dividing by zero.
    zx::Ref<PeekTexture> empty = NewWidget<PeekTexture>("Empty");
    empty->set_mainTexture(zx::New<api::Texture2D>(0, 0));
    Step(2);
    EXPECT_EQ(0, Vertices(empty));
}

TEST_F(SpriteWidgetsTest, TextureWidgetRectanglesAndAspect)
{
    // 257 x 128 drawn 514 x 256: the odd width moves the right edge in by 2.
    zx::Ref<PeekTexture> t = NewWidget<PeekTexture>("Texture");
    t->set_mainTexture(zx::New<api::Texture2D>(257, 128));
    t->set_width(514);
    t->set_height(256);
    EXPECT_EQ(api::Vector4(-257, -128, 255, 128), t->get_drawingDimensions());

    // A kept aspect of 200 x 100 in 100 x 100 and in 400 x 100.
    struct Case
    {
        int width, height;
        api::Vector4 region;
    };
    for (const Case& c : {Case{100, 100, api::Vector4(0, 0.25f, 1, 0.75f)}, Case{400, 100, api::Vector4(0.25f, 0, 0.75f, 1)}})
    {
        zx::Ref<PeekTexture> a = NewWidget<PeekTexture>("Aspect");
        a->set_mainTexture(zx::New<api::Texture2D>(200, 100));
        a->set_width(c.width);
        a->set_height(c.height);
        a->set_fixedAspect(true);
        Step();
        EXPECT_EQ(c.region, a->Region()) << c.width;
        a->set_fixedAspect(false);
        EXPECT_EQ(api::Vector4(0, 0, 1, 1), a->Region());
    }

    // The right half of a texture, and a border of 10 on 100 x 100.
    zx::Ref<PeekTexture> half = NewWidget<PeekTexture>("Half");
    half->set_mainTexture(zx::New<api::Texture2D>(100, 100));
    half->set_uvRect(api::Rect(0.5f, 0, 0.5f, 1));
    half->set_border(api::Vector4(10, 10, 10, 10));
    half->set_type(kit::SpriteType::Sliced);
    Step(2);
    EXPECT_EQ(api::Rect(0.5f, 0, 0.5f, 1).ToString()->ToUtf8(), half->OuterUV().ToString()->ToUtf8());
    EXPECT_EQ(api::Rect(0.6f, 0.1f, 0.3f, 0.8f).ToString()->ToUtf8(), half->InnerUV().ToString()->ToUtf8());
}

TEST_F(SpriteWidgetsTest, TextureWidgetMaterialShaderAndTheOwnDrawCall)
{
    zx::Ref<PeekTexture> t = NewWidget<PeekTexture>("Texture");
    t->set_mainTexture(zx::New<api::Texture2D>(16, 16));
    Step(2);
    ASSERT_TRUE(t->drawCall);
    ASSERT_EQ(1, t->drawCall->widgetCount);
    EXPECT_EQ("Unlit/Transparent Colored", zx::ToUtf8(t->get_shader()->get_name()));

    // Alone in its draw call without a material: the draw call takes the new texture, the panel keeps all.
    zx::Ref<kit::UIDrawCall> dc = t->drawCall;
    zx::Ref<api::Texture2D> other = zx::New<api::Texture2D>(8, 8);
    t->set_mainTexture(other);
    EXPECT_EQ(m_Panel.Get(), t->panel.Get());
    EXPECT_EQ(dc.Get(), t->drawCall.Get());
    EXPECT_EQ(other.Get(), dc->get_mainTexture().Get());

    // A material clears the shader; a shader clears the material.
    zx::Ref<api::Material> mat = zx::New<api::Material>(zx::Str("Shader \"Own\" { SubShader { Pass { } } }"));
    t->set_material(mat);
    EXPECT_TRUE(t->mShader.IsNull());
    EXPECT_EQ("Own", zx::ToUtf8(t->get_shader()->get_name()));
    t->set_shader(api::Shader::Find(zx::Str("Unlit/Transparent Colored")));
    EXPECT_TRUE(t->get_material().IsNull());
}

TEST_F(SpriteWidgetsTest, EngineSpriteWidgetTrimsItsMarginsAndSwapsAtTheNextUpdate)
{
    Texture2D* texels = Create<Texture2D>();
    texels->InitTexture(64, 64, kTexFormatRGBA32, 0, 1);
    const auto newSprite = [&](Rectf rect, Rectf packed, Vector2f offset) {
        Sprite* native = Create<Sprite>();
        native->m_Rect = rect;
        native->GetRenderData().texture = texels;
        native->GetRenderData().textureRect = packed;
        native->GetRenderData().textureRectOffset = offset;
        return zx::Ref<api::Sprite>(static_cast<api::Sprite*>(Scripting::ScriptingWrapperFor(native)));
    };
    // 64 x 64 with its 60 x 62 part at (2, 1): margins 2, 1, 2, 1; the quad runs from 2 to 62 (pivot centred).
    zx::Ref<api::Sprite> packed = newSprite(Rectf(0, 0, 64, 64), Rectf(0, 0, 60, 62), Vector2f(2, 1));
    zx::Ref<kit::UI2DSprite> w = NewWidget<kit::UI2DSprite>("Sprite2D");
    w->set_sprite2D(packed);
    w->set_width(64);
    w->set_height(64);
    EXPECT_EQ(api::Vector4(-30, -31, 30, 31), w->get_drawingDimensions());
    Step(2);
    EXPECT_EQ(4, Vertices(w));

    // The current sprite as the next one: cleared, the panel untouched.
    ASSERT_EQ(m_Panel.Get(), w->panel.Get());
    w->nextSprite = packed;
    Step();
    EXPECT_TRUE(w->nextSprite.IsNull());
    EXPECT_EQ(m_Panel.Get(), w->panel.Get());

    // Another one is taken at the next update; pixel-perfect sizes ignore the pixel size.
    zx::Ref<api::Sprite> odd = newSprite(Rectf(0, 0, 33, 21), Rectf(0, 0, 33, 21), Vector2f(0, 0));
    w->nextSprite = odd;
    w->mPixelSize = 3.0f;
    Step();
    EXPECT_EQ(odd.Get(), w->get_sprite2D().Get());
    EXPECT_TRUE(w->nextSprite.IsNull());
    w->MakePixelPerfect();
    EXPECT_EQ(34, w->get_width());
    EXPECT_EQ(22, w->get_height());
}
} // namespace

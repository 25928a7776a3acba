// The text tests' fonts: the hand-written bitmap font, its atlas and the scripted dynamic font.
#include "Tests/WidgetKit/KitTextFixture.h"

#include "Platform/Zentrix/InternalCalls.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

// Supplies the text tests with a bitmap font built glyph by glyph and a dynamic font whose engine
// calls are answered from a script. The script is one static object, shared by the two replacement
// calls and by the tests through Script(), and SetUp empties it before each test. MakeDynamicFont
// installs the replacements on first use, and TearDown puts the saved calls back. UseBitmapFont
// works through ZUDAText's static settings instead.
static FakeDynamicFontScript& KitTextFakeScript()
{
    static FakeDynamicFontScript s_Script;
    return s_Script;
}

namespace
{
const char* const kRequestCall =
    "VeltoEngine.Font::RequestCharactersInTexture(System.String,System.Int32,VeltoEngine.FontStyle)";
const char* const kQueryCall =
    "VeltoEngine.Font::GetCharacterInfo(System.Char,VeltoEngine.CharacterInfo&,System.Int32,VeltoEngine.FontStyle)";

// Logs each request as characters@size/style, so "AB" at size 16 and style 0 becomes "AB@16/0". It
// makes no glyph records.
void FakeRequest(zx::Object*, zx::String* characters, int32_t size, int32_t style)
{
    std::string entry = characters ? characters->ToUtf8() : std::string("(none)");
    entry += "@" + std::to_string(size) + "/" + std::to_string(style);
    KitTextFakeScript().requests.push_back(entry);
}

// Looks up by character alone: one record answers for every size and style. On a miss, info is
// left untouched.
bool FakeQuery(zx::Object*, char16_t ch, api::CharacterInfo& info, int32_t, int32_t)
{
    auto found = KitTextFakeScript().records.find(ch);
    if (found == KitTextFakeScript().records.end())
        return false;
    info = found->second;
    return true;
}
} // namespace

FakeDynamicFontScript& KitTextFixture::Script()
{
    return KitTextFakeScript();
}

void KitTextFixture::SetUp()
{
    KitFixture::SetUp();
    Script() = FakeDynamicFontScript();
}

void KitTextFixture::TearDown()
{
    RestoreDynamicFont();
    // The layout settings are static and would otherwise carry over into the next test.
    kit::ZUDAText::ResetForTests();
    KitFixture::TearDown();
}

void KitTextFixture::StandInDynamicFont()
{
    // A second pass would save the fakes as the originals, and RestoreDynamicFont would then put
    // the fakes back.
    if (m_StoodIn)
        return;
    m_SavedRequest = zx::ResolveInternalCall(kRequestCall);
    m_SavedQuery = zx::ResolveInternalCall(kQueryCall);
    zx::AddInternalCall(kRequestCall, reinterpret_cast<const void*>(&FakeRequest));
    zx::AddInternalCall(kQueryCall, reinterpret_cast<const void*>(&FakeQuery));
    // Makes callers look the names up again instead of using a pointer resolved before the swap.
    api::ScriptCall::ForgetAllResolutions();
    m_StoodIn = true;
}

void KitTextFixture::RestoreDynamicFont()
{
    if (!m_StoodIn)
        return;
    zx::AddInternalCall(kRequestCall, m_SavedRequest);
    zx::AddInternalCall(kQueryCall, m_SavedQuery);
    api::ScriptCall::ForgetAllResolutions();
    m_StoodIn = false;
}

zx::Ref<api::Font> KitTextFixture::MakeDynamicFont(::Font** nativeOut)
{
    StandInDynamicFont();
    ::Font* native = Create<::Font>();
    if (nativeOut)
        *nativeOut = native;
    return Handle<api::Font>(native);
}

zx::Ref<kit::UIFont> KitTextFixture::MakeBitmapFont(bool withSymbol)
{
    zx::Ref<kit::UIFont> font = NewObject("Fixture Font")->AddComponent<kit::UIFont>();
    zx::Ref<kit::BMFont> bm = font->get_bmFont();
    bm->set_charSize(16);
    bm->set_texWidth(256);
    bm->set_texHeight(256);
    for (int c = 32; c < 127; ++c)
    {
        zx::Ref<kit::BMGlyph> g = bm->GetGlyph(c, true);
        // 'A' is 65, so its cell starts at x = (65 % 16) * 16 = 16 and y = (65 / 16) * 16 = 64.
        g->x = KitTextGlyphX(c);
        g->y = KitTextGlyphY(c);
        g->width = 8;
        g->height = 12;
        g->offsetX = 1;
        g->offsetY = 2;
        g->advance = c == ' ' ? 9 : 10;
        g->channel = c == 'Q' ? 4 : 0;
    }
    // Kerning sits on the second glyph, keyed by the character before it: "AV" advances 10 - 2 = 8
    // after the A.
    bm->GetGlyph('V')->SetKerning('A', -2);
    if (withSymbol)
    {
        zx::Ref<kit::UIAtlas> atlas = NewObject("Fixture Atlas")->AddComponent<kit::UIAtlas>();
        zx::Ref<api::Material> material =
            zx::New<api::Material>(zx::Str("Shader \"Kit/Test\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} }"
                    " SubShader { Pass { Color (1,1,1,1) } } }"));
        material->set_mainTexture(zx::New<api::Texture2D>(64, 64));
        atlas->material = material;
        zx::Ref<kit::UISpriteData> smile = zx::New<kit::UISpriteData>();
        smile->name = zx::Str("smile");
        smile->SetRect(4, 8, 20, 18);
        smile->SetPadding(1, 0, 2, 3);
        atlas->get_spriteList()->Add(smile);
        font->set_atlas(atlas);
        // The sprite name must equal the one given to the sprite above.
        font->AddSymbol(zx::Str(":)"), zx::Str("smile"));
    }
    return font;
}

void KitTextFixture::UseBitmapFont(bool withSymbol)
{
    kit::ZUDAText::bitmapFont = MakeBitmapFont(withSymbol);
    kit::ZUDAText::encoding = true;
    kit::ZUDAText::fontSize = 16;
    if (withSymbol)
        kit::ZUDAText::symbolStyle = kit::ZUDAText::SymbolStyle::Normal;
    // Comes last, once the settings are in place.
    kit::ZUDAText::Update();
}

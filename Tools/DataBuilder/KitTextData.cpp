// The kit's text level's recipe and the bitmap font baked for it.
#include "Tools/DataBuilder/KitTextData.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UISprite.h"

// Builds a level that shows text drawn from a bitmap font and from a dynamic font. Glyphs rendered
// with FreeType are packed beside a coloured panel cell into one texture, and atlas and font
// prefabs in the shared assets describe where each piece lies. The level's widgets then refer to
// those prefabs. The work has two phases: DescribeKitTextLevel creates the materials and hands
// them out in a KitTextAtlasMaterial, and FinishKitTextMaterials gives them shaders and the atlas
// texture once the shaders are in the builder. A missing script or built-in font leaves parts out,
// while a failed glyph bake stops the level.
const char* const kKitTextFaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace
{
// Adds a script behaviour and returns its kit instance for the caller to fill in. The result is
// null when no script is given, silently, or when the script's class has no instance, with an
// error logged. Callers therefore test the pointer before they write fields.
template<class T>
T* AddKitTextBehaviour(DataFileBuilder& builder, const char* level, Transform& transform, MonoScript* script)
{
    if (!script)
        return nullptr;
    DuruZizezodov* behaviour = AddScriptBehaviour(builder, level, transform, *script);
    // The cast is unchecked, so T has to be the class that the script names.
    auto* instance = static_cast<T*>(behaviour->GetInstance());
    if (instance == nullptr)
        ErrorString("The kit text level's script class " + script->GetScriptClassName() + " could not be found");
    return instance;
}

} // namespace

// Renders glyphs at a pixel size and appends them to the list without clearing it, so callers pass
// an empty one. An empty code list means the printable ASCII range, 32 to 126. The baseline is
// written only once the face has opened and taken its size.
bool BakeKitTextGlyphs(const char* path, int size, std::vector<KitTextBakedGlyph>& glyphs, int& baseline,
                       const std::vector<int>& codes)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    // The order matters: the size can be set only on a face that opened. A width of 0 tells
    // FreeType to use the height for both.
    bool ok = FT_New_Face(library, path, 0, &face) == 0 && face && FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) == 0;
    if (ok)
    {
        const float ascent = float(face->ascender), descent = float(-face->descender);
        // The pixel size is split between ascent and descent in the face's own proportions.
        // FreeType gives the descender as a negative number, hence the sign change above. With
        // ascender 1500, descender -500 and size 16, the baseline is 16 * 1500 / 2000 = 12 pixels
        // below the line's top.
        baseline = int(std::lround(size * ascent / (ascent + descent)));
        std::vector<int> ascii;
        for (int c = 32; c < 127; ++c)
            ascii.push_back(c);
        for (int c : codes.empty() ? ascii : codes)
        {
            // Characters asked for by code are skipped when the face lacks them, as index 0 is the
            // missing-glyph box. The ASCII range goes without that test, so a gap there would be
            // baked as the box.
            if ((!codes.empty() && FT_Get_Char_Index(face, FT_ULong(c)) == 0) ||
                FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot slot = face->glyph;
            KitTextBakedGlyph g;
            g.code = c;
            g.width = int(slot->bitmap.width);
            g.height = int(slot->bitmap.rows);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            // FreeType counts advances in 1/64 pixel, so a value of 640 becomes 10 pixels.
            g.advance = int(slot->advance.x >> 6);
            // The slot's bitmap is overwritten by the next load, so the coverage is copied out. A
            // space has an empty bitmap and gets no coverage, yet it is kept for its advance.
            g.coverage.resize(size_t(g.width) * size_t(g.height));
            // Source rows are pitch bytes apart, which may be more than the width; the copy is
            // packed tightly.
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    g.coverage[size_t(y * g.width + x)] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
            glyphs.push_back(std::move(g));
        }
        FT_Done_Face(face);
    }
    // Closing the library also releases a face that opened but could not take its size.
    FT_Done_FreeType(library);
    return ok && !glyphs.empty();
}

namespace
{
// The atlas texel at (x, y) from the top left of the panel cell: purple corners, orange edges, a dark teal
// centre, all opaque.
void KitTextPanelTexel(int x, int y, uint8_t* rgba)
{
    // The right band starts at cell minus border and runs to the cell's last column, so both bands
    // have exactly their border's width. The vertical test below works the same way.
    const bool edgeX = x < kKitTextBorderLeft || x >= kKitTextPanelCell - kKitTextBorderRight;
    const bool edgeY = y < kKitTextBorderTop || y >= kKitTextPanelCell - kKitTextBorderBottom;
    const uint8_t corner[3] = {200, 40, 200}, edge[3] = {240, 150, 30}, centre[3] = {20, 60, 70};
    const uint8_t* c = edgeX && edgeY ? corner : (edgeX || edgeY ? edge : centre);
    rgba[0] = c[0];
    rgba[1] = c[1];
    rgba[2] = c[2];
    rgba[3] = 255;
}
// A label, a font and a font forwarding to it on an inactive object, every stored field of their own off its
// default, for the load to show.
void DescribeKitStoredText(DataFileBuilder& builder, const KitTextScripts& scripts, const char* level, kit::UIFont* bitmap,
                           Font* builtinFont, Velto::Material* textMaterial)
{
    Transform* holder = recipe::AddGameObject(builder, level, kKitTextStoredName, nullptr);
    // The children created below inherit the inactive state, so their odd values stay out of the
    // picture.
    holder->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    const auto part = [&](const char* name) { return recipe::AddGameObject(builder, level, name, holder); };
    // Without a built-in font this reference stays null, and the stored font and label keep a null
    // dynamic font.
    const zx::Ref<api::Font> dynamic(
        builtinFont ? static_cast<api::Font*>(Scripting::ScriptingWrapperFor(builtinFont)) : nullptr);
    const zx::Ref<api::Material> material(static_cast<api::Material*>(Scripting::ScriptingWrapperFor(textMaterial)));

    kit::UIFont* font = AddKitTextBehaviour<kit::UIFont>(builder, level, *part("Stored Font"), scripts.font);
    if (font)
    {
        font->set_dynamicFont(dynamic);
        font->set_material(material);
        font->set_uvRect(api::Rect(0.125f, 0.25f, 0.5f, 0.5f));
        font->get_bmFont()->set_charSize(20);
        font->AddSymbol(zx::Str(":)"), zx::Str("panel"));
        font->set_defaultSize(18);
        font->set_dynamicFontStyle(api::FontStyle::Italic);
    }
    // The forwarding font needs the first one to exist; if that one could not be made, the
    // replacement is null.
    if (auto* forward = AddKitTextBehaviour<kit::UIFont>(builder, level, *part("Stored Forward"), scripts.font))
        forward->set_replacement(zx::Ref<kit::UIFont>(font));

    if (auto* l = AddKitTextBehaviour<kit::UILabel>(builder, level, *part("Stored Label"), scripts.label))
    {
        l->keepCrispWhenShrunk = kit::UILabel::Crispness::Always;
        // Both a dynamic and a bitmap font are stored, by writing the fields directly, so a load
        // can show each reference on its own.
        l->mTrueTypeFont = dynamic;
        l->mFont = zx::Ref<kit::UIFont>(bitmap);
        l->mText = zx::Str("Stored [b]text[/b]");
        l->mFontSize = 30;
        l->mFontStyle = api::FontStyle::Bold;
        l->mAlignment = kit::ZUDAText::Alignment::Right;
        l->mEncoding = false;
        l->mMaxLineCount = 3;
        l->mEffectStyle = kit::UILabel::Effect::Outline8;
        // Fractions such as 0.125 and 0.375 are exact in binary, so loaded values can be compared
        // without a tolerance.
        l->mEffectColor = api::Color(0.125f, 0.25f, 0.375f, 0.5f);
        l->mSymbols = kit::ZUDAText::SymbolStyle::Colored;
        l->mEffectDistance = api::Vector2(2.0f, 3.0f);
        l->mOverflow = kit::UILabel::Overflow::ResizeHeight;
        l->mMaterial = material;
        l->mApplyGradient = true;
        l->mGradientTop = api::Color(0.875f, 0.75f, 0.625f, 1.0f);
        l->mGradientBottom = api::Color(0.25f, 0.125f, 0.0625f, 0.75f);
        l->mSpacingX = 2;
        l->mSpacingY = -1;
        l->mUseFloatSpacing = true;
        l->mFloatSpacingX = 1.5f;
        l->mFloatSpacingY = 2.5f;
        // The fields of old labels, which an upgrade turns into today's.
        l->mShrinkToFit = true;
        l->mMaxLineWidth = 120;
        l->mMaxLineHeight = 40;
        l->mLineWidth = 99.5f;
        l->mMultiline = false;
    }
}
} // namespace

// Adds the level's main camera under the root and returns its transform. An orthographic size of 1
// is half the view's height, so the view is 2 world units high whatever the screen.
Transform* AddKitScreenCamera(DataFileBuilder& builder, const char* level, Transform& root)
{
    Transform* cameraTransform = recipe::AddGameObject(builder, level, "Camera", &root);
    // This distance is in the root's space and shrinks with the root's scale. At a scale of 1/320
    // it is 200 / 320 = 0.625 world units, still beyond the near plane at 0.3; a much smaller
    // scale would clip widgets at z 0.
    cameraTransform->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -200));
    Camera* camera = recipe::AddComponent<Camera>(builder, level, *cameraTransform);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    cameraTransform->GetGameObject().SetTag(kMainCameraTag);
    return cameraTransform;
}

// Describes the level and its shared assets. It returns false only when the glyphs cannot be
// baked, before anything is added to the builder or written to atlasMaterial. The built-in
// resources must already be in the builder, since the dynamic font is looked up there.
bool DescribeKitTextLevel(DataFileBuilder& builder, const KitTextScripts& scripts, const char* level,
                          KitTextAtlasMaterial& atlasMaterial)
{
    std::vector<KitTextBakedGlyph> baked;
    int baseline = 0;
    if (!BakeKitTextGlyphs(kKitTextFaceFile, kKitTextFontSize, baked, baseline))
    {
        ErrorString(std::string("The kit text level's glyphs could not be rendered from ") + kKitTextFaceFile);
        return false;
    }

    // The texture: image space (y down) while composing, rows bottom first when stored.
    const int size = kKitTextAtlasSize;
    // Zero fill leaves the gaps between glyphs fully transparent.
    std::vector<uint8_t> image(size_t(size) * size * 4, 0);
    for (int y = 0; y < kKitTextPanelCell; ++y)
        for (int x = 0; x < kKitTextPanelCell; ++x)
            KitTextPanelTexel(x, y, &image[size_t(y * size + x) * 4]);
    // Glyphs packed in shelves inside the glyph sprite, one texel apart; white with the coverage as alpha.
    const int areaWidth = size - kKitTextGlyphsX;
    struct Placed
    {
        int x, y;
    };
    // Runs parallel to the baked list and holds positions inside the glyph sprite, so the font's
    // table can use them unchanged. Only the write into the image adds kKitTextGlyphsX.
    std::vector<Placed> placed(baked.size());
    int penX = 1, penY = 1, shelf = 0;
    for (size_t i = 0; i < baked.size(); ++i)
    {
        const KitTextBakedGlyph& g = baked[i];
        // The extra 1 keeps a free column at the right edge. In an area 192 wide, a glyph of width
        // 10 still fits at pen 181 (181 + 10 + 1 = 192) and wraps at 182.
        if (penX + g.width + 1 > areaWidth)
        {
            penX = 1;
            // A shelf is as tall as its tallest glyph. One starting at row 1 with height 14 fills
            // rows 1 to 14, row 15 stays empty and the next starts at 16.
            penY += shelf + 1;
            shelf = 0;
        }
        placed[i] = Placed{penX, penY};
        // Rows below the image's last one are cut off, which keeps the writes inside the buffer.
        for (int y = 0; y < g.height && penY + y < size; ++y)
            for (int x = 0; x < g.width; ++x)
            {
                uint8_t* t = &image[size_t((penY + y) * size + kKitTextGlyphsX + penX + x) * 4];
                t[0] = t[1] = t[2] = 255;
                t[3] = g.coverage[size_t(y * g.width + x)];
            }
        penX += g.width + 1;
        shelf = std::max(shelf, g.height);
    }
    // Closes the last shelf with one empty row: a shelf at 40 with height 14 gives 40 + 14 + 1 =
    // 55 rows.
    const int areaHeight = std::min(size, penY + shelf + 1);

    Texture2D* texels = recipe::Make<Texture2D>(kKitTextAtlasName);
    texels->InitTexture(size, size, kTexFormatRGBA32, 0, 1);
    // Reverses the rows: stored row 0 is the image's bottom row, size - 1.
    for (int y = 0; y < size; ++y)
        std::copy_n(&image[size_t((size - 1 - y) * size) * 4], size_t(size) * 4, texels->GetRawImageData() + size_t(y * size) * 4);
    // Nearest texels: the glyphs sit on whole pixels, and the sliced edges keep their colours to the border.
    texels->SetFilterMode(0);
    texels->SetWrapMode(1);
    builder.AddObject("sharedassets0.assets", *texels);
    Velto::Material* material = recipe::Make<Velto::Material>(kKitTextAtlasName);
    builder.AddObject("sharedassets0.assets", *material);
    // Replaces the whole struct; the text material is filled in further down, once it is made.
    atlasMaterial = KitTextAtlasMaterial{material, texels};

    // The atlas and the fonts are prefabs in the shared assets, as a game's are: levels name them, none holds them.
    const char* const shared = "sharedassets0.assets";
    Transform* atlasObject = recipe::AddGameObject(builder, shared, kKitTextAtlasName, nullptr);
    auto* atlas = AddKitTextBehaviour<kit::UIAtlas>(builder, shared, *atlasObject, scripts.atlas);
    if (atlas)
    {
        atlas->material = zx::Ref<api::Material>(static_cast<api::Material*>(Scripting::ScriptingWrapperFor(material)));
        zx::Ref<kit::UISpriteData> cell = zx::New<kit::UISpriteData>();
        cell->name = zx::Str("panel");
        cell->SetRect(0, 0, kKitTextPanelCell, kKitTextPanelCell);
        // These borders match the bands painted by KitTextPanelTexel, so slicing keeps the purple
        // corners unstretched and stretches the orange edges along their length only.
        cell->SetBorder(kKitTextBorderLeft, kKitTextBorderBottom, kKitTextBorderRight, kKitTextBorderTop);
        atlas->get_spriteList()->Add(cell);
        zx::Ref<kit::UISpriteData> glyphs = zx::New<kit::UISpriteData>();
        glyphs->name = zx::Str("glyphs");
        glyphs->SetRect(kKitTextGlyphsX, 0, areaWidth, areaHeight);
        atlas->get_spriteList()->Add(glyphs);
    }

    // The bitmap font: its glyph table counts in pixels of the glyph sprite, from its top left.
    Transform* fontObject = recipe::AddGameObject(builder, shared, kKitTextFontName, nullptr);
    kit::UIFont* font = AddKitTextBehaviour<kit::UIFont>(builder, shared, *fontObject, scripts.font);
    if (font)
    {
        zx::Ref<kit::BMFont> bm = font->get_bmFont();
        bm->set_charSize(kKitTextFontSize);
        bm->set_baseOffset(baseline);
        // The size given is the glyph sprite's, not the whole texture's, because the glyph
        // positions are counted within that sprite.
        bm->set_texWidth(areaWidth);
        bm->set_texHeight(areaHeight);
        bm->set_spriteName(zx::Str("glyphs"));
        for (size_t i = 0; i < baked.size(); ++i)
        {
            const KitTextBakedGlyph& b = baked[i];
            zx::Ref<kit::BMGlyph> g = bm->GetGlyph(b.code, true);
            g->x = placed[i].x;
            g->y = placed[i].y;
            g->width = b.width;
            g->height = b.height;
            g->offsetX = b.left;
            // FreeType measures the top upwards from the baseline, while the table counts down
            // from the line's top. With a baseline of 12, a letter whose top is 11 gets offset 1,
            // and a comma whose top is 2 gets 10.
            g->offsetY = baseline - b.top;
            g->advance = b.advance;
            g->channel = 0;
        }
        if (atlas)
            font->set_atlas(zx::Ref<kit::UIAtlas>(atlas));
    }

    // The screen: root, camera, panel, background and the two labels.
    Transform* root = recipe::AddGameObject(builder, level, kKitTextRootName, nullptr);
    AddKitTextBehaviour<kit::UIRoot>(builder, level, *root, scripts.root);
    AddKitScreenCamera(builder, level, *root);

    Transform* panel = recipe::AddGameObject(builder, level, "Screen", root);
    AddKitTextBehaviour<kit::UIPanel>(builder, level, *panel, scripts.panel);

    Transform* background = recipe::AddGameObject(builder, level, kKitTextBackgroundName, panel);
    if (auto* s = AddKitTextBehaviour<kit::UISprite>(builder, level, *background, scripts.sprite))
    {
        s->mWidth = kKitTextBackgroundWidth;
        s->mHeight = kKitTextBackgroundHeight;
        // Depth sets the drawing order within the panel: the background at 0 lies under the labels
        // at 1, 2 and 3.
        s->mDepth = 0;
        s->mAtlas = zx::Ref<kit::UIAtlas>(atlas);
        s->mSpriteName = zx::Str("panel");
        s->mType = kit::SpriteType::Sliced;
    }

    Transform* score = recipe::AddGameObject(builder, level, kKitTextScoreName, panel);
    score->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kKitTextScoreY, 0));
    if (auto* l = AddKitTextBehaviour<kit::UILabel>(builder, level, *score, scripts.label))
    {
        l->mWidth = kKitTextScoreWidth;
        l->mHeight = kKitTextScoreHeight;
        l->mDepth = 1;
        l->mColor = api::Color(1.0f, 0.85f, 0.2f, 1.0f);
        l->mFont = zx::Ref<kit::UIFont>(font);
        l->mText = zx::Str(kKitTextScoreText);
        l->mFontSize = kKitTextFontSize;
        l->mEffectStyle = kit::UILabel::Effect::Outline;
        l->mEffectColor = api::Color(0.0f, 0.0f, 0.0f, 1.0f);
        l->mEffectDistance = api::Vector2(1.0f, 1.0f);
        l->mAlignment = kit::ZUDAText::Alignment::Center;
    }

    // The dynamic-font label draws with the built-in font ("Arial", Liberation Sans on this platform) through
    // a font wrapper whose own material is the kit's text shader, which reads the glyph cache's alpha.
    Font* builtinFont = nullptr;
    // The class ID test is what makes the cast below valid. If there are several fonts, the last
    // one is used; if there is none, the pointer stays null.
    for (Object* object : builder.GetObjects(kBuiltinResourcesFileName))
        if (object->GetClassID() == kFontClassID)
            builtinFont = static_cast<Font*>(object);
    // Made without a shader here; FinishKitTextMaterials looks one up by name later.
    Velto::Material* textMaterial = recipe::Make<Velto::Material>("Kit Dynamic Text");
    builder.AddObject("sharedassets0.assets", *textMaterial);
    atlasMaterial.textMaterial = textMaterial;
    Transform* wrapperObject = recipe::AddGameObject(builder, shared, kKitTextWrapperName, nullptr);
    kit::UIFont* wrapper = AddKitTextBehaviour<kit::UIFont>(builder, shared, *wrapperObject, scripts.font);
    if (wrapper && builtinFont)
    {
        wrapper->set_dynamicFont(zx::Ref<api::Font>(static_cast<api::Font*>(Scripting::ScriptingWrapperFor(builtinFont))));
        wrapper->set_material(zx::Ref<api::Material>(static_cast<api::Material*>(Scripting::ScriptingWrapperFor(textMaterial))));
    }
    Transform* caption = recipe::AddGameObject(builder, level, kKitTextCaptionName, panel);
    caption->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kKitTextCaptionY, 0));
    if (auto* l = AddKitTextBehaviour<kit::UILabel>(builder, level, *caption, scripts.label))
    {
        l->mWidth = kKitTextCaptionWidth;
        l->mHeight = kKitTextCaptionHeight;
        l->mDepth = 2;
        l->mColor = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
        // A missing built-in font is logged but does not fail the level: the caption is still
        // written, only without a font.
        if (builtinFont)
            l->mFont = zx::Ref<kit::UIFont>(wrapper);
        else
            ErrorString("The kit text level's caption needs the built-in font");
        l->mText = zx::Str(kKitTextCaptionText);
        l->mFontSize = 16;
    }
    // Called this late because the stored objects refer to the bitmap font, the built-in font and
    // the text material made above.
    DescribeKitStoredText(builder, scripts, level, font, builtinFont, textMaterial);

    // Last, so the objects above keep their places in the file.
    Transform* markup = recipe::AddGameObject(builder, level, kKitTextMarkupName, panel);
    markup->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kKitTextMarkupY, 0));
    if (auto* l = AddKitTextBehaviour<kit::UILabel>(builder, level, *markup, scripts.label))
    {
        l->mWidth = kKitTextMarkupWidth;
        l->mHeight = kKitTextMarkupHeight;
        l->mDepth = 3;
        l->mColor = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
        if (builtinFont)
            l->mFont = zx::Ref<kit::UIFont>(wrapper);
        l->mText = zx::Str(kKitTextMarkupText);
        l->mFontSize = 20;
    }
    return true;
}

// Second phase, to be run after DescribeKitTextLevel and once the kit's shaders are in
// sharedassets0.assets. Null materials are skipped, and a null text material also skips the shader
// search.
void FinishKitTextMaterials(DataFileBuilder& builder, const KitTextAtlasMaterial& materials, Shader* kitDefault)
{
    if (materials.material)
    {
        // The texture after the shader: a material keeps the properties its shader names.
        materials.material->SetShader(kitDefault);
        materials.material->SetTexture(Velto::Material::PropertyName("_MainTex"), materials.texture);
    }
    // The text shader is found by its script name among the shared assets. Without a match the
    // material keeps the shader it has. No texture is set, unlike for the atlas material.
    if (materials.textMaterial)
        for (Object* object : builder.GetObjects("sharedassets0.assets"))
            if (object->GetClassID() == kShaderClassID && static_cast<Shader*>(object)->GetScriptClassName() == "Unlit/Text")
                materials.textMaterial->SetShader(static_cast<Shader*>(object));
}

// The kit levels' recipe.
#include "Tools/DataBuilder/KitTestData.h"

#include <string>
#include <utility>
#include <vector>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/KitButtonData.h"
#include "Tools/DataBuilder/KitTriggerData.h"
#include "Tools/DataBuilder/KitCallbackData.h"
#include "Tools/DataBuilder/KitCameraData.h"
#include "Tools/DataBuilder/KitControlsData.h"
#include "Tools/DataBuilder/KitDragData.h"
#include "Tools/DataBuilder/KitFormData.h"
#include "Tools/DataBuilder/KitLayoutData.h"
#include "Tools/DataBuilder/KitListData.h"
#include "Tools/DataBuilder/KitTextData.h"
#include "Tools/DataBuilder/KitTweenData.h"
#include "Tools/DataBuilder/KitTweensData.h"
#include "Tools/DataBuilder/KitWordsData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/SampleScripts/AnchorProbe.h"
#include "Tools/SampleScripts/KitQuad.h"
#include "Tools/SampleScripts/SampleScripts.h"
#include "Tools/SampleScripts/TapRecorder.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/KitShaderTexts.h"
#include "WidgetKit/Screen/UIAnchor.h"
#include "WidgetKit/Screen/UIOrthoCamera.h"
#include "WidgetKit/Screen/UIStretch.h"
#include "WidgetKit/Widgets/AnimatedProperties.h"
#include "WidgetKit/Widgets/UI2DSpriteAnimation.h"
#include "WidgetKit/Widgets/UI2DSprite.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UISpriteAnimation.h"
#include "WidgetKit/Widgets/UITexture.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
// A script behaviour of `script` on `transform`, with its freshly constructed instance as T (null when the
// class is missing, which is logged).
template<class T>
T* AddKitBehaviour(DataFileBuilder& builder, Transform& transform, MonoScript& script, const char* file = "mainData")
{
    // The behaviour is added to `transform` in `file` before its instance is looked at, so it
    // stays on the object even when the class can't be found. The file must be the one that holds
    // `transform`. The default suits the objects in mainData; the other levels and the shared
    // assets pass their own name.
    DuruZizezodov* behaviour = AddScriptBehaviour(builder, file, transform, script);
    auto* instance = static_cast<T*>(behaviour->GetInstance());
    // The cast above is unchecked, so T has to match the class that `script` names: a KitQuad
    // script asked for as a UIPanel would go unnoticed here. Null is the one failure reported, and
    // callers that set fields test for it first.
    if (instance == nullptr)
        ErrorString("The kit level's script class " + script.GetScriptClassName() + " could not be found");
    return instance;
}

// Gives the font three glyphs, a kerning pair and a symbol, with values that differ from field to
// field, so that a mixed-up pair of fields would show once the font is loaded.
void FillKitFont(kit::UIFont& font)
{
    zx::Ref<kit::BMFont> bm = font.get_bmFont();
    bm->set_charSize(16);
    bm->set_baseOffset(13);
    bm->set_texWidth(256);
    bm->set_texHeight(128);
    const int codes[] = {'A', 'V', 'Q'};
    for (int i = 0; i < 3; ++i)
    {
        // The glyphs lie 16 pixels apart in one row: A at x 0, V at 16 and Q at 32. Q alone gets
        // channel 4, while A and V stay on 0, so both a set and an unset channel are stored.
        zx::Ref<kit::BMGlyph> g = bm->GetGlyph(codes[i], true);
        g->x = 16 * i;
        g->y = 4;
        g->width = 8;
        g->height = 12;
        g->offsetX = 1;
        g->offsetY = 2;
        g->advance = 10;
        g->channel = codes[i] == 'Q' ? 4 : 0;
    }
    // Comes after the loop, which has already put V into the font. The pair is kept on V's glyph,
    // with A as the other character and an adjustment of -2.
    bm->GetGlyph('V')->SetKerning('A', -2);
    font.AddSymbol(zx::Str(":)"), zx::Str("smile"));
}

} // namespace

// Makes a shader object from each of the kit's shader texts, adds it to `file` and enters it in
// the registry under its own name. Returns the one named "Unlit/Transparent Colored", which the
// caller puts on the atlas material and the stored image widgets. Gives null, with no shader made,
// when no registry exists.
Shader* DescribeKitShaders(DataFileBuilder& builder, const std::string& file)
{
    std::vector<Object*> found;
    // The registry is looked up among the live objects, not passed in, so it must have been made
    // before this call. If there are several, the first one found receives the shaders.
    Object::FindObjectsOfType(kScriptMapperClassID, &found, false);
    if (found.empty())
    {
        ErrorString("The kit's shaders need the shader registry in the main data");
        return nullptr;
    }
    auto* registry = static_cast<ScriptMapper*>(found.front());
    Shader* kitDefault = nullptr;
    for (const kit::shaders::KitShader& kitShader : kit::shaders::GetKitShaders())
    {
        auto* shader = static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        // The text goes in before the name is read: GetScriptClassName below supplies both the key
        // for the registry and the match for the default shader.
        shader->SetShaderScript(kitShader.text);
        builder.AddObject(file, *shader);
        registry->AddShader(shader, shader->GetScriptClassName());
        if (shader->GetScriptClassName() == "Unlit/Transparent Colored")
            kitDefault = shader;
    }
    // Still null when none of the texts carries the default name; a name that occurs twice would
    // give the later shader.
    return kitDefault;
}

namespace
{
// The tap level's objects in `level`, their scripts listed in `preload`.
void DescribeKitTapLevel(DataFileBuilder& builder, PreloadData& preload, const char* level)
{
    // Adds the tap level's scripts and lists them in `preload` before any object uses them.
    // UICamera joins the preload list here, and DescribeKitTestData later asks for it by name for
    // the corner level's camera, so this level has to be described before that step.
    MonoScript* rootScript = AddScriptAsset(builder, "sharedassets0.assets", "UIRoot", "", zx::kFirstpassImageName);
    MonoScript* cameraScript = AddScriptAsset(builder, "sharedassets0.assets", "UICamera", "", zx::kFirstpassImageName);
    MonoScript* panelScript = AddScriptAsset(builder, "sharedassets0.assets", "UIPanel", "", zx::kFirstpassImageName);
    MonoScript* widgetScript = AddScriptAsset(builder, "sharedassets0.assets", "UIWidget", "", zx::kFirstpassImageName);
    MonoScript* recorderScript = AddScriptAsset(builder, "sharedassets0.assets", sample::kTapRecorderClass,
                                                sample::kSampleScriptNamespace, zx::kGameImageName);
    for (MonoScript* script : {rootScript, cameraScript, panelScript, widgetScript, recorderScript})
        preload.m_Assets.push_back(PPtr<Object>(script));

    // The level has two separate trees. Tap Root holds the camera and a panel with the widget; the
    // field object stands on its own with no parent.
    Transform* root = recipe::AddGameObject(builder, level, "Tap Root", nullptr);
    AddKitBehaviour<kit::UIRoot>(builder, *root, *rootScript, level);
    Transform* cameraTransform = recipe::AddGameObject(builder, level, "Tap Camera", root);
    Camera* camera = recipe::AddComponent<Camera>(builder, level, *cameraTransform);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    // The camera and the widget both stay at z 0, so the near plane has to lie behind the camera:
    // the range from -10 to 10 includes the widgets' plane, which a positive near distance would
    // cut away.
    camera->SetNear(-10.0f);
    camera->SetFar(10.0f);
    // With the kit's debug overlay on: the path of the object under the finger shows at the top left.
    if (auto* events = AddKitBehaviour<kit::UICamera>(builder, *cameraTransform, *cameraScript, level))
        events->debug = true;

    Transform* panel = recipe::AddGameObject(builder, level, "Tap Panel", root);
    AddKitBehaviour<kit::UIPanel>(builder, *panel, *panelScript, level);
    // The widget hangs under the panel object and is shifted along x alone, so it sits off the
    // middle of the level by kKitTapWidgetX.
    Transform* widgetTransform = recipe::AddGameObject(builder, level, kKitTapWidgetName, panel);
    widgetTransform->SetLocalPositionOnCompareWithoutNotification(Vector3f(kKitTapWidgetX, 0, 0));
    if (auto* widget = AddKitBehaviour<kit::UIWidget>(builder, *widgetTransform, *widgetScript, level))
    {
        widget->mWidth = kKitTapWidgetWidth;
        widget->mHeight = kKitTapWidgetHeight;
    }
    // The collider takes its size from the same constants as the widget, so the area that can be
    // touched and the widget's rectangle stay equal when the constants change. It is added whether
    // or not the widget's class was found.
    BoxCollider* box = recipe::AddComponent<BoxCollider>(builder, level, *widgetTransform);
    box->SetIsTrigger(true);
    box->SetSize(Vector3f(kKitTapWidgetWidth, kKitTapWidgetHeight, 0));
    // This recorder shares the object with the box collider and keeps its default settings, in
    // contrast to the field's recorder below.
    AddKitBehaviour<sample::TapRecorder>(builder, *widgetTransform, *recorderScript, level);

    // The second recorder has neither a collider nor a parent. What sets it apart is
    // takeFallThrough, so a tap can be told to have reached the widget's recorder or this one.
    Transform* field = recipe::AddGameObject(builder, level, kKitTapFieldName, nullptr);
    if (auto* recorder = AddKitBehaviour<sample::TapRecorder>(builder, *field, *recorderScript, level))
        recorder->takeFallThrough = true;
}

// Turns a native transform into the reference that script fields hold. The anchor and viewport
// fields below take script-side objects, so native pointers can't be stored in them directly.
zx::Ref<api::Transform> ScriptTransform(Transform& transform)
{
    return zx::Ref<api::Transform>(static_cast<api::Transform*>(Scripting::ScriptingWrapperFor(&transform)));
}

// The scripts the kit levels name, loaded ahead of every level's behaviours.
struct KitScripts
{
    // All slots start null and are filled by DescribeKitTestData before the first level is
    // described. The helpers below dereference them without a test, so a script added here also
    // has to be loaded there.
    MonoScript* root = nullptr;
    MonoScript* panel = nullptr;
    MonoScript* quad = nullptr;
    MonoScript* atlas = nullptr;
    MonoScript* sprite = nullptr;
    MonoScript* texture = nullptr;
    MonoScript* sprite2D = nullptr;
    // The corner level's.
    MonoScript* anchor = nullptr;
    MonoScript* stretch = nullptr;
    MonoScript* orthoCamera = nullptr;
    MonoScript* viewport = nullptr;
    MonoScript* spriteAnimation = nullptr;
    MonoScript* sprite2DAnimation = nullptr;
    MonoScript* animatedAlpha = nullptr;
    MonoScript* animatedColor = nullptr;
    MonoScript* animatedWidget = nullptr;
    MonoScript* snapshotPoint = nullptr;
};

// An interface root with its orthographic camera (size 1, black background) in `level`.
Transform* AddKitRootAndCamera(DataFileBuilder& builder, const KitScripts& scripts, const char* level,
                               const char* rootName, kit::UIRoot** settings = nullptr, Transform** camera = nullptr)
{
    // The root object has no parent, and the camera made below becomes its child. Callers then
    // hang their panels beside that camera, under the returned transform.
    Transform* root = recipe::AddGameObject(builder, level, rootName, nullptr);
    // `settings` receives this pointer as it is, null included, so a caller has to test it before
    // changing the root, as the corner level does.
    kit::UIRoot* rootSettings = AddKitBehaviour<kit::UIRoot>(builder, *root, *scripts.root, level);
    if (settings)
        *settings = rootSettings;
    Transform* cameraTransform = AddKitScreenCamera(builder, level, *root);
    if (camera)
        *camera = cameraTransform;
    return root;
}

// A panel object under `parent`; its panel (null when the class is missing) through `panel`.
Transform& AddKitPanel(DataFileBuilder& builder, const KitScripts& scripts, const char* level, Transform& parent,
                       const char* name, Vector3f position, int depth, kit::UIPanel** panel = nullptr)
{
    // The object is made and returned whether or not its panel class is found, so children can be
    // placed under it in either case. `panel` reports which of the two happened.
    Transform* t = recipe::AddGameObject(builder, level, name, &parent);
    t->SetLocalPositionOnCompareWithoutNotification(position);
    kit::UIPanel* p = AddKitBehaviour<kit::UIPanel>(builder, *t, *scripts.panel, level);
    if (p)
        p->set_depth(depth);
    if (panel)
        *panel = p;
    return *t;
}

// Makes its own object under `parent`, unlike the overload in KitRecipe.h, which works on an
// existing transform. The argument after the builder tells the two apart. The transform comes back
// even when the quad's class is not found, so callers can go on adding components to it.
Transform* AddKitQuad(DataFileBuilder& builder, const KitScripts& scripts, const char* level, Transform& parent,
                      const char* name, Vector3f position, int width, int height, int depth, api::Color color)
{
    Transform* t = recipe::AddGameObject(builder, level, name, &parent);
    t->SetLocalPositionOnCompareWithoutNotification(position);
    if (auto* quad = AddKitBehaviour<sample::KitQuad>(builder, *t, *scripts.quad, level))
    {
        quad->mColor = color;
        quad->mWidth = width;
        quad->mHeight = height;
        quad->mDepth = depth;
    }
    return t;
}

// The atlas's cells, image space (y down): a 16 x 16 cell of four quadrants, a 24 x 24 bordered cell (corners,
// edges and centre in their own colours; borders left 5, right 6, top 5, bottom 6) and a plain 31 x 20 cell.
struct KitAtlasCell
{
    // The key by which sprites find the cell: AddKitSprite stores the name as text, so renaming a
    // cell here also means changing the names in the sprites level and in the stored sprite of the
    // corner level.
    const char* name;
    int x, y, width, height;
};
// The bordered cell covers x 16 to 39 and y 0 to 23, the padded one x 0 to 30 and y 24 to 43, so
// the texture must be at least 40 wide and 44 high. GetKitAtlasTexel paints the same rectangles
// with its own numbers; moving a cell means changing both places.
const KitAtlasCell kKitAtlasCells[] = {{"simple", 0, 0, 16, 16}, {"bordered", 16, 0, 24, 24}, {"padded", 0, 24, 31, 20}};
// Used for the painted borders as well as for the atlas entry, which keeps the two in step. In the
// 24 pixel cell they leave a centre from 5 to 17, since 24 - 6 = 18 is the first pixel of the far
// border: 13 x 13 pixels. Left and right differ, as do top and bottom, so a swapped pair shows.
const int kKitBorderLeft = 5, kKitBorderRight = 6, kKitBorderTop = 5, kKitBorderBottom = 6;

// A UISprite under `parent`.
kit::UISprite* AddKitSprite(DataFileBuilder& builder, MonoScript& script, const char* level, Transform& parent,
                            const char* name, Vector3f position, int width, int height, int depth, kit::UIAtlas* atlas,
                            const char* entry)
{
    // The object is made first, so a null result still leaves an empty object in the level.
    // Position, size and depth are the widget's; type and fill are left to the caller through the
    // returned sprite.
    Transform* t = recipe::AddGameObject(builder, level, name, &parent);
    t->SetLocalPositionOnCompareWithoutNotification(position);
    auto* sprite = AddKitBehaviour<kit::UISprite>(builder, *t, script, level);
    if (!sprite)
        return nullptr;
    sprite->mWidth = width;
    sprite->mHeight = height;
    sprite->mDepth = depth;
    sprite->mAtlas = zx::Ref<kit::UIAtlas>(atlas);
    // The entry is looked up by name, so it must equal the name of a cell in the atlas that was
    // passed in.
    sprite->mSpriteName = zx::Str(entry);
    return sprite;
}

// Level 2: what atlas, texture and engine sprites draw. Numbers here are those check_kit_levels.py composes its
// picture from.
// The atlas material gets its shader and texture once the kit's shaders exist.
struct KitAtlasMaterial
{
    // Added to the shared assets without a shader or texture. DescribeKitTestData completes it
    // through this pointer once DescribeKitShaders has run.
    Velto::Material* material = nullptr;
    Texture2D* texture = nullptr;
    // The atlas prefab's atlas and the engine sprite, which later levels draw as well.
    kit::UIAtlas* atlas = nullptr;
    // Stays owned by the data being built, as do the others here: the struct merely carries
    // pointers, so copying it copies no object.
    Sprite* sprite = nullptr;
    // The stored image widgets, whose shader is the kit's default.
    kit::UITexture* storedTexture = nullptr;
    // Both stored widgets are null until DescribeKitStoredImages has made them, and remain so when
    // their class can't be found. The step that gives them the shader tests them for that reason.
    kit::UI2DSprite* storedSprite2D = nullptr;
};

// An atlas, a legacy atlas, a forwarding atlas and one of each image widget on an inactive object, every stored
// field of their own off its default, for the load to show.
void DescribeKitStoredImages(DataFileBuilder& builder, const KitScripts& scripts, const char* level,
                             KitAtlasMaterial& parts)
{
    // Switching the holder off makes everything under it inactive too, so these parts add nothing
    // to the level's picture. New parts have to be made through `part`, which hangs them under the
    // holder.
    Transform* holder = recipe::AddGameObject(builder, level, kKitSpritesStoredName, nullptr);
    holder->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    const auto part = [&](const char* name) { return recipe::AddGameObject(builder, level, name, holder); };
    // The material has no shader yet. That does no harm here, as the widgets store a reference to
    // the object, which is completed later.
    const zx::Ref<api::Material> material(static_cast<api::Material*>(Scripting::ScriptingWrapperFor(parts.material)));
    const zx::Ref<api::Sprite> sprite(static_cast<api::Sprite*>(Scripting::ScriptingWrapperFor(parts.sprite)));

    auto* atlas = AddKitBehaviour<kit::UIAtlas>(builder, *part("Stored Atlas"), *scripts.atlas, level);
    if (atlas)
    {
        atlas->material = material;
        atlas->set_pixelSize(2.0f);
        atlas->mCoordinates = kit::UIAtlas::Coordinates::TexCoords;
        // The rectangle, borders and paddings use twelve different numbers, from 1, 2, 30 and 40
        // on to 5 through 12. If two of these fields were exchanged in storing or loading, the
        // values would tell which.
        zx::Ref<kit::UISpriteData> sd = zx::New<kit::UISpriteData>();
        sd->name = zx::Str("stored");
        sd->SetRect(1, 2, 30, 40);
        sd->borderLeft = 5;
        sd->borderRight = 6;
        sd->borderTop = 7;
        sd->borderBottom = 8;
        sd->paddingLeft = 9;
        sd->paddingRight = 10;
        sd->paddingTop = 11;
        sd->paddingBottom = 12;
        atlas->get_spriteList()->Add(sd);
    }
    // An atlas of the legacy form, converted on first use: the upper right quarter of the texture, in texture
    // coordinates (counted from the bottom).
    if (auto* legacy = AddKitBehaviour<kit::UIAtlas>(builder, *part("Stored Legacy"), *scripts.atlas, level))
    {
        legacy->material = material;
        legacy->mCoordinates = kit::UIAtlas::Coordinates::TexCoords;
        // The outer rectangle runs from 0.5 to 1 on both axes, the inner from 0.625 to 0.875,
        // which leaves a border of 0.125 on each side. On a texture 64 pixels wide that is 8
        // pixels. The fractions, paddings included, are sums of powers of two, so floats hold them
        // exactly and they can be compared without a tolerance.
        zx::Ref<kit::UIAtlasLegacySprite> old = zx::New<kit::UIAtlasLegacySprite>();
        old->name = zx::Str("legacy");
        old->outer = api::Rect(0.5f, 0.5f, 0.5f, 0.5f);
        old->inner = api::Rect(0.625f, 0.625f, 0.25f, 0.25f);
        old->rotated = true;
        old->paddingLeft = 0.25f;
        old->paddingRight = 0.5f;
        old->paddingTop = 0.125f;
        old->paddingBottom = 0.0625f;
        legacy->sprites->Add(old);
    }
    if (auto* forward = AddKitBehaviour<kit::UIAtlas>(builder, *part("Stored Forward"), *scripts.atlas, level))
        forward->set_replacement(zx::Ref<kit::UIAtlas>(parts.atlas));

    // Refers to the stored atlas above and its one entry, not to the shared prefab. Left and
    // bottom are invisible while right, top and centre are tiled, so opposite sides never hold the
    // same value.
    if (auto* s = AddKitBehaviour<kit::UISprite>(builder, *part("Stored Sprite"), *scripts.sprite, level))
    {
        s->mAtlas = zx::Ref<kit::UIAtlas>(atlas);
        s->mSpriteName = zx::Str("stored");
        s->mFillCenter = false;
        s->mType = kit::SpriteType::Advanced;
        s->mFillDirection = kit::SpriteFillDirection::Radial180;
        s->mFillAmount = 0.25f;
        s->mInvert = true;
        s->mFlip = kit::SpriteFlip::Both;
        s->centerType = kit::SpriteAdvancedType::Tiled;
        s->leftType = kit::SpriteAdvancedType::Invisible;
        s->rightType = kit::SpriteAdvancedType::Tiled;
        s->bottomType = kit::SpriteAdvancedType::Invisible;
        s->topType = kit::SpriteAdvancedType::Tiled;
    }
    if (auto* t = AddKitBehaviour<kit::UITexture>(builder, *part("Stored Texture"), *scripts.texture, level))
    {
        t->mRect = api::Rect(0.25f, 0.5f, 0.5f, 0.25f);
        t->mTexture = zx::Ref<api::Texture>(static_cast<api::Texture*>(Scripting::ScriptingWrapperFor(parts.texture)));
        // The shader field is left alone here because the kit's shaders don't exist yet. The
        // pointer kept below lets DescribeKitTestData fill it in.
        t->mMat = material;
        t->mBorder = api::Vector4(1, 2, 3, 4);
        t->mFixedAspect = true;
        parts.storedTexture = t;
    }
    if (auto* s2d = AddKitBehaviour<kit::UI2DSprite>(builder, *part("Stored Sprite 2D"), *scripts.sprite2D, level))
    {
        s2d->mSprite = sprite;
        s2d->mMat = material;
        // The reverse of the stored texture's border of 1, 2, 3, 4, so values that ended up on the
        // wrong one of the two widgets can be recognised.
        s2d->mBorder = api::Vector4(4, 3, 2, 1);
        s2d->mFixedAspect = true;
        s2d->mPixelSize = 2.5f;
        s2d->nextSprite = sprite;
        parts.storedSprite2D = s2d;
    }
}

// First makes what is shared (texture, material, atlas prefab and engine sprite), then the level
// that draws it, and last the inactive stored parts. The result must not be dropped: the material
// in it is unfinished, and the corner, button, form, controls and tweens levels take the atlas
// from it.
KitAtlasMaterial DescribeKitSpritesLevel(DataFileBuilder& builder, const KitScripts& scripts, const char* level)
{
    Texture2D* texels = recipe::Make<Texture2D>("Kit Atlas Texels");
    // Reserves the pixels that the loop below writes through the raw pointer, at four bytes a
    // texel. The loop turns the image upside down: with a size of 64, image pixel (16, 0) lands in
    // raw row 63, at byte (63 * 64 + 16) * 4 = 16192. Without the turn the cells' rectangles,
    // counted from the top, would point at the wrong rows.
    texels->InitTexture(kKitAtlasSize, kKitAtlasSize, kTexFormatRGBA32, 0, 1);
    // Rows bottom first in the texture.
    for (int y = 0; y < kKitAtlasSize; ++y)
        for (int x = 0; x < kKitAtlasSize; ++x)
            GetKitAtlasTexel(x, kKitAtlasSize - 1 - y, texels->GetRawImageData() + (y * kKitAtlasSize + x) * 4);
    // Nearest texels: the stretched parts of sliced sprites keep their cells' colours to the edge.
    texels->SetFilterMode(0);
    texels->SetWrapMode(1);
    builder.AddObject("sharedassets0.assets", *texels);
    // Created bare so that it gets its place in the shared assets now; the shader and texture
    // follow at the end of DescribeKitTestData.
    Velto::Material* material = recipe::Make<Velto::Material>("Kit Atlas");
    builder.AddObject("sharedassets0.assets", *material);

    // The atlas is a prefab in the shared assets, as a game's atlases are: levels name it, none holds it.
    Transform* atlasObject = recipe::AddGameObject(builder, "sharedassets0.assets", kKitAtlasName, nullptr);
    // The file has to be named here as well, since AddKitBehaviour would otherwise put the
    // behaviour into mainData, away from its object.
    auto* atlas = AddKitBehaviour<kit::UIAtlas>(builder, *atlasObject, *scripts.atlas, "sharedassets0.assets");
    if (atlas)
    {
        atlas->material = zx::Ref<api::Material>(static_cast<api::Material*>(Scripting::ScriptingWrapperFor(material)));
        for (const KitAtlasCell& cell : kKitAtlasCells)
        {
            // A new entry is made on every pass, because the list keeps the reference; reusing one
            // object would leave all cells with the last cell's values.
            zx::Ref<kit::UISpriteData> sd = zx::New<kit::UISpriteData>();
            sd->name = zx::Str(cell.name);
            sd->SetRect(cell.x, cell.y, cell.width, cell.height);
            // Cells are picked by name, so the plain ones keep zero borders. The padded cell gets
            // one empty column on the right instead: 31 + 1 = 32 pixels, and the "Padded" sprite
            // below is 64 wide, twice that.
            if (std::string(cell.name) == "bordered")
            {
                sd->borderLeft = kKitBorderLeft;
                sd->borderRight = kKitBorderRight;
                sd->borderTop = kKitBorderTop;
                sd->borderBottom = kKitBorderBottom;
            }
            if (std::string(cell.name) == "padded")
                sd->paddingRight = 1;
            atlas->get_spriteList()->Add(sd);
        }
    }

    // The engine sprite: the four-quadrant cell packed inside a 20 x 20 rectangle, 2 pixels in on each side.
    Sprite* sprite = recipe::Make<Sprite>("Kit Quadrants");
    // The full rectangle is 20 x 20 but the picture fills 16 x 16 of it: 2 + 16 + 2 = 20 on both
    // axes. These three values have to agree, or the empty margin comes out uneven.
    sprite->m_Rect = Rectf(0, 0, 20, 20);
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.texture = texels;
    // The quadrant cell is at the top of the image, while this rectangle counts from the bottom of
    // the texture. With a size of 64 it starts at row 48 and ends at row 63.
    rd.textureRect = Rectf(0, kKitAtlasSize - 16, 16, 16);
    rd.textureRectOffset = Vector2f(2, 2);
    // A single triangle whose texture coordinates are all zero. The mesh therefore says nothing
    // about the picture; the rectangles above do.
    rd.vertices = {SpriteVertex{{0, 0, 0}, {0, 0}}, SpriteVertex{{1, 0, 0}, {0, 0}}, SpriteVertex{{0, 1, 0}, {0, 0}}};
    rd.indices = {0, 1, 2};
    builder.AddObject("sharedassets0.assets", *sprite);

    // The widgets below take depths 0 to 6 in one panel, so their drawing order is fixed. The five
    // atlas sprites stand in a row at y 120, spaced 120 apart from x -240 to 240; the texture and
    // the engine sprite go below them at y -100.
    Transform* root = AddKitRootAndCamera(builder, scripts, level, "Sprites Root");
    Transform& panel = AddKitPanel(builder, scripts, level, *root, "Sprites", Vector3f(0, 0, 0), 0);
    AddKitSprite(builder, *scripts.sprite, level, panel, "Simple", Vector3f(-240, 120, 0), 32, 32, 0, atlas, "simple");
    // At one unit a pixel, the borders take 5 + 6 = 11 from both width and height, so the centre
    // is stretched from 13 x 13 to 89 x 49 while the corners keep their size.
    if (auto* s = AddKitSprite(builder, *scripts.sprite, level, panel, "Sliced", Vector3f(-120, 120, 0), 100, 60, 1, atlas,
                               "bordered"))
        s->mType = kit::SpriteType::Sliced;
    AddKitSprite(builder, *scripts.sprite, level, panel, "Padded", Vector3f(0, 120, 0), 64, 42, 2, atlas, "padded");
    // 48 x 32 holds exactly 3 x 2 copies of the 16 pixel cell, so no tile is cut at the edge.
    if (auto* s = AddKitSprite(builder, *scripts.sprite, level, panel, "Tiled", Vector3f(120, 120, 0), 48, 32, 3, atlas,
                               "simple"))
        s->mType = kit::SpriteType::Tiled;
    if (auto* s = AddKitSprite(builder, *scripts.sprite, level, panel, "Filled", Vector3f(240, 120, 0), 32, 32, 4, atlas,
                               "simple"))
    {
        // Half of a width of 32 leaves 16 units of the sprite visible.
        s->mType = kit::SpriteType::Filled;
        s->mFillDirection = kit::SpriteFillDirection::Horizontal;
        s->mFillAmount = 0.5f;
    }

    Transform* textureObject = recipe::AddGameObject(builder, level, "Texture", &panel);
    textureObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(-150, -100, 0));
    // Shows the whole atlas texture in a 128 x 128 square. Unlike the stored texture it gets no
    // material, so the widget draws with its own default.
    if (auto* tex = AddKitBehaviour<kit::UITexture>(builder, *textureObject, *scripts.texture, level))
    {
        tex->mWidth = 128;
        tex->mHeight = 128;
        tex->mDepth = 5;
        tex->mTexture = zx::Ref<api::Texture>(static_cast<api::Texture*>(Scripting::ScriptingWrapperFor(texels)));
    }
    Transform* spriteObject = recipe::AddGameObject(builder, level, "Sprite 2D", &panel);
    spriteObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(100, -100, 0));
    if (auto* s2d = AddKitBehaviour<kit::UI2DSprite>(builder, *spriteObject, *scripts.sprite2D, level))
    {
        // Twice the sprite's 20 x 20 rectangle: the quadrants should cover 32 x 32 with an empty
        // margin of 4 on each side, which shows whether the packed offset is respected.
        s2d->mWidth = 40;
        s2d->mHeight = 40;
        s2d->mDepth = 6;
        s2d->mSprite = zx::Ref<api::Sprite>(static_cast<api::Sprite*>(Scripting::ScriptingWrapperFor(sprite)));
    }
    // The values follow the order of the struct's fields. The two stored widgets are not listed
    // and so start null; the call below fills them in through the reference.
    KitAtlasMaterial parts{material, texels, atlas, sprite};
    DescribeKitStoredImages(builder, scripts, level, parts);
    return parts;
}

// One of every screen-fitting and animation component on inactive objects, stored values off their defaults.
void DescribeKitStoredParts(DataFileBuilder& builder, const KitScripts& scripts, const char* level, kit::UIAtlas* atlas,
                            Sprite* sprite, Texture2D* texture)
{
    // As with the stored images, an inactive parent keeps all of this from running or drawing in
    // the corner level.
    Transform* holder = recipe::AddGameObject(builder, level, kKitCornerStoredName, nullptr);
    holder->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    const auto part = [&](const char* name) { return recipe::AddGameObject(builder, level, name, holder); };
    Transform* target = part("Stored Target");
    Transform* cameraObject = part("Stored Cameras");
    // One camera serves the anchor, the stretch and the viewport, so it has to exist before them.
    // The ortho camera and viewport components are put on the same object.
    Camera* nativeCamera = recipe::AddComponent<Camera>(builder, level, *cameraObject);
    const zx::Ref<api::Camera> camera(static_cast<api::Camera*>(Scripting::ScriptingWrapperFor(nativeCamera)));
    // The quad is held as a plain widget, which is the type the container fields take. It is null
    // when the quad's class isn't found, and the two fields then stay empty.
    const zx::Ref<kit::UIWidget> widget(
        AddKitBehaviour<sample::KitQuad>(builder, *part("Stored Widget"), *scripts.quad, level));
    if (auto* a = AddKitBehaviour<kit::UIAnchor>(builder, *part("Stored Anchor"), *scripts.anchor, level))
    {
        a->uiCamera = camera;
        a->widgetContainer = widget;
        // The anchor's container is the target object, the stretch's below is the camera object.
        // With different objects in the two fields, a reference that resolves to the wrong one is
        // noticed.
        a->container = zx::Ref<api::GameObject>(
            static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(&target->GetGameObject())));
        a->side = kit::UIAnchor::Side::BottomRight;
        a->runOnlyOnce = false;
        a->relativeOffset = api::Vector2(0.25f, -0.5f);
        a->pixelOffset = api::Vector2(3, 4);
    }
    if (auto* st = AddKitBehaviour<kit::UIStretch>(builder, *part("Stored Stretch"), *scripts.stretch, level))
    {
        st->uiCamera = camera;
        st->container = zx::Ref<api::GameObject>(
            static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(&cameraObject->GetGameObject())));
        st->widgetContainer = widget;
        st->style = kit::UIStretch::Style::FitInternalKeepingRatio;
        st->runOnlyOnce = false;
        st->relativeSize = api::Vector2(0.5f, 0.75f);
        st->initialSize = api::Vector2(100, 50);
        st->borderPadding = api::Vector2(6, 8);
    }
    AddKitBehaviour<kit::UIOrthoCamera>(builder, *cameraObject, *scripts.orthoCamera, level);
    if (auto* v = AddKitBehaviour<kit::UIViewport>(builder, *cameraObject, *scripts.viewport, level))
    {
        v->sourceCamera = camera;
        // The two corners point at different transforms, target and holder, so that an exchange of
        // the fields is visible.
        v->topLeft = ScriptTransform(*target);
        v->bottomRight = ScriptTransform(*holder);
        v->fullSize = 2.5f;
    }
    Transform* animated = part("Stored Animations");
    Transform* spriteObject = part("Stored Sprite");
    if (auto* s = AddKitBehaviour<kit::UISprite>(builder, *spriteObject, *scripts.sprite, level))
    {
        s->mAtlas = zx::Ref<kit::UIAtlas>(atlas);
        s->mSpriteName = zx::Str("simple");
    }
    if (auto* sa = AddKitBehaviour<kit::UISpriteAnimation>(builder, *spriteObject, *scripts.spriteAnimation, level))
    {
        // The animation sits on the object that already has the sprite. Its prefix "sim" is the
        // start of the sprite's entry name "simple", so the stored pair fits together.
        sa->mFPS = 12;
        sa->mPrefix = zx::Str("sim");
        sa->mLoop = false;
        sa->mSnap = false;
    }
    if (auto* sa2 = AddKitBehaviour<kit::UI2DSpriteAnimation>(builder, *animated, *scripts.sprite2DAnimation, level))
    {
        sa2->framerate = -8;
        sa2->ignoreTimeScale = false;
        sa2->loop = false;
        // Two slots, both filled with the same engine sprite, so the array's length and its
        // references are stored even though there is one sprite to show.
        sa2->frames = zx::Array<zx::Ref<api::Sprite>>::New(2);
        for (int i = 0; i < 2; ++i)
            (*sa2->frames)[i] = zx::Ref<api::Sprite>(static_cast<api::Sprite*>(Scripting::ScriptingWrapperFor(sprite)));
    }
    if (auto* aa = AddKitBehaviour<kit::AnimatedAlpha>(builder, *animated, *scripts.animatedAlpha, level))
        aa->alpha = 0.375f;
    if (auto* ac = AddKitBehaviour<kit::AnimatedColor>(builder, *animated, *scripts.animatedColor, level))
        ac->color = api::Color(0.25f, 0.5f, 0.75f, 1.0f);
    if (auto* aw = AddKitBehaviour<kit::AnimatedWidget>(builder, *animated, *scripts.animatedWidget, level))
    {
        // Has a fraction on purpose of the test value: 12.5 would turn into 12 or 13 if it were
        // ever stored as a whole number.
        aw->width = 12.5f;
        aw->height = 7.0f;
    }
    if (auto* sp = AddKitBehaviour<kit::UISnapshotPoint>(builder, *animated, *scripts.snapshotPoint, level))
    {
        // Both the perspective field of view and the orthographic size are set, though the flag
        // selects the perspective kind, because every one of these fields is to be found again
        // after loading.
        sp->isOrthographic = false;
        sp->nearClip = 0.5f;
        sp->farClip = 50.0f;
        sp->fieldOfView = 60;
        sp->orthoSize = 12.0f;
        sp->thumbnail = zx::Ref<api::Texture2D>(static_cast<api::Texture2D*>(Scripting::ScriptingWrapperFor(texture)));
    }
}

// The corner level: a background stretched over the camera's view and a button pinned to the top-right corner
// of a non-clipping panel, under a root constrained to a height of 720.
// Returns the level's camera.
Transform* DescribeKitCornerLevel(DataFileBuilder& builder, const KitScripts& scripts, const char* level,
                                  kit::UIAtlas* atlas, Sprite* sprite, Texture2D* texture)
{
    // Both are filled by AddKitRootAndCamera. `settings` can come back null, the camera is handed
    // on to the caller.
    kit::UIRoot* settings = nullptr;
    Transform* camera = nullptr;
    Transform* root = AddKitRootAndCamera(builder, scripts, level, "Corner Root", &settings, &camera);
    if (settings)
        settings->scalingStyle = kit::UIRoot::Scaling::Constrained;
    Transform& panel = AddKitPanel(builder, scripts, level, *root, "Corner Panel", Vector3f(0, 0, 0), 0);
    // The size of 10 x 10 is a starting value that the stretch replaces with the camera's view on
    // both axes. Depth 0 puts the background behind the button, which has depth 1.
    Transform* background = AddKitQuad(builder, scripts, level, panel, kKitCornerBackgroundName, Vector3f(0, 0, 0), 10,
                                       10, 0, api::Color(0.1f, 0.2f, 0.5f, 1.0f));
    if (auto* st = AddKitBehaviour<kit::UIStretch>(builder, *background, *scripts.stretch, level))
        st->style = kit::UIStretch::Style::Both;
    Transform* button = AddKitQuad(builder, scripts, level, panel, kKitCornerButtonName, Vector3f(0, 0, 0),
                                   kKitCornerButtonWidth, kKitCornerButtonHeight, 1, api::Color(1.0f, 0.6f, 0.2f, 1.0f));
    if (auto* a = AddKitBehaviour<kit::UIAnchor>(builder, *button, *scripts.anchor, level))
    {
        // The button is pinned to the panel, while the background's stretch names no container and
        // follows the camera.
        a->container = zx::Ref<api::GameObject>(
            static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(&panel.GetGameObject())));
        a->side = kit::UIAnchor::Side::TopRight;
        // The insets are negated because the corner is the top right one and y points up: insets
        // of 20 and 10 move the button 20 left and 10 down, into the view.
        a->pixelOffset = api::Vector2(-kKitCornerInsetX, -kKitCornerInsetY);
    }
    DescribeKitStoredParts(builder, scripts, level, atlas, sprite, texture);
    // The camera has no UICamera yet. DescribeKitTestData adds it once the tap level has loaded
    // that script.
    return camera;
}

// Level 1: what panels draw. Numbers here are those check_kit_levels.py composes its picture from.
void DescribeKitPanelsLevel(DataFileBuilder& builder, const KitScripts& scripts, const char* level)
{
    Transform* root = AddKitRootAndCamera(builder, scripts, level, kKitPanelsRootName);
    Transform& quads = AddKitPanel(builder, scripts, level, *root, "Quads", Vector3f(0, 0, 0), 0);
    // If the quads are centred on their positions, this one covers x -50 to 50 and y -25 to 25,
    // and the glass one x -10 to 90 and y -5 to 45. They overlap in x -10 to 50 and y -5 to 25,
    // where plain blending at alpha 0.5 gives (0.6, 0.5, 0.6). The depths decide which lies on
    // top.
    AddKitQuad(builder, scripts, level, quads, "Opaque", Vector3f(0, 0, 0), 100, 50, 0, api::Color(1.0f, 0.6f, 0.2f, 1.0f));
    AddKitQuad(builder, scripts, level, quads, "Glass", Vector3f(40, 20, 0), 100, 50, 1, api::Color(0.2f, 0.4f, 1.0f, 0.5f));
    kit::UIPanel* clip = nullptr;
    Transform& clipTransform = AddKitPanel(builder, scripts, level, *root, "Clip", Vector3f(-170, 130, 0), 1, &clip);
    if (clip)
    {
        clip->set_clipping(kit::Clipping::SoftClip);
        // Centre and size, relative to the panel: with the panel at (-170, 130), a 200 x 100
        // window is left, from x -270 to -70 and y 80 to 180. The softness fades its rim over 4
        // units.
        clip->set_baseClipRegion(api::Vector4(0, 0, 200, 100));
        clip->set_clipSoftness(api::Vector2(4, 4));
    }
    // The offset cancels the panel's own: -170 + 170 and 130 - 130 are both 0, so the screen-sized
    // quad is centred on the root. It would fill the screen without clipping, so any green outside
    // the window means that clipping failed. Moving the panel requires changing this offset too.
    AddKitQuad(builder, scripts, level, clipTransform, "Backdrop", Vector3f(170, -130, 0), kKitPanelsScreenWidth,
               kKitPanelsScreenHeight, 0, api::Color(0.2f, 0.8f, 0.4f, 1.0f));
}
} // namespace

// Gives the colour of one atlas pixel, with y counted down from the top of the image, and writes
// four bytes to `rgba`. It depends on nothing but its arguments, so it can be called for single
// pixels in any order.
void GetKitAtlasTexel(int x, int y, unsigned char* rgba)
{
    const auto put = [rgba](int r, int g, int b) {
        rgba[0] = static_cast<unsigned char>(r);
        rgba[1] = static_cast<unsigned char>(g);
        rgba[2] = static_cast<unsigned char>(b);
        rgba[3] = 255;
    };
    // Starts from transparent black, since no branch below handles the space between cells. Pixel
    // (35, 30), for instance, is right of the padded cell and below the bordered one, and stays
    // transparent. Inside a cell `put` makes the pixel opaque.
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    if (x < 16 && y < 16)
    {
        // The cell is split at 8 on both axes into four different colours, so a picture that is
        // mirrored or turned can be told from the right one.
        const bool right = x >= 8;
        const bool bottom = y >= 8;
        if (!right && !bottom)
            put(220, 40, 40);
        else if (right && !bottom)
            put(40, 180, 60);
        else if (!right)
            put(40, 80, 220);
        else
            put(230, 210, 40);
    }
    else if (x >= 16 && x < 40 && y < 24)
    {
        // Counted from the cell's own left edge; y needs no shift as the cell begins at row 0.
        // Pixel (22, 3) gives cx 6, which is between the side borders, but row 3 is within the top
        // 5, so it gets the edge colour. A pixel within both kinds of border is a corner.
        const int cx = x - 16;
        const bool edgeX = cx < kKitBorderLeft || cx >= 24 - kKitBorderRight;
        const bool edgeY = y < kKitBorderTop || y >= 24 - kKitBorderBottom;
        if (edgeX && edgeY)
            put(200, 40, 200);
        else if (edgeX || edgeY)
            put(240, 150, 30);
        else
            put(30, 150, 150);
    }
    else if (x < 31 && y >= 24 && y < 44)
        put(150, 80, 200);
}

// Describes all levels in an order that later steps rely on: managers and scripts first, then the
// main level's objects, then the levels that share the atlas, then the shaders and what depends on
// them. Inserting objects in between shifts the places of those that follow in the same file.
void DescribeKitTestData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "Kit Tests",
                             {"Assets/KitTests.scene", "Assets/KitTap.scene", "Assets/KitPanels.scene",
                              "Assets/KitSprites.scene", "Assets/KitCorner.scene", "Assets/KitText.scene",
                              "Assets/KitList.scene",
                              "Assets/KitButton.scene"});
    DescribeBuiltinResources(builder);

    // Scripts go first in the level's preload list, so behaviours find them loaded.
    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    MonoScript* rootScript = AddScriptAsset(builder, "sharedassets0.assets", "UIRoot", "", zx::kFirstpassImageName);
    MonoScript* probeScript = AddScriptAsset(builder, "sharedassets0.assets", sample::kAnchorProbeClass,
                                             sample::kSampleScriptNamespace, zx::kGameImageName);
    MonoScript* panelScript = AddScriptAsset(builder, "sharedassets0.assets", "UIPanel", "", zx::kFirstpassImageName);
    MonoScript* widgetScript = AddScriptAsset(builder, "sharedassets0.assets", "UIWidget", "", zx::kFirstpassImageName);
    MonoScript* fontScript = AddScriptAsset(builder, "sharedassets0.assets", "UIFont", "", zx::kFirstpassImageName);
    preload->m_Assets.push_back(PPtr<Object>(rootScript));
    preload->m_Assets.push_back(PPtr<Object>(probeScript));
    preload->m_Assets.push_back(PPtr<Object>(panelScript));
    preload->m_Assets.push_back(PPtr<Object>(widgetScript));
    preload->m_Assets.push_back(PPtr<Object>(fontScript));
    // Gathers the script pointers that the level helpers share. Root and panel are the same assets
    // as the main level's, so they aren't loaded a second time for the helpers.
    KitScripts scripts;
    scripts.root = rootScript;
    scripts.panel = panelScript;
    scripts.quad = AddScriptAsset(builder, "sharedassets0.assets", sample::kKitQuadClass, sample::kSampleScriptNamespace,
                                  zx::kGameImageName);
    preload->m_Assets.push_back(PPtr<Object>(scripts.quad));
    // Pairs a slot in `scripts` with the class to load into it, so that loading and listing can't
    // drift apart. A further kit class needs a field in KitScripts and a row here.
    const std::pair<MonoScript**, const char*> kitClasses[] = {
        {&scripts.atlas, "UIAtlas"}, {&scripts.sprite, "UISprite"}, {&scripts.texture, "UITexture"}, {&scripts.sprite2D, "UI2DSprite"},
        {&scripts.anchor, "UIAnchor"}, {&scripts.stretch, "UIStretch"}, {&scripts.orthoCamera, "UIOrthoCamera"},
        {&scripts.viewport, "UIViewport"}, {&scripts.spriteAnimation, "UISpriteAnimation"},
        {&scripts.sprite2DAnimation, "UI2DSpriteAnimation"}, {&scripts.animatedAlpha, "AnimatedAlpha"},
        {&scripts.animatedColor, "AnimatedColor"}, {&scripts.animatedWidget, "AnimatedWidget"},
        {&scripts.snapshotPoint, "UISnapshotPoint"}};
    for (const auto& [slot, className] : kitClasses)
    {
        *slot = AddScriptAsset(builder, "sharedassets0.assets", className, "", zx::kFirstpassImageName);
        // Listing follows straight after loading, so the preload order is the order of the table.
        // The main level's own scripts come before these.
        preload->m_Assets.push_back(PPtr<Object>(*slot));
    }

    // The main level's objects go to mainData, which is also where AddKitBehaviour puts behaviours
    // when no file is given, so the calls below leave it out.
    Transform* root = recipe::AddGameObject(builder, "mainData", kKitRootName, nullptr);
    if (kit::UIRoot* settings = AddKitBehaviour<kit::UIRoot>(builder, *root, *rootScript))
    {
        settings->manualWidth = kKitRootManualWidth;
        settings->manualHeight = kKitRootManualHeight;
        settings->minimumHeight = kKitRootMinimumHeight;
        settings->maximumHeight = kKitRootMaximumHeight;
        settings->fitWidth = true;
        settings->fitHeight = false;
        settings->shrinkPortraitUI = true;
    }

    Transform* fontObject = recipe::AddGameObject(builder, "mainData", kKitFontName, root);
    // The font's contents live in the script instance, so they can be filled in only when the
    // class was found.
    if (kit::UIFont* font = AddKitBehaviour<kit::UIFont>(builder, *fontObject, *fontScript))
        FillKitFont(*font);

    Transform* cameraTransform = recipe::AddGameObject(builder, "mainData", kKitCameraName, root);
    Camera* camera = recipe::AddComponent<Camera>(builder, "mainData", *cameraTransform);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    // An ordinary range in front of the camera, unlike the tap level's -10 to 10. This camera also
    // carries the main camera tag.
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    cameraTransform->GetGameObject().SetTag(kMainCameraTag);

    Transform* viewProbe = recipe::AddGameObject(builder, "mainData", kKitViewProbeName, root);
    Transform* pairProbe = recipe::AddGameObject(builder, "mainData", kKitPairProbeName, root);
    // Tied to the camera by its left and bottom sides, at fraction 0 plus a fixed number of
    // pixels. The camera object has to exist by now, as the anchors refer to its transform.
    if (auto* probe = AddKitBehaviour<sample::AnchorProbe>(builder, *viewProbe, *probeScript))
    {
        probe->leftAnchor->Set(ScriptTransform(*cameraTransform), 0.0f, static_cast<float>(kKitViewProbeLeft));
        probe->bottomAnchor->Set(ScriptTransform(*cameraTransform), 0.0f, static_cast<float>(kKitViewProbeBottom));
    }
    if (auto* probe = AddKitBehaviour<sample::AnchorProbe>(builder, *pairProbe, *probeScript))
    {
        // A quarter and three quarters of the view probe's width, widened by 3 on both sides. If
        // that probe is 200 wide, the sides lie at 50 - 3 = 47 and 150 + 3 = 153 from its left
        // edge, a width of 106.
        probe->leftAnchor->Set(ScriptTransform(*viewProbe), 0.25f, -3.0f);
        probe->rightAnchor->Set(ScriptTransform(*viewProbe), 0.75f, 3.0f);
        // The pair probe works out its anchors when it is enabled; the view probe keeps the
        // default timing, so the two cover different settings.
        probe->updateAnchors = kit::UIRect::AnchorUpdate::OnEnable;
    }

    Transform* panelTransform = recipe::AddGameObject(builder, "mainData", kKitPanelName, root);
    if (auto* panel = AddKitBehaviour<kit::UIPanel>(builder, *panelTransform, *panelScript))
        panel->set_depth(kKitPanelDepth);
    Transform* widgetTransform = recipe::AddGameObject(builder, "mainData", kKitWidgetName, panelTransform);
    if (auto* widget = AddKitBehaviour<kit::UIWidget>(builder, *widgetTransform, *widgetScript))
    {
        // The fields are written directly, not through setters, so the values are stored exactly
        // as given. With the aspect ratio based on width, the height follows from the width once
        // the widget runs: a width of 200 at a ratio of 2 would give 100.
        widget->mColor = api::Color(0.25f, 0.5f, 0.75f, 0.8f);
        widget->mPivot = kit::Pivot::TopLeft;
        widget->mWidth = kKitWidgetWidth;
        widget->mHeight = kKitWidgetHeight;
        widget->mDepth = kKitWidgetDepth;
        widget->autoResizeBoxCollider = true;
        widget->hideIfOffScreen = true;
        widget->keepAspectRatio = kit::UIWidget::AspectRatioSource::BasedOnWidth;
        widget->aspectRatio = kKitWidgetAspect;
    }
    // Made first because the tween, layout and trigger objects below all take this behaviour.
    DuruZizezodov* callbackProbe = DescribeKitCallbackObjects(builder, *preload, *root);
    DescribeKitTweenObjects(builder, *preload, *root, callbackProbe);
    DescribeKitLayoutObjects(builder, *preload, *root, callbackProbe);
    DescribeKitTriggerObjects(builder, *preload, *root, callbackProbe);
    // Level n > 0 lives in the file "level<n - 1>".
    const std::string panelsFile = "level" + std::to_string(kKitPanelsLevel - 1);
    const std::string spritesFile = "level" + std::to_string(kKitSpritesLevel - 1);
    DescribeKitPanelsLevel(builder, scripts, panelsFile.c_str());
    // The const covers the pointers, not what they point to, so the material and stored widgets
    // can still be completed below. The corner level needs the atlas, sprite and texture from
    // here, hence the order.
    const KitAtlasMaterial atlasMaterial = DescribeKitSpritesLevel(builder, scripts, spritesFile.c_str());
    const std::string cornerFile = "level" + std::to_string(kKitCornerLevel - 1);
    Transform* cornerCamera = DescribeKitCornerLevel(builder, scripts, cornerFile.c_str(), atlasMaterial.atlas,
                                                     atlasMaterial.sprite, atlasMaterial.texture);
    // Last, so the objects above keep their places in the files.
    Shader* kitDefault = DescribeKitShaders(builder, "sharedassets0.assets");
    // The texture after the shader: a material keeps the properties its shader names.
    atlasMaterial.material->SetShader(kitDefault);
    atlasMaterial.material->SetTexture(Velto::Material::PropertyName("_MainTex"), atlasMaterial.texture);
    // One script-side reference to the default shader serves both stored widgets. It can't be made
    // earlier, as the shader doesn't exist before DescribeKitShaders.
    const zx::Ref<api::Shader> kitShader(static_cast<api::Shader*>(Scripting::ScriptingWrapperFor(kitDefault)));
    if (atlasMaterial.storedTexture)
        atlasMaterial.storedTexture->mShader = kitShader;
    if (atlasMaterial.storedSprite2D)
        atlasMaterial.storedSprite2D->mShader = kitShader;
    const std::string tapFile = "level" + std::to_string(kKitTapLevel - 1);
    // Has to come before the corner camera's step below, which asks the preload list for the
    // UICamera script that is added here.
    DescribeKitTapLevel(builder, *preload, tapFile.c_str());
    // The corner level's camera is a UI camera too, whose screen-size watch re-anchors the button and re-stretches
    // the background after the device turns. Added here, after its level's other objects, on the tap level's script.
    if (cornerCamera)
        AddKitBehaviour<kit::UICamera>(builder, *cornerCamera,
                                       *PreloadedScript(builder, *preload, "UICamera", zx::kFirstpassImageName, 0),
                                       cornerFile.c_str());

    // Reuses the scripts that are already loaded; the label's is the one new entry, and it is
    // added to the preload list before the text level is described.
    KitTextScripts textScripts;
    textScripts.root = scripts.root;
    textScripts.panel = scripts.panel;
    textScripts.atlas = scripts.atlas;
    textScripts.sprite = scripts.sprite;
    textScripts.font = fontScript;
    textScripts.label = AddScriptAsset(builder, "sharedassets0.assets", "UILabel", "", zx::kFirstpassImageName);
    preload->m_Assets.push_back(PPtr<Object>(textScripts.label));
    const std::string textFile = "level" + std::to_string(kKitTextLevel - 1);
    // Declared outside the test because the button, form and words levels take the text material
    // from it. The text level must therefore be described before those three.
    KitTextAtlasMaterial textMaterial;
    if (DescribeKitTextLevel(builder, textScripts, textFile.c_str(), textMaterial))
        FinishKitTextMaterials(builder, textMaterial, kitDefault);
    const std::string listFile = "level" + std::to_string(kKitListLevel - 1);
    DescribeKitListLevel(builder, *preload, *scripts.root, *scripts.panel, *scripts.quad, listFile.c_str());
    DescribeKitLocalization(builder, "mainData");
    const std::string buttonFile = "level" + std::to_string(kKitButtonLevel - 1);
    // Draws on both earlier results: the atlas from the sprites level and the material from the
    // text level.
    DescribeKitButtonLevel(builder, *preload, buttonFile.c_str(), atlasMaterial.atlas, textMaterial.textMaterial);
    const std::string formFile = "level" + std::to_string(kKitFormLevel - 1);
    DescribeKitFormLevel(builder, *preload, *scripts.root, *scripts.panel, formFile.c_str(), atlasMaterial.atlas,
                         textMaterial.textMaterial);
    const std::string dragFile = "level" + std::to_string(kKitDragLevel - 1);
    DescribeKitDragLevel(builder, *preload, *scripts.root, *scripts.panel, *scripts.quad, dragFile.c_str());
    ListKitFormLevel("Assets/KitTests.scene");
    ListKitDragLevel("Assets/KitTests.scene");
    // The live controls, tweens, words and camera levels.
    const std::string controlsFile = "level" + std::to_string(kKitControlsLevel - 1);
    const std::string tweensFile = "level" + std::to_string(kKitTweensLevel - 1);
    const std::string wordsFile = "level" + std::to_string(kKitWordsLevel - 1);
    const std::string cameraFile = "level" + std::to_string(kKitCameraLevel - 1);
    // Takes the shared scripts and the atlas by reference, like the tweens level, so both depend
    // on the sprites level having been described.
    DescribeKitControlsLevel(builder, *preload, *scripts.root, *scripts.panel, *scripts.quad, atlasMaterial.atlas,
                             controlsFile.c_str());
    DescribeKitTweensLevel(builder, *preload, *scripts.root, *scripts.panel, *scripts.quad, atlasMaterial.atlas,
                           tweensFile.c_str());
    DescribeKitWordsLevel(builder, *preload, *scripts.root, *scripts.panel, *scripts.quad, textMaterial.textMaterial,
                          wordsFile.c_str());
    DescribeKitCameraLevel(builder, *preload, *scripts.root, *scripts.panel, *scripts.quad, cameraFile.c_str());
    // These calls name the main scene's path and keep the order in which the four levels were
    // described above.
    ListKitControlsLevel("Assets/KitTests.scene");
    ListKitTweensLevel("Assets/KitTests.scene");
    ListKitWordsLevel("Assets/KitTests.scene");
    ListKitCameraLevel("Assets/KitTests.scene");
}

bool BuildKitTestFolder(const std::string& folder)
{
    // The recipe is passed as a function for the folder builder to run with its own builder
    // object; whether the build succeeded is returned unchanged.
    return BuildDataFolder(folder, &DescribeKitTestData);
}

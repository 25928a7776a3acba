// The kit levels' recipe.
#include "Tools/DataBuilder/KitTestData.h"

#include <vector>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/SampleScripts/AnchorProbe.h"
#include "Tools/SampleScripts/KitQuad.h"
#include "Tools/SampleScripts/SampleScripts.h"
#include "WidgetKit/Internal/KitShaderTexts.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
// A script behaviour of `script` on `transform`, with its freshly constructed instance as T (null when the
// class is missing, which is logged).
template<class T>
T* AddKitBehaviour(DataFileBuilder& builder, Transform& transform, MonoScript& script, const char* file = "mainData")
{
    DuruZizezodov* behaviour = AddScriptBehaviour(builder, file, transform, script);
    auto* instance = static_cast<T*>(behaviour->GetInstance());
    if (instance == nullptr)
        ErrorString("The kit level's script class " + script.GetScriptClassName() + " could not be found");
    return instance;
}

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
    bm->GetGlyph('V')->SetKerning('A', -2);
    font.AddSymbol(zx::Str(":)"), zx::Str("smile"));
}

// The kit's shaders, written into `file` and listed by name in the main data's registry, so draw calls find
// their clipped variants with Shader.Find.
void DescribeKitShaders(DataFileBuilder& builder, const std::string& file)
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(kScriptMapperClassID, &found, false);
    if (found.empty())
    {
        ErrorString("The kit's shaders need the shader registry in the main data");
        return;
    }
    auto* registry = static_cast<ScriptMapper*>(found.front());
    for (const kit::shaders::KitShader& kitShader : kit::shaders::GetKitShaders())
    {
        auto* shader = static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        shader->SetShaderScript(kitShader.text);
        builder.AddObject(file, *shader);
        registry->AddShader(shader, shader->GetScriptClassName());
    }
}

zx::Ref<api::Transform> ScriptTransform(Transform& transform)
{
    return zx::Ref<api::Transform>(static_cast<api::Transform*>(Scripting::ScriptingWrapperFor(&transform)));
}

// The scripts the kit levels name, loaded ahead of every level's behaviours.
struct KitScripts
{
    MonoScript* root = nullptr;
    MonoScript* panel = nullptr;
    MonoScript* quad = nullptr;
};

// An interface root with its orthographic camera (size 1, black background) in `level`.
Transform* AddKitRootAndCamera(DataFileBuilder& builder, const KitScripts& scripts, const char* level,
                               const char* rootName)
{
    Transform* root = recipe::AddGameObject(builder, level, rootName, nullptr);
    AddKitBehaviour<kit::UIRoot>(builder, *root, *scripts.root, level);
    Transform* cameraTransform = recipe::AddGameObject(builder, level, "Camera", root);
    // Back from the widgets' plane by more than the near distance (root units are 2 / screen height).
    cameraTransform->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -200));
    Camera* camera = recipe::AddComponent<Camera>(builder, level, *cameraTransform);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    cameraTransform->GetGameObject().SetTag(kMainCameraTag);
    return root;
}

// A panel object under `parent`; its panel (null when the class is missing) through `panel`.
Transform& AddKitPanel(DataFileBuilder& builder, const KitScripts& scripts, const char* level, Transform& parent,
                       const char* name, Vector3f position, int depth, kit::UIPanel** panel = nullptr)
{
    Transform* t = recipe::AddGameObject(builder, level, name, &parent);
    t->SetLocalPositionOnCompareWithoutNotification(position);
    kit::UIPanel* p = AddKitBehaviour<kit::UIPanel>(builder, *t, *scripts.panel, level);
    if (p)
        p->set_depth(depth);
    if (panel)
        *panel = p;
    return *t;
}

void AddKitQuad(DataFileBuilder& builder, const KitScripts& scripts, const char* level, Transform& parent,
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
}

// Level 1: what panels draw. Numbers here are those check_kit_levels.py composes its picture from.
void DescribeKitPanelsLevel(DataFileBuilder& builder, const KitScripts& scripts, const char* level)
{
    Transform* root = AddKitRootAndCamera(builder, scripts, level, kKitPanelsRootName);
    Transform& quads = AddKitPanel(builder, scripts, level, *root, "Quads", Vector3f(0, 0, 0), 0);
    AddKitQuad(builder, scripts, level, quads, "Opaque", Vector3f(0, 0, 0), 100, 50, 0, api::Color(1.0f, 0.6f, 0.2f, 1.0f));
    AddKitQuad(builder, scripts, level, quads, "Glass", Vector3f(40, 20, 0), 100, 50, 1, api::Color(0.2f, 0.4f, 1.0f, 0.5f));
    kit::UIPanel* clip = nullptr;
    Transform& clipTransform = AddKitPanel(builder, scripts, level, *root, "Clip", Vector3f(-170, 130, 0), 1, &clip);
    if (clip)
    {
        clip->set_clipping(kit::Clipping::SoftClip);
        clip->set_baseClipRegion(api::Vector4(0, 0, 200, 100));
        clip->set_clipSoftness(api::Vector2(4, 4));
    }
    AddKitQuad(builder, scripts, level, clipTransform, "Backdrop", Vector3f(170, -130, 0), kKitPanelsScreenWidth,
               kKitPanelsScreenHeight, 0, api::Color(0.2f, 0.8f, 0.4f, 1.0f));
}
} // namespace

void DescribeKitTestData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "Kit Tests", {"Assets/KitTests.scene", "Assets/KitPanels.scene"});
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
    KitScripts scripts;
    scripts.root = rootScript;
    scripts.panel = panelScript;
    scripts.quad = AddScriptAsset(builder, "sharedassets0.assets", sample::kKitQuadClass, sample::kSampleScriptNamespace,
                                  zx::kGameImageName);
    preload->m_Assets.push_back(PPtr<Object>(scripts.quad));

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
    if (kit::UIFont* font = AddKitBehaviour<kit::UIFont>(builder, *fontObject, *fontScript))
        FillKitFont(*font);

    Transform* cameraTransform = recipe::AddGameObject(builder, "mainData", kKitCameraName, root);
    Camera* camera = recipe::AddComponent<Camera>(builder, "mainData", *cameraTransform);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    cameraTransform->GetGameObject().SetTag(kMainCameraTag);

    Transform* viewProbe = recipe::AddGameObject(builder, "mainData", kKitViewProbeName, root);
    Transform* pairProbe = recipe::AddGameObject(builder, "mainData", kKitPairProbeName, root);
    if (auto* probe = AddKitBehaviour<sample::AnchorProbe>(builder, *viewProbe, *probeScript))
    {
        probe->leftAnchor->Set(ScriptTransform(*cameraTransform), 0.0f, static_cast<float>(kKitViewProbeLeft));
        probe->bottomAnchor->Set(ScriptTransform(*cameraTransform), 0.0f, static_cast<float>(kKitViewProbeBottom));
    }
    if (auto* probe = AddKitBehaviour<sample::AnchorProbe>(builder, *pairProbe, *probeScript))
    {
        probe->leftAnchor->Set(ScriptTransform(*viewProbe), 0.25f, -3.0f);
        probe->rightAnchor->Set(ScriptTransform(*viewProbe), 0.75f, 3.0f);
        probe->updateAnchors = kit::UIRect::AnchorUpdate::OnEnable;
    }

    Transform* panelTransform = recipe::AddGameObject(builder, "mainData", kKitPanelName, root);
    if (auto* panel = AddKitBehaviour<kit::UIPanel>(builder, *panelTransform, *panelScript))
        panel->set_depth(kKitPanelDepth);
    Transform* widgetTransform = recipe::AddGameObject(builder, "mainData", kKitWidgetName, panelTransform);
    if (auto* widget = AddKitBehaviour<kit::UIWidget>(builder, *widgetTransform, *widgetScript))
    {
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
    DescribeKitPanelsLevel(builder, scripts, "level0");
    // Last, so the objects above keep their places in the files.
    DescribeKitShaders(builder, "sharedassets0.assets");
}

bool BuildKitTestFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeKitTestData);
}

// The kit words level's recipe.
#include "Tools/DataBuilder/KitWordsData.h"

#include <string>
#include <vector>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/KitControlsData.h"
#include "Tools/DataBuilder/KitRecipe.h"
#include "Tools/DataBuilder/KitTextData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/StoredCallbackData.h"
#include "Tools/SampleScripts/KitControlProbe.h"
#include "Tools/SampleScripts/KitQuad.h"
#include "Tools/SampleScripts/SampleScripts.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIEventTrigger.h"
#include "WidgetKit/Interaction/UIInput.h"
#include "WidgetKit/Interaction/UILocalize.h"
#include "WidgetKit/Interaction/UITooltip.h"
#include "WidgetKit/Widgets/TypewriterEffect.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UITable.h"
#include "WidgetKit/Widgets/UITextList.h"

namespace
{
// Fills one level with the kit's text controls. The entry point registers the probe script, builds
// the root, camera, panel and font, then hands one shared WordsLevel to five builders that run in
// turn. Each builder places its objects under the panel, and those with events to report store
// callbacks that call a method of their own probe by name. Probe script, panel and font have to be
// set in WordsLevel before the builders start, because its helpers use them without a check.
const char* const kWordsShared = "sharedassets0.assets";

// State and helpers shared by the builders. The entry point initialises the four leading members
// by position and assigns the three pointers later, so the order of those four is part of the
// contract.
struct WordsLevel
{
    DataFileBuilder& builder;
    PreloadData& preload;
    const char* level;
    MonoScript& quad;
    MonoScript* probeScript = nullptr;
    Transform* panel = nullptr;
    kit::UIFont* font = nullptr;

    template<class T>
    T* Add(Transform& t, const char* className, DuruZizezodov** behaviour = nullptr)
    {
        // `T` has to be the C++ class that `className` names; nothing here ties the two together.
        // The builders treat a null result as possible and test it before they set fields.
        return AddKitLevelScript<T>(builder, preload, level, t, className, "kit words level", behaviour);
    }

    Transform* Placed(const char* name, float x, float y, Transform* parent = nullptr)
    {
        // A null `parent` stands for the panel, so `panel` has to be assigned before the first
        // call that leaves the parent out.
        return AddKitPlaced(builder, level, parent ? parent : panel, name, x, y);
    }

    void Box(Transform& t, int width, int height)
    {
        // The builders pass the same width and height as for the quad on the object, so the area
        // that takes touches matches the one drawn.
        AddKitTriggerBox(builder, level, t, width, height);
    }

    sample::KitQuad* Quad(Transform& t, int width, int height, api::Color color, int depth = 0)
    {
        return AddKitQuad(builder, level, t, quad, "kit words level", width, height, depth, color);
    }

    kit::UILabel* Label(Transform& t, const char* text, int width, int height, int size = 24)
    {
        // Fields are written straight into the new script instance. A null return means that the
        // script could not be added, and callers that go on to change the label test for it.
        auto* label = Add<kit::UILabel>(t, "UILabel");
        if (!label)
            return nullptr;
        label->mWidth = width;
        label->mHeight = height;
        // Above the quads' default depth of 0, so the text field's label comes in front of its own
        // background.
        label->mDepth = 3;
        label->mColor = api::Color(0.9f, 0.9f, 0.9f, 1.0f);
        label->mFont = zx::Ref<kit::UIFont>(font);
        label->mText = zx::Str(text);
        label->mFontSize = size;
        return label;
    }

    // A control probe on an object of its own under the panel.
    sample::KitControlProbe* Probe(const char* name, DuruZizezodov** behaviour)
    {
        *behaviour = AddScriptBehaviour(builder, level, *Placed(name, 0, 0), *probeScript);
        // The instance is taken as a zx::Object and then narrowed to the probe. Neither cast
        // checks the type, so `probeScript` has to be the KitControlProbe script. The behaviour
        // goes out separately because stored callbacks need it as their target.
        return static_cast<sample::KitControlProbe*>(static_cast<zx::Object*>((*behaviour)->GetInstance()));
    }
};

// The localized greeting, its probe and the button that switches the language.
void AddLanguageSwitch(WordsLevel& l)
{
    Transform* greeting = l.Placed(kKitGreetingName, 0, kKitGreetingY);
    // Left empty because the text comes from the UILocalize on the same object, looked up by its
    // key.
    kit::UILabel* label = l.Label(*greeting, "", 300, 36, 28);
    if (auto* localize = l.Add<kit::UILocalize>(*greeting, "UILocalize"))
        localize->key = zx::Str(kKitGreetingKey);
    DuruZizezodov* probeBehaviour = nullptr;
    if (auto* probe = l.Probe("Language Probe", &probeBehaviour))
    {
        probe->watchLabel = zx::Ref<kit::UILabel>(label);
        probe->language = zx::Str("French");
    }
    Transform* button = l.Placed(kKitLanguageButtonName, kKitLanguageX, kKitGreetingY);
    l.Quad(*button, kKitLanguageSize, kKitLanguageSize, api::Color(0.2f, 0.6f, 0.9f, 1));
    l.Box(*button, kKitLanguageSize, kKitLanguageSize);
    // Probe has already called through `probeBehaviour`, so the callback has its target even if
    // the typed instance came back null.
    if (auto* trigger = l.Add<kit::UIEventTrigger>(*button, "UIEventTrigger"))
        AddStoredCallback(trigger->onClick, *probeBehaviour, "SwitchLanguage");
}

// The label the typewriter reveals; its end reaches the probe.
void AddTypewriter(WordsLevel& l)
{
    Transform* story = l.Placed(kKitStoryName, 0, kKitStoryY);
    // The label stores the whole line and the typewriter on the same object reveals it: 24
    // characters at 40 a second take about 0.6 seconds.
    l.Label(*story, kKitStoryText, 400, 30);
    DuruZizezodov* probeBehaviour = nullptr;
    l.Probe("Story Probe", &probeBehaviour);
    if (auto* typewriter = l.Add<kit::TypewriterEffect>(*story, "TypewriterEffect"))
    {
        typewriter->charsPerSecond = kKitStorySpeed;
        AddStoredCallback(typewriter->onFinished, *probeBehaviour, "OnTypewriterFinished");
    }
}

// The text field and the chat list its submitted lines join.
void AddWordsChat(WordsLevel& l)
{
    // The list centre is at y = -180 + 90 = -90. With both boxes centred on their positions, the
    // list covers -150 to -30 and the field -200 to -160, which leaves 10 units between them.
    Transform* chat = l.Placed(kKitChatListName, kKitChatFieldX, kKitChatFieldY + 90);
    kit::UILabel* lines = l.Label(*chat, "", kKitChatFieldWidth, 120, 20);
    auto* list = l.Add<kit::UITextList>(*chat, "UITextList");
    if (list)
    {
        list->textLabel = zx::Ref<kit::UILabel>(lines);
        list->style = kit::UITextList::Style::Chat;
        list->paragraphHistory = 10;
    }
    // This probe links the two halves: it receives the submit callback from the input below and
    // holds the list that the line goes to. The list is therefore built before it and the input
    // after it.
    DuruZizezodov* probeBehaviour = nullptr;
    if (auto* probe = l.Probe("Chat Probe", &probeBehaviour))
        probe->textList = zx::Ref<kit::UITextList>(list);

    Transform* field = l.Placed(kKitChatFieldName, kKitChatFieldX, kKitChatFieldY);
    l.Quad(*field, kKitChatFieldWidth, kKitChatFieldHeight, api::Color(0.2f, 0.2f, 0.25f, 1));
    l.Box(*field, kKitChatFieldWidth, kKitChatFieldHeight);
    Transform* fieldText = l.Placed("Chat Field Label", 0, 0, field);
    // The label is 290 x 32 inside a 300 x 40 field, a margin of 5 units at the sides and 4 above
    // and below.
    kit::UILabel* text = l.Label(*fieldText, "Say something", kKitChatFieldWidth - 10, kKitChatFieldHeight - 8, 20);
    if (text)
    {
        // Clamping the content to a single line keeps long input inside the field's background
        // instead of letting the label grow or wrap.
        text->mOverflow = kit::UILabel::Overflow::ClampContent;
        text->mMaxLineCount = 1;
    }
    if (auto* input = l.Add<kit::UIInput>(*field, "UIInput"))
    {
        input->label = zx::Ref<kit::UILabel>(text);
        input->characterLimit = 30;
        AddStoredCallback(input->onSubmit, *probeBehaviour, "OnSubmit");
    }
}

// Four cells of different sizes laid out by the table in two columns.
void AddWordsTable(WordsLevel& l)
{
    Transform* table = l.Placed(kKitTableName, kKitTableX, kKitTableY);
    // Two to a row, the widest cells of the columns are 60 and 100 and the tallest of the rows 40
    // and 70. Each row and column so has a cell smaller than its slot, where the cell alignment
    // shows.
    const int sizes[4][2] = {{60, 40}, {100, 30}, {40, 70}, {80, 50}};
    const api::Color colours[4] = {api::Color(0.9f, 0.5f, 0.2f, 1), api::Color(0.2f, 0.6f, 0.9f, 1),
                                   api::Color(0.3f, 0.9f, 0.4f, 1), api::Color(0.8f, 0.3f, 0.8f, 1)};
    for (int i = 0; i < 4; ++i)
    {
        // Cells start at the origin because the table positions them. Its alphabetic sort keeps
        // the order of creation only while the number has one digit: "Cell 10" would come before
        // "Cell 2".
        Transform* cell = l.Placed(("Cell " + std::to_string(i + 1)).c_str(), 0, 0, table);
        l.Quad(*cell, sizes[i][0], sizes[i][1], colours[i]);
    }
    if (auto* t = l.Add<kit::UITable>(*table, "UITable"))
    {
        t->columns = 2;
        t->sorting = kit::UITable::Sorting::Alphabetic;
        t->padding = api::Vector2(kKitTablePadding, kKitTablePadding);
        t->pivot = kit::Pivot::TopLeft;
        t->cellAlignment = kit::Pivot::TopLeft;
    }
}
// The kit's tooltip window (a label, no background) and a button a held finger shows it on: it stays while the
// finger rests on the button (the hovered object of a touch screen) and fades when the finger lifts.
void AddTooltip(WordsLevel& l)
{
    Transform* window = l.Placed("Tooltip", 0, 0);
    Transform* text = l.Placed("Tooltip Label", 0, 0, window);
    kit::UILabel* label = l.Label(*text, "", 200, 30, 20);
    if (label)
    {
        label->mColor = api::Color(1.0f, 0.85f, 0.3f, 1.0f);
        // With a top left pivot and free resizing, the label grows right and down from a fixed
        // corner, whatever the length of the tip.
        label->mPivot = kit::Pivot::TopLeft;
        label->mOverflow = kit::UILabel::Overflow::ResizeFreely;
    }
    if (auto* tooltip = l.Add<kit::UITooltip>(*window, "UITooltip"))
    {
        tooltip->text = zx::Ref<kit::UILabel>(label);
        tooltip->appearSpeed = 20.0f;
        tooltip->scalingTransitions = false;
    }
    DuruZizezodov* probeBehaviour = nullptr;
    if (auto* probe = l.Probe("Tip Probe", &probeBehaviour))
        probe->tip = zx::Str(kKitTipText);
    Transform* button = l.Placed(kKitTipButtonName, kKitTipButtonX, kKitTipButtonY);
    l.Quad(*button, kKitLanguageSize, kKitLanguageSize, api::Color(0.9f, 0.5f, 0.2f, 1));
    l.Box(*button, kKitLanguageSize, kKitLanguageSize);
    // Bound to the press and not the click, since a click comes only once the finger lifts and the
    // tip has to show while it is held.
    if (auto* trigger = l.Add<kit::UIEventTrigger>(*button, "UIEventTrigger"))
        AddStoredCallback(trigger->onPress, *probeBehaviour, "ShowTip");
}
} // namespace

void DescribeKitWordsLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& rootScript, MonoScript& panelScript,
                           MonoScript& quadScript, Velto::Material* textMaterial, const char* level)
{
    WordsLevel l{builder, preload, level, quadScript};
    l.probeScript = AddScriptAsset(builder, kWordsShared, sample::kKitControlProbeClass, sample::kSampleScriptNamespace,
                                   zx::kGameImageName);
    // The script asset is stored in the shared assets file and not in the level, so it is listed
    // for preloading along with the level.
    preload.m_Assets.push_back(PPtr<Object>(l.probeScript));

    Transform* root = recipe::AddGameObject(builder, level, kKitWordsRootName, nullptr);
    AddScriptInstance(builder, level, *root, rootScript, "kit words level");
    // The camera in the widgets' plane, clipping either side of it: the tooltip window is placed at the
    // camera's depth.
    Transform* cameraTransform = AddKitWidgetCamera(builder, level, *root, "Camera");
    cameraTransform->GetGameObject().SetTag(kMainCameraTag);
    l.Add<kit::UICamera>(*cameraTransform, "UICamera");
    l.panel = recipe::AddGameObject(builder, level, "Words Panel", root);
    AddScriptInstance(builder, level, *l.panel, panelScript, "kit words level");

    // The labels draw the built-in font through the kit's text material.
    Font* builtinFont = nullptr;
    // The loop runs to the end, so the last font in the built-in resources is the one used; the
    // pointer stays null if there is none.
    for (Object* object : builder.GetObjects(kBuiltinResourcesFileName))
        if (object->GetClassID() == kFontClassID)
            builtinFont = static_cast<Font*>(object);
    l.font = l.Add<kit::UIFont>(*recipe::AddGameObject(builder, level, "Words Font", nullptr), "UIFont");
    // Root, camera and panel are already in the level at this point. A failure here leaves them
    // there without any of the controls.
    if (!l.font || !builtinFont || !textMaterial)
    {
        ErrorString("The kit words level needs the built-in font and the kit's text material");
        return;
    }
    // The kit's font holds scripting objects, so the engine's font and material are passed as
    // their scripting wrappers.
    l.font->set_dynamicFont(zx::Ref<api::Font>(static_cast<api::Font*>(Scripting::ScriptingWrapperFor(builtinFont))));
    l.font->set_material(zx::Ref<api::Material>(static_cast<api::Material*>(Scripting::ScriptingWrapperFor(textMaterial))));

    AddLanguageSwitch(l);
    AddTypewriter(l);
    AddWordsChat(l);
    AddWordsTable(l);
    AddTooltip(l);
}

void ListKitWordsLevel(const char* firstScene)
{
    ListKitLevelScene(firstScene, kKitWordsLevel, kKitWordsSceneName);
}

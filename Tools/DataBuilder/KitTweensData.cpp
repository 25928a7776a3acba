// The kit tweens level's recipe.
#include "Tools/DataBuilder/KitTweensData.h"

#include <string>
#include <utility>
#include <vector>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/KitControlsData.h"
#include "Tools/DataBuilder/KitRecipe.h"
#include "Tools/DataBuilder/KitTextData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/StoredCallbackData.h"
#include "Tools/SampleScripts/KitControlProbe.h"
#include "Tools/SampleScripts/KitQuad.h"
#include "Tools/SampleScripts/SampleScripts.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIPlaySound.h"
#include "WidgetKit/Interaction/UIPlayTween.h"
#include "WidgetKit/Tweens/TransformTweens.h"
#include "WidgetKit/Tweens/ValueTweens.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UISpriteAnimation.h"
#include "WidgetKit/Widgets/UITable.h"

namespace
{
// Builds the tweens level: a root with its screen camera, a probe and a panel holding quads with
// one tween each, a button that plays a tween, and a sprite flipbook. DescribeKitTweensLevel fills
// a TweenLevel, the context that the four Add functions share. Its probe and panel have to be set
// before those functions run, because Placed falls back to the panel as parent and Base hooks the
// probe into the finish list of each tween it is given. The functions skip the fields of a
// component whose script instance is null.
const char* const kTweensShared = "sharedassets0.assets";

// Gives the scripting side of a native object as a typed reference. The cast is unchecked, so T
// must be the scripting class of that very object: a Transform for a transform, a GameObject for
// its game object.
template<class T>
zx::Ref<T> TweenRef(Object& native)
{
    return zx::Ref<T>(static_cast<T*>(Scripting::ScriptingWrapperFor(&native)));
}

// Holds the builder, the preload list and the quad script by reference, so it must not outlive
// them; it is a local of DescribeKitTweensLevel.
struct TweenLevel
{
    DataFileBuilder& builder;
    PreloadData& preload;
    const char* level;
    MonoScript& quad;
    // Both start null and are read at the time of each call, so objects placed or tweens set up
    // earlier would miss them.
    Transform* panel = nullptr;
    DuruZizezodov* probe = nullptr;

    MonoScript& Script(const char* className) { return *PreloadedScript(builder, preload, className, zx::kFirstpassImageName); }

    // T must be the C++ class that `className` names, as the two are given separately. Callers
    // test the result before writing fields.
    template<class T>
    T* Add(Transform& t, const char* className, DuruZizezodov** behaviour = nullptr)
    {
        return AddKitLevelScript<T>(builder, preload, level, t, className, "kit tweens level", behaviour);
    }

    Transform* Placed(const char* name, float x, float y, Transform* parent = nullptr)
    {
        return AddKitPlaced(builder, level, parent ? parent : panel, name, x, y);
    }

    // The depth comes last here, unlike in AddKitQuad, so that callers can leave it at 0.
    sample::KitQuad* Quad(Transform& t, int width, int height, api::Color color, int depth = 0)
    {
        return AddKitQuad(builder, level, t, quad, "kit tweens level", width, height, depth, color);
    }

    // The base fields every tween of the level shares, its method and steepness its own.
    void Base(kit::UITweener* t, kit::UITweener::Method method, bool steeper = false)
    {
        // Null is accepted and skipped. Fields written after this call win over the shared ones,
        // which is how the trigger's tween gets its own delay.
        if (!t)
            return;
        t->method = method;
        t->style = kit::UITweener::Style::Once;
        t->delay = kKitTweensDelay;
        t->duration = kKitTweensDuration;
        t->steeperCurves = steeper;
        t->ignoreTimeScale = true;
        if (probe)
            AddStoredCallback(t->onFinished, *probe, "OnTweenFinished");
    }
};

const api::Color kTweenColour(0.9f, 0.5f, 0.2f, 1.0f);

// The seven tweens of transforms and widgets, in a row of quads across the top half.
void AddWidgetTweens(TweenLevel& l)
{
    using M = kit::UITweener::Method;
    // `t` is reused for each quad in turn: place an object, give it a quad, then add the tween.
    Transform* t = l.Placed("Position Tween", -250, 150);
    l.Quad(*t, 40, 40, kTweenColour);
    if (auto* p = l.Add<kit::TweenPosition>(*t, "TweenPosition"))
    {
        l.Base(p, M::EaseInOut);
        // The start repeats the position given to Placed, so moving the quad means changing both.
        // The tween takes it 150 - 60 = 90 units down.
        p->from = api::Vector3(-250, 150, 0);
        p->to = api::Vector3(-250, 60, 0);
    }
    t = l.Placed("Rotation Tween", -170, 150);
    l.Quad(*t, 40, 40, kTweenColour);
    if (auto* r = l.Add<kit::TweenRotation>(*t, "TweenRotation"))
    {
        // The one tween of the level that asks for steeper curves.
        l.Base(r, M::EaseIn, true);
        r->from = api::Vector3(0, 0, 0);
        r->to = api::Vector3(0, 0, 45);
    }
    // The scale and width tweens sit in a table whose row they keep laid out as they grow (their
    // updateTable), a cell after them moving along.
    Transform* table = l.Placed("Tween Table", -130, 170);
    // The table's children are all placed at 0, 0, as the table sets their positions.
    t = l.Placed("Scale Tween", 0, 0, table);
    l.Quad(*t, 40, 40, kTweenColour);
    if (auto* s = l.Add<kit::TweenScale>(*t, "TweenScale"))
    {
        l.Base(s, M::EaseOut);
        s->from = api::Vector3(1, 1, 1);
        // The 40 x 40 quad ends 60 wide and 20 high, so the row has to make room for 20 more units
        // in width.
        s->to = api::Vector3(1.5f, 0.5f, 1);
        s->updateTable = true;
    }
    t = l.Placed("Width Tween", 0, 0, table);
    l.Quad(*t, 40, 40, kTweenColour);
    if (auto* w = l.Add<kit::TweenWidth>(*t, "TweenWidth"))
    {
        l.Base(w, M::BounceOut);
        w->from = 40;
        w->to = 70;
        w->updateTable = true;
    }
    // The name matters: the table sorts alphabetically, so "Scale Tween", "Width Tween" and "Zeta
    // Cell" stay in that order and this cell is the one pushed along. Renaming a cell can reorder
    // the row.
    l.Quad(*l.Placed("Zeta Cell", 0, 0, table), 20, 40, api::Color(0.5f, 0.5f, 0.55f, 1));
    if (auto* layout = l.Add<kit::UITable>(*table, "UITable"))
    {
        // Zero sets no limit on the columns, which keeps the three cells in a single row.
        layout->columns = 0;
        layout->sorting = kit::UITable::Sorting::Alphabetic;
        layout->padding = api::Vector2(8, 0);
        layout->pivot = kit::Pivot::TopLeft;
    }
    t = l.Placed("Height Tween", 110, 150);
    l.Quad(*t, 40, 40, kTweenColour);
    if (auto* h = l.Add<kit::TweenHeight>(*t, "TweenHeight"))
    {
        l.Base(h, M::BounceIn);
        h->from = 40;
        h->to = 80;
    }
    t = l.Placed("Alpha Tween", 180, 150);
    l.Quad(*t, 40, 40, kTweenColour);
    if (auto* a = l.Add<kit::TweenAlpha>(*t, "TweenAlpha"))
    {
        l.Base(a, M::Linear);
        a->from = 1.0f;
        a->to = 0.25f;
    }
    t = l.Placed("Color Tween", 250, 150);
    l.Quad(*t, 40, 40, kTweenColour);
    if (auto* c = l.Add<kit::TweenColor>(*t, "TweenColor"))
    {
        l.Base(c, M::Linear);
        // The tween starts from white although the quad is made in kTweenColour, so the quad's own
        // colour is replaced once the tween writes its first value.
        c->from = api::Color(1, 1, 1, 1);
        c->to = api::Color(0.2f, 0.4f, 1.0f, 1.0f);
    }
}

// The transform tween between two marks, the camera tweens on two cameras that draw nothing (disabled), and the
// volume tween on an audio source.
void AddOtherTweens(TweenLevel& l, AudioClip& tone)
{
    using M = kit::UITweener::Method;
    // The marks are bare objects without a quad. The mover is placed exactly on the start mark and
    // travels 130 units right and 20 down to the end mark.
    Transform* startMark = l.Placed("Start Mark", -250, -40);
    Transform* endMark = l.Placed("End Mark", -120, -60);
    Transform* mover = l.Placed("Transform Tween", -250, -40);
    l.Quad(*mover, 30, 30, api::Color(0.3f, 0.9f, 0.4f, 1));
    if (auto* x = l.Add<kit::TweenTransform>(*mover, "TweenTransform"))
    {
        l.Base(x, M::EaseOut);
        x->from = TweenRef<api::Transform>(*startMark);
        x->to = TweenRef<api::Transform>(*endMark);
        // Asks for the mover to be put under the end mark when the tween is done, so the finish
        // changes the hierarchy as well as the position.
        x->parentWhenFinished = true;
    }
    Transform* lens = l.Placed("FOV Tween", 0, -40);
    Camera* perspective = recipe::AddComponent<Camera>(l.builder, l.level, *lens);
    // The camera's stored angle equals the tween's start, so the first tweened value causes no
    // jump; the orthographic size below is matched in the same way.
    perspective->SetFov(60.0f);
    perspective->SetEnabled(false);
    if (auto* f = l.Add<kit::TweenFOV>(*lens, "TweenFOV"))
    {
        l.Base(f, M::EaseInOut);
        f->from = 60.0f;
        f->to = 30.0f;
    }
    Transform* zoom = l.Placed("Ortho Tween", 60, -40);
    Camera* ortho = recipe::AddComponent<Camera>(l.builder, l.level, *zoom);
    // The size that the tween drives only has an effect on an orthographic camera.
    ortho->SetOrthographic(true);
    ortho->SetOrthographicSize(1.0f);
    ortho->SetEnabled(false);
    if (auto* o = l.Add<kit::TweenOrthoSize>(*zoom, "TweenOrthoSize"))
    {
        l.Base(o, M::Linear);
        o->from = 1.0f;
        o->to = 2.5f;
    }
    Transform* speaker = l.Placed("Volume Tween", 120, -40);
    AudioSource* source = recipe::AddComponent<AudioSource>(l.builder, l.level, *speaker);
    // Loading the level must not start the tone: the source is here for its volume to be tweened.
    source->SetPlayOnAwake(false);
    source->SetAudioClip(&tone);
    if (auto* v = l.Add<kit::TweenVolume>(*speaker, "TweenVolume"))
    {
        l.Base(v, M::EaseIn);
        v->from = 1.0f;
        v->to = 0.25f;
    }
}

// The button whose click plays the target's group of tweens (forward, then back) and the tone.
void AddTweenTrigger(TweenLevel& l, AudioClip& tone)
{
    Transform* target = l.Placed(kKitTriggerTargetName, kKitTriggerFromX, kKitTriggerY);
    l.Quad(*target, 40, 40, api::Color(0.8f, 0.3f, 0.8f, 1));
    // The native component is kept besides the instance, because enabling is switched on the
    // component.
    DuruZizezodov* tweenBehaviour = nullptr;
    if (auto* p = l.Add<kit::TweenPosition>(*target, "TweenPosition", &tweenBehaviour))
    {
        l.Base(p, kit::UITweener::Method::Linear);
        // This has to follow Base, which sets the level's common delay; without it a click would
        // be answered only after that delay.
        p->delay = 0.0f;
        // The button's UIPlayTween selects by this number, so both sides use the same constant.
        p->tweenGroup = kKitTriggerGroup;
        p->from = api::Vector3(kKitTriggerFromX, kKitTriggerY, 0);
        p->to = api::Vector3(kKitTriggerToX, kKitTriggerY, 0);
        // Only the trigger plays it.
        tweenBehaviour->SetEnabled(false);
    }
    Transform* button = l.Placed(kKitTriggerButtonName, kKitTriggerButtonX, kKitTriggerButtonY);
    l.Quad(*button, kKitTriggerButtonSize, kKitTriggerButtonSize, api::Color(0.2f, 0.6f, 0.9f, 1));
    // The box has the size of the quad, so the area that takes clicks matches the one drawn.
    AddKitTriggerBox(l.builder, l.level, *button, kKitTriggerButtonSize, kKitTriggerButtonSize);
    if (auto* play = l.Add<kit::UIPlayTween>(*button, "UIPlayTween"))
    {
        play->tweenTarget = TweenRef<api::GameObject>(target->GetGameObject());
        play->tweenGroup = kKitTriggerGroup;
        play->trigger = kit::Trigger::OnClick;
        play->playDirection = kit::Direction::Toggle;
        // Needed because the target's tween is stored disabled: the trigger has to enable it
        // before playing.
        play->ifDisabledOnPlay = kit::EnableCondition::EnableThenPlay;
        // Base already hooked OnTweenFinished to the target's tween. The trigger names another
        // method, so the probe can tell the tween's finish from the trigger's.
        if (l.probe)
            AddStoredCallback(play->onFinished, *l.probe, "OnTriggerFinished");
    }
    // The sound reacts to the click by itself and does not depend on the tween trigger beside it.
    if (auto* sound = l.Add<kit::UIPlaySound>(*button, "UIPlaySound"))
    {
        sound->audioClip = TweenRef<api::AudioClip>(tone);
        sound->trigger = kit::UIPlaySound::Trigger::OnClick;
        sound->volume = 0.5f;
    }
}

// An atlas sprite the animation flips through every entry of the atlas (the empty prefix), the probe watching it.
void AddFlipbook(TweenLevel& l, kit::UIAtlas* atlas, MonoScript& probeScript)
{
    // The sprite pointer is kept outside its `if` because the probe at the end takes it too.
    Transform* t = l.Placed(kKitFlipbookName, 200, -40);
    auto* sprite = l.Add<kit::UISprite>(*t, "UISprite");
    if (sprite)
    {
        sprite->mWidth = 48;
        sprite->mHeight = 48;
        sprite->mAtlas = zx::Ref<kit::UIAtlas>(atlas);
        sprite->mSpriteName = zx::Str("simple");
    }
    if (auto* animation = l.Add<kit::UISpriteAnimation>(*t, "UISpriteAnimation"))
    {
        animation->mFPS = kKitFlipbookRate;
        animation->mPrefix = zx::Str("");
        animation->mLoop = true;
    }
    // This is a second behaviour of the probe script, apart from the level's own probe. It gets
    // the sprite to watch and is not named in any finish list here.
    DuruZizezodov* watcher = AddScriptBehaviour(l.builder, l.level, *l.Placed("Flipbook Probe", 0, 0), probeScript);
    if (auto* probe = static_cast<sample::KitControlProbe*>(static_cast<zx::Object*>(watcher->GetInstance())))
        probe->watchSprite = zx::Ref<kit::UISprite>(sprite);
}
} // namespace

// The order matters: root and camera, then probe and panel, then the shared tone, and only then
// the functions that fill the panel.
void DescribeKitTweensLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& rootScript, MonoScript& panelScript,
                            MonoScript& quadScript, kit::UIAtlas* atlas, const char* level)
{
    TweenLevel l{builder, preload, level, quadScript};
    // The probe's script comes from the game image, while the kit's classes come from the
    // first-pass image. It is added once and serves both the level's probe and the flipbook's.
    MonoScript* probeScript = AddScriptAsset(builder, kTweensShared, sample::kKitControlProbeClass, sample::kSampleScriptNamespace,
                                             zx::kGameImageName);
    preload.m_Assets.push_back(PPtr<Object>(probeScript));

    Transform* root = recipe::AddGameObject(builder, level, kKitTweensRootName, nullptr);
    AddScriptInstance(builder, level, *root, rootScript, "kit tweens level");
    Transform* cameraTransform = AddKitScreenCamera(builder, level, *root);
    // This works before the panel exists, as Add takes its transform directly and does not go
    // through Placed.
    l.Add<kit::UICamera>(*cameraTransform, "UICamera");
    // Set before the tweens are made, since Base leaves a finish list without a callback while
    // this is null.
    l.probe = AddScriptBehaviour(builder, level, *recipe::AddGameObject(builder, level, "Tweens Probe", root), *probeScript);
    l.panel = recipe::AddGameObject(builder, level, "Tweens Panel", root);
    AddScriptInstance(builder, level, *l.panel, panelScript, "kit tweens level");

    // One clip serves both the volume tween's audio source and the button's sound.
    AudioClip* tone = recipe::Make<AudioClip>("Kit Tweens Tone");
    tone->SetEncodedAudio(MakeSampleToneWav(), 20, AudioClip::kDecompressOnLoad, false);
    builder.AddObject(kTweensShared, *tone);

    AddWidgetTweens(l);
    AddOtherTweens(l, *tone);
    AddTweenTrigger(l, *tone);
    AddFlipbook(l, atlas, *probeScript);
}

// The level number and scene name are fixed here, so a caller supplies only the first scene.
void ListKitTweensLevel(const char* firstScene)
{
    ListKitLevelScene(firstScene, kKitTweensLevel, kKitTweensSceneName);
}

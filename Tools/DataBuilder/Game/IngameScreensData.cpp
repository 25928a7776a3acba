// The in-game screens' recipe.
#include "Tools/DataBuilder/Game/IngameScreensData.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Game/GameImage.h"
#include "Game/Screens/IngameUI.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/StoredCallbackData.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Screen/UIAnchor.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UITexture.h"

namespace
{
template <class T> zx::Ref<T> Wrapper(Object* native) { return zx::Ref<T>(static_cast<T*>(Scripting::ScriptingWrapperFor(native))); }

zx::Ref<api::GameObject> Handle(Transform* transform)
{
    return transform ? Wrapper<api::GameObject>(&transform->GetGameObject()) : nullptr;
}

using Side = kit::UIAnchor::Side;

// A widget kept at a side or corner of the screen: the point of the screen it follows, its centre's offset
// from that point in interface units, and its size.
struct Spot
{
    Side side;
    float x, y;
    int width, height;
};

// The widgets along the screen's edges, for one orientation, and the heights of two pop-ups' centres: the
// unlock hint, which shows together with the finish screen, and the scene selection over the menu.
struct EdgeLayout
{
    Spot sound, music, leaderboards, levels, noAds, restore, rate, pause, coins;
    float unlockHintY, selectLevelY;
};

// Landscape: the icons and the leaderboards across the top, the purchases and the scene selection along the
// bottom's two ends.
const EdgeLayout kLandscapeEdges{
    {Side::TopLeft, 88, -70, 80, 80},     {Side::TopLeft, 188, -70, 80, 80},     {Side::TopRight, -128, -70, 200, 70},
    {Side::BottomRight, -128, 70, 200, 70}, {Side::BottomLeft, 128, 70, 200, 70}, {Side::BottomLeft, 348, 70, 200, 70},
    {Side::BottomLeft, 128, 70, 200, 70}, {Side::TopRight, -68, -70, 80, 80},    {Side::Top, 0, -50, 400, 0},
    0, 0};
// Portrait: the icons, the coin counter and the leaderboards (or the pause button) share the top row; the
// bottom row stands clear of the 100 units a banner takes along the bottom edge; the unlock hint sits above
// the finish screen's card, clear of its buttons, and the scene selection above the play prompt.
const EdgeLayout kPortraitEdges{
    {Side::TopLeft, 60, -60, 80, 80},      {Side::TopLeft, 160, -60, 80, 80},       {Side::TopRight, -110, -60, 180, 70},
    {Side::BottomRight, -115, 160, 190, 70}, {Side::BottomLeft, 115, 160, 190, 70}, {Side::Bottom, 0, 160, 190, 70},
    {Side::BottomLeft, 115, 160, 190, 70}, {Side::TopRight, -60, -60, 80, 80},      {Side::Top, 0, -60, 200, 0},
    330, 200};

// The recipe's state: where it writes, what it draws with, and the controller the buttons call.
class ScreensRecipe
{
public:
    ScreensRecipe(DataFileBuilder& builder, PreloadData& preload, const char* level, const IngameScreensLook& look)
        : m_Builder(builder), m_Preload(preload), m_Level(level), m_Look(look)
    {
    }

    bool Build(IngameScreens& made);

private:
    template <class T> T* Add(Transform& transform, const char* className, const char* image = zx::kFirstpassImageName)
    {
        MonoScript* script = PreloadedScript(m_Builder, m_Preload, className, image, game::ExecutionOrderOf(className));
        auto* instance = static_cast<T*>(AddScriptBehaviour(m_Builder, m_Level, transform, *script)->GetInstance());
        if (instance == nullptr)
        {
            ErrorString(std::string("The in-game screens' script class ") + className + " could not be found");
            m_Failed = true;
        }
        return instance;
    }
    // An object on the screens' layer.
    Transform* Node(const char* name, Transform* parent, Vector3f position = Vector3f(0, 0, 0), int layer = -1)
    {
        Transform* t = recipe::AddGameObject(m_Builder, m_Level, name, parent);
        t->SetLocalPositionOnCompareWithoutNotification(position);
        t->GetGameObject().SetLayer(uint32_t(layer < 0 ? m_Look.screensLayer : layer));
        return t;
    }
    kit::UISprite* Sprite(Transform& t, const char* entry, int width, int height, int depth, api::Color color)
    {
        kit::UISprite* sprite = Add<kit::UISprite>(t, "UISprite");
        if (!sprite)
            return nullptr;
        sprite->mWidth = width;
        sprite->mHeight = height;
        sprite->mDepth = depth;
        sprite->mColor = color;
        sprite->mAtlas = zx::Ref<kit::UIAtlas>(m_Look.atlas);
        sprite->mSpriteName = zx::Str(entry);
        if (std::string(entry) == m_Look.panelSprite || std::string(entry) == m_Look.buttonSprite)
            sprite->mType = kit::SpriteType::Sliced;
        return sprite;
    }
    kit::UILabel* Label(Transform& parent, const char* name, Vector3f position, const char* text, int size, int depth,
                        int layer = -1, int width = 400)
    {
        return LabelOn(*Node(name, &parent, position, layer), text, size, depth, width);
    }
    kit::UILabel* LabelOn(Transform& t, const char* text, int size, int depth, int width)
    {
        kit::UILabel* label = Add<kit::UILabel>(t, "UILabel");
        if (!label)
            return nullptr;
        label->mWidth = width;
        label->mHeight = size + 8;
        label->mDepth = depth;
        label->mColor = api::Color(1, 1, 1, 1);
        label->mFont = zx::Ref<kit::UIFont>(m_Look.font);
        label->mFontSize = size;
        label->mText = zx::Str(text);
        return label;
    }
    // A button on `t`; its colour changes at once, so that a fade's alpha is never overwritten by a colour
    // tween still running from the button's state change.
    kit::UIButton* ButtonOn(Transform& t, const char* method)
    {
        kit::UIButton* b = Add<kit::UIButton>(t, "UIButton");
        if (!b)
            return nullptr;
        b->duration = 0.0f;
        if (m_Controller)
            AddStoredCallback(b->onClick, *m_Controller, method);
        return b;
    }
    // A box the kit's ray finds, the size of the widget.
    void HitBox(Transform& t, int width, int height)
    {
        BoxCollider* box = recipe::AddComponent<BoxCollider>(m_Builder, m_Level, t);
        box->SetIsTrigger(true);
        box->SetSize(Vector3f(float(width), float(height), 0));
    }
    // A sprite button whose click calls the controller's `method`, with an optional caption.
    Transform* Button(Transform& parent, const char* name, Vector3f position, int width, int height, const char* entry,
                      api::Color color, const char* method, const char* caption, kit::UIButton** button = nullptr,
                      int depth = 10)
    {
        Transform* t = Node(name, &parent, position);
        Sprite(*t, entry, width, height, depth, color);
        HitBox(*t, width, height);
        kit::UIButton* b = ButtonOn(*t, method);
        if (button)
            *button = b;
        if (caption)
            Label(*t, "Caption", Vector3f(0, 0, 0), caption, m_Look.fontSize, depth + 1, -1, width);
        return t;
    }
    // Where `spot` lies in the design area; the anchor moves it to the real screen's side when it starts.
    Vector3f At(const Spot& spot) const
    {
        const float halfWidth = float(m_Look.screensWidth) / 2, halfHeight = float(m_Look.screensHeight) / 2;
        const Side s = spot.side;
        const float x = s == Side::Left || s == Side::TopLeft || s == Side::BottomLeft     ? -halfWidth
                        : s == Side::Right || s == Side::TopRight || s == Side::BottomRight ? halfWidth
                                                                                              : 0.0f;
        const float y = s == Side::Top || s == Side::TopLeft || s == Side::TopRight          ? halfHeight
                        : s == Side::Bottom || s == Side::BottomLeft || s == Side::BottomRight ? -halfHeight
                                                                                                 : 0.0f;
        return Vector3f(x + spot.x, y + spot.y, 0);
    }
    // Keeps `t` at `spot` of the screen the panel covers, whatever the screen's shape.
    void Anchor(Transform& t, const Spot& spot)
    {
        kit::UIAnchor* anchor = Add<kit::UIAnchor>(t, "UIAnchor");
        if (!anchor || !m_Panel)
            return;
        anchor->container = Handle(m_Panel);
        anchor->side = spot.side;
        anchor->runOnlyOnce = true;
        anchor->pixelOffset = api::Vector2(spot.x, spot.y);
    }
    // A button kept at a side or corner of the screen.
    Transform* EdgeButton(Transform& parent, const char* name, const Spot& spot, const char* entry, api::Color color,
                          const char* method, const char* caption, kit::UIButton** button = nullptr)
    {
        Transform* t = Button(parent, name, At(spot), spot.width, spot.height, entry, color, method, caption, button);
        Anchor(*t, spot);
        return t;
    }

    DataFileBuilder& m_Builder;
    PreloadData& m_Preload;
    const char* m_Level;
    const IngameScreensLook& m_Look;
    DuruZizezodov* m_Controller = nullptr;
    Transform* m_Panel = nullptr;
    bool m_Failed = false;
};

const api::Color kPanelColour(0.15f, 0.2f, 0.35f, 1.0f);
const api::Color kButtonColour(0.2f, 0.6f, 0.9f, 1.0f);
const api::Color kPlayColour(0.2f, 0.8f, 0.3f, 1.0f);
const api::Color kIconColour(1.0f, 1.0f, 1.0f, 1.0f);
const api::Color kMarkerColour(1.0f, 0.25f, 0.2f, 1.0f);

bool ScreensRecipe::Build(IngameScreens& made)
{
    const IngameScreensLook& look = m_Look;
    for (const auto& [layer, name] : {std::pair<int, const char*>(look.screensLayer, "UI"), {look.shareLayer, "ShareOverlay"}})
        if (StringToLayer(name) != layer)
            RegisterLayer(uint32_t(layer), name);

    // The controller first: the buttons name it.
    made.controllerObject = recipe::AddGameObject(m_Builder, m_Level, kIngameControllerName, nullptr);
    MonoScript* controllerScript = PreloadedScript(m_Builder, m_Preload, "IngameUI", zx::kGameImageName,
                                                   game::ExecutionOrderOf("IngameUI"));
    m_Controller = AddScriptBehaviour(m_Builder, m_Level, *made.controllerObject, *controllerScript);
    auto* ui = static_cast<game::IngameUI*>(m_Controller->GetInstance());
    if (!ui)
    {
        ErrorString("The in-game screens' controller class could not be found");
        return false;
    }
    made.controller = ui;

    made.root = Node(kIngameRootName, nullptr, kIngameScreensOrigin);
    if (kit::UIRoot* root = Add<kit::UIRoot>(*made.root, "UIRoot"))
    {
        // The whole design area shows on any screen; a screen of another shape adds room along one axis.
        root->scalingStyle = kit::UIRoot::Scaling::Constrained;
        root->manualWidth = look.screensWidth;
        root->manualHeight = look.screensHeight;
        root->fitHeight = true;
        root->fitWidth = true;
    }
    const EdgeLayout& edges = look.screensHeight > look.screensWidth ? kPortraitEdges : kLandscapeEdges;
    // Over the play field's camera, drawing only the screens; back from the widgets' plane.
    made.camera = Node("Screens Camera", made.root, Vector3f(0, 0, -200));
    Camera* camera = recipe::AddComponent<Camera>(m_Builder, m_Level, *made.camera);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    camera->SetClearFlags(Camera::kDepthOnly);
    camera->SetCullingMask(1u << look.screensLayer);
    camera->SetDepth(10.0f);
    if (kit::UICamera* events = Add<kit::UICamera>(*made.camera, "UICamera"))
        events->eventReceiverMask = api::LayerMask{int32_t(1u << look.screensLayer)};

    m_Panel = Node("Screens Panel", made.root);
    Add<kit::UIPanel>(*m_Panel, "UIPanel");
    Transform& panel = *m_Panel;

    // The menu: play or unlock prompt, sound and music, the leaderboards, scene selection, and the bottom row.
    made.preStart = Node(kIngamePreStartName, &panel);
    Transform* play = Node("Play", made.preStart, Vector3f(0, -160, 0));
    Sprite(*play, look.buttonSprite, 280, 80, 10, kPlayColour);
    Label(*play, "Caption", Vector3f(0, 0, 0), "Tap to play", look.fontSize, 11);
    Transform* unlock = Button(*made.preStart, "Unlock", Vector3f(0, -160, 0), 280, 80, look.buttonSprite, kButtonColour,
                               "OnUnlock", nullptr);
    kit::UILabel* unlockCost = Label(*unlock, "Price", Vector3f(0, 0, 0), "0", look.fontSize, 11);
    Transform* marker = Node("Craft Marker", unlock, Vector3f(130, 30, 0));
    Sprite(*marker, look.markerSprite, 24, 24, 12, kMarkerColour);
    kit::UIButton* muteSound = nullptr;
    kit::UIButton* muteMusic = nullptr;
    EdgeButton(*made.preStart, "Sound", edges.sound, kIngameSoundOnSprite, kIconColour, "OnSounds", nullptr, &muteSound);
    EdgeButton(*made.preStart, "Music", edges.music, kIngameMusicOnSprite, kIconColour, "OnMusic", nullptr, &muteMusic);
    EdgeButton(*made.preStart, "Leaderboards", edges.leaderboards, look.buttonSprite, kButtonColour, "OnLeaderboards",
               "Scores");
    EdgeButton(*made.preStart, "Levels", edges.levels, look.buttonSprite, kButtonColour, "OnSelectLevel", "Levels");
    // Rate takes the place of the purchases once the ads are off.
    Transform* noAds = EdgeButton(*made.preStart, "No Ads", edges.noAds, look.buttonSprite, kButtonColour, "OnNoAds",
                                  "No ads");
    Transform* restore = EdgeButton(*made.preStart, "Restore", edges.restore, look.buttonSprite, kButtonColour,
                                    "OnRestoreIAPs", "Restore");
    Transform* rate = EdgeButton(*made.preStart, "Rate", edges.rate, look.buttonSprite, kButtonColour, "OnRate", "Rate");

    // The running overlay: pause, and the head-start offer with its price and the number left.
    made.running = Node(kIngameRunningName, &panel);
    EdgeButton(*made.running, "Pause", edges.pause, look.buttonSprite, kButtonColour, "OnPause", "II");
    Transform* headStart = Button(*made.running, "Head Start", Vector3f(0, -220, 0), 300, 90, look.buttonSprite,
                                  kPlayColour, "OnHeadStart", nullptr);
    kit::UILabel* headStartCost = Label(*headStart, "Price", Vector3f(-60, 0, 0), "0", look.fontSize, 11, -1, 160);
    kit::UILabel* headStartCount = Label(*headStart, "Left", Vector3f(80, 0, 0), "0", look.fontSize, 11, -1, 120);

    // The coin counter, at the top between the corners' buttons.
    made.craft = Node(kIngameCraftName, &panel);
    Transform* coinsObject = Node("Coins", made.craft, At(edges.coins));
    kit::UILabel* coins = LabelOn(*coinsObject, "0", look.fontSize + 8, 11, edges.coins.width);
    Anchor(*coinsObject, edges.coins);

    // The finish screen: caption, score and best, restart and home, the share thumbnail and the share button.
    made.finish = Node(kIngameFinishName, &panel);
    Transform* card = Node("Card", made.finish);
    // Below the share picture, whose depths count from 0.
    Sprite(*card, look.panelSprite, 560, 400, -10, kPanelColour);
    kit::UILabel* bestScoreText = Label(*made.finish, "Caption", Vector3f(0, 150, 0), "best score", look.fontSize, 11);
    kit::UILabel* finishScores = Label(*made.finish, "Score", Vector3f(0, 80, 0), "0", look.fontSize * 2, 11);
    // Narrower than the card, clear of the share picture beside it.
    kit::UILabel* highScores = Label(*made.finish, "Best", Vector3f(0, 10, 0), "0", look.fontSize, 11, -1, 280);
    Button(*made.finish, "Restart", Vector3f(0, -130, 0), 200, 80, look.buttonSprite, kPlayColour, "OnRestart", "Again");
    Button(*made.finish, "Home", Vector3f(-190, -130, 0), 140, 80, look.buttonSprite, kButtonColour, "OnHome", "Home");
    Button(*made.finish, "Share", Vector3f(190, -130, 0), 140, 80, look.buttonSprite, kButtonColour, "OnShare", "Share");
    Transform* shareBtn = Node("Share Picture", made.finish, Vector3f(190, -40, 0));
    HitBox(*shareBtn, 96, 72);
    ButtonOn(*shareBtn, "OnPreview");
    if (look.shareMaterial)
        if (kit::UITexture* picture = Add<kit::UITexture>(*shareBtn, "UITexture"))
        {
            picture->mWidth = 96;
            picture->mHeight = 72;
            picture->mDepth = 0;
            picture->mMat = Wrapper<api::Material>(look.shareMaterial);
        }

    // The pause countdown: its digits are the resume button.
    made.pauseCountdown = Node(kIngamePauseName, &panel);
    made.pauseCountdown->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    kit::UILabel* countdown = Add<kit::UILabel>(*made.pauseCountdown, "UILabel");
    if (countdown)
    {
        countdown->mWidth = 200;
        countdown->mHeight = 160;
        countdown->mDepth = 30;
        countdown->mColor = api::Color(1, 1, 1, 1);
        countdown->mFont = zx::Ref<kit::UIFont>(look.font);
        countdown->mFontSize = look.fontSize * 4;
        countdown->mText = zx::Str("3");
    }
    HitBox(*made.pauseCountdown, 200, 160);
    ButtonOn(*made.pauseCountdown, "OnResume");

    // The unlock hint after a death: craft now or later.
    made.unlockHint = Node(kIngameUnlockHintName, &panel, Vector3f(0, edges.unlockHintY, 0));
    made.unlockHint->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    Sprite(*Node("Card", made.unlockHint), look.panelSprite, 480, 220, 40, kPanelColour);
    Label(*made.unlockHint, "Question", Vector3f(0, 50, 0), "Craft a new quavel?", look.fontSize, 41);
    Button(*made.unlockHint, "Yes", Vector3f(-100, -50, 0), 160, 70, look.buttonSprite, kPlayColour, "OnUnlockQuavelHelp",
           "Yes", nullptr, 50);
    Button(*made.unlockHint, "Later", Vector3f(100, -50, 0), 160, 70, look.buttonSprite, kButtonColour,
           "OnUnlockQuavelCancel", "Later", nullptr, 50);

    // The scene selection: ten scene buttons in two rows and the close button. The controller hides the
    // buttons of scenes the build does not have.
    made.selectLevel = Node(kIngameSelectLevelName, &panel, Vector3f(0, edges.selectLevelY, 0));
    made.selectLevel->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    Sprite(*Node("Card", made.selectLevel), look.panelSprite, std::min(640, look.screensWidth - 20), 300, 50, kPanelColour);
    for (int i = 0; i < 10; ++i)
    {
        const std::string name = std::to_string(i + 1);
        const std::string method = "OnLevel" + name;
        Button(*made.selectLevel, ("Level " + name).c_str(), Vector3f(float(-240 + (i % 5) * 120), i < 5 ? 60.0f : -40.0f, 0),
               100, 80, look.buttonSprite, kButtonColour, method.c_str(), name.c_str(), nullptr, 60);
    }
    Button(*made.selectLevel, "Close", Vector3f(0, -120, 0), 160, 60, look.buttonSprite, kButtonColour,
           "OnSelectLevelClosed", "Close", nullptr, 60);

    // The share overlay: the score drawn into the share picture by its own camera, on its own layer.
    made.shareOverlay = Node(kIngameShareOverlayName, made.root, Vector3f(0, 0, 0), look.shareLayer);
    Add<kit::UIPanel>(*made.shareOverlay, "UIPanel");
    kit::UILabel* shareScores = Label(*made.shareOverlay, "Share Score", Vector3f(0, -180, 0), "0", look.fontSize * 5, 1,
                                      look.shareLayer);
    Transform* shareCameraObject = Node("Share Camera", made.root, Vector3f(0, 0, -200), look.shareLayer);
    made.shareCamera = recipe::AddComponent<Camera>(m_Builder, m_Level, *shareCameraObject);
    made.shareCamera->SetOrthographic(true);
    made.shareCamera->SetOrthographicSize(1.0f);
    made.shareCamera->SetNear(0.3f);
    made.shareCamera->SetFar(1000.0f);
    made.shareCamera->SetClearFlags(Camera::kDepthOnly);
    made.shareCamera->SetCullingMask(1u << look.shareLayer);
    made.shareCamera->SetDepth(-3.0f);
    // Off until a capture needs it.
    made.shareCamera->SetEnabled(false);

    if (m_Failed)
        return false;
    ui->tapSounds = game::IngameUI::Clips::New(int32_t(look.tapSounds.size()));
    for (size_t i = 0; i < look.tapSounds.size(); ++i)
        (*ui->tapSounds)[int32_t(i)] = Wrapper<api::AudioClip>(look.tapSounds[i]);
    ui->bottomButtonsAds = game::IngameUI::Objects::New(2);
    (*ui->bottomButtonsAds)[0] = Handle(noAds);
    (*ui->bottomButtonsAds)[1] = Handle(restore);
    ui->bottomButtonsNoAds = game::IngameUI::Objects::New(1);
    (*ui->bottomButtonsNoAds)[0] = Handle(rate);
    ui->preStartUI = Handle(made.preStart);
    ui->runningUI = Handle(made.running);
    ui->finishUI = Handle(made.finish);
    ui->craftUI = Handle(made.craft);
    ui->playObject = Handle(play);
    ui->unlockObject = Handle(unlock);
    ui->unlockQuavelHelp = Handle(made.unlockHint);
    ui->selectLevel = Handle(made.selectLevel);
    ui->hasSmthToCraft = game::IngameUI::Objects::New(1);
    (*ui->hasSmthToCraft)[0] = Handle(marker);
    ui->bestScoreText = zx::Ref<kit::UILabel>(bestScoreText);
    ui->finishScores = zx::Ref<kit::UILabel>(finishScores);
    ui->highScores = zx::Ref<kit::UILabel>(highScores);
    ui->shareScores = zx::Ref<kit::UILabel>(shareScores);
    ui->shareBtn = Handle(shareBtn);
    ui->pauseCountdown = zx::Ref<kit::UILabel>(countdown);
    ui->collectables = zx::Ref<kit::UILabel>(coins);
    ui->muteSound = zx::Ref<kit::UIButton>(muteSound);
    ui->muteMusic = zx::Ref<kit::UIButton>(muteMusic);
    ui->unlockCost = zx::Ref<kit::UILabel>(unlockCost);
    ui->headStartBtn = Handle(headStart);
    ui->headStartCost = zx::Ref<kit::UILabel>(headStartCost);
    ui->headStartCount = zx::Ref<kit::UILabel>(headStartCount);
    ui->headStartWaitTime = look.headStartWaitTime;
    ui->finishDelay = look.finishDelay;
    ui->fadeOutTime = look.fadeOutTime;
    ui->fadeInTime = look.fadeInTime;
    ui->fastFadeOutTime = look.fastFadeOutTime;
    ui->fastFadeInTime = look.fastFadeInTime;
    ui->prestartFogDistance = look.prestartFogDistance;
    ui->fogBlendSpeed = look.fogBlendSpeed;
    ui->fogBlendSpeedBack = look.fogBlendSpeedBack;
    return true;
}
} // namespace

IngameScreens DescribeIngameScreens(DataFileBuilder& builder, PreloadData& preload, const char* level,
                                    const IngameScreensLook& look)
{
    if (!look.atlas || !look.font)
    {
        ErrorString("The in-game screens need an atlas and a font");
        return {};
    }
    IngameScreens made;
    ScreensRecipe recipe(builder, preload, level, look);
    if (!recipe.Build(made))
        return {};
    return made;
}

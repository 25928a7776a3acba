// The UI camera: ray casts through the UI cameras (viewport, depth order, filters, clipping, rigid bodies),
// Notify, the event sequences of touches and the mouse frame by frame, keys, axes and the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/Zentrix/Collector.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/RealTime.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
using kit::UICamera;
using kit::UIPanel;
using kit::UIWidget;

// Sends "Ping" to its partner through Notify from inside its own "OnClick".
class ClickRelay : public api::DuruZizezodov
{
public:
    void OnClick()
    {
        kittest::Messages().push_back(zx::ToUtf8(get_gameObject()->get_name()) + ":OnClick");
        UICamera::Notify(partner, zx::Str("Ping"), nullptr);
    }
    zx::Ref<api::GameObject> partner;
    static void Describe(zx::ClassBuilder<ClickRelay>& b)
    {
        b.Field("partner", &ClickRelay::partner).Public();
        b.Method<&ClickRelay::OnClick>("OnClick");
    }
};

// Keys and axes the camera reads through its replaceable sources.
std::map<int, bool>& CamTestKeysDown()
{
    static std::map<int, bool> s_CamTestKeys;
    return s_CamTestKeys;
}
std::map<int, bool>& CamTestKeysUp()
{
    static std::map<int, bool> s_CamTestKeys;
    return s_CamTestKeys;
}
std::map<std::string, float>& CamTestAxes()
{
    static std::map<std::string, float> s_Axes;
    return s_Axes;
}
bool CamTestKeyDown(api::KeyCode key) { return CamTestKeysDown()[static_cast<int>(key)]; }
bool CamTestKeyUp(api::KeyCode key) { return CamTestKeysUp()[static_cast<int>(key)]; }
bool CamTestKey(api::KeyCode) { return false; }
float CamTestAxis(zx::Ref<zx::String> name) { return CamTestAxes()[zx::ToUtf8(name)]; }

int s_CamTestResized = 0;
void CamTestCountResize() { ++s_CamTestResized; }
UICamera::ControlScheme s_CamTestScheme;
void CamTestNoteScheme(zx::Ref<api::GameObject>, bool on)
{
    if (on)
        s_CamTestScheme = UICamera::currentScheme;
}
std::vector<std::string> s_CamTestKeys;
void CamTestNoteKey(zx::Ref<api::GameObject>, api::KeyCode key)
{
    s_CamTestKeys.push_back(std::to_string(static_cast<int>(key)) + "/" + std::to_string(static_cast<int>(UICamera::currentKey)));
}

const int kW = 1136;
const int kH = 640;

class UICameraTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        static bool s_Registered = false;
        if (!s_Registered)
        {
            s_Registered = true;
            zx::RegisterClass<ClickRelay, api::DuruZizezodov>(zx::kGameImageName, "KitTest", "ClickRelay");
        }
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        ManagerContextInitializeClasses();
        m_Physics = Create<PhysicsManager>();
        m_Physics->Reset();
        SetManagerPtrInContext(kPhysicsManager, m_Physics);
        m_Physics->AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Settings2D = Create<Physics2DSettings>();
        SetManagerPtrInContext(kPhysics2DSettings, m_Settings2D);
        CamTestKeysDown().clear();
        CamTestKeysUp().clear();
        CamTestAxes().clear();
        SetScreenSize(kW, kH);
        // The camera's timings run on unscaled time, which follows the virtual clock only without a capture
        // frame rate.
        m_Time->SetCaptureFramerate(0);
        m_Clock.AdvanceSeconds(1.0);
    }
    void TearDown() override
    {
        KitFixture::TearDown();
        SetManagerPtrInContext(kPhysics2DSettings, nullptr);
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        SetIsWorldPlaying(m_WasPlaying);
    }

    // A root, its UI camera (orthographic, size 1, clip -10 .. 10) and a panel; one virtual pixel is one
    // screen pixel. The camera's Awake has run (touches only, as shipped).
    void BuildUI(UICamera::EventType type = UICamera::EventType::UI_3D)
    {
        m_Root = NewObject("Root");
        m_Root->AddComponent<kit::UIRoot>();
        zx::Ref<api::Camera> cam = NewCamera("Camera", m_Root);
        cam->set_nearClipPlane(-10.0f);
        cam->set_farClipPlane(10.0f);
        m_Cam = cam->get_gameObject()->AddComponent<UICamera>();
        m_Cam->eventType = type;
        m_Panel = NewObject("Panel", m_Root)->AddComponent<UIPanel>();
        Frame();
    }

    // A widget of w x h virtual pixels centred at (x, y) with a trigger box fitted to it and a recorder.
    zx::Ref<api::GameObject> AddButton(const char* name, float x, float y, int w, int h, int depth,
                                       zx::Ref<api::GameObject> parent = nullptr)
    {
        zx::Ref<api::GameObject> go = NewChild(name, parent ? parent : m_Panel->get_gameObject());
        go->get_transform()->set_localPosition(api::Vector3(x, y, 0.0f));
        zx::Ref<UIWidget> widget = go->AddComponent<UIWidget>();
        widget->set_width(w);
        widget->set_height(h);
        widget->set_depth(depth);
        zx::Ref<api::BoxCollider> box = go->AddComponent<api::BoxCollider>();
        box->set_isTrigger(true);
        kit::ZUDATools::UpdateWidgetCollider(go);
        go->AddComponent<kittest::MessageRecorder>();
        return go;
    }
    // A 100 x 100 widget centred at (x, 0) with a 2D box of its size, for the flat casts.
    zx::Ref<UIWidget> AddFlatWidget(const char* name, float x, int depth)
    {
        zx::Ref<api::GameObject> go = NewChild(name, m_Panel->get_gameObject());
        go->get_transform()->set_localPosition(api::Vector3(x, 0, 0));
        zx::Ref<UIWidget> widget = go->AddComponent<UIWidget>();
        widget->set_width(100);
        widget->set_height(100);
        widget->set_depth(depth);
        go->AddComponent<api::BoxCollider2D>()->set_size(api::Vector2(100, 100));
        return widget;
    }
    zx::Ref<api::GameObject> AddField()
    {
        zx::Ref<api::GameObject> field = NewObject("Field");
        field->AddComponent<kittest::MessageRecorder>();
        UICamera::fallThrough = field;
        return field;
    }

    // One frame of 1/60 s.
    void Frame(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_Clock.AdvanceSeconds(1.0 / 60.0);
            Step();
        }
    }
    // A touch at virtual pixel (x, y) (origin at the screen's centre, y up) for the next frame.
    void Finger(int phase, float x, float y, int tapCount = 1, char* finger = nullptr)
    {
        UITouchRecord touch;
        touch.identity = finger ? finger : &m_Finger;
        touch.view = &m_View;
        touch.phase = phase;
        touch.tapCount = tapCount;
        touch.x = touch.previousX = kW * 0.5f + x;
        touch.y = touch.previousY = kH * 0.5f - y;
        iphone::OnProcessTouchEvents({&touch, 1}, {&touch, 1});
    }
    // A child placed as the kit places children: at zero, unit scale, the parent's layer (a plain parenting
    // keeps the world scale, which under a scaled root is not what an interface wants).
    zx::Ref<api::GameObject> NewChild(const char* name, zx::Ref<api::GameObject> parent)
    {
        zx::Ref<api::GameObject> go = kit::ZUDATools::AddChild(parent);
        go->set_name(zx::Str(name));
        return go;
    }
    static ::Rigidbody* NativeBody(const zx::Ref<api::Rigidbody>& rb)
    {
        return static_cast<::Rigidbody*>(Scripting::GetCachedPtrFromScriptingWrapper(rb.Get()));
    }
    bool CastAt(float x, float y) { return UICamera::Raycast(api::Vector3(kW * 0.5f + x, kH * 0.5f + y, 0.0f)); }
    std::string Hovered() { return UICamera::hoveredObject ? zx::ToUtf8(UICamera::hoveredObject->get_name()) : "none"; }

    // The widget events since the last call (life-cycle and anchor messages left out).
    std::vector<std::string> Events()
    {
        std::vector<std::string> events;
        for (const std::string& m : TakeMessages())
            if (m.find(":Start") == std::string::npos && m.find(":UpdateAnchors") == std::string::npos)
                events.push_back(m);
        return events;
    }
    void UseKeySources()
    {
        UICamera::GetKeyDown = UICamera::GetKeyStateFunc::Bind<&CamTestKeyDown>();
        UICamera::GetKeyUp = UICamera::GetKeyStateFunc::Bind<&CamTestKeyUp>();
        UICamera::GetKey = UICamera::GetKeyStateFunc::Bind<&CamTestKey>();
        UICamera::GetAxis = UICamera::GetAxisFunc::Bind<&CamTestAxis>();
    }
    void SetMouse(float x, float y, int button = -1, bool down = false)
    {
        m_Input->SetMousePosition(Vector2f(kW * 0.5f + x, kH * 0.5f + y));
        if (button >= 0)
            m_Input->SetKeyState(323 + button, down);
    }

    bool m_WasPlaying = false;
    PhysicsManager* m_Physics = nullptr;
    Physics2DSettings* m_Settings2D = nullptr;
    zx::Ref<api::GameObject> m_Root;
    zx::Ref<UICamera> m_Cam;
    zx::Ref<UIPanel> m_Panel;
};

using Seq = std::vector<std::string>;

// ---- Casts ----------------------------------------------------------------------------------------------

TEST_F(UICameraTest, WithoutAUICameraNothingIsHitOrSent)
{
    AddField();
    EXPECT_FALSE(UICamera::get_eventHandler());
    EXPECT_FALSE(UICamera::get_mainCamera());
    EXPECT_FALSE(CastAt(0, 0));
    Finger(kUITouchPhaseBegan, 0, 0);
    Frame();
    Finger(kUITouchPhaseEnded, 0, 0);
    Frame(2);
    EXPECT_EQ(Events(), Seq{});
}

// A touch's time since its press runs while the touch is down, and reads 0 once it is not.
TEST_F(UICameraTest, ATouchCountsTheTimeSinceItsPressWhileDown)
{
    zx::Ref<UICamera::MouseOrTouch> touch = UICamera::GetTouch(4);
    touch->touchBegan = true;
    touch->pressTime = kit::RealTime::get_time() - 0.25f;
    EXPECT_NEAR(0.25f, touch->get_deltaTime(), 1e-4f);
    touch->touchBegan = false;
    EXPECT_EQ(0.0f, touch->get_deltaTime());
}

// The current ray needs both a camera and a touch: with either missing it is the default ray.
TEST_F(UICameraTest, WithoutACameraOrATouchTheCurrentRayIsTheDefault)
{
    BuildUI();
    const api::Ray none;
    const struct
    {
        bool camera, touch;
    } cases[] = {{false, true}, {true, false}, {false, false}};
    for (const auto& c : cases)
    {
        UICamera::currentCamera = c.camera ? m_Cam->get_cachedCamera() : nullptr;
        UICamera::currentTouch = c.touch ? UICamera::GetTouch(5) : nullptr;
        const api::Ray ray = UICamera::get_currentRay();
        EXPECT_EQ(none.get_origin(), ray.get_origin()) << c.camera << c.touch;
        EXPECT_EQ(none.get_direction(), ray.get_direction()) << c.camera << c.touch;
    }
    UICamera::currentCamera = nullptr;
    UICamera::currentTouch = nullptr;
}

TEST_F(UICameraTest, ViewportEdgesAreTestedAndPointsOutsideAreNot)
{
    BuildUI();
    AddButton("Big", 0, 0, 2000, 1000, 1);
    Frame();
    EXPECT_TRUE(UICamera::get_eventHandler());
    const struct
    {
        float x, y;
        bool hit;
    } cases[] = {{0, 320, true}, {-1, 320, false}, {static_cast<float>(kW), 320, true}, {kW + 1.0f, 320, false},
                 {568, 0, true}, {568, static_cast<float>(kH), true}, {568, kH + 1.0f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.hit, UICamera::Raycast(api::Vector3(c.x, c.y, 0))) << c.x << ", " << c.y;
}

TEST_F(UICameraTest, HigherRaycastDepthWinsAndEqualDepthsKeepThePhysicsOrder)
{
    BuildUI();
    zx::Ref<api::GameObject> low = AddButton("Low", 0, 0, 100, 100, 3);
    zx::Ref<api::GameObject> high = AddButton("High", 10, 0, 100, 100, 5);
    Frame();
    ASSERT_TRUE(CastAt(0, 0));
    EXPECT_EQ("High", Hovered());
    high->GetComponent<UIWidget>()->set_depth(3);
    Frame();
    zx::Ref<zx::Array<api::RaycastHit>> all = api::Physics::RaycastAll(
        m_Cam->get_cachedCamera()->ScreenPointToRay(api::Vector3(kW * 0.5f, kH * 0.5f, 0)), 20.0f, -1);
    ASSERT_EQ(2, all->GetLength());
    ASSERT_TRUE(CastAt(0, 0));
    EXPECT_EQ(zx::ToUtf8(all->Data()[0].m_Collider->get_gameObject()->get_name()), Hovered());
    (void)low;
}

TEST_F(UICameraTest, ColliderWithoutWidgetsHasDepthZeroAndOneWithOnlyDisabledWidgetsIsSkipped)
{
    BuildUI();
    zx::Ref<api::GameObject> below = AddButton("Below", 0, 0, 100, 100, -1);
    zx::Ref<api::GameObject> bare = NewChild("Bare", m_Panel->get_gameObject());
    zx::Ref<api::BoxCollider> box = bare->AddComponent<api::BoxCollider>();
    box->set_isTrigger(true);
    box->set_size(api::Vector3(100, 100, 0));
    Frame();
    ASSERT_TRUE(CastAt(0, 0));
    EXPECT_EQ("Bare", Hovered()); // 0 above -1

    // A disabled widget below it: all its widgets are off, so it is skipped.
    zx::Ref<api::GameObject> child = NewChild("Off", bare);
    child->AddComponent<UIWidget>()->set_enabled(false);
    Frame();
    ASSERT_TRUE(CastAt(0, 0));
    EXPECT_EQ("Below", Hovered());
    // Alone under the point it is skipped too.
    below->get_transform()->set_localPosition(api::Vector3(500, 0, 0));
    EXPECT_FALSE(CastAt(0, 0));
}

bool RefuseEveryPoint(api::Vector3)
{
    return false;
}

// The casts keep what they found on each collider (its widget, the panels above it) between frames: a widget
// added or removed and a collider moved under another panel must be seen at the next cast.
TEST_F(UICameraTest, WhatTheCastsKeepOfAColliderFollowsItsWidgetAndItsPanel)
{
    BuildUI();
    zx::Ref<UIPanel> clipped = NewChild("Clipped", m_Panel->get_gameObject())->AddComponent<UIPanel>();
    clipped->set_clipping(kit::Clipping::SoftClip);
    clipped->set_baseClipRegion(api::Vector4(-100, 0, 100, 100)); // x from -150 to -50
    zx::Ref<api::GameObject> bare = NewChild("Bare", m_Panel->get_gameObject());
    bare->get_transform()->set_localPosition(api::Vector3(200, 0, 0));
    zx::Ref<api::BoxCollider> box = bare->AddComponent<api::BoxCollider>();
    box->set_isTrigger(true);
    box->set_size(api::Vector3(100, 100, 0));
    Frame(2);
    EXPECT_TRUE(CastAt(200, 0)) << "a bare collider";

    zx::Ref<UIWidget> refusing = bare->AddComponent<UIWidget>();
    refusing->hitCheck = UIWidget::HitCheck::Bind<&RefuseEveryPoint>();
    EXPECT_FALSE(CastAt(200, 0)) << "its new widget refuses the point";
    api::Object::DestroyImmediate(refusing);
    EXPECT_TRUE(CastAt(200, 0)) << "the widget gone";

    bare->get_transform()->set_parent(clipped->get_transform());
    Frame();
    EXPECT_FALSE(CastAt(200, 0)) << "moved under a panel that clips the point away";
    bare->get_transform()->set_parent(m_Panel->get_transform());
    Frame();
    EXPECT_TRUE(CastAt(200, 0)) << "back under the first panel";
}

// A cast keeps its array of hits for the next: casts over the same widgets make no script object at all, and
// one that meets more hits than the kept array holds is still right.
TEST_F(UICameraTest, RepeatedCastsMakeNoScriptObjects)
{
    BuildUI();
    AddButton("A", 0, 0, 100, 100, 1);
    AddButton("B", 10, 0, 100, 100, 2);
    Frame();
    ASSERT_TRUE(CastAt(0, 0));
    const uint64_t before = zx::Collector::GetThreadAllocationCount();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(CastAt(0, 0));
    EXPECT_EQ(before, zx::Collector::GetThreadAllocationCount());
    EXPECT_EQ("B", Hovered());
    AddButton("C", 20, 0, 100, 100, 3);
    Frame();
    ASSERT_TRUE(CastAt(0, 0));
    EXPECT_EQ("C", Hovered());
}

api::Vector3 s_InnerCastAt;
int s_InnerCasts = 0;

bool CastElsewhereOnce(api::Vector3)
{
    if (s_InnerCasts++ == 0)
        UICamera::Raycast(s_InnerCastAt);
    return true;
}

// The casts keep one array of hits from cast to cast; a cast made from a hit check, while the outer cast still
// reads its hits, must be given another, or the outer cast goes on with the inner one's hits.
TEST_F(UICameraTest, ACastFromAHitCheckLeavesTheOuterCastsHitsAlone)
{
    BuildUI();
    zx::Ref<api::GameObject> a = AddButton("A", 0, 0, 100, 100, 4);
    zx::Ref<api::GameObject> b = AddButton("B", 10, 0, 100, 100, 5);
    AddButton("C", 300, 0, 100, 100, 8);
    AddButton("D", 310, 0, 100, 100, 9);
    a->GetComponent<UIWidget>()->hitCheck = UIWidget::HitCheck::Bind<&CastElsewhereOnce>();
    b->GetComponent<UIWidget>()->hitCheck = UIWidget::HitCheck::Bind<&CastElsewhereOnce>();
    Frame();
    s_InnerCastAt = api::Vector3(kW * 0.5f + 300, kH * 0.5f, 0.0f);
    // A first cast with no inner one leaves an array of two hits kept.
    s_InnerCasts = 1;
    ASSERT_TRUE(CastAt(0, 0));
    EXPECT_EQ("B", Hovered());
    s_InnerCasts = 0;
    ASSERT_TRUE(CastAt(0, 0));
    EXPECT_EQ(2, s_InnerCasts) << "both checks ran, the first with an inner cast";
    EXPECT_EQ("B", Hovered());
    EXPECT_EQ("B", zx::ToUtf8(UICamera::lastHit.m_Collider->get_gameObject()->get_name()));
    ASSERT_TRUE(CastAt(300, 0));
    EXPECT_EQ("D", Hovered());
}

int s_CastOnCheck = 0; // which hit check (counted from 1) casts elsewhere; 0 for none
int s_Checks = 0;
std::string s_InnerHovered;

bool CastElsewhereOnCheck(api::Vector3)
{
    if (++s_Checks == s_CastOnCheck)
    {
        UICamera::Raycast(s_InnerCastAt);
        s_InnerHovered = UICamera::hoveredObject ? zx::ToUtf8(UICamera::hoveredObject->get_name()) : "none";
    }
    return true;
}

// The candidates of a cast are collected in one kept list; a cast made from the check of a later hit, when the
// outer cast has already listed some, must not empty or join them. Whichever check casts, the outer cast picks
// what it picks with no inner cast (ties included), and the inner one picks from its own hits alone.
TEST_F(UICameraTest, ACastFromALaterHitCheckLeavesTheOuterCastsCandidatesAlone)
{
    const std::vector<std::vector<int>> depthSets = {{9, 5, 3}, {3, 9, 5}, {5, 3, 9}, {7, 7, 4}, {4, 7, 7}};
    for (UICamera::EventType type : {UICamera::EventType::UI_3D, UICamera::EventType::UI_2D})
    {
        SCOPED_TRACE(static_cast<int>(type));
        BuildUI(type);
        const bool flat = type == UICamera::EventType::UI_2D;
        auto add = [&](const char* name, float x, int depth) {
            return flat ? AddFlatWidget(name, x, depth)
                        : AddButton(name, x, 0, 100, 100, depth)->GetComponent<UIWidget>();
        };
        std::vector<zx::Ref<UIWidget>> outer = {add("A", 0, 0), add("B", 10, 0), add("E", 20, 0)};
        for (zx::Ref<UIWidget>& w : outer)
            w->hitCheck = UIWidget::HitCheck::Bind<&CastElsewhereOnCheck>();
        add("C", 300, 1);
        add("D", 310, 2);
        s_InnerCastAt = api::Vector3(kW * 0.5f + 305, kH * 0.5f, 0.0f);
        for (const std::vector<int>& depths : depthSets)
        {
            SCOPED_TRACE(::testing::PrintToString(depths));
            for (size_t i = 0; i < outer.size(); ++i)
                outer[i]->set_depth(depths[i]);
            Frame();
            s_CastOnCheck = 0;
            s_Checks = 0;
            ASSERT_TRUE(CastAt(10, 0));
            ASSERT_EQ(3, s_Checks);
            const std::string picked = Hovered();
            const api::Vector3 point = UICamera::lastWorldPosition;
            const api::Collider* collider = flat ? nullptr : UICamera::lastHit.m_Collider.Get();
            if (depths[0] != depths[1] && depths[1] != depths[2])
            {
                EXPECT_EQ(std::string(1, "ABE"[std::max_element(depths.begin(), depths.end()) - depths.begin()]),
                          picked);
            }
            for (int check = 1; check <= 3; ++check)
            {
                SCOPED_TRACE(check);
                s_CastOnCheck = check;
                s_Checks = 0;
                s_InnerHovered.clear();
                ASSERT_TRUE(CastAt(10, 0));
                EXPECT_EQ(3, s_Checks);
                EXPECT_EQ("D", s_InnerHovered);
                EXPECT_EQ(picked, Hovered());
                EXPECT_EQ(point, UICamera::lastWorldPosition);
                if (!flat)
                {
                    EXPECT_EQ(collider, UICamera::lastHit.m_Collider.Get());
                }
            }
        }
        // A lone hit whose check casts.
        s_CastOnCheck = 0;
        ASSERT_TRUE(CastAt(-45, 0));
        ASSERT_EQ("A", Hovered());
        const api::Vector3 lone = UICamera::lastWorldPosition;
        s_CastOnCheck = 1;
        s_Checks = 0;
        ASSERT_TRUE(CastAt(-45, 0));
        EXPECT_EQ("D", s_InnerHovered);
        EXPECT_EQ("A", Hovered());
        EXPECT_EQ(lone, UICamera::lastWorldPosition);
        s_CastOnCheck = 0;
        api::Object::Destroy(m_Root);
        Frame();
    }
}

zx::Ref<UIWidget> s_Raised;
bool RaiseOnCheck(api::Vector3)
{
    s_Raised->set_depth(20);
    return true;
}
zx::Ref<api::GameObject> s_Stripped;
bool StripOnCheck(api::Vector3)
{
    api::Object::DestroyImmediate(s_Stripped->GetComponent<UIWidget>());
    return true;
}

// A hit check is script and may change what the cast goes on to read of its own object: the depth is what the
// object has after the check.
TEST_F(UICameraTest, TheDepthOfAHitIsReadAfterItsCheck)
{
    BuildUI();
    zx::Ref<api::GameObject> a = AddButton("A", 0, 0, 100, 100, 3);
    AddButton("B", 10, 0, 100, 100, 7);
    Frame();
    s_Raised = a->GetComponent<UIWidget>();
    s_Raised->hitCheck = UIWidget::HitCheck::Bind<&RaiseOnCheck>();
    ASSERT_TRUE(CastAt(5, 0));
    EXPECT_EQ("A", Hovered()) << "raised above B by its check";
    ASSERT_TRUE(CastAt(-45, 0));
    EXPECT_EQ("A", Hovered());

    // A check that takes its widget away leaves a bare collider of depth 0, under B.
    s_Raised->set_depth(9);
    s_Stripped = a;
    s_Raised->hitCheck = UIWidget::HitCheck::Bind<&StripOnCheck>();
    Frame();
    ASSERT_TRUE(CastAt(5, 0));
    EXPECT_EQ("B", Hovered());
    ASSERT_FALSE(a->GetComponent<UIWidget>());
    s_Raised = nullptr;
    s_Stripped = nullptr;
}

TEST_F(UICameraTest, ClippedWidgetsArePassedOverAndFadedRectanglesCannotBeHit)
{
    BuildUI();
    AddButton("Under", 0, 0, 300, 100, 1);
    zx::Ref<UIPanel> clipped = NewChild("Clipped", m_Panel->get_gameObject())->AddComponent<UIPanel>();
    clipped->set_clipping(kit::Clipping::SoftClip);
    clipped->set_baseClipRegion(api::Vector4(-100, 0, 100, 100)); // x from -150 to -50
    AddButton("Inside", -100, 0, 300, 100, 9, clipped->get_gameObject());
    Frame(2);
    ASSERT_TRUE(CastAt(-100, 0));
    EXPECT_EQ("Inside", Hovered());
    ASSERT_TRUE(CastAt(20, 0)); // outside the clip region: the next candidate
    EXPECT_EQ("Under", Hovered());

    // A bare collider under a faded panel.
    zx::Ref<UIPanel> faded = NewChild("Faded", m_Panel->get_gameObject())->AddComponent<UIPanel>();
    zx::Ref<api::GameObject> bare = NewChild("Bare", faded->get_gameObject());
    bare->get_transform()->set_localPosition(api::Vector3(400, 0, 0));
    zx::Ref<api::BoxCollider> box = bare->AddComponent<api::BoxCollider>();
    box->set_isTrigger(true);
    box->set_size(api::Vector3(50, 50, 0));
    Frame(2);
    ASSERT_TRUE(CastAt(400, 0));
    EXPECT_EQ("Bare", Hovered());
    faded->set_alpha(0.0f);
    Frame(2);
    EXPECT_FALSE(CastAt(400, 0));
}

TEST_F(UICameraTest, World3DSendsToTheRigidBodyUnlessCollidersAreAskedForOrAPanelIsBetween)
{
    BuildUI(UICamera::EventType::World_3D);
    zx::Ref<api::GameObject> body = NewObject("Body");
    body->AddComponent<api::Rigidbody>()->set_isKinematic(true);
    zx::Ref<api::GameObject> part = NewObject("Part", body);
    zx::Ref<api::BoxCollider> box = part->AddComponent<api::BoxCollider>();
    box->set_size(api::Vector3(0.2f, 0.2f, 0.2f));
    Frame();
    ASSERT_TRUE(CastAt(0, 0));
    EXPECT_EQ("Body", Hovered());
    m_Cam->eventsGoToColliders = true;
    ASSERT_TRUE(CastAt(0, 0));
    EXPECT_EQ("Part", Hovered());
    m_Cam->eventsGoToColliders = false;
    zx::Ref<api::GameObject> between = NewObject("Between", body);
    between->AddComponent<UIPanel>();
    part->get_transform()->set_parent(between->get_transform());
    Frame();
    ASSERT_TRUE(CastAt(0, 0));
    EXPECT_EQ("Part", Hovered());
}

TEST_F(UICameraTest, TopPanelsUnderA3DCameraGetAKinematicBody)
{
    const struct
    {
        UICamera::EventType type;
        bool body;
    } cases[] = {
        {UICamera::EventType::World_3D, true},
        {UICamera::EventType::UI_3D, true},
        {UICamera::EventType::World_2D, false},
        {UICamera::EventType::UI_2D, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        BuildUI(c.type);
        zx::Ref<api::Rigidbody> rb = m_Panel->get_gameObject()->GetComponent<api::Rigidbody>();
        ASSERT_EQ(c.body, static_cast<bool>(rb));
        if (rb)
        {
            EXPECT_TRUE(NativeBody(rb)->GetIsKinematic());
            EXPECT_FALSE(NativeBody(rb)->GetUseGravity());
        }
        zx::Ref<api::GameObject> inner = NewChild("Inner", m_Panel->get_gameObject());
        inner->AddComponent<UIPanel>();
        Frame();
        EXPECT_FALSE(inner->GetComponent<api::Rigidbody>()) << "only top panels";
        api::Object::Destroy(m_Root);
        Frame();
    }

    // A body of its own is left as it is.
    BuildUI();
    zx::Ref<api::GameObject> own = NewChild("Own", nullptr);
    own->get_transform()->set_parent(m_Root->get_transform());
    zx::Ref<api::Rigidbody> body = own->AddComponent<api::Rigidbody>();
    own->AddComponent<UIPanel>();
    Frame();
    EXPECT_FALSE(NativeBody(body)->GetIsKinematic());
    EXPECT_EQ(body, own->GetComponent<api::Rigidbody>());
}

TEST_F(UICameraTest, AColliderMovedThisFrameIsHitAtItsNewPlace)
{
    BuildUI();
    zx::Ref<api::GameObject> button = AddButton("Button", 0, 0, 100, 100, 1);
    Frame();
    ASSERT_TRUE(CastAt(0, 0));
    button->get_transform()->set_localPosition(api::Vector3(300, 0, 0));
    EXPECT_FALSE(CastAt(0, 0));
    ASSERT_TRUE(CastAt(300, 0));
    EXPECT_EQ("Button", Hovered());
}

TEST_F(UICameraTest, TwoDimensionalCastsOrderByDepthOrGoToTheBody)
{
    BuildUI(UICamera::EventType::UI_2D);
    zx::Ref<UIWidget> low = AddFlatWidget("Low", 0, 3);
    AddFlatWidget("High", 20, 5);
    Frame();
    ASSERT_TRUE(CastAt(10, 0));
    EXPECT_EQ("High", Hovered());
    // Raised above the other, the first widget wins, whichever of the two the physics lists first.
    low->set_depth(7);
    Frame();
    ASSERT_TRUE(CastAt(10, 0));
    EXPECT_EQ("Low", Hovered());
    low->set_depth(3);
    Frame();
    ASSERT_TRUE(CastAt(-40, 0)); // Low alone
    EXPECT_EQ("Low", Hovered());

    // World_2D: the first collider at the point.
    m_Cam->eventType = UICamera::EventType::World_2D;
    zx::Ref<api::GameObject> part = NewObject("Part");
    part->get_transform()->set_position(api::Vector3(1, 0, 0)); // 320 pixels right of the centre
    part->AddComponent<api::BoxCollider2D>()->set_size(api::Vector2(0.2f, 0.2f));
    Frame();
    ASSERT_TRUE(CastAt(320, 0));
    EXPECT_EQ("Part", Hovered());
    EXPECT_FALSE(CastAt(-320, 0));
}

// ---- Dispatch -------------------------------------------------------------------------------------------

TEST_F(UICameraTest, NotifyDropsNestedSendsSkipsInactiveTargetsAndReachesTheGenericHandlerOnce)
{
    BuildUI();
    zx::Ref<api::GameObject> button = AddButton("Button", 0, 0, 100, 100, 1);
    zx::Ref<api::GameObject> other = NewObject("Other");
    other->AddComponent<kittest::MessageRecorder>();
    button->AddComponent<ClickRelay>()->partner = other;
    zx::Ref<api::GameObject> generic = NewObject("Generic");
    generic->AddComponent<kittest::MessageRecorder>();
    Frame();
    Events();

    UICamera::Notify(button, zx::Str("OnClick"), nullptr);
    EXPECT_EQ(Events(), (Seq{"Button:OnClick", "Button:OnClick"})); // recorder and relay; no Ping

    UICamera::set_genericEventHandler(generic);
    UICamera::Notify(button, zx::Str("OnPress"), zx::Box(true));
    EXPECT_EQ(Events(), (Seq{"Button:OnPress(true)", "Generic:OnPress(true)"}));
    UICamera::Notify(generic, zx::Str("OnPress"), zx::Box(false));
    EXPECT_EQ(Events(), (Seq{"Generic:OnPress(false)"}));
    button->SetActive(false);
    UICamera::Notify(button, zx::Str("OnPress"), zx::Box(true));
    EXPECT_EQ(Events(), Seq{});
}

TEST_F(UICameraTest, StartMakesTheRootTheFallThroughObjectWhenNoneIsSet)
{
    BuildUI();
    EXPECT_EQ(m_Root.Get(), UICamera::fallThrough.Get());
    EXPECT_EQ(0, m_Cam->get_cachedCamera()->get_eventMask());
    // Awake on the shipped platform keeps touches only.
    EXPECT_TRUE(m_Cam->useTouch);
    EXPECT_FALSE(m_Cam->useMouse || m_Cam->useKeyboard || m_Cam->useController);
}

// ---- Touches --------------------------------------------------------------------------------------------

struct TouchStep
{
    int phase; // -1: no touch this frame
    float x, y;
    int tapCount;
    std::vector<std::string> events;
};

struct TouchCase
{
    const char* name;
    std::vector<TouchStep> steps;
};

TEST_F(UICameraTest, TouchSequencesFrameByFrame)
{
    const std::vector<TouchCase> cases = {
        {"tap on the play field",
         {{kUITouchPhaseBegan, 300, 200, 1, {"Field:OnPress(true)", "Field:OnSelect(true)"}},
          {kUITouchPhaseEnded, 300, 200, 1, {"Field:OnPress(false)", "Field:OnClick"}}}},
        {"39 pixels still click",
         {{kUITouchPhaseBegan, -20, 0, 1, {"Button:OnPress(true)", "Button:OnSelect(true)"}},
          {kUITouchPhaseMoved, 19, 0, 1, {}},
          {kUITouchPhaseEnded, 19, 0, 1, {"Button:OnPress(false)", "Button:OnClick"}}}},
        {"41 pixels drag without a click",
         {{kUITouchPhaseBegan, -20, 0, 1, {"Button:OnPress(true)", "Button:OnSelect(true)"}},
          {kUITouchPhaseMoved, 21, 0, 1, {"Button:OnDragStart", "Button:OnDragOver(Button)", "Button:OnDrag(41, 0)"}},
          {kUITouchPhaseEnded, 21, 0, 1, {"Button:OnDragOut(Button)", "Button:OnDragEnd", "Button:OnPress(false)"}}}},
        {"41 pixels on the play field",
         {{kUITouchPhaseBegan, -20, 200, 1, {"Field:OnPress(true)", "Field:OnSelect(true)"}},
          {kUITouchPhaseMoved, 21, 200, 1, {"Field:OnDragStart", "Field:OnDragOver(Field)", "Field:OnDrag(41, 0)"}},
          {kUITouchPhaseEnded, 21, 200, 1, {"Field:OnDragOut(Field)", "Field:OnDragEnd", "Field:OnPress(false)"}}}},
        {"sliding off before the threshold drags at once; released over another object it drops",
         {{kUITouchPhaseBegan, 40, 0, 1, {"Button:OnPress(true)", "Button:OnSelect(true)"}},
          {kUITouchPhaseMoved, 60, 0, 1,
           {"Button:OnDragStart", "Button:OnDragOver(Button)", "Button:OnDragOut(Button)", "Other:OnDragOver(Button)",
            "Button:OnDrag(20, 0)"}},
          {kUITouchPhaseMoved, 140, 0, 1, {"Button:OnDrag(80, 0)"}},
          {kUITouchPhaseEnded, 140, 0, 1,
           {"Other:OnDragOut(Button)", "Button:OnDragEnd", "Button:OnPress(false)", "Other:OnDrop(Button)"}}}},
        {"a second tap of tap count 2 double-clicks",
         {{kUITouchPhaseBegan, 0, 0, 1, {"Button:OnPress(true)", "Button:OnSelect(true)"}},
          {kUITouchPhaseEnded, 0, 0, 1, {"Button:OnPress(false)", "Button:OnClick"}},
          {-1, 0, 0, 1, {}},
          {kUITouchPhaseBegan, 0, 0, 2, {"Button:OnPress(true)"}},
          {kUITouchPhaseEnded, 0, 0, 2, {"Button:OnPress(false)", "Button:OnClick", "Button:OnDoubleClick"}}}},
    };
    for (const TouchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildUI();
        AddField();
        AddButton("Button", 0, 0, 100, 60, 2);
        AddButton("Other", 100, 0, 100, 60, 2);
        Frame();
        Events();
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const TouchStep& s = c.steps[i];
            if (s.phase >= 0)
                Finger(s.phase, s.x, s.y, s.tapCount);
            Frame();
            EXPECT_EQ(s.events, Events()) << "step " << i;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(UICameraTest, WithoutHitFallThroughOrHandlerATapOnlyClearsTheSelection)
{
    BuildUI();
    zx::Ref<api::GameObject> button = AddButton("Button", 0, 0, 100, 60, 2);
    UICamera::fallThrough = nullptr;
    Frame();
    UICamera::set_selectedObject(button);
    Frame();
    EXPECT_EQ(Events(), Seq{"Button:OnSelect(true)"});
    Finger(kUITouchPhaseBegan, 300, 200);
    Frame();
    EXPECT_EQ(Events(), Seq{"Button:OnSelect(false)"});
    Finger(kUITouchPhaseEnded, 300, 200);
    Frame();
    EXPECT_EQ(Events(), Seq{});
    EXPECT_FALSE(UICamera::get_selectedObject());
}

TEST_F(UICameraTest, SingleTouchModeProcessesOnlyTheFirstTouchAsIdOne)
{
    BuildUI();
    AddField();
    m_Cam->allowMultiTouch = false;
    Frame();
    Events();
    char a = 0, b = 0;
    UITouchRecord touches[2];
    for (int i = 0; i < 2; ++i)
    {
        touches[i].identity = i == 0 ? &a : &b;
        touches[i].view = &m_View;
        touches[i].phase = kUITouchPhaseBegan;
        touches[i].tapCount = 1;
        touches[i].x = touches[i].previousX = 100.0f + 500.0f * i;
        touches[i].y = touches[i].previousY = 100.0f;
    }
    iphone::OnProcessTouchEvents({touches, 2}, {touches, 2});
    Frame();
    EXPECT_EQ(Events(), (Seq{"Field:OnPress(true)", "Field:OnSelect(true)"}));
    EXPECT_EQ(1, UICamera::get_touchCount());
    EXPECT_EQ(UICamera::GetTouch(1)->pos.x, 100.0f);
}

TEST_F(UICameraTest, PauseReleasesPressesWithoutClickingAndForgetsTouches)
{
    BuildUI();
    AddField();
    AddButton("Button", 0, 0, 100, 60, 2);
    Frame();
    Events();
    Finger(kUITouchPhaseBegan, -20, 0);
    Frame();
    Finger(kUITouchPhaseMoved, 30, 0);
    Frame();
    Events();
    m_Cam->OnApplicationPause();
    // The drag ends where the finger was, without replaying the last frame's movement.
    EXPECT_EQ(Events(), (Seq{"Button:OnDragOut(Button)", "Button:OnDragEnd", "Button:OnPress(false)"}));
    EXPECT_EQ(0, UICamera::get_touchCount());
    EXPECT_EQ(0, UICamera::mTouches->Count());
}

TEST_F(UICameraTest, AScreenSizeChangeUpdatesAnchorsAndCallsTheResizeNoticeOnce)
{
    s_CamTestResized = 0;
    BuildUI();
    m_Root->AddComponent<kittest::MessageRecorder>();
    UICamera::onScreenResize = UICamera::OnScreenResize::Bind<&CamTestCountResize>();
    Frame();
    TakeMessages();
    SetScreenSize(960, 640);
    Frame();
    std::vector<std::string> messages = TakeMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Root:UpdateAnchors"), messages.end());
    EXPECT_EQ(1, s_CamTestResized);
    Frame();
    EXPECT_EQ(1, s_CamTestResized);
}

TEST_F(UICameraTest, NegativeIdsReadOnlyTheMouseAndControllerRecords)
{
    EXPECT_TRUE(UICamera::GetTouch(-1));
    EXPECT_EQ(UICamera::GetMouse(2).Get(), UICamera::GetTouch(-3).Get());
    EXPECT_EQ(UICamera::controller.Get(), UICamera::GetTouch(-100).Get());
    for (int id : {-4, -99, -101, -1000})
        EXPECT_FALSE(UICamera::GetTouch(id)) << id;
    for (int button : {-1, 3, 100})
        EXPECT_FALSE(UICamera::GetMouse(button)) << button;
}

// ---- Mouse ----------------------------------------------------------------------------------------------

TEST_F(UICameraTest, MouseDragAndClickThresholdsDoubleClickAndTheFrameAfterTouches)
{
    BuildUI();
    AddField();
    AddButton("Button", 0, 0, 100, 60, 2);
    m_Cam->useMouse = true;
    m_Input->SetSimulateMouseWithTouches(false);
    m_Clock.AdvanceSeconds(1.0);
    SetMouse(0, 0);
    Finger(kUITouchPhaseBegan, 300, 200);
    Frame();
    Finger(kUITouchPhaseEnded, 300, 200);
    Frame();
    Events();
    SetMouse(0, 0); // the touches moved the mouse along
    Frame(); // the first frame without touches skips the mouse
    EXPECT_EQ(Events(), Seq{});
    Frame();
    EXPECT_EQ(Events(), (Seq{"Field:OnHover(false)", "Button:OnHover(true)"}));

    const auto press = [&](float travel) {
        SetMouse(0, 0, 0, true);
        Frame();
        SetMouse(travel, 0);
        Frame();
        SetMouse(travel, 0, 0, false);
        Frame();
        return Events();
    };
    // 6 pixels start a drag (4) but still click (10).
    EXPECT_EQ(press(6), (Seq{"Button:OnPress(true)", "Field:OnSelect(false)", "Button:OnSelect(true)",
                                "Button:OnDragStart", "Button:OnDragOver(Button)", "Button:OnDrag(6, 0)",
                                "Button:OnDragOut(Button)", "Button:OnDragEnd", "Button:OnPress(false)",
                                "Button:OnHover(true)", "Button:OnClick"}));
    Seq ev = press(11);
    EXPECT_EQ(std::find(ev.begin(), ev.end(), "Button:OnClick"), ev.end());
    EXPECT_NE(std::find(ev.begin(), ev.end(), "Button:OnDragEnd"), ev.end());

    // Clicks 0.4 s apart are single; within 0.35 s the second is also a double click.
    m_Clock.AdvanceSeconds(0.4);
    ev = press(0);
    EXPECT_NE(std::find(ev.begin(), ev.end(), "Button:OnClick"), ev.end());
    EXPECT_EQ(std::find(ev.begin(), ev.end(), "Button:OnDoubleClick"), ev.end());
    ev = press(0);
    EXPECT_NE(std::find(ev.begin(), ev.end(), "Button:OnDoubleClick"), ev.end());
}

// ---- Keys and selection ---------------------------------------------------------------------------------

TEST_F(UICameraTest, SelectionChangesApplyAtTheEndOfTheFrameWithTheSchemePassed)
{
    BuildUI();
    zx::Ref<api::GameObject> a = AddButton("A", -200, 0, 50, 50, 1);
    zx::Ref<api::GameObject> b = AddButton("B", 200, 0, 50, 50, 1);
    zx::Ref<api::GameObject> c = AddButton("C", 0, 0, 50, 50, 1);
    Frame();
    UICamera::set_selectedObject(a);
    Frame();
    Events();
    UICamera::onSelect = UICamera::BoolDelegate::Bind<&CamTestNoteScheme>();
    UICamera::SetSelection(b, UICamera::ControlScheme::Mouse);
    EXPECT_EQ(Events(), Seq{});
    Frame();
    EXPECT_EQ(Events(), (Seq{"A:OnSelect(false)", "B:OnSelect(true)"}));
    EXPECT_EQ(UICamera::ControlScheme::Mouse, s_CamTestScheme);

    UICamera::set_selectedObject(a);
    UICamera::set_selectedObject(c);
    Frame();
    EXPECT_EQ(Events(), (Seq{"B:OnSelect(false)", "C:OnSelect(true)"}));
}

TEST_F(UICameraTest, KeysAxesSubmitAndCancelReachTheSelectedObject)
{
    BuildUI();
    zx::Ref<api::GameObject> button = AddButton("Button", 0, 0, 50, 50, 1);
    m_Cam->useKeyboard = true;
    m_Cam->useController = true;
    UseKeySources();
    s_CamTestKeys.clear();
    UICamera::onKey = UICamera::KeyCodeDelegate::Bind<&CamTestNoteKey>();
    UICamera::set_selectedObject(button);
    Frame();
    Events();

    // A held axis: at once, then every 0.25 s (15 frames); a diagonal gives only the vertical.
    CamTestAxes()["Vertical"] = 1.0f;
    CamTestAxes()["Horizontal"] = 1.0f;
    Frame(40);
    CamTestAxes().clear();
    EXPECT_EQ(s_CamTestKeys, (std::vector<std::string>{"273/0", "273/0", "273/0"}));
    s_CamTestKeys.clear();

    // W and the up arrow both give UpArrow.
    for (int key : {119, 273})
    {
        CamTestKeysDown()[key] = true;
        Frame();
        CamTestKeysDown().clear();
    }
    EXPECT_EQ(s_CamTestKeys, (std::vector<std::string>{"273/0", "273/0"}));
    s_CamTestKeys.clear();
    Events();

    // Submit presses and clicks.
    CamTestKeysDown()[13] = true;
    Frame();
    CamTestKeysDown().clear();
    CamTestKeysUp()[13] = true;
    Frame();
    CamTestKeysUp().clear();
    EXPECT_EQ(Events(), (Seq{"Button:OnPress(true)", "Button:OnPress(false)", "Button:OnClick"}));

    // The second cancel key sends Escape and names itself in currentKey.
    CamTestKeysDown()[331] = true;
    Frame();
    CamTestKeysDown().clear();
    EXPECT_EQ(s_CamTestKeys, (std::vector<std::string>{"27/331"}));
}
} // namespace

namespace
{
// The wheel scrolls what the mouse is over through the named axis; an empty axis name turns the wheel off.
TEST_F(UICameraTest, TheScrollAxisScrollsTheHoveredObjectUnlessItsNameIsEmpty)
{
    BuildUI();
    AddButton("Button", 0, 0, 100, 60, 2);
    m_Cam->useMouse = true;
    m_Input->SetSimulateMouseWithTouches(false);
    UseKeySources();
    SetMouse(0, 0);
    Frame(2);
    Events();
    CamTestAxes()["Mouse ScrollWheel"] = 0.5f;
    CamTestAxes()[""] = 0.5f; // what a read of no axis at all would give
    Frame();
    EXPECT_EQ(Events(), Seq{"Button:OnScroll(0.5)"});
    m_Cam->scrollAxisName = zx::Str("");
    Frame();
    EXPECT_EQ(Events(), Seq{});
    m_Cam->scrollAxisName = zx::Str("Mouse ScrollWheel");
    CamTestAxes()["Mouse ScrollWheel"] = 0.0f;
    Frame();
    EXPECT_EQ(Events(), Seq{}) << "a still wheel sends nothing";
    CamTestAxes().clear();
}
} // namespace

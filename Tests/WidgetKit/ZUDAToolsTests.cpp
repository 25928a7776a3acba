// The toolbox's generic members (searches upward, typed children, calls by name through a hierarchy) and
// the camera geometry and lookups the rectangles rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "Platform/Zentrix/Attributes.h"
#include "Platform/Zentrix/Metadata.h"
#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/MarkerAttributes.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "Tools/SampleScripts/AnchorProbe.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
using kit::ZUDATools;

// The tests below count on the layer named "UI" having number 5: CreateUI puts its root there, and
// the expected culling masks are built from 1 << 5.
class ZUDAToolsTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        // The built-in layer names, "UI" among them, as the player starts with; the tables outlive a test,
        // so each one starts again from them.
        RegisterDefaultTagsAndLayerMasks();
    }
};

TEST_F(ZUDAToolsTest, FindInParentsFromTheObjectItselfUpwardAndNoneAtTheTop)
{
    // The UIRoot sits only on the topmost of three nested objects, so one component answers both
    // the search that begins on its own object and the one that climbs two levels to reach it.
    zx::Ref<api::GameObject> top = NewObject("Top");
    zx::Ref<kit::UIRoot> root = top->AddComponent<kit::UIRoot>();
    zx::Ref<api::GameObject> child = NewObject("Child", top);
    zx::Ref<api::GameObject> grandChild = NewObject("Grandchild", child);

    EXPECT_EQ(root.Get(), ZUDATools::FindInParents<kit::UIRoot>(top).Get());
    EXPECT_EQ(root.Get(), ZUDATools::FindInParents<kit::UIRoot>(grandChild).Get());
    EXPECT_EQ(root.Get(), ZUDATools::FindInParents<kit::UIRoot>(grandChild->get_transform()).Get());
    // An object with no root on itself and no parent to climb to yields a null reference, and so
    // does a missing start object, so callers test the result instead of the argument.
    EXPECT_TRUE(ZUDATools::FindInParents<kit::UIRoot>(NewObject("Loose")).IsNull());
    EXPECT_TRUE(ZUDATools::FindInParents<kit::UIRoot>(zx::Ref<api::GameObject>()).IsNull());
    // An abstract base finds its subclass.
    zx::Ref<sample::AnchorProbe> probe = child->AddComponent<sample::AnchorProbe>();
    EXPECT_EQ(probe.Get(), ZUDATools::FindInParents<kit::UIRect>(grandChild).Get());
}

// AddChild<T> makes a new object named after the component type, places it under the parent and
// returns the component. With no parent the object stays at the top of the scene.
TEST_F(ZUDAToolsTest, AddChildAndTypeNames)
{
    zx::Ref<api::Camera> cam = ZUDATools::AddChild<api::Camera>(nullptr, true);
    ASSERT_TRUE(cam);
    EXPECT_EQ("Camera", zx::ToUtf8(cam->get_gameObject()->get_name()));
    EXPECT_TRUE(cam->get_transform()->get_parent().IsNull());

    zx::Ref<api::GameObject> parent = NewObject("Parent");
    // Layer 5 and scale 2 differ from the defaults on purpose: the child has to copy the layer but
    // keep a local scale of one. Had it kept its world size instead, the local scale would come
    // out as 0.5.
    parent->set_layer(5);
    parent->get_transform()->set_localScale(api::Vector3(2, 2, 2));
    zx::Ref<kit::UIRoot> root = ZUDATools::AddChild<kit::UIRoot>(parent);
    zx::Ref<api::Transform> t = root->get_transform();
    EXPECT_EQ("Root", zx::ToUtf8(root->get_gameObject()->get_name()));
    EXPECT_EQ(parent->get_transform().Get(), t->get_parent().Get());
    EXPECT_EQ(5, root->get_gameObject()->get_layer());
    EXPECT_EQ(api::Vector3::get_one(), t->get_localScale());
    EXPECT_EQ(api::Vector3::get_zero(), t->get_localPosition());

    // A kit class loses its "UI" prefix, so UIRoot becomes "Root", while the probe's name keeps
    // its namespace. AddChild names its objects the same way, so a change here also renames the
    // objects it creates.
    EXPECT_EQ("Root", zx::ToUtf8(ZUDATools::GetTypeName<kit::UIRoot>()));
    EXPECT_EQ("Camera", zx::ToUtf8(ZUDATools::GetTypeName<api::Camera>()));
    EXPECT_EQ("VeltoSample.AnchorProbe", zx::ToUtf8(ZUDATools::GetTypeName<sample::AnchorProbe>()));
}

// The order of the calls is depth first: C, the child of B, is called before B's sibling B2.
// Calling level by level would give A, B, B2, C and fail the comparison.
TEST_F(ZUDAToolsTest, ExecuteAllCallsParentsFirstAndSkipsMethodsThatNeedArguments)
{
    zx::Ref<api::GameObject> a = NewObject("A");
    zx::Ref<api::GameObject> b = NewObject("B", a);
    zx::Ref<api::GameObject> c = NewObject("C", b);
    zx::Ref<api::GameObject> b2 = NewObject("B2", a);
    for (const zx::Ref<api::GameObject>& go : {a, b, c, b2})
        go->AddComponent<kittest::MessageRecorder>();
    // Taking the messages also empties the list. Whatever the recorders noted while they were
    // being added is thrown away here, so the next list holds only the calls ExecuteAll makes.
    TakeMessages();

    ZUDATools::ExecuteAll<kittest::MessageRecorder>(a, zx::Str("Start"));
    EXPECT_EQ((std::vector<std::string>{"A:Start", "B:Start", "C:Start", "B2:Start"}), TakeMessages());

    // The capture has to exist before the calls whose log output it counts.
    LogCapture cap;
    ZUDATools::ExecuteAll<kittest::MessageRecorder>(a, zx::Str("OnPress"));
    // A name the component doesn't have calls nothing. The empty list that follows covers both
    // this call and the one to OnPress.
    ZUDATools::Execute<kittest::MessageRecorder>(a, zx::Str("NoSuchMethod"));
    EXPECT_TRUE(TakeMessages().empty());
    // Four objects carry a recorder, yet the warning is expected once for the whole walk, not once
    // per object.
    EXPECT_EQ(1u, cap.CountContaining("KitTest.MessageRecorder.OnPress takes arguments and is not called")) << cap.All();
}

TEST_F(ZUDAToolsTest, FindActiveAndGetActive)
{
    zx::Ref<api::GameObject> on = NewObject("On");
    zx::Ref<kit::UIRoot> active = on->AddComponent<kit::UIRoot>();
    zx::Ref<api::GameObject> off = NewObject("Off");
    zx::Ref<kit::UIRoot> inactive = off->AddComponent<kit::UIRoot>();
    // Switching off the object leaves its UIRoot enabled, so the checks on "inactive" show that
    // the state of the object counts as well as the component's own flag.
    off->SetActive(false);
    zx::Ref<zx::Array<zx::Ref<kit::UIRoot>>> found = ZUDATools::FindActive<kit::UIRoot>();
    ASSERT_EQ(1, found->GetLength());
    EXPECT_EQ(active.Get(), found->Data()[0].Get());
    EXPECT_TRUE(ZUDATools::GetActive(zx::Ref<api::Behaviour>(active)));
    EXPECT_FALSE(ZUDATools::GetActive(zx::Ref<api::Behaviour>(inactive)));
    // Disabling the component turns the behaviour overload of GetActive false, while the overload
    // for its game object still answers true two lines on, because the object itself was not
    // switched off.
    active->set_enabled(false);
    EXPECT_FALSE(ZUDATools::GetActive(zx::Ref<api::Behaviour>(active)));
    EXPECT_TRUE(ZUDATools::GetActive(on));
    EXPECT_FALSE(ZUDATools::GetActive(off));
    EXPECT_FALSE(ZUDATools::GetActive(zx::Ref<api::GameObject>()));
}

// Cameras are added from the least preferred kind to the most preferred, so each new one must
// displace the answer given before it although the earlier cameras are still in the scene.
TEST_F(ZUDAToolsTest, CameraForLayerTriesUICamerasThenTheMainCameraThenAnyEnabledOne)
{
    EXPECT_TRUE(ZUDATools::FindCameraForLayer(8).IsNull());
    zx::Ref<api::Camera> any = NewCamera("Any");
    // The culling mask has one bit per layer, and this camera sees layer 8 alone. Layer 40 finds
    // it too because 40 - 32 = 8, while layer 9 has no bit in the mask and finds no camera.
    any->set_cullingMask(1 << 8);
    EXPECT_EQ(any.Get(), ZUDATools::FindCameraForLayer(8).Get());
    EXPECT_EQ(any.Get(), ZUDATools::FindCameraForLayer(40).Get()); // layers wrap at 32
    EXPECT_TRUE(ZUDATools::FindCameraForLayer(9).IsNull());

    zx::Ref<api::Camera> main = NewCamera("Main");
    MarkMainCamera(main);
    // Any still has layer 8 in its mask and was made first, so it's the main camera's rank that
    // decides here, not age.
    EXPECT_EQ(main.Get(), ZUDATools::FindCameraForLayer(8).Get());

    zx::Ref<api::Camera> ui = NewCamera("UI");
    ui->set_cullingMask(1 << 8);
    ui->get_gameObject()->AddComponent<kit::UICamera>();
    EXPECT_EQ(ui.Get(), ZUDATools::FindCameraForLayer(8).Get());
    // The interface camera comes first only for layers it draws. Its mask lacks bit 3, so the
    // search passes it over and goes on to the main camera.
    EXPECT_EQ(main.Get(), ZUDATools::FindCameraForLayer(3).Get());
}

TEST_F(ZUDAToolsTest, SidesAndCornersOfAnOrthographicView)
{
    SetScreenSize(1024, 768);
    zx::Ref<api::Camera> cam = NewCamera("Camera");
    zx::Ref<zx::Array<api::Vector3>> sides = ZUDATools::GetSides(cam, 0.0f);
    // The sides are midpoints in the order left, top, right, bottom. The view reaches 1 unit up
    // and down, and its half width is 1 * 1024 / 768 = 1.333333.
    const api::Vector3 expected[] = {api::Vector3(-1.333333f, 0, 0), api::Vector3(0, 1, 0), api::Vector3(1.333333f, 0, 0),
                                     api::Vector3(0, -1, 0)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i].x, sides->Data()[i].x, 1e-5f) << i;
        EXPECT_NEAR(expected[i].y, sides->Data()[i].y, 1e-5f) << i;
    }
    // One shared result: the corners overwrite the sides.
    ZUDATools::GetWorldCorners(cam, 0.0f);
    EXPECT_NEAR(-1.333333f, sides->Data()[0].x, 1e-5f);
    // Left midpoint and bottom-left corner have the same x, so y is what shows the change: it was
    // 0 and is now -1, read through the reference obtained before. Code that needs both sets must
    // copy the first before asking for the second.
    EXPECT_NEAR(-1.0f, sides->Data()[0].y, 1e-5f);
    // Without a depth: half way between the clip planes.
    EXPECT_NEAR(500.15f, ZUDATools::GetSides(cam)->Data()[1].z, 1e-3f);
}

TEST_F(ZUDAToolsTest, AnOrthographicViewFollowsEveryChangeOfItsCameraWithinAFrame)
{
    SetScreenSize(1024, 768);
    zx::Ref<api::Camera> cam = NewCamera("Camera");
    zx::Ref<api::Transform> t = cam->get_transform();
    struct Case
    {
        const char* what;
        std::function<void()> change;
        api::Vector3 top; // the top side's midpoint at depth 0
        float cornerX;    // the bottom-left corner's x
    };
    // Each change builds on the ones before it, so the order of the rows matters. Moved to x = 3,
    // the left corner is 3 - 1.333333 = 1.666667; at size 2 the half width is 2.666667 and the
    // corner 0.333333. The quarter turn takes the top offset (0, 2) to (-2, 0), giving x = 1, and
    // the corner offset (-2.666667, -2) to (2, -2.666667), giving x = 5.
    const Case cases[] = {
        {"as made", [] {}, api::Vector3(0, 1, 0), -1.333333f},
        {"moved", [&] { t->set_position(api::Vector3(3, 0, 0)); }, api::Vector3(3, 1, 0), 1.666667f},
        {"zoomed", [&] { cam->set_orthographicSize(2); }, api::Vector3(3, 2, 0), 0.333333f},
        {"turned", [&] { t->set_rotation(api::Quaternion::Euler(0, 0, 90)); }, api::Vector3(1, 0, 0), 5.0f},
        {"back", [&] {
             t->set_position(api::Vector3(0, 0, 0));
             t->set_rotation(api::Quaternion::get_identity());
             cam->set_orthographicSize(1);
         },
         api::Vector3(0, 1, 0), -1.333333f},
    };
    for (const Case& c : cases)
    {
        // No frame is stepped between the cases, so results kept for the length of a frame would
        // still show the previous row and fail.
        c.change();
        // The point is copied by value, because the call for the corners below writes into the
        // same shared array.
        const api::Vector3 top = ZUDATools::GetSides(cam, 0.0f)->Data()[1];
        EXPECT_NEAR(c.top.x, top.x, 1e-5f) << c.what;
        EXPECT_NEAR(c.top.y, top.y, 1e-5f) << c.what;
        // The corners of the same view are not its sides.
        EXPECT_NEAR(c.cornerX, ZUDATools::GetWorldCorners(cam, 0.0f)->Data()[0].x, 1e-4f) << c.what;
    }
}

// Sides asked in a transform's space are kept between calls: they must follow every move of that transform,
// of its ancestors and of the camera, and equal bit for bit the world sides taken into that space.
TEST_F(ZUDAToolsTest, AnOrthographicViewInATransformsSpaceFollowsThatTransformAndItsAncestors)
{
    SetScreenSize(1024, 768);
    zx::Ref<api::Camera> cam = NewCamera("Camera");
    zx::Ref<api::GameObject> parent = NewObject("Parent");
    zx::Ref<api::GameObject> space = NewObject("Space", parent);
    zx::Ref<api::Transform> t = space->get_transform();
    struct Case
    {
        const char* what;
        std::function<void()> change;
    };
    // The changes add up from row to row: by the third, the space is both moved and under a turned
    // parent. Turning or scaling the parent leaves the local values of the space untouched, so
    // comparing those alone would miss it. The last row repeats a question whose answer may come
    // from the kept results.
    const Case cases[] = {
        {"as made", [] {}},
        {"the space moved", [&] { t->set_localPosition(api::Vector3(2, 0, 0)); }},
        {"its parent turned", [&] { parent->get_transform()->set_rotation(api::Quaternion::Euler(0, 0, 30)); }},
        {"its parent scaled", [&] { parent->get_transform()->set_localScale(api::Vector3(2, 2, 2)); }},
        {"the camera moved", [&] { cam->get_transform()->set_position(api::Vector3(0, 5, 0)); }},
        {"unchanged", [] {}},
    };
    for (const Case& c : cases)
    {
        c.change();
        for (bool corners : {false, true})
        {
            zx::Ref<zx::Array<api::Vector3>> world = corners ? ZUDATools::GetWorldCorners(cam, 0.5f) : ZUDATools::GetSides(cam, 0.5f);
            // The expected points are worked out and copied before the local question is asked,
            // since the answers come back in a shared array that a later call can overwrite.
            api::Vector3 expected[4];
            for (int i = 0; i < 4; ++i)
                expected[i] = t->InverseTransformPoint(world->Data()[i]);
            zx::Ref<zx::Array<api::Vector3>> local =
                corners ? ZUDATools::GetWorldCorners(cam, 0.5f, t) : ZUDATools::GetSides(cam, 0.5f, t);
            // Comparing bytes allows no rounding at all and even tells 0 from -0. A kept or
            // reordered calculation has to do the same arithmetic as InverseTransformPoint on the
            // world points, not just come close.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(0, std::memcmp(&expected[i], &local->Data()[i], sizeof(api::Vector3)))
                    << c.what << (corners ? " corner " : " side ") << i;
        }
    }
}

// A view asked again with nothing changed is answered from the kept results with its own points, even right
// after a different view was asked, in world space and in a transform's space.
TEST_F(ZUDAToolsTest, ARepeatedOrthographicViewIsAnsweredWithItsOwnPoints)
{
    SetScreenSize(1024, 768);
    zx::Ref<api::Camera> cam = NewCamera("Camera");
    zx::Ref<api::Transform> space = NewObject("Space")->get_transform();
    space->set_localPosition(api::Vector3(1, 2, 3));
    // A null transform stands for world space, so the loops cover four kinds of question: sides
    // and corners, each in world space and in the space of the moved object.
    for (const zx::Ref<api::Transform>& relativeTo : {zx::Ref<api::Transform>(), space})
        for (bool corners : {false, true})
        {
            const auto ask = [&](float depth) {
                zx::Ref<zx::Array<api::Vector3>> got = corners ? ZUDATools::GetWorldCorners(cam, depth, relativeTo)
                                                               : ZUDATools::GetSides(cam, depth, relativeTo);
                // The four points are copied out into a vector. Holding on to the returned arrays
                // would compare shared storage with itself, and the repeated question would match
                // whatever it contained.
                return std::vector<api::Vector3>(got->Data(), got->Data() + 4);
            };
            // Depth 0.5 is asked, then 2.0, then 0.5 again. The third question matches the first
            // but comes straight after a different one, so a store that ignored the depth would
            // hand back the points of 2.0.
            const std::vector<api::Vector3> first = ask(0.5f);
            const std::vector<api::Vector3> other = ask(2.0f);
            const std::vector<api::Vector3> again = ask(0.5f);
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ(0, std::memcmp(&first[i], &again[i], sizeof(api::Vector3)))
                    << (relativeTo ? "local " : "world ") << (corners ? "corner " : "side ") << i;
                // The camera looks along z and the space is only shifted, not turned, so the two
                // depths give different z values in both spaces. Without this check, answers that
                // ignored the depth would pass the byte comparison.
                EXPECT_NE(first[i].z, other[i].z) << "the other depth is another view";
            }
        }
}

// Only switching on walks down the tree, and only in compatibility mode. At each level the walk
// goes on if all children are off; one child that is already on ends it, so neither that child's
// own children nor its siblings are touched.
TEST_F(ZUDAToolsTest, SetActiveSwitchesOffSubtreesOnLevelByLevel)
{
    struct Case
    {
        const char* what;
        bool firstChildActive;
        bool compatibilityMode;
        std::vector<bool> expected; // root, A, A1, B
    };
    const Case cases[] = {
        {"all children off: switched on down to the first active level", false, true, {true, true, true, true}},
        {"one child already on: the others stay off", true, true, {true, true, false, false}},
        {"without compatibility only the object itself", false, false, {true, false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zx::Ref<api::GameObject> root = NewObject("Root");
        zx::Ref<api::GameObject> a = NewObject("A", root);
        zx::Ref<api::GameObject> a1 = NewObject("A1", a);
        zx::Ref<api::GameObject> b = NewObject("B", root);
        // A is left out here because its flag is what the cases vary; it's set on its own just
        // below.
        for (const zx::Ref<api::GameObject>& go : {a1, b, root})
            go->SetActive(false);
        a->SetActive(c.firstChildActive);
        ZUDATools::SetActive(root, true, c.compatibilityMode);
        // These are the objects' own flags, not whether they are active in the scene, so A can
        // read true even while the root above it is off.
        const std::vector<bool> actual = {root->get_activeSelf(), a->get_activeSelf(), a1->get_activeSelf(), b->get_activeSelf()};
        EXPECT_EQ(c.expected, actual);
        ZUDATools::SetActive(root, false);
        EXPECT_FALSE(root->get_activeSelf());
        EXPECT_EQ(c.expected[1], a->get_activeSelf()); // the children keep their own flags
        // The tree goes at once, so the next case builds a new one with no leftovers from this
        // one.
        api::Object::DestroyImmediate(root);
    }
    ZUDATools::SetActive(zx::Ref<api::GameObject>(), true); // a missing object: nothing
}

TEST_F(ZUDAToolsTest, HierarchyLayersNamesAndMessages)
{
    zx::Ref<api::GameObject> root = NewObject("Root");
    zx::Ref<api::GameObject> panel = NewObject("Panel", root);
    zx::Ref<api::GameObject> button = NewObject("Button", panel);
    // The path runs from the top object down to the one asked about, joined by single backslashes;
    // the doubled ones are C++ escapes.
    EXPECT_EQ("Root\\Panel\\Button", zx::ToUtf8(ZUDATools::GetHierarchy(button)));
    EXPECT_EQ("Root", zx::ToUtf8(ZUDATools::GetHierarchy(root)));
    EXPECT_EQ("", zx::ToUtf8(ZUDATools::GetHierarchy(nullptr)));
    EXPECT_EQ(root.Get(), ZUDATools::GetRoot(button).Get());
    // IsChild takes the supposed ancestor first and the descendant second, and an object counts as
    // its own child. Swapping the arguments turns true into false, and a missing ancestor gives
    // false.
    EXPECT_TRUE(ZUDATools::IsChild(button->get_transform(), button->get_transform()));
    EXPECT_TRUE(ZUDATools::IsChild(root->get_transform(), button->get_transform()));
    EXPECT_FALSE(ZUDATools::IsChild(button->get_transform(), root->get_transform()));
    EXPECT_FALSE(ZUDATools::IsChild(nullptr, button->get_transform()));

    // SetChildLayer changes what lies below the transform and leaves the object itself alone, so
    // the root stays on 0. SetLayer includes the object and replaces the 5 given to the panel here
    // with 6.
    ZUDATools::SetChildLayer(root->get_transform(), 5);
    EXPECT_EQ(0, root->get_layer());
    EXPECT_EQ(5, button->get_layer());
    ZUDATools::SetLayer(root, 6);
    EXPECT_EQ(6, root->get_layer());
    EXPECT_EQ(6, panel->get_layer());

    zx::Ref<kit::UIRoot> ui = root->AddComponent<kit::UIRoot>();
    EXPECT_EQ("Root", zx::ToUtf8(ZUDATools::GetTypeName(zx::Ref<zx::Object>(ui))));
    EXPECT_EQ("Null", zx::ToUtf8(ZUDATools::GetTypeName(zx::Ref<zx::Object>())));
    EXPECT_EQ("UIRoot", zx::ToUtf8(ZUDATools::GetFuncName(ui, zx::Str(""))));
    // Class and method are joined by a slash. For a missing object the method name is dropped and
    // the result is just "<null>", unlike GetTypeName, which answers "Null" without brackets.
    EXPECT_EQ("AnchorPoint/Set", zx::ToUtf8(ZUDATools::GetFuncName(zx::New<kit::AnchorPoint>(), zx::Str("Set"))));
    EXPECT_EQ("<null>", zx::ToUtf8(ZUDATools::GetFuncName(nullptr, zx::Str("Set"))));

    panel->AddComponent<kittest::MessageRecorder>();
    button->AddComponent<kittest::MessageRecorder>();
    TakeMessages();
    // Broadcast is given no object to start from: it reaches recorders across the scene and passes
    // them its argument.
    ZUDATools::Broadcast(zx::Str("Ping"), zx::Ref<zx::Object>(zx::Str("all")));
    std::vector<std::string> heard = TakeMessages();
    // Sorting keeps the test independent of the order in which the two objects are reached.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ((std::vector<std::string>{"Button:Ping(all)", "Panel:Ping(all)"}), heard);
}

TEST_F(ZUDAToolsTest, DestroyDetachesAtOnceAndDestroysAtTheEndOfTheFrame)
{
    zx::Ref<api::GameObject> parent = NewObject("Parent");
    zx::Ref<api::GameObject> child = NewObject("Child", parent);
    ZUDATools::Destroy(child);
    // The parent loses the child right away, so code that counts or lays out children in the same
    // frame no longer sees it, though the object itself lives until the step.
    EXPECT_EQ(0, parent->get_transform()->get_childCount());
    EXPECT_TRUE(child);
    Step();
    EXPECT_FALSE(child);
    zx::Ref<api::GameObject> other = NewObject("Other");
    ZUDATools::DestroyImmediate(other);
    // While the world is playing, this DestroyImmediate waits for the end of the frame as well:
    // the reference stays valid until Step, whatever the name suggests.
    EXPECT_TRUE(other);
    Step();
    EXPECT_FALSE(other);
    ZUDATools::Destroy(nullptr);

    // While editing (not playing) the object goes at once.
    const bool wasPlaying = IsWorldPlaying();
    // The playing flag belongs to the whole world, not to this test, so the earlier value is put
    // back before the rest goes on. An early return in between would leave later code running as
    // if in the editor.
    SetIsWorldPlaying(false);
    zx::Ref<api::GameObject> edited = NewObject("Edited");
    ZUDATools::Destroy(edited);
    EXPECT_FALSE(edited);
    SetIsWorldPlaying(wasPlaying);

    zx::Ref<api::GameObject> prefab = NewObject("Prefab");
    parent->set_layer(3);
    // Given a prefab, AddChild makes a copy of it under the parent, and the copy takes the
    // parent's layer 3 instead of the layer of the prefab.
    zx::Ref<api::GameObject> copy = ZUDATools::AddChild(parent, prefab);
    ASSERT_TRUE(copy);
    EXPECT_EQ(parent->get_transform().Get(), copy->get_transform()->get_parent().Get());
    EXPECT_EQ(3, copy->get_layer());
}

// The toolbox's class state and its obsolete alias, as scripts see them.
TEST_F(ZUDAToolsTest, ClassStateStartsAtItsDefaultsAndIsActiveIsTheObsoleteGetActive)
{
    EXPECT_FALSE(ZUDATools::mLoaded);
    EXPECT_FLOAT_EQ(1.0f, ZUDATools::mGlobalVolume);
    zx::Class* klass = zx::ClassOf<ZUDATools>();
    // The fields are looked up by their names as text, so renaming one of them in C++ changes what
    // scripts can find.
    for (const char* name : {"mSides", "mLoaded", "mGlobalVolume"})
        EXPECT_NE(nullptr, klass->FindField(name)) << name;

    const zx::Method* isActive = klass->FindMethod("IsActive");
    ASSERT_NE(nullptr, isActive);
    auto marks = zx::GetCustomAttributes(isActive->attributes, zx::ClassOf<api::ObsoleteAttribute>());
    ASSERT_EQ(1, marks->GetLength());
    EXPECT_EQ("Use ZUDATools.GetActive instead", zx::ToUtf8(zx::Cast<api::ObsoleteAttribute>((*marks)[0])->_message));
    // An extension method in C# is marked on the method and on the class that holds it; the class
    // is checked here, and GetSides stands for the methods below.
    EXPECT_NE(nullptr, zx::FindAttribute(klass->m_Attributes, zx::ClassOf<api::ExtensionAttribute>()));
    for (const char* name : {"CallCreatePanel", "SetActiveSelf", "GetActive"})
        EXPECT_NE(nullptr, zx::FindAttribute(klass->FindMethod(name)->attributes, zx::ClassOf<api::DebuggerHiddenAttribute>()))
            << name;
    EXPECT_NE(nullptr, zx::FindAttribute(klass->FindMethod("GetSides")->attributes, zx::ClassOf<api::ExtensionAttribute>()));
    // The kit's math names rectangles and widgets in its script table once those classes exist.
    EXPECT_NE(nullptr, zx::ClassOf<kit::ZUDAMath>()->FindMethod("MoveRect"));
    EXPECT_NE(nullptr, zx::ClassOf<kit::ZUDAMath>()->FindMethod("AdjustWidget"));

    zx::Ref<api::GameObject> go = NewObject("Probe");
    zx::Ref<sample::AnchorProbe> probe = go->AddComponent<sample::AnchorProbe>();
    // IsActive has to give the answers of GetActive: true for an enabled component on an active
    // object, false once it's disabled and false for a missing one.
    EXPECT_TRUE(ZUDATools::IsActive(probe));
    probe->set_enabled(false);
    EXPECT_FALSE(ZUDATools::IsActive(probe));
    EXPECT_FALSE(ZUDATools::IsActive(nullptr));
}
// An empty scene gets a root with a camera that alone draws the root's layer, above every other camera; the
// interface camera carries the scene's audio listener when it has none.
TEST_F(ZUDAToolsTest, CreateUIBuildsARootWithItsCameraAndFirstPanel)
{
    struct Case
    {
        const char* what;
        bool otherCamera;
        float expectedDepth;
        bool listenerElsewhere;
    };
    // The new camera's depth is one above the highest found, so 3 gives 4, and 0 when there is
    // none. The last case adds a listener to the other camera, which must keep the interface
    // camera from getting a second.
    const Case cases[] = {{"no other camera: depth 0", false, 0.0f, false},
                          {"above a camera of depth 3", true, 4.0f, false},
                          {"above a camera that hears", true, 4.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zx::Ref<api::Camera> other;
        if (c.otherCamera)
        {
            other = NewCamera("World");
            other->set_depth(3.0f);
            // With -1 the other camera draws all 32 layers. The mask expected at the end, ~(1 <<
            // 5), then shows that exactly one layer was taken from it and the rest were kept.
            other->set_cullingMask(-1);
            if (c.listenerElsewhere)
                other->get_gameObject()->AddComponent<api::AudioListener>();
        }
        zx::Ref<kit::UIPanel> panel = ZUDATools::CreateUI(false);
        ASSERT_TRUE(panel);
        zx::Ref<api::GameObject> root = panel->get_gameObject();
        EXPECT_EQ("UI Root", zx::ToUtf8(root->get_name()));
        EXPECT_EQ(5, root->get_layer()); // the layer named "UI"
        ASSERT_TRUE(root->GetComponent<kit::UIRoot>());
        EXPECT_EQ(kit::UIRoot::Scaling::Flexible, root->GetComponent<kit::UIRoot>()->scalingStyle);
        ASSERT_EQ(1, root->get_transform()->get_childCount());
        zx::Ref<api::GameObject> camObject = root->get_transform()->GetChild(0)->get_gameObject();
        EXPECT_EQ("Camera", zx::ToUtf8(camObject->get_name()));
        zx::Ref<api::Camera> cam = camObject->GetComponent<api::Camera>();
        ASSERT_TRUE(cam);
        EXPECT_TRUE(camObject->GetComponent<kit::UICamera>());
        EXPECT_TRUE(cam->get_orthographic());
        EXPECT_FLOAT_EQ(1.0f, cam->get_orthographicSize());
        // The planes lie at equal distances on both sides of the camera, so objects slightly in
        // front of or behind its own position are still drawn. Only an orthographic camera can
        // have a near plane below zero.
        EXPECT_FLOAT_EQ(-10.0f, cam->get_nearClipPlane());
        EXPECT_FLOAT_EQ(10.0f, cam->get_farClipPlane());
        EXPECT_FLOAT_EQ(c.expectedDepth, cam->get_depth());
        EXPECT_EQ(1 << 5, cam->get_cullingMask());
        // With another camera underneath, only the depth is cleared, so its picture stays visible
        // behind the interface. Alone, the camera has to fill the background itself.
        EXPECT_EQ(c.otherCamera ? api::CameraClearFlags::Depth : api::CameraClearFlags::SolidColor, cam->get_clearFlags());
        EXPECT_EQ(!c.listenerElsewhere, static_cast<bool>(camObject->GetComponent<api::AudioListener>()));
        if (other)
        {
            EXPECT_EQ(~(1 << 5), other->get_cullingMask());
            api::Object::DestroyImmediate(other->get_gameObject());
        }
        // Both trees go at once: a camera or listener left behind would change the depth, the
        // clear flags or the listener expected in the next case.
        api::Object::DestroyImmediate(root);
    }
}

// Roots are matched by layer, and -1 matches none; a tree outside any root moves under the first panel; a
// tree that already holds the panel gets a panel of its own.
TEST_F(ZUDAToolsTest, CreateUIReusesRootsByLayerAndPlacesTheTreeItIsGiven)
{
    zx::Ref<kit::UIPanel> first = ZUDATools::CreateUI(false);
    zx::Ref<kit::UIPanel> second = ZUDATools::CreateUI(false);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(2, kit::UIRoot::GetList().Count());
    // Both roots are on layer 5, and the first one made is the one reused.
    EXPECT_EQ(first.Get(), ZUDATools::CreateUI(false, 5).Get());

    zx::Ref<api::GameObject> loose = NewObject("Loose");
    zx::Ref<api::GameObject> leaf = NewObject("Leaf", loose);
    loose->get_transform()->set_localPosition(api::Vector3(30, 40, 0));
    loose->get_transform()->set_localScale(api::Vector3(3, 3, 3));
    // The leaf is what is passed in, but its whole tree moves: Loose, the topmost object, goes
    // under the panel. Its scale of 3 and its offset of (30, 40, 0) are reset, and the layer
    // reaches down to the leaf.
    EXPECT_EQ(first.Get(), ZUDATools::CreateUI(leaf->get_transform(), false, 5).Get());
    EXPECT_EQ(first->get_transform().Get(), loose->get_transform()->get_parent().Get());
    EXPECT_EQ(api::Vector3::get_one(), loose->get_transform()->get_localScale());
    EXPECT_EQ(api::Vector3::get_zero(), loose->get_transform()->get_localPosition());
    EXPECT_EQ(5, leaf->get_layer());

    // Under a root whose panel sits on another branch of the same tree: a new panel at the top object.
    zx::Ref<api::GameObject> branch = NewObject("Branch", first->get_gameObject());
    zx::Ref<kit::UIPanel> own = ZUDATools::CreateUI(branch->get_transform(), false, 5);
    EXPECT_NE(first.Get(), own.Get());
    // The new panel is a second UIPanel on the very object that holds the first, and Branch stays
    // where it was. Code that looks for a single panel on a root object must allow for this.
    EXPECT_EQ(first->get_gameObject().Get(), own->get_gameObject().Get());
    EXPECT_EQ(first->get_gameObject().Get(), branch->get_transform()->get_parent()->get_gameObject().Get());

    // A 3D interface is not built into a flat one.
    zx::Ref<kit::UIPanel> deep = ZUDATools::CreateUI(true, 5);
    EXPECT_EQ("UI Root (3D)", zx::ToUtf8(deep->get_gameObject()->get_name()));
    EXPECT_EQ(kit::UIRoot::Scaling::Constrained, deep->get_gameObject()->GetComponent<kit::UIRoot>()->scalingStyle);
    zx::Ref<api::Camera> cam = deep->GetComponentInChildren<api::Camera>();
    EXPECT_FALSE(cam->get_orthographic());
    EXPECT_EQ(api::Vector3(0, 0, -700), cam->get_transform()->get_localPosition());
}

// Switching on makes the widgets below find their panel; a widget started with no panel above it gets a
// new interface.
TEST_F(ZUDAToolsTest, SetActiveLetsWidgetsFindTheirPanels)
{
    zx::Ref<kit::UIPanel> panel = ZUDATools::CreateUI(false);
    zx::Ref<api::GameObject> group = NewObject("Group", panel->get_gameObject());
    // The group and the item go on layer 5, the layer of the root and the only one the interface
    // camera draws.
    group->set_layer(5);
    zx::Ref<api::GameObject> item = NewObject("Item", group);
    item->set_layer(5);
    zx::Ref<kit::UIWidget> widget = item->AddComponent<kit::UIWidget>();
    // The widget finds its panel when it starts, which takes a frame; before this step the link
    // can't be relied on.
    Step();
    EXPECT_EQ(panel.Get(), widget->panel.Get());
    ZUDATools::SetActive(group, false);
    // Switching off cuts the link on both sides: the widget forgets its panel, and the panel drops
    // the widget from its list. Clearing just one would leave the panel with a widget that no
    // longer belongs to it.
    EXPECT_TRUE(widget->panel.IsNull());
    EXPECT_EQ(0, panel->widgets->Count());
    ZUDATools::SetActive(group, true);
    // No frame is stepped after switching on: the widget must be linked and back in the list, once
    // only, by the time SetActive returns.
    EXPECT_EQ(panel.Get(), widget->panel.Get());
    EXPECT_EQ(1, panel->widgets->Count());

    zx::Ref<kit::UIWidget> orphan = NewObject("Orphan")->AddComponent<kit::UIWidget>();
    Step();
    ASSERT_TRUE(orphan->panel);
    // The panel made earlier is still in the scene, but it isn't above the orphan and isn't
    // borrowed. The orphan ends up as a direct child of the new one.
    EXPECT_NE(panel.Get(), orphan->panel.Get());
    EXPECT_EQ(orphan->panel->get_transform().Get(), orphan->get_transform()->get_parent().Get());
}
} // namespace

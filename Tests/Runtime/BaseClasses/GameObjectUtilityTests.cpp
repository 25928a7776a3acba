// Adding components: requirements first, refusals that create nothing, script requirements and
// single-instance scripts through a stand-in script host, adding by name and creating game objects.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ComponentRulesFixture.h"
#include "Tests/Support/LogCapture.h"

using Velto::Component;
using Velto::GameObject;

namespace
{
class AddComponentTest : public ComponentRulesFixture
{
protected:
    // Creates the script object for a class and links the two. The script is named after the class
    // with File appended, Alpha giving AlphaFile, so a message shows whether it used the script's
    // name or the class name.
    MonoScript* MakeScript(FakeScriptHost::Class* klass)
    {
        MonoScript* script = Create<MonoScript>();
        script->SetName((klass->name + "File").c_str());
        script->SetClassIdentity(klass->name, klass->nameSpace, "Assembly-CSharp.dll");
        klass->script = script;
        return script;
    }
    FakeScriptHost::Class* NativeClass(const char* name, int classID)
    {
        FakeScriptHost::Class* klass = host.AddClass(name, nullptr, "VeltoEngine");
        klass->nativeClassID = classID;
        return klass;
    }
    ScriptingClass* H(FakeScriptHost::Class* klass) { return FakeScriptHost::Handle(klass); }

    // Has no effect until a test passes it to SetComponentScriptHost; the tests on native classes
    // alone leave that out.
    FakeScriptHost host;
};

TEST_F(AddComponentTest, MissingRequirementsAreAddedFirstAndPresentOnesAreNot)
{
    struct Case
    {
        int classID;
        std::vector<int> expected;  // component classes afterwards, in order
    } cases[] = {
        {kCameraClassID, {kTransformClassID, kCameraClassID}},
        {kGUILayerClassID, {kTransformClassID, kCameraClassID, kGUILayerClassID}},
        {kHingeJoint2DClassID, {kTransformClassID, kRigidbody2DClassID, kHingeJoint2DClassID}},
        {kTextMeshClassID, {kTransformClassID, kMeshRendererClassID, kTextMeshClassID}},
    };
    for (const Case& c : cases)
    {
        GameObject* go = MakeGameObject("Holder");
        std::string error;
        Component* added = ::AddComponent(*go, c.classID, nullptr, &error);
        ASSERT_NE(added, nullptr) << error;
        EXPECT_EQ(added->GetClassID(), c.classID);
        EXPECT_EQ(added->GetGameObjectPtr(), go);
        // The order proves that requirements go in first: for GUILayer the camera stands before
        // the layer that needs it. The transform each holder already has is not added again.
        EXPECT_EQ(ClassIDsOf(*go), c.expected) << Object::ClassIDToString(c.classID);
        EXPECT_TRUE(error.empty()) << error;
    }
}

TEST_F(AddComponentTest, RefusalsGiveTheirTextAndCreateNothing)
{
    // The present classes are added through the same checked function before the call under test,
    // so the refusal comes from what is really on the object.
    struct Case
    {
        const char* label;
        std::vector<int> present;
        int classID;
        std::string error;
    } cases[] = {
        {"second camera", {kCameraClassID}, kCameraClassID,
         "Can't add component 'Camera' to Holder because such a component is already added to the game object!"},
        {"2D body beside 3D body", {kRigidbodyClassID}, kRigidbody2DClassID,
         "Can't add component 'Rigidbody2D' to Holder because it conflicts with the existing 'Rigidbody' derived "
         "component!"},
        {"sprite beside a mesh renderer", {kMeshRendererClassID}, kSpriteRendererClassID,
         "Can't add component 'SpriteRenderer' to Holder because it conflicts with the existing 'MeshRenderer' "
         "derived component!"},
        {"abstract class", {}, kColliderClassID,
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from "
         "'Collider' instead."},
        {"not a component", {}, kMaterialClassID, "Can't add component because 'Material' is not derived from Component."},
    };
    for (const Case& c : cases)
    {
        GameObject* go = MakeGameObject("Holder");
        for (int present : c.present)
            ASSERT_NE(::AddComponent(*go, present, nullptr, nullptr), nullptr) << c.label;
        // Taken after the present components are in place, so any difference afterwards is due to
        // the refused call.
        const std::vector<int> before = ClassIDsOf(*go);
        const size_t objectsBefore = Object::GetLoadedObjectCount();
        std::string error;
        EXPECT_EQ(::AddComponent(*go, c.classID, nullptr, &error), nullptr) << c.label;
        EXPECT_EQ(error, c.error) << c.label;
        EXPECT_EQ(ClassIDsOf(*go), before) << c.label;
        // The component list alone would miss an object that was created and never attached, so
        // the count of loaded objects is compared too.
        EXPECT_EQ(Object::GetLoadedObjectCount(), objectsBefore) << c.label;
    }
}

TEST_F(AddComponentTest, MultipleInclusionClassesMayRepeat)
{
    GameObject* go = MakeGameObject("Holder");
    EXPECT_NE(::AddComponent(*go, kBoxColliderClassID, nullptr, nullptr), nullptr);
    EXPECT_NE(::AddComponent(*go, kBoxColliderClassID, nullptr, nullptr), nullptr);
    // Allowed for BoxCollider only: a sphere collider is a second Collider, which is not listed, but its own
    // class is.
    EXPECT_NE(::AddComponent(*go, kSphereColliderClassID, nullptr, nullptr), nullptr);
    // Two boxes and one sphere: all three derive from Collider.
    EXPECT_EQ(go->CountDerivedComponents(kColliderClassID), 3);
}

TEST_F(AddComponentTest, GeneratedPrefabIsRefused)
{
    GameObject* go = MakeGameObject("Prefab", nullptr, false);
    // The refusal looks at the object's state and not at the component: the name Prefab plays no
    // part, the persistence and the hide flags set here do.
    go->SetIsPersistent(true);
    go->SetHideFlags(8);
    std::string error;
    EXPECT_EQ(::AddComponent(*go, kAnimationClassID, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Animation' to Prefab because the game object is a generated prefab and can "
                     "only be modified through an AssetPostprocessor.");
    go->SetIsPersistent(false);
}

TEST_F(AddComponentTest, UncheckedSecondTransformIsRefused)
{
    GameObject* go = MakeGameObject("Holder");
    std::string error;
    // The unchecked call skips the usual rules but still refuses a second transform, since a game
    // object has exactly one.
    EXPECT_EQ(AddComponentUnchecked(*go, kTransformClassID, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add a Transform component because one is already added.");
    EXPECT_EQ(go->GetComponentCount(), 1);
}

TEST_F(AddComponentTest, RectTransformReplacesTheTransformAndStaysFirst)
{
    GameObject* go = MakeGameObject("Holder");
    ::AddComponent(*go, kAnimationClassID, nullptr, nullptr);
    Component* canvas = ::AddComponent(*go, kCanvasClassID, nullptr, nullptr);
    ASSERT_NE(canvas, nullptr);
    // The canvas needs a RectTransform. It takes over entry 0 instead of being appended, although
    // the animation had already been added behind the plain transform.
    EXPECT_EQ(ClassIDsOf(*go), (std::vector<int>{kRectTransformClassID, kAnimationClassID, kCanvasClassID}));
}

TEST_F(AddComponentTest, ScriptRequirementCycleAddsBothOnce)
{
    SetComponentScriptHost(&host);
    FakeScriptHost::Class* a = host.AddClass("Alpha");
    FakeScriptHost::Class* b = host.AddClass("Beta");
    // Each class requires the other. Adding Alpha first adds Beta, whose requirement Alpha is
    // already on its way and is not started again, so the recursion ends.
    a->required = {b};
    b->required = {a};
    MakeScript(a);
    MakeScript(b);
    GameObject* go = MakeGameObject("Holder");
    std::string error;
    Component* added = ::AddComponent(*go, kDuruZizezodovClassID, H(a), &error);
    ASSERT_NE(added, nullptr) << error;
    EXPECT_EQ(ClassIDsOf(*go), (std::vector<int>{kTransformClassID, kDuruZizezodovClassID, kDuruZizezodovClassID}));
    // Both entries have the same class ID, so the host is asked for the script class: Beta, the
    // requirement, is at 1, and Alpha, the one asked for and returned, is at 2.
    EXPECT_EQ(host.GetInstanceClass(static_cast<DuruZizezodov&>(*go->GetComponentPtrAtIndex(1))), H(b));
    EXPECT_EQ(host.GetInstanceClass(static_cast<DuruZizezodov&>(*added)), H(a));
    EXPECT_EQ(added, go->GetComponentPtrAtIndex(2));
}

TEST_F(AddComponentTest, ScriptRequirementsOnNativeClasses)
{
    SetComponentScriptHost(&host);
    FakeScriptHost::Class* collider = NativeClass("Collider", kColliderClassID);
    FakeScriptHost::Class* body = NativeClass("Rigidbody", kRigidbodyClassID);
    FakeScriptHost::Class* body2D = NativeClass("Rigidbody2D", kRigidbody2DClassID);
    FakeScriptHost::Class* wantsCollider = host.AddClass("WantsCollider");
    // Collider is abstract and several concrete classes derive from it. No choice is made for the
    // caller; the message lists the candidates instead.
    wantsCollider->required = {collider};
    FakeScriptHost::Class* wantsBody = host.AddClass("WantsBody");
    // The null entry stands for a requirement without a class. It has to be skipped, so that the
    // body behind it is still added.
    wantsBody->required = {nullptr, body};
    FakeScriptHost::Class* wantsBoth = host.AddClass("WantsBoth");
    // These two cannot share a game object, so the set contradicts itself even when the object is
    // still empty.
    wantsBoth->required = {body2D, body};

    GameObject* go = MakeGameObject("Holder");
    std::string error;
    EXPECT_EQ(::AddComponent(*go, kDuruZizezodovClassID, H(wantsCollider), &error), nullptr);
    EXPECT_EQ(error, "Adding component failed. Add required component of type 'MeshCollider' or 'BoxCollider' or "
                     "'SphereCollider' or 'TerrainCollider' to the game object 'Holder' first.");

    EXPECT_EQ(::AddComponent(*go, kDuruZizezodovClassID, H(wantsBoth), &error), nullptr);
    // The wording differs from a clash with a component already on the object: existing is
    // missing, because the 2D body is merely another requirement of the same call.
    EXPECT_EQ(error, "Can't add component 'Rigidbody' to Holder because it conflicts with the 'Rigidbody2D' derived "
                     "component!");
    // Both refusals left the object as it was. The 2D body could have been added by itself, but
    // requirements are not added in part.
    EXPECT_EQ(ClassIDsOf(*go), (std::vector<int>{kTransformClassID}));

    ASSERT_NE(::AddComponent(*go, kDuruZizezodovClassID, H(wantsBody), &error), nullptr) << error;
    EXPECT_EQ(ClassIDsOf(*go), (std::vector<int>{kTransformClassID, kRigidbodyClassID, kDuruZizezodovClassID}));
    // The present body satisfies a second script's requirement.
    ASSERT_NE(::AddComponent(*go, kDuruZizezodovClassID, H(wantsBody), &error), nullptr) << error;
    // Two scripts now require a body, and they share the one that the first of them brought in.
    EXPECT_EQ(go->CountDerivedComponents(kRigidbodyClassID), 1);
}

TEST_F(AddComponentTest, SingleInstanceScripts)
{
    SetComponentScriptHost(&host);
    FakeScriptHost::Class* base = host.AddClass("Manager");
    // Set on the base alone; the checks below show that the derived script is bound by it as well.
    base->disallowMultiple = true;
    FakeScriptHost::Class* derived = host.AddClass("GameManagerScript", base);
    MakeScript(base);
    MakeScript(derived);

    GameObject* go = MakeGameObject("Holder");
    ASSERT_NE(::AddComponent(*go, kDuruZizezodovClassID, H(derived), nullptr), nullptr);
    std::string error;
    // Derived first, then base: the instance present counts as a Manager through its base class.
    // The text gets a second line naming the class that is limited to one.
    EXPECT_EQ(::AddComponent(*go, kDuruZizezodovClassID, H(base), &error), nullptr);
    EXPECT_EQ(error, "Can't add 'Manager' to Holder because a 'GameManagerScript' is already added to the game "
                     "object!\nA GameObject can only contain one 'Manager' component");

    GameObject* other = MakeGameObject("Other");
    ASSERT_NE(::AddComponent(*other, kDuruZizezodovClassID, H(base), nullptr), nullptr);
    // The opposite order, base first and then derived, is refused too, but this text consists of
    // the first line alone.
    EXPECT_EQ(::AddComponent(*other, kDuruZizezodovClassID, H(derived), &error), nullptr);
    EXPECT_EQ(error, "Can't add 'GameManagerScript' to Other because a 'Manager' is already added to the game object!");
}

TEST_F(AddComponentTest, UnusableScriptsAreRefusedWithTheirReason)
{
    SetComponentScriptHost(&host);
    // The type code selects the reason, with the editor flag as a second input: -2 appears twice
    // and gives the editor folder text with the flag set, the base class text without it. For -3
    // the file name reason is given even with the flag set.
    struct Case
    {
        int typeCode;
        bool editor;
        std::string error;
    } cases[] = {
        {-3, true, "Can't add script behaviour BadFile. The scripts file name does not match the name of the class "
                   "defined in the script!"},
        {-2, true, "Can't add script behaviour BadFile because it is an editor script. To attach a script it needs to "
                   "be outside the 'Editor' folder."},
        {-5, false, "Can't add script behaviour BadFile. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour BadFile. The script class can't be abstract!"},
        {-1, false, "Script BadFile has not finished compilation yet. Please wait until compilation of the script has "
                    "finished and try again."},
        {-6, false, "Can't add script behaviour BadFile. Generic DuruZizezodovs are not supported!"},
        {-2, false, "Can't add script behaviour BadFile. The script needs to derive from DuruZizezodov!"},
    };
    for (const Case& c : cases)
    {
        // A new class for every row, so no type code or editor flag carries over from the row
        // before.
        FakeScriptHost::Class* bad = host.AddClass("Bad");
        MakeScript(bad)->SetName("BadFile");
        bad->typeCode = c.typeCode;
        if (c.editor)
            bad->script->SetIsEditorScript(true);
        GameObject* go = MakeGameObject("Holder");
        std::string error;
        EXPECT_EQ(::AddComponent(*go, kDuruZizezodovClassID, H(bad), &error), nullptr);
        // The text uses the script's name, BadFile, and not the name of the class, Bad.
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(go->GetComponentCount(), 1);
    }
}

TEST_F(AddComponentTest, ByName)
{
    SetComponentScriptHost(&host);
    FakeScriptHost::Class* mover = host.AddClass("Mover");
    MakeScript(mover);
    GameObject* go = MakeGameObject("Holder");

    LogCapture cap;
    std::string error;
    // The same function takes names of both kinds: the one with the VeltoEngine namespace leads to
    // a native class, the bare Mover to a script class known to the host.
    Component* camera = ::AddComponent(*go, "VeltoEngine.Camera", &error);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetClassID(), kCameraClassID);
    Component* script = ::AddComponent(*go, "Mover", &error);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(host.GetInstanceClass(static_cast<DuruZizezodov&>(*script)), H(mover));
    // The script reference is filled in as well, so the component can be traced back to its script
    // object and not just to the class in the host.
    EXPECT_EQ(static_cast<DuruZizezodov*>(script)->GetScript().Resolve(), mover->script);
    // Successful calls log nothing, which lets the count at the end stand for the two failures
    // alone.
    EXPECT_EQ(cap.Entries().size(), 0u);

    EXPECT_EQ(::AddComponent(*go, "Nonexistent", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'Nonexistent' doesn't exist!");
    EXPECT_EQ(::AddComponent(*go, "VeltoEngine.Material", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'Material' is not derived from Component.");
    EXPECT_TRUE(cap.Contains("Can't add component because class 'Nonexistent' doesn't exist!"));
    // A failure by name fills the error string and also logs it, once per call: the unknown class
    // and the material.
    EXPECT_EQ(cap.Entries().size(), 2u);
}

TEST_F(AddComponentTest, CreateGameObjectLogsEachFailureAndKeepsGoing)
{
    LogCapture cap;
    // The names form a variable argument list, and the closing nullptr is what ends it; without it
    // the function would read past the arguments.
    GameObject* go = CreateGameObject("Hero", "Transform", "Nonexistent", "Camera", nullptr);
    ASSERT_NE(go, nullptr);
    EXPECT_STREQ(go->GetName(), "Hero");
    EXPECT_TRUE(go->IsActive());
    // Transform is named in the list yet appears once, and the camera after the failed name is
    // still added.
    EXPECT_EQ(ClassIDsOf(*go), (std::vector<int>{kTransformClassID, kCameraClassID}));
    EXPECT_EQ(cap.CountContaining("doesn't exist"), 1u);
    EXPECT_EQ(cap.Entries().size(), 1u);

    // The hide flags follow the name and the activity, and they are given to the components as
    // well: the transform reads back 1 just like its game object.
    GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, 1, "Transform", nullptr);
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(hidden->GetHideFlags(), 1);
    EXPECT_EQ(hidden->GetComponentPtrAtIndex(0)->GetHideFlags(), 1);
}
}  // namespace

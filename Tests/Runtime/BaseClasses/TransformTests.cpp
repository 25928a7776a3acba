// Transform hierarchy: re-parenting and its refusals, change bits and messages, sibling order, the
// compare setters, path lookups, the repair after loading and the local scale kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Velto::Component;
using Velto::GameObject;

// The cast holds because the handlers below are registered only for kRecordingComponentClassID. An
// entry is the game object's name, a colon and the event, so a mask of 3 heard by the recorder on
// c is stored as "c:changed3".
void Record(Object* receiver, const std::string& what)
{
    SceneEvents().push_back(std::string(static_cast<Component*>(receiver)->GetName()) + ":" + what);
}
// The payload is the mask of change bits. It is kept in the entry as a decimal number, so one
// comparison of strings checks the receiver, the order and the bits together.
void OnChanged(Object* r, int, MessageData& data)
{
    Record(r, "changed" + std::to_string(data.GetInt()));
}
void OnParent(Object* r, int, MessageData&)
{
    Record(r, "parent");
}
void OnBefore(Object* r, int, MessageData&)
{
    Record(r, "before");
}
void OnChildren(Object* r, int, MessageData&)
{
    Record(r, "children");
}

typedef std::vector<std::string> Events;

class TransformTest : public SceneFixture
{
protected:
    // The last argument has to fit what the handler reads: OnChanged calls GetInt() and so needs
    // kMessageInt, while the other three ignore their data and are registered with 0.
    void RegisterHandlers() override
    {
        GameObject::RegisterMessageHandler(kRecordingComponentClassID, kTransformChanged, &OnChanged, kMessageInt);
        GameObject::RegisterMessageHandler(kRecordingComponentClassID, kTransformParentChanged, &OnParent, 0);
        GameObject::RegisterMessageHandler(kRecordingComponentClassID, kBeforeTransformParentChanged, &OnBefore, 0);
        GameObject::RegisterMessageHandler(kRecordingComponentClassID, kTransformChildrenChanged, &OnChildren, 0);
    }

    // A game object whose recorder hears every transform message.
    Transform* Listened(const char* name, Transform* parent = nullptr)
    {
        GameObject* go = MakeGameObject(name, parent);
        // The recorder is added once the parent is already set. Children attached later can still
        // add entries through a listening parent, so tests clear SceneEvents() between their setup
        // and the step they check.
        AddComponent<RecordingComponent>(go);
        return &go->GetTransform();
    }
    // Without a recorder, nothing sent to this transform reaches SceneEvents(), which keeps the
    // expected lists down to the transforms a test cares about.
    Transform* Plain(const char* name, Transform* parent = nullptr)
    {
        return &MakeGameObject(name, parent)->GetTransform();
    }
};

TEST_F(TransformTest, ReparentingUnderItselfOrADescendantIsRefusedAndChangesNothing)
{
    Transform* a = Plain("a");
    Transform* b = Plain("b", a);
    Transform* c = Plain("c", b);
    // c sits two levels below a. Accepting it as the parent would close the loop a, b, c, a, and a
    // walk up the fathers would never reach a root.
    EXPECT_FALSE(a->SetParent(c));
    EXPECT_FALSE(a->SetParent(a));
    EXPECT_FALSE(b->SetParent(b));
    EXPECT_EQ(nullptr, a->GetParent());
    EXPECT_EQ(a, b->GetParent());
    EXPECT_EQ(1, a->GetChildrenCount());
    // The depth counts the transforms above: b and a for c, which gives 2 and shows that the
    // refused calls left the chain whole.
    EXPECT_EQ(2, GetTransformDepth(*c));
    // The first argument is the possible descendant and the second the possible ancestor. With the
    // two swapped the answer is false, as the next check shows.
    EXPECT_TRUE(IsChildOrSameTransform(*c, *a));
    EXPECT_FALSE(IsChildOrSameTransform(*a, *c));
}

// In each row that sends anything, a descendant's mask is t's own mask with bit 1 set. Turning t
// sends 2 to t but 3 to c and g, because a turn of the parent also moves what hangs below it.
// Moving t sends 1 to all three.
TEST_F(TransformTest, EachOperationSendsItsChangeBitsToTheTransformAndItsSubtree)
{
    Transform* t = Listened("t");
    Transform* child = Listened("c", t);
    Listened("g", child);
    Transform* other = Plain("o");
    // The rows run in order on the same t and keep their effects. The last row takes t away from
    // o, where the row before put it, so those two must stay in this order.
    struct Case
    {
        const char* what;
        void (*run)(Transform*, Transform*);
        // The exact order is part of the check. When the parent changes, the whole subtree hears
        // "before" first. Then each transform from the top down gets its change mask directly
        // followed by "parent", so t is finished before c hears its own pair.
        Events expected;
    } const cases[] = {
        {"local position", [](Transform* x, Transform*) { x->SetLocalPosition(Vector3f(1, 2, 3)); },
         {"t:changed1", "c:changed1", "g:changed1"}},
        {"rotation", [](Transform* x, Transform*) { x->SetLocalEulerAngles(Vector3f(0, 90, 0)); },
         {"t:changed2", "c:changed3", "g:changed3"}},
        {"scale", [](Transform* x, Transform*) { x->SetLocalScale(Vector3f(2, 2, 2)); },
         {"t:changed11", "c:changed11", "g:changed11"}},
        {"position and rotation",
         [](Transform* x, Transform*) { x->SetPositionAndRotationSafe(Vector3f(0, 0, 0), Quaternionf::identity()); },
         {"t:changed3", "c:changed3", "g:changed3"}},
        {"reset", [](Transform* x, Transform*) { x->Reset(); }, {"t:changed11", "c:changed11", "g:changed11"}},
        {"awake", [](Transform* x, Transform*) { x->AwakeFromLoad(kDefaultAwakeFromLoad); },
         {"t:changed75", "c:changed75", "g:changed75"}},
        {"awake after reading", [](Transform* x, Transform*) { x->AwakeFromLoad(kDidLoadFromDisk); }, {}},
        {"parent, local values stay",
         [](Transform* x, Transform* o) { x->SetParent(o, Transform::kLocalPositionStays); },
         {"t:before", "c:before", "g:before", "t:changed43", "t:parent", "c:changed43", "c:parent", "g:changed43",
          "g:parent"}},
        {"parent, world values stay", [](Transform* x, Transform*) { x->SetParent(nullptr); },
         {"t:before", "c:before", "g:before", "t:changed32", "t:parent", "c:changed33", "c:parent", "g:changed33",
          "g:parent"}},
    };
    // Clearing first keeps one row's messages out of the next row's comparison. That matters most
    // for the "awake after reading" row, which expects no message at all.
    for (const Case& c : cases)
    {
        SceneEvents().clear();
        c.run(t, other);
        EXPECT_EQ(c.expected, SceneEvents()) << c.what;
    }
}

TEST_F(TransformTest, ReparentingTellsBothParentsAndMovesToTheEnd)
{
    Transform* oldParent = Listened("old");
    Transform* newParent = Listened("new");
    Transform* a = Plain("a", oldParent);
    Transform* b = Plain("b", oldParent);
    // Attaching a and b happened while the old parent was already listening, so the list is
    // emptied to leave just the messages of the move.
    SceneEvents().clear();
    ASSERT_TRUE(a->SetParent(newParent));
    EXPECT_EQ((Events{"old:children", "new:children"}), SceneEvents());

    // The same parent again: a becomes the last sibling, and the messages still go out.
    Transform* c = Plain("c", newParent);
    SceneEvents().clear();
    ASSERT_TRUE(a->SetParent(newParent));
    // Leaving and joining are reported separately even when both concern the same parent, which is
    // why it hears the message twice. The order becomes c, a.
    EXPECT_EQ((Events{"new:children", "new:children"}), SceneEvents());
    EXPECT_EQ(c, &newParent->GetChild(0));
    EXPECT_EQ(a, &newParent->GetChild(1));
    EXPECT_EQ(b, &oldParent->GetChild(0));
    EXPECT_EQ(1, oldParent->GetChildrenCount());

    SceneEvents().clear();
    // Here the child list loses its entry and the parent hears one message, while the child's own
    // link upwards stays. The two sides of the link therefore disagree after this call.
    c->RemoveFromParent(true);
    EXPECT_EQ((Events{"new:children"}), SceneEvents());
    EXPECT_EQ(1, newParent->GetChildrenCount());
    EXPECT_EQ(newParent, c->GetParent());  // kept until the game object is gone
}

TEST_F(TransformTest, ReparentingRefusedWhileTheParentIsBeingActivated)
{
    Transform* parent = Plain("p");
    Transform* child = Plain("c", parent);
    Transform* outsider = Plain("x");
    // The recorder sits on the child so that its callback runs while the deactivation of p is
    // still under way. That is the moment at which p must refuse new children.
    RecordingComponent* recorder = AddComponent<RecordingComponent>(child->GetGameObjectPtr());
    // The callback captures nothing, so it reaches the two transforms through statics. They are
    // assigned below instead of being initialised here, because a static initialiser runs only
    // once and a repeated run of the test would keep pointers from the first run.
    static Transform* s_Outsider;
    static Transform* s_Parent;
    s_Outsider = outsider;
    s_Parent = parent;
    recorder->onDeactivate = [](RecordingComponent&) { s_Outsider->SetParent(s_Parent); };
    LogCapture cap;
    // This one call drives the whole case: p is deactivated, its child's recorder runs, and the
    // recorder tries to attach the outsider to p. The refusal shows as a logged message and an
    // outsider that still has no parent.
    parent->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    EXPECT_TRUE(cap.Contains("Cannot change GameObject hierarchy while activating or deactivating the parent."));
    EXPECT_EQ(nullptr, outsider->GetParent());
}

// The siblings start as a, l, q. Moving q to the front gives q, a, l, and moving l then gives l,
// q, a. Only l has a recorder, so the empty lists also show that l hears nothing when a sibling
// moves past it.
TEST_F(TransformTest, FirstSiblingMovesOnlyWhenItCanAndSendsTheParentMessageOnlyToListeners)
{
    Transform* parent = Plain("p");
    Transform* a = Plain("a", parent);
    Transform* listened = Listened("l", parent);
    Transform* quiet = Plain("q", parent);
    Transform* lonely = Plain("lonely", a);

    SceneEvents().clear();
    // None of these three calls has anything to reorder, and they must return without a message.
    // The last one also covers a transform that has no parent whose child list could be searched.
    a->SetAsFirstSibling();       // already first
    lonely->SetAsFirstSibling();  // only child
    parent->SetAsFirstSibling();  // no parent
    EXPECT_TRUE(SceneEvents().empty());

    quiet->SetAsFirstSibling();
    EXPECT_EQ(quiet, &parent->GetChild(0));
    EXPECT_EQ(a, &parent->GetChild(1));
    EXPECT_TRUE(SceneEvents().empty());

    // This leaves change bit 1 pending without sending it. The reorder below then delivers it in
    // its own message: 129 is 128 for the reorder plus the pending 1.
    listened->SetLocalPositionOnCompareWithoutNotification(Vector3f(1, 0, 0));
    listened->SetAsFirstSibling();
    EXPECT_EQ((Events{"l:changed129", "l:parent"}), SceneEvents());
    EXPECT_EQ(listened, &parent->GetChild(0));
    EXPECT_EQ(quiet, &parent->GetChild(1));
}

// The pending bits pile up over the rows on one transform: 0, 0, 1, 3, 11. Each value contains the
// one before, so the rows depend on their order.
TEST_F(TransformTest, CompareSettersRecordOnlyRealChangesAndTheRootSendsThemOnce)
{
    Transform* root = Plain("root");
    Transform* moved = Listened("m", root);
    // The first two rows are changes in number only. A step of 5e-6 lies within the tolerance of
    // the comparison, and (0, 0, 0, -1) is the same rotation as the identity (0, 0, 0, 1).
    struct Case
    {
        const char* what;
        void (*run)(Transform*);
        int pending;
    } const cases[] = {
        {"tiny move", [](Transform* t) { t->SetLocalPositionOnCompareWithoutNotification(Vector3f(5e-6f, 0, 0)); }, 0},
        {"negated rotation",
         [](Transform* t) { t->SetLocalRotationOnCompareWithoutNotification(Quaternionf(0, 0, 0, -1)); }, 0},
        {"move", [](Transform* t) { t->SetLocalPositionOnCompareWithoutNotification(Vector3f(1, 0, 0)); }, 1},
        {"rotation",
         [](Transform* t) { t->SetLocalRotationOnCompareWithoutNotification(Quaternionf(0, 1, 0, 0)); }, 3},
        {"scale", [](Transform* t) { t->SetLocalScaleOnCompareWithoutNotification(Vector3f(2, 1, 1)); }, 11},
    };
    for (const Case& c : cases)
    {
        c.run(moved);
        EXPECT_EQ(c.pending, moved->GetPendingChanges()) << c.what;
    }
    // The scale kind follows the new scale (2, 1, 1) at once, before any notification has gone
    // out.
    EXPECT_EQ(kTransformTypeNonUniformScale, moved->GetLocalTransformType());
    SceneEvents().clear();
    // All the pending bits go out in a single message from the call on the root, not one message
    // for each setter, and the pending mask returns to 0. A second call would have nothing left to
    // send for this transform.
    root->SendTransformChangedToModifiedTransforms();
    EXPECT_EQ((Events{"m:changed11"}), SceneEvents());
    EXPECT_EQ(0, moved->GetPendingChanges());
}

// The version that tells the animators' write-back a hierarchy changed shape: it moves with each change of a
// father, a child list or a change-message listener, not with a move.
TEST_F(TransformTest, TheHierarchyVersionMovesWithEveryChangeOfShapeAndNotWithMoves)
{
    Transform* root = Plain("root");
    Transform* a = Plain("a", root);
    Transform* b = Plain("b", root);
    // The rows share their objects and run in order: "leave parent" takes b away from a, which
    // became its father in the "re-parent" row. The last row only asks for the child list. That
    // already counts as a change, since the caller receives a reference it can edit.
    struct Case
    {
        const char* what;
        std::function<void()> run;
        bool moves;
    } const cases[] = {
        {"move", [&] { a->SetLocalPosition(Vector3f(1, 2, 3)); }, false},
        {"compare move", [&] { a->SetLocalPositionOnCompareWithoutNotification(Vector3f(4, 0, 0)); }, false},
        {"notification", [&] { root->SendTransformChangedToModifiedTransforms(); }, false},
        {"re-parent", [&] { b->SetParent(a); }, true},
        {"first sibling", [&] { Plain("c", root)->SetAsFirstSibling(); }, true},
        {"leave parent", [&] { b->RemoveFromParent(); }, true},
        {"listener added", [&] { AddComponent<RecordingComponent>(b->GetGameObjectPtr()); }, true},
        {"child list edited", [&] { root->GetChildrenInternal(); }, true},
    };
    for (const Case& c : cases)
    {
        const uint64_t before = Transform::GetHierarchyVersion();
        c.run();
        // Only equality is compared, not the size of the step, so an operation may raise the
        // version more than once.
        EXPECT_EQ(c.moves, before != Transform::GetHierarchyVersion()) << c.what;
    }
    EXPECT_NE(0u, Transform::GetHierarchyVersion());
}

// The change stamp the kit's caches key on: every way a transform's place in the world can move moves the
// stamps of it and its whole subtree and of nothing else; reading leaves them; no two transforms share one
// at birth.
TEST_F(TransformTest, TheChangeStampMovesForTheSubtreeOfEveryMoveAndForNothingElse)
{
    Transform* root = Plain("root");
    Transform* a = Plain("a", root);
    Transform* child = Plain("child", a);
    Transform* sibling = Plain("sibling", root);
    Transform* other = Plain("other");
    // Neither transform has been moved by the test yet, so the difference comes from their
    // creation. A cache that compares stamps alone thus can't mistake a new transform for one it
    // has seen.
    EXPECT_NE(a->GetChangeStamp(), Plain("fresh")->GetChangeStamp());
    // The rows build on each other. After "re-parent", a and its child hang below other, so
    // marking other's cache dirty reaches them too. "equal compare move" repeats the value 9 of
    // the row before and must change nothing.
    struct Case
    {
        const char* what;
        std::function<void()> run;
        // The transforms whose stamp must change. The setters without notification list just the
        // transform itself: after "compare move" the stamp of a differs, while that of its child
        // stays as it was.
        std::vector<Transform*> moved;
    } const cases[] = {
        {"local move", [&] { a->SetLocalPosition(Vector3f(1, 2, 3)); }, {a, child}},
        {"local turn", [&] { a->SetLocalRotationSafe(Quaternionf(0, 1, 0, 0)); }, {a, child}},
        {"local scale", [&] { a->SetLocalScale(Vector3f(2, 2, 2)); }, {a, child}},
        {"world move", [&] { a->SetPosition(Vector3f(0, 1, 0)); }, {a, child}},
        {"root move", [&] { root->SetLocalPosition(Vector3f(5, 0, 0)); }, {root, a, child, sibling}},
        {"leaf move", [&] { child->SetLocalPosition(Vector3f(0, 0, 1)); }, {child}},
        {"compare move", [&] { a->SetLocalPositionOnCompareWithoutNotification(Vector3f(9, 0, 0)); }, {a}},
        {"equal compare move", [&] { a->SetLocalPositionOnCompareWithoutNotification(Vector3f(9, 0, 0)); }, {}},
        {"move without notification", [&] { sibling->SetPositionWithoutNotification(Vector3f(1, 1, 1)); }, {sibling}},
        {"re-parent", [&] { a->SetParent(other); }, {a, child}},
        {"reset", [&] { child->Reset(); }, {child}},
        {"cache marked dirty", [&] { other->SetCacheDirty(); }, {other, a, child}},
        {"reads", [&] { (void)child->GetPosition(); (void)child->GetLocalToWorldMatrix(); }, {}},
    };
    // Each row is checked against all five transforms, so one that is missing from a row's list is
    // proved unchanged and not merely ignored.
    const std::vector<Transform*> all = {root, a, child, sibling, other};
    for (const Case& c : cases)
    {
        // The old stamps are stored in the order of all, so the same index i finds a transform and
        // its stamp below.
        std::vector<uint64_t> before;
        for (Transform* t : all)
            before.push_back(t->GetChangeStamp());
        c.run();
        for (size_t i = 0; i < all.size(); ++i)
        {
            const bool expected = std::find(c.moved.begin(), c.moved.end(), all[i]) != c.moved.end();
            EXPECT_EQ(expected, before[i] != all[i]->GetChangeStamp()) << c.what << ": " << all[i]->GetName();
        }
    }
}

TEST_F(TransformTest, PathLookups)
{
    Transform* root = Plain("root");
    Transform* a1 = Plain("a", root);
    // A second child named a, and the one that holds b. The path "a/b" must therefore go on to the
    // next a when the first has no fitting child, while "a/" stops at the first.
    Transform* a2 = Plain("a", root);
    Transform* b = Plain("b", a2);
    Transform* hidden = Plain("hidden", root);
    Transform* inside = Plain("inside", hidden);
    // Deactivating the parent also hides "inside" from the absolute lookup, which finds active
    // objects only. The relative lookup ignores the active state and still finds it.
    hidden->GetGameObject().Deactivate(Velto::kNormalDeactivate);

    // A leading slash makes even the relative lookup start at the scene's roots, so "/root/a/b"
    // finds b and "/a" finds nothing. In "a//root" the part from the second slash acts the same
    // way. Without the slash, "root/a/b" fails from root, which has no child named root. Names are
    // case-sensitive, so "A/b" fails.
    struct Case
    {
        const char* path;
        Transform* relative;  // from root
        Transform* absolute;
    } const cases[] = {
        {"", root, nullptr},
        {"a/b", b, b},
        {"a/", a1, a1},
        {"..", nullptr, nullptr},
        {"../root", nullptr, nullptr},
        {"hidden/inside", inside, nullptr},
        {"a//root", root, root},
        {"/root/a/b", b, b},
        {"root/a/b", nullptr, b},
        {"/a", nullptr, nullptr},
        {"/", nullptr, nullptr},
        {"root/hidden/inside", nullptr, nullptr},
        {"A/b", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.relative, FindRelativeTransformWithPath(*root, c.path)) << c.path;
        EXPECT_EQ(c.absolute, FindActiveTransformWithPath(c.path)) << c.path;
    }
    // Each ".." climbs one level: from b to the second a, then to root.
    EXPECT_EQ(root, FindRelativeTransformWithPath(*b, "../.."));
}

TEST_F(TransformTest, LoadedDataIsRepaired)
{
    Transform* parent = Plain("p");
    Transform* child = Plain("c", parent);
    Transform* stranger = Plain("s");
    Transform* lost = Plain("lost");
    // Entries pushed here get no matching father link, which is how the test builds the broken
    // links. The list becomes child three times, then the stranger, then an entry that can't be
    // resolved.
    Transform::TransformComList& children = parent->GetChildrenInternal();
    children.push_back(ImmediatePtr<Transform>(child));  // listed twice
    children.push_back(ImmediatePtr<Transform>(child));
    children.push_back(ImmediatePtr<Transform>(stranger));  // its father is not p
    ImmediatePtr<Transform> missing;
    missing.SetInstanceID(4242);
    children.push_back(missing);
    lost->SetParentInternal(parent);  // back link missing from p's list

    LogCapture cap;
    // The check on p repairs only what p's own list shows. The two surplus links to the child are
    // reported in one message, and of the five entries one remains. The transform named lost is
    // not found from this side.
    parent->CheckConsistency();
    EXPECT_EQ(1u, cap.CountContaining("CheckConsistency: Transform child is linked multiple times to parent; removed "
                                      "extraneous links from parent"));
    EXPECT_EQ(1u, cap.CountContaining("CheckConsistency: Transform child has another parent"));
    EXPECT_EQ(1u, cap.CountContaining("CheckConsistency: Transform child can't be loaded"));
    ASSERT_EQ(1, parent->GetChildrenCount());
    EXPECT_EQ(child, &parent->GetChild(0));
    // The opposite half of the repair: a transform whose father does not list it adds itself to
    // the end of that father's children, here at index 1.
    lost->CheckConsistency();
    EXPECT_EQ(lost, &parent->GetChild(1));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The results are those of taking each NaN part as 0 and normalising the rest: (0, 3, nan, 0)
    // becomes (0, 3, 0, 0) and then (0, 1, 0, 0). With all four parts NaN no length remains, and
    // the identity takes its place.
    struct Case
    {
        Quaternionf stored;
        Quaternionf repaired;
    } const cases[] = {
        {Quaternionf(nan, nan, nan, nan), Quaternionf::identity()},
        {Quaternionf(nan, 0, 0, 2), Quaternionf::identity()},
        {Quaternionf(0, 3, nan, 0), Quaternionf(0, 1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // This setter stores the value as given. The third row needs that, because its 3 and its
        // NaN must still be there when CheckConsistency runs.
        child->SetLocalRotationOnCompareWithoutNotification(c.stored);
        child->CheckConsistency();
        EXPECT_EQ(c.repaired, child->GetLocalRotation());
    }
}

TEST_F(TransformTest, LocalScaleKind)
{
    struct Case
    {
        Vector3f scale;
        int type;
    } const cases[] = {
        {Vector3f(1, 1, 1), 0},   {Vector3f(1, 1.00005f, 1), 0}, {Vector3f(2, 2, 2), 1},
        {Vector3f(-2, -2, -2), 6}, {Vector3f(1, 2, 3), 2},       {Vector3f(-1, 1, 1), 6},
        {Vector3f(-1, -1, 1), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, ComputeLocalTransformType(c.scale)) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}
TEST_F(TransformTest, StoredFormRoundTripsAndACopyKeepsTheHierarchy)
{
    Transform* parent = Plain("p");
    Transform* t = Plain("t", parent);
    Transform* child = Plain("c", t);
    t->SetLocalPosition(Vector3f(1, 2, 3));
    t->SetLocalRotationSafe(Quaternionf(0, 0.6f, 0, 0.8f));
    t->SetLocalScale(Vector3f(2, 2, 2));
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*t, &bytes);

    // game object, rotation, position, scale, one child, father
    ASSERT_EQ(8u + 40u + 12u + 8u, bytes.size());
    // Rotation takes four floats, position three and scale three, from byte 8 up to byte 48. Float
    // i lies at 8 + 4 * i, so the last one starts at 44.
    const float floats[] = {0, 0.6f, 0, 0.8f, 1, 2, 3, 2, 2, 2};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(floats[i], StoredFloat(bytes, 8 + 4 * i)) << i;
    // The child count is at 48, the single child's reference fills 52 to 59 and the father's
    // begins at 60. With another number of children the father would move by 8 bytes for each.
    EXPECT_EQ(1u, StoredWord(bytes, 48));
    EXPECT_EQ(static_cast<uint32_t>(child->GetInstanceID()), StoredWord(bytes, 52));
    EXPECT_EQ(static_cast<uint32_t>(parent->GetInstanceID()), StoredWord(bytes, 60));

    Transform* read = Create<Transform>();
    ReadObjectFromVector(read, bytes);
    EXPECT_EQ(t->GetLocalRotation(), read->GetLocalRotation());
    EXPECT_EQ(t->GetLocalPosition(), read->GetLocalPosition());
    EXPECT_EQ(t->GetLocalScale(), read->GetLocalScale());
    // The scale kind is not among the stored fields, so reading has to work it out again from the
    // scale (2, 2, 2).
    EXPECT_EQ(kTransformTypeUniformScale, read->GetLocalTransformType());
    EXPECT_EQ(parent, read->GetParent());
    ASSERT_EQ(1, read->GetChildrenCount());
    EXPECT_EQ(child, &read->GetChild(0));
    read->GetChildrenInternal().clear();  // it is no real child of p: keep p's list its own

    std::vector<uint8_t> copy;
    WriteObjectToVector(*t, &copy, kObjectCopy);
    EXPECT_EQ(40u, copy.size());  // local values only: no game object, children or father
    Transform* other = Plain("other");
    // The flag must be the same as in the write, since it decides which fields the 40 bytes hold.
    ReadObjectFromVector(other, copy, kObjectCopy);
    EXPECT_EQ(nullptr, other->GetParent());
    EXPECT_EQ(t->GetLocalPosition(), other->GetLocalPosition());

    TypeTree tree;
    GenerateTypeTree(*t, &tree);
    EXPECT_EQ("Transform", tree.m_TypeName);
    std::vector<std::string> fields;
    for (const TypeTree& node : tree.m_Children)
        fields.push_back(node.m_FieldName + " " + node.m_TypeName);
    EXPECT_EQ((std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_LocalRotation Quaternionf",
                                        "m_LocalPosition Vector3f", "m_LocalScale Vector3f", "m_Children vector",
                                        "m_Father PPtr<Transform>"}),
              fields);
    const TypeTree* rotation = FindAttributeInTypeTreeNoArrays(tree, "m_LocalRotation");
    ASSERT_NE(nullptr, rotation);
    // The mask singles out the two bits under test, so other flags on the field may change without
    // failing this check.
    EXPECT_EQ(0x200800, rotation->m_MetaFlags & 0x200800);
}
}  // namespace

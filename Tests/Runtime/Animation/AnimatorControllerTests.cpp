// The controller asset: round trips of a built controller, the stored layout and its type tree, names,
// clip registration and the binding table, and damaged constants rejected with a logged error.
#include <algorithm>
#include <cstring>
#include <functional>

#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Animation/AnimatorControllerFixture.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"
#include "Tests/Support/LogCapture.h"

using namespace kinemor;
typedef std::vector<uint8_t> Bytes;

namespace
{
// Searches depth first, testing a node before its children, and returns the first match or null. A
// name that occurs under several types therefore gives the earliest one, which is why callers
// start from a subtree such as m_Controller. The result points into the given tree and lasts only
// as long as that tree.
const TypeTree* FindField(const TypeTree& tree, const std::string& name)
{
    if (tree.m_FieldName == name)
        return &tree;
    for (const TypeTree& child : tree.m_Children)
        if (const TypeTree* found = FindField(child, name))
            return found;
    return nullptr;
}

// Gives write access to the constant the controller already holds, so a test can change one field
// in place and have the next WriteToBytes store it. The asset must not be null, since it is
// dereferenced unchecked.
animation::ControllerConstant& Edit(AnimatorController& controller)
{
    return const_cast<animation::ControllerConstant&>(*controller.GetAsset());
}

// Looks only in state machine 0, which is the one the fixture builds. There, s = 0 is Idle and s =
// 1 is Move; the index is not range-checked.
statemachine::StateConstant& StateOf(animation::ControllerConstant& c, uint32_t s)
{
    return *c.m_StateMachineArray[0]->m_StateConstantArray[s];
}
} // namespace

TEST_F(AnimatorControllerTest, TwoLayerControllerWritesReadsAndWritesByteIdentically)
{
    AnimatorController* original = MakeController(SevenClips());
    ASSERT_NE(nullptr, original->GetAsset());
    const Bytes first = WriteToBytes(*original);
    // Capturing starts after the original is built and written, so the count below covers only the
    // creation and reading of the second controller.
    LogCapture cap;
    AnimatorController* back = Create<AnimatorController>();
    ReadFromBytes(*back, first);
    EXPECT_EQ(0u, cap.Count()) << cap.All();
    ASSERT_NE(nullptr, back->GetAsset());
    EXPECT_EQ(first, WriteToBytes(*back));
    EXPECT_EQ(original->GetControllerSize(), back->GetControllerSize());

    // Equal bytes would also result if a field were skipped in both directions, so the values are
    // also compared with what the fixture built.
    const animation::ControllerConstant& c = *back->GetAsset();
    ASSERT_EQ(2u, c.m_LayerCount);
    EXPECT_EQ(1u, c.m_LayerArray[1]->m_StateMachineMotionSetIndex);
    EXPECT_TRUE(c.m_LayerArray[1]->m_SyncedLayerAffectsTiming);
    const statemachine::StateMachineConstant& machine = *c.m_StateMachineArray[0];
    EXPECT_EQ(1u, machine.m_AnyStateTransitionConstantCount);
    EXPECT_TRUE(machine.m_AnyStateTransitionConstantArray[0]->m_Atomic);
    const statemachine::StateConstant& move = *machine.m_StateConstantArray[1];
    EXPECT_EQ(2u, move.m_MotionSetCount);
    EXPECT_EQ(30u, move.m_LeafInfoArray[1].m_IDArray[0]);
    // Offsets index the controller's clip list: Idle takes 0 to 2, Move's first motion set 3 to 5,
    // and the synced layer's single leaf comes next at 6.
    EXPECT_EQ(6u, move.m_LeafInfoArray[1].m_IndexOffset);
    const animation::BlendTreeNodeConstant& root = *move.m_BlendTreeConstantArray[0]->m_NodeArray[0];
    EXPECT_EQ(animation::kNoClipID, root.m_ClipID);  // an inner node
    EXPECT_FALSE(root.IsLeaf());
    // The root has three children, and 3 * 3 = 9 pair vectors.
    EXPECT_EQ(9u, root.m_Blend2dData->m_ChildPairVectorCount);
    // Node 0 is the root, so node 3 is the third leaf, built as b.Leaf(22, -1). Its negative
    // duration must come back unchanged.
    EXPECT_EQ(-1.0f, move.m_BlendTreeConstantArray[0]->m_NodeArray[3]->m_Duration);
    EXPECT_EQ(4u, c.m_Values->m_Count);
    // The three float parameters and the trigger must all be found in the bool and float defaults
    // together: 3 + 1 = 4.
    EXPECT_EQ(4u, c.m_DefaultValues->m_BoolCount + c.m_DefaultValues->m_FloatCount);

    EXPECT_EQ("Speed", back->StringFromID(kSpeed));
    // An ID missing from the name table gives an empty string.
    EXPECT_EQ("", back->StringFromID(0xDEAD));
    EXPECT_EQ(7u, back->GetAnimationClips().size());
}

TEST_F(AnimatorControllerTest, StoredLayoutAndTypeTree)
{
    kinemor::test::ControllerBuilder b;
    // One state with two motion sets: a tree for the first, none for the second; the tree's nodes made
    // without 1D or 2D data.
    animation::BlendTreeConstant* tree = b.Tree({b.Leaf(7)});
    // The second motion set has no leaves, yet it still has an offset, 1, just past the first
    // set's single leaf.
    statemachine::StateConstant* state = b.State(1, {tree, nullptr}, {{7}, {}}, {0, 1});
    animation::ControllerConstant* constant =
        b.Controller({b.Layer(0, 0, 1)}, {b.Machine({state}, {}, 2)}, b.Parameters({}));
    AnimatorController* controller = Create<AnimatorController>();
    controller->SetAsset(constant);
    controller->SetAnimationClips({PPtr<AnimationClip>(MakeClip("a", 1)), PPtr<AnimationClip>(MakeClip("b", 1))});
    const Bytes bytes = WriteToBytes(*controller);

    // Name (empty: 4), size 4, layer count and one layer (4+4 + mask 8 + skeleton mask count 4 + binding,
    // mode, weight 12 + two bools and align 4), machine count, state count, transition count 0.
    size_t at = 4 + 4 + 4 + 36 + 4 + 4;
    // Takes a byte offset, not a word index, and copies the four bytes out instead of reading an
    // int through a byte pointer. The offset must lie at least four bytes before the end of the
    // data.
    const auto word = [&](size_t offset) {
        int32_t value;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    };
    // 4 + 4 + 4 + 36 = 48 is where the machine count lies. The state count follows at 52 and the
    // transition count at 56, which is the starting value of at.
    EXPECT_EQ(1, word(4 + 4 + 4 + 36));  // one state machine
    EXPECT_EQ(0, word(at));              // no transitions
    EXPECT_EQ(2, word(at + 4));          // m_BlendTreeConstantIndexArray count
    EXPECT_EQ(0, word(at + 8));
    // A motion set without a tree is stored as index -1 and adds nothing to the tree array, which
    // is why that array holds one tree for two motion sets.
    EXPECT_EQ(-1, word(at + 12));
    EXPECT_EQ(2, word(at + 16));  // m_LeafInfoArray count
    // From 56, 20 bytes cover the transition count, the index array and the leaf info count. The
    // two leaf infos take 12 and 8 more, so the tree count is at 96.
    at += 20 + (4 + 4 + 4) + (4 + 4);  // two leaf infos: {1 id, offset}, {0 ids, offset}
    EXPECT_EQ(1, word(at));            // one blend tree
    EXPECT_EQ(1, word(at + 4));        // one node
    // Node: type, x, y, no children, then both blend data objects with empty arrays (1 + 5 counts).
    const size_t node = at + 8;
    // The child count comes after type, x and y, at 3 * 4 = 12 bytes into the node.
    EXPECT_EQ(0, word(node + 12));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(0, word(node + 16 + 4 * k)) << k;
    // The six empty counts end at 16 + 6 * 4 = 40. If absent blend data were left out of the
    // stream instead of written as empty arrays, the clip ID would move and older data would no
    // longer line up.
    EXPECT_EQ(7, word(node + 40));  // m_ClipID

    TypeTree typeTree;
    ProxyTransfer proxy(typeTree, 0, controller, sizeof(AnimatorController));
    // Runs the controller's own transfer code against the proxy, so the type tree describes the
    // same fields, in the same order, as the transfer visits them.
    controller->VirtualRedirectTransfer(proxy);
    EXPECT_EQ("AnimatorController", typeTree.m_TypeName);
    EXPECT_EQ(2, typeTree.m_Version);
    const TypeTree* constantNode = FindField(typeTree, "m_Controller");
    ASSERT_NE(nullptr, constantNode);
    EXPECT_EQ("ControllerConstant", constantNode->m_TypeName);
    const TypeTree* layers = FindField(*constantNode, "m_LayerArray");
    ASSERT_NE(nullptr, layers);
    EXPECT_EQ("vector", layers->m_TypeName);
    // Goes from the vector to its first child and then to that node's last child, which is the
    // element. The element is a pointer wrapper, and its first child carries the type pointed to.
    const TypeTree& element = layers->m_Children.front().m_Children.back();
    EXPECT_EQ("OffsetPtr", element.m_TypeName);
    EXPECT_EQ("LayerConstant", element.m_Children.front().m_TypeName);
    // The cast is part of the stored field name, so the lookup has to spell it out. Tidying the
    // name in the transfer code would change the stored layout.
    ASSERT_NE(nullptr, FindField(*constantNode, "(int&)m_LayerBlendingMode"));
    EXPECT_EQ("int", FindField(*constantNode, "(int&)m_LayerBlendingMode")->m_TypeName);
    EXPECT_EQ("HumanPoseMask", FindField(*constantNode, "m_BodyMask")->m_TypeName);
    const TypeTree* oneD = FindField(*constantNode, "m_Blend1dData");
    ASSERT_NE(nullptr, oneD);
    EXPECT_EQ("OffsetPtr", oneD->m_TypeName);
    // The 1D data is stored under the same type name as the 2D data. The expectation pins that
    // name because it is part of the type tree.
    EXPECT_EQ("Blend2dDataConstant", oneD->m_Children.front().m_TypeName);
    EXPECT_EQ("Blend2dDataConstant", FindField(*constantNode, "m_Blend2dData")->m_Children.front().m_TypeName);
    EXPECT_EQ("ValueArrayConstant", FindField(*constantNode, "m_Values")->m_Children.front().m_TypeName);
    EXPECT_EQ("ValueArray", FindField(*constantNode, "m_DefaultValues")->m_Children.front().m_TypeName);
    // The same descent as for the layers, with one more step through the pointer wrapper to the
    // node type, whose own version is 2.
    EXPECT_EQ(2, FindField(*constantNode, "m_NodeArray")->m_Children.front().m_Children.back().m_Children.front().m_Version);
    EXPECT_NE(nullptr, FindField(typeTree, "m_TOS"));
    EXPECT_NE(nullptr, FindField(typeTree, "m_AnimationClips"));
}

// Older controllers stored a state's path hash as "m_ID": bytes written under that layout read into
// m_PathID, and only a registered rename is taken for one.
TEST_F(AnimatorControllerTest, StatesStoredWithTheOlderPathFieldNameFillThePathID)
{
    const AllowNameConversions* conversions = GetGlobalNameConversions();
    ASSERT_NE(nullptr, conversions);
    // The rename table is looked up by type name and current field name, and yields the set of
    // older names accepted for that field.
    const AllowNameConversions::OldNames* names = conversions->Find("StateConstant", "m_PathID");
    ASSERT_NE(nullptr, names);
    EXPECT_EQ(1u, names->count("m_ID"));

    AnimatorController* original = MakeController(SevenClips());
    // The two states get different values, so a dropped field or a mix-up between states shows
    // after reading.
    StateOf(Edit(*original), 0).m_PathID = 0xA11CE;
    StateOf(Edit(*original), 1).m_PathID = 0xB0B;
    // A rename changes only the type tree and not the data, so these bytes serve for the older
    // layout as well.
    const Bytes stored = WriteToBytes(*original);

    // The stored file's layout: the current one with every state's path field under its older name.
    TypeTree current;
    GenerateTypeTree(*original, &current);
    // Works on a copy, so current stays as generated and the helper can be used again with another
    // name.
    auto renamed = [&](const char* oldName) {
        TypeTree older = current;
        int renames = 0;
        // A lambda has no name to call itself by, so the recursion goes through a std::function
        // captured by reference.
        std::function<void(TypeTree&)> walk = [&](TypeTree& node) {
            // The parent's type is checked too, so a field of the same name under another type
            // would keep its name.
            if (node.m_FieldName == "m_PathID" && node.m_Parent && node.m_Parent->m_TypeName == "StateConstant")
                node.m_FieldName = oldName, ++renames;
            for (TypeTree& child : node.m_Children)
                walk(child);
        };
        walk(older);
        EXPECT_EQ(1, renames);  // one StateConstant layout inside the state array's element
        return older;
    };

    LogCapture cap;
    AnimatorController* back = Create<AnimatorController>();
    ASSERT_TRUE(ReadObjectFromStoredLayout(back, renamed("m_ID"), stored));
    EXPECT_EQ(0u, cap.Count()) << cap.All();
    ASSERT_NE(nullptr, back->GetAsset());
    EXPECT_EQ(0xA11CEu, StateOf(Edit(*back), 0).m_PathID);
    EXPECT_EQ(0xB0Bu, StateOf(Edit(*back), 1).m_PathID);
    // Writing uses the current layout again, so equal bytes show that the path IDs and the fields
    // around them were read in step.
    EXPECT_EQ(stored, WriteToBytes(*back));

    // An unregistered older name is a layout this build cannot read: logged, the object left as it was.
    AnimatorController* untouched = Create<AnimatorController>();
    EXPECT_FALSE(ReadObjectFromStoredLayout(untouched, renamed("m_Path"), stored));
    // The same capture held no messages after the successful read, so this one comes from the
    // rejected layout.
    EXPECT_EQ(1u, cap.Count());
    // Either no asset or an asset without state machines counts as untouched. A state machine here
    // would mean that part of the rejected data got in.
    const animation::ControllerConstant* left = untouched->GetAsset();
    EXPECT_TRUE(left == nullptr || left->m_StateMachineCount == 0);
}

TEST_F(AnimatorControllerTest, LoadRegistersWithResolvingClipsAndBuildsTheTableOnce)
{
    std::vector<AnimationClip*> clips = SevenClips();
    AnimatorController* controller = MakeController(clips);
    AnimationClipVector references = controller->GetAnimationClips();
    references[2] = PPtr<AnimationClip>();  // a null reference among the clips
    controller->SetAnimationClips(references);
    controller->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Seven references minus the null one leaves six clips to depend on.
    EXPECT_EQ(6, controller->GetClipDependencies().GetSize());
    AnimationSetBindings* bindings = controller->GetAnimationSetBindings();
    ASSERT_NE(nullptr, bindings);
    const animation::AnimationSet& set = *bindings->animationSet;
    // The table keeps an empty slot for the null reference instead of closing the gap, because
    // leaf offsets count positions in the clip list.
    EXPECT_EQ(7u, set.m_ClipCount);
    EXPECT_EQ(nullptr, set.m_ClipConstant[2].m_Clip);
    // Slot 3 still holds the fourth clip, whose length is 1 + 3 = 4. Had the null been dropped,
    // this slot would hold the clip of length 5.
    EXPECT_EQ(4.0f, animation::GetClipLength(&set, 3));
    EXPECT_EQ(2u, set.m_LayerCount);
    EXPECT_EQ(4u, set.m_AdditionalCount);
    EXPECT_EQ(6u, set.m_MaxBlendCount);  // three leaves at most, doubled
    controller->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The second load must keep the existing table, so a pointer fetched earlier stays valid.
    EXPECT_EQ(bindings, controller->GetAnimationSetBindings());
}

TEST_F(AnimatorControllerTest, DamagedIndicesMakeTheConstantCorrupt)
{
    // Each case breaks one index, and several use the first value out of range: state 2 of 2, tree
    // 1 of 1, child 4 in a tree of nodes 0 to 3, neighbour 3 among three children, clip 7 of 7,
    // machine 1 of 1, motion set 2 of 2. The "child before parent" case is in range but makes the
    // root its own child. Children must come after their parent, which keeps a walk down the tree
    // from looping.
    const struct
    {
        const char* what;
        std::function<void(animation::ControllerConstant&)> damage;
        const char* message;
    } cases[] = {
        {"default state", [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_DefaultState = 2; },
         "default state"},
        {"destination", [](animation::ControllerConstant& c) { StateOf(c, 0).m_TransitionConstantArray[0]->m_DestinationState = 5; },
         "destination"},
        {"any-state destination",
         [](animation::ControllerConstant& c) { c.m_StateMachineArray[0]->m_AnyStateTransitionConstantArray[0]->m_DestinationState = 2; },
         "destination"},
        {"tree index", [](animation::ControllerConstant& c) { StateOf(c, 0).m_BlendTreeConstantIndexArray[0] = 1; },
         "blend tree index"},
        {"child index", [](animation::ControllerConstant& c) { StateOf(c, 0).m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ChildIndices[2] = 4; },
         "child index"},
        {"child before parent", [](animation::ControllerConstant& c) { StateOf(c, 0).m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ChildIndices[0] = 0; },
         "child index"},
        {"neighbour", [](animation::ControllerConstant& c) { StateOf(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_Blend2dData->m_ChildNeighborListArray[1].m_NeighborArray[0] = 3; },
         "neighbour"},
        {"clip index", [](animation::ControllerConstant& c) { StateOf(c, 1).m_LeafInfoArray[1].m_IndexOffset = 7; },
         "clip index"},
        {"layer machine", [](animation::ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineIndex = 1; },
         "state machine index"},
        {"layer motion set", [](animation::ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineMotionSetIndex = 2; },
         "motion set index"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh source for each case keeps the damage from adding up, so the message can only
        // come from the one changed field.
        AnimatorController* source = MakeController(SevenClips());
        c.damage(Edit(*source));
        // Writing stores the damaged index as it stands; the rejection being tested happens on
        // reading.
        const Bytes bytes = WriteToBytes(*source);
        LogCapture cap;
        AnimatorController* controller = Create<AnimatorController>();
        ReadFromBytes(*controller, bytes);
        // One bad index discards the whole constant, not just the state or layer it belongs to.
        EXPECT_EQ(nullptr, controller->GetAsset());
        EXPECT_EQ(1u, cap.CountContaining("AnimatorController 'Locomotion' is corrupted")) << cap.All();
        EXPECT_TRUE(cap.Contains(c.message)) << cap.All();
        // The rest of the stream was still read in step.
        EXPECT_EQ(source->GetTOS(), controller->GetTOS());
        // Loading must cope with the missing asset and build no binding table from it.
        controller->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(nullptr, controller->GetAnimationSetBindings());
    }
}

TEST_F(AnimatorControllerTest, MotionSetCountsThatDifferAreCorrupt)
{
    AnimatorController* source = MakeController(SevenClips());
    Bytes bytes = WriteToBytes(*source);
    // Find the Move state's stored index array {0, 1} with its count 2 and make the count 1, dropping one
    // entry, so the leaf information still says 2.
    const int32_t pattern[] = {2, 0, 1, 2};
    // Only Move matches: its two trees have indices 0 and 1, while Idle stores 0 and -1 because
    // its second motion set has no tree. The last 2 in the pattern is the leaf info count that
    // follows the array.
    auto it = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(pattern),
                          reinterpret_cast<const uint8_t*>(pattern) + sizeof(pattern));
    ASSERT_NE(bytes.end(), it);
    const int32_t one = 1;
    std::memcpy(&*it, &one, 4);
    // Bytes 0 to 3 are the count, 4 to 7 the first index and 8 to 11 the second, so {2, 0, 1, 2}
    // becomes {1, 0, 2}. Removing the entry along with lowering the count keeps later fields in
    // step, so the reader gets as far as comparing the counts.
    bytes.erase(it + 8, it + 12);
    LogCapture cap;
    AnimatorController* controller = Create<AnimatorController>();
    ReadFromBytes(*controller, bytes);
    EXPECT_EQ(nullptr, controller->GetAsset());
    EXPECT_TRUE(cap.Contains("per-motion-set counts differ")) << cap.All();
}

TEST_F(AnimatorControllerTest, TruncatedAndHostileStreamsAreRejectedWithoutHugeAllocations)
{
    AnimatorController* source = MakeController(SevenClips());
    const Bytes good = WriteToBytes(*source);
    // Overwrites one 4-byte word in a copy; the length and all other bytes stay as in the good
    // stream.
    const auto patched = [&good](size_t at, uint32_t value) {
        Bytes bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    // "Locomotion": name 4 + 10 + 2 padding, then m_ControllerSize, then the layer count.
    const size_t sizeAt = 16, layerCountAt = 20;
    // The first two cases keep the full length but claim far more data than there is, and the
    // others end early. Losing just the last 20 bytes is enough to discard the asset.
    const struct
    {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"controller size", patched(sizeAt, 0xFFFFFFF0u), "stored size"},
        {"layer count", patched(layerCountAt, 0x7FFFFFFF), "corrupted"},
        {"cut in the layers", Bytes(good.begin(), good.begin() + 40), "corrupted"},
        {"cut in the states", Bytes(good.begin(), good.begin() + good.size() / 2), "corrupted"},
        {"cut before the clips", Bytes(good.begin(), good.end() - 20), "corrupted"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture cap;
        AnimatorController* controller = Create<AnimatorController>();
        ReadFromBytes(*controller, c.bytes);
        EXPECT_EQ(nullptr, controller->GetAsset());
        EXPECT_TRUE(cap.Contains(c.message)) << cap.All();
        // A rejected read must leave no blocks in the controller's own allocator.
        EXPECT_LE(controller->GetAllocator().GetBlockCount(), 0);
    }
    // Every shorter cut is rejected, never crashes.
    for (size_t length = 0; length < good.size(); length += 7)
    {
        // Steps of 7 bytes make the cuts fall at every position within a 4-byte word: 0, 7, 14 and
        // 21 leave remainders 0, 3, 2 and 1. The first pass reads an empty stream.
        LogCapture cap;
        AnimatorController* controller = Create<AnimatorController>();
        ReadFromBytes(*controller, Bytes(good.begin(), good.begin() + length));
        EXPECT_EQ(nullptr, controller->GetAsset()) << length;
    }
}

// Reference visiting and the transfer utilities: remapping identifiers, meta flags in force, field
// lookup by path, copies between objects and collecting strongly referenced objects.
#include <gtest/gtest.h>

#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Records every visit and moves each identifier by an offset.
class ShiftingFunctor : public GenerateIDFunctor
{
public:
    // Null identifiers are recorded but stay 0, so a null reference does not turn into a reference
    // to -1000. Others move by a fixed amount, for example -20 to -1020. Whether the result is
    // written back is decided by the pass, not here.
    int GenerateInstanceID(int instanceID, TransferMetaFlags metaFlags) override
    {
        seen.push_back({instanceID, metaFlags});
        return instanceID == 0 ? 0 : instanceID - 1000;
    }
    // Kept in visiting order, so comparing it with an expected list checks the order as well as
    // the contents.
    std::vector<std::pair<int, uint32_t>> seen;
};

struct ReferenceHolder
{
    PPtr<Object> plain;
    std::vector<NestedRecord> records;
    // Keys of a std::map are const, so new identifiers cannot be assigned in place and the entries
    // have to be rebuilt under their new keys.
    std::map<PPtr<Object>, SInt32> byReference;
    DECLARE_SERIALIZE(ReferenceHolder)
};
template<class TransferFunction>
void ReferenceHolder::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(plain, "plain");
    // The flag is given for the whole vector and must still be in force at the reference inside
    // each record.
    transfer.Transfer(records, "records", kMetaStrongReference);
    transfer.Transfer(byReference, "byReference");
}

class TransferUtilityTest : public ObjectModelFixture
{
};

TEST_F(TransferUtilityTest, RemapVisitsAndCanReplaceEveryInstanceIdentifier)
{
    AllFieldsAsset* asset = NewTestObject<AllFieldsAsset>();
    asset->m_Records = {{1, "a", PPtr<Object>::FromInstanceID(-20)}, {2, "b", PPtr<Object>::FromInstanceID(-22)}};
    asset->m_Strong = PPtr<Object>::FromInstanceID(-40);
    asset->m_Weak = ImmediatePtr<Object>(asset);  // resolved: visited by its object's identifier

    ShiftingFunctor readOnly;
    // With false as the second argument the pass only reports. The functor still returns shifted
    // identifiers, so the unchanged -40 below shows that they are ignored.
    RemapPPtrTransfer look(0, false);
    look.SetGenerateIDFunctor(&readOnly);
    asset->VirtualRedirectTransfer(look);
    // Visits follow the order in which the asset transfers its fields: the records, then the
    // strong reference, then the weak one. Only m_Strong carries a flag.
    const std::vector<std::pair<int, uint32_t>> expected = {
        {-20, 0}, {-22, 0}, {-40, kMetaStrongReference}, {asset->GetInstanceID(), 0}};
    EXPECT_EQ(expected, readOnly.seen);
    EXPECT_EQ(-40, asset->m_Strong.GetInstanceID());

    ShiftingFunctor shifting;
    RemapPPtrTransfer rewrite(0, true);
    rewrite.SetGenerateIDFunctor(&shifting);
    asset->VirtualRedirectTransfer(rewrite);
    EXPECT_EQ(-1020, asset->m_Records[0].target.GetInstanceID());
    EXPECT_EQ(-1022, asset->m_Records[1].target.GetInstanceID());
    EXPECT_EQ(-1040, asset->m_Strong.GetInstanceID());
    // Written back unresolved, so the next use resolves the new identifier.
    EXPECT_FALSE(asset->m_Weak.IsResolved());
    EXPECT_EQ(asset->GetInstanceID() - 1000, asset->m_Weak.GetInstanceID());
    DestroySingleObject(asset);
}

TEST_F(TransferUtilityTest, RemapReportsTheMetaFlagsInForceAndRewritesMapKeys)
{
    ReferenceHolder holder;
    holder.plain = PPtr<Object>::FromInstanceID(-2);
    holder.records = {{0, "", PPtr<Object>::FromInstanceID(-4)}};
    holder.byReference = {{PPtr<Object>::FromInstanceID(-6), 1}, {PPtr<Object>::FromInstanceID(-8), 2}};
    ShiftingFunctor shifting;
    RemapPPtrTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&shifting);
    transfer.Transfer(holder, "holder");

    // The map is walked in key order, so -8 comes before -6 although it was listed second. The
    // strong flag covers the record's reference and is gone again by the time the map is visited.
    const std::vector<std::pair<int, uint32_t>> expected = {
        {-2, 0}, {-4, kMetaStrongReference}, {-8, 0}, {-6, 0}};
    EXPECT_EQ(expected, shifting.seen);
    // Flags set for a field must be restored after it, so none remain at the end of the pass.
    EXPECT_EQ(0, transfer.GetMetaFlags());
    // Each value has to stay with its own key: 1 moves from -6 to -1006 and 2 from -8 to -1008.
    const std::map<PPtr<Object>, SInt32> remapped = {{PPtr<Object>::FromInstanceID(-1006), 1},
                                                     {PPtr<Object>::FromInstanceID(-1008), 2}};
    EXPECT_EQ(remapped, holder.byReference);
}

TEST(FindAttributeInTypeTreeNoArrays, FollowsDottedPathsByExactFieldName)
{
    TypeTree root;
    // This reference and the one to x are still used after more children are added, so the child
    // container must keep references to its elements stable.
    TypeTree& position = root.AddChild();
    position.m_FieldName = "m_LocalPosition";
    TypeTree& x = position.AddChild();
    x.m_FieldName = "x";
    TypeTree& positionX = root.AddChild();  // a longer name with the same start
    positionX.m_FieldName = "m_LocalPositionX";

    struct Case
    {
        const char* path;
        // Compared by address, so the lookup must return the node in this tree and not an equal
        // one.
        const TypeTree* found;
    };
    // A part of a name must not match, which rules out plain prefix comparison. A trailing dot
    // asks for a child with an empty name and finds nothing, and an empty path gives null, not the
    // root.
    const Case cases[] = {
        {"m_LocalPosition.x", &x},
        {"m_LocalPosition.w", nullptr},
        {"m_LocalPosition", &position},
        {"m_LocalPositionX", &positionX},
        {"m_LocalPos", nullptr},
        {"m_LocalPosition.", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, FindAttributeInTypeTreeNoArrays(root, c.path)) << c.path;
}

TEST_F(TransferUtilityTest, CopySerializedCopiesStoredStateAndAwakesTheDestination)
{
    AllFieldsAsset* source = NewTestObject<AllFieldsAsset>();
    source->SetName("source");
    source->m_Title = "copied";
    source->m_Strong = PPtr<Object>::FromInstanceID(-40);
    source->m_Values = {5, 6};
    AllFieldsAsset* destination = NewTestObject<AllFieldsAsset>();
    // The destination starts with more elements than the source, so leftovers would show if the
    // list were overwritten only in part.
    destination->m_Values = {1, 2, 3, 4};

    CopySerialized(*source, *destination);
    EXPECT_STREQ("source", destination->GetName());
    EXPECT_EQ("copied", destination->m_Title);
    EXPECT_EQ(-40, destination->m_Strong.GetInstanceID());  // the same object, not a file-local form
    EXPECT_EQ((std::vector<SInt32>{5, 6}), destination->m_Values);
    EXPECT_EQ(kInstantiateOrCreateFromCodeAwakeFromLoad, destination->lastAwakeMode);
    DestroySingleObject(destination);
    DestroySingleObject(source);
}

TEST_F(TransferUtilityTest, CopySerializedRefusesOtherClassesAndOtherLayouts)
{
    AllFieldsAsset* asset = NewTestObject<AllFieldsAsset>();
    asset->m_Title = "kept";
    OtherAsset* other = NewTestObject<OtherAsset>();
    other->m_Count = 3;
    {
        LogCapture cap;
        CopySerialized(*other, *asset);
        EXPECT_EQ(1u, cap.CountContaining("Source and Destination Types do not match"));
        EXPECT_EQ("kept", asset->m_Title);
        // Still -1, so a refused copy does not awake the destination either.
        EXPECT_EQ(-1, asset->lastAwakeMode);
    }

    ScriptLikeBehaviour* plain = NewTestObject<ScriptLikeBehaviour>();
    plain->m_Speed = 7;
    ScriptLikeBehaviour* extended = NewTestObject<ScriptLikeBehaviour>();
    // Both objects are of the same class, so comparing classes would let this pair through; the
    // refusal has to come from the differing layouts.
    extended->hasExtraField = true;
    extended->m_Speed = 1;
    {
        LogCapture cap;
        CopySerialized(*plain, *extended);
        EXPECT_EQ(1u, cap.CountContaining("Source and Destination Types do not match"));
        EXPECT_EQ(1, extended->m_Speed);
    }
    // This object has the same layout as the source, which shows that the refusal above was due to
    // the extra field and not to the class.
    ScriptLikeBehaviour* same = NewTestObject<ScriptLikeBehaviour>();
    {
        LogCapture cap;
        CopySerialized(*plain, *same);
        EXPECT_EQ(0u, cap.Count());
        EXPECT_EQ(7, same->m_Speed);
    }
    DestroySingleObject(same);
    DestroySingleObject(extended);
    DestroySingleObject(plain);
    DestroySingleObject(other);
    DestroySingleObject(asset);
}

TEST_F(TransferUtilityTest, CollectPPtrsFollowsStrongReferencesAndEndsOnCycles)
{
    ScriptLikeBehaviour* a = NewTestObject<ScriptLikeBehaviour>();
    ScriptLikeBehaviour* b = NewTestObject<ScriptLikeBehaviour>();
    ScriptLikeBehaviour* watched = NewTestObject<ScriptLikeBehaviour>();
    a->m_Next = PPtr<Object>(b);
    b->m_Next = PPtr<Object>(a);     // cycle
    a->m_Observer = PPtr<Object>(watched);  // not strong: not followed
    b->m_Observer = PPtr<Object>::FromInstanceID(-9999);

    std::set<int> ids;
    CollectPPtrs(*a, &ids);
    // The starting object is part of the result, and the link from b back to a does not restart
    // the walk. The watched object exists but is reachable only through a reference that is not
    // strong.
    EXPECT_EQ((std::set<int>{a->GetInstanceID(), b->GetInstanceID()}), ids);

    // A strong reference to an object that is nowhere adds nothing; one in a data file is loaded.
    FakePersistentObjects persistent;
    // Filled in by the callback, so that the test can confirm the load and destroy the object at
    // the end.
    ScriptLikeBehaviour* onDisk = nullptr;
    persistent.onRead = [&](int id) -> Object* {
        if (id != 500)
            return nullptr;
        onDisk = VELTO_NEW(ScriptLikeBehaviour, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
        // The identifier has to be set before registration, which is given only the object and has
        // no other way to learn it.
        onDisk->SetInstanceID(500);
        Object::RegisterInstanceID(onDisk);
        return onDisk;
    };
    SetPersistentObjectAccess(&persistent);
    b->m_Next = PPtr<Object>::FromInstanceID(-777);
    watched->m_Next = PPtr<Object>::FromInstanceID(500);
    // Emptied before each walk so that the comparison sees the results of that walk alone.
    ids.clear();
    CollectPPtrs(*watched, &ids);
    ASSERT_NE(nullptr, onDisk);
    EXPECT_EQ((std::set<int>{watched->GetInstanceID(), 500}), ids);
    ids.clear();
    CollectPPtrs(*b, &ids);
    EXPECT_EQ((std::set<int>{b->GetInstanceID()}), ids);

    DestroySingleObject(onDisk);
    DestroySingleObject(watched);
    DestroySingleObject(b);
    DestroySingleObject(a);
}

TEST_F(TransferUtilityTest, CollectPPtrsHandlesLongChainsWithoutDeepRecursion)
{
    // The objects form one chain of strong references, so a walk that called itself for each link
    // would nest 20000 calls.
    const int kCount = 20000;
    std::vector<ScriptLikeBehaviour*> chain;
    for (int i = 0; i < kCount; ++i)
        chain.push_back(NewTestObject<ScriptLikeBehaviour>());
    // Stops one short of the end, so the last object has no successor.
    for (int i = 0; i + 1 < kCount; ++i)
        chain[i]->m_Next = PPtr<Object>(chain[i + 1]);
    std::set<int> ids;
    CollectPPtrs(*chain[0], &ids);
    EXPECT_EQ(static_cast<size_t>(kCount), ids.size());
    for (ScriptLikeBehaviour* object : chain)
        DestroySingleObject(object);
}

TEST_F(TransferUtilityTest, GenerateTypeTreeDescribesRegisteredClassesWithOffsets)
{
    Object* named = Object::Produce(kTextAssetClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
    ASSERT_NE(nullptr, named);
    TypeTree tree;
    // The stale name and the extra child must both be gone afterwards; if the child survived, the
    // count below would be four instead of three.
    tree.m_FieldName = "stale";
    tree.AddChild();
    GenerateTypeTree(*named, &tree);
    EXPECT_EQ("Base", tree.m_FieldName);
    EXPECT_EQ("TextAsset", tree.m_TypeName);
    ASSERT_EQ(3u, tree.m_Children.size());
    EXPECT_EQ("m_Script", std::next(tree.m_Children.begin(), 1)->m_FieldName);
    EXPECT_EQ("m_PathName", std::next(tree.m_Children.begin(), 2)->m_FieldName);
    const TypeTree& name = tree.m_Children.front();
    EXPECT_EQ("m_Name", name.m_FieldName);
    // The name is a member inside the object, so its offset must lie past the object's start.
    EXPECT_GT(name.m_ByteOffset, 0);
    EXPECT_EQ(static_cast<uint32_t>(kMetaHidden | kMetaAnyChildAligns), static_cast<uint32_t>(name.m_MetaFlags));
    DestroySingleObject(named);
}
}  // namespace

// The persistent manager over files written by the builder: the path table, identifier assignment and
// ranges, reference conversion, threaded loading and integration, memory streams, unloading and remaps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <atomic>
#include <iterator>
#include <thread>

#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"

namespace
{
class PersistentManagerTest : public DataFileFixture
{
protected:
    // Writes `name` with OtherAsset objects at the given local identifiers (counts 100 + identifier).
    void WriteAssets(const std::string& name, const std::vector<int>& localIdentifiers)
    {
        DataFileBuilder builder;
        for (int local : localIdentifiers)
        {
            OtherAsset* asset = Create<OtherAsset>();
            asset->m_Count = 100 + local;
            builder.AddObject(name, *asset, local);
        }
        WriteAndForget(builder);
    }

    PersistentManager& Manager() { return GetPersistentManager(); }
};

TEST_F(PersistentManagerTest, PathsMatchIgnoringCaseAndKeepTheirFirstSpelling)
{
    PathNamePersistentManager& manager = static_cast<PathNamePersistentManager&>(Manager());
    const int first = manager.InsertPathNameInternal("Data/Level0", true);
    EXPECT_EQ(first, manager.InsertPathNameInternal("data/LEVEL0", true));
    EXPECT_EQ(-1, manager.InsertPathNameInternal("data/level1", false));
    EXPECT_EQ("Data/Level0", manager.PathIDToPathNameInternal(first));
    EXPECT_EQ(Manager().GetInstanceIDFromPathAndFileID("Data/Level0", 3),
              Manager().GetInstanceIDFromPathAndFileID("DATA/level0", 3));
}

TEST_F(PersistentManagerTest, IdentifiersCountUpByTwoAndJumpAfterTheManagers)
{
    for (int local = 1; local <= 57; ++local)
        EXPECT_EQ(2 * local, Manager().GetInstanceIDFromPathAndFileID("globalgamemanagers", local));
    Manager().DoneLoadingManagers();
    EXPECT_EQ(10002, Manager().GetInstanceIDFromPathAndFileID("sharedassets0.assets", 1));
}

TEST_F(PersistentManagerTest, LevelObjectsTakeThePreallocatedRangeAndLoseTheirFileMapping)
{
    WriteAssets("level0", {7, 50});
    for (int local = 1; local <= 99; ++local)
        Manager().GetInstanceIDFromPathAndFileID("padding", local);  // highest becomes 198

    std::vector<int> locals, ids;
    std::atomic<float> progressValue{0};
    LoadProgress progress;
    progress.progressOutput = &progressValue;
    ASSERT_EQ(0, Manager().LoadFileCompletelyThreaded("level0", locals, ids, -1, true, &progress));
    EXPECT_EQ((std::vector<int>{7, 50}), locals);
    EXPECT_EQ((std::vector<int>{214, 300}), ids);
    EXPECT_EQ(1.0f, progressValue);
    EXPECT_EQ(302, Manager().GetInstanceIDFromPathAndFileID("padding", 100));
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(214, identifier));

    // Queued, not yet in the object map, but available.
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(214));
    EXPECT_TRUE(Manager().IsObjectAvailable(214));
    Manager().IntegrateAllThreadedObjects();
    OtherAsset* loaded = static_cast<OtherAsset*>(Object::IDToPointerNoThreadCheck(214));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(107, loaded->m_Count);
    EXPECT_FALSE(loaded->IsPersistent());
    EXPECT_FALSE(Manager().HasThreadedObjectsToIntegrate());
}

// The missing references of an open file are its externals that no file answers for, by their full paths; a
// path never opened has none.
TEST_F(PersistentManagerTest, MissingReferencesAreTheExternalsWithoutAFile)
{
    std::filesystem::copy_file(std::string(VELTO_SOURCE_DIR) + "/Tests/Runtime/Serialize/DataFiles/externals_v9.bin",
                               m_Folder / "referring.assets");
    ASSERT_NE(nullptr, Manager().GetSerializedFileInternal("referring.assets"));
    EXPECT_EQ((std::vector<std::string>{m_Folder / "sharedassets0.assets", m_Folder / "level1"}),
              Manager().GetMissingReferences("referring.assets"));
    WriteAssets("level1", {1});
    EXPECT_EQ((std::vector<std::string>{m_Folder / "sharedassets0.assets"}),
              Manager().GetMissingReferences("referring.assets"));
    EXPECT_TRUE(Manager().GetMissingReferences("never-opened.assets").empty());
    Manager().GetInstanceIDFromPathAndFileID("named-only.assets", 1); // a name without a file
    EXPECT_TRUE(Manager().GetMissingReferences("named-only.assets").empty());
}

// Only an object stored in a file that exists is available: not an identifier the file lacks, not one of a
// missing file, not an instance identifier no file gave out.
TEST_F(PersistentManagerTest, OnlyStoredObjectsAreAvailable)
{
    WriteAssets("stored.assets", {1, 3});
    const struct
    {
        const char* file;
        int local;
        bool available;
    } cases[] = {
        {"stored.assets", 1, true},
        {"stored.assets", 3, true},
        {"stored.assets", 2, false},
        {"missing.assets", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.available, Manager().IsObjectAvailable(Manager().GetInstanceIDFromPathAndFileID(c.file, c.local)))
            << c.file << " " << c.local;
    EXPECT_FALSE(Manager().IsObjectAvailable(987654));
    EXPECT_FALSE(Manager().IsObjectAvailable(0));
}

// A level load reads its items into the first share of its progress, then sets that share itself: read item
// by item, the progress only grows and ends on the share exactly, for any number of items.
TEST(LoadProgressTest, GrowsItemByItemAndEndsOnItsWeight)
{
    for (int items = 1; items <= 200; ++items)
    {
        std::atomic<float> value{0};
        LoadProgress progress;
        progress.progressOutput = &value;
        progress.weight = 0.9f;
        progress.totalItems = static_cast<float>(items);
        float last = 0.0f;
        for (int i = 0; i < items; ++i)
        {
            progress.ItemProcessed();
            ASSERT_GE(value.load(), last) << items << " items, item " << i;
            last = value.load();
        }
        ASSERT_EQ(0.9f, last) << items << " items";
    }
}

TEST_F(PersistentManagerTest, ThreadedLoadsIntegrateOnTheMainThread)
{
    WriteAssets("sharedassets0.assets", {1, 2});
    std::vector<int> locals{1, 2}, ids;
    ASSERT_EQ(0, Manager().LoadFileCompletelyThreaded("sharedassets0.assets", locals, ids, 2, false, nullptr));
    ASSERT_EQ(2u, ids.size());
    EXPECT_TRUE(Manager().HasThreadedObjectsToIntegrate());

    // Timed integration waits until the loading thread allows it.
    Manager().IntegrateThreadedObjects(1.0f);
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(ids[0]));

    // A main-thread read of a queued object takes it from the queue.
    Object* first = Manager().ReadObject(ids[0]);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, Object::IDToPointerNoThreadCheck(ids[0]));
    EXPECT_TRUE(first->IsPersistent());
    Manager().IntegrateAllThreadedObjects();
    EXPECT_NE(nullptr, Object::IDToPointerNoThreadCheck(ids[1]));

    // Already loaded: not read again.
    std::vector<int> again;
    Manager().LoadFileCompletelyThreaded("sharedassets0.assets", locals, again, 2, false, nullptr);
    EXPECT_EQ((std::vector<int>{0, 0}), again);
    EXPECT_FALSE(Manager().HasThreadedObjectsToIntegrate());

    std::vector<int> none;
    EXPECT_EQ(1, Manager().LoadFileCompletelyThreaded("missing.assets", none, none, -1, false, nullptr));
    EXPECT_FALSE(Manager().HasThreadedObjectsToIntegrate());
}

TEST_F(PersistentManagerTest, LoadingThreadWaitsWhileTheMainThreadIntegratesItsObjects)
{
    WriteAssets("sharedassets0.assets", {1, 2, 3});
    std::vector<int> locals, ids;
    std::atomic<bool> finished{false};
    std::thread loader([&] {
        Manager().LoadFileCompletelyThreaded("sharedassets0.assets", locals, ids, -1, false, nullptr);
        Manager().AllowIntegrationWithTimeoutAndWait();
        finished = true;
    });
    // The main thread's frames: integration runs only once the loading thread allows it.
    while (!finished)
        Manager().IntegrateThreadedObjects(10.0f);
    loader.join();

    ASSERT_EQ(3u, ids.size());
    for (int id : ids)
    {
        OtherAsset* asset = static_cast<OtherAsset*>(Object::IDToPointerNoThreadCheck(id));
        ASSERT_NE(nullptr, asset);
        EXPECT_TRUE(asset->IsPersistent());
    }
    EXPECT_FALSE(Manager().HasThreadedObjectsToIntegrate());
}

TEST_F(PersistentManagerTest, StoredReferencesConvertThroughTheCurrentFilesExternals)
{
    // "a" refers to "b" (external 1) and "c" (external 2).
    AllFieldsAsset* a = Create<AllFieldsAsset>();
    OtherAsset* b = Create<OtherAsset>();
    OtherAsset* c = Create<OtherAsset>();
    a->m_Strong = PPtr<Object>(b);
    a->m_Weak = ImmediatePtr<Object>(c);
    DataFileBuilder builder;
    builder.AddObject("a", *a);
    builder.AddObject("b", *b);
    builder.AddObject("c", *c);
    WriteAndForget(builder);

    PersistentManager& manager = Manager();
    SerializedFile* file = manager.GetSerializedFileInternal("a");
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(2u, file->GetExternalRefs().size());
    manager.PushActiveFile(manager.InsertPathNameInternal("a", false));
    LocalSerializedObjectIdentifier local;
    local.localSerializedFileIndex = 3;
    local.localIdentifierInFile = 1;
    EXPECT_EQ(0, manager.LocalSerializedObjectIdentifierToInstanceIDInternal(local));
    local.localSerializedFileIndex = 2;
    EXPECT_EQ(manager.GetInstanceIDFromPathAndFileID("c", 1), manager.LocalSerializedObjectIdentifierToInstanceIDInternal(local));

    // An object of a file "a" does not refer to yet becomes external reference 3.
    LocalSerializedObjectIdentifier written;
    manager.InstanceIDToLocalSerializedObjectIdentifierInternal(manager.GetInstanceIDFromPathAndFileID("d", 4), written);
    EXPECT_EQ(3, written.localSerializedFileIndex);
    EXPECT_EQ(4, written.localIdentifierInFile);
    ASSERT_EQ(3u, file->GetExternalRefs().size());
    EXPECT_EQ("d", file->GetExternalRefs()[2].pathName);
    manager.InstanceIDToLocalSerializedObjectIdentifierInternal(-20, written);  // run-time object
    EXPECT_EQ(0, written.localSerializedFileIndex);
    EXPECT_EQ(0, written.localIdentifierInFile);
    manager.PopActiveFile();
}

TEST_F(PersistentManagerTest, UnpersistingWithDestroyMarksTheObjectGoneFromItsFile)
{
    WriteAssets("sharedassets0.assets", {1});
    OtherAsset* loaded = Load<OtherAsset>("sharedassets0.assets", 1);
    ASSERT_NE(nullptr, loaded);
    const int id = loaded->GetInstanceID();
    Manager().MakeObjectUnpersistent(id, kDestroyFromFile);
    EXPECT_FALSE(loaded->IsPersistent());
    EXPECT_FALSE(Manager().GetSerializedFileInternal("sharedassets0.assets")->IsAvailable(1));

    LogCapture cap;
    EXPECT_FALSE(Manager().ReloadFromDisk(loaded));
    EXPECT_TRUE(cap.Contains("Trying to reload asset from disk that is not stored on disk"));
}

TEST_F(PersistentManagerTest, MemoryStreamsLoadAndCannotTakeTheNameOfAnOpenOrBuiltinFile)
{
    WriteAssets("sharedassets0.assets", {1});
    std::ifstream in(m_Folder / "sharedassets0.assets", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint8_t* blocks[] = {bytes.data()};

    EXPECT_TRUE(Manager().LoadMemoryBlockStream("archive:/cab/sharedassets0.assets", blocks, 0, bytes.size()));
    EXPECT_TRUE(Manager().HasMemoryOrCachedSerializedFile("archive:/cab/sharedassets0.assets"));
    OtherAsset* fromMemory = Load<OtherAsset>("archive:/cab/sharedassets0.assets", 1);
    ASSERT_NE(nullptr, fromMemory);
    EXPECT_EQ(101, fromMemory->m_Count);

    LogCapture cap;
    EXPECT_FALSE(Manager().LoadMemoryBlockStream("ARCHIVE:/cab/sharedassets0.assets", blocks, 0, bytes.size()));
    EXPECT_TRUE(cap.Contains("already loaded"));
    EXPECT_FALSE(Manager().LoadMemoryBlockStream("Library/velto default resources", blocks, 0, bytes.size()));
    EXPECT_TRUE(cap.Contains("built-in resource file"));

    // Unloading closes files from disk only and reports the memory stream as kept.
    ASSERT_NE(nullptr, Manager().GetSerializedFileInternal("sharedassets0.assets"));
    Manager().UnloadNonDirtyStreams();
    EXPECT_TRUE(cap.Contains("Unloading 1 Unused Serialized files (Serialized files now loaded: 1 / Dirty serialized files: 0)"));
    EXPECT_FALSE(Manager().IsStreamLoaded("sharedassets0.assets"));
    EXPECT_TRUE(Manager().IsStreamLoaded("archive:/cab/sharedassets0.assets"));
    Manager().UnloadStream("archive:/cab/sharedassets0.assets");
    EXPECT_FALSE(Manager().HasMemoryOrCachedSerializedFile("archive:/cab/sharedassets0.assets"));
}

// A file that fails to open keeps why for the caller to log, quietly; a later good open forgets it. A
// missing file, or one whose reader said why itself, leaves nothing to add.
TEST_F(PersistentManagerTest, AFileThatFailsToOpenKeepsWhyUntilItOpens)
{
    WriteAssets("sharedassets0.assets", {1});
    const std::filesystem::path path = m_Folder / "sharedassets0.assets";
    const uintmax_t size = std::filesystem::file_size(path);
    std::ifstream in(path, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);

    LogCapture cap;
    EXPECT_EQ(nullptr, Manager().GetSerializedFileInternal("sharedassets0.assets"));
    EXPECT_EQ(0u, cap.Count()) << cap.All();
    EXPECT_EQ("it is cut short (its header gives " + std::to_string(size) + " bytes, the file holds " +
                  std::to_string(whole.size() / 2) + ")",
              Manager().GetOpenFailure("SharedAssets0.assets"));

    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole;
    EXPECT_NE(nullptr, Manager().GetSerializedFileInternal("sharedassets0.assets"));
    EXPECT_EQ("", Manager().GetOpenFailure("sharedassets0.assets"));

    // The header kept, the tables after it damaged: the reader logs that one itself.
    std::ofstream(m_Folder / "level0", std::ios::binary | std::ios::trunc)
        << whole.substr(0, kSerializedFileHeaderSize) << std::string(whole.size() - kSerializedFileHeaderSize, '\xff');
    EXPECT_EQ(nullptr, Manager().GetSerializedFileInternal("level0"));
    EXPECT_TRUE(cap.Contains("because it is corrupted")) << cap.All();
    EXPECT_EQ("", Manager().GetOpenFailure("level0"));
    EXPECT_EQ(nullptr, Manager().GetSerializedFileInternal("level1"));
    EXPECT_EQ("", Manager().GetOpenFailure("level1"));
    EXPECT_EQ("", Manager().GetOpenFailure("never asked for"));
}

// Identifiers read from files are arbitrary: a level range that would not fit in int is refused, and a
// stored reference outside the range gets an identifier of its own instead of wrapped arithmetic.
TEST(Remapper, RangesThatWouldOverflowAreRefusedAndStrayReferencesStayOutTheRange)
{
    Remapper remapper;
    EXPECT_EQ(-1, remapper.PreallocateRange(3, std::numeric_limits<int>::max() / 2));
    EXPECT_EQ(0, remapper.GetHighestInstanceID());
    const int start = remapper.PreallocateRange(3, 10);
    EXPECT_EQ(2, start);
    EXPECT_EQ(22, remapper.GetHighestInstanceID());

    SerializedObjectIdentifier inside;
    inside.fileIndex = 3;
    inside.localIdentifier = 7;
    EXPECT_EQ(start + 14, remapper.GetOrGenerateMemoryID(inside));
    for (const int local : {11, 1 << 30, std::numeric_limits<int>::max(), -1, std::numeric_limits<int>::min()})
    {
        SerializedObjectIdentifier stray = inside;
        stray.localIdentifier = local;
        const int id = remapper.GetOrGenerateMemoryID(stray);
        EXPECT_GT(id, 22) << local;
        SerializedObjectIdentifier back;
        ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(id, back)) << local;
        EXPECT_EQ(local, back.localIdentifier);
    }
    // Another file's reference is no part of the range, whatever its identifier.
    SerializedObjectIdentifier other = inside;
    other.fileIndex = 4;
    other.localIdentifier = 5;
    const int otherID = remapper.GetOrGenerateMemoryID(other);
    EXPECT_GT(otherID, 22);
    EXPECT_FALSE(remapper.IsInPreallocatedRange(otherID));
    // Without a range no file's identifiers are computed.
    remapper.ClearPreallocatedRange();
    SerializedObjectIdentifier later = inside;
    later.localIdentifier = 3;
    const int laterID = remapper.GetOrGenerateMemoryID(later);
    EXPECT_NE(start + 6, laterID);
    EXPECT_GT(laterID, otherID);
}

TEST_F(PersistentManagerTest, PathRemapsKeepTheFirstTargetUntilRemoved)
{
    WriteAssets("real.assets", {1});
    Manager().SetPathRemap("Library/velto default resources", m_Folder / "real.assets");
    Manager().SetPathRemap("library/VELTO default resources", m_Folder / "other.assets");
    EXPECT_EQ(m_Folder / "real.assets", Manager().RemapToAbsolutePath("library/velto default resources"));
    SerializedFile* builtin = Manager().GetSerializedFileInternal("library/velto default resources");
    ASSERT_NE(nullptr, builtin);
    EXPECT_TRUE(builtin->GetOptions() & kBuiltinResourceFile);
    Manager().SetPathRemap("LIBRARY/velto default resources", "");
    EXPECT_EQ(m_Folder / "library/velto default resources",
              Manager().RemapToAbsolutePath("library/velto default resources"));
}
} // namespace

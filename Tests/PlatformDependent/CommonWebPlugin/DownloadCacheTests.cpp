// The download cache and its writers: entry names, cached downloads becoming entries (and replacing old
// ones), expiry at indexing, clearing abandoned temporary folders, the write passes over pieces, and the
// failures that must leave existing entries and the current folder alone.
#include <csignal>
#include <ctime>
#include <filesystem>

#include <sys/resource.h>

#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "PlatformDependent/CommonWebPlugin/DiskCacheFileStreams.h"
#include "PlatformDependent/CommonWebPlugin/GenerateHash.h"
#include "Runtime/File/File.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/PlatformDependent/CommonWebPlugin/WebStreamFixture.h"

using namespace webtest;
namespace fs = std::filesystem;

namespace
{
const char kUrl[] = "http://example.org/files/bundle.pack?v=1";
const char kEntryName[] = "b352960189278267aedf6e13db14944e2f2a42ff"; // sha1sum of "bundle.pack@3"

std::string ReadText(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class DownloadCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousHome = GetApplicationHomeFolder();
        SetApplicationHomeFolder(m_Home.Path());
        CleanupCachingManager();
    }
    void TearDown() override
    {
        CleanupCachingManager();
        SetApplicationHomeFolder(m_PreviousHome);
    }

    std::string Root() const { return m_Home.Path() + "/Library/VeltoCache"; }
    std::string Entry() const { return Root() + "/Shared/" + kEntryName; }
    size_t TempFolderCount() const
    {
        if (!fs::exists(Root() + "/Temp"))
            return 0;
        return size_t(std::distance(fs::directory_iterator(Root() + "/Temp"), fs::directory_iterator()));
    }

    TemporaryFolder m_Home;
    std::string m_PreviousHome;
};
} // namespace

// A file of a single byte is written to the entry like any other.
TEST_F(DownloadCache, ASingleByteFileReachesTheEntry)
{
    for (bool compressed : {true, false})
    {
        auto files = SampleFiles();
        files[1].bytes = {0x5A};
        uint32_t crc = 0;
        const auto bytes = Container(files, compressed, &crc);
        {
            StreamRun run(kUrl, 3, crc);
            run.FeedAllAndWait(bytes, 131072);
            ASSERT_FALSE(run.stream->IsFailed()) << run.stream->GetError();
            EXPECT_TRUE(run.stream->IsCaching());
        }
        EXPECT_TRUE(ReadAll(Entry() + "/empty") == files[1].bytes) << compressed;
    }
}

TEST_F(DownloadCache, EntryNamesComeFromTheLastPathComponentAndVersion)
{
    EXPECT_EQ(kEntryName, Cache::URLToPath(kUrl, 3));
    EXPECT_EQ("ac921fe8a649ce966921b172e9ce0e1b9433bca0", Cache::URLToPath(kUrl, 0)); // sha1sum of "bundle.pack"
    EXPECT_EQ(Cache::URLToPath(kUrl, 3), Cache::URLToPath("https://other.host/bundle.pack", 3));
    EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", GenerateHash("", 0));
}

TEST_F(DownloadCache, CachedDownloadsBecomeEntriesAndReplaceAnOlderOne)
{
    for (bool compressed : {true, false})
    {
        for (uint32_t seed : {1u, 2u})
        {
            auto files = SampleFiles();
            files[0].bytes = Noise(150000, seed + (compressed ? 10 : 20));
            uint32_t crc = 0;
            const auto bytes = Container(files, compressed, &crc);
            {
                StreamRun run(kUrl, 3, crc);
                run.FeedAllAndWait(bytes, 131072);
                ASSERT_FALSE(run.stream->IsFailed()) << run.stream->GetError();
                EXPECT_TRUE(run.stream->IsCaching());
                EXPECT_TRUE(run.stream->IsFinished());
                EXPECT_EQ(2, run.stream->GetLevelsReady());
                EXPECT_TRUE(run.stream->GetFileStream()->GetFiles()[0].blocks == nullptr) << "no payload in memory";
            }
            for (const auto& f : files)
                EXPECT_TRUE(ReadAll(Entry() + "/" + f.name) == f.bytes) << f.name << " seed " << seed;
            const std::string info = ReadText(Entry() + "/__info");
            EXPECT_EQ(0u, info.find("-1\n")) << info;
            EXPECT_NE(std::string::npos, info.find("\n3\nlevel0\nempty\nsharedassets0.assets\n")) << info;
            EXPECT_EQ(0u, TempFolderCount());
        }
    }
    const auto entries = GetCachingManager().GetCurrentCache()->GetEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(Entry(), entries.back().path);
    EXPECT_EQ(GetFolderSizeRecursive(Entry()), entries.back().size);
}

TEST_F(DownloadCache, IndexingDeletesExpiredEntriesAndClearingKeepsOnlyLockedTempFolders)
{
    const long long now = (long long)std::time(nullptr);
    WriteText(Root() + "/Shared/old@2/__info", Format("-1\n%lld\n0\n", now - 151LL * 24 * 3600));
    WriteText(Root() + "/Shared/fresh@4/__info", Format("-1\n%lld\n1\nf\n", now - 149LL * 24 * 3600));
    WriteText(Root() + "/Shared/fresh@4/f", std::string(1000, 'f'));
    WriteText(Root() + "/Shared/noinfo/g", "g");
    WriteText(Root() + "/Temp/abandoned/file", "x");
    WriteText(Root() + "/Temp/running/__lock", "");
    File lock;
    ASSERT_TRUE(lock.Open(Root() + "/Temp/running/__lock", File::kReadWritePermission));
    ASSERT_TRUE(lock.Lock(File::kExclusiveLock, false));

    Cache* cache = GetCachingManager().GetCurrentCache();
    cache->WaitForIndex();
    EXPECT_TRUE(cache->IsIndexComplete());
    EXPECT_FALSE(fs::exists(Root() + "/Shared/old@2"));
    const auto entries = cache->GetEntries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(Root() + "/Shared/noinfo", entries[0].path) << "no info file: stamp 0, oldest";
    EXPECT_EQ(4, entries[1].version);
    EXPECT_EQ(1u + GetFolderSizeRecursive(Root() + "/Shared/fresh@4"), cache->GetBytesUsed());
    EXPECT_FALSE(fs::exists(Root() + "/Temp/abandoned"));
    EXPECT_TRUE(fs::exists(Root() + "/Temp/running"));

    int64_t expiration = 0, oldest = -1;
    ASSERT_TRUE(Cache::ReadCacheInfoFile(Root() + "/Shared", &expiration, &oldest));
    EXPECT_GT(expiration, now);
    EXPECT_EQ(0, oldest);
    EXPECT_TRUE(cache->FreeSpace(1 << 20)) << "without a limit nothing needs to go";
    EXPECT_EQ(2u, cache->GetEntries().size());
}

// The cache folder's stored expiration outlives an indexing: the info file written after it keeps the date and
// takes the oldest entry's stamp.
TEST_F(DownloadCache, IndexingKeepsTheFoldersStoredExpiration)
{
    const long long now = (long long)std::time(nullptr);
    WriteText(Root() + "/Shared/__info", Format("%lld\n1\n0\n", now + 1000));
    WriteText(Root() + "/Shared/kept@1/__info", Format("-1\n%lld\n1\nf\n", now - 10));
    WriteText(Root() + "/Shared/kept@1/f", "f");
    Cache* cache = GetCachingManager().GetCurrentCache();
    cache->WaitForIndex();
    ASSERT_TRUE(cache->IsIndexComplete());
    EXPECT_EQ(now + 1000, cache->GetExpirationTime());
    int64_t expiration = 0, oldest = -1;
    ASSERT_TRUE(Cache::ReadCacheInfoFile(Root() + "/Shared", &expiration, &oldest));
    EXPECT_EQ(now + 1000, expiration);
    EXPECT_EQ(now - 10, oldest);
}

// Under a byte limit, making room deletes the oldest entries first and only as many as it needs; an entry
// a reader holds open stays, and when the rest cannot make room the answer is no.
TEST_F(DownloadCache, ALimitMakesRoomFromTheOldestEntryAndSparesOnesInUse)
{
    const long long now = (long long)std::time(nullptr);
    const char* names[] = {"a@1", "b@1", "c@1", "d@1"}; // oldest first
    for (int i = 0; i < 4; ++i)
    {
        const std::string folder = Root() + "/Shared/" + names[i];
        WriteText(folder + "/__info", Format("-1\n%lld\n1\nf\n", now - (40LL - 10 * i) * 24 * 3600));
        WriteText(folder + "/f", std::string(1000, 'f'));
    }
    File lock;
    ASSERT_TRUE(lock.Open(Root() + "/Shared/c@1/f", File::kReadWritePermission));
    ASSERT_TRUE(lock.Lock(File::kExclusiveLock, false));

    // The limit the manager is given is the cache's: here just what the four entries use.
    const uint64_t each = GetFolderSizeRecursive(Root() + "/Shared/a@1");
    GetCachingManager().SetCurrentCache("Shared", 4 * each, false);
    Cache* cache = GetCachingManager().GetCurrentCache();
    cache->WaitForIndex();
    ASSERT_EQ(4u, cache->GetEntries().size());
    ASSERT_EQ(4 * each, cache->GetBytesUsed());

    // One byte more than the oldest entry frees takes the two oldest.
    EXPECT_TRUE(cache->FreeSpace(each + 1));
    EXPECT_FALSE(fs::exists(Root() + "/Shared/a@1"));
    EXPECT_FALSE(fs::exists(Root() + "/Shared/b@1"));
    EXPECT_TRUE(fs::exists(Root() + "/Shared/d@1"));
    EXPECT_EQ(2 * each, cache->GetBytesUsed());

    // Room for all four cannot be made while c is held: d goes, c stays.
    EXPECT_FALSE(cache->FreeSpace(3 * each + 1));
    EXPECT_TRUE(fs::exists(Root() + "/Shared/c@1/f"));
    EXPECT_FALSE(fs::exists(Root() + "/Shared/d@1"));
    ASSERT_EQ(1u, cache->GetEntries().size());
    EXPECT_EQ(Root() + "/Shared/c@1", cache->GetEntries().begin()->path);
    EXPECT_EQ(each, cache->GetBytesUsed());
}

// Entries of one stamp leave in the order they were added.
TEST_F(DownloadCache, EntriesOfEqualStampsAreEvictedInTheOrderTheyWereAdded)
{
    const long long stamp = (long long)std::time(nullptr) - 3600;
    Cache* cache = GetCachingManager().GetCurrentCache();
    cache->WaitForIndex();
    const char* names[] = {"m@1", "k@1", "z@1"};
    for (const char* name : names)
    {
        const std::string folder = Root() + "/Shared/" + name;
        WriteText(folder + "/__info", Format("-1\n%lld\n1\nf\n", stamp));
        WriteText(folder + "/f", std::string(1000, 'f'));
        cache->AddToCache(folder, 1000);
    }
    const auto entries = cache->GetEntries();
    ASSERT_EQ(3u, entries.size());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Root() + "/Shared/" + names[i], entries[i].path);

    cache->SetByteLimit(3000);
    EXPECT_TRUE(cache->FreeSpace(1500));
    EXPECT_FALSE(fs::exists(Root() + "/Shared/m@1"));
    EXPECT_FALSE(fs::exists(Root() + "/Shared/k@1"));
    EXPECT_TRUE(fs::exists(Root() + "/Shared/z@1"));
}

// A download that does not fit in what the limit leaves first deletes old entries to make its room.
TEST_F(DownloadCache, ADownloadLargerThanTheFreeSpaceDeletesTheOldestEntriesFirst)
{
    const auto files = SampleFiles();
    uint32_t crc = 0;
    const auto bytes = Container(files, false, &crc);
    const long long now = (long long)std::time(nullptr);
    const std::string old = Root() + "/Shared/old@1";
    WriteText(old + "/__info", Format("-1\n%lld\n1\nf\n", now - 24LL * 3600));
    WriteText(old + "/f", std::string(bytes.size(), 'f'));
    const uint64_t used = GetFolderSizeRecursive(old);
    GetCachingManager().SetCurrentCache("Shared", used + bytes.size() / 2, false);
    Cache* cache = GetCachingManager().GetCurrentCache();
    cache->WaitForIndex();
    ASSERT_EQ(used, cache->GetBytesUsed());
    {
        StreamRun run(kUrl, 3, crc);
        run.FeedAllAndWait(bytes, 131072);
        ASSERT_FALSE(run.stream->IsFailed()) << run.stream->GetError();
        EXPECT_TRUE(run.stream->IsCaching());
    }
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(ReadAll(Entry() + "/level0") == files[0].bytes);
    const auto entries = cache->GetEntries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(Entry(), entries[0].path);
}

// A download larger than the whole cache cannot make room: the cache gives it up at its first piece and the
// download goes on in memory, leaving neither an entry nor a temporary folder.
TEST_F(DownloadCache, ADownloadLargerThanTheWholeCacheGoesOnInMemory)
{
    const auto files = SampleFiles();
    for (bool compressed : {true, false})
    {
        uint32_t crc = 0;
        const auto bytes = Container(files, compressed, &crc);
        GetCachingManager().SetCurrentCache("Shared", bytes.size() / 2, false);
        GetCachingManager().GetCurrentCache()->WaitForIndex();
        {
            StreamRun run(kUrl, 3, crc);
            run.FeedAllAndWait(bytes, 131072);
            ASSERT_FALSE(run.stream->IsFailed()) << compressed << ": " << run.stream->GetError();
            ASSERT_FALSE(run.stream->IsCaching()) << compressed;
            const std::vector<FileStream::Data> listed = run.stream->GetFileStream()->GetFiles();
            ASSERT_EQ(files.size(), listed.size()) << compressed;
            EXPECT_TRUE(FileBytes(listed[0]) == files[0].bytes) << compressed;
        }
        EXPECT_FALSE(fs::exists(Entry())) << compressed;
        EXPECT_EQ(0u, TempFolderCount()) << compressed;
        CleanupCachingManager();
    }
}

// Bytes past a raw container's end are counted, never written: the cached download fails on its length and
// leaves no entry.
TEST_F(DownloadCache, ACachedRawDownloadLongerThanItsContainerFailsAndLeavesNoEntry)
{
    const auto files = SampleFiles();
    uint32_t crc = 0;
    const auto good = Container(files, false, &crc);
    for (size_t extra : {size_t(1), size_t(5000)})
    {
        std::vector<uint8_t> bytes = good;
        bytes.insert(bytes.end(), extra, 0xAB);
        {
            StreamRun run(kUrl, 3, crc);
            run.FeedAllAndWait(bytes, 4093);
            EXPECT_TRUE(run.stream->IsCaching()) << extra;
            EXPECT_TRUE(run.stream->IsFailed()) << extra;
            EXPECT_EQ("Bad file length.", run.stream->GetError()) << extra;
        }
        EXPECT_FALSE(fs::exists(Entry())) << extra;
        EXPECT_EQ(0u, TempFolderCount()) << extra;
    }
}

TEST_F(DownloadCache, InfoFilesReadOnlyWhatTheyHold)
{
    const struct
    {
        const char* text;
        bool ok;
        size_t names;
        int64_t time; // -7: left as it was
    } cases[] = {
        {"-1\n100\n2\na\nb\n", true, 2, 100},
        {"-1\n100\n2\na\n", false, 1, 100},
        {"-1\n100\n0\n", false, 0, 100},          // count 0 and nothing after it
        {"-1\n100\n4000000000\na\n", false, 1, 100}, // a hostile count sizes nothing
        {"-1\n100\n", false, 0, 100},               // the stamp, then nothing
        {"-1\n", false, 0, -7},                     // the marker alone
        {"1\n100\n1\na\n", false, 0, -7},
        {"", false, 0, -7},
    };
    for (const auto& c : cases)
    {
        WriteText(Root() + "/x/__info", c.text);
        std::vector<std::string> names;
        int64_t time = -7;
        EXPECT_EQ(c.ok, CachingManager::ReadInfoFile(Root() + "/x", &time, &names)) << c.text;
        EXPECT_EQ(c.names, names.size()) << c.text;
        EXPECT_EQ(c.time, time) << c.text;
    }
}

TEST_F(DownloadCache, ACacheFoldersInfoIsItsExpirationAloneOrWithAPositiveVersionAndTheOldestStamp)
{
    const struct
    {
        const char* text;
        bool ok;
        int64_t oldest; // -1: left as it was
    } cases[] = {
        {"12345\n", true, -1},             // the expiration alone
        {"12345\n1\n777\n", true, 777},
        {"12345\n2\n777\nmore\n", true, 777},
        {"12345\n1\n", false, -1},         // a version without the oldest stamp
        {"12345\n0\n777\n", false, -1},   // version 0 and below are no version
        {"12345\n-3\n777\n", false, -1},
        {"", false, -1},
    };
    for (const auto& c : cases)
    {
        WriteText(Root() + "/x/__info", c.text);
        int64_t expiration = -1, oldest = -1;
        EXPECT_EQ(c.ok, Cache::ReadCacheInfoFile(Root() + "/x", &expiration, &oldest)) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(12345, expiration) << c.text;
        }
        EXPECT_EQ(c.oldest, oldest) << c.text;
    }
    int64_t expiration = -1;
    EXPECT_FALSE(Cache::ReadCacheInfoFile("", &expiration, nullptr));
    EXPECT_FALSE(Cache::ReadCacheInfoFile(Root() + "/missing", &expiration, nullptr));
    EXPECT_EQ(-1, expiration);
}

TEST_F(DownloadCache, AnEntrysInfoFileReportsItsSizeWrittenAndNoneWhenItCannotBeWrittenWhole)
{
    const std::string folder = Root() + "/x";
    fs::create_directories(folder);
    const size_t written = CachingManager::WriteInfoFile(folder, {"level0", "shared"}, 77);
    EXPECT_EQ(std::string("-1\n77\n2\nlevel0\nshared\n").size(), written);
    EXPECT_EQ("-1\n77\n2\nlevel0\nshared\n", ReadText(folder + "/__info"));
    EXPECT_EQ(0u, CachingManager::WriteInfoFile(Root() + "/missing", {"a"}, 1));
    // A disk that takes only the first bytes (files limited to 8 bytes here, in a child process): the
    // write fails, and says so, rather than reporting the entry's info as written.
    const auto writeOnASmallDisk = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = 8;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::_Exit(CachingManager::WriteInfoFile(folder, {"level0"}, 77) == 0 ? 0 : 1);
    };
    EXPECT_EXIT(writeOnASmallDisk(), testing::ExitedWithCode(0), "");

    // So does a cached file whose bytes the disk refuses: the entry fails rather than keeping a short file.
    const auto cacheOnASmallDisk = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        std::vector<uint8_t> payload(40, 7);
        DiskCacheWriter writer(kUrl, 3);
        writer.SetEntries({{"small", 4, nullptr, 0}, {"large", 40, nullptr, 4}});
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = 8;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        writer.WritePiece(0, payload.data(), payload.size(), error);
        std::_Exit(error == "Couldn't write to cache file!" ? 0 : 1);
    };
    EXPECT_EXIT(cacheOnASmallDisk(), testing::ExitedWithCode(0), "");
}

TEST_F(DownloadCache, WritePassesOpenCloseAndCreateFilesWhereTheirBytesFall)
{
    // Pieces [0,25) [25,30) [30,50) over files placed on and between their edges.
    std::vector<FileStream::Data> files = {
        {"f1", 20, nullptr, 10}, {"f2", 30, nullptr, 20}, {"e1", 30, nullptr, 30},
        {"f3", 45, nullptr, 30}, {"e2", 45, nullptr, 45}, {"f4", 50, nullptr, 45},
    };
    std::vector<uint8_t> payload(50);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i);
    DiskCacheWriter writer(kUrl, 3);
    const std::string temp = writer.GetTempFolder();
    ASSERT_FALSE(temp.empty());
    writer.SetEntries(files);
    std::string error;
    writer.WritePiece(0, payload.data(), 25, error);
    EXPECT_EQ(10u, fs::file_size(temp + "/f1")) << "completed in the piece where the second file starts";
    EXPECT_TRUE(fs::exists(temp + "/f2"));
    writer.WritePiece(25, payload.data() + 25, 5, error);
    EXPECT_TRUE(fs::exists(temp + "/e1")) << "an empty file at a piece's end is made with that piece";
    EXPECT_TRUE(fs::exists(temp + "/f3")) << "a file starting at a piece's end is opened with 0 bytes";
    EXPECT_FALSE(fs::exists(temp + "/f4"));
    writer.WritePiece(30, payload.data() + 30, 20, error);
    EXPECT_EQ("", error);
    writer.Finish(0, error);
    EXPECT_EQ("", error);
    for (const auto& f : files)
    {
        const auto bytes = ReadAll(Entry() + "/" + f.name);
        EXPECT_TRUE(bytes == std::vector<uint8_t>(payload.begin() + f.start, payload.begin() + f.end)) << f.name;
    }
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(DownloadCache, FailuresKeepExistingEntriesAndNeverWriteOutsideTheCache)
{
    const auto files = SampleFiles();
    uint32_t crc = 0;
    const auto bytes = Container(files, true, &crc);
    {
        StreamRun run(kUrl, 3, crc);
        run.FeedAllAndWait(bytes, 131072);
        ASSERT_FALSE(run.stream->IsFailed()) << run.stream->GetError();
    }
    ASSERT_TRUE(fs::exists(Entry() + "/level0"));

    {
        // An aborted writer of the same name and version drops only its own folder.
        CompressedFileStreamDiskCache writer(kUrl, 3);
        writer.Feed(bytes.data() + 100, 4000);
        writer.Abort();
        EXPECT_FALSE(fs::exists(writer.GetTempFolder()));
    }
    EXPECT_TRUE(fs::exists(Entry() + "/level0"));

    {
        // A wrong CRC is refused before the move: the old entry stays as it was.
        StreamRun run(kUrl, 3, crc ^ 1);
        run.FeedAllAndWait(bytes, 131072);
        EXPECT_TRUE(run.stream->IsFailed());
        EXPECT_EQ(0u, run.stream->GetError().find("CRC Mismatch."));
    }
    EXPECT_TRUE(ReadAll(Entry() + "/level0") == files[0].bytes);
    EXPECT_EQ(0u, TempFolderCount());
}

// A download dropped half way (its page left, its request disposed) stops decoding at once: the stream
// goes, its temporary folder with it, and no entry is made from the half it had.
TEST_F(DownloadCache, AStreamDroppedBeforeItsDownloadEndsStopsAndLeavesNoEntry)
{
    for (bool compressed : {true, false})
    {
        auto files = SampleFiles();
        files[0].bytes = Noise(300000, compressed ? 31 : 32);
        uint32_t crc = 0;
        const auto bytes = Container(files, compressed, &crc);
        {
            StreamRun run(kUrl, 3, crc);
            run.Feed(bytes, 131072, 0, bytes.size() / 2, false);
            run.WaitForProcessed(1);
            ASSERT_FALSE(run.stream->IsFailed()) << run.stream->GetError();
            EXPECT_FALSE(run.stream->IsFinished());
        }
        EXPECT_EQ(0u, GetLiveVeltoWebStreamCount()) << compressed;
        EXPECT_FALSE(fs::exists(Entry())) << compressed;
        EXPECT_EQ(0u, TempFolderCount()) << compressed;
    }
}

TEST_F(DownloadCache, WithoutATemporaryFolderTheWriterFailsAndTheStreamGoesOnInMemory)
{
    // A file where the Library folder should be: no cache can be made.
    WriteText(m_Home.Path() + "/Library", "not a folder");
    TemporaryFolder current;
    const std::string previous = File::GetCurrentDirectory();
    File::SetCurrentDirectory(current.Path());
    {
        UncompressedFileStreamDiskCache writer(kUrl, 3);
        EXPECT_EQ(kCacheNoTempFolder, writer.GetError());
    }
    const auto files = SampleFiles();
    for (bool compressed : {true, false})
    {
        StreamRun run(kUrl, 3);
        run.FeedAllAndWait(Container(files, compressed), 4093);
        EXPECT_FALSE(run.stream->IsFailed()) << run.stream->GetError();
        EXPECT_FALSE(run.stream->IsCaching());
        EXPECT_EQ(files.size(), run.stream->GetFileStream()->GetFiles().size());
    }
    File::SetCurrentDirectory(previous);
    EXPECT_TRUE(fs::is_empty(current.Path()));
}

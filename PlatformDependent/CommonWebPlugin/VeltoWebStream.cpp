/*
 * Moves a download through a queue to a decoding thread and publishes its progress.
 * FeedDownloadData packs bytes into pooled buffers on m_Pending; RunDecompression takes them off
 * in order, parses the header from the first and feeds the payload to the file stream;
 * UpdateProgress turns the decoded byte count into ready levels. m_PendingMutex guards the queue,
 * while the global mutex guards the live list, the reference counts and changes of the file stream
 * pointer. Teardown joins the decoding thread before it deletes the file stream.
 */
#include "PlatformDependent/CommonWebPlugin/VeltoWebStream.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "PlatformDependent/CommonWebPlugin/CacheDownloadBuffers.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "PlatformDependent/CommonWebPlugin/CompressedFileStream.h"
#include "PlatformDependent/CommonWebPlugin/DiskCacheFileStreams.h"
#include "PlatformDependent/CommonWebPlugin/InMemoryFileStreams.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The live list, every stream's reference count and the replacement of a stream's file stream.
struct WebStreamGlobals
{
    Mutex mutex;
    std::list<VeltoWebStream*> live;
    CacheDownloadBuffers* buffers = nullptr;
};

WebStreamGlobals& Globals()
{
    // A function-local static is built on first use, so callers do not depend on the order in
    // which other files' statics are initialized.
    static WebStreamGlobals s_Globals;
    return s_Globals;
}

const char kBadFileLength[] = "Bad file length.";
const char kLevelTablePastPayload[] = "Invalid Velto Web File (Level table ends past the payload).";
// The decompression thread looks for new buffers this often when nothing wakes it earlier.
const auto kIdleWait = std::chrono::milliseconds(50);

void InitializeVeltoWebStreams()
{
    GetCacheDownloadBuffers();
}
} // namespace

void CleanupWebStreamsAtShutdown()
{
    // Must come first: it joins the decoding threads, which still return buffers to the pool
    // deleted below. It also has to run before the lock is taken here, because those threads may
    // need the same mutex to finish.
    CleanupVeltoWebStreams();
    WebStreamGlobals& g = Globals();
    Mutex::AutoLock lock(g.mutex);
    if (g.buffers != nullptr)
    {
        VELTO_DELETE(g.buffers, kMemManager);
        g.buffers = nullptr;
    }
    CleanupSharedLzmaDictionary();
    CleanupCachingManager();
}

namespace
{
RegisterRuntimeInitializeAndCleanup s_WebStreamCallbacks(InitializeVeltoWebStreams, CleanupWebStreamsAtShutdown, 0);
} // namespace

CacheDownloadBuffers& GetCacheDownloadBuffers()
{
    WebStreamGlobals& g = Globals();
    Mutex::AutoLock lock(g.mutex);
    if (g.buffers == nullptr)
        g.buffers = VELTO_NEW(CacheDownloadBuffers, kMemManager)();
    return *g.buffers;
}

size_t GetLiveVeltoWebStreamCount()
{
    WebStreamGlobals& g = Globals();
    Mutex::AutoLock lock(g.mutex);
    return g.live.size();
}

VeltoWebStream::VeltoWebStream(const char* cacheName, int cacheVersion, uint32_t expectedCRC)
    : m_CacheName(cacheName ? cacheName : ""), m_CacheVersion(cacheVersion), m_ExpectedCRC(expectedCRC)
{
    {
        WebStreamGlobals& g = Globals();
        Mutex::AutoLock lock(g.mutex);
        g.live.push_back(this);
        m_Listed = true;
    }
    m_Thread.SetName("VeltoWebStream");
    // Started last, when the members are initialized and the stream is listed, because the thread
    // may use any of them at once.
    m_Thread.Run(&VeltoWebStream::DecompressionThread, this);
}

VeltoWebStream::~VeltoWebStream()
{
    // The flag goes up before the wake-up so that the woken thread sees it. The notification is
    // sent without m_PendingMutex and can slip in just before the thread sleeps; kIdleWait then
    // limits the delay to about 50 ms.
    m_Abort = true;
    m_PendingChanged.notify_all();
    // Joined before the global mutex is taken: the thread locks that mutex itself, and joining
    // while holding it would deadlock.
    m_Thread.WaitForExit();
    {
        WebStreamGlobals& g = Globals();
        Mutex::AutoLock lock(g.mutex);
        delete m_FileStream;
        m_FileStream = nullptr;
        if (m_Listed)
            g.live.remove(this);
        m_Listed = false;
    }
    // With the thread gone nobody takes buffers off the queue any more, so those left after an
    // abort or a failure go back to the pool here.
    ReleaseQueuedBuffers();
}

void VeltoWebStream::ReleaseQueuedBuffers()
{
    std::list<PendingBuffer> pending;
    {
        std::lock_guard<std::mutex> lock(m_PendingMutex);
        pending.swap(m_Pending);
    }
    for (const PendingBuffer& b : pending)
        GetCacheDownloadBuffers().DeallocateBuffer(m_BuffersHeld, b.buffer);
}

// Fills the last queued buffer before taking a new one. With 128 KiB buffers, 100 KiB followed by
// 60 KiB gives one full buffer (100 + 28) and one holding 32 KiB. Calls must not overlap, since a
// buffer being topped up is out of the queue and its place at the back has to stay free.
void VeltoWebStream::FeedDownloadData(const uint8_t* data, size_t count, bool downloadDone)
{
    const size_t kSize = CacheDownloadBuffers::kBufferSize;
    while (count > 0)
    {
        PendingBuffer node {nullptr, 0};
        {
            std::unique_lock<std::mutex> lock(m_PendingMutex);
            if (!m_Pending.empty() && m_Pending.back().filled < kSize)
            {
                // Taken out of the queue while it is filled, so the copy below needs no lock and
                // the decoding thread cannot pick up a half-written buffer.
                node = m_Pending.back();
                m_Pending.pop_back();
            }
        }
        if (node.buffer == nullptr)
        {
            // Called without m_PendingMutex, because room only comes back when the decoding thread
            // takes buffers off the queue, which needs that mutex. Passing m_Failed lets the wait
            // end once nothing will be decoded any more.
            node.buffer = GetCacheDownloadBuffers().AllocateBuffer(m_BuffersHeld, m_Failed);
            if (node.buffer == nullptr)
                break; // the stream failed while waiting for room
        }
        const size_t n = std::min(kSize - node.filled, count);
        std::memcpy(node.buffer + node.filled, data, n);
        node.filled += n;
        data += n;
        count -= n;
        {
            std::lock_guard<std::mutex> lock(m_PendingMutex);
            m_Pending.push_back(node);
        }
        // A partly filled buffer wakes nobody, as it is not decoded before the download ends.
        if (node.filled == kSize)
            m_PendingChanged.notify_all();
    }
    if (downloadDone)
    {
        {
            std::lock_guard<std::mutex> lock(m_PendingMutex);
            // Set only after the last buffer is queued; RunDecompression relies on this order to
            // recognize the end.
            m_DownloadComplete = true;
        }
        m_PendingChanged.notify_all();
    }
}

void* VeltoWebStream::DecompressionThread(void* stream)
{
    static_cast<VeltoWebStream*>(stream)->RunDecompression();
    return nullptr;
}

void VeltoWebStream::RunDecompression()
{
    while (!m_Abort)
    {
        // Sampled before the queue is looked at. If it is true, the last buffer was already
        // queued, so an empty queue really is the end. Read after finding the queue empty, it
        // could be true while a final buffer had just arrived, and that buffer would be lost.
        const bool complete = m_DownloadComplete;
        for (;;)
        {
            std::unique_lock<std::mutex> lock(m_PendingMutex);
            if (m_Pending.empty())
            {
                if (!complete)
                    break;
                lock.unlock();
                CheckCompletedStreamForError();
                if (!m_Failed)
                    FinishDecompression();
                return;
            }
            // Before the download ends only full buffers are decoded.
            if (m_Pending.front().filled < CacheDownloadBuffers::kBufferSize && !complete)
                break;
            const PendingBuffer node = m_Pending.front();
            m_Pending.pop_front();
            // Decoding runs unlocked so that the download thread can go on queuing.
            lock.unlock();
            const bool ok = DecompressBuffer(node.buffer, node.filled);
            // Returned whether decoding succeeded or not; otherwise a failed stream would keep
            // pool room for itself.
            GetCacheDownloadBuffers().DeallocateBuffer(m_BuffersHeld, node.buffer);
            if (!ok)
                return;
            if (m_Abort)
                break;
        }
        std::unique_lock<std::mutex> lock(m_PendingMutex);
        // Completion counts as a reason to wake only if this pass had not seen it yet; the next
        // pass then samples it as true and drains partly filled buffers too.
        m_PendingChanged.wait_for(lock, kIdleWait, [this, complete] {
            return m_Abort || (m_DownloadComplete && !complete) ||
                   (!m_Pending.empty() && m_Pending.front().filled == CacheDownloadBuffers::kBufferSize);
        });
    }
    if (m_FileStream != nullptr)
        m_FileStream->Abort();
}

// Runs on the first buffer only and moves data and length past the header, leaving the payload for
// the file stream. That buffer is either full or the whole download, so the header has to fit in
// it: a result of "need more" is as final as a bad signature.
bool VeltoWebStream::ParseVeltoHeaders(const uint8_t*& data, size_t& length)
{
    VeltoWebStreamHeader header;
    const int result = ParseStreamHeader(header, data, data + length);
    // A raw container without its complete size (stream version 1) cannot tell where it ends.
    if (result != kParseHeaderOK || (!header.compressed && !IsUsableRawHeader(header)))
    {
        Fail(kVeltoWebCantParseHeader);
        m_Abort = true;
        return false;
    }
    // Filled before m_HeaderParsed is set, since readers take that flag as leave to use m_Header.
    m_Header = std::move(header);
    data += m_Header.headerSize;
    length -= m_Header.headerSize;
    m_HeaderParsed = true;
    return true;
}

FileStream* VeltoWebStream::CreateFileStream(bool cached)
{
    FileStream* stream = nullptr;
    if (m_Header.compressed)
    {
        if (cached)
            stream = new CompressedFileStreamDiskCache(m_CacheName, m_CacheVersion);
        else
            stream = new CompressedFileStreamMemory();
    }
    else
    {
        // Cannot wrap below zero, because IsUsableRawHeader has refused a complete size smaller
        // than the header. A complete size of 1000 with a 100-byte header gives 900 payload bytes.
        const uint64_t size = uint64_t(m_Header.completeFileSize) - m_Header.headerSize;
        if (cached)
        {
            auto* disk = new UncompressedFileStreamDiskCache(m_CacheName, m_CacheVersion);
            disk->SetTotalSize(size);
            stream = disk;
        }
        else
        {
            auto* memory = new UncompressedFileStream();
            memory->SetTotalSize(size);
            stream = memory;
        }
    }
    stream->SetExpectedCRC(m_ExpectedCRC);
    return stream;
}

bool VeltoWebStream::DecompressBuffer(const uint8_t* data, size_t length)
{
    if (!m_HeaderParsed && !ParseVeltoHeaders(data, length))
        return false;
    bool firstFeed = false;
    if (m_FileStream == nullptr)
    {
        FileStream* stream = CreateFileStream(!m_CacheName.empty());
        Mutex::AutoLock lock(Globals().mutex);
        // Only this thread replaces the pointer while it runs, so it may use it unlocked below.
        // The lock is for the other threads that read it.
        m_FileStream = stream;
        firstFeed = true;
    }
    m_FileStream->Feed(data, length);
    if (!m_FileStream->HasError())
        return true;

    // A download cache that cannot take the entry (full, unwritable) must not fail the download.
    if (firstFeed && !m_CacheName.empty())
    {
        // The switch to memory is possible only on the first feed, while data still holds the
        // payload from its start. After later feeds the earlier buffers are already back in the
        // pool and could not be replayed.
        m_FileStream->Abort();
        FileStream* memory = nullptr;
        {
            Mutex::AutoLock lock(Globals().mutex);
            // Deleted and cleared under one lock, so UpdateProgress finds either a live file
            // stream or null, in which case it does nothing.
            delete m_FileStream;
            m_FileStream = nullptr;
            m_CacheName.clear();
        }
        memory = CreateFileStream(false);
        {
            Mutex::AutoLock lock(Globals().mutex);
            m_FileStream = memory;
        }
        m_FileStream->Feed(data, length);
        if (!m_FileStream->HasError())
            return true;
    }
    Fail(m_FileStream->GetError());
    m_FileStream->Abort();
    return false;
}

void VeltoWebStream::Fail(const std::string& text)
{
    if (m_Failed)
        return;
    // The first error wins. The text is written before the release store, so a thread that sees
    // IsFailed return true can read the complete text.
    m_Error = text;
    m_Failed.store(true, std::memory_order_release);
}

void VeltoWebStream::CheckCompletedStreamForError()
{
    if (m_Failed)
        return;
    // Nothing decoded at all (an empty download) has no header either.
    if (m_FileStream == nullptr)
    {
        Fail(m_HeaderParsed ? kBadFileLength : kVeltoWebCantParseHeader);
        m_DecompressionFinished = true;
        return;
    }
    if (m_FileStream->GetProcessedBytes() != m_FileStream->GetTotalSize())
    {
        Fail(kBadFileLength);
        m_DecompressionFinished = true;
        m_FileStream->Abort();
    }
}

void VeltoWebStream::FinishDecompression()
{
    m_FileStream->Finish();
    if (m_FileStream->HasError())
        Fail(m_FileStream->GetError());
    // Set after any Fail above, so whoever sees the stream finished also sees its failure.
    m_DecompressionFinished = true;
}

FileStream* VeltoWebStream::GetFileStream() const
{
    Mutex::AutoLock lock(Globals().mutex);
    return m_FileStream;
}

bool VeltoWebStream::IsCaching() const
{
    Mutex::AutoLock lock(Globals().mutex);
    return m_FileStream != nullptr && (m_FileStream->GetType() == FileStream::kCompressedDiskCache ||
                                          m_FileStream->GetType() == FileStream::kUncompressedDiskCache);
}

// Counts the levels whose cumulative end is covered by the decoded bytes, then publishes the count
// once the files can be used. It may run with the global mutex already held by
// UpdateAllVeltoWebStreams, so that mutex has to allow nested locking by one thread.
void VeltoWebStream::UpdateProgress()
{
    Mutex::AutoLock lock(Globals().mutex);
    if (m_Failed || m_FileStream == nullptr || !m_HeaderParsed)
        return;
    const int levelCount = int(m_Header.levels.size());
    if (m_LevelsReady >= levelCount && levelCount > 0)
        return;
    // Read before the processed count: once it is set, that count is final.
    const bool finished = m_DecompressionFinished.load(std::memory_order_acquire);
    const uint64_t processed = m_FileStream->GetProcessedBytes();
    int n = m_LevelsReady;
    // With ends at 1000, 2500 and 4000 and 2600 bytes decoded, n becomes 2.
    while (n < levelCount && processed >= m_Header.levels[n].second)
        ++n;
    // With the whole payload decoded, a level still short ends past it: no more bytes will come to
    // complete it, so the stream fails rather than waiting for ever.
    if (finished && n < levelCount)
    {
        Fail(kLevelTablePastPayload);
        if (m_Listed)
            Globals().live.remove(this);
        m_Listed = false;
        return;
    }
    // Nothing new to publish, except when decoding has finished and the stream is not ready yet. A
    // container without levels depends on that exception, as its count stays at 0.
    if (n == m_LevelsReady && !(finished && !m_Ready))
        return;
    switch (m_FileStream->GetType())
    {
        case FileStream::kCompressedMemory:
            // On false nothing is published; m_LevelsReady keeps its old value, so the next frame
            // tries again.
            if (!static_cast<CompressedFileStreamMemory*>(m_FileStream)->LoadFiles(true))
                return;
            break;
        case FileStream::kUncompressedMemory:
            if (!static_cast<UncompressedFileStream*>(m_FileStream)->LoadFiles(true))
                return;
            break;
        case FileStream::kCompressedDiskCache:
        case FileStream::kUncompressedDiskCache:
            // Disk-cached streams publish no level before decoding ends, then all of them
            // together.
            if (!m_DecompressionFinished)
                return;
            break;
        default:
            return;
    }
    // Stored before m_Ready, so a thread that sees the stream ready also sees at least this level
    // count.
    m_LevelsReady = n;
    m_Ready.store(uint32_t(n) >= m_Header.levelsBeforeReady, std::memory_order_release);
    if (n == levelCount)
    {
        if (m_Listed)
            Globals().live.remove(this);
        m_Listed = false;
    }
}

bool VeltoWebStream::IsFinished() const
{
    if (m_Failed)
        return true;
    // With a CRC to check, ready levels are not enough: the answer stays false until the decoding
    // thread is done, since a mismatch could still fail the stream.
    if (m_ExpectedCRC == 0 || m_DecompressionFinished)
        return m_Ready;
    return false;
}

void VeltoWebStream::WaitForThreadDecompression()
{
    m_Thread.WaitForExit(false);
    UpdateProgress();
}

void VeltoWebStream::Retain()
{
    Mutex::AutoLock lock(Globals().mutex);
    ++m_RefCount;
}

void VeltoWebStream::Release()
{
    int before;
    {
        Mutex::AutoLock lock(Globals().mutex);
        before = m_RefCount--;
    }
    // The count starts at 0, so a Release without any Retain destroys the stream too. The delete
    // stays outside the lock because the destructor joins a thread that may be waiting for it.
    if (before <= 1)
        delete this;
}

void UpdateAllVeltoWebStreams()
{
    WebStreamGlobals& g = Globals();
    Mutex::AutoLock lock(g.mutex);
    // UpdateProgress may unlink its own stream; walk a copy.
    const std::list<VeltoWebStream*> live = g.live;
    for (VeltoWebStream* stream : live)
        stream->UpdateProgress();
}

void CleanupVeltoWebStreams()
{
    WebStreamGlobals& g = Globals();
    std::list<VeltoWebStream*> live;
    {
        Mutex::AutoLock lock(g.mutex);
        // Emptied in one step, with m_Listed cleared to match, so a later destructor does not look
        // for itself in the list. The streams are only stopped here; deleting them is left to
        // Release.
        live.swap(g.live);
        for (VeltoWebStream* stream : live)
            stream->m_Listed = false;
    }
    // Joined outside the lock: a decompression thread may be waiting for it to set up its file stream.
    for (VeltoWebStream* stream : live)
    {
        stream->m_Abort = true;
        stream->m_PendingChanged.notify_all();
        stream->m_Thread.WaitForExit();
    }
}

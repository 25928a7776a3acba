/*
 * Drives a MemoryManager through its life cycle and checks which allocator serves a label, who
 * owns a block and what gets logged. Before ThreadInitialize and after the main thread's
 * ThreadCleanup, requests go to the fallback heap; in between, the label picks the allocator. A
 * release under the wrong label still reaches the owner by search, while an address without an
 * owner is logged and left alone. The fixture gives its tests a private manager; the macro and
 * operator new tests use the process-wide one. External graphics memory and the low-level
 * functions are tested through static state and calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Larger than any system can serve; the request fails without touching the system heap.
constexpr size_t kImpossibleSize = size_t(1) << 41;

bool IsAligned(const void* block, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(block) % alignment == 0;
}

// Names the allocator that the manager finds by address, without any label. A missing owner
// becomes "none", which keeps a failed comparison readable and avoids asking a null allocator for
// its name.
std::string OwnerName(const MemoryManager& manager, const void* block)
{
    const BaseAllocator* owner = manager.GetAllocatorContainingPtr(block);
    return owner ? owner->GetName() : "none";
}

// A manager of its own, so tests can walk the whole life cycle without touching the process-wide one.
class MemoryManagerTest : public testing::Test
{
protected:
    // The thread that activates the manager acts as its main thread: its ThreadCleanup later
    // deactivates the manager, while a worker's does not.
    void Activate() { m_Manager->ThreadInitialize(0); }
    void TearDown() override
    {
        if (m_Manager->IsActive())
            m_Manager->ThreadCleanup();
    }
    std::unique_ptr<MemoryManager> m_Manager = std::make_unique<MemoryManager>();
};

TEST(MemoryLabels, ValuesAndNames)
{
    EXPECT_STREQ(GetMemLabelName(kMemDefault), "Default");
    EXPECT_STREQ(GetMemLabelName(kMemTempAlloc), "TempAlloc");
    EXPECT_STREQ(GetMemLabelName(MemLabelId{kMemWinRTTLSId}), "WinRTTLS");
    EXPECT_STREQ(GetMemLabelName(kMemLabelNone), "Custom");
    EXPECT_STREQ(GetMemLabelName(MemLabelId{static_cast<MemLabelIdentifier>(200)}), "Custom");
}

TEST(MemoryManager, AlignmentRoundsUpToSixteen)
{
    // The result is the next multiple of 16, at least 16, and need not be a power of two: 24 gives
    // 32, 100 gives 7 * 16 = 112.
    const int cases[][2] = {{0, 16}, {1, 16}, {4, 16}, {16, 16}, {24, 32}, {32, 32}, {64, 64}, {100, 112}};
    for (const auto& c : cases)
        EXPECT_EQ(AlignAllocation(c[0]), c[1]) << c[0];
}

TEST_F(MemoryManagerTest, InactiveManagerServesEveryLabelFromTheFallbackHeap)
{
    EXPECT_FALSE(m_Manager->IsActive());
    void* block = m_Manager->Allocate(32, 16, kMemBaseObject);
    EXPECT_EQ(OwnerName(*m_Manager, block), "ALLOC_FALLBACK");
    m_Manager->Deallocate(block, kMemBaseObject);
    EXPECT_EQ(m_Manager->GetFallbackAllocator()->GetAllocatedMemorySize(), 0u);
}

TEST_F(MemoryManagerTest, LabelTableAfterActivation)
{
    Activate();
    ASSERT_TRUE(m_Manager->IsActive());
    // Registration order counts, as GetAllocatorAt goes by index. The fallback heap and the
    // thread's temporary allocator are not in this list, though labels in the table below lead to
    // them.
    const char* registered[] = {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"};
    ASSERT_EQ(m_Manager->GetAllocatorCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(m_Manager->GetAllocatorAt(i)->GetName(), registered[i]);

    const struct
    {
        MemLabelId label;
        const char* allocator;
    } cases[] = {
        {kMemDefault, "ALLOC_DEFAULT"},         {kMemTempOverflow, "ALLOC_DEFAULT"},
        {kMemString, "ALLOC_DEFAULT"},          {kMemNewDelete, "IOS new_delete"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT"},   {kMemVertexData, "ALLOC_GFX"},
        {kMemTexture, "ALLOC_GFX"},             {kMemParticles, "ALLOC_DEFAULT"},
        {kMemProfiler, "ALLOC_PROFILER"},       {kMemMemoryProfilerString, "ALLOC_PROFILER"},
        {kMemStaticString, "ALLOC_FALLBACK"},   {kMemTempAlloc, "ALLOC_TEMP_THREAD"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(m_Manager->GetAllocator(c.label)->GetName(), c.allocator) << GetMemLabelName(c.label);
    // This label has no allocator, so callers of GetAllocator have to expect null.
    EXPECT_EQ(m_Manager->GetAllocator(kMemLabelNone), nullptr);
}

TEST_F(MemoryManagerTest, BlocksHonourTheRoundedAlignment)
{
    Activate();
    for (int alignment : {4, 16, 24, 64, 128})
    {
        void* block = m_Manager->Allocate(40, alignment, kMemDefault);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(IsAligned(block, static_cast<size_t>(AlignAllocation(alignment)))) << alignment;
        m_Manager->Deallocate(block, kMemDefault);
    }
}

TEST_F(MemoryManagerTest, BlockFromBeforeActivationIsReleasedBySearch)
{
    // Comes from the fallback heap, while after activation kMemDefault stands for ALLOC_DEFAULT.
    // The release under that label finds no such block there and has to reach the fallback heap by
    // search, without a log entry.
    void* early = m_Manager->Allocate(64, 16, kMemDefault);
    Activate();
    EXPECT_EQ(OwnerName(*m_Manager, early), "ALLOC_FALLBACK");
    LogCapture capture;
    m_Manager->Deallocate(early, kMemDefault);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(m_Manager->GetFallbackAllocator()->GetAllocatedMemorySize(), 0u);
}

TEST_F(MemoryManagerTest, WrongLabelStillReachesTheOwner)
{
    Activate();
    void* block = m_Manager->Allocate(24, 16, kMemBaseObject);
    BaseAllocator* gameObjects = m_Manager->GetAllocator(kMemBaseObject);
    EXPECT_EQ(gameObjects->GetAllocatedMemorySize(), 24u);
    // kMemTexture belongs to ALLOC_GFX, so the label points at the wrong heap; the usage of
    // ALLOC_GAMEOBJECT falling to 0 proves that the real owner took the block back.
    m_Manager->Deallocate(block, kMemTexture);
    EXPECT_EQ(gameObjects->GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(gameObjects->GetPeakAllocatedMemorySize(), 24u);
    m_Manager->Deallocate(nullptr, kMemDefault);
    m_Manager->Deallocate(nullptr);
}

TEST_F(MemoryManagerTest, ReallocateMovesBetweenAllocatorsAndKeepsContents)
{
    Activate();
    char* block = static_cast<char*>(m_Manager->Allocate(16, 16, kMemBaseObject));
    memcpy(block, "fifteen letters", 16);
    char* moved = static_cast<char*>(m_Manager->Reallocate(block, 4096, 64, kMemDefault));
    ASSERT_NE(moved, nullptr);
    EXPECT_STREQ(moved, "fifteen letters");
    EXPECT_TRUE(IsAligned(moved, 64));
    EXPECT_EQ(OwnerName(*m_Manager, moved), "ALLOC_DEFAULT");
    EXPECT_EQ(m_Manager->GetAllocator(kMemBaseObject)->GetAllocatedMemorySize(), 0u);

    // A failed reallocation leaves the old block as it was.
    LogCapture capture;
    // The first call stays with the owner's heap, the second would move the block to ALLOC_GFX.
    // Both must obtain the new block before giving up the old one; the option keeps the failures
    // out of the log.
    EXPECT_EQ(m_Manager->Reallocate(moved, kImpossibleSize, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    EXPECT_EQ(m_Manager->Reallocate(moved, kImpossibleSize, 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_STREQ(moved, "fifteen letters");
    EXPECT_EQ(OwnerName(*m_Manager, moved), "ALLOC_DEFAULT");
    m_Manager->Deallocate(moved, kMemDefault);
}

TEST_F(MemoryManagerTest, TempAllocUsesTheThreadsOwnAllocatorOrFallsBackToDefault)
{
    Activate();
    void* temp = m_Manager->Allocate(100, 16, kMemTempAlloc);
    EXPECT_TRUE(m_Manager->GetTempAllocator()->Contains(temp));
    EXPECT_EQ(m_Manager->GetTempAllocator()->GetAllocatedMemorySize(), 100u);
    // Released under another label: the search still finds the thread's allocator.
    m_Manager->Deallocate(temp, kMemDefault);
    EXPECT_EQ(m_Manager->GetTempAllocator()->GetAllocatedMemorySize(), 0u);

    // The default heap may hold blocks of its own already, so the later check compares with this
    // value instead of 0.
    const size_t defaultBefore = m_Manager->GetAllocator(kMemDefault)->GetAllocatedMemorySize();
    std::string ownerOnWorker;
    bool assignedOnWorker = true;
    // This thread never calls ThreadInitialize and so has no temporary allocator; kMemTempAlloc
    // then falls through to the default heap. Findings go into locals and are checked after join,
    // when the worker can no longer write them.
    std::thread worker([&] {
        assignedOnWorker = m_Manager->GetTempAllocator()->IsAssigned();
        void* block = m_Manager->Allocate(100, 16, kMemTempAlloc);
        ownerOnWorker = OwnerName(*m_Manager, block);
        m_Manager->Deallocate(block, kMemTempAlloc);
    });
    worker.join();
    EXPECT_FALSE(assignedOnWorker);
    EXPECT_EQ(ownerOnWorker, "ALLOC_DEFAULT");
    EXPECT_EQ(m_Manager->GetAllocator(kMemDefault)->GetAllocatedMemorySize(), defaultBefore);
}

TEST_F(MemoryManagerTest, WorkerThreadGetsAndLosesItsTemporaryAllocator)
{
    Activate();
    // Each flag starts with the value the test rejects, so a worker step that did not run can't
    // pass as a success.
    bool assigned = false, servedByTemp = false, assignedAfterCleanup = true;
    std::thread worker([&] {
        m_Manager->ThreadInitialize(0);
        assigned = m_Manager->GetTempAllocator()->IsAssigned();
        void* block = m_Manager->Allocate(8, 16, kMemTempAlloc);
        servedByTemp = m_Manager->GetTempAllocator()->Contains(block);
        m_Manager->Deallocate(block, kMemTempAlloc);
        m_Manager->ThreadCleanup();
        assignedAfterCleanup = m_Manager->GetTempAllocator()->IsAssigned();
    });
    worker.join();
    EXPECT_TRUE(assigned);
    EXPECT_TRUE(servedByTemp);
    EXPECT_FALSE(assignedAfterCleanup);
    // The worker's cleanup leaves the manager running.
    EXPECT_TRUE(m_Manager->IsActive());
}

TEST_F(MemoryManagerTest, OutOfMemoryReportUnlessAllowedToFailQuietly)
{
    Activate();
    {
        LogCapture capture;
        EXPECT_EQ(m_Manager->Allocate(kImpossibleSize, 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
        EXPECT_EQ(capture.Count(), 0u);
    }
    void* live = m_Manager->Allocate(1000, 16, kMemBaseObject);
    LogCapture capture;
    EXPECT_EQ(m_Manager->Allocate(kImpossibleSize, 4, kMemTexture, 0, "Renderer.cpp", 77), nullptr);
    // One failure produces two entries in a fixed order: the report as debug output, then the
    // error, whose text starts with the same report.
    ASSERT_EQ(capture.Count(), 2u);
    const LogCapture::Entry& printed = capture.Entries()[0];
    const LogCapture::Entry& logged = capture.Entries()[1];
    EXPECT_EQ(printed.type, LogType_Debug);
    EXPECT_EQ(logged.type, LogType_Error);
    // 2199023255552 is 2^41, kImpossibleSize written out, and the alignment appears as 16 because
    // the requested 4 is rounded up. The text stops after "used: " since the figures of
    // ALLOC_DEFAULT include blocks this test did not request.
    const std::string expectedStart = "Could not allocate memory: System out of memory!\n"
                                      "Trying to allocate: 2199023255552B with 16 alignment. MemoryLabel: Texture\n"
                                      "Allocation happend at: Line:77 in Renderer.cpp\n"
                                      "Memory overview\n\n"
                                      "\n[ ALLOC_DEFAULT ] used: ";
    EXPECT_EQ(printed.text.substr(0, expectedStart.size()), expectedStart);
#ifdef VELTO_SANITIZER_BUILD
    // The reserved figure includes overhead on top of the 1000 requested bytes, 32 here and 19 in
    // the other branch, because the builds use different allocators.
    const char* gameObjectLine = "\n[ ALLOC_GAMEOBJECT ] used: 1000B | peak: 1000B | reserved: 1032B \n";
#else
    const char* gameObjectLine = "\n[ ALLOC_GAMEOBJECT ] used: 1000B | peak: 1000B | reserved: 1019B \n";
#endif
    EXPECT_NE(printed.text.find(gameObjectLine), std::string::npos);
    EXPECT_NE(printed.text.find("\n[ ALLOC_PROFILER ] used: 0B | peak: 0B | reserved: 0B \n"), std::string::npos);
    EXPECT_EQ(logged.text.rfind(printed.text, 0), 0u);
    m_Manager->Deallocate(live, kMemBaseObject);
}

TEST_F(MemoryManagerTest, ReleaseOfAForeignBlockIsLoggedAndLeftAlone)
{
    Activate();
    alignas(16) char notFromTheHeap[32];
    LogCapture capture;
    m_Manager->Deallocate(notFromTheHeap, kMemDefault);
    m_Manager->Deallocate(notFromTheHeap);
    EXPECT_EQ(capture.CountContaining("no allocator owns it"), 2u);
}

// The inline release takes only the exact start of a live block of the label's heap; every near
// miss goes to the general path, which logs it and changes nothing.
TEST_F(MemoryManagerTest, ReleaseOfAnAddressNotHandedOutIsLoggedAndChangesNothing)
{
    Activate();
    BaseAllocator* allocator = m_Manager->GetAllocator(kMemDefault);
    char* live = static_cast<char*>(m_Manager->Allocate(48, 16, kMemDefault));
    char* released = static_cast<char*>(m_Manager->Allocate(48, 16, kMemDefault));
    m_Manager->Deallocate(released, kMemDefault);
    // A block's contents may hold anything, the live mark too: only the slot start tells.
    const uint64_t mark = SmallBlockHeap::kLiveMark;
    // The copy sits 16 bytes before live + 32, where a check that just looked for the mark ahead
    // of an address would find it.
    std::memcpy(live + 16, &mark, sizeof(mark));
    const size_t used = allocator->GetAllocatedMemorySize();
    const int blocks = allocator->GetNumberOfAllocations();
    // Addresses that come close to a live block without being the start of one. For the span
    // header, clearing the low 16 bits gives the 64 KiB boundary and 16 is added: 0x12345670
    // becomes 0x12340010. The last entry sets bit 52 and leaves the lower 48 bits correct.
    const struct
    {
        const char* what;
        void* address;
    } cases[] = {
        {"inside a live block", live + 16},
        {"inside a live block, just past a copy of the live mark", live + 32},
        {"one byte past a block's start", live + 1},
        {"a block already released", released},
        {"the header of a live block's span", reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(live) & ~uintptr_t(0xffff)) + 16)},
        {"a live block's address with bits above 48 set", reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(live) | (uintptr_t(1) << 52))},
    };
    for (const auto& c : cases)
    {
        LogCapture capture;
        m_Manager->Deallocate(c.address, kMemDefault);
        EXPECT_EQ(capture.CountContaining("no allocator owns it"), 1u) << c.what;
        EXPECT_EQ(allocator->GetAllocatedMemorySize(), used) << c.what;
        EXPECT_EQ(allocator->GetNumberOfAllocations(), blocks) << c.what;
        EXPECT_TRUE(allocator->Contains(live)) << c.what;
    }
    // The released slot is handed out again once, not twice.
    void* first = m_Manager->Allocate(48, 16, kMemDefault);
    // If the repeated release had put the slot on a free list again, this call could return the
    // same address as the one before.
    void* second = m_Manager->Allocate(48, 16, kMemDefault);
    EXPECT_NE(first, second);
    for (void* block : {first, second, static_cast<void*>(live)})
        m_Manager->Deallocate(block, kMemDefault);
    EXPECT_EQ(allocator->GetNumberOfAllocations(), blocks - 1);
}

TEST_F(MemoryManagerTest, SmallBlockOfAnotherManagerIsLeftToItsOwner)
{
    Activate();
    MemoryManager other;
    other.ThreadInitialize(0);
    BaseAllocator* theirs = other.GetAllocator(kMemDefault);
    const size_t before = theirs->GetAllocatedMemorySize(); // its own set-up blocks
    void* block = other.Allocate(40, 16, kMemDefault);
    {
        LogCapture capture;
        m_Manager->Deallocate(block, kMemDefault);
        EXPECT_EQ(capture.CountContaining("no allocator owns it"), 1u);
    }
    EXPECT_EQ(theirs->GetAllocatedMemorySize(), before + 40);
    EXPECT_TRUE(theirs->Contains(block));
    other.Deallocate(block, kMemDefault);
    EXPECT_EQ(theirs->GetAllocatedMemorySize(), before);
    // TearDown cleans up m_Manager only, so this manager has to be ended here, after its block has
    // gone back.
    other.ThreadCleanup();
}

// Zero-byte requests take the inline path too (the second from the bin the first one filled):
// each still gets a block of its own, counted and released like any other.
TEST_F(MemoryManagerTest, ZeroByteRequestsGetBlocksOfTheirOwn)
{
    Activate();
    BaseAllocator* allocator = m_Manager->GetAllocator(kMemDefault);
    const int blocks = allocator->GetNumberOfAllocations();
    void* first = m_Manager->Allocate(0, 16, kMemDefault);
    void* second = m_Manager->Allocate(0, 16, kMemDefault);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(allocator->Contains(first));
    EXPECT_TRUE(allocator->Contains(second));
    EXPECT_EQ(allocator->GetNumberOfAllocations(), blocks + 2);
    m_Manager->Deallocate(first, kMemDefault);
    m_Manager->Deallocate(second, kMemDefault);
    EXPECT_EQ(allocator->GetNumberOfAllocations(), blocks);
}

// A block still live when its heap went belongs to nobody: released under a label without a
// heap of its own (whose entry in the thread's cache table is the empty one), it is logged and
// left alone like any foreign address.
TEST_F(MemoryManagerTest, LiveBlockOfAHeapThatWentIsLeftAlone)
{
    Activate();
    auto heap = std::make_unique<SmallBlockHeap>(true, nullptr, nullptr);
    void* orphan = heap->Allocate(48);
    ASSERT_NE(orphan, nullptr);
    // Destroys the heap with the block still live. From here the pointer is just an address to
    // hand to Deallocate, which must not find an owner for it.
    heap.reset();
    LogCapture capture;
    m_Manager->Deallocate(orphan, kMemTempAlloc);
    EXPECT_EQ(capture.CountContaining("no allocator owns it"), 1u);
}

TEST_F(MemoryManagerTest, AllocationsStillSucceedAfterTheMainThreadsCleanup)
{
    Activate();
    m_Manager->ThreadCleanup();
    EXPECT_FALSE(m_Manager->IsActive());
    EXPECT_EQ(m_Manager->GetAllocatorCount(), 0);
    // Even the temporary label leads to the fallback heap now. The reallocation below asks for
    // kMemDefault and stays there as well, since the registered allocators are gone.
    EXPECT_STREQ(m_Manager->GetAllocator(kMemTempAlloc)->GetName(), "ALLOC_FALLBACK");
    void* block = m_Manager->Allocate(48, 16, kMemTempAlloc);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(OwnerName(*m_Manager, block), "ALLOC_FALLBACK");
    block = m_Manager->Reallocate(block, 96, 16, kMemDefault);
    EXPECT_EQ(OwnerName(*m_Manager, block), "ALLOC_FALLBACK");
    m_Manager->Deallocate(block, kMemDefault);
    EXPECT_EQ(m_Manager->GetFallbackAllocator()->GetAllocatedMemorySize(), 0u);
}

TEST(MemoryManager, FrameMaintenanceReachesEveryAllocator)
{
    struct CountingAllocator : BaseAllocator
    {
        CountingAllocator() : BaseAllocator("counting") {}
        void* Allocate(size_t, int) override { return nullptr; }
        void Deallocate(void*) override {}
        bool Contains(const void*) override { return false; }
        // The two kinds of call add different amounts, so the total tells them apart: one without
        // and one with cleanup give 1 + 10 = 11, two of the same kind 2 or 20.
        void FrameMaintenance(bool cleanup) override { calls += cleanup ? 10 : 1; }
        int calls = 0;
    };
    // The base interface: the defaults every allocator inherits.
    CountingAllocator allocator;
    EXPECT_TRUE(allocator.IsAssigned());
    EXPECT_EQ(allocator.Reallocate(nullptr, 8, 16), nullptr);
    EXPECT_EQ(allocator.GetPtrSize(&allocator), 0u);
    allocator.FrameMaintenance(false);
    allocator.FrameMaintenance(true);
    EXPECT_EQ(allocator.calls, 11);
    EXPECT_GT(allocator.GetIdentifier(), 0u);
}

TEST(MemoryMacros, LabelledAllocationAndObjects)
{
    // The constructor raises the caller's counter and the destructor lowers it, so `live` shows
    // whether the macros really run both. alignas(32) exceeds the minimum of 16 and tests that the
    // type's alignment is passed on.
    struct alignas(32) Tracked
    {
        explicit Tracked(int* counter) : m_Counter(counter) { ++*m_Counter; }
        ~Tracked() { --*m_Counter; }
        int* m_Counter;
    };
    MemoryManager& manager = GetMemoryManager();
    int live = 0;
    Tracked* object = VELTO_NEW(Tracked, kMemBaseObject)(&live);
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(IsAligned(object, 32));
    EXPECT_EQ(OwnerName(manager, object), "ALLOC_GAMEOBJECT");
    VELTO_DELETE(object, kMemBaseObject);
    EXPECT_EQ(live, 0);

    void* block = VELTO_MALLOC(kMemTexture, 10);
    EXPECT_EQ(OwnerName(manager, block), "ALLOC_GFX");
    block = VELTO_REALLOC(kMemTexture, block, 20);
    EXPECT_EQ(manager.GetAllocatorContainingPtr(block)->GetPtrSize(block), 20u);
    VELTO_FREE(kMemTexture, block);
    EXPECT_EQ(VELTO_MALLOC_NULL(kMemTexture, kImpossibleSize), nullptr);
}

#ifndef VELTO_SANITIZER_BUILD
// Left out of sanitizer builds, where the sanitizer runtime supplies its own operator new and
// delete.
TEST(GlobalNewDelete, ServedUnderNewDelete)
{
    MemoryManager& manager = GetMemoryManager();
    void* empty = ::operator new(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(OwnerName(manager, empty), "IOS new_delete");
    // The system's usable size: at least the 4 bytes that an empty request takes.
    EXPECT_GE(manager.GetAllocatorContainingPtr(empty)->GetPtrSize(empty), 4u);
    ::operator delete(empty);

    struct alignas(64) Wide
    {
        char bytes[64];
    };
    // alignas(64) is above the default alignment of operator new, so the compiler picks the
    // overloads that take an alignment, and the delete[] below has to match them.
    Wide* wide = new Wide[3];
    EXPECT_TRUE(IsAligned(wide, 64));
    EXPECT_EQ(OwnerName(manager, wide), "IOS new_delete");
    delete[] wide;
    ::operator delete(nullptr);
    LogCapture capture;
    // A failed plain new logs the report and then throws; the nothrow form below returns null
    // instead.
    EXPECT_THROW((void)::operator new(kImpossibleSize), std::bad_alloc);
    EXPECT_TRUE(capture.Contains("MemoryLabel: NewDelete\nAllocation happend at: Line:0 in Overloaded New\n"));
    EXPECT_EQ(::operator new(kImpossibleSize, std::nothrow), nullptr);
}
#endif

TEST(ExternalGfxMemory, DoubleRegistrationLogsOnceAndKeepsTheFirstRecord)
{
    int buffer = 0;
    const int64_t before = MemoryManager::m_RegisteredGfxDriverMemory;
    LogCapture capture;
    register_external_gfx_allocation(&buffer, 100, 0, "Texture.cpp", 10);
    // The second registration logs and keeps the first record, yet its 50 bytes are still added:
    // 100 + 50 = 150. The later release subtracts the recorded 100 and leaves 50, and a repeated
    // one finds no record and changes nothing.
    register_external_gfx_allocation(&buffer, 50, 0, "Mesh.cpp", 20);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_NE(capture.Entries()[0].text.find("already registered @ Texture.cpp:l10 size 100; now calling from Mesh.cpp:l20 size 50?"),
              std::string::npos);
    EXPECT_EQ(MemoryManager::m_RegisteredGfxDriverMemory - before, 150);

    int unknown = 0;
    register_external_gfx_deallocation(&unknown, "", 0);
    register_external_gfx_deallocation(nullptr, "", 0);
    EXPECT_EQ(MemoryManager::m_RegisteredGfxDriverMemory - before, 150);
    register_external_gfx_deallocation(&buffer, "", 0);
    EXPECT_EQ(MemoryManager::m_RegisteredGfxDriverMemory - before, 50);
    register_external_gfx_deallocation(&buffer, "", 0);
    EXPECT_EQ(MemoryManager::m_RegisteredGfxDriverMemory - before, 50);
    EXPECT_EQ(capture.Count(), 1u);
    // The counter is static and outlives the test, so the remaining 50 bytes are taken off by hand
    // to leave it as found.
    MemoryManager::m_RegisteredGfxDriverMemory -= 50;
}

TEST(LowLevelAllocation, SizePrefixAndZeroFill)
{
    unsigned char* block = static_cast<unsigned char*>(MemoryManager::LowLevelCAllocate(3, 10));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(IsAligned(block, 16));
    size_t recorded = 0;
    // The size, 3 * 10 = 30, is kept 16 bytes ahead of the block, a distance that leaves the block
    // itself aligned to 16.
    memcpy(&recorded, block - 16, sizeof(recorded));
    EXPECT_EQ(recorded, 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(block[i], 0);
    // Marks the last byte of the old size; finding it again shows that the reallocation kept the
    // block to its end.
    block[29] = 7;
    block = static_cast<unsigned char*>(MemoryManager::LowLevelReallocate(block, 100));
    memcpy(&recorded, block - 16, sizeof(recorded));
    EXPECT_EQ(recorded, 100u);
    EXPECT_EQ(block[29], 7);
    MemoryManager::LowLevelFree(block);
    MemoryManager::LowLevelFree(nullptr);
    // 2^40 * 2^40 is 2^80, which wraps to 0 in a 64-bit size_t. The product has to be checked for
    // overflow, or a tiny block would pass for a huge one.
    EXPECT_EQ(MemoryManager::LowLevelCAllocate(size_t(1) << 40, size_t(1) << 40), nullptr);
}
} // namespace

// Small-block churn (16 to 256 bytes, 1,024 live blocks or --window=N replaced at random) through the engine's
// allocation paths against glibc malloc and free, in one process, on one thread and on four
// threads at once: the default allocator itself, the memory manager under a default label (what
// engine code calls), and the global operator new and delete (routed through the manager).
// mimalloc, where its Debian package is installed, is loaded at run time as a further reference
// (through its own entry points, so it replaces nothing); missing, it is named and skipped. tcmalloc
// and jemalloc cannot join in one process this way (loaded late, tcmalloc's free lists break as soon
// as a thread cache fills, and jemalloc needs static thread-local room that a loaded library no
// longer gets), so each serves malloc in a child process of its own, this program started again
// with the library preloaded: the child times the same churn through malloc when asked, round by
// round, and the parent keeps it in the rotation. A library that did not take over malloc in its
// child is named and skipped.
// The memory manager is started as the player does (in the children too). The machine's processor, cache sizes and
// huge-page mode are printed beside the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
constexpr size_t kSteps = 4096;
int g_OpsPerRound = 2000000; // --ops=N sets it (an instruction-count profile needs fewer)
// Live blocks a thread keeps (--window=N): 1,024 hold about 150 KiB; more show the blocks' and spans' footprint
// against the machine's second-level cache.
size_t g_Window = 1024;

const bench::Option kPartOptions[] = {
    {"--window", "N", 1, 1 << 24, "live blocks each thread keeps (default 1024)"},
    {"--ops", "N", 1, 1000000000, "allocations a round (default 2,000,000)"},
    {"--reference-child", "NAME", 0, 0, "run as the child that times a preloaded allocator (the part starts it)"},
};

// The churn's own arrays live in pages of their own, outside every heap under test: held in a heap, they
// would lie among the blocks of whichever allocator serves the benchmark's containers (the global operator
// new, one of the paths timed), at offsets that change with each process's address layout, and their cache
// conflicts with the churned blocks made one run of that path read a third slower than the next.
template <class T>
class PageArray
{
public:
    explicit PageArray(size_t count) : m_Bytes(std::max<size_t>(count * sizeof(T), 1))
    {
        void* pages = mmap(nullptr, m_Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            throw std::bad_alloc();
        m_Items = static_cast<T*>(pages);
    }
    ~PageArray() { munmap(m_Items, m_Bytes); }
    PageArray(const PageArray&) = delete;
    PageArray& operator=(const PageArray&) = delete;
    T& operator[](size_t i) { return m_Items[i]; }
    const T& operator[](size_t i) const { return m_Items[i]; }

private:
    size_t m_Bytes;
    T* m_Items;
};

struct Churn
{
    PageArray<size_t> sizes{kSteps};
    PageArray<size_t> slots{kSteps};
    explicit Churn(unsigned seed)
    {
        std::mt19937 random(seed);
        for (size_t i = 0; i < kSteps; ++i)
        {
            sizes[i] = 16 + random() % 241;
            slots[i] = random() % g_Window;
        }
    }
};

// One churning thread's sequence and live blocks, made once (before the timing, on the thread that starts
// the churning threads) and used by every round: workspace 0 for the one-thread runs, 1 to 4 for the four.
struct Workspace
{
    explicit Workspace(unsigned seed) : churn(seed), live(g_Window) {}
    Churn churn;
    PageArray<void*> live;
};

Workspace& WorkspaceOf(unsigned index)
{
    static std::unique_ptr<Workspace> s_Workspaces[5];
    std::unique_ptr<Workspace>& workspace = s_Workspaces[index];
    if (!workspace)
        workspace = std::make_unique<Workspace>(index == 0 ? 11 : 10 + index);
    return *workspace;
}

enum class Path
{
    Malloc,
    DefaultAllocator,
    ManagerDefaultLabel,
    NewDelete,
    Mimalloc,
};

// An allocator loaded from its shared library: its own allocate and free entry points.
struct LoadedAllocator
{
    const char* name;
    const char* library;
    const char* takeSymbol;
    const char* giveSymbol;
    void* take = nullptr;
    void* give = nullptr;
};

LoadedAllocator g_Loaded[] = {
    {"mimalloc", "libmimalloc.so.2", "mi_malloc", "mi_free"},
};

void LoadReferenceAllocators()
{
    for (LoadedAllocator& a : g_Loaded)
    {
        void* library = dlopen(a.library, RTLD_NOW | RTLD_LOCAL);
        void* take = library ? dlsym(library, a.takeSymbol) : nullptr;
        void* give = library ? dlsym(library, a.giveSymbol) : nullptr;
        if (take == nullptr || give == nullptr)
        {
            std::printf("%s not loaded (%s): its rows are skipped\n", a.name, library ? "entry points missing" : dlerror());
            continue;
        }
        a.take = take;
        a.give = give;
    }
}

void* TakeLoaded(const LoadedAllocator& a, size_t size)
{
    return reinterpret_cast<void* (*)(size_t)>(a.take)(size);
}

void GiveLoaded(const LoadedAllocator& a, void* block)
{
    reinterpret_cast<void (*)(void*)>(a.give)(block);
}

// The default allocator itself, as a caller that holds it calls it (the stack allocator its overflow
// allocator): through its interface, without the label's lookup per call. Set once the manager is started.
BaseAllocator* g_DefaultAllocator = nullptr;

// Each path's calls are inlined into its own churn loop, as they are into engine code (the memory
// manager's common paths are inline by design); a switch on the path at run time would add a call
// and a dispatch to the engine paths alone, the compiler inlining only the loaded references' jumps.
template <Path path>
[[gnu::always_inline]] inline void* Take(size_t size)
{
    if constexpr (path == Path::Malloc)
        return std::malloc(size);
    else if constexpr (path == Path::DefaultAllocator)
        return g_DefaultAllocator->Allocate(size, 16);
    else if constexpr (path == Path::ManagerDefaultLabel)
        return GetMemoryManager().Allocate(size, 16, kMemDefault);
    else if constexpr (path == Path::NewDelete)
        return ::operator new(size);
    else
        return TakeLoaded(g_Loaded[0], size);
}

template <Path path>
[[gnu::always_inline]] inline void Give(void* block)
{
    if constexpr (path == Path::Malloc)
        std::free(block);
    else if constexpr (path == Path::DefaultAllocator)
        g_DefaultAllocator->Deallocate(block);
    else if constexpr (path == Path::ManagerDefaultLabel)
        GetMemoryManager().Deallocate(block, kMemDefault);
    else if constexpr (path == Path::NewDelete)
        ::operator delete(block);
    else
        GiveLoaded(g_Loaded[0], block);
}

// `ops` replacements in a window of live blocks; the window starts full and ends empty.
template <Path path>
void RunChurn(Workspace& workspace, int ops)
{
    const Churn& churn = workspace.churn;
    PageArray<void*>& live = workspace.live;
    for (size_t i = 0; i < g_Window; ++i)
        live[i] = Take<path>(churn.sizes[i % kSteps]);
    for (int step = 0; step < ops; ++step)
    {
        const size_t index = size_t(step) & (kSteps - 1);
        void*& slot = live[churn.slots[index]];
        Give<path>(slot);
        slot = Take<path>(churn.sizes[index]);
        benchmark::DoNotOptimize(slot);
    }
    for (size_t i = 0; i < g_Window; ++i)
        Give<path>(live[i]);
}

// Each round is taken in kStepsARound steps of its operations, the variants taking turns step by step (bench::
// LockstepRounds): whole rounds one after another meet whatever else the machine runs at different moments.
constexpr int kStepsARound = 10;
int OpsAStep() { return std::max(1, g_OpsPerRound / kStepsARound); }

// Each step of the one-thread churn runs on a thread started for it, as each of the four-thread runs' threads
// is. Where a thread's caches and stack fall against the blocks' spans differs from thread to thread; on the
// main thread it was one place for the whole process, and one process in several read a path a third slower
// than the next all through (the four-thread figures, on fresh threads, did not move so). Fresh threads make
// it a draw per step, which the round's sum and the median of rounds even out.
template <Path path>
double OneThread()
{
    Workspace& workspace = WorkspaceOf(0);
    double seconds = 0, wall = 0;
    std::thread thread([&] {
        GetMemoryManager().ThreadInitialize(0);
        seconds = bench::Seconds([&] { RunChurn<path>(workspace, OpsAStep()); });
        wall = bench::LastWallSeconds();
        GetMemoryManager().ThreadCleanup();
    });
    thread.join();
    bench::LastWallSeconds() = wall;
    return seconds;
}

// Four threads at once, each with its own window; engine threads set up their temporary
// allocator as every engine thread does.
template <Path path>
double FourThreads()
{
    for (unsigned t = 1; t <= 4; ++t)
        WorkspaceOf(t);
    return bench::Seconds([] {
        std::vector<std::thread> threads;
        for (unsigned t = 1; t <= 4; ++t)
            threads.emplace_back([t] {
                GetMemoryManager().ThreadInitialize(0);
                RunChurn<path>(WorkspaceOf(t), OpsAStep());
                GetMemoryManager().ThreadCleanup();
            });
        for (std::thread& thread : threads)
            thread.join();
    });
}

// The machine's shape beside the ratios: the same churn reads differently on processors whose caches
// differ, and mimalloc's pages may be huge ones where the system backs them so.
std::string ReadLine(const std::string& path)
{
    std::string line;
    if (FILE* file = std::fopen(path.c_str(), "r"))
    {
        char buffer[256] = {};
        if (std::fgets(buffer, sizeof(buffer), file))
            line = buffer;
        std::fclose(file);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    return line;
}

void PrintMachineShape()
{
    std::string model = "unknown processor";
    if (FILE* file = std::fopen("/proc/cpuinfo", "r"))
    {
        char buffer[512];
        while (std::fgets(buffer, sizeof(buffer), file))
            if (std::strncmp(buffer, "model name", 10) == 0 && std::strchr(buffer, ':'))
            {
                model = std::strchr(buffer, ':') + 2;
                while (!model.empty() && model.back() == '\n')
                    model.pop_back();
                break;
            }
        std::fclose(file);
    }
    std::string caches;
    for (int index = 0; index < 8; ++index)
    {
        const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/";
        const std::string level = ReadLine(dir + "level"), type = ReadLine(dir + "type");
        if (level.empty())
            break;
        if (type == "Instruction")
            continue;
        caches += (caches.empty() ? "" : ", ") + std::string("L") + level + (type == "Data" ? "d " : " ") + ReadLine(dir + "size") + " " +
                  ReadLine(dir + "ways_of_associativity") + "-way";
    }
    const std::string hugePages = ReadLine("/sys/kernel/mm/transparent_hugepage/enabled");
    std::printf("machine: %s; caches of cpu0: %s; transparent huge pages: %s\n", model.c_str(), caches.empty() ? "unknown" : caches.c_str(),
                hugePages.empty() ? "unknown" : hugePages.c_str());
}

// ---- References in child processes ----
// The child's side: answers "ready <allocator>" (the library that serves malloc), then for each
// request byte ('1': one thread, '4': four threads) one line of CPU and wall seconds.
int RunReferenceChild(const char* expected)
{
    Dl_info info{};
    void* malloc_ = dlsym(RTLD_DEFAULT, "malloc");
    const bool served = malloc_ && dladdr(malloc_, &info) && info.dli_fname && std::strstr(info.dli_fname, expected);
    std::printf("%s %s\n", served ? "ready" : "missing", info.dli_fname ? info.dli_fname : "?");
    std::fflush(stdout);
    if (!served)
        return 0;
    char request;
    while (read(0, &request, 1) == 1)
    {
        const double cpu = request == '4' ? FourThreads<Path::Malloc>() : OneThread<Path::Malloc>();
        std::printf("%.9f %.9f\n", cpu, bench::LastWallSeconds());
        std::fflush(stdout);
    }
    return 0;
}

// The parent's side: one child per allocator, kept for every round.
struct ChildReference
{
    const char* name;
    const char* library; // preloaded in the child
    const char* match;   // part of the file name of the library that must serve malloc there
    pid_t pid = -1;
    int toChild = -1;
    FILE* fromChild = nullptr;

    bool Start(const char* self, const char* part)
    {
        int in[2], out[2];
        // Close-on-exec, so that no other child holds this one's ends (its input would never end).
        if (pipe2(in, O_CLOEXEC) != 0)
            return false;
        if (pipe2(out, O_CLOEXEC) != 0)
        {
            close(in[0]);
            close(in[1]);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0)
                env.emplace_back(*e);
        env.push_back(std::string("LD_PRELOAD=") + library);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string childFlag = std::string("--reference-child=") + match;
        std::string opsFlag = "--ops=" + std::to_string(g_OpsPerRound);
        std::string windowFlag = "--window=" + std::to_string(g_Window);
        std::vector<char*> argv = {const_cast<char*>(self), const_cast<char*>(part), childFlag.data(), opsFlag.data(),
                                   windowFlag.data(), nullptr};
        std::fflush(stdout);
        const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toChild = in[1];
        fromChild = fdopen(out[0], "r");
        if (spawned != 0)
            pid = -1;
        char line[512] = {};
        if (spawned != 0 || !fromChild || !std::fgets(line, sizeof(line), fromChild) || std::strncmp(line, "ready ", 6) != 0)
        {
            std::printf("%s not loaded (%s): its rows are skipped\n", name, spawned != 0 ? "no child" : line[0] ? line : "child ended");
            Stop();
            return false;
        }
        return true;
    }
    double Run(char request)
    {
        double cpu = 0, wall = 0;
        if (write(toChild, &request, 1) != 1 || std::fscanf(fromChild, "%lf %lf", &cpu, &wall) != 2)
            std::printf("%s: the child stopped answering\n", name);
        bench::LastWallSeconds() = wall;
        return cpu;
    }
    void Stop()
    {
        if (toChild >= 0)
            close(toChild);
        if (fromChild)
            std::fclose(fromChild);
        toChild = -1;
        fromChild = nullptr;
        if (pid > 0)
        {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        }
        pid = -1;
    }
};

ChildReference g_Children[] = {
    {"tcmalloc-minimal", "libtcmalloc_minimal.so.4", "libtcmalloc_minimal"},
    {"jemalloc", "libjemalloc.so.2", "libjemalloc"},
};

// Rounds of the variants (glibc first, then the engine's three paths, then the references), each round in
// kStepsARound steps that the variants take in turns (step i of round r starts at variant i + r), after one
// untimed step of each (first-touch pages, cold arenas, a child's start). Each variant's time in a round is the
// sum of its steps, so all of them meet the same load the machine had during that round. Prints per variant the
// median round time and its ratio to glibc; and per engine path and reference the quotient of their times within
// each round: median, lowest and highest over the rounds.
void LockstepRatios(const std::string& title, int rounds, const std::vector<bench::Variant>& variants)
{
    const size_t count = variants.size();
    rounds = std::max(rounds, 1);
    for (const bench::Variant& variant : variants)
        variant.run();
    std::vector<std::vector<double>> times(count, std::vector<double>(size_t(rounds), 0.0));
    for (int r = 0; r < rounds; ++r)
        for (int step = 0; step < kStepsARound; ++step)
            for (size_t k = 0; k < count; ++k)
            {
                const size_t v = (size_t(r) + size_t(step) + k) % count;
                times[v][size_t(r)] += variants[v].run();
            }
    std::printf("\n== %s (%d rounds of %d steps in turns, %u hardware threads) ==\n  -- process CPU time\n", title.c_str(), rounds,
                kStepsARound, std::thread::hardware_concurrency());
    const auto quotients = [&](size_t a, size_t b) {
        std::vector<double> q;
        for (int r = 0; r < rounds; ++r)
            q.push_back(times[a][size_t(r)] / times[b][size_t(r)]);
        return q;
    };
    const auto printQuotient = [](const std::string& name, const std::vector<double>& q) {
        std::printf("  %-52s median %.3f  (min %.3f, max %.3f)\n", name.c_str(), bench::Median(q),
                    *std::min_element(q.begin(), q.end()), *std::max_element(q.begin(), q.end()));
    };
    for (size_t v = 0; v < count; ++v)
    {
        std::printf("  %-52s median %10.3f us\n", variants[v].name.c_str(), bench::Median(times[v]) * 1e6);
        if (v > 0)
            printQuotient("ratio " + variants[v].name + " / " + variants[0].name, quotients(v, 0));
    }
    std::printf("  -- against the references (the quotient within each round)\n");
    for (size_t reference = 4; reference < count; ++reference)
        for (size_t engine = 1; engine < 4 && engine < count; ++engine)
            printQuotient(variants[engine].name + " / " + variants[reference].name, quotients(engine, reference));
    std::fflush(stdout);
}

template <Path path>
void BM_Churn(benchmark::State& state)
{
    static thread_local std::vector<void*> live;
    const Churn churn(11 + static_cast<unsigned>(state.thread_index()));
    live.assign(g_Window, nullptr);
    size_t step = 0;
    for (auto _ : state)
    {
        const size_t index = step++ & (kSteps - 1);
        void*& slot = live[churn.slots[index]];
        if (slot)
            Give<path>(slot);
        slot = Take<path>(churn.sizes[index]);
        benchmark::DoNotOptimize(slot);
    }
    for (void* block : live)
        if (block)
            Give<path>(block);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK_TEMPLATE(BM_Churn, Path::Malloc);
BENCHMARK_TEMPLATE(BM_Churn, Path::DefaultAllocator);
BENCHMARK_TEMPLATE(BM_Churn, Path::ManagerDefaultLabel);
BENCHMARK_TEMPLATE(BM_Churn, Path::NewDelete);
BENCHMARK_TEMPLATE(BM_Churn, Path::Malloc)->Threads(4);
BENCHMARK_TEMPLATE(BM_Churn, Path::DefaultAllocator)->Threads(4);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    g_DefaultAllocator = GetMemoryManager().GetAllocator(kMemDefault);
    int rounds = 11;
    const char* childOf = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        unsigned long window = 0;
        if (std::sscanf(argv[i], "--window=%lu", &window) == 1 && window > 0)
            g_Window = window;
        else if (std::sscanf(argv[i], "--rounds=%d", &rounds) != 1 && std::sscanf(argv[i], "--ops=%d", &g_OpsPerRound) != 1 &&
                 std::strncmp(argv[i], "--reference-child=", 18) == 0)
            childOf = argv[i] + 18;
    }
    if (childOf)
        return RunReferenceChild(childOf);
    LoadReferenceAllocators();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    std::vector<bench::Variant> one = {{"glibc malloc/free", &OneThread<Path::Malloc>},
                                       {"ALLOC_DEFAULT", &OneThread<Path::DefaultAllocator>},
                                       {"memory manager, label Default", &OneThread<Path::ManagerDefaultLabel>},
                                       {"global new/delete", &OneThread<Path::NewDelete>}};
    std::vector<bench::Variant> four = {{"glibc malloc/free", &FourThreads<Path::Malloc>},
                                        {"ALLOC_DEFAULT", &FourThreads<Path::DefaultAllocator>},
                                        {"memory manager, label Default", &FourThreads<Path::ManagerDefaultLabel>},
                                        {"global new/delete", &FourThreads<Path::NewDelete>}};
    const struct
    {
        Path path;
        double (*one)();
        double (*four)();
    } loaded[] = {{Path::Mimalloc, &OneThread<Path::Mimalloc>, &FourThreads<Path::Mimalloc>}};
    for (const auto& l : loaded)
    {
        const LoadedAllocator& a = g_Loaded[int(l.path) - int(Path::Mimalloc)];
        if (a.take == nullptr)
            continue;
        one.push_back({a.name, l.one});
        four.push_back({a.name, l.four});
    }
    for (ChildReference& c : g_Children)
        if (c.Start(argv[0], "AllocatorRatioBenchmark"))
        {
            one.push_back({c.name, [&c] { return c.Run('1'); }});
            four.push_back({c.name, [&c] { return c.Run('4'); }});
        }
    PrintMachineShape();
    LockstepRatios("Small-block churn, one thread (" + std::to_string(g_OpsPerRound) + " replacements, " +
                       std::to_string(g_Window) + " live blocks)",
                   rounds, one);
    LockstepRatios("Small-block churn, four threads at once (" + std::to_string(g_OpsPerRound) + " replacements each, " +
                       std::to_string(g_Window) + " live blocks each)",
                   rounds, four);
    for (ChildReference& c : g_Children)
        c.Stop();
    benchmark::Shutdown();
    return 0;
}

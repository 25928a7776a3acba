// The main of every benchmark program (see BenchParts.h).
//   bench_camera                          every part, one after another
//   bench_camera ShadowBenchmark [args]   that part only, as its own program ran before
//   bench_camera --benchmark_filter=RE    the parts with a benchmark that RE matches (or whose name it
//                                         matches), each running the benchmarks RE matches
//   bench_camera --list_parts             the parts' names
// Every argument but the part names goes to each part's main.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include <regex.h>
#include <spawn.h>
#include <sys/wait.h>

#include "bench/BenchParts.h"

extern char** environ;

namespace
{
using benchmark::internal::Benchmark;

std::map<std::string, std::vector<Benchmark*>>& HeldBenchmarks()
{
    static std::map<std::string, std::vector<Benchmark*>> held;
    return held;
}

void RegisterPart(const bench::Part& part)
{
    for (Benchmark* b : HeldBenchmarks()[part.name])
        benchmark::internal::RegisterBenchmarkInternal(b);
}

// Counts the benchmarks a filter selects without running them: a reporter that declines the run.
class CountingReporter : public benchmark::BenchmarkReporter
{
public:
    CountingReporter() : m_Null(&m_Discard) { SetErrorStream(&m_Null); }
    bool ReportContext(const Context&) override { return false; }
    void ReportRuns(const std::vector<Run>&) override {}

private:
    struct Discard : std::streambuf
    {
        int overflow(int c) override { return c; }
    } m_Discard;
    std::ostream m_Null;
};

// Whether `filter` selects the part: one of its benchmarks, or its name.
bool FilterSelects(const bench::Part& part, const std::string& filter)
{
    // POSIX extended expressions, as the filter's own; the C interface compiles in a fraction of <regex>'s time.
    regex_t expression;
    if (regcomp(&expression, filter.c_str(), REG_EXTENDED | REG_NOSUB) == 0)
    {
        const bool named = regexec(&expression, part.name, 0, nullptr, 0) == 0;
        regfree(&expression);
        if (named)
            return true;
    }
    RegisterPart(part);
    CountingReporter counter;
    const size_t matched = benchmark::RunSpecifiedBenchmarks(&counter, filter);
    // Deletes them: this process only picks the parts; each runs in a process of its own.
    benchmark::ClearRegisteredBenchmarks();
    HeldBenchmarks().erase(part.name);
    return matched > 0;
}

bool g_DifferentWork = false;

int RunInProcess(const bench::Part& part, std::vector<char*> args)
{
    RegisterPart(part);
    args.push_back(nullptr);
    const int status = part.main(static_cast<int>(args.size()) - 1, args.data());
    if (status == 0 && g_DifferentWork)
    {
        std::fprintf(stderr, "%s: the part %s compared sides that did not do the same work\n", args[0], part.name);
        return 1;
    }
    return status;
}

int RunInChild(const bench::Part& part, const std::vector<char*>& args)
{
    std::vector<char*> childArgs{args[0], const_cast<char*>(part.name)};
    childArgs.insert(childArgs.end(), args.begin() + 1, args.end());
    childArgs.push_back(nullptr);
    std::fflush(stdout);
    std::fprintf(stderr, "==== %s %s\n", args[0], part.name);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, childArgs.data(), environ) != 0)
    {
        std::fprintf(stderr, "%s: cannot start the part %s\n", args[0], part.name);
        return 1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return 0;
    std::fprintf(stderr, "%s: the part %s failed (status %d)\n", args[0], part.name, status);
    return 1;
}
} // namespace

void bench::NoteDifferentWork()
{
    g_DifferentWork = true;
}

benchmark::internal::Benchmark* bench::HoldForPart(const char* part, benchmark::internal::Benchmark* benchmark)
{
    HeldBenchmarks()[part].push_back(benchmark);
    return benchmark;
}

int main(int argc, char** argv)
{
    std::vector<const bench::Part*> named;
    std::vector<char*> args{argv[0]};
    std::string filter;
    for (int i = 1; i < argc; ++i)
    {
        const bench::Part* part = nullptr;
        for (size_t p = 0; p < kBenchPartCount; ++p)
            if (std::strcmp(argv[i], kBenchParts[p].name) == 0)
                part = &kBenchParts[p];
        if (part)
            named.push_back(part);
        else if (std::strcmp(argv[i], "--list_parts") == 0)
        {
            for (size_t p = 0; p < kBenchPartCount; ++p)
                std::printf("%s\n", kBenchParts[p].name);
            return 0;
        }
        else
        {
            if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0)
                filter = argv[i] + 19;
            args.push_back(argv[i]);
        }
    }
    if (named.empty() && kBenchPartCount == 1)
        named.push_back(&kBenchParts[0]);
    if (named.size() == 1)
        return RunInProcess(*named[0], args);
    if (named.empty())
        for (size_t p = 0; p < kBenchPartCount; ++p)
            if (filter.empty() || filter == "all" || FilterSelects(kBenchParts[p], filter))
                named.push_back(&kBenchParts[p]);
    if (named.empty())
    {
        std::fprintf(stderr, "%s: no part has a benchmark that matches %s\n", argv[0], filter.c_str());
        return 1;
    }
    int failed = 0;
    for (const bench::Part* part : named)
        failed += RunInChild(*part, args);
    return failed ? 1 : 0;
}

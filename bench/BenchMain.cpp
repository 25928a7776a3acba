// The main of every benchmark program (see BenchParts.h).
//   bench_camera                          every part, one after another
//   bench_camera ShadowBenchmark [args]   that part only, as its own program ran before
//   bench_camera --benchmark_filter=RE    the parts with a benchmark that RE matches (or whose name it
//                                         matches), each running the benchmarks RE matches
//   bench_camera --list_parts             the parts' names
//   bench_camera --help                   the parts and the options
// Every argument but the part names goes to each part's main. The arguments are checked here first,
// against the benchmark library's flags, the common --rounds=N and the options the parts list: one that
// none of them takes, or a value out of its range, stops the program with one line and its usage (exit
// 2) before any part starts.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include <regex.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/BenchParts.h"

extern char** environ;

namespace
{
using benchmark::internal::Benchmark;

// The formats the arguments ask for (the last of each flag counts, as in the library).
std::string g_DisplayFormat = "console";
std::string g_FileFormat = "json";
bool g_WritesFile = false;
// Where JSON or CSV results go (standard output as it was before the part's own lines were sent to standard
// error), or -1 for the console format.
int g_ResultsFd = -1;

// An unbuffered stream onto a file descriptor.
class FdBuffer : public std::streambuf
{
public:
    explicit FdBuffer(int fd) : m_Fd(fd) {}

protected:
    int overflow(int c) override
    {
        const char ch = static_cast<char>(c);
        return c == EOF || xsputn(&ch, 1) == 1 ? c : EOF;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        std::streamsize done = 0;
        while (done < count)
        {
            const ssize_t wrote = write(m_Fd, text + done, static_cast<size_t>(count - done));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                break;
            done += wrote;
        }
        return done;
    }

private:
    int m_Fd;
};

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

// The folder a file of `path` lies in.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a link names (as it is, when it is not there or no link).
std::string RealPath(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    const std::string resolved = real;
    std::free(real);
    return resolved;
}

// The library writes a --benchmark_out file as the benchmarks run, truncating it first: two programs on one
// file, or a part that stops, would leave it half of one and half of another. The part writes a file of its own
// beside it instead, which takes the name when the part ends.
class ResultsFile
{
public:
    // Points the last --benchmark_out of `args` at the part's own file.
    explicit ResultsFile(std::vector<char*>& args)
    {
        for (char*& arg : args)
            if (std::strncmp(arg, "--benchmark_out=", 16) == 0 && arg[16] != '\0')
                m_Arg = &arg;
        if (!m_Arg)
            return;
        // A device or a pipe (/dev/null, a reader's FIFO) takes the results as they come.
        struct stat status;
        if (stat(*m_Arg + 16, &status) == 0 && !S_ISREG(status.st_mode))
        {
            m_Arg = nullptr;
            return;
        }
        // A link keeps pointing at the file it named.
        m_Path = RealPath(*m_Arg + 16);
        const size_t slash = m_Path.rfind('/');
        const size_t name = slash == std::string::npos ? 0 : slash + 1;
        m_Own = m_Path.substr(0, name) + "." + m_Path.substr(name) + "." + std::to_string(getpid()) + ".part";
        m_OwnArg = "--benchmark_out=" + m_Own;
        *m_Arg = m_OwnArg.data();
    }
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;

    // The part's file renamed to the one asked for; false, with a line saying why, when that fails.
    bool Finish(const char* program)
    {
        if (!m_Arg || access(m_Own.c_str(), F_OK) != 0)
            return true;
        if (std::rename(m_Own.c_str(), m_Path.c_str()) == 0)
            return true;
        std::fprintf(stderr, "%s: cannot write the results to '%s': %s (they are in '%s')\n", program, m_Path.c_str(),
                     std::strerror(errno), m_Own.c_str());
        return false;
    }

private:
    char** m_Arg = nullptr;
    std::string m_Path;
    std::string m_Own;
    std::string m_OwnArg;
};

int RunInProcess(const bench::Part& part, std::vector<char*> args)
{
    if (g_DisplayFormat != "console")
    {
        // JSON or CSV alone on standard output, so that it parses; the part's own lines (ratio rounds,
        // notes) go to standard error.
        std::fflush(stdout);
        g_ResultsFd = dup(1);
        if (g_ResultsFd >= 0)
            dup2(2, 1);
    }
    RegisterPart(part);
    ResultsFile results(args);
    args.push_back(nullptr);
    int status = part.main(static_cast<int>(args.size()) - 1, args.data());
    if (!results.Finish(args[0]) && status == 0)
        status = 1;
    if (status == 0 && g_DifferentWork)
    {
        std::fprintf(stderr, "%s: the part %s compared sides that did not do the same work\n", args[0], part.name);
        return 1;
    }
    return status;
}

// Whether `arg` (checked already for the whole run) is for `part`: a library flag, a common option or
// one of its own, not an option only another part of the run takes.
bool TakenBy(const bench::Part& part, const std::string& arg);

int RunInChild(const bench::Part& part, const std::vector<char*>& args)
{
    std::vector<char*> childArgs{args[0], const_cast<char*>(part.name)};
    for (size_t i = 1; i < args.size(); ++i)
        if (TakenBy(part, args[i]))
            childArgs.push_back(args[i]);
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

// ---- Arguments -------------------------------------------------------------------------------------

// The option of every part that reads it: the rounds of its ratio timings. A part that gives the number
// another range lists --rounds among its own options.
const bench::Option kRoundsOption = {"--rounds", "N", 1, 10000,
                                     "rounds of the ratio timings against a reference (default: the part's)"};

// The benchmark library's flags (1.7), each with the values it takes.
enum class FlagKind
{
    Truth,    // true/false (or yes/no, on/off, 1/0); the name alone is true
    Count,    // a whole number from `min` to kMostCount
    Seconds,  // a number of seconds, 0 or more
    Choice,   // one of `choices`
    Pattern,  // a regular expression, optionally after '-' (the benchmarks it does not match)
    Context,  // key=value,...
    File,     // a file name the results are written to
    Text,
};

// The largest count a library flag takes: the library keeps them in an int, and a billion repetitions is no run.
const long kMostCount = 1000000000;

struct LibraryFlag
{
    const char* name;
    FlagKind kind;
    const char* value; // as the help shows it
    long min;
    const char* choices; // '|'-separated, for Choice
    const char* help;
};

const LibraryFlag kLibraryFlags[] = {
    {"--benchmark_filter", FlagKind::Pattern, "RE", 0, nullptr, "the benchmarks (and the parts) whose name RE matches"},
    {"--benchmark_list_tests", FlagKind::Truth, "BOOL", 0, nullptr, "list the benchmarks instead of running them"},
    {"--benchmark_min_time", FlagKind::Seconds, "SECONDS", 0, nullptr, "the least time each benchmark runs"},
    {"--benchmark_min_warmup_time", FlagKind::Seconds, "SECONDS", 0, nullptr, "untimed time before each benchmark"},
    {"--benchmark_repetitions", FlagKind::Count, "N", 1, nullptr, "runs of each benchmark"},
    {"--benchmark_enable_random_interleaving", FlagKind::Truth, "BOOL", 0, nullptr, "interleave the repetitions"},
    {"--benchmark_report_aggregates_only", FlagKind::Truth, "BOOL", 0, nullptr, "report only mean, median, spread"},
    {"--benchmark_display_aggregates_only", FlagKind::Truth, "BOOL", 0, nullptr, "display only mean, median, spread"},
    {"--benchmark_format", FlagKind::Choice, "FORMAT", 0, "console|json|csv", "how results are printed"},
    {"--benchmark_out", FlagKind::File, "FILE", 0, nullptr, "also write the results to FILE (one part a run)"},
    {"--benchmark_out_format", FlagKind::Choice, "FORMAT", 0, "json|console|csv", "the format of FILE"},
    {"--benchmark_color", FlagKind::Choice, "WHEN", 0, "auto|true|false|yes|no|on|off|1|0", "colour the console"},
    {"--benchmark_counters_tabular", FlagKind::Truth, "BOOL", 0, nullptr, "counters in columns"},
    {"--benchmark_perf_counters", FlagKind::Text, "NAMES", 0, nullptr, "performance counters to read"},
    {"--benchmark_context", FlagKind::Context, "KEY=VALUE,...", 0, nullptr, "extra context in the report"},
    {"--benchmark_time_unit", FlagKind::Choice, "UNIT", 0, "ns|us|ms|s", "the unit of the times"},
    {"--v", FlagKind::Count, "N", 0, nullptr, "the library's verbosity"},
};

bool OneOf(const std::string& value, const char* choices)
{
    const std::string all = std::string("|") + choices + "|";
    return value.find('|') == std::string::npos && all.find("|" + value + "|") != std::string::npos;
}

bool WholeNumber(const std::string& text, long min, long max, long* out = nullptr)
{
    if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9')))
        return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < min || value > max)
        return false;
    if (out)
        *out = value;
    return true;
}

// What is wrong with `value` for `flag` ("" when nothing is).
std::string CheckLibraryValue(const LibraryFlag& flag, bool hasValue, const std::string& value)
{
    const std::string shown = std::string(flag.name) + "=" + flag.value;
    if (!hasValue && flag.kind != FlagKind::Truth)
        return std::string(flag.name) + " needs a value (" + shown + ")";
    switch (flag.kind)
    {
    case FlagKind::Truth:
        if (!hasValue || OneOf(value, "true|false|yes|no|on|off|1|0|TRUE|FALSE|True|False"))
            return "";
        return std::string(flag.name) + " takes true or false, not '" + value + "'";
    case FlagKind::Count:
        if (WholeNumber(value, flag.min, kMostCount))
            return "";
        return std::string(flag.name) + " takes a whole number from " + std::to_string(flag.min) + " to " +
               std::to_string(kMostCount) + ", not '" + value + "'";
    case FlagKind::Seconds:
    {
        char* end = nullptr;
        const double seconds = std::strtod(value.c_str(), &end);
        if (!value.empty() && *end == '\0' && std::isfinite(seconds) && seconds >= 0)
            return "";
        return std::string(flag.name) + " takes a number of seconds, not '" + value + "'";
    }
    case FlagKind::Choice:
        if (OneOf(value, flag.choices))
            return "";
        return std::string(flag.name) + " takes one of " + flag.choices + ", not '" + value + "'";
    case FlagKind::Pattern:
    {
        regex_t expression;
        const std::string pattern = !value.empty() && value[0] == '-' ? value.substr(1) : value;
        const int error = regcomp(&expression, pattern.c_str(), REG_EXTENDED | REG_NOSUB);
        if (error == 0)
        {
            regfree(&expression);
            return "";
        }
        char reason[128];
        regerror(error, &expression, reason, sizeof(reason));
        return std::string(flag.name) + ": '" + value + "' is not a regular expression (" + reason + ")";
    }
    case FlagKind::Context:
    {
        size_t start = 0;
        while (start <= value.size())
        {
            const size_t comma = std::min(value.find(',', start), value.size());
            const std::string pair = value.substr(start, comma - start);
            if (pair.find('=') == std::string::npos || pair[0] == '=')
                return std::string(flag.name) + " takes KEY=VALUE pairs split by commas, not '" + value + "'";
            start = comma + 1;
        }
        return "";
    }
    case FlagKind::File:
    {
        if (value.empty())
            return std::string(flag.name) + " needs a file name";
        // Tried without making it: a refused command leaves nothing behind, and the part writes a file beside it
        // that replaces this one when the part ends.
        const std::string cannot = std::string(flag.name) + ": cannot write '" + value + "': ";
        struct stat status;
        const bool there = stat(value.c_str(), &status) == 0;
        if (there && S_ISDIR(status.st_mode))
            return cannot + "it is a folder";
        if (there && access(value.c_str(), W_OK) != 0)
            return cannot + std::strerror(errno);
        // A device or a pipe is written as it is; a file is replaced, which its folder must allow.
        if ((!there || S_ISREG(status.st_mode)) && access(FolderOf(RealPath(value)).c_str(), W_OK | X_OK) != 0)
            return cannot + std::strerror(errno);
        return "";
    }
    case FlagKind::Text:
        return "";
    }
    return "";
}

// The option of `part` that `name` is, or nullptr.
const bench::Option* PartOption(const bench::Part& part, const std::string& name)
{
    const bench::Options options = part.options ? part.options() : bench::Options{nullptr, 0};
    for (size_t o = 0; o < options.count; ++o)
    {
        const std::string own = options.options[o].name;
        if (own.back() == '*' ? name.compare(0, own.size() - 1, own, 0, own.size() - 1) == 0 : name == own)
            return &options.options[o];
    }
    if (name == kRoundsOption.name && part.readsRounds)
        return &kRoundsOption;
    return nullptr;
}

// What is wrong with `value` for `option` of `part` ("" when nothing is).
std::string CheckPartValue(const bench::Part& part, const bench::Option& option, bool hasValue, const std::string& value)
{
    const std::string name = option.name;
    if (option.value == nullptr)
        return hasValue ? name + " takes no value" : "";
    if (!hasValue && name.back() != '*')
        return name + " needs a value (" + name + "=" + option.value + ")";
    if (std::strcmp(option.value, "N") != 0 || WholeNumber(value, option.min, option.max))
        return "";
    std::string text = name + " takes a whole number from " + std::to_string(option.min) + " to " +
                       std::to_string(option.max);
    if (&option != &kRoundsOption)
        text += std::string(" (") + part.name + ")";
    return text + ", not '" + value + "'";
}

// Whether a part of the program has benchmarks of the library (else its flags would do nothing). Decided
// once, before picking the parts by a filter deletes the benchmarks it counted: asked after that, the
// library's flags read as nobody's and each part's process went without them.
bool UsesLibrary()
{
    static const bool uses = [] {
        for (const auto& [part, benchmarks] : HeldBenchmarks())
            if (!benchmarks.empty())
                return true;
        return false;
    }();
    return uses;
}

std::string PartNames()
{
    std::string names;
    for (size_t p = 0; p < kBenchPartCount; ++p)
        names += (p ? " " : "") + std::string(kBenchParts[p].name);
    return names;
}

void PrintOption(FILE* out, const std::string& shown, const char* help)
{
    std::fprintf(out, "  %-40s %s\n", shown.c_str(), help);
}

void PrintUsage(FILE* out, const char* program)
{
    std::fprintf(out, "Usage: %s [PART ...] [options]\n", program);
    std::fprintf(out, "Runs the named parts, or every part, each in a process of its own.\n");
    std::fprintf(out, "Parts: %s\n", PartNames().c_str());
    std::fprintf(out, "Options:\n");
    PrintOption(out, "--help", "this text");
    PrintOption(out, "--list_parts", "the parts' names, one a line");
    for (size_t p = 0; p < kBenchPartCount; ++p)
        if (kBenchParts[p].readsRounds && !(kBenchParts[p].options && PartOption(kBenchParts[p], "--rounds") != &kRoundsOption))
        {
            PrintOption(out, std::string(kRoundsOption.name) + "=N (1-10000)", kRoundsOption.help);
            break;
        }
    for (size_t p = 0; p < kBenchPartCount; ++p)
    {
        const bench::Options options = kBenchParts[p].options ? kBenchParts[p].options() : bench::Options{nullptr, 0};
        for (size_t o = 0; o < options.count; ++o)
        {
            const bench::Option& option = options.options[o];
            std::string shown = option.name;
            if (option.value)
                shown += std::string("=") + option.value;
            if (option.value && std::strcmp(option.value, "N") == 0)
                shown += " (" + std::to_string(option.min) + "-" + std::to_string(option.max) + ")";
            PrintOption(out, shown, (std::string(kBenchParts[p].name) + ": " + option.help).c_str());
        }
    }
    if (!UsesLibrary())
        return;
    std::fprintf(out, "The benchmark library's flags:\n");
    for (const LibraryFlag& flag : kLibraryFlags)
        PrintOption(out, std::string(flag.name) + "=" + (flag.kind == FlagKind::Choice ? flag.choices : flag.value),
                    flag.help);
}

struct Arguments
{
    std::vector<const bench::Part*> named;
    std::vector<char*> args; // the program, then every argument but the part names
    std::string filter;
    bool out = false;
    std::string error; // what was wrong, when something was
};

// The parts a run takes the options of: those named, or all.
std::vector<const bench::Part*> RunParts(const Arguments& arguments)
{
    if (!arguments.named.empty())
        return arguments.named;
    std::vector<const bench::Part*> all;
    for (size_t p = 0; p < kBenchPartCount; ++p)
        all.push_back(&kBenchParts[p]);
    return all;
}

// What is wrong with `arg` for a run of `parts` ("" when nothing is).
std::string CheckOption(const std::string& arg, const std::vector<const bench::Part*>& parts)
{
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const bool hasValue = equals != std::string::npos;
    const std::string value = hasValue ? arg.substr(equals + 1) : "";
    for (const LibraryFlag& flag : kLibraryFlags)
        if (name == flag.name && UsesLibrary())
            return CheckLibraryValue(flag, hasValue, value);
    bool taken = false;
    for (const bench::Part* part : parts)
    {
        // A part's option may be a whole "--name=word" of its own.
        if (const bench::Option* whole = PartOption(*part, arg); whole && whole->value == nullptr)
        {
            taken = true;
            continue;
        }
        const bench::Option* option = PartOption(*part, name);
        if (!option)
            continue;
        const std::string problem = CheckPartValue(*part, *option, hasValue, value);
        if (!problem.empty())
            return problem;
        taken = true;
    }
    if (taken)
        return "";
    for (size_t p = 0; p < kBenchPartCount; ++p)
        if (PartOption(kBenchParts[p], name) || PartOption(kBenchParts[p], arg))
        {
            std::string run;
            for (const bench::Part* part : parts)
                run += (run.empty() ? "" : ", ") + std::string(part->name);
            return run + (parts.size() > 1 ? " take" : " takes") + " no " + name + " (" + kBenchParts[p].name +
                   " does)";
        }
    return "unknown option '" + arg + "'";
}

bool TakenBy(const bench::Part& part, const std::string& arg)
{
    return CheckOption(arg, {&part}).empty();
}

Arguments ReadArguments(int argc, char** argv)
{
    Arguments arguments;
    arguments.args.push_back(argv[0]);
    std::vector<std::string> options;
    for (int i = 1; i < argc; ++i)
    {
        const bench::Part* part = nullptr;
        for (size_t p = 0; p < kBenchPartCount; ++p)
            if (std::strcmp(argv[i], kBenchParts[p].name) == 0)
                part = &kBenchParts[p];
        if (part)
        {
            arguments.named.push_back(part);
            continue;
        }
        if (argv[i][0] != '-' || argv[i][1] == '\0')
        {
            arguments.error = "no part named '" + std::string(argv[i]) + "'";
            return arguments;
        }
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0)
            arguments.filter = argv[i] + 19;
        if (std::strncmp(argv[i], "--benchmark_out=", 16) == 0)
            arguments.out = g_WritesFile = argv[i][16] != '\0';
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0)
            g_DisplayFormat = argv[i] + 19;
        if (std::strncmp(argv[i], "--benchmark_out_format=", 23) == 0)
            g_FileFormat = argv[i] + 23;
        options.push_back(argv[i]);
        arguments.args.push_back(argv[i]);
    }
    const std::vector<const bench::Part*> parts = RunParts(arguments);
    for (const std::string& option : options)
    {
        arguments.error = CheckOption(option, parts);
        if (!arguments.error.empty())
            return arguments;
    }
    return arguments;
}
} // namespace

namespace
{
// Keeps every run and writes them when the library finalizes, so that the header names every counter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
class WholeCsvReporter : public benchmark::CSVReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override { m_Runs.insert(m_Runs.end(), runs.begin(), runs.end()); }
    void Finalize() override
    {
        if (!m_Runs.empty())
            CSVReporter::ReportRuns(m_Runs);
        m_Runs.clear();
    }

private:
    std::vector<Run> m_Runs;
};
#pragma GCC diagnostic pop
} // namespace

size_t bench::RunBenchmarks()
{
    WholeCsvReporter csv, file;
    benchmark::JSONReporter json;
    FdBuffer results(g_ResultsFd);
    std::ostream resultsStream(&results);
    benchmark::BenchmarkReporter* display = nullptr;
    if (g_ResultsFd >= 0)
    {
        display = g_DisplayFormat == "csv" ? static_cast<benchmark::BenchmarkReporter*>(&csv) : &json;
        display->SetOutputStream(&resultsStream);
    }
    return benchmark::RunSpecifiedBenchmarks(display, g_WritesFile && g_FileFormat == "csv" ? &file : nullptr);
}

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
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            PrintUsage(stdout, argv[0]);
            return 0;
        }
        if (std::strcmp(argv[i], "--list_parts") == 0)
        {
            for (size_t p = 0; p < kBenchPartCount; ++p)
                std::printf("%s\n", kBenchParts[p].name);
            return 0;
        }
    }
    UsesLibrary();
    Arguments arguments = ReadArguments(argc, argv);
    if (!arguments.error.empty())
    {
        std::fprintf(stderr, "%s: %s\n", argv[0], arguments.error.c_str());
        PrintUsage(stderr, argv[0]);
        return 2;
    }
    std::vector<const bench::Part*>& named = arguments.named;
    const std::vector<char*>& args = arguments.args;
    const std::string& filter = arguments.filter;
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
    if (arguments.out && named.size() > 1)
    {
        // Each part runs in a process of its own and would write the file anew.
        std::fprintf(stderr, "%s: --benchmark_out takes the results of one part; name one of %zu (%s)\n", argv[0],
                     named.size(), PartNames().c_str());
        return 2;
    }
    int failed = 0;
    for (const bench::Part* part : named)
        failed += RunInChild(*part, args);
    return failed ? 1 : 0;
}

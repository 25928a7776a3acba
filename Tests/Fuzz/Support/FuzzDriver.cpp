// The plain driver of fuzz_seeds, which holds every harness outside the fuzz build: the first argument
// names the harness, and every file named after it (or found in a named folder, sorted) is fed to that
// harness once, so the tests catch a harness that no longer builds and a seed that crashes without a
// second build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Fuzz/Support/FuzzHarnesses.h"
#include "Tests/Fuzz/Support/FuzzSupport.h"

int main(int argc, char** argv)
{
    const FuzzHarness* harness = nullptr;
    for (size_t i = 0; argc > 1 && i < kFuzzHarnessCount; ++i)
        if (std::strcmp(argv[1], kFuzzHarnesses[i].name) == 0)
            harness = &kFuzzHarnesses[i];
    if (harness == nullptr)
    {
        std::fprintf(stderr, "usage: %s HARNESS FILE_OR_FOLDER...\nharnesses:", argv[0]);
        for (size_t i = 0; i < kFuzzHarnessCount; ++i)
            std::fprintf(stderr, " %s", kFuzzHarnesses[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The harness sees the program's name and its inputs, as under libFuzzer.
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    if (harness->initialize != nullptr)
        harness->initialize(&argc, &argv);
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path = argv[i];
        // A harness may have no seed folder of its own when a test corpus of the tree seeds it.
        if (!std::filesystem::exists(path))
            continue;
        if (std::filesystem::is_directory(path))
        {
            for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        }
        else
            inputs.push_back(path);
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty())
    {
        std::fprintf(stderr, "%s %s: no inputs\n", argv[0], harness->name);
        return 1;
    }
    for (const std::filesystem::path& input : inputs)
    {
        std::string bytes;
        if (!FuzzReadFile(input.string(), bytes))
        {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], input.c_str());
            return 1;
        }
        // A copy of its own, so a read past the end is caught as in the fuzzer.
        std::vector<uint8_t> copy(bytes.begin(), bytes.end());
        harness->testOneInput(copy.data(), copy.size());
    }
    std::printf("%s %s: %zu inputs ran\n", argv[0], harness->name, inputs.size());
    return 0;
}

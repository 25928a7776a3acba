// The localization table's lookups and its load, with the memory manager and script runtime started as the
// player does:
// - Get of keys of a 1,000-row, three-language table (half of them with a " Mobile" variant), against the
//   same two lookups and one concatenation in a std::unordered_map of UTF-16 keys;
// - LoadCSV of that table's bytes, against splitting the same bytes into cells with a plain loop.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/RatioRounds.h"
#include "bench/widgetkit/KitBenchSupport.h"
#include "Platform/Zentrix/Collector.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "WidgetKit/Internal/Localization.h"

namespace
{
// Times lookups and loading in the localization table against standard containers doing similar
// work. TableScene writes one CSV text, loads it into the static state of kit::Localization and
// puts the same keys into a std::unordered_map. KitLookups and PlainLookups then walk the same key
// sequence, and KitLoad and PlainSplit read the same bytes. KitLoad loads into the very table that
// KitLookups reads, so the scene has to exist before either runs.
constexpr int kRows = 1000;
// Twice the number of rows, so a pass asks for each key two times.
constexpr int kLookups = 2000;

struct TableScene
{
    TableScene()
    {
        StartKitBenchEngine();
        // Selecting a language stores the preference: into a store of this run's own.
        char folder[] = "/tmp/velto-locbench-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the path has to be a writable
        // array. If it fails, the home folder is left as it was.
        if (mkdtemp(folder))
            SetApplicationHomeFolder(folder);
        text = "KEY,English,French,German\n";
        for (int i = 0; i < kRows; ++i)
        {
            const std::string key = "key" + std::to_string(i);
            // The French cell holds a comma and is therefore quoted: key0,Text 0,"Texte, 0",Wort 0
            // is four cells, not five.
            text += key + ",Text " + std::to_string(i) + ",\"Texte, " + std::to_string(i) + "\",Wort " + std::to_string(i) + "\n";
            // Even rows get a second line, which makes 1,000 + 500 = 1,500 rows below the header.
            if (i % 2 == 0)
                text += key + " Mobile,Tap " + std::to_string(i) + ",Touche,Tippen\n";
            keys.push_back(zx::Str(key));
            plainKeys.push_back(std::u16string(keys.back()->View()));
        }
        bytes = zx::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&bytes));
        for (size_t i = 0; i < text.size(); ++i)
            bytes->Data()[i] = static_cast<uint8_t>(text[i]);
        kit::Localization::localizationHasBeenSet = true;
        kit::Localization::LoadCSV(bytes, false);
        kit::Localization::set_language(zx::Str("French"));
        for (int i = 0; i < kRows; ++i)
        {
            plain[plainKeys[i]] = u"Texte " + std::u16string(plainKeys[i]);
            if (i % 2 == 0)
                plain[plainKeys[i] + u" Mobile"] = u"Touche";
        }
        // Registered only now that the vector has stopped growing: a later push_back could move
        // the references and leave the collector with stale addresses.
        for (zx::Ref<zx::String>& key : keys)
            zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&key));
    }
    std::string text;
    zx::Ref<zx::Array<uint8_t>> bytes;
    std::vector<zx::Ref<zx::String>> keys;
    std::vector<std::u16string> plainKeys;
    std::unordered_map<std::u16string, std::u16string> plain;
};

TableScene& Scene()
{
    static TableScene s_Scene;
    return s_Scene;
}

void KitLookups()
{
    TableScene& scene = Scene();
    for (int i = 0; i < kLookups; ++i)
        benchmark::DoNotOptimize(kit::Localization::Get(scene.keys[i % kRows]).Get());
}

void PlainLookups()
{
    TableScene& scene = Scene();
    for (int i = 0; i < kLookups; ++i)
    {
        const std::u16string& key = scene.plainKeys[i % kRows];
        // Even keys are found here, while odd ones need the second find, so 2,000 lookups make
        // 3,000 finds. The joined key is built on each lookup as part of the measured work.
        auto it = scene.plain.find(key + u" Mobile");
        if (it == scene.plain.end())
            it = scene.plain.find(key);
        // The iterator is valid because the map has an entry for each plain key. A key from
        // elsewhere could leave it at end().
        benchmark::DoNotOptimize(&it->second);
    }
}

void KitLoad()
{
    kit::Localization::LoadCSV(Scene().bytes, false);
}

void PlainSplit()
{
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (char c : Scene().text)
    {
        // Quotes are dropped and only switch the state, so "Texte, 0" stays one cell. The text
        // ends in a newline, which closes the last cell: 1,501 lines of four cells give 6,004.
        if (c == '"')
            quoted = !quoted;
        else if ((c == ',' || c == '\n') && !quoted)
        {
            cells.push_back(cell);
            cell.clear();
        }
        else
            cell.push_back(c);
    }
    benchmark::DoNotOptimize(cells.data());
}

void BM_LocalizationGet(benchmark::State& state)
{
    Scene();
    for (auto _ : state)
        KitLookups();
    // Counted per lookup, so the reported rate does not depend on kLookups.
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_LocalizationGet);

void BM_LocalizationRatios(benchmark::State& state)
{
    // Builds the scene here so that the first timed variant does not include it.
    Scene();
    for (auto _ : state)
    {
        bench::RatioRounds("2,000 lookups with the mobile variant tried first", 9,
                           {{"unordered_map, two finds", [] { return bench::Seconds([] { PlainLookups(); }); }},
                            {"Localization.Get", [] { return bench::Seconds([] { KitLookups(); }); }}});
        bench::RatioRounds("loading a 1,500-row table", 9,
                           {{"plain cell split", [] { return bench::Seconds([] { PlainSplit(); }); }},
                            {"Localization.LoadCSV", [] { return bench::Seconds([] { KitLoad(); }); }}});
        // Collects after the timed rounds, so this full collection is in neither comparison.
        zx::Collector::Collect();
    }
}
BENCHMARK(BM_LocalizationRatios)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}

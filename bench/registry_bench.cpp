// The host registry's cost per key as a key grows: a walk and an insertion run over 1k, 10k and
// 100k subkeys of one key and of a tree, DeleteKeyTree and the save, and REGEDIT4 imports of
// the same data flat and as a tree. Each figure is the time per key ("per_key"); scripts/bench
// sets the figures at 100k against those at 1k.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/registry_walk.h"
#include "foundation/delete_key_tree.h"
#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "sim/registry_store.h"

namespace {

constexpr const char* kBase = "Software\\Bench";
constexpr const char* kBasePath = "HKEY_CURRENT_USER\\Software\\Bench";

// Names of the keys, in the order they are made: shuffled, so that no run of insertions lands
// at one end of the sorted order.
std::vector<std::string> FlatNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Key%07d", i);
        names.push_back(name);
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(1));
    return names;
}

sim::RegistryStore& Store() {
    return sim::Machine::Current().Registry();
}

// The base key holding the keys, each with one value.
void Fill(const std::vector<std::string>& relativePaths) {
    Store().DeleteKey(kBasePath);
    FillTree(kBasePath, relativePaths);
}

HKEY OpenBase() {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, kBase, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    return key;
}

void PerKey(benchmark::State& state, int keys) {
    state.counters["per_key"] = benchmark::Counter(
        keys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void WalkKeys(benchmark::State& state, const std::vector<std::string>& paths) {
    sim::MachineBuilder().Install();
    Fill(paths);
    HKEY base = OpenBase();
    for (auto _ : state) {
        benchmark::DoNotOptimize(WalkSubkeys(base, KEY_READ));
    }
    RegCloseKey(base);
    PerKey(state, static_cast<int>(paths.size()));
}

void BM_WalkFlat(benchmark::State& state) {
    WalkKeys(state, FlatNames(static_cast<int>(state.range(0))));
}

void BM_WalkTree(benchmark::State& state) {
    WalkKeys(state, TreePaths(static_cast<int>(state.range(0))));
}

void Insert(benchmark::State& state, const std::vector<std::string>& paths) {
    sim::MachineBuilder().Install();
    for (auto _ : state) {
        state.PauseTiming();
        Store().DeleteKey(kBasePath);
        HKEY base = OpenBase();
        state.ResumeTiming();
        for (const std::string& path : paths) {
            HKEY key = nullptr;
            RegCreateKeyExA(base, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr);
            RegCloseKey(key);
        }
        state.PauseTiming();
        RegCloseKey(base);
        state.ResumeTiming();
    }
    PerKey(state, static_cast<int>(paths.size()));
}

void BM_InsertFlat(benchmark::State& state) {
    Insert(state, FlatNames(static_cast<int>(state.range(0))));
}

void BM_InsertTree(benchmark::State& state) {
    Insert(state, TreePaths(static_cast<int>(state.range(0))));
}

void DeleteTree(benchmark::State& state, const std::vector<std::string>& paths) {
    sim::MachineBuilder().Install();
    for (auto _ : state) {
        state.PauseTiming();
        Fill(paths);
        state.ResumeTiming();
        DeleteKeyTree(HKEY_CURRENT_USER, kBase);
    }
    PerKey(state, static_cast<int>(paths.size()));
}

void BM_DeleteKeyTreeFlat(benchmark::State& state) {
    DeleteTree(state, FlatNames(static_cast<int>(state.range(0))));
}

void BM_DeleteKeyTreeTree(benchmark::State& state) {
    DeleteTree(state, TreePaths(static_cast<int>(state.range(0))));
}

void BM_SaveFlat(benchmark::State& state) {
    int keys = static_cast<int>(state.range(0));
    sim::MachineBuilder().Install();
    Fill(FlatNames(keys));
    std::string path = sim::Machine::Current().DriveRoot() + "/bench.reg";
    for (auto _ : state) {
        std::string error;
        if (!Store().SaveFile(path, &error)) {
            state.SkipWithError(error.c_str());
        }
    }
    PerKey(state, keys);
}

// REGEDIT4 text of keys with a few values each: flat, all below one key, until it reaches
// `bytes` bytes; or the same keys and values as a tree (a little longer, for its longer paths).
std::string ImportText(size_t bytes, bool tree, int* keys) {
    std::string text = "REGEDIT4\r\n";
    static const std::vector<std::string> paths = TreePaths(1000000);
    static const std::vector<std::string> flat = [] {
        std::vector<std::string> names = FlatNames(1000000);
        std::sort(names.begin(), names.end());
        return names;
    }();
    int count = 0;
    for (size_t i = 0; tree ? count < *keys : text.size() < bytes; ++i, ++count) {
        const std::string& name = tree ? paths[i] : flat[i];
        text += "\r\n[" + std::string(kBasePath) + "\\" + name + "]\r\n";
        text += "\"Text\"=\"value of key " + std::to_string(i) + "\"\r\n";
        text += "\"Number\"=dword:0000002a\r\n";
        text += "\"Data\"=hex:01,02,03,04,05,06,07,08\r\n";
    }
    *keys = count;
    return text;
}

void Import(benchmark::State& state, bool tree) {
    // The flat text sets the number of keys; the tree holds as many.
    struct Texts {
        std::string flat;
        std::string tree;
        int keys = 0;
    };
    static std::map<int64_t, Texts> made;
    Texts& texts = made[state.range(0)];
    if (texts.flat.empty()) {
        texts.flat = ImportText(static_cast<size_t>(state.range(0)) << 20, false, &texts.keys);
        texts.tree = ImportText(0, true, &texts.keys);
    }
    const std::string& text = tree ? texts.tree : texts.flat;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<sim::RegistryStore>();
        state.ResumeTiming();
        std::string error;
        if (!store->ImportText(text, &error)) {
            state.SkipWithError(error.c_str());
        }
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["keys"] = texts.keys;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

void BM_ImportFlat(benchmark::State& state) {
    Import(state, false);
}

void BM_ImportTree(benchmark::State& state) {
    Import(state, true);
}

// Fewer rounds for larger keys, so that every size takes about as long.
void Sizes(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond);
    for (int keys : {1000, 10000, 100000}) {
        bench->Args({keys});
    }
}

} // namespace

BENCHMARK(BM_WalkFlat)->Apply(Sizes);
BENCHMARK(BM_WalkTree)->Apply(Sizes);
BENCHMARK(BM_InsertFlat)->Apply(Sizes);
BENCHMARK(BM_InsertTree)->Apply(Sizes);
BENCHMARK(BM_DeleteKeyTreeFlat)->Apply(Sizes);
BENCHMARK(BM_DeleteKeyTreeTree)->Apply(Sizes);
BENCHMARK(BM_SaveFlat)->Apply(Sizes);
BENCHMARK(BM_ImportFlat)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportTree)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

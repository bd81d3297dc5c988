// The card's registry work: FindDriverKey over registries of 1k, 10k and 100k keys below
// Control\Video and Services with the driver's mark at the end of the search, timed against a
// bare walk of the same trees on the same store in the same iterations; and a save-and-load
// round trip of a card with its four devices, with the registry calls it makes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/registry_walk.h"
#include "card/card.h"
#include "foundation/com_ptr.h"
#include "platform/host/registry_calls.h"
#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "sim/registry_store.h"

namespace {

constexpr const char* kTrees[] = {"System\\CurrentControlSet\\Control\\Video",
                                  "System\\CurrentControlSet\\Services"};
constexpr DWORD kAccess = KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;

// Half the keys below each tree; the driver's key sorts last in Services, so its marked
// folder is the last key the search reaches.
void InstallRegistry(int keys) {
    sim::DisplayLayout layout;
    layout.driverKey = "System\\CurrentControlSet\\Services\\zzzdisp\\Device0";
    sim::MachineBuilder().PlatformClass(2002).Display(layout).Install();
    for (const char* tree : kTrees) {
        FillTree(std::string("HKEY_LOCAL_MACHINE\\") + tree, TreePaths(keys / 2));
    }
}

int WalkTrees() {
    int visited = 0;
    for (const char* tree : kTrees) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, tree, 0, kAccess, &key) == ERROR_SUCCESS) {
            visited += WalkSubkeys(key, kAccess);
            RegCloseKey(key);
        }
    }
    return visited;
}

CComPtr<CCard> MakeCard() {
    CCard* card = new CCard(1);
    card->AddRef();
    return CComPtr<CCard>(card);
}

double Seconds(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

void BM_FindDriverKey(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    InstallRegistry(keys);
    CComPtr<CCard> card = MakeCard();
    double search = 0, walk = 0;
    int walked = 0;
    for (auto _ : state) {
        char path[MAX_PATH];
        auto start = std::chrono::steady_clock::now();
        HRESULT result = card->FindDriverKey("QUVO", path);
        auto searched = std::chrono::steady_clock::now();
        walked = WalkTrees();
        auto done = std::chrono::steady_clock::now();
        if (result != S_OK) {
            state.SkipWithError("the driver's key was not found");
            break;
        }
        state.SetIterationTime(Seconds(searched - start));
        search += Seconds(searched - start);
        walk += Seconds(done - searched);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["keys_walked"] = walked;
    state.counters["ratio"] = walk > 0 ? search / walk : 0;
    state.counters["per_key_ns"] = iterations > 0 ? search / iterations / walked * 1e9 : 0;
    state.counters["walk_per_key_ns"] = iterations > 0 ? walk / iterations / walked * 1e9 : 0;
}
BENCHMARK(BM_FindDriverKey)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Save of a card with the devices its display carries, then Load of the saved key into a new
// card; the registry calls of each half per round trip.
void BM_CardSaveLoad(benchmark::State& state) {
    constexpr uint32_t kCaptureIdentity = 0x1234;
    sim::DisplayLayout layout;
    layout.units = {{sim::kUnitMonitor, sim::DisplayLayout::MonitorUnit()},
                    {sim::kUnitTv, sim::DisplayLayout::TvUnit()},
                    {sim::kUnitFlatPanel, sim::DisplayLayout::FlatPanelUnit()}};
    layout.videoTranslations = {{kCaptureIdentity, 1, layout.identityValue}};
    sim::MachineBuilder()
        .PlatformClass(2002)
        .Display(layout)
        .CaptureDevice(sim::CaptureFilter::Capture("TZR Video Capture", kCaptureIdentity))
        .Install();
    CComPtr<CCard> card = MakeCard();
    card->ReadHardware(0);
    int devices = 0;
    DWORD started = 0;
    for (CComPtr<IDisplayDevice> child; card->EnumChildren(child.Receive(), &started) == S_OK;) {
        ++devices;
    }
    const char* path = "Software\\Bench\\Card";
    unsigned long long saveCalls = 0, loadCalls = 0;
    for (auto _ : state) {
        unsigned long long before = HostRegistryCallCount();
        card->Save(path, HKEY_CURRENT_USER);
        unsigned long long saved = HostRegistryCallCount();
        CComPtr<CCard> loaded = MakeCard();
        loaded->Load(path, HKEY_CURRENT_USER);
        saveCalls += saved - before;
        loadCalls += HostRegistryCallCount() - saved;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["devices"] = devices;
    state.counters["save_calls"] = static_cast<double>(saveCalls) / iterations;
    state.counters["load_calls"] = static_cast<double>(loadCalls) / iterations;
}
BENCHMARK(BM_CardSaveLoad)->Unit(benchmark::kMicrosecond);

} // namespace

// The simulated machine's registry store: REGEDIT4 text, files, read-only keys and the
// HKEY_CLASSES_ROOT alias.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/registry_store.h"
#include "tests/support/file_fault_sweep.h"
#include "tests/support/system_test.h"

namespace {

using sim::RegistryStore;
using ::testing::HasSubstr;
using ::testing::Not;

const char kSample[] = R"(REGEDIT4

; comments and blank lines are skipped
[HKEY_LOCAL_MACHINE\Software\Sample]
@="default text"
"Quoted"="say \"hi\" to C:\\temp"
"Number"=dword:0000002a
"Short"=dword:ff
"Blob"=hex:00,01,fe,\
  ff
"Empty"=hex:
"List"=hex(7):61,00,62,00,00
"Wide"=hex(b):01,02,03,04,05,06,07,08

[HKEY_CURRENT_USER\Software\Sample\Empty Key]

[HKEY_CLASSES_ROOT\CLSID\{X}]
@="class"
)";

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The type and bytes of a value as "type:bytes", or "missing".
std::string Value(RegistryStore& store, const std::string& path, const std::string& name) {
    std::shared_ptr<sim::RegistryKey> key = store.Find(path);
    sim::RegistryValue* value = key ? RegistryStore::FindValue(*key, name) : nullptr;
    return value ? std::to_string(value->type) + ":" + Text(value->data) : "missing";
}

std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) {
        out += static_cast<char>(b);
    }
    return out;
}

// "\\d" repeated: a path of that many levels.
std::string Levels(int count) {
    std::string path;
    for (int i = 0; i < count; ++i) {
        path += "\\d";
    }
    return path;
}

TEST(RegistryStoreTest, ImportReadsEveryFormOfValue) {
    RegistryStore store;
    std::string error;
    ASSERT_TRUE(store.ImportText(kSample, &error)) << error;
    const std::string key = "HKEY_LOCAL_MACHINE\\Software\\Sample";
    EXPECT_EQ(Value(store, key, ""), "1:" + std::string("default text", 13));
    EXPECT_EQ(Value(store, key, "quoted"), "1:" + std::string("say \"hi\" to C:\\temp", 20));
    EXPECT_EQ(Value(store, key, "Number"), "4:" + Bytes({0x2a, 0, 0, 0}));
    EXPECT_EQ(Value(store, key, "Short"), "4:" + Bytes({0xff, 0, 0, 0}));
    EXPECT_EQ(Value(store, key, "Blob"), "3:" + Bytes({0, 1, 0xfe, 0xff}));
    EXPECT_EQ(Value(store, key, "Empty"), "3:");
    EXPECT_EQ(Value(store, key, "List"), "7:" + Bytes({'a', 0, 'b', 0, 0}));
    EXPECT_EQ(Value(store, key, "Wide"), "11:" + Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_NE(store.Find("HKEY_CURRENT_USER\\Software\\Sample\\empty key"), nullptr);
    EXPECT_EQ(Value(store, "HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{X}", ""),
              "1:" + std::string("class", 6));
}

TEST(RegistryStoreTest, ExportThenImportGivesBackEveryKeyAndValueExactly) {
    RegistryStore store;
    ASSERT_TRUE(store.ImportText(kSample, nullptr));
    // Data that text alone cannot carry, and names that need escapes.
    const std::string odd = "HKEY_CURRENT_USER\\Odd [names] \"here\"";
    store.SetValue(odd, "No terminator", REG_SZ, {'a', 'b'});
    store.SetValue(odd, "Two lines", REG_SZ, {'a', '\r', '\n', 'b', 0});
    store.SetValue(odd, "Inner zero", REG_SZ, {'a', 0, 'b', 0});
    store.SetValue(odd, "Short number", REG_DWORD, {1, 2, 3});
    store.SetValue(odd, "Back\\slash \"quote\"", REG_SZ, {'\\', '"', 0});
    store.SetValue(odd, "@", REG_BINARY, {1});
    store.SetValue(odd, "Long", REG_BINARY, std::vector<uint8_t>(100, 0xab));
    store.SetString(odd + "\\Sub", "", "");
    store.Create("HKEY_CURRENT_USER\\Fleeting")->isVolatile = true;

    std::string text = store.ExportText();
    EXPECT_THAT(text, ::testing::StartsWith("REGEDIT4\r\n"));
    EXPECT_THAT(text, Not(HasSubstr("Fleeting")));
    EXPECT_THAT(text, Not(HasSubstr("HKEY_CLASSES_ROOT")));

    RegistryStore copy;
    std::string error;
    ASSERT_TRUE(copy.ImportText(text, &error)) << error << "\n" << text;
    EXPECT_EQ(copy.ExportText(), text);
    EXPECT_EQ(Value(copy, odd, "No terminator"), "1:ab");
    EXPECT_EQ(Value(copy, odd, "Two lines"), "1:" + Bytes({'a', '\r', '\n', 'b', 0}));
    EXPECT_EQ(Value(copy, odd, "Inner zero"), "1:" + Bytes({'a', 0, 'b', 0}));
    EXPECT_EQ(Value(copy, odd, "Short number"), "4:" + Bytes({1, 2, 3}));
    EXPECT_EQ(Value(copy, odd, "Back\\slash \"quote\""), "1:" + Bytes({'\\', '"', 0}));
    EXPECT_EQ(Value(copy, odd, "@"), "3:" + Bytes({1}));
    EXPECT_EQ(Value(copy, odd, "Long"), "3:" + std::string(100, '\xab'));
    EXPECT_EQ(Value(copy, "HKEY_LOCAL_MACHINE\\Software\\Sample", "Wide"),
              Value(store, "HKEY_LOCAL_MACHINE\\Software\\Sample", "Wide"));
    EXPECT_EQ(copy.Find("HKEY_CURRENT_USER\\Fleeting"), nullptr);
}

TEST(RegistryStoreTest, ImportDeletesKeysWithTheirSubtreeAndValues) {
    RegistryStore store;
    ASSERT_TRUE(store.ImportText(kSample, nullptr));
    std::shared_ptr<sim::RegistryKey> held = store.Find("HKEY_CURRENT_USER\\Software\\Sample");
    ASSERT_TRUE(store.ImportText("REGEDIT4\r\n"
                                 "[-HKEY_CURRENT_USER\\Software\\Sample]\r\n"
                                 "[-HKEY_CURRENT_USER\\Software\\Never There]\r\n"
                                 "[HKEY_LOCAL_MACHINE\\Software\\Sample]\r\n"
                                 "\"Number\"=-\r\n",
                                 nullptr));
    EXPECT_EQ(store.Find("HKEY_CURRENT_USER\\Software\\Sample"), nullptr);
    EXPECT_NE(store.Find("HKEY_CURRENT_USER\\Software"), nullptr);
    EXPECT_TRUE(held->deleted);
    EXPECT_EQ(Value(store, "HKEY_LOCAL_MACHINE\\Software\\Sample", "Number"), "missing");
    EXPECT_NE(Value(store, "HKEY_LOCAL_MACHINE\\Software\\Sample", "Short"), "missing");
}

TEST(RegistryStoreTest, MalformedTextIsRefusedNamingItsLineAndChangesNothing) {
    const std::string key = "REGEDIT4\n[HKEY_CURRENT_USER\\Applied]\n";
    const struct {
        std::string text;
        int line;
    } cases[] = {
        {"", 1},
        {"REGEDIT5\r\n[HKEY_CURRENT_USER\\x]\r\n", 1},
        {"\n\nWindows Registry Editor\n", 3},
        {"REGEDIT4\n\"a\"=\"b\"\n", 2},
        {"REGEDIT4\n[HKEY_NOWHERE\\x]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\x\n", 2},
        {"REGEDIT4\n[-HKEY_CURRENT_USER]\n", 2},
        {key + "\"n\"=dword:123456789\n", 3},
        {key + "\"n\"=dword:xyz\n", 3},
        {key + "\"n\"=dword:\n", 3},
        {key + "\"n\"=hex:01,zz\n", 3},
        {key + "\"n\"=hex:01,,02\n", 3},
        {key + "\"n\"=hex:01,\n", 3},
        {key + "\"n\"=hex:100\n", 3},
        {key + "\"n\"=hex(zz):00\n", 3},
        {key + "\"n\"=hex(1)00\n", 3},
        {key + "\"n\"=\"open\n", 3},
        {key + "\"n\"=\"C:\\temp\"\n", 3},
        {key + "\"n\"=\"a\" junk\n", 3},
        {key + "\"n\" \"b\"\n", 3},
        {key + "n=\"b\"\n", 3},
        {key + "\"open=\"b\n", 3},
        {key + "\"n\"=text\n", 3},
        {key + "\"n\"=hex:01,\\\n", 3},
        {key + "\"ok\"=dword:1\n\n; fine so far\n\"bad\"=hex:01,\\\n  02,x\n", 6},
        // Names the writer cannot write, and names and depths past the platform's limits.
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\a\rb]\r\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a" + std::string(1, '\0') + "b]\n", 2},
        {key + "\"a\rb\"=dword:1\n", 3},
        {key + "\"a" + std::string(1, '\0') + "b\"=dword:1\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\n", 2},
        {key + "\"" + std::string(16384, 'v') + "\"=dword:1\n", 3},
        {"REGEDIT4\n\n[HKEY_CURRENT_USER" + Levels(513) + "]\n", 3},
        {"REGEDIT4\n[HKEY_CLASSES_ROOT" + Levels(511) + "]\n", 2},
    };
    for (const auto& c : cases) {
        RegistryStore store;
        ASSERT_TRUE(store.ImportText(kSample, nullptr));
        std::string before = store.ExportText();
        std::string error;
        EXPECT_FALSE(store.ImportText(c.text, &error)) << c.text;
        EXPECT_THAT(error, HasSubstr("line " + std::to_string(c.line) + ":")) << c.text;
        EXPECT_EQ(store.ExportText(), before) << c.text;
        EXPECT_EQ(store.Find("HKEY_CURRENT_USER\\Applied"), nullptr) << c.text;
    }
}

TEST(RegistryStoreTest, NamesAndDepthsAtTheLimitsAreTaken) {
    RegistryStore store;
    std::string text = "REGEDIT4\n[HKEY_CURRENT_USER\\" + std::string(255, 'k') + "]\n\"" +
                       std::string(16383, 'v') + "\"=dword:1\n[HKEY_CURRENT_USER" + Levels(512) +
                       "]\n@=\"deep\"\n[HKEY_CLASSES_ROOT" + Levels(510) + "]\n";
    std::string error;
    ASSERT_TRUE(store.ImportText(text, &error)) << error;
    EXPECT_EQ(Value(store, "HKEY_CURRENT_USER" + Levels(512), ""), "1:" + std::string("deep", 5));
    EXPECT_NE(store.Find("HKEY_LOCAL_MACHINE\\Software\\Classes" + Levels(510)), nullptr);

    // The store itself refuses what the import refuses, and makes nothing of it.
    EXPECT_EQ(store.Create("HKEY_CURRENT_USER\\" + std::string(256, 'k')), nullptr);
    EXPECT_EQ(store.Create("HKEY_CURRENT_USER\\x" + Levels(512)), nullptr);
    EXPECT_EQ(store.Find("HKEY_CURRENT_USER\\x"), nullptr);
    EXPECT_EQ(store.Create("HKEY_CURRENT_USER" + Levels(513)), nullptr);
}

// The deepest tree the store holds is written, read back and let go without deep recursion;
// the sanitizer build's larger frames make this a check of the stack as well.
TEST(RegistryStoreTest, DeepestTreeExportsImportsAndGoes) {
    auto store = std::make_unique<RegistryStore>();
    std::string path = "HKEY_CURRENT_USER";
    for (int level = 0; level < 512; ++level) {
        path += "\\" + std::string(8, static_cast<char>('a' + level % 26));
    }
    ASSERT_NE(store->Create(path), nullptr);
    std::shared_ptr<sim::RegistryKey> deepest = store->Find(path);
    std::string text = store->ExportText();
    RegistryStore copy;
    std::string error;
    ASSERT_TRUE(copy.ImportText(text, &error)) << error;
    EXPECT_EQ(copy.ExportText(), text);
    store.reset();
    EXPECT_TRUE(deepest->deleted);
}

TEST(RegistryStoreTest, ClassesRootIsTheClassesKeyOfTheLocalMachine) {
    RegistryStore store;
    store.SetString("HKEY_CLASSES_ROOT\\CLSID\\{A}", "", "alias");
    std::shared_ptr<sim::RegistryKey> key =
        store.Find("HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{A}");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(store.Find("hkey_classes_root\\clsid\\{a}"), key);
    EXPECT_EQ(store.Root(0x80000000), store.Find("HKEY_LOCAL_MACHINE\\Software\\Classes"));
    EXPECT_THAT(store.ExportText(),
                HasSubstr("[HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{A}]\r\n@=\"alias\""));

    // The alias holds even when the classes key was deleted.
    ASSERT_TRUE(store.DeleteKey("HKEY_LOCAL_MACHINE\\Software\\Classes"));
    EXPECT_TRUE(key->deleted);
    ASSERT_NE(store.Root(0x80000000), nullptr);
    EXPECT_EQ(store.Root(0x80000000), store.Find("HKEY_LOCAL_MACHINE\\Software\\Classes"));
}

// A folder of its own for each test that writes files.
class RegistryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tzr-registry-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    void Write(const std::string& name, const std::string& content) const {
        std::ofstream(PathOf(name), std::ios::binary) << content;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder_;
};

TEST_F(RegistryFileTest, SaveThenLoadReplacesTheStoreByTheFile) {
    RegistryStore saved;
    ASSERT_TRUE(saved.ImportText(kSample, nullptr));
    Write("machine.reg", "an older file");
    std::string error;
    ASSERT_TRUE(saved.SaveFile(PathOf("machine.reg"), &error)) << error;
    EXPECT_EQ(Read("machine.reg"), saved.ExportText());
    EXPECT_EQ(Files(), std::vector<std::string>{"machine.reg"});

    RegistryStore loaded;
    loaded.SetString("HKEY_CURRENT_USER\\Software\\Other", "x", "y");
    std::shared_ptr<sim::RegistryKey> old = loaded.Find("HKEY_CURRENT_USER\\Software\\Other");
    ASSERT_TRUE(loaded.LoadFile(PathOf("machine.reg"), &error)) << error;
    EXPECT_EQ(loaded.ExportText(), saved.ExportText());
    EXPECT_EQ(loaded.Find("HKEY_CURRENT_USER\\Software\\Other"), nullptr);
    EXPECT_TRUE(old->deleted);
    EXPECT_NE(loaded.Root(0x80000000), nullptr);
}

TEST_F(RegistryFileTest, MalformedMissingOrUnreadableFileIsRefusedAndTheStoreStaysAsItWas) {
    Write("broken.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Fresh]\r\n\"n\"=dword:zz\r\n");
    RegistryStore store;
    ASSERT_TRUE(store.ImportText(kSample, nullptr));
    std::shared_ptr<sim::RegistryKey> held = store.Find("HKEY_LOCAL_MACHINE\\Software\\Sample");
    std::string before = store.ExportText();

    std::string error;
    EXPECT_FALSE(store.LoadFile(PathOf("broken.reg"), &error));
    EXPECT_THAT(error, HasSubstr(PathOf("broken.reg")));
    EXPECT_THAT(error, HasSubstr("line 4:"));
    EXPECT_EQ(store.ExportText(), before);
    EXPECT_FALSE(held->deleted);

    error.clear();
    EXPECT_FALSE(store.LoadFile(PathOf("absent.reg"), &error));
    EXPECT_THAT(error, HasSubstr(PathOf("absent.reg")));
    EXPECT_EQ(store.ExportText(), before);

    // A well-formed file whose read fails by an injected fault.
    Write("good.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Fresh]\r\n");
    sim::FileFaults faults;
    faults.Set(PathOf("good.reg"), sim::FileStep::Read, {sim::FaultKind::Error, 30});
    store.SetFileFaults(&faults);
    error.clear();
    EXPECT_FALSE(store.LoadFile(PathOf("good.reg"), &error));
    EXPECT_THAT(error, HasSubstr("cannot read: injected fault 30"));
    EXPECT_EQ(store.ExportText(), before);
    faults.Clear(PathOf("good.reg"));
    EXPECT_TRUE(store.LoadFile(PathOf("good.reg"), &error)) << error;
    EXPECT_NE(store.Find("HKEY_CURRENT_USER\\Fresh"), nullptr);
    store.SetFileFaults(nullptr);
}

// Limits the size of files the process may write, for as long as it lives.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

TEST_F(RegistryFileTest, FailedSaveLeavesTheOldFileUntouchedAndNoTemporaryFile) {
    RegistryStore small;
    ASSERT_TRUE(small.ImportText(kSample, nullptr));
    ASSERT_TRUE(small.SaveFile(PathOf("machine.reg"), nullptr));
    const std::string original = Read("machine.reg");

    // The disk fills up halfway through the new file.
    RegistryStore large;
    large.SetBinary("HKEY_CURRENT_USER\\Big", "Data", std::vector<uint8_t>(64 * 1024, 0x5a));
    std::string error;
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(large.SaveFile(PathOf("machine.reg"), &error));
    }
    EXPECT_THAT(error, HasSubstr("cannot write"));
    EXPECT_EQ(Read("machine.reg"), original);
    EXPECT_EQ(Files(), std::vector<std::string>{"machine.reg"});

    // A name the format cannot hold is refused before anything is written.
    large.SetString("HKEY_CURRENT_USER\\Big", "two\nlines", "x");
    error.clear();
    EXPECT_FALSE(large.SaveFile(PathOf("machine.reg"), &error));
    EXPECT_THAT(error, HasSubstr("line break"));
    EXPECT_EQ(Read("machine.reg"), original);

    // The rename fails when the target is a folder that holds something.
    std::filesystem::create_directories(folder_ / "taken" / "inside");
    error.clear();
    EXPECT_FALSE(small.SaveFile(PathOf("taken"), &error));
    EXPECT_THAT(error, HasSubstr("cannot replace"));
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "taken" / "inside"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"machine.reg", "taken"}));
}

// Each single fault at each step of a save leaves the old file or the new one, whole; the
// next save goes through and removes what a dead save left behind.
TEST_F(RegistryFileTest, FaultAtAnyStepOfASaveLeavesTheOldFileOrTheNewOneWhole) {
    RegistryStore oldStore;
    ASSERT_TRUE(oldStore.ImportText(kSample, nullptr));
    ASSERT_TRUE(oldStore.SaveFile(PathOf("machine.reg"), nullptr));
    const std::string oldText = Read("machine.reg");
    RegistryStore newStore;
    newStore.SetBinary("HKEY_CURRENT_USER\\New", "Data", std::vector<uint8_t>(5000, 0x5a));
    const std::string newText = newStore.ExportText();

    int keptOld = 0;
    for (const FileFaultCase& c : EveryWriteFault()) {
        SCOPED_TRACE(c.Name());
        ASSERT_TRUE(oldStore.SaveFile(PathOf("machine.reg"), nullptr));
        sim::FileFaults faults;
        faults.Set(PathOf("machine.reg"), c.step, {c.kind, 112});
        newStore.SetFileFaults(&faults);
        std::string error;
        EXPECT_FALSE(newStore.SaveFile(PathOf("machine.reg"), &error));
        EXPECT_FALSE(error.empty());
        std::string after = Read("machine.reg");
        EXPECT_TRUE(after == oldText || after == newText) << after.size() << " bytes";
        keptOld += after == oldText;

        newStore.SetFileFaults(nullptr);
        ASSERT_TRUE(newStore.SaveFile(PathOf("machine.reg"), &error)) << error;
        EXPECT_EQ(Read("machine.reg"), newText);
        EXPECT_EQ(Files(), std::vector<std::string>{"machine.reg"});
    }
    // Until the rename, the old file stands.
    EXPECT_EQ(keptOld, 12);
}

class RegistryMachineTest : public SystemTest {};

TEST_F(RegistryMachineTest, ReadOnlyKeyRefusesWritesCreationAndDeletionAtAndBelowIt) {
    RegistryStore& store = sim::Machine::Current().Registry();
    const std::string base = "HKEY_CURRENT_USER\\" + ScratchKey();
    store.SetString(base + "\\Locked", "Top", "t");
    store.SetString(base + "\\Locked\\Inner", "Value", "v");
    store.Create(base + "\\Leaf");
    store.Create(base + "\\Free");
    store.SetReadOnly(base + "\\Locked", true);
    store.SetReadOnly(base + "\\Leaf", true);

    HKEY scratch = nullptr;
    HKEY locked = nullptr;
    HKEY inner = nullptr;
    HKEY created = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, ScratchKey().c_str(), &scratch), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyA(scratch, "Locked", &locked), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyA(scratch, "Locked\\Inner", &inner), ERROR_SUCCESS);
    const BYTE data[] = {1};
    EXPECT_EQ(RegSetValueExA(locked, "Top", 0, REG_BINARY, data, 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegSetValueExA(inner, "New", 0, REG_BINARY, data, 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(locked, "Top"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(inner, "Value"), ERROR_ACCESS_DENIED);
    for (const char* path : {"Locked\\New", "Locked\\Inner\\Deeper\\Deepest", "Leaf\\Child"}) {
        EXPECT_EQ(RegCreateKeyExA(scratch, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created,
                                  nullptr),
                  ERROR_ACCESS_DENIED)
            << path;
    }
    EXPECT_EQ(RegDeleteKeyA(scratch, "Locked\\Inner"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(scratch, "Leaf"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Value(store, base + "\\Locked", "Top"), "1:" + std::string("t", 2));
    EXPECT_EQ(store.Find(base + "\\Locked\\New"), nullptr);
    EXPECT_EQ(store.Create(base + "\\Locked\\Made\\Below"), nullptr);
    EXPECT_EQ(store.Find(base + "\\Locked\\Made"), nullptr);

    // Reading and opening what exists still work, and so does everything beside the key.
    EXPECT_EQ(RegQueryValueExA(inner, "Value", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(scratch, "Locked\\Inner", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &created, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(created);
    ASSERT_EQ(RegCreateKeyExA(scratch, "Free\\Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &created, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(created);

    store.SetReadOnly(base + "\\Locked", false);
    EXPECT_EQ(RegSetValueExA(inner, "New", 0, REG_BINARY, data, 1), ERROR_SUCCESS);
    store.SetReadOnly(base + "\\Leaf", false);
    EXPECT_EQ(RegDeleteKeyA(scratch, "Leaf"), ERROR_SUCCESS);
    RegCloseKey(inner);
    RegCloseKey(locked);
    RegCloseKey(scratch);
}

TEST_F(RegistryMachineTest, ClassesRootHandleReachesTheClassesKeyOfTheLocalMachine) {
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{B}", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &created, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(created);
    HKEY opened = nullptr;
    EXPECT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{B}", 0, KEY_READ, &opened),
        ERROR_SUCCESS);
    RegCloseKey(opened);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{B}"), ERROR_SUCCESS);
}

} // namespace

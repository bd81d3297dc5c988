// A client of the built module that reaches the card the way the component runtime does: it
// loads tzrapi.dll, asks its DllGetClassObject for the card's factory and works the object
// through its interfaces, with no family driver behind it.
//
//   card_client <module path>
//       Load makes the children the stored "CLSID" values name and skips the others; Save writes
//       the card's key with its display number and one "Device%d" key per child; Clone copies
//       the children; the questions that need the driver (or, for the description, the card's
//       virtual device driver) fail as they must without one; afterwards no reference is
//       outstanding.
//
// Prints one line per failed check and exits with 1 if any failed.
#include <cstring>
#include <string>
#include <vector>

#include "include/zvids.h"
#include "include/zvinterfaces.h"
#include "platform/win32.h"
#include "tests/clients/module_client.h"
#include "tests/support/child_kinds.h"
#include "tests/support/registry_probe.h"

namespace {

using module_client::Check;
const char kKey[] = "Software\\tzrapi-tests\\card_client";
const char kMonitorId[] = "{73F5C9C0-E0B3-11D0-A228-08001708F6A5}";
const char kFlatPanelId[] = "{FDD0C4A0-10DD-11D2-9F6A-EBE03471AF11}";
const char kTvOutId[] = "{73F5C9C1-E0B3-11D0-A228-08001708F6A5}";
const char kVideoInId[] = "{73F5C9C2-E0B3-11D0-A228-08001708F6A5}";
const char kSchemeId[] = "{9D8078C3-E19A-11D0-A228-08001708F6A5}";

void CheckLoadSaveClone(IDisplayNode* card, IDisplayPersist* persist) {
    const std::string key = kKey;
    WriteText(HKEY_CURRENT_USER, key + "\\Device0", "CLSID", kMonitorId);
    WriteText(HKEY_CURRENT_USER, key + "\\Device1", "CLSID", kFlatPanelId);
    WriteText(HKEY_CURRENT_USER, key + "\\Device2", "Description", "no class id");
    WriteText(HKEY_CURRENT_USER, key + "\\Device3", "CLSID", kSchemeId);
    WriteText(HKEY_CURRENT_USER, key + "\\Device4", "CLSID", kTvOutId);
    WriteText(HKEY_CURRENT_USER, key + "\\Device5", "CLSID", kVideoInId);
    Check(persist->Load(kKey, HKEY_CURRENT_USER) == S_OK, "Load of the stored key");
    const std::vector<std::string> expected = {"monitor", "flat panel", "tv out", "video in"};
    Check(ChildKinds(card) == expected,
          "Load makes a monitor, a flat panel, a TV out and a video in, nothing else");

    const std::string saved = key + "\\Saved";
    Check(persist->Save(saved.c_str(), HKEY_CURRENT_USER) == S_OK, "Save");
    std::string text;
    Check(ReadText(HKEY_CURRENT_USER, saved, "CLSID", &text) &&
              text == "{9D8078C1-E19A-11D0-A228-08001708F6A5}",
          "Save writes the card's class id, not \"" + text + "\"");
    Check(ReadText(HKEY_CURRENT_USER, saved, "Description", &text) && text == "TZR",
          "Save writes the description \"TZR\", not \"" + text + "\"");
    DWORD display = 99;
    Check(ReadNumber(HKEY_CURRENT_USER, saved, "DisplayNumber", &display) && display == 0,
          "Save writes the display number of a card the factory made, 0, as a REG_DWORD");
    Check(ReadText(HKEY_CURRENT_USER, saved + "\\Device0", "CLSID", &text) && text == kMonitorId,
          "Device0 is the monitor");
    Check(ReadText(HKEY_CURRENT_USER, saved + "\\Device1", "CLSID", &text) && text == kFlatPanelId,
          "Device1 is the flat panel");
    Check(ReadText(HKEY_CURRENT_USER, saved + "\\Device2", "CLSID", &text) && text == kTvOutId,
          "Device2 is the TV out");
    Check(ReadText(HKEY_CURRENT_USER, saved + "\\Device3", "CLSID", &text) && text == kVideoInId,
          "Device3 is the video in");
    Check(!KeyExists(HKEY_CURRENT_USER, saved + "\\Device4"), "no fifth child is saved");

    IDisplayNode* clone = nullptr;
    Check(card->Clone(&clone) == S_OK && clone != nullptr, "Clone");
    if (clone != nullptr) {
        Check(ChildKinds(clone) == expected, "a clone carries copies of the children");
        IDisplayPersist* clonePersist = nullptr;
        clone->QueryInterface(IID_IDisplayPersist, reinterpret_cast<void**>(&clonePersist));
        LPSTR path = nullptr;
        clonePersist->GetPath(&path);
        Check(path != nullptr && *path == '\0', "a clone has no stored path");
        clonePersist->Release();
        Check(clone->Release() == 0, "the clone goes with its last Release");
    }

    // A null root finds no children; a path longer than the stored-path field is refused.
    Check(persist->Load(kKey, nullptr) == S_OK && ChildKinds(card).empty(),
          "Load with a null root leaves no children");
    const std::string tooLong(300, 'k');
    Check(persist->Load(tooLong.c_str(), HKEY_CURRENT_USER) == E_UNEXPECTED,
          "Load of a path longer than 259 characters is refused");
}

void CheckWithoutDriver(IDisplayNode* card, IDisplayPersist* persist) {
    DWORD reason = 0;
    Check(persist->Verify(0, &reason) == S_FALSE && reason == REASON_NOT_USABLE,
          "Verify without a family driver: S_FALSE, reason 2");
    Check(persist->ReadHardware(0) == E_UNEXPECTED && ChildKinds(card).empty(),
          "ReadHardware without a family driver fails and makes no devices");
    char path[MAX_PATH] = {};
    Check(card->GetDriverKeyPath(path, sizeof path) == E_UNEXPECTED,
          "GetDriverKeyPath without a driver identity");
    Check(card->FindDriverKey("QUVO", path) == E_UNEXPECTED,
          "FindDriverKey when no driver marks its key");
    // The description comes from the card's virtual device driver, which the NT line lacks.
    char description[64];
    std::memset(description, '#', sizeof description);
    Check(card->GetDriverDescription(description, sizeof description) == E_UNEXPECTED &&
              description[0] == '#',
          "GetDriverDescription without the card's virtual device driver leaves the buffer");
    Check(card->GetDriverDescription(nullptr, 64) == E_UNEXPECTED &&
              card->GetDriverDescription(description, 0) == E_UNEXPECTED,
          "GetDriverDescription with no buffer");
    DWORD_PTR value = 5;
    Check(card->GetProperty(2, &value) == S_OK && value == 0, "the board type is 0 unread");
    Check(card->GetProperty(13, &value) == E_UNEXPECTED && value == 0, "index 13 is no property");
    Check(card->Reserved1(1, 2) == E_NOTIMPL, "Reserved1");
    CLSID id{};
    Check(card->GetClassID(&id) == S_OK && IsEqualCLSID(id, CLSID_Card), "GetClassID");
}

} // namespace

int main(int argc, char** argv) {
    return module_client::RunObjectClient<IDisplayNode>(
        argc, argv, "card", CLSID_Card, IID_IDisplayNode,
        [](IDisplayNode* card, IDisplayPersist* persist) {
            RemoveTree(HKEY_CURRENT_USER, kKey);
            CheckLoadSaveClone(card, persist);
            CheckWithoutDriver(card, persist);
            RemoveTree(HKEY_CURRENT_USER, kKey);
        });
}

// A client of the built module that reaches the TV out and the video in the way the component
// runtime does: it loads tzrapi.dll, asks its DllGetClassObject for each factory and works the
// objects through their interfaces, with no family driver and no capture filter behind them.
//
//   tvvideo_client <module path>
//       Each device's Save writes "CLSID", "Description" and the numbers its Load read; the
//       signal, system and scan-mode codes are stored as the driver's or capture filter's values
//       and codes of the other device are refused; afterwards no reference is outstanding.
//
// Prints one line per failed check and exits with 1 if any failed.
#include <string>

#include "include/zvids.h"
#include "include/zvinterfaces.h"
#include "platform/win32.h"
#include "tests/clients/module_client.h"
#include "tests/support/registry_probe.h"

namespace {

using module_client::Check;
const char kKey[] = "Software\\tzrapi-tests\\tvvideo_client";

using module_client::GetClassObject;

IDisplayPersist* PersistOf(IUnknown* object) {
    IDisplayPersist* persist = nullptr;
    object->QueryInterface(IID_IDisplayPersist, reinterpret_cast<void**>(&persist));
    return persist;
}

DWORD Stored(const std::string& path, const char* name) {
    DWORD number = 0xDEADBEEF;
    ReadNumber(HKEY_CURRENT_USER, path, name, &number);
    return number;
}

struct Number {
    const char* name;
    DWORD value;
};

// Load of numbers written under one key, Save under another: every number comes back, with the
// class id and description.
void CheckStoredValues(IDisplayPersist* persist, const std::string& key, const Number* numbers,
                       size_t count, const char* classId, const char* description) {
    const std::string source = key + "\\Source";
    const std::string saved = key + "\\Saved";
    for (size_t i = 0; i < count; ++i) {
        WriteNumber(HKEY_CURRENT_USER, source, numbers[i].name, numbers[i].value);
    }
    Check(persist->Load(source.c_str(), HKEY_CURRENT_USER) == S_OK, key + ": Load");
    Check(persist->Save(saved.c_str(), HKEY_CURRENT_USER) == S_OK, key + ": Save");
    for (size_t i = 0; i < count; ++i) {
        Check(Stored(saved, numbers[i].name) == numbers[i].value,
              key + ": Save writes " + numbers[i].name);
    }
    std::string text;
    Check(ReadText(HKEY_CURRENT_USER, saved, "CLSID", &text) && text == classId,
          key + ": Save writes the class id, not \"" + text + "\"");
    Check(ReadText(HKEY_CURRENT_USER, saved, "Description", &text) && text == description,
          key + ": Save writes the description, not \"" + text + "\"");
}

void CheckTvOut(GetClassObject getClassObject) {
    ITvOutDevice* tv = module_client::CreateChecked<ITvOutDevice>(getClassObject, CLSID_TvOutDevice,
                                                                  IID_ITvOutDevice, "TV out");
    if (tv == nullptr) {
        return;
    }
    IDisplayPersist* persist = PersistOf(tv);
    const std::string key = std::string(kKey) + "\\TvOut";
    const Number numbers[] = {
        {"Brightness", 11},   {"Contrast", 22},  {"Saturation", 33},
        {"Hue", 0xFFFFFFD4},  {"Gamma", 120},    {"Sharpness", 3},
        {"Signal", 1},        {"System", 3},     {"ScanMode", 2147483648u},
        {"FlickerFilter", 2}, {"ScreenPosX", 5}, {"ScreenPosY", 0xFFFFFFF9},
    };
    CheckStoredValues(persist, key, numbers, sizeof numbers / sizeof numbers[0],
                      "{73F5C9C1-E0B3-11D0-A228-08001708F6A5}", "TV Out");

    const std::string codes = key + "\\Codes";
    Check(tv->SetSignal(SIGNAL_FIRST, FALSE) == S_OK &&
              tv->SetSystem(TV_SYSTEM_NTSC_M_J, FALSE) == S_OK &&
              tv->SetScanMode(SCAN_MODE_1061, FALSE) == S_OK,
          "TV out: the codes are taken without apply");
    Check(tv->SetSystem(TV_SYSTEM_PAL_B, FALSE) == E_UNEXPECTED, "TV out: a video-in system code");
    Check(tv->SetSignal(1024, FALSE) == E_UNEXPECTED, "TV out: a signal code past the last");
    persist->Save(codes.c_str(), HKEY_CURRENT_USER);
    Check(Stored(codes, "Signal") == 0, "TV out: signal 1022 is stored as 0");
    Check(Stored(codes, "System") == 0x20000005, "TV out: system 1052 is stored as 0x20000005");
    Check(Stored(codes, "ScanMode") == 0x80000000, "TV out: scan mode 1061 is bit 31");
    LONG value = 0;
    Check(tv->GetBrightness(&value) == E_UNEXPECTED, "TV out: no capability without detection");
    persist->Release();
    Check(tv->Release() == 0, "TV out: released");
}

void CheckVideoIn(GetClassObject getClassObject) {
    IVideoInDevice* video = module_client::CreateChecked<IVideoInDevice>(
        getClassObject, CLSID_VideoInDevice, IID_IVideoInDevice, "video in");
    if (video == nullptr) {
        return;
    }
    IDisplayPersist* persist = PersistOf(video);
    const std::string key = std::string(kKey) + "\\VideoIn";
    const Number numbers[] = {{"Brightness", 11}, {"Contrast", 22}, {"Saturation", 33},
                              {"Signal", 1},      {"System", 16},   {"Hue", 0xFFFFFFF0}};
    CheckStoredValues(persist, key, numbers, sizeof numbers / sizeof numbers[0],
                      "{73F5C9C2-E0B3-11D0-A228-08001708F6A5}", "Video In");

    const std::string codes = key + "\\Codes";
    DWORD code = 0;
    Check(video->SetSystem(TV_SYSTEM_PAL_I, FALSE) == S_OK && video->GetSystem(&code) == S_OK &&
              code == TV_SYSTEM_PAL_I,
          "video in: system 1046 comes back");
    Check(video->SetSystem(TV_SYSTEM_1041, FALSE) == E_UNEXPECTED, "video in: a TV-out code");
    Check(video->SetSignal(SIGNAL_SECOND, FALSE) == S_OK, "video in: signal 1023");
    persist->Save(codes.c_str(), HKEY_CURRENT_USER);
    Check(Stored(codes, "System") == 0x100, "video in: system 1046 is stored as PAL I");
    Check(Stored(codes, "Signal") == 1, "video in: signal 1023 is input pin 1");
    Check(persist->Apply(0) == E_UNEXPECTED, "video in: nothing to send to without detection");
    persist->Release();
    Check(video->Release() == 0, "video in: released");
}

void RemoveKeys() {
    for (const char* device : {"\\TvOut", "\\VideoIn"}) {
        for (const char* child : {"\\Source", "\\Saved", "\\Codes", ""}) {
            RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kKey) + device + child).c_str());
        }
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
}

} // namespace

int main(int argc, char** argv) {
    return module_client::RunClient(argc, argv, "tvvideo", [](GetClassObject getClassObject) {
        RemoveKeys();
        CheckTvOut(getClassObject);
        CheckVideoIn(getClassObject);
        RemoveKeys();
    });
}

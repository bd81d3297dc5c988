// Host component-runtime basics: interface ids, per-thread initialisation, task memory,
// class-id text and length-prefixed strings.
#include "platform/host/com.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/host/thread_state.h"
#include "sim/machine.h"
#include "sim/registry_store.h"

extern "C" DECLSPEC_EXPORT const IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" DECLSPEC_EXPORT const IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

int HexDigit(OLECHAR c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads `digits` hex digits at text[at]; false on anything else.
bool ReadHex(LPCOLESTR text, size_t at, int digits, uint32_t* value) {
    *value = 0;
    for (int i = 0; i < digits; ++i) {
        int digit = HexDigit(text[at + i]);
        if (digit < 0) {
            return false;
        }
        *value = (*value << 4) | static_cast<uint32_t>(digit);
    }
    return true;
}

// The braced form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, nothing before or after it.
bool ParseBraced(LPCOLESTR text, CLSID* id) {
    for (size_t i = 0; i < 38; ++i) {
        if (text[i] == 0) {
            return false;
        }
    }
    if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' ||
        text[37] != '}' || text[38] != 0) {
        return false;
    }
    uint32_t value = 0;
    CLSID parsed{};
    if (!ReadHex(text, 1, 8, &value)) {
        return false;
    }
    parsed.Data1 = value;
    if (!ReadHex(text, 10, 4, &value)) {
        return false;
    }
    parsed.Data2 = static_cast<WORD>(value);
    if (!ReadHex(text, 15, 4, &value)) {
        return false;
    }
    parsed.Data3 = static_cast<WORD>(value);
    static const size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (size_t i = 0; i < 8; ++i) {
        if (!ReadHex(text, kByteAt[i], 2, &value)) {
            return false;
        }
        parsed.Data4[i] = static_cast<BYTE>(value);
    }
    *id = parsed;
    return true;
}

// A program id: the class id in HKEY_CLASSES_ROOT\<program id>\CLSID.
bool LookUpProgramId(LPCOLESTR text, CLSID* id) {
    std::string name;
    for (size_t i = 0; text[i] != 0; ++i) {
        if (text[i] >= 0x80 || text[i] == '\\') {
            return false;
        }
        name += static_cast<char>(text[i]);
    }
    if (name.empty()) {
        return false;
    }
    sim::RegistryStore& registry = sim::Machine::Current().Registry();
    std::lock_guard<std::recursive_mutex> hold(registry.Lock());
    std::shared_ptr<sim::RegistryKey> key = registry.Find("HKEY_CLASSES_ROOT\\" + name + "\\CLSID");
    if (!key) {
        return false;
    }
    for (const sim::RegistryValue& value : key->values) {
        if (value.name.empty() && value.type == 1 /* REG_SZ */) {
            OLECHAR wide[40] = {};
            for (size_t i = 0; i < value.data.size() && i < 39 && value.data[i] != 0; ++i) {
                wide[i] = value.data[i];
            }
            return ParseBraced(wide, id);
        }
    }
    return false;
}

} // namespace

HRESULT WINAPI CoInitialize(LPVOID reserved) {
    if (reserved != nullptr) {
        return E_INVALIDARG;
    }
    LONG& count = host::ThreadState::Current().comInitializations;
    return ++count == 1 ? S_OK : S_FALSE;
}

void WINAPI CoUninitialize() {
    LONG& count = host::ThreadState::Current().comInitializations;
    if (count > 0) {
        --count;
    }
}

LPVOID WINAPI CoTaskMemAlloc(SIZE_T size) {
    // A request for no bytes still yields a valid, distinct block.
    return std::malloc(size != 0 ? size : 1);
}

void WINAPI CoTaskMemFree(LPVOID memory) {
    std::free(memory);
}

HRESULT WINAPI CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
    if (clsid == nullptr) {
        return E_INVALIDARG;
    }
    if (text == nullptr) {
        *clsid = CLSID{};
        return S_OK;
    }
    CLSID parsed{};
    if (ParseBraced(text, &parsed) || (text[0] != '{' && LookUpProgramId(text, &parsed))) {
        *clsid = parsed;
        return S_OK;
    }
    return CO_E_CLASSSTRING;
}

HRESULT WINAPI StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
    if (text == nullptr) {
        return E_INVALIDARG;
    }
    char narrow[39];
    std::snprintf(narrow, sizeof narrow, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(clsid.Data1), clsid.Data2, clsid.Data3, clsid.Data4[0],
                  clsid.Data4[1], clsid.Data4[2], clsid.Data4[3], clsid.Data4[4], clsid.Data4[5],
                  clsid.Data4[6], clsid.Data4[7]);
    auto* wide = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof narrow * sizeof(OLECHAR)));
    if (wide == nullptr) {
        *text = nullptr;
        return E_OUTOFMEMORY;
    }
    for (size_t i = 0; i < sizeof narrow; ++i) {
        wide[i] = static_cast<unsigned char>(narrow[i]);
    }
    *text = wide;
    return S_OK;
}

// A BSTR is preceded by a 32-bit count of the bytes of its text (terminator not counted).
BSTR WINAPI SysAllocString(const OLECHAR* text) {
    if (text == nullptr) {
        return nullptr;
    }
    size_t length = std::char_traits<OLECHAR>::length(text);
    DWORD bytes = static_cast<DWORD>(length * sizeof(OLECHAR));
    auto* block = static_cast<char*>(std::malloc(sizeof(DWORD) + bytes + sizeof(OLECHAR)));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &bytes, sizeof bytes);
    std::memcpy(block + sizeof(DWORD), text, bytes + sizeof(OLECHAR));
    return reinterpret_cast<BSTR>(block + sizeof(DWORD));
}

void WINAPI SysFreeString(BSTR text) {
    if (text != nullptr) {
        std::free(reinterpret_cast<char*>(text) - sizeof(DWORD));
    }
}

UINT WINAPI SysStringLen(BSTR text) {
    if (text == nullptr) {
        return 0;
    }
    DWORD bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof(DWORD), sizeof bytes);
    return bytes / sizeof(OLECHAR);
}

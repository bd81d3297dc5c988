// Host component-runtime basics: interface ids, per-thread initialisation, object creation,
// task memory, class-id text, length-prefixed strings and VARIANTs.
#include "platform/host/com.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/host/class_id.h"
#include "platform/host/device_enumerator.h"
#include "platform/host/dshow.h"
#include "platform/host/thread_state.h"
#include "sim/machine.h"
#include "sim/registry_store.h"

extern "C" DECLSPEC_EXPORT const IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" DECLSPEC_EXPORT const IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

extern "C" DECLSPEC_EXPORT const IID IID_IPersist = {
    0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" DECLSPEC_EXPORT const IID IID_IPersistStream = {
    0x00000109, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" DECLSPEC_EXPORT const IID IID_IMoniker = {
    0x0000000F, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" DECLSPEC_EXPORT const IID IID_IEnumMoniker = {
    0x00000102, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" DECLSPEC_EXPORT const IID IID_IPropertyBag = {
    0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

namespace host {

std::string ClassIdText(REFGUID id) {
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                  id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

} // namespace host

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

// The classes the host platform makes itself; any other class is not registered.
HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid,
                                LPVOID* object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (host::ThreadState::Current().comInitializations == 0) {
        return CO_E_NOTINITIALIZED;
    }
    if ((context & CLSCTX_INPROC_SERVER) == 0) {
        return REGDB_E_CLASSNOTREG; // the enumerator is registered as an in-process server only
    }
    if (IsEqualCLSID(clsid, CLSID_SystemDeviceEnum)) {
        return host::DeviceEnumerator::Create(outer, riid, object);
    }
    return REGDB_E_CLASSNOTREG;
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
    std::string narrow = host::ClassIdText(clsid);
    auto* wide = static_cast<LPOLESTR>(CoTaskMemAlloc((narrow.size() + 1) * sizeof(OLECHAR)));
    if (wide == nullptr) {
        *text = nullptr;
        return E_OUTOFMEMORY;
    }
    for (size_t i = 0; i <= narrow.size(); ++i) {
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

void WINAPI VariantInit(VARIANTARG* value) {
    value->vt = VT_EMPTY;
}

// Frees what the VARIANT owns (a BSTR, an interface reference) and leaves it empty. A value
// held by reference is the referrer's and is left alone.
HRESULT WINAPI VariantClear(VARIANTARG* value) {
    if (value == nullptr) {
        return E_INVALIDARG;
    }
    VARTYPE base = value->vt & ~VT_BYREF;
    if ((value->vt & VT_BYREF) != 0 && (base == VT_EMPTY || base == VT_NULL)) {
        return DISP_E_BADVARTYPE; // nothing to refer to
    }
    switch (base) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_ERROR:
    case VT_BOOL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        break;
    case VT_BSTR:
        if ((value->vt & VT_BYREF) == 0) {
            SysFreeString(value->bstrVal);
        }
        break;
    case VT_UNKNOWN:
        if ((value->vt & VT_BYREF) == 0 && value->punkVal != nullptr) {
            value->punkVal->Release();
        }
        break;
    default:
        return DISP_E_BADVARTYPE;
    }
    value->vt = VT_EMPTY;
    return S_OK;
}

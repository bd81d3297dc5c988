#include "platform/host/property_bag.h"

#include <optional>
#include <string>

#include "platform/host/text.h"

namespace host {
namespace {

// Property names are matched as registry value names are: without regard to ASCII case.
bool NameIs(LPCOLESTR name, const char* expected) {
    for (size_t i = 0;; ++i) {
        OLECHAR c = name[i];
        char e = expected[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<OLECHAR>(c - 'a' + 'A');
        }
        if (e >= 'a' && e <= 'z') {
            e = static_cast<char>(e - 'a' + 'A');
        }
        if (c != static_cast<unsigned char>(e)) {
            return false;
        }
        if (c == 0) {
            return true;
        }
    }
}

// The text as a BSTR; the machine's texts are in its ANSI code page.
BSTR WideText(const std::string& text) {
    std::u16string wide(text.size() + 1, u'\0');
    if (MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(),
                            static_cast<int>(wide.size())) == 0) {
        return nullptr;
    }
    return SysAllocString(wide.c_str());
}

} // namespace

PropertyBag::PropertyBag(const std::shared_ptr<sim::CaptureFilter>& entry,
                         const std::shared_ptr<std::atomic<long>>& live)
    : ComObject(live), entry_(entry) {}

HRESULT PropertyBag::Create(const std::shared_ptr<sim::CaptureFilter>& entry,
                            const std::shared_ptr<std::atomic<long>>& live, REFIID riid,
                            void** object) {
    return HandOut(new PropertyBag(entry, live), riid, object);
}

HRESULT PropertyBag::Find(REFIID riid, void** object) {
    if (IsEqualIID(riid, IID_IPropertyBag)) {
        *object = static_cast<IPropertyBag*>(this);
    }
    return E_NOINTERFACE;
}

HRESULT PropertyBag::Read(LPCOLESTR name, VARIANT* value, IErrorLog* /*log*/) {
    if (name == nullptr || value == nullptr) {
        return E_POINTER;
    }
    const std::optional<std::string>* text = nullptr;
    sim::CaptureCall call = sim::CaptureCall::kReadFriendlyName;
    if (NameIs(name, "FriendlyName")) {
        text = &entry_->friendlyName;
    } else if (NameIs(name, "CLSID")) {
        text = &entry_->clsid;
        call = sim::CaptureCall::kReadClsid;
    }
    if (text == nullptr || !text->has_value()) {
        return E_INVALIDARG; // no such property in the bag
    }
    if (int32_t fault = entry_->Fault(call)) {
        return fault;
    }
    // Both properties are texts; a caller that asks for another type gets no coercion.
    if (value->vt != VT_EMPTY && value->vt != VT_BSTR) {
        return E_FAIL;
    }
    BSTR copy = WideText(**text);
    if (copy == nullptr) {
        return E_OUTOFMEMORY;
    }
    value->vt = VT_BSTR;
    value->bstrVal = copy;
    return S_OK;
}

HRESULT PropertyBag::Write(LPCOLESTR name, VARIANT* value) {
    if (name == nullptr || value == nullptr) {
        return E_POINTER;
    }
    return E_FAIL; // the simulated bags are read only
}

} // namespace host

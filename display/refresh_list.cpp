#include "display/refresh_list.h"

namespace {
constexpr LONG kEnd = 9999;
} // namespace

LONG CRefreshList::First() {
    return Convert(CKeyLister::First());
}

LONG CRefreshList::Next() {
    return Convert(CKeyLister::Next());
}

LONG CRefreshList::Convert(LPCSTR name) {
    if (name == nullptr) {
        return kEnd;
    }
    LONG value = LeadingNumber(name);
    // The interlace mark follows the digits: two characters in, three for a rate of 100 or more.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
    for (int skip = value >= 100 ? 3 : 2; skip > 0 && *p != '\0'; --skip) {
        p = _mbsinc(p);
    }
    return *p == 'I' || *p == 'i' ? -value : value;
}

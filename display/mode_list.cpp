#include "display/mode_list.h"

#include <cstdlib>
#include <limits>

void CModeList::List(LPCSTR path, HKEY root) {
    SetRoot(root);
    CKeyLister::List(path);
}

LONG CModeList::LeadingNumber(LPCSTR text) {
    using Limits = std::numeric_limits<LONG>;
    long long value = std::strtoll(text, nullptr, 10);
    if (value > Limits::max()) {
        return Limits::max();
    }
    if (value < Limits::min()) {
        return Limits::min();
    }
    return static_cast<LONG>(value);
}

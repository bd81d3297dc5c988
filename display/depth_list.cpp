#include "display/depth_list.h"

namespace {
constexpr LONG kEnd = 0;
} // namespace

LONG CDepthList::First() {
    return Convert(CKeyLister::First());
}

LONG CDepthList::Next() {
    return Convert(CKeyLister::Next());
}

LONG CDepthList::Convert(LPCSTR name) {
    return name != nullptr ? LeadingNumber(name) : kEnd;
}

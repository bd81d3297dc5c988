// The kinds of a card's children as short names, read through the card's interface alone.
// Header-only: the client programs of the win32 build use it too.
#pragma once

#include <string>
#include <vector>

#include "foundation/com_ptr.h"
#include "include/zvids.h"
#include "include/zvinterfaces.h"

// The class of each child EnumChildren walks, in order: "monitor", "flat panel", "tv out",
// "video in" or "other".
inline std::vector<std::string> ChildKinds(IDisplayNode* card) {
    std::vector<std::string> kinds;
    DWORD started = 0;
    CComPtr<IDisplayDevice> child;
    while (card->EnumChildren(child.Receive(), &started) == S_OK) {
        CLSID id{};
        child->GetClassID(&id);
        kinds.push_back(IsEqualCLSID(id, CLSID_MonitorDevice)     ? "monitor"
                        : IsEqualCLSID(id, CLSID_FlatPanelDevice) ? "flat panel"
                        : IsEqualCLSID(id, CLSID_TvOutDevice)     ? "tv out"
                        : IsEqualCLSID(id, CLSID_VideoInDevice)   ? "video in"
                                                                  : "other");
    }
    return kinds;
}

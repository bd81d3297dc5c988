// The search for the display driver's own key: the driver has marked the subkey named folder
// below its key with the value "ZvapiTimeTicks" holding a tick count; the search walks
// Control\Video and then Services depth first, opening every key, and removes the mark it finds.
#pragma once

#include <string>

#include "platform/win32.h"

class CDriverKeySearch {
public:
    CDriverKeySearch(LPCSTR folder, DWORD ticks) : folder_(folder), ticks_(ticks) {}

    // True with the path (relative to HKEY_LOCAL_MACHINE) of the key that holds the marked
    // subkey in out (260 bytes); the mark is deleted. A key whose path would not fit out is not
    // searched: nothing below it could be reported.
    bool Run(LPSTR out);

private:
    // Searches the subkeys of key, whose path is path_.
    bool Search(HKEY key);
    // Whether the subkey name of key carries this search's mark; the mark is then deleted.
    bool TakeMark(HKEY key, LPCSTR name) const;

    LPCSTR folder_;
    DWORD ticks_;
    std::string path_;
};

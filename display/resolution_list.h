// The resolutions below a colour depth's key: subkeys named "width,height", except the name
// "9999,9999", which is never listed. A resolution comes packed: width in the low 16 bits,
// height in the high 16 bits.
#pragma once

#include "display/mode_list.h"

class CResolutionList : public CModeList {
public:
    int Accept(LPCSTR name) override;

    // The packed resolution of the first or next name, or 0 when no name is left.
    DWORD First();
    DWORD Next();

    // A name without a comma, with nothing after it, or longer than 19 characters converts to 0.
    static DWORD Convert(LPCSTR name);
};

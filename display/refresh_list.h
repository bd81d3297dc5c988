// The refresh rates below a resolution's key: subkeys named by a rate, followed by "i" for an
// interlaced rate, which is given negated.
#pragma once

#include "display/mode_list.h"

class CRefreshList : public CModeList {
public:
    // The rate of the first or next name, or 9999 when no name is left.
    LONG First();
    LONG Next();

    static LONG Convert(LPCSTR name);
};

// The colour depths below a driver's "Modes" key: every subkey name, read as a number.
#pragma once

#include "display/mode_list.h"

class CDepthList : public CModeList {
public:
    // The depth of the first or next name, or 0 when no name is left.
    LONG First();
    LONG Next();

    static LONG Convert(LPCSTR name);
};

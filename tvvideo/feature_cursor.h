// An enumeration of the codes whose capability bits a device offers, with its position kept as
// the set of bits already reported. The TV out keeps one for its systems and one for its scan
// modes for the whole module, so every object shares them.
#pragma once

#include <span>

#include "objects/device_base.h"

class CFeatureCursor {
public:
    // The first candidate (code, bit) in order whose bit is set in offered and not yet reported:
    // its code, the count one higher, S_OK. None left: the cursor and the count start again at
    // 0, E_UNEXPECTED. A null code clears the cursor (E_UNEXPECTED); a null count changes
    // nothing (E_UNEXPECTED).
    HRESULT Next(std::span<const CodeValue> candidates, DWORD offered, DWORD* code, DWORD* count);

private:
    DWORD reported_ = 0;
};

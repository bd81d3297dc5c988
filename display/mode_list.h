// What the three mode lists share: each lists the subkey names of one key of the display
// driver's mode data and converts the names into numbers.
#pragma once

#include "foundation/key_lister.h"

class CModeList : public CKeyLister {
public:
    // Lists the names below path in the root key (HKEY_LOCAL_MACHINE in this system).
    void List(LPCSTR path, HKEY root);

protected:
    // The decimal integer at the start of the text (after blanks and a sign), held to the
    // range of LONG; 0 when there is none.
    static LONG LeadingNumber(LPCSTR text);
};

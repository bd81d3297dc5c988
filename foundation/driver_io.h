// A channel to a kernel-mode driver of the card. Two slots, in this order; no destructor slot,
// so no owner deletes a channel through this interface.
#pragma once

#include "platform/win32.h"

class IDriverIo {
public:
    // Sends the I/O control code with no input and reports whether the request succeeded.
    virtual bool IoControl(DWORD code, LPVOID output, DWORD outputSize) = 0;
    // The same as IoControl.
    virtual bool IoControlAlt(DWORD code, LPVOID output, DWORD outputSize) = 0;

protected:
    ~IDriverIo() = default;
};

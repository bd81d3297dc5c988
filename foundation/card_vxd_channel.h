// The channel to the card's virtual device driver on the 9x line, found through the
// configuration manager's view of the registry. The device is opened on first use and its handle
// is shared by every channel of the process; a failed search or open is tried again next time.
#pragma once

#include "foundation/driver_io.h"

// The I/O control that answers the display driver's registry key path (128 bytes of text,
// relative to HKEY_LOCAL_MACHINE).
constexpr DWORD kIoctlDriverKeyPath = 2;

class CCardVxdChannel : public IDriverIo {
public:
    CCardVxdChannel() = default;

    bool IoControl(DWORD code, LPVOID output, DWORD outputSize) override;
    bool IoControlAlt(DWORD code, LPVOID output, DWORD outputSize) override;

    // Looks for the display adapter whose driver comes from the card's maker and fills the name
    // field with its virtual device driver's name; empty when nothing is found.
    void FindCardVxd();
    LPCSTR GetName() const { return name_; }

    // Closes the shared device handle, so that the next request searches and opens again.
    static void CloseDevice();

private:
    char name_[128] = {};
};

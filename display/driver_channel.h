// A device context on one display with the records its driver returned: identity, adapter
// record, current mode, and the output-state word and capability block of one output. Each
// device owns a channel of its own subclass; the channel deletes its device context with it.
#pragma once

#include "display/escape_records.h"
#include "foundation/scoped_handle.h"
#include "platform/win32.h"

// Open and device-open statuses, kept by a device as its detection status.
enum ChannelStatus : WORD {
    kChannelOpen = 0,
    kChannelFailed = 1, // already open, or a record could not be read
    kChannelNoConfigManager = 1000,
    kChannelNoDisplay = 1002, // no device context, or no adapter record
    kChannelInactive = 1006,  // open, but the output is not active
    kChannelNoOutputState = 1008,
    kChannel16Colours = 2000, // open, but the display runs at 4 bits per pixel
};

class CDriverChannel {
public:
    CDriverChannel();
    virtual ~CDriverChannel();
    CDriverChannel(const CDriverChannel&) = delete;
    CDriverChannel& operator=(const CDriverChannel&) = delete;

    // Creates the device context on the display and reads the driver's records; a channel that
    // is already open answers kChannelFailed and is left as it is.
    virtual WORD Open(LPCSTR displayName);

    // Re-reads the identity record and the cached mode: 0 on success, 1 on failure.
    WORD RefreshMode();

    void GetColourDepth(DWORD* bits) const { *bits = colourDepth_; }
    void GetResolution(DWORD* width, DWORD* height) const {
        *width = width_;
        *height = height_;
    }
    void GetOutputState(DWORD* word) const { *word = outputState_; }
    LONG GetRefreshRate() const { return refreshRate_; }
    BYTE GetRefreshKind() const { return refreshKind_; }
    void GetCapabilities(CapabilityBlock* caps) const { *caps = caps_; }
    void GetAdapterRecord(AdapterRecord* adapter) const { *adapter = adapter_; }
    const IdentityRecord& GetIdentity() const { return identity_; }
    HDC GetDeviceContext() const { return dc_.Get(); }
    WORD GetUnit() const { return unit_; }

    // Reads the capability block of the channel's unit into the cache; true on status 0.
    bool ReadCapabilities();

    // The display-settings service changes the mode of the channel's display; the cached mode is
    // read again after.
    bool SetColourDepth(DWORD bits);
    bool SetResolution(DWORD width, DWORD height);
    // The display-settings service's name of the channel's display: "\\.\Display<n>" for a
    // channel opened on that display or one of its units; null (the primary display) for one
    // opened on "DISPLAY" or "Display", and before an open.
    LPCSTR SettingsName() const { return settingsName_[0] != '\0' ? settingsName_ : nullptr; }

    // Writes and commits the output-state word; true on status 0.
    bool SetOutputStateCommitted(DWORD word);
    // Sends a value for the adapter; the driver's status.
    DWORD SendGlobalValue(DWORD value);
    // The largest mode of the fixed table that the driver supports for the unit at 60 Hz and 16
    // bits per pixel; false, with the outputs untouched, when it supports none.
    bool ProbeBestMode(DWORD* width, DWORD* height, WORD unit);
    // Command 3 answers two values (the outputs are -1 unless it succeeds); true on status 0.
    bool TvCommand(DWORD command, DWORD* a, DWORD* b);
    // Command 3 answers one value (the output is -1 unless it succeeds); true on status 0.
    bool LcdControl(DWORD command, DWORD* value);

protected:
    // The open of a device's channel: sets the unit, opens, reads the output-state word and the
    // capability block.
    WORD OpenUnit(LPCSTR displayName, WORD unit);
    // A mode change of the channel's display.
    LONG ChangeMode(DEVMODEA* mode, DWORD flags) const;

    IdentityRecord identity_;
    AdapterRecord adapter_;
    WORD unit_ = 0;
    CDeviceContext dc_;
    DWORD colourDepth_ = 0;
    DWORD width_ = 0;
    DWORD height_ = 0;
    LONG refreshRate_ = 0;
    BYTE refreshKind_ = 0;
    DWORD outputState_ = 0;
    CapabilityBlock caps_;

private:
    void TakeSettingsName(LPCSTR displayName);

    char settingsName_[32] = {};
};

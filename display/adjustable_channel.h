// What the monitor's and the flat panel's channels share: the open of an output with its gamma
// record, the refresh rate, the picture geometry and the gamma. They differ only in their unit
// and in which of the geometry operations they offer.
#pragma once

#include "display/driver_channel.h"

class CAdjustableChannel : public CDriverChannel {
public:
    // Opens the output: the driver's records, the output-state word, the capability block and
    // the gamma record.
    WORD Open(LPCSTR displayName) override;

    // Tests the rate (a rate below -1 is negated) and, with apply, sets it through the
    // display-settings service and commits it.
    bool SetRefreshRate(LONG rate, bool apply);

    // Moves the picture by the offsets; a write the driver refuses is undone. The status.
    DWORD MovePosition(LONG dx, LONG dy, bool commit);
    // The picture position; the outputs are written only on status 0.
    DWORD ReadPosition(LONG* x, LONG* y);

    void GetGamma(LONG* value) const { *value = adjust_.gamma; }
    // Sets the gamma when it lies on the driver's grid; false, without a write, otherwise.
    bool SetGamma(LONG value, bool apply);
    // Reads the gamma record into the channel's record; true on status 0.
    bool ReadGamma();
    // The gamma minimum (index 0), maximum (1) or step (any other); left unchanged when the
    // record cannot be read.
    void GetGammaRangeValue(int index, LONG* value);

protected:
    explicit CAdjustableChannel(WORD deviceUnit);

    DWORD ResizePicture(LONG dwidth, LONG dheight, bool commit);
    // 0 when the driver would accept the change.
    DWORD TestMove(LONG dx, LONG dy);
    DWORD TestResize(LONG dwidth, LONG dheight);
    DWORD ReadSize(LONG* width, LONG* height);
    // Geometry command 8 (second) or 4.
    DWORD PositionCommand(bool second);

    AdjustmentRecord adjust_;

private:
    // Which geometry item and which pair of fields an operation works on.
    struct GeometryItem {
        LONG read;
        LONG test;
        LONG GeometryRecord::*first;
        LONG GeometryRecord::*second;
    };
    static const GeometryItem kPosition;
    static const GeometryItem kSize;

    DWORD ChangeGeometry(const GeometryItem& item, LONG d1, LONG d2, bool commit);
    DWORD TestGeometry(const GeometryItem& item, LONG d1, LONG d2);
    DWORD ReadGeometry(const GeometryItem& item, LONG* v1, LONG* v2);

    WORD deviceUnit_;
};

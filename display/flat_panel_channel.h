// The channel of the flat panel (unit 4): the picture position, the gamma and the refresh rate,
// and the panel control word that the flat-panel device keeps (no escape carries it).
#pragma once

#include "display/adjustable_channel.h"

class CFlatPanelChannel : public CAdjustableChannel {
public:
    CFlatPanelChannel();

    DWORD GetPanelControl() const { return panelControl_; }
    void SetPanelControl(DWORD word) { panelControl_ = word; }

private:
    DWORD panelControl_ = 0;
};

#include "display/flat_panel_channel.h"

CFlatPanelChannel::CFlatPanelChannel() : CAdjustableChannel(kUnitFlatPanel) {}

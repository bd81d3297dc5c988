// The channel of the monitor output (unit 1), with every geometry operation.
#pragma once

#include "display/adjustable_channel.h"

class CMonitorChannel : public CAdjustableChannel {
public:
    CMonitorChannel();

    using CAdjustableChannel::PositionCommand;
    using CAdjustableChannel::ReadSize;
    using CAdjustableChannel::ResizePicture;
    using CAdjustableChannel::TestMove;
    using CAdjustableChannel::TestResize;
};

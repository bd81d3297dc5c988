// What the TV out and the video in share besides the device base: the capability bits of their
// picture settings and the two signal codes with the value each stands for (the TV driver's
// signal form, the crossbar's input pin).
#pragma once

#include "objects/device_base.h"

// Bits of the capability word (block offset 4) for the picture settings both devices have.
constexpr DWORD kCapBrightness = 0x4;
constexpr DWORD kCapContrast = 0x8;
constexpr DWORD kCapSaturation = 0x10;
constexpr DWORD kCapHue = 0x20;

inline constexpr CodeValue kSignalValues[] = {{SIGNAL_FIRST, 0}, {SIGNAL_SECOND, 1}};
inline constexpr DWORD kSignalCodes[] = {SIGNAL_FIRST, SIGNAL_SECOND};

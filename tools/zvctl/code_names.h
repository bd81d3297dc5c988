// Names for the device value codes (output modes, signals, TV systems, scan modes), so that a
// listing says "ntsc-m" rather than 1051 and a setting can be given either way.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win32.h"

class CodeNames {
public:
    enum class Kind { OutputMode, Signal, TvSystem, ScanMode };

    // The name of a code, or its number as text when the kind has no name for it.
    static std::string Name(Kind kind, DWORD code);
    // The code for a name or number of this kind; nothing when it is neither.
    static std::optional<DWORD> Parse(Kind kind, const std::string& text);
    // Every name of the kind, for messages.
    static std::string List(Kind kind);
    // What a reason code of Verify means, in words ("device absent"); 0 is "usable".
    static std::string Reason(DWORD reason);
};

// Hexadecimal text forms: a class or interface id in the registry's form
// ("{73F5C9C0-E0B3-11D0-A228-08001708F6A5}") and a result code ("0x8000FFFF").
#pragma once

#include <string>

#include "platform/win32.h"

class HexText {
public:
    static std::string Guid(const GUID& id);
    static std::string Result(HRESULT result);
};

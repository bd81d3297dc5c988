// The registry form of a class id ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case), for
// the host's own look-ups by id.
#pragma once

#include <string>

#include "platform/host/com.h"

namespace host {

std::string ClassIdText(REFGUID id);

} // namespace host

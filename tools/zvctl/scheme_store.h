// The schemes the library keeps below HKEY_CURRENT_USER\Software\Zorvane\ZVAPI\Schemes, reached
// through its exports: the system scheme built from the hardware, and stored schemes by name.
#pragma once

#include <string>
#include <vector>

#include "include/tzrapi.h"
#include "include/zvinterfaces.h"
#include "tools/zvctl/held.h"

class SchemeStore {
public:
    static constexpr const char* kSchemesKey = ZV_SCHEMES_KEY;
    static constexpr const char* kSystemName = ZV_SYSTEM_SCHEME_NAME;
    static constexpr size_t kNameField = ZV_SCHEME_NAME_FIELD;

    // The live state of the machine.
    static Held<ISchemeNode> System();
    // A stored scheme, loaded; a CommandError (bad input) for a name that names none.
    static Held<ISchemeNode> Stored(const std::string& name);
    // The names of the stored schemes, in the registry's order.
    static std::vector<std::string> Names();
    static bool Exists(const std::string& name);
    // The scheme's key path below HKEY_CURRENT_USER.
    static std::string KeyPath(const std::string& name);
    // A name a scheme can be saved under, or a CommandError (bad input) that says why not.
    static void CheckName(const std::string& name);
    // The scheme's name as it holds it.
    static std::string NameOf(ISchemeNode* scheme);
    // The cards of a scheme, in its order.
    static std::vector<Held<IDisplayNode>> Cards(ISchemeNode* scheme);
};

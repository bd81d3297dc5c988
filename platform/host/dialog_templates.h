// The dialog templates among each module's resources, by the module's file path and resource
// id. On the host a module's resource script is compiled into a table that the module hands to
// the loader when it is loaded (cmake/host-resources.cmake).
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/host/loader.h"

namespace host {

struct DialogTemplate {
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string caption;
    int pointSize = 0;
    std::string font;
};

class DialogTemplates {
public:
    static DialogTemplates& Instance();

    void Add(const std::string& modulePath, const HostDialogTemplate* templates, size_t count);
    std::optional<DialogTemplate> Find(const std::string& modulePath, WORD id) const;
    // Whether the module has any dialog template.
    bool HasAny(const std::string& modulePath) const;

private:
    mutable std::mutex lock_;
    std::map<std::string, std::map<WORD, DialogTemplate>> byModule_;
};

} // namespace host

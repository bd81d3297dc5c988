#include "platform/host/dialog_templates.h"

#include "platform/host/immortal.h"

namespace host {

DialogTemplates& DialogTemplates::Instance() {
    return Immortal<DialogTemplates>();
}

void DialogTemplates::Add(const std::string& modulePath, const HostDialogTemplate* templates,
                          size_t count) {
    std::lock_guard<std::mutex> hold(lock_);
    std::map<WORD, DialogTemplate>& module = byModule_[modulePath];
    for (size_t i = 0; i < count; ++i) {
        const HostDialogTemplate& t = templates[i];
        module[t.id] = DialogTemplate{t.style,  t.x,       t.y,         t.width,
                                      t.height, t.caption, t.pointSize, t.font ? t.font : ""};
    }
}

std::optional<DialogTemplate> DialogTemplates::Find(const std::string& modulePath, WORD id) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto module = byModule_.find(modulePath);
    if (module == byModule_.end()) {
        return std::nullopt;
    }
    auto found = module->second.find(id);
    if (found == module->second.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool DialogTemplates::HasAny(const std::string& modulePath) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto module = byModule_.find(modulePath);
    return module != byModule_.end() && !module->second.empty();
}

} // namespace host

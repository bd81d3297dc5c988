#include "sim/debug_output.h"

namespace sim {

void DebugOutput::Append(const std::string& text) {
    std::lock_guard<std::mutex> hold(lock_);
    lines_.push_back(text);
}

std::vector<std::string> DebugOutput::Lines() const {
    std::lock_guard<std::mutex> hold(lock_);
    return lines_;
}

void DebugOutput::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    lines_.clear();
}

} // namespace sim

// What the machine's debugger would have seen: each OutputDebugStringA text, in order.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace sim {

class DebugOutput {
public:
    void Append(const std::string& text);
    // The texts written so far, one entry per call.
    std::vector<std::string> Lines() const;
    void Clear();

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

} // namespace sim

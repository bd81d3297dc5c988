// A count of the host objects of one kind alive now. Each object holds the shared count (and
// counts itself in and out), so the count stays valid even if the machine goes first.
#pragma once

#include <atomic>
#include <memory>

namespace sim {

class LiveCount {
public:
    long Now() const { return count_->load(); }
    // What an object holds while it lives.
    const std::shared_ptr<std::atomic<long>>& Shared() const { return count_; }

private:
    std::shared_ptr<std::atomic<long>> count_ = std::make_shared<std::atomic<long>>(0);
};

} // namespace sim

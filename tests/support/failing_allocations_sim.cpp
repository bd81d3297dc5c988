#include "tests/support/failing_allocations.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace {

std::atomic<bool> g_failNothrowAllocation{false};
std::atomic<int> g_spared{0};

} // namespace

FailingAllocations::FailingAllocations(int spared) {
    g_spared = spared;
    g_failNothrowAllocation = true;
}

FailingAllocations::~FailingAllocations() {
    g_failNothrowAllocation = false;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_failNothrowAllocation && g_spared-- <= 0) {
        return nullptr;
    }
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

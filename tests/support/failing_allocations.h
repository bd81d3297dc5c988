// Makes the non-throwing allocation of single objects, which the system uses for what it may fail
// to allocate (list nodes, objects), fail while a FailingAllocations lives. A program that uses it
// replaces that allocation for the whole program, so the tests that use it are host-only.
#pragma once

class FailingAllocations {
public:
    // The first `spared` allocations still succeed.
    explicit FailingAllocations(int spared = 0);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

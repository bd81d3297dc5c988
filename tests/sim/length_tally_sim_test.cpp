// The length tally against a plain map through random additions and removals that go back and
// forth between the few lengths kept in the object and a longer list.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "sim/length_tally.h"

namespace {

TEST(LengthTallyTest, LongestAgreesWithAReferenceThroughRandomChanges) {
    std::mt19937 random(11);
    sim::LengthTally tally;
    std::map<size_t, size_t> reference;
    for (int step = 0; step < 20000; ++step) {
        // Few lengths at a time, so that the list often shrinks back to one or two.
        size_t spread = step % 2000 < 1000 ? 3 : 12;
        size_t length = random() % spread;
        unsigned action = random() % 100;
        if (action == 0) {
            tally.Clear();
            reference.clear();
        } else if (action < 55) {
            tally.Add(length);
            ++reference[length];
        } else {
            tally.Remove(length); // also lengths never added
            auto at = reference.find(length);
            if (at != reference.end() && --at->second == 0) {
                reference.erase(at);
            }
        }
        ASSERT_EQ(tally.Longest(), reference.empty() ? 0 : reference.rbegin()->first)
            << "step " << step;
    }
}

} // namespace

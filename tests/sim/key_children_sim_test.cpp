// The subkey set of a registry key against a plain sorted reference: look-up without regard to
// case, listing in sorted order by any index, and the longest lengths, through a long run of
// random additions and removals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <strings.h>

#include "sim/key_children.h"
#include "sim/registry_store.h"

namespace {

struct CaseBlindLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

std::shared_ptr<sim::RegistryKey> MakeKey(const std::string& name, const std::string& keyClass) {
    auto key = std::make_shared<sim::RegistryKey>();
    key->name = name;
    key->keyClass = keyClass;
    return key;
}

TEST(KeyChildrenTest, AgreesWithASortedReferenceThroughRandomChanges) {
    std::mt19937 random(7);
    sim::KeyChildren children;
    std::map<std::string, std::shared_ptr<sim::RegistryKey>, CaseBlindLess> reference;
    auto randomName = [&] {
        static const char kLetters[] = "aAbBcC_-09";
        // Some names share a start longer than what the sorted blocks keep beside each key.
        std::string name = random() % 3 == 0 ? "Shared-Start-Of-Long-Names-" : "";
        for (size_t n = 1 + random() % 4; n > 0; --n) {
            name += kLetters[random() % (sizeof kLetters - 1)];
        }
        return name;
    };
    size_t largest = 0;
    for (int step = 0; step < 6000; ++step) {
        std::string name = randomName();
        auto found = reference.find(name);
        // The first steps only add, so that the set grows to several blocks.
        if (found != reference.end() && step < 2000) {
            continue;
        }
        if (found == reference.end()) {
            ASSERT_EQ(children.Find(name), nullptr) << name;
            auto key = MakeKey(name, std::string(random() % 5, 'c'));
            children.Insert(key);
            reference[name] = key;
        } else {
            ASSERT_EQ(children.Find(name), found->second) << name;
            ASSERT_TRUE(children.Erase(*found->second));
            ASSERT_FALSE(children.Erase(*found->second));
            reference.erase(found);
        }
        ASSERT_EQ(children.size(), reference.size());
        largest = std::max(largest, reference.size());

        if (step % 97 == 0 || step == 1999) {
            // Every index, upwards and downwards, and some at random.
            size_t longestName = 0;
            size_t longestClass = 0;
            size_t index = 0;
            for (const auto& [refName, key] : reference) {
                ASSERT_EQ(children.At(index++), key) << "index " << index - 1;
                longestName = std::max(longestName, refName.size());
                longestClass = std::max(longestClass, key->keyClass.size());
            }
            for (size_t i = reference.size(); i-- > 0;) {
                ASSERT_EQ(children.At(i), std::next(reference.begin(), i)->second);
            }
            for (int probe = 0; probe < 20 && !reference.empty(); ++probe) {
                size_t i = random() % reference.size();
                ASSERT_EQ(children.At(i), std::next(reference.begin(), i)->second);
            }
            EXPECT_EQ(children.LongestName(), longestName);
            EXPECT_EQ(children.LongestClass(), longestClass);
        }
    }
    EXPECT_GT(largest, 600u); // blocks split at 512: several of them were in use
    // Case does not matter for a look-up.
    ASSERT_FALSE(reference.empty());
    std::string name = reference.begin()->first;
    for (char& c : name) {
        c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c)
                                                                          : std::tolower(c));
    }
    EXPECT_EQ(children.Find(name), reference.begin()->second);
    auto all = children.TakeAll();
    EXPECT_EQ(all.size(), reference.size());
    EXPECT_TRUE(children.empty());
    EXPECT_EQ(children.LongestName(), 0u);
}

} // namespace

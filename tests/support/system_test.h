// The fixture of every test that touches the system. On the host each test gets a fresh
// simulated machine; under Wine the machine is the Wine prefix, so tests keep their keys and
// files below the scratch locations given here, which the fixture removes. A test fails if it
// leaves references outstanding on the module's objects, or (on the host) a DirectShow or
// DirectDraw interface unreleased.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/win32.h"

class SystemTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A registry path below HKEY_CURRENT_USER that belongs to this test alone.
    const std::string& ScratchKey() const { return scratchKey_; }
    // A folder that belongs to this test alone, in the platform's path form, with a trailing
    // backslash.
    const std::string& ScratchDir() const { return scratchDir_; }
    // Writes a file into the scratch folder (made again on a machine the test installed) and
    // returns its full path.
    std::string WriteScratchFile(const std::string& name, const std::string& content) const;

private:
    std::string scratchKey_;
    std::string scratchDir_;
};

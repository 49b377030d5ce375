/* Test fixtures of the double-byte library: a configuration loaded as the
 * compiler loads it (written into "tessacore.rsc" in a fresh temporary
 * directory that the environment variable DQ names, then mbcs_init), and
 * the state without one (N = 0). Everything is undone after each test. */
#ifndef RESCOMP_TESTS_MBCS_LOADED_CONFIG_H
#define RESCOMP_TESTS_MBCS_LOADED_CONFIG_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/mbcs_config_image.h"

namespace rescomp_test {

// Loads spec; fails the test when the library does not take it.
void loadConfigAsTheCompilerDoes(const MbcsConfigSpec &spec);

// A text in a heap block of exactly its bytes and terminator, so that a
// read past the terminator is a sanitizer's finding.
class ExactText {
public:
    explicit ExactText(const std::string &text) : bytes_(text.begin(), text.end()) { bytes_.push_back('\0'); }
    char *chars() { return bytes_.data(); }
    size_t length() const { return bytes_.size() - 1; }

private:
    std::vector<char> bytes_;
};

// Every test of the suite runs under the Shift-JIS configuration.
class ShiftJisTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Every test of the suite runs with no configuration: every byte a character.
class NoConfigTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace rescomp_test

#endif

/* Loading a configuration through the host's resource file, as the
 * compiler does at the start of a compile, and releasing it again. */
#include "loaded_config.h"

#include <cstdlib>
#include <filesystem>

#include "mbcs/multibyte_config.h"

namespace rescomp_test {

namespace fs = std::filesystem;

void loadConfigAsTheCompilerDoes(const MbcsConfigSpec &spec) {
    char pattern[] = "/tmp/mbcs_config_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string directory = pattern;
    std::string error;
    ASSERT_TRUE(writeConfigFile(directory, encodeMbcsConfig(spec), error)) << error;
    setenv("DQ", directory.c_str(), 1);
    bool enabled = false;
    int status = rescomp::mbcs_init(&enabled);
    unsetenv("DQ");
    fs::remove_all(directory);
    ASSERT_EQ(status, 0) << "the configuration was not loaded";
    ASSERT_EQ(enabled, spec.positions.size() >= 2);
    ASSERT_EQ(rescomp::mbcs_config().positions, spec.positions.size());
}

void ShiftJisTest::SetUp() { loadConfigAsTheCompilerDoes(shiftJisConfig()); }
void ShiftJisTest::TearDown() { rescomp::mbcs_free(); }

void NoConfigTest::SetUp() { rescomp::mbcs_free(); }
void NoConfigTest::TearDown() { rescomp::mbcs_free(); }

} // namespace rescomp_test

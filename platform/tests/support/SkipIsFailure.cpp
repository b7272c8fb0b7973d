// Linked into every test program. scripts/test.sh sets TAV_TEST_ENV=1 when it
// has started the display, the sound server and the keyring: a test that
// skips there has found a broken set-up, so the skip is reported as a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class SkipIsFailure : public testing::EmptyTestEventListener {
    // Listeners hear the end of a test in reverse order, so this runs before
    // the result is printed and the printer shows the failure.
    void OnTestEnd(const testing::TestInfo& info) override
    {
        if (info.result()->Skipped())
            ADD_FAILURE() << "skipped although scripts/test.sh promises the display, the sound server, the keyring "
                             "and every module (TAV_TEST_ENV=1)";
    }
};

const bool installed = [] {
    const char* promised = std::getenv("TAV_TEST_ENV");
    if (promised && *promised && std::string(promised) != "0")
        testing::UnitTest::GetInstance()->listeners().Append(new SkipIsFailure);
    return true;
}();

} // namespace

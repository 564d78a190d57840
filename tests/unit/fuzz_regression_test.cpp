// Inputs the fuzz target once failed on, replayed in-process through the
// command loop with the fuzz target's own checks, plus the reply each needs.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fuzz/session_checks.h"
#include "test_support.h"

namespace {

struct Finding {
    const char* Name;
    std::string_view Input;
    const char* Reply;  // a line the reply text must contain
};

const Finding Findings[] = {
    // A CR inside an INFO value came back inside the refusal, which a manager
    // reads as two lines.
    {"CrInsideRefusedInfoValue", "START 20\r\nINFO time_left 2147483647\r4,4,1\nEND\n",
     "MESSAGE '2147483647?4,4,1' is not a valid integer value\r\n"},
    // The same through the PLAY echo.
    {"CrInsidePlayEcho", "START 15\nPLAY 3,4\r5\nEND\n", "3,4?5\r\n"},
};

class FuzzRegression : public testing::TestWithParam<Finding> {};

TEST_P(FuzzRegression, SessionHoldsEveryCheck) {
    quarn::test::EnsurePatternTables();
    static char reply[1 << 16];
    const Finding& f = GetParam();
    const auto* data = reinterpret_cast<const std::uint8_t*>(f.Input.data());
    const char* fault = quarnfuzz::RunSession(data, f.Input.size(), reply, sizeof reply);
    EXPECT_EQ(fault, nullptr) << fault;
    EXPECT_NE(std::string(reply).find(f.Reply), std::string::npos) << reply;
}

INSTANTIATE_TEST_SUITE_P(Findings, FuzzRegression, testing::ValuesIn(Findings),
                         [](const testing::TestParamInfo<Finding>& info) {
                             return info.param.Name;
                         });

}  // namespace

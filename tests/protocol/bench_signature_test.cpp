// The bench through the engine's command line: its signature must be the one
// recorded in tests/bench_signatures.txt. The CTest tests bench_signature_*
// check this build's engine; here the same holds for another build named by
// QUARN_ENGINE (the Windows one under Wine), whose every run is checked.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "protocol/engine_process.h"
#include "protocol/engines.h"

namespace {

using quarntest::Engine;
using quarntest::Finished;
using quarntest::OtherEngine;
using quarntest::RunToEnd;
using quarntest::With;

TEST(BenchSignature, MatchesTheRecordedOnes) {
    // This build's engine is checked by the CTest tests, at the budgets its
    // build type can afford.
    if (!OtherEngine()) GTEST_SKIP() << "checked by the bench_signature_* tests";
    std::ifstream file(QUARN_SIGNATURES_PATH);
    ASSERT_TRUE(file) << QUARN_SIGNATURES_PATH;
    int checked = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string run, iterations, signature;
        ASSERT_TRUE(fields >> run >> iterations >> signature) << line;
        SCOPED_TRACE(line);
        const Finished bench = RunToEnd(With(Engine(), {"bench", iterations}), 300000);
        EXPECT_EQ(bench.Status, 0);
        EXPECT_NE(bench.Out.find("\nsignature " + signature + "\n"), std::string::npos)
            << bench.Out;
        ++checked;
    }
    EXPECT_GE(checked, 1);
}

}  // namespace

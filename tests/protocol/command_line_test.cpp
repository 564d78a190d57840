// The program's arguments, through the real binary: --help and --version on
// standard output with status 0, anything unknown refused on standard error
// with status 2 and nothing on standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/engines.h"

namespace {

using quarntest::Engine;
using quarntest::EngineProcess;
using quarntest::Finished;
using quarntest::FixedEngine;
using quarntest::RunToEnd;
using quarntest::With;

// Substring test behind every output check in this file.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CommandLine, HelpListsEveryMode) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const Finished run = RunToEnd(With(Engine(), {flag}));
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        EXPECT_TRUE(Has(run.Out, "Usage: pbrain-quarn")) << run.Out;
        // Each mode must begin a line indented by two spaces, so a mode named only inside another
        // line's text does not count.
        for (const char* mode :
             {"(no argument)", "bench [iterations]", "play", "--help", "--version"})
            EXPECT_TRUE(Has(run.Out, std::string("\n  ") + mode)) << mode << " missing in\n"
                                                                  << run.Out;
    }
}

// --version and ABOUT give the project's version.
TEST(CommandLine, VersionAgreesWithAbout) {
    // Both programs must pass the same checks.
    for (const auto& engine : {Engine(), FixedEngine()}) {
        const Finished run = RunToEnd(With(engine, {"--version"}));
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        // rfind at position 0 tests that the output starts with this first line.
        EXPECT_EQ(run.Out.rfind("quarn " QUARN_PROJECT_VERSION "\n", 0), 0u) << run.Out;
        EXPECT_TRUE(Has(run.Out, "\ncommit: ")) << run.Out;
        // The commit line must be present and must not be empty.
        EXPECT_FALSE(Has(run.Out, "\ncommit: \n")) << run.Out;
        EXPECT_TRUE(Has(run.Out, "\ncompiler: ")) << run.Out;
        EXPECT_TRUE(Has(run.Out, "\nsearch: ")) << run.Out;

        // The same program as a protocol session: its ABOUT line must carry the same version.
        EngineProcess brain(engine);
        brain.Send("ABOUT");
        const auto about = brain.ReadLine();
        ASSERT_TRUE(about.has_value());
        EXPECT_TRUE(Has(*about, "version=\"" QUARN_PROJECT_VERSION "\"")) << *about;
        brain.Send("END");
        // The reply to END is read before waiting, so status 0 is checked after a normal end.
        brain.ReadLine();
        EXPECT_EQ(brain.WaitExit(), 0);
    }
}

TEST(CommandLine, UnknownArgumentsExitWithTwo) {
    // Upper-case spellings of valid flags and valid flags followed by an extra word are refused
    // too.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},        {"x"},     {"-"}, {""}, {"--HELP"}, {"--help", "extra"},
        {"--version", "1"}, {"BENCH"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const Finished run = RunToEnd(With(Engine(), args));
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        // The error must quote the last word, so {"--help", "extra"} names 'extra' and {""} names
        // ''.
        EXPECT_TRUE(Has(run.Err, "'" + args.back() + "'")) << run.Err;
        EXPECT_TRUE(Has(run.Err, "--help")) << run.Err;
    }
}

}  // namespace

// The run fixture the whole-game tests start the game with: both streams are read in full
// however much either says, the exit code and the environment come through, and a program that
// hangs is killed at its limit and counted as a crash rather than stalling the suite.
#include "fixtures/program_run.h"

#include <gtest/gtest.h>

#include <string>

namespace game::e2e {
namespace {

ProgramResult Shell(const std::string& script, int limit = 60) {
    return RunProgram(ProgramCall("-c " + ShellQuoted(script))
                          .WithEnv("GREETING='a b'")
                          .WithLimit(limit)
                          .WithProgram("/bin/sh"));
}

TEST(ProgramRun, BothStreamsTheExitCodeAndTheEnvironmentComeThrough) {
    // Far more than a pipe holds on either stream, written in turns.
    ProgramResult r = Shell(
        "i=0; while [ $i -lt 20000 ]; do echo \"out $i\"; echo \"err $i\" >&2; i=$((i+1)); done;"
        "echo \"$GREETING\"; exit 3");
    EXPECT_EQ(r.code, 3);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.CountLinesWith("out "), 20000);
    EXPECT_EQ(r.CountLinesWith("err "), 20000);
    EXPECT_NE(r.LineWith({"out 19999"}), "");
    EXPECT_TRUE(r.out.ends_with("out 19999\na b\n")) << r.out.substr(r.out.size() - 40);
}

TEST(ProgramRun, AHangIsKilledAtItsLimitAndCountsAsACrash) {
    ProgramResult r = Shell("echo started; exec sleep 120", 1);
    EXPECT_TRUE(r.timedOut);
    EXPECT_TRUE(r.crashed);
    EXPECT_EQ(r.code, 128 + SIGKILL);
    EXPECT_EQ(r.out, "started\n");
}

TEST(ProgramRun, ARunningProgramIsReadLineByLineAndKilledInTheMiddle) {
    RunningProgram running(
        ProgramCall("-c 'echo one; echo two; exec sleep 120'").WithProgram("/bin/sh"));
    std::string line;
    ASSERT_TRUE(running.NextLine(line));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(running.NextLine(line));
    EXPECT_EQ(line, "two");
    EXPECT_TRUE(running.KillNow()) << "it was still running";
    EXPECT_FALSE(running.KillNow()) << "and is gone";
}

}  // namespace
}  // namespace game::e2e

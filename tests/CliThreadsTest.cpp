#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/common/CliCommon.h"
#include "core/Threads.h"

namespace {

/// Parses `args` after the command "run", which carries --threads, and applies the option.
void ParseAndApply(std::vector<std::string> args) {
    CLI::App app;
    cli::ThreadCountOption threads;
    threads.AddTo(app.add_subcommand("run"));
    args.insert(args.begin(), "run");
    std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
    app.parse(args);
    threads.Apply();
}

/// Keeps the process's thread count as it was for the tests that follow.
class ThreadCountOption : public testing::Test {
  protected:
    void TearDown() override { omp_set_num_threads(before_); }

  private:
    const int before_ = omp_get_max_threads();
};

}  // namespace

TEST_F(ThreadCountOption, SetsTheThreadsOfTheComputations) {
    for (const auto& [text, threads] :
         std::vector<std::pair<std::string, int>>{{"1", 1}, {"3", 3}, {" 2 ", 2}, {"1024", 1024}}) {
        omp_set_num_threads(7);
        ParseAndApply({"--threads", text});
        EXPECT_EQ(omp_get_max_threads(), threads) << "--threads '" << text << "'";
        // The count the user chose holds however busy the machine is.
        EXPECT_EQ(ThreadsForNow(), threads) << "--threads '" << text << "'";
    }
}

TEST_F(ThreadCountOption, WithoutTheOptionTheCountStaysAsTheRuntimeHasIt) {
    // The runtime's count is OMP_NUM_THREADS when it is set, otherwise the cores.
    omp_set_num_threads(5);
    ParseAndApply({});
    EXPECT_EQ(omp_get_max_threads(), 5);
}

TEST_F(ThreadCountOption, RefusesWhatIsNotACountOfThreads) {
    for (const std::string text : {"0", "-2", "1025", "2147483648", "two", "1,5", "2.0"}) {
        omp_set_num_threads(5);
        EXPECT_THROW(ParseAndApply({"--threads", text}), cli::UsageError) << text;
        EXPECT_EQ(omp_get_max_threads(), 5) << text;
    }
}

#pragma once
/// The frame both command-line tools are: a CLI11 application of commands, the --threads option
/// that their computing commands share, and the run of the one command given (the command line
/// checked, Ctrl-C handled, the outcome turned into the exit status with a one-line message).
/// What a tool offers beside its commands, for every command alike, belongs here.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "cli/common/CliCommon.h"

namespace cli {

class Tool {
  public:
    /// `program` names the tool in its messages; `description` heads its help.
    Tool(std::string program, const std::string& description);
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    CLI::App* AddCommand(const std::string& name, const std::string& description);
    /// Adds --threads N to a command that computes.
    CLI::Option* AddThreads(CLI::App* command) { return threads_.AddTo(command); }

    /// Parses the command line; the exit status when the tool is to end at once (after the help
    /// text, or for bad usage), nothing when a command is to run.
    std::optional<int> Parse(int argc, char** argv);
    /// Runs the command given through `dispatch`, with the threads set and Ctrl-C handled, and
    /// returns the exit status.
    int Run(const std::function<int()>& dispatch);

  private:
    std::string program_;
    CLI::App app_;
    bool quiet_ = false;
    ThreadCountOption threads_;
};

}  // namespace cli

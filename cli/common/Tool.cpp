/*
 * Builds the command-line application and runs the chosen command: commands are added before
 * Parse, and Run follows it because it uses the quiet flag and thread count that parsing fills in.
 */
#include "cli/common/Tool.h"

#include "core/Threads.h"

namespace cli {

Tool::Tool(std::string program, const std::string& description)
    : program_(std::move(program)), app_(description) {
    app_.require_subcommand(1);
    app_.set_version_flag("--version", program_ + " " + VORTEX_VERSION,
                          "print the version and exit");
    app_.set_help_all_flag("--help-all", "print the help of every command and exit");
}

CLI::App* Tool::AddCommand(const std::string& name, const std::string& description) {
    CLI::App* command = app_.add_subcommand(name, description);
    // The flags of all commands share one member, so Run need not know which command was given.
    command->add_flag("-q,--quiet", quiet_,
                      "no progress and no notes on standard error (errors are still shown)");
    return command;
}

std::optional<int> Tool::Parse(int argc, char** argv) {
    return ParseCommandLine(app_, argc, argv, program_);
}

int Tool::Run(const std::function<int()>& dispatch) {
    InstallInterruptHandler();
    SetQuiet(quiet_);
    return RunCommand(program_, [&] {
        // Inside the wrapped call, so that an exception here takes the same path as one from the
        // command.
        threads_.Apply();
        return dispatch();
    });
}

}  // namespace cli

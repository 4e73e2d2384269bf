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
    return app_.add_subcommand(name, description);
}

std::optional<int> Tool::Parse(int argc, char** argv) {
    return ParseCommandLine(app_, argc, argv, program_);
}

int Tool::Run(const std::function<int()>& dispatch) {
    InstallInterruptHandler();
    return RunCommand(program_, [&] {
        threads_.Apply();
        return dispatch();
    });
}

}  // namespace cli

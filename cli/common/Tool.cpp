#include "cli/common/Tool.h"

#include "core/Threads.h"

namespace cli {

Tool::Tool(std::string program, const std::string& description)
    : program_(std::move(program)), app_(description) {
    app_.require_subcommand(1);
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

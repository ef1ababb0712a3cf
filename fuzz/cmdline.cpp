// The td command line: the input is split into arguments at NUL bytes and checked as td checks
// them before running (scene names, numbers, picture names, input scripts), running nothing.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/CommandLine.h"
#include "app/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    td::fuzz::Quiet();
    std::vector<std::string> args{"td"};
    std::string current;
    for (const char c : td::fuzz::Text(data, size)) {
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) args.push_back(current);
    if (args.size() > 64) return 0;
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    CLI::App app{"Vorn"};
    app.name("td");
    app.require_subcommand(1);
    int exitCode = 0;
    td::app::AddSimCommand(app, exitCode, true);
    td::app::AddPlayCommand(app, exitCode, true);
    td::app::AddReplayCommand(app, exitCode, true);
    const int result = td::app::RunCommandLine(app, static_cast<int>(argv.size()), argv.data(), exitCode);
    if (result != 0 && result != 2) std::abort();  // refusals give 2, nothing else but success
    return 0;
}

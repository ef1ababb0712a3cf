#pragma once

#include <CLI/CLI.hpp>

namespace td::app {

// Each subcommand of `td` registers itself on the application and, when it runs, stores the
// process exit code in `exitCode`. With `checkOnly` a subcommand checks its arguments as it
// would before running (0 when sound, 2 when refused) and runs nothing: the command-line fuzzer.
void AddSimCommand(CLI::App& app, int& exitCode, bool checkOnly = false);
void AddPlayCommand(CLI::App& app, int& exitCode, bool checkOnly = false);
void AddReplayCommand(CLI::App& app, int& exitCode, bool checkOnly = false);

}  // namespace td::app

#pragma once

#include <CLI/CLI.hpp>

namespace td::app {

// Each subcommand of `td` registers itself on the application and, when it runs, stores the
// process exit code in `exitCode`.
void AddSimCommand(CLI::App& app, int& exitCode);
void AddPlayCommand(CLI::App& app, int& exitCode);
void AddReplayCommand(CLI::App& app, int& exitCode);

}  // namespace td::app

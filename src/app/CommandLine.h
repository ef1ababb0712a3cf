#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace td::app {

// Checks for numbers given on the command line. CLI11 alone takes "-1" for an unsigned seed
// (wrapping it to 18446744073709551615) and lets "nan" through a range check.
CLI::Validator DigitsOnly();
CLI::Validator FiniteNumber();

// Parses the command line and runs the chosen subcommand. Usage errors print one message
// (control bytes escaped) and give exit code 2; --help gives 0.
int RunCommandLine(CLI::App& app, int argc, char** argv, const int& exitCode);

}  // namespace td::app

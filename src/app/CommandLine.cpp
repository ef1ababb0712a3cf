/*
 * Refuses malformed numbers and turns command-line errors into one message with exit code 2. A
 * validator accepts by returning an empty string.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <iostream>

#include "engine/log/Log.h"

namespace td::app {

CLI::Validator DigitsOnly() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // "007" passes; "-1", "+1" and "1.5" are refused.
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
                return "expected a whole number of 0 or more, got '" + engine::Log::Printable(text) + "'";
            return {};
        },
        "UINT");
}

CLI::Validator FiniteNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double value = 0;
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value))
                return "expected a finite number, got '" + engine::Log::Printable(text) + "'";
            return {};
        },
        "NUMBER");
}

int RunCommandLine(CLI::App& app, int argc, char** argv, const int& exitCode) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help as a ParseError with the Success code, and app.exit prints the help
        // text.
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
        std::cerr << "td: " << engine::Log::Printable(error.what()) << "\n"
                  << "Run with --help for more information.\n";
        return 2;
    }
    // Read only after parse, because the subcommand callbacks run inside it and write this
    // variable.
    return exitCode;
}

}  // namespace td::app

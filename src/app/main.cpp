/*
 * Builds the td command line from three subcommands, exactly one of which must be given, and
 * shares one exit code among them.
 */
#include <CLI/CLI.hpp>

#include "app/CommandLine.h"
#include "app/Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Vorn, a 3D tower-defence game"};
    app.name("td");
    app.require_subcommand(1);
    int exitCode = 0;
    td::app::AddSimCommand(app, exitCode);
    td::app::AddPlayCommand(app, exitCode);
    td::app::AddReplayCommand(app, exitCode);
    return td::app::RunCommandLine(app, argc, argv, exitCode);
}

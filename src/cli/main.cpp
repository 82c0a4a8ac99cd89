/*
 * Runs the command line on the arguments after the program name; runCli's result becomes the exit
 * code.
 */
#include <iostream>

#include "cli/cli_app.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return chenglan::cli::runCli(args, std::cout, std::cerr, chenglan::cli::systemTerminal());
}

// ledgerkeeper-cli: the account store on the command line. This file only
// sets up the process; the command line is read in CommandLine.cpp.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/DescriptorOutput.h"
#include "core/platform/MemoryTuning.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    lk::KeepFreedMemoryForReuse();
    // What the commands print goes to standard output as written: a listing or
    // a password stays in no buffer of the C library's.
    lk::cli::DescriptorOutput out(STDOUT_FILENO);
    return lk::cli::RunCommandLine(lk::cli::AllCommands(), {argv + 1, argv + argc}, out, std::cerr);
}

#pragma once

#include <string>
#include <vector>

namespace lk {

// Starts a program apart from this process and returns as soon as it runs,
// without waiting for it to end: a browser that an opener starts may live for
// hours, and whoever asked for it (a command, the browser's host) must not wait
// that long. The program has no terminal and its standard input, output and
// error go to /dev/null, so that it holds no pipe of its caller's open; it is
// no child of this process, so none is left to reap.
//
// `command` is the program and its arguments, each one argument as given, never
// through a shell; a program named without a folder is looked up on PATH.
// Returns 0 once the program runs, else the errno of the step that failed
// (ENOENT, say, when there is no such program).
int StartDetached(const std::vector<std::string>& command);

} // namespace lk

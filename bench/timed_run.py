"""One run of a program under /usr/bin/time: its wall time and its peak resident memory.

Shared by the benchmark scripts beside this file."""
import subprocess
import sys
import tempfile
import time


def timed_run(command, env=None, stdin_bytes=None):
    """Wall seconds and peak resident kilobytes of one run, its output dropped.

    The peak comes from /usr/bin/time: a child's own figure from wait4 would
    count this interpreter's memory, copied into it before the program started.
    Every program compared runs under it alike, so its own start is in each
    figure. A run that fails ends the benchmark with what the program said."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command,
                              input=stdin_bytes,
                              stdin=subprocess.DEVNULL if stdin_bytes is None else None,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        seconds = time.perf_counter() - start
        if done.returncode != 0:
            said = done.stderr.decode(errors="replace").strip()
            sys.exit(f"{' '.join(command)} ended with {done.returncode}: {said}")
        return seconds, int(report.read().split()[-1])

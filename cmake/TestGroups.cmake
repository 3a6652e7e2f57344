# A test group whose tools are missing is left out of an ordinary build, with a
# word why. On CI (CI=true) the configuration fails instead: a CI run must never
# pass by running fewer tests than it should. Every group that needs a tool
# beyond the build's goes through here: the command-line tool's process tests
# and the package's (Python; dpkg-deb, lintian, chromium, man, appstreamcli),
# the sync tests (syncthing), the extension's (node; chromium and npm; Firefox
# ESR; Xvfb, xdotool, openbox and xprop for the unlocked window).
function(lk_leave_out_test_group why)
    if("$ENV{CI}" STREQUAL "true")
        message(FATAL_ERROR "${why}. CI=true: every test group must run; scripts/install-deps.sh installs the tools.")
    endif()
    message(STATUS "${why}")
endfunction()

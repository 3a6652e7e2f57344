# A test group whose tools are missing is left out of an ordinary build, with a
# word why. On CI (CI=true) the configuration fails instead: a CI run must never
# pass by running fewer tests than it should.
function(lk_leave_out_test_group why)
    if("$ENV{CI}" STREQUAL "true")
        message(FATAL_ERROR "${why}. CI=true: every test group must run; scripts/install-deps.sh installs the tools.")
    endif()
    message(STATUS "${why}")
endfunction()

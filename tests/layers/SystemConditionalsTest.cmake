# The layer check refuses a source file that asks which operating system it is
# built for, unless the file is one of the platform layer's files for one system.
# Run as: cmake -DCHECK=<CheckLayers.cmake> -DWORK=<folder> -P SystemConditionalsTest.cmake
cmake_minimum_required(VERSION 3.25)

# Each case, its parts apart by "@": the file planted in an otherwise empty
# source folder, its one line, and whether the check must pass.
set(cases
    "core/document/Planted.cpp@#ifdef _WIN32@fails"
    "core/platform/Planted.h@#ifndef _WIN32@fails"
    "cli/Planted.cpp@#if defined(__APPLE__) || defined(__linux__)@fails"
    "gui/shell/Planted.cpp@#  elif !defined(_MSC_VER)@fails"
    "gui/shell/Planted.h@#if defined(Q_OS_WIN)@fails"
    "core/platform/posix/Planted.cpp@#ifdef __linux__@passes"
    "gui/toolkit/Planted.cpp@#ifdef LK_HAVE_XKB@passes")

string(RANDOM LENGTH 12 unique)
set(root "${WORK}/system-conditionals-${unique}")
set(wrong "")
set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "@" ";" parts "${case}")
    list(GET parts 0 file)
    list(GET parts 1 line)
    list(GET parts 2 expected)
    math(EXPR index "${index} + 1")
    set(source "${root}/${index}")
    file(WRITE "${source}/${file}" "${line}\n#endif\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${source} -P ${CHECK} RESULT_VARIABLE result
                    OUTPUT_QUIET ERROR_QUIET)
    if(result EQUAL 0)
        set(outcome passes)
    else()
        set(outcome fails)
    endif()
    if(NOT outcome STREQUAL expected)
        list(APPEND wrong "${file} with \"${line}\": the check ${outcome}")
    endif()
endforeach()
file(REMOVE_RECURSE "${root}")

if(wrong)
    list(JOIN wrong "\n  " text)
    message(FATAL_ERROR "The layer check judged wrongly:\n  ${text}")
endif()

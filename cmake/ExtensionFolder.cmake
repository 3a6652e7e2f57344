# Makes the browser extension's folder for one browser: every file of the
# source folder as it is, and its manifest in the form that this browser loads
# without a warning. The source manifest holds what both browsers need; each
# takes out what the other one alone reads:
#   Chromium: the service worker and the key that fixes its id (the host
#     accepts that id alone); Firefox's settings and background scripts go.
#   Firefox: background scripts and its own settings (the add-on's id); the
#     service worker (not run by Firefox) and the Chromium key go.
#
#   cmake -DSOURCE=<folder> -DFILES=<a|b|...> -DBROWSER=chromium|firefox -DOUTPUT=<folder> -P ExtensionFolder.cmake
#
# FILES are the source folder's files besides the manifest, relative to it,
# separated by "|". The output folder is made anew, so that a file taken out
# of the source leaves it too.
cmake_minimum_required(VERSION 3.19)

foreach(required SOURCE FILES BROWSER OUTPUT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "ExtensionFolder.cmake needs -D${required}=...")
    endif()
endforeach()

file(READ ${SOURCE}/manifest.json manifest)
if(BROWSER STREQUAL "chromium")
    set(removed "browser_specific_settings" "background scripts")
elseif(BROWSER STREQUAL "firefox")
    set(removed "key" "background service_worker")
else()
    message(FATAL_ERROR "ExtensionFolder.cmake: no manifest form for the browser '${BROWSER}'")
endif()
foreach(member IN LISTS removed)
    string(REPLACE " " ";" path "${member}")
    string(JSON manifest ERROR_VARIABLE missing REMOVE "${manifest}" ${path})
    if(missing)
        message(FATAL_ERROR "${SOURCE}/manifest.json: ${member}: ${missing}")
    endif()
endforeach()

file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
string(REPLACE "|" ";" files "${FILES}")
foreach(file IN LISTS files)
    get_filename_component(folder ${OUTPUT}/${file} DIRECTORY)
    file(COPY ${SOURCE}/${file} DESTINATION ${folder})
endforeach()
file(WRITE ${OUTPUT}/manifest.json "${manifest}\n")

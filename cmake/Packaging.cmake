# The Debian package of both programs (`make package` runs CPack's DEB generator):
# what a Debian user expects beside the programs, and the package's control data.
#
# Included from the top-level CMakeLists.txt after GNUInstallDirs and before the
# sources, so that every install rule sees the documentation folder set here.

set(LEDGERKEEPER_PACKAGE_NAME ledgerkeeper)
set(LEDGERKEEPER_PACKAGE_RELEASE 1)
set(LEDGERKEEPER_MAINTAINER "LedgerKeeper Developers <maintainers@ledgerkeeper.example>")
set(LK_PACKAGING_SOURCE ${PROJECT_SOURCE_DIR}/packaging)
set(LK_PACKAGING_OUTPUT ${PROJECT_BINARY_DIR}/packaging)

# Debian keeps a package's documents in /usr/share/doc/<package>, and so does a
# plain `make install` (unless CMAKE_INSTALL_DOCDIR is given).
if("$CACHE{CMAKE_INSTALL_DOCDIR}" STREQUAL "")
    set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${LEDGERKEEPER_PACKAGE_NAME})
endif()

# Folders in the package are rwxr-xr-x whatever the umask of the build.
set(LK_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${LK_DIRECTORY_PERMISSIONS})

# --- Debian's hardening of the programs, as dpkg-buildflags sets it: fortified
# libc calls (they need optimisation), a stack protector, and a read-only GOT.
# The sanitizer build keeps its own instrumentation instead.
if(NOT LEDGERKEEPER_SANITIZE)
    add_compile_options(-fstack-protector-strong
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

# --- Manual pages and the Debian changelog, compressed as Debian wants them:
# gzip -9 without name or time stamp, so that the same sources give the same bytes.
find_program(LK_GZIP gzip REQUIRED)
set(LK_COMPRESSED_FILES)
function(lk_compress source compressed)
    get_filename_component(name ${compressed} NAME_WLE)
    add_custom_command(OUTPUT ${LK_PACKAGING_OUTPUT}/${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${LK_PACKAGING_OUTPUT}
        COMMAND ${CMAKE_COMMAND} -E copy ${LK_PACKAGING_SOURCE}/${source} ${LK_PACKAGING_OUTPUT}/${name}
        COMMAND ${LK_GZIP} -9nf ${LK_PACKAGING_OUTPUT}/${name}
        DEPENDS ${LK_PACKAGING_SOURCE}/${source}
        COMMENT "Compressing ${compressed}"
        VERBATIM)
    set(LK_COMPRESSED_FILES ${LK_COMPRESSED_FILES} ${LK_PACKAGING_OUTPUT}/${compressed} PARENT_SCOPE)
endfunction()
lk_compress(ledgerkeeper.1 ledgerkeeper.1.gz)
lk_compress(ledgerkeeper-cli.1 ledgerkeeper-cli.1.gz)
lk_compress(changelog.Debian changelog.Debian.gz)
add_custom_target(ledgerkeeper_packaging_files ALL DEPENDS ${LK_COMPRESSED_FILES})

install(FILES ${LK_PACKAGING_OUTPUT}/ledgerkeeper.1.gz ${LK_PACKAGING_OUTPUT}/ledgerkeeper-cli.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LK_PACKAGING_OUTPUT}/changelog.Debian.gz ${LK_PACKAGING_SOURCE}/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
# bash-completion loads a command's completion on first use from a file named after it.
install(FILES ${LK_PACKAGING_SOURCE}/ledgerkeeper-cli.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ledgerkeeper-cli)
# The HTML manual, registered with doc-base.
install(FILES ${LK_PACKAGING_SOURCE}/ledgerkeeper.doc-base
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base RENAME ledgerkeeper)
# AppStream finds the metadata by the component's id.
install(FILES ${LK_PACKAGING_SOURCE}/ledgerkeeper.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME example.ledgerkeeper.ledgerkeeper.metainfo.xml)

# --- The browser extension: a folder for "Load unpacked" and a .zip of it for a
# store, for Chromium and for Firefox each, and the manifests by which Chromium,
# Chrome and Firefox find the host for it system-wide. The two browsers read
# different manifests: one source manifest is made into either form here
# (cmake/ExtensionFolder.cmake says what each takes out). The host manifests
# name the host where this install puts it, so they are written when the
# install runs (the package's prefix is not the build's).
set(LK_EXTENSION_SOURCE ${PROJECT_SOURCE_DIR}/browser/extension)
# The extension's folder for each browser in the build tree, which the
# extension's tests load.
set(LK_CHROMIUM_EXTENSION ${PROJECT_BINARY_DIR}/browser-extension/chromium)
set(LK_FIREFOX_EXTENSION ${PROJECT_BINARY_DIR}/browser-extension/firefox)
set(LK_CHROMIUM_EXTENSION_ZIP ${PROJECT_BINARY_DIR}/ledgerkeeper-extension-${PROJECT_VERSION}.zip)
set(LK_FIREFOX_EXTENSION_ZIP ${PROJECT_BINARY_DIR}/ledgerkeeper-extension-${PROJECT_VERSION}-firefox.zip)
if(EXISTS ${LK_EXTENSION_SOURCE}/manifest.json)
    # Every file the extension may name, in any folder of it (the icons have one).
    file(GLOB_RECURSE LK_EXTENSION_FILES CONFIGURE_DEPENDS RELATIVE ${LK_EXTENSION_SOURCE}
        ${LK_EXTENSION_SOURCE}/*.json ${LK_EXTENSION_SOURCE}/*.js ${LK_EXTENSION_SOURCE}/*.html
        ${LK_EXTENSION_SOURCE}/*.css ${LK_EXTENSION_SOURCE}/*.png ${LK_EXTENSION_SOURCE}/*.svg)
    list(REMOVE_ITEM LK_EXTENSION_FILES manifest.json)
    list(SORT LK_EXTENSION_FILES)
    list(TRANSFORM LK_EXTENSION_FILES PREPEND ${LK_EXTENSION_SOURCE}/ OUTPUT_VARIABLE LK_EXTENSION_PATHS)
    list(JOIN LK_EXTENSION_FILES "|" lk_extension_file_list)
    set(lk_extension_zips)
    foreach(browser chromium firefox)
        string(TOUPPER ${browser} BROWSER)
        set(folder ${LK_${BROWSER}_EXTENSION})
        set(zip ${LK_${BROWSER}_EXTENSION_ZIP})
        list(TRANSFORM LK_EXTENSION_FILES PREPEND ${folder}/ OUTPUT_VARIABLE made)
        add_custom_command(OUTPUT ${folder}/manifest.json ${made}
            COMMAND ${CMAKE_COMMAND} -DSOURCE=${LK_EXTENSION_SOURCE} -DFILES=${lk_extension_file_list}
                    -DBROWSER=${browser} -DOUTPUT=${folder} -P ${PROJECT_SOURCE_DIR}/cmake/ExtensionFolder.cmake
            DEPENDS ${LK_EXTENSION_SOURCE}/manifest.json ${LK_EXTENSION_PATHS}
                    ${PROJECT_SOURCE_DIR}/cmake/ExtensionFolder.cmake
            COMMENT "Making the browser extension for ${browser}"
            VERBATIM)
        add_custom_command(OUTPUT ${zip}
            COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip --mtime=2000-01-01 manifest.json ${LK_EXTENSION_FILES}
            WORKING_DIRECTORY ${folder}
            DEPENDS ${folder}/manifest.json ${made}
            COMMENT "Packing the browser extension for ${browser}"
            VERBATIM)
        list(APPEND lk_extension_zips ${zip})
    endforeach()
    add_custom_target(ledgerkeeper_extension ALL DEPENDS ${lk_extension_zips})
    install(DIRECTORY ${LK_CHROMIUM_EXTENSION}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ledgerkeeper/browser-extension)
    install(DIRECTORY ${LK_FIREFOX_EXTENSION}/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/ledgerkeeper/browser-extension-firefox)
    install(FILES ${lk_extension_zips} DESTINATION ${CMAKE_INSTALL_DATADIR}/ledgerkeeper)
    # Where Debian's browsers load an extension by themselves, for every user:
    # Chromium's wrapper passes each folder in /usr/share/chromium/extensions to
    # --load-extension (/etc/chromium.d/extensions), and Firefox looks for an
    # add-on of every profile in its system folder, under the add-on's id (and
    # Debian's build turns it on, unsigned, without asking). Links to the folders
    # above, relative as Debian wants them within /usr, so that each file is
    # installed once.
    set(lk_links ${LK_PACKAGING_OUTPUT}/extension-links)
    file(MAKE_DIRECTORY ${lk_links}/chromium ${lk_links}/firefox)
    file(CREATE_LINK ../../ledgerkeeper/browser-extension ${lk_links}/chromium/ledgerkeeper SYMBOLIC)
    file(CREATE_LINK ../../../ledgerkeeper/browser-extension-firefox ${lk_links}/firefox/${LEDGERKEEPER_GECKO_ID}
        SYMBOLIC)
    install(FILES ${lk_links}/chromium/ledgerkeeper DESTINATION ${CMAKE_INSTALL_DATADIR}/chromium/extensions)
    install(FILES ${lk_links}/firefox/${LEDGERKEEPER_GECKO_ID}
        DESTINATION "${CMAKE_INSTALL_DATADIR}/mozilla/extensions/{ec8030f7-c20a-464f-9b0e-13a3a9e97384}")
endif()

set(LK_HOST_MANIFEST ${LEDGERKEEPER_HOST_NAME}.json)
# The host's path is known only when the install runs: it stays a placeholder now.
set(LK_HOST_PROGRAM "@LK_HOST_PROGRAM@")
foreach(browser chromium firefox)
    configure_file(${LK_PACKAGING_SOURCE}/host-manifest-${browser}.json.in
        ${LK_PACKAGING_OUTPUT}/host-manifest-${browser}.json.in @ONLY)
endforeach()
install(CODE "
    set(LK_HOST_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/ledgerkeeper/ledgerkeeper-browser-host\")
    foreach(browser chromium firefox)
        configure_file(${LK_PACKAGING_OUTPUT}/host-manifest-\${browser}.json.in
            ${LK_PACKAGING_OUTPUT}/\${browser}/${LK_HOST_MANIFEST} @ONLY)
    endforeach()
")
install(FILES ${LK_PACKAGING_OUTPUT}/chromium/${LK_HOST_MANIFEST} DESTINATION /etc/chromium/native-messaging-hosts)
install(FILES ${LK_PACKAGING_OUTPUT}/chromium/${LK_HOST_MANIFEST} DESTINATION /etc/opt/chrome/native-messaging-hosts)
install(FILES ${LK_PACKAGING_OUTPUT}/firefox/${LK_HOST_MANIFEST} DESTINATION /usr/lib/mozilla/native-messaging-hosts)
# The Chrome manifest's folder is Chrome's own choice, outside Debian's rules for /etc.
install(FILES ${LK_PACKAGING_SOURCE}/ledgerkeeper.lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ledgerkeeper)

# --- The package: ledgerkeeper_<version>-<release>_<architecture>.deb in the build folder.
execute_process(COMMAND dpkg --print-architecture
    OUTPUT_VARIABLE LK_DEBIAN_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE LK_DPKG_RESULT)
if(NOT LK_DPKG_RESULT EQUAL 0 OR LK_DEBIAN_ARCHITECTURE STREQUAL "")
    set(LK_DEBIAN_ARCHITECTURE amd64)
endif()
set(LEDGERKEEPER_PACKAGE_FILE_NAME
    ${LEDGERKEEPER_PACKAGE_NAME}_${PROJECT_VERSION}-${LEDGERKEEPER_PACKAGE_RELEASE}_${LK_DEBIAN_ARCHITECTURE}.deb)
set(LEDGERKEEPER_PACKAGE_FILE ${PROJECT_BINARY_DIR}/${LEDGERKEEPER_PACKAGE_FILE_NAME})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${LEDGERKEEPER_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "LedgerKeeper Developers")
set(CPACK_PACKAGE_CONTACT ${LEDGERKEEPER_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeper of web and login accounts")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${LK_DIRECTORY_PERMISSIONS})

set(CPACK_DEBIAN_PACKAGE_NAME ${LEDGERKEEPER_PACKAGE_NAME})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${LEDGERKEEPER_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${LK_DEBIAN_ARCHITECTURE})
set(CPACK_DEBIAN_FILE_NAME ${LEDGERKEEPER_PACKAGE_FILE_NAME})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LEDGERKEEPER_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ledgerkeeper.example/")
# The libraries the programs need come from the binaries themselves (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window also needs Qt's platform plugins, which no binary links to: libqt6gui6
# only recommends them, so an install without recommends could not show a window.
# The browser's filling reads the Public Suffix List that Debian keeps up to date
# in publicsuffix; libpsl5 only recommends it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, publicsuffix")
# Login opens an account's site through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The host manifests in /etc are the administrator's to change: dpkg keeps their changes.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${LK_PACKAGING_SOURCE}/conffiles)
# Those manifests lie outside the prefix: the install goes through DESTDIR so
# that they land in the package, not on this machine.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "LedgerKeeper keeps your web and login accounts: for each one its name, the
site's address, your user name, account ID and password, a free comment, and
how often you have logged in with it. Every account is a small file of its own.

The window lists the accounts by use and by name, shows and edits one account
at a time, and opens an account's site to log in. All accounts can be exported
to a file, imported back, and listed for printing. The command-line tool
ledgerkeeper-cli works on the same accounts.")

include(CPack)

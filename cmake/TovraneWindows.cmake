# What a build for Windows adds (included by the top-level CMakeLists.txt when WIN32).
# libcurl and ICU come as DLLs with their headers from scripts/windows/build-libraries.sh;
# programs run under wine through scripts/windows/wine-run.sh when cross-compiling.

enable_language(RC)

set(TOVRANE_WINDOWS_LIBRARIES ${CMAKE_BINARY_DIR}/libraries CACHE PATH
    "Folder holding curl/ and icu/ as scripts/windows/build-libraries.sh makes them")
foreach(library curl icu)
  if(NOT IS_DIRECTORY ${TOVRANE_WINDOWS_LIBRARIES}/${library}/include)
    message(FATAL_ERROR "No ${library} for Windows in ${TOVRANE_WINDOWS_LIBRARIES}: run "
                        "scripts/windows/build-libraries.sh ${TOVRANE_WINDOWS_LIBRARIES}")
  endif()
endforeach()
# The headers of the DLLs that are shipped (the find_path calls of platform/ keep these).
set(TOVRANE_CURL_INCLUDE_DIR ${TOVRANE_WINDOWS_LIBRARIES}/curl/include)
set(TOVRANE_ICU_INCLUDE_DIR ${TOVRANE_WINDOWS_LIBRARIES}/icu/include)
# Looked at again at every build, so that DLLs of another ICU version are picked up.
file(GLOB TOVRANE_WINDOWS_DLLS CONFIGURE_DEPENDS ${TOVRANE_WINDOWS_LIBRARIES}/*/bin/*.dll)

# ICU's DLLs carry its major version in their names (icuuc72.dll), and the program loads the
# ones of the version its headers name.
file(STRINGS ${TOVRANE_ICU_INCLUDE_DIR}/unicode/uvernum.h TOVRANE_ICU_MAJOR
     REGEX "^#define U_ICU_VERSION_MAJOR_NUM [0-9]+")
string(REGEX REPLACE ".* ([0-9]+)$" "\\1" TOVRANE_ICU_MAJOR "${TOVRANE_ICU_MAJOR}")
foreach(dll icuuc icuin icudt)
  if(NOT EXISTS ${TOVRANE_WINDOWS_LIBRARIES}/icu/bin/${dll}${TOVRANE_ICU_MAJOR}.dll)
    message(FATAL_ERROR "The ICU headers in ${TOVRANE_ICU_INCLUDE_DIR} are of version "
                        "${TOVRANE_ICU_MAJOR}, but ${dll}${TOVRANE_ICU_MAJOR}.dll is missing")
  endif()
endforeach()

# A program loads its DLLs from its own folder only (see platform/core/SharedLibrary.h):
# the connector's folder holds them, and so does the one folder of the test programs. They
# are copied at build time, again whenever they change.
set(TOVRANE_DLL_FOLDERS ${CMAKE_BINARY_DIR})
if(TOVRANE_TESTS)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  list(APPEND TOVRANE_DLL_FOLDERS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endif()
set(copies)
foreach(dll IN LISTS TOVRANE_WINDOWS_DLLS)
  get_filename_component(name ${dll} NAME)
  foreach(folder IN LISTS TOVRANE_DLL_FOLDERS)
    add_custom_command(OUTPUT ${folder}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${dll} ${folder}/${name}
      DEPENDS ${dll} VERBATIM)
    list(APPEND copies ${folder}/${name})
  endforeach()
endforeach()
add_custom_target(tovrane_windows_dlls DEPENDS ${copies})

# tovrane_windows_program(<target>)
# Makes <target> the program as it is shipped: its version resource and application manifest
# (cmake/windows), no symbols in a Release build, and the DLLs beside it.
function(tovrane_windows_program target)
  set(TOVRANE_MANIFEST ${CMAKE_BINARY_DIR}/${target}.exe.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/TovraneConnector.exe.manifest.in
                 ${TOVRANE_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/TovraneConnector.rc.in
                 ${CMAKE_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/${target}.rc)
  # windres does not see that the resource script takes the manifest in.
  set_source_files_properties(${CMAKE_BINARY_DIR}/${target}.rc PROPERTIES
                              OBJECT_DEPENDS ${TOVRANE_MANIFEST})
  target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
  add_dependencies(${target} tovrane_windows_dlls)
endfunction()

if(CMAKE_CROSSCOMPILING)
  # Every program built here runs under wine, in a prefix inside the build folder.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/windows/wine-run.sh
      ${CMAKE_BINARY_DIR}/wine)

  # Debian's GoogleTest libraries are built for Linux: build the framework from its sources
  # (Debian's package googletest puts them in /usr/src/googletest).
  if(TOVRANE_TESTS)
    find_path(TOVRANE_GOOGLETEST_SOURCE_DIR NAMES googletest/src/gtest-all.cc
              HINTS ENV GOOGLETEST_SOURCE_DIR
              PATHS /usr/src/googletest /usr/local/src/googletest
              NO_CMAKE_FIND_ROOT_PATH
              DOC "GoogleTest's sources (the folder holding googletest/), built for Windows")
    if(NOT TOVRANE_GOOGLETEST_SOURCE_DIR)
      message(FATAL_ERROR "No GoogleTest sources found: install Debian's package googletest, "
                          "or set TOVRANE_GOOGLETEST_SOURCE_DIR to the folder holding googletest/")
    endif()
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    # It names its targets GTest::gtest and GTest::gtest_main, as the installed package does.
    add_subdirectory(${TOVRANE_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest
                     EXCLUDE_FROM_ALL SYSTEM)
  endif()
endif()

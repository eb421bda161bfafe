# What a build for Windows adds (included by the top-level CMakeLists.txt when WIN32).
# libcurl and ICU come as DLLs with their headers from scripts/windows/build-libraries.sh;
# programs run under wine through scripts/windows/wine-run.sh when cross-compiling.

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
file(GLOB TOVRANE_WINDOWS_DLLS ${TOVRANE_WINDOWS_LIBRARIES}/*/bin/*.dll)

# A program loads its DLLs from its own folder only (see platform/core/SharedLibrary.h):
# the connector's folder holds them, and so does the one folder of the test programs.
file(COPY ${TOVRANE_WINDOWS_DLLS} DESTINATION ${CMAKE_BINARY_DIR})
if(TOVRANE_TESTS)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  file(COPY ${TOVRANE_WINDOWS_DLLS} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endif()

if(CMAKE_CROSSCOMPILING)
  # Every program built here runs under wine, in a prefix inside the build folder.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/windows/wine-run.sh
      ${CMAKE_BINARY_DIR}/wine)

  # Debian's GoogleTest libraries are built for Linux: build the framework from its sources.
  if(TOVRANE_TESTS)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    # It names its targets GTest::gtest and GTest::gtest_main, as the installed package does.
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  endif()
endif()

# Shared build settings and the helpers that every folder's CMakeLists.txt uses.

add_library(tovrane_warnings INTERFACE)
target_compile_options(tovrane_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(TOVRANE_WERROR)
  target_compile_options(tovrane_warnings INTERFACE -Werror)
endif()

if(TOVRANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# tovrane_library(NAME <target> [DEPS <targets>...])
# A static library made of every .cpp in the calling folder (not its subfolders). In a build
# for Windows, a windows/X.cpp of the folder replaces the folder's X.cpp (the system's own
# implementation of the same header) and one without a twin is added; other builds ignore
# the windows/ folder.
function(tovrane_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(WIN32)
    file(GLOB twins CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/*.cpp)
    foreach(twin IN LISTS twins)
      get_filename_component(twin_name ${twin} NAME)
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${twin_name})
    endforeach()
    list(APPEND sources ${twins})
  endif()
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE tovrane_warnings)
endfunction()

# tovrane_test(NAME <target> LIBS <targets>... [SOURCES <files>...] [PROPERTIES <name value>...])
# A GoogleTest executable made of every *_test.cpp in the calling folder, registered with CTest
# (PROPERTIES are given to each of its tests, e.g. RUN_SERIAL TRUE for tests that change what
# every process of the machine sees). Tests find the built connector through the TOVRANE_EXE
# definition.
function(tovrane_test)
  cmake_parse_arguments(ARG "" "NAME" "LIBS;SOURCES;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${ARG_NAME} ${sources} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main tovrane_warnings)
  target_compile_definitions(${ARG_NAME} PRIVATE
      TOVRANE_EXE="$<TARGET_FILE:TovraneConnector>"
      TOVRANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      TOVRANE_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  add_dependencies(${ARG_NAME} TovraneConnector)
  include(GoogleTest)
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${ARG_PROPERTIES})
endfunction()

# tovrane_test_probe(TEST <test target> NAME <probe target> SOURCE <file> LIBS <targets>...
#                    DEFINITION <macro>)
# A helper program that a test starts as a child process (for example under another locale,
# since ICU reads the default locale once per process); the test finds it through <macro>.
# Under wine a probe takes its culture, and the bytes of its arguments, from a glibc locale,
# which a machine need not have compiled: a cross build for Windows compiles the ones the
# culture tests name into <build>/locales, which the test gives the probe as LOCPATH
# (tests/platform/text/LocaleChild.h).
function(tovrane_test_probe)
  cmake_parse_arguments(ARG "" "TEST;NAME;SOURCE;DEFINITION" "LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCE})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} tovrane_warnings)
  add_dependencies(${ARG_TEST} ${ARG_NAME})
  target_compile_definitions(${ARG_TEST} PRIVATE ${ARG_DEFINITION}="$<TARGET_FILE:${ARG_NAME}>")
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(locales ${CMAKE_BINARY_DIR}/locales)
    if(NOT TARGET tovrane_wine_locales)
      set(compiled)
      # <glibc source>:<name>; wine knows glibc's az_AZ as az_AZ@latin.
      foreach(entry en_US:en_US.UTF-8 cs_CZ:cs_CZ.UTF-8 tr_TR:tr_TR.UTF-8 de_DE:de_DE.UTF-8
                    sv_SE:sv_SE.UTF-8 fa_IR:fa_IR.UTF-8 ar_EG:ar_EG.UTF-8
                    az_AZ:az_AZ.UTF-8@latin)
        string(REPLACE ":" ";" entry ${entry})
        list(GET entry 0 source)
        list(GET entry 1 name)
        # localedef warns (and exits 1) on some sources whose output is whole.
        add_custom_command(OUTPUT ${locales}/${name}/LC_CTYPE
          COMMAND sh -c "localedef -c -i ${source} -f UTF-8 '${locales}/${name}' >/dev/null 2>&1; test -f '${locales}/${name}/LC_CTYPE'"
          VERBATIM)
        list(APPEND compiled ${locales}/${name}/LC_CTYPE)
      endforeach()
      add_custom_target(tovrane_wine_locales DEPENDS ${compiled})
    endif()
    add_dependencies(${ARG_TEST} tovrane_wine_locales)
    target_compile_definitions(${ARG_TEST} PRIVATE TOVRANE_LOCALE_DIR="${locales}")
  endif()
endfunction()

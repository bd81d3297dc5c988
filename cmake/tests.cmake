# Tests: one executable per folder of tests/. A file named *_sim_test.cpp needs the simulated
# machine and is built for the host only; every other test is built for both builds and, for
# win32, runs under Wine (see cmake/win32.cmake for its environment).
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  # Cross builds compile GoogleTest from the sources Debian installs.
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest's own build names its targets GTest::* from release 1.11 on.
  foreach(lib gtest gmock gtest_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()

file(GLOB TZR_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
if(WIN32)
  list(FILTER TZR_SUPPORT_SOURCES EXCLUDE REGEX "_sim\\.cpp$")
endif()
add_library(tzrtest_support STATIC ${TZR_SUPPORT_SOURCES})
target_include_directories(tzrtest_support PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(tzrtest_support PRIVATE ${TZR_WARNINGS})
target_link_libraries(tzrtest_support PUBLIC ${TZR_TEST_SYSTEM} GTest::gtest GTest::gmock)

# Applies the build's test environment and set-up fixtures to the named tests.
function(tzr_test_properties)
  set_tests_properties(${ARGN} PROPERTIES ENVIRONMENT "${TZR_TEST_ENVIRONMENT}")
  if(TZR_TEST_FIXTURES)
    set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED "${TZR_TEST_FIXTURES}")
  endif()
endfunction()

# tests/clients and tests/win32 hold programs and scripts of the win32 build (below), not
# GoogleTest suites.
file(GLOB test_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*)
foreach(dir IN LISTS test_dirs)
  get_filename_component(name ${dir} NAME)
  if(NOT IS_DIRECTORY ${dir} OR name MATCHES "^(support|clients|win32)$")
    continue()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_sim_test\\.cpp$")
  endif()
  if(NOT sources)
    continue()
  endif()
  add_executable(${name}_tests ${sources})
  target_compile_options(${name}_tests PRIVATE ${TZR_WARNINGS})
  target_link_libraries(${name}_tests PRIVATE tzrtest_support GTest::gtest_main)
  if(name STREQUAL "zvctl")
    # zvctl's tests run the built program (tools/zvctl/CMakeLists.txt names it and its groups);
    # each group of cases is a ctest test of its own.
    target_compile_definitions(zvctl_tests PRIVATE "ZVCTL_PROGRAM=\"${ZVCTL_PROGRAM}\""
                                                   "ZVCTL_DOCS=\"${CMAKE_SOURCE_DIR}/docs\"")
    target_include_directories(zvctl_tests SYSTEM PRIVATE ${ZVCTL_HEADERS})
    add_dependencies(zvctl_tests zvctl)
    foreach(group IN LISTS ZVCTL_TEST_GROUPS)
      add_test(NAME zvctl_${group} COMMAND zvctl_tests --gtest_filter=Zvctl${group}*)
      tzr_test_properties(zvctl_${group})
    endforeach()
    continue()
  endif()
  add_test(NAME ${name} COMMAND ${name}_tests)
  tzr_test_properties(${name})
endforeach()

if(WIN32)
  set(TZR_WIN32_TESTS ${CMAKE_SOURCE_DIR}/tests/win32)

  # Every test shares one Wine prefix; it is made once, before any test starts.
  add_test(NAME wine_prefix COMMAND ${TZR_WIN32_TESTS}/wine-prefix.sh ${TZR_WINE})
  set_tests_properties(wine_prefix PROPERTIES ENVIRONMENT "${TZR_TEST_ENVIRONMENT}"
                                              FIXTURES_SETUP wine)

  # The module's exports and imports.
  add_test(NAME module_exports
           COMMAND ${TZR_WIN32_TESTS}/check-exports.sh ${TZR_OBJDUMP} ${TZR_NM}
                   $<TARGET_FILE:tzrapi> $<TARGET_LINKER_FILE:tzrapi> ${TZR_DEF} ${TZR_LINK_DEF}
                   ${TZR_WINEPREFIX}/drive_c/windows/system32)
  tzr_test_properties(module_exports)

  # Client programs of the built module: they reach it only as the platform loads it.
  file(GLOB TZR_CLIENT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/clients/*.cpp)
  foreach(source IN LISTS TZR_CLIENT_SOURCES)
    get_filename_component(client ${source} NAME_WE)
    add_executable(${client} ${source})
    target_include_directories(${client} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(${client} PRIVATE ${TZR_WARNINGS})
    target_link_libraries(${client} PRIVATE ole32 uuid advapi32 version user32 comctl32 ddraw
                          dxguid)
  endforeach()

  # The module's version resource, read through the platform's version service.
  add_test(NAME version_resource COMMAND version_client $<TARGET_FILE_NAME:tzrapi>
           WORKING_DIRECTORY $<TARGET_FILE_DIR:tzrapi>)
  tzr_test_properties(version_resource)

  # The TV out's and video in's stored values and codes through the loaded module.
  add_test(NAME tvvideo_through_module COMMAND tvvideo_client $<TARGET_FILE_NAME:tzrapi>
           WORKING_DIRECTORY $<TARGET_FILE_DIR:tzrapi>)
  tzr_test_properties(tvvideo_through_module)

  # The monitor's stored values, gates and DirectDraw listing through the loaded module.
  add_test(NAME monitor_through_module COMMAND monitor_client $<TARGET_FILE_NAME:tzrapi>
           WORKING_DIRECTORY $<TARGET_FILE_DIR:tzrapi>)
  tzr_test_properties(monitor_through_module)

  # The card's Load, Save and Clone and its answers without a family driver, through the loaded
  # module.
  add_test(NAME card_through_module COMMAND card_client $<TARGET_FILE_NAME:tzrapi>
           WORKING_DIRECTORY $<TARGET_FILE_DIR:tzrapi>)
  tzr_test_properties(card_through_module)

  # The desktop icon export where no shell runs (Wine's own desktop has no "Progman").
  add_test(NAME desktop_headless
           COMMAND desktop_client headless $<TARGET_FILE_NAME:tzrapi>
                   "Software\\tzrapi-tests\\desktop-headless"
           WORKING_DIRECTORY $<TARGET_FILE_DIR:tzrapi>)
  tzr_test_properties(desktop_headless)

  # The scheme exports and the scheme's slots through the loaded module, on Wine's display,
  # which has no family driver.
  add_test(NAME scheme_exports
           COMMAND scheme_client $<TARGET_FILE_NAME:tzrapi>
                   "Software\\tzrapi-tests\\scheme-client"
                   "C:\\windows\\temp\\tzrapi-scheme-client"
           WORKING_DIRECTORY $<TARGET_FILE_DIR:tzrapi>)
  tzr_test_properties(scheme_exports)

  # The desktop icon layout through the stand-in shell in a process of its own, on Xvfb.
  add_test(NAME desktop_shell
           COMMAND ${TZR_WIN32_TESTS}/desktop-shell.sh ${TZR_WINE} $<TARGET_FILE:tzrapi>
                   $<TARGET_FILE:desktop_client> $<TARGET_FILE:stand_in_shell>
                   ${CMAKE_BINARY_DIR}/wineprefix-x11)
  set_tests_properties(desktop_shell PROPERTIES ENVIRONMENT "WINEARCH=win32;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml="
                                                SKIP_RETURN_CODE 77)

  # Registration with regsvr32 and creation through the component runtime by a separate client.
  # It changes the prefix's class registry, so it runs alone.
  add_test(NAME registration
           COMMAND ${TZR_WIN32_TESTS}/registration.sh ${TZR_WINE} $<TARGET_FILE:tzrapi>
                   $<TARGET_FILE:registration_client>)
  tzr_test_properties(registration)
  set_tests_properties(registration PROPERTIES RUN_SERIAL TRUE)

  # The card enumeration on the 9x line and on NT 5.0, by the platform version the prefix gives
  # the client. It lays out keys below HKEY_LOCAL_MACHINE and HKEY_DYN_DATA and installs the PCI
  # helper's service for a moment, which other tests check is absent, so it runs alone.
  add_test(NAME card_enumeration
           COMMAND ${TZR_WIN32_TESTS}/card-enum.sh ${TZR_WINE} $<TARGET_FILE:tzrapi>
                   $<TARGET_FILE:card_enum_client>)
  tzr_test_properties(card_enumeration)
  set_tests_properties(card_enumeration PROPERTIES RUN_SERIAL TRUE)
endif()

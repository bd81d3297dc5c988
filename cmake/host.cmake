# Host build: the platform layer and the simulated machine form one shared library that the
# module, the tools and the tests all link, so a process has one platform and one machine.
file(GLOB TZR_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/host/*.cpp
     ${CMAKE_SOURCE_DIR}/sim/*.cpp)
# platform/host/module_*.cpp are the loader's hook inside the module itself.
file(GLOB TZR_MODULE_HOOK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/host/module_*.cpp)
list(FILTER TZR_PLATFORM_SOURCES EXCLUDE REGEX "/platform/host/module_[^/]*\\.cpp$")

find_package(Threads REQUIRED)
add_library(tzrplatform SHARED ${TZR_PLATFORM_SOURCES})
target_include_directories(tzrplatform PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(tzrplatform PRIVATE ${TZR_WARNINGS})
target_link_libraries(tzrplatform PUBLIC Threads::Threads ${CMAKE_DL_LIBS})

target_link_libraries(tzrapi_core PUBLIC tzrplatform)

# The module's resource script, compiled into the table of its dialog templates.
set(TZR_HOST_RESOURCES ${CMAKE_BINARY_DIR}/tzrapi_resources.cpp)
add_custom_command(
  OUTPUT ${TZR_HOST_RESOURCES}
  COMMAND ${CMAKE_COMMAND} -DRC=${CMAKE_SOURCE_DIR}/module/tzrapi.rc -DOUT=${TZR_HOST_RESOURCES}
          -P ${CMAKE_SOURCE_DIR}/cmake/host-resources.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/module/tzrapi.rc ${CMAKE_SOURCE_DIR}/cmake/host-resources.cmake
  COMMENT "Compiling the module's dialog templates"
  VERBATIM)

add_library(tzrapi SHARED $<TARGET_OBJECTS:tzrapi_core> ${TZR_MODULE_HOOK_SOURCES}
                          ${TZR_HOST_RESOURCES})
target_include_directories(tzrapi PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(tzrapi PRIVATE ${TZR_WARNINGS})
target_link_libraries(tzrapi PUBLIC tzrplatform)

# What the tests link: on the host, the module itself (one object count, one machine).
set(TZR_TEST_SYSTEM tzrapi)

# Benchmarks: every bench/*.cpp goes into one Google Benchmark program, built by the host preset
# and run by scripts/bench, never by the tests.
option(TZR_BENCHMARKS "Build the benchmarks in bench/" OFF)
if(TZR_BENCHMARKS)
  find_package(benchmark REQUIRED)
  file(GLOB TZR_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  add_executable(tzr_bench ${TZR_BENCH_SOURCES})
  target_compile_options(tzr_bench PRIVATE ${TZR_WARNINGS})
  target_link_libraries(tzr_bench PRIVATE tzrapi tzrplatform benchmark::benchmark_main)
endif()

# Fuzz targets: each fuzz/*_fuzz.cpp is a libFuzzer program, and a test that runs it for a
# short while on a copy of its seed corpus (fuzz/corpus/<target>/; the registry's import and
# load targets read the same REGEDIT4 texts from fuzz/corpus/registry/) in the build tree.
if(TZR_FUZZ)
  set(TZR_FUZZ_SECONDS 20 CACHE STRING "How long the test command runs each fuzz target")
  file(GLOB TZR_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  foreach(source IN LISTS TZR_FUZZ_SOURCES)
    get_filename_component(name ${source} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" target ${name})
    set(seeds ${target})
    if(target STREQUAL "registry_import" OR target STREQUAL "registry_load")
      set(seeds registry)
    endif()
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE ${TZR_WARNINGS})
    target_link_libraries(${name} PRIVATE tzrplatform)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz_${target}
             COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run-target.sh $<TARGET_FILE:${name}>
                     ${CMAKE_SOURCE_DIR}/fuzz/corpus/${seeds} ${CMAKE_BINARY_DIR}/fuzz-work/${target}
                     ${TZR_FUZZ_SECONDS})
    set_tests_properties(fuzz_${target} PROPERTIES TIMEOUT 300)
  endforeach()
endif()

# zvctl, the command-line client, on the simulated machine.
add_subdirectory(tools/zvctl)

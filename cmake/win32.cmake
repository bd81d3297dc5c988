# win32 build: tzrapi.dll (PE32, i386) from the system's objects, its import library, and the
# static system code that the tests link. Everything is linked with -static, so the module and
# the test programs import nothing but the platform's own DLLs.
enable_language(RC)

# The platform libraries the system's code calls into.
set(TZR_WIN32_SYSTEM_LIBS ole32 oleaut32 uuid advapi32 user32 gdi32 winmm ddraw dxguid strmiids)
add_link_options(-static)

# The module's export list with the stdcall decorations attached (see win32-exports.cmake).
set(TZR_DEF ${CMAKE_SOURCE_DIR}/module/tzrapi.def)
set(TZR_LINK_DEF ${CMAKE_BINARY_DIR}/tzrapi-link.def)
set(TZR_CORE_OBJECTS_LIST ${CMAKE_BINARY_DIR}/tzrapi-core-objects.txt)
file(GENERATE OUTPUT ${TZR_CORE_OBJECTS_LIST}
     CONTENT "$<JOIN:$<TARGET_OBJECTS:tzrapi_core>,\n>\n")
find_program(TZR_NM ${TZR_MINGW_PREFIX}-nm REQUIRED)
find_program(TZR_DLLTOOL ${TZR_MINGW_PREFIX}-dlltool REQUIRED)
find_program(TZR_OBJDUMP ${TZR_MINGW_PREFIX}-objdump REQUIRED)
add_custom_command(
  OUTPUT ${TZR_LINK_DEF}
  COMMAND ${CMAKE_COMMAND} -DNM=${TZR_NM} -DDEF=${TZR_DEF} -DOBJECTS=${TZR_CORE_OBJECTS_LIST}
          -DOUT=${TZR_LINK_DEF} -P ${CMAKE_SOURCE_DIR}/cmake/win32-exports.cmake
  DEPENDS ${TZR_DEF} $<TARGET_OBJECTS:tzrapi_core> ${TZR_CORE_OBJECTS_LIST}
          ${CMAKE_SOURCE_DIR}/cmake/win32-exports.cmake
  COMMENT "Attaching stdcall decorations to the module's exports"
  VERBATIM)

add_library(tzrapi SHARED $<TARGET_OBJECTS:tzrapi_core> ${TZR_LINK_DEF}
                          ${CMAKE_SOURCE_DIR}/module/tzrapi.rc)
set_target_properties(tzrapi PROPERTIES PREFIX "" OUTPUT_NAME tzrapi)
target_include_directories(tzrapi PUBLIC ${CMAKE_SOURCE_DIR})
# Only the .def's names are exported (the linker would export every symbol of a module whose
# .def lists none); --kill-at exports them undecorated; without stdcall fix-ups a name that the
# code does not define with that exact convention is a link error rather than a silent alias.
target_link_options(tzrapi PRIVATE -Wl,--exclude-all-symbols -Wl,--kill-at
                    -Wl,--disable-stdcall-fixup)
target_link_libraries(tzrapi PRIVATE ${TZR_WIN32_SYSTEM_LIBS})
# The linker's own import library would name the undecorated symbols; dlltool makes one whose
# symbols carry the decorations that WINAPI callers reference and that imports by the
# undecorated names.
add_custom_command(
  TARGET tzrapi POST_BUILD
  COMMAND ${TZR_DLLTOOL} --kill-at --input-def ${TZR_LINK_DEF} --dllname tzrapi.dll
          --output-lib $<TARGET_LINKER_FILE_NAME:tzrapi>
  WORKING_DIRECTORY $<TARGET_LINKER_FILE_DIR:tzrapi>
  VERBATIM)

# What the tests link on win32: the system's code as a static library.
add_library(tzrapi_static STATIC $<TARGET_OBJECTS:tzrapi_core>)
target_include_directories(tzrapi_static PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tzrapi_static PUBLIC ${TZR_WIN32_SYSTEM_LIBS})
set(TZR_TEST_SYSTEM tzrapi_static)

# Tests run under Wine in their own prefix inside the build tree, without debug output and
# without the runtime installers' prompts. The set-up fixture "wine" (cmake/tests.cmake) makes
# the prefix before any test starts.
set(TZR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(TZR_TEST_ENVIRONMENT "WINEPREFIX=${TZR_WINEPREFIX}" "WINEARCH=win32" "WINEDEBUG=-all"
                         "WINEDLLOVERRIDES=mscoree,mshtml=")
set(TZR_TEST_FIXTURES wine)

# zvctl, the command-line client, loading tzrapi.dll.
add_subdirectory(tools/zvctl)

# Build helpers shared by every folder: compiler cache, linker, warnings,
# the two shared precompiled headers, libraries and test executables.

find_program(KX_CCACHE ccache)
if(KX_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${KX_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${KX_CCACHE})
endif()

find_program(KX_MOLD mold)
find_program(KX_LLD ld.lld)
if(KX_MOLD)
    add_link_options(-fuse-ld=mold)
elseif(KX_LLD)
    add_link_options(-fuse-ld=lld)
endif()
# Linked programs keep their debug information compressed: the test executables each carry the
# libraries they link, and uncompressed they fill gigabytes of a build folder.
if(KX_MOLD OR KX_LLD)
    add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

add_compile_options(-Wall -Wextra -Winvalid-pch)

# Warnings are errors in the project's own targets (KX_WERROR, on by default); system headers
# (Qt, FFmpeg, ...) come in as -isystem and stay out of it.
option(KX_WERROR "Treat warnings in the project's own code as errors" ON)
function(kx_strict_warnings target)
    if(KX_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

if(KX_SANITIZE STREQUAL "address")
    # Undefined behaviour stops the test at once: a report can not scroll by in a passing run.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(KX_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Shared precompiled headers, one per set of Qt modules, built once and reused by every target of
# that set. They hold only Qt and standard headers:
#   core:  Qt Core                      (pch_core.h)
#   image: Qt Core, Gui                 (pch_image.h): pictures, painters, fonts; no widgets
#   gui:   Qt Core, Gui, Widgets        (pch_gui.h)
#   test: the gui set and Qt Test; tests also get Qt Network, because the test headers change with it.
# A target links the modules of its set (kx_qt_<set>) and adds the others it uses (QT argument of
# kx_add_library); modules outside a set do not change what its headers mean, so the header stays
# valid (-Winvalid-pch, an error with -Werror, says when it is not).
# KX_PCH off: the same sets of modules, no precompiled header. A precompiled header holds the
# absolute paths of the tree it was built in, so the compiler cache can not share a compilation that
# uses one between two checkouts: off unless asked for (KX_PCH=ON), the same on every machine.
option(KX_PCH "Shared precompiled headers" OFF)
function(kx_setup_pch)
    set(dir ${CMAKE_BINARY_DIR}/kx_pch)
    file(MAKE_DIRECTORY ${dir})
    add_library(kx_qt_core INTERFACE)
    target_link_libraries(kx_qt_core INTERFACE Qt5::Core Threads::Threads)
    add_library(kx_qt_image INTERFACE)
    target_link_libraries(kx_qt_image INTERFACE kx_qt_core Qt5::Gui)
    add_library(kx_qt_gui INTERFACE)
    target_link_libraries(kx_qt_gui INTERFACE kx_qt_image Qt5::Widgets)
    add_library(kx_qt_test INTERFACE)
    target_link_libraries(kx_qt_test INTERFACE kx_qt_gui Qt5::Network Qt5::Test)
    if(NOT KX_PCH)
        return()
    endif()
    foreach(kind core image gui test)
        file(WRITE ${dir}/pch_${kind}.cpp "// precompiled header carrier\n")
        add_library(kx_pch_${kind} STATIC ${dir}/pch_${kind}.cpp)
        target_link_libraries(kx_pch_${kind} PUBLIC kx_qt_${kind})
        target_precompile_headers(kx_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_${kind}.h)
        set_target_properties(kx_pch_${kind} PROPERTIES AUTOMOC OFF)
        kx_strict_warnings(kx_pch_${kind})
    endforeach()
endfunction()

# kx_use_pch(target core|image|gui|test): the target reuses that header and links that set's modules.
function(kx_use_pch target kind)
    if(KX_PCH)
        target_precompile_headers(${target} REUSE_FROM kx_pch_${kind})
    endif()
    target_link_libraries(${target} PRIVATE kx_qt_${kind})
endfunction()

# kx_qt_modules(target PUBLIC|PRIVATE Module ...): links Qt5::Module for each name.
function(kx_qt_modules target scope)
    foreach(module ${ARGN})
        target_link_libraries(${target} ${scope} Qt5::${module})
    endforeach()
endfunction()

# kx_add_library(name [GUI [NO_WIDGETS]] SOURCES ... [QT Module ...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...]
#                [INCLUDE_DIRS ...])
# A static library of the project. GUI libraries reuse the gui header and link Qt Core, Gui and
# Widgets; GUI NO_WIDGETS ones (pictures and painters, no widgets: the device core) the image
# header and Qt Core and Gui; the others the core header and Qt Core; QT names the further Qt modules the library uses
# (Sql, Network, Xml, Svg, Multimedia, Concurrent, WebEngineWidgets, ...). Qt Test is for tests only.
function(kx_add_library name)
    cmake_parse_arguments(A "GUI;NO_WIDGETS;NO_UNITY" "" "SOURCES;QT;PUBLIC_LIBS;PRIVATE_LIBS;INCLUDE_DIRS" ${ARGN})
    if("Test" IN_LIST A_QT)
        message(FATAL_ERROR "${name}: Qt Test links only into tests")
    endif()
    if(A_NO_WIDGETS AND ("Widgets" IN_LIST A_QT OR "Qt5::Widgets" IN_LIST A_PUBLIC_LIBS OR
                         "Qt5::Widgets" IN_LIST A_PRIVATE_LIBS))
        message(FATAL_ERROR "${name}: a library without widgets links no Qt Widgets")
    endif()
    add_library(${name} STATIC ${A_SOURCES})
    if(A_GUI AND A_NO_WIDGETS)
        set(kind image)
    elseif(A_GUI)
        set(kind gui)
    else()
        set(kind core)
    endif()
    kx_use_pch(${name} ${kind})
    # Public: the library's headers use these modules' types.
    target_link_libraries(${name} PUBLIC kx_qt_${kind})
    kx_qt_modules(${name} PUBLIC ${A_QT})
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} Threads::Threads PRIVATE ${A_PRIVATE_LIBS})
    if(A_INCLUDE_DIRS)
        target_include_directories(${name} PUBLIC ${A_INCLUDE_DIRS})
    endif()
    if(KX_UNITY AND NOT A_NO_UNITY)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
    kx_strict_warnings(${name})
endfunction()

# kx_add_tests(area SOURCES tst_a.cpp tst_b.cpp ... [LIBS ...] [GUI] [OWN_DISPLAY tst_a ...])
# One executable per area; every tst_<thing>.cpp registers one QtTest class with
# KX_TEST(Class), and CTest runs each as its own test, named area.tst_<thing>. The tests named after
# OWN_DISPLAY follow the display's real pointer: each runs on a virtual X server of its own
# (scripts/own-display.sh), as the other test programs on the shared one move its pointer.
function(kx_add_tests area)
    cmake_parse_arguments(A "GUI;NO_UNITY" "TIMEOUT" "SOURCES;LIBS;LABELS;OWN_DISPLAY" ${ARGN})
    set(exe tst_${area})
    add_executable(${exe} ${A_SOURCES})
    target_link_libraries(${exe} PRIVATE kx_test_main ${A_LIBS})
    # Every test executable shares the test header; GUI is kept for the callers' sake.
    kx_use_pch(${exe} test)
    kx_strict_warnings(${exe})
    if(KX_UNITY AND NOT A_NO_UNITY)
        set_target_properties(${exe} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 120)
    endif()
    # The simulated devices' clock stands at the end of the day: today's recordings are whole,
    # whatever the hour a test runs (a test about the clock sets its own, kxsim::stopDeviceClockAt).
    foreach(src ${A_SOURCES})
        get_filename_component(base ${src} NAME_WE)
        if(base MATCHES "^tst_")
            if(base IN_LIST A_OWN_DISPLAY)
                add_test(NAME ${area}.${base}
                    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/own-display.sh $<TARGET_FILE:${exe}> ${base})
            else()
                add_test(NAME ${area}.${base} COMMAND ${exe} ${base})
            endif()
            set_tests_properties(${area}.${base} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${area};${A_LABELS}"
                ENVIRONMENT "KX_SOURCE_DIR=${PROJECT_SOURCE_DIR};KX_BUILD_DIR=${PROJECT_BINARY_DIR};KX_SIM_DEVICE_CLOCK=day-end")
        endif()
    endforeach()
endfunction()

# kx_client_link(lib ...): the executable links these.
function(kx_client_link)
    target_link_libraries(kx_client_libs INTERFACE ${ARGN})
endfunction()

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

add_compile_options(-Wall -Wextra -Winvalid-pch)

if(KX_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(KX_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Two precompiled headers, built once and reused by every target of the same kind.
# They hold only Qt and standard headers.
function(kx_setup_pch)
    set(dir ${CMAKE_BINARY_DIR}/kx_pch)
    file(MAKE_DIRECTORY ${dir})
    file(WRITE ${dir}/pch_core.cpp "// precompiled header carrier\n")
    file(WRITE ${dir}/pch_gui.cpp "// precompiled header carrier\n")
    # Every target links the same Qt modules, so that all are compiled with the same Qt macros
    # and the precompiled headers stay valid for each of them.
    add_library(kx_qt INTERFACE)
    target_link_libraries(kx_qt INTERFACE Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Sql Qt5::Network Qt5::Xml
        Qt5::Svg Qt5::Multimedia Qt5::Concurrent Qt5::Test Threads::Threads)
    add_library(kx_pch_core STATIC ${dir}/pch_core.cpp)
    target_link_libraries(kx_pch_core PUBLIC kx_qt)
    target_precompile_headers(kx_pch_core PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_core.h)
    add_library(kx_pch_gui STATIC ${dir}/pch_gui.cpp)
    target_link_libraries(kx_pch_gui PUBLIC kx_qt)
    target_precompile_headers(kx_pch_gui PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_gui.h)
    set_target_properties(kx_pch_core kx_pch_gui PROPERTIES AUTOMOC OFF)
endfunction()

# kx_use_pch(target core|gui)
function(kx_use_pch target kind)
    target_precompile_headers(${target} REUSE_FROM kx_pch_${kind})
endfunction()

# kx_add_library(name [GUI] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [INCLUDE_DIRS ...])
# A static library of the project. GUI libraries reuse the widgets header, the others the core one.
function(kx_add_library name)
    cmake_parse_arguments(A "GUI;NO_UNITY" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;INCLUDE_DIRS" ${ARGN})
    add_library(${name} STATIC ${A_SOURCES})
    target_link_libraries(${name} PUBLIC kx_qt)
    if(A_GUI)
        kx_use_pch(${name} gui)
    else()
        kx_use_pch(${name} core)
    endif()
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} Threads::Threads PRIVATE ${A_PRIVATE_LIBS})
    if(A_INCLUDE_DIRS)
        target_include_directories(${name} PUBLIC ${A_INCLUDE_DIRS})
    endif()
    if(KX_UNITY AND NOT A_NO_UNITY)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
endfunction()

# kx_add_tests(area SOURCES tst_a.cpp tst_b.cpp ... [LIBS ...] [GUI])
# One executable per area; every tst_<thing>.cpp registers one QtTest class with
# KX_TEST(Class), and CTest runs each as its own test, named area.tst_<thing>.
function(kx_add_tests area)
    cmake_parse_arguments(A "GUI;NO_UNITY" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    set(exe tst_${area})
    add_executable(${exe} ${A_SOURCES})
    target_link_libraries(${exe} PRIVATE kx_test_main ${A_LIBS} kx_qt)
    if(A_GUI)
        kx_use_pch(${exe} gui)
    else()
        kx_use_pch(${exe} core)
    endif()
    if(KX_UNITY AND NOT A_NO_UNITY)
        set_target_properties(${exe} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 120)
    endif()
    foreach(src ${A_SOURCES})
        get_filename_component(base ${src} NAME_WE)
        if(base MATCHES "^tst_")
            add_test(NAME ${area}.${base} COMMAND ${exe} ${base})
            set_tests_properties(${area}.${base} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${area};${A_LABELS}"
                ENVIRONMENT "KX_SOURCE_DIR=${PROJECT_SOURCE_DIR};KX_BUILD_DIR=${PROJECT_BINARY_DIR}")
        endif()
    endforeach()
endfunction()

# kx_client_link(lib ...): the executable links these.
function(kx_client_link)
    target_link_libraries(kx_client_libs INTERFACE ${ARGN})
endfunction()

# The sources of the object modules that the agent program does not link; their folders' libraries leave them out.
set(KESTRO_EXTENSION_SOURCES
    ${PROJECT_SOURCE_DIR}/src/Geometry/MatrixSpline.cpp
    ${PROJECT_SOURCE_DIR}/src/Action/ActionRequestText.cpp
    ${PROJECT_SOURCE_DIR}/src/BehaviorControl/XabslBehaviorControl.cpp
    ${PROJECT_SOURCE_DIR}/src/BehaviorControl/XabslBehaviorControlAgentInterface.cpp)

# One static library per source folder: every .cpp of the folder (and of the FOLDERS named beside it, given
# relative to src/), includes from src/. DEPS lists only libraries of lower layers.
function(kestro_folder_library name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(folder ${ARG_FOLDERS})
        file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    list(REMOVE_ITEM sources ${KESTRO_EXTENSION_SOURCES})
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE kestro_build_flags)
endfunction()

# One GoogleTest executable per suite; every test runs in its own process, since the
# process-wide singletons can be created only once.
function(kestro_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} kestro_test_main GTest::gtest Threads::Threads kestro_build_flags)
    target_compile_definitions(${name} PRIVATE
        KESTRO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        KESTRO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# The sources of the object modules that the agent program does not link; their folders' libraries leave them out.
set(KESTRO_EXTENSION_SOURCES
    ${PROJECT_SOURCE_DIR}/src/Geometry/MatrixSpline.cpp
    ${PROJECT_SOURCE_DIR}/src/Action/ActionRequestText.cpp
    ${PROJECT_SOURCE_DIR}/src/BehaviorControl/XabslBehaviorControl.cpp
    ${PROJECT_SOURCE_DIR}/src/BehaviorControl/XabslBehaviorControlAgentInterface.cpp)

# One static library per source folder: every .cpp of the folder, includes from src/.
function(kestro_folder_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(REMOVE_ITEM sources ${KESTRO_EXTENSION_SOURCES})
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    # The folders call each other in cycles; repeat each cycle often enough on the link line.
    set_property(TARGET ${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endfunction()

# One GoogleTest executable per suite; every test runs in its own process, since the
# process-wide singletons can be created only once.
function(kestro_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
    target_compile_definitions(${name} PRIVATE
        KESTRO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        KESTRO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# The agent's start-up and driver (every source of src/ but the program's main) and the program.
file(GLOB KESTRO_AGENT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
list(REMOVE_ITEM KESTRO_AGENT_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/kestro3d.cpp)
add_library(kestro_agent STATIC ${KESTRO_AGENT_SOURCES})
target_include_directories(kestro_agent PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# Each subsystem that joins the start-up or the cycle adds its library here.
target_link_libraries(kestro_agent
    PUBLIC kestro_behaviorcontrol kestro_advancedagent kestro_action kestro_headcontrol kestro_module kestro_worldmodel
    kestro_robotmodel kestro_geometry kestro_net kestro_trainer_client kestro_utilities
    PRIVATE kestro_build_flags)

add_executable(kestro3d ${CMAKE_CURRENT_SOURCE_DIR}/kestro3d.cpp)
target_link_libraries(kestro3d PRIVATE kestro_agent kestro_build_flags)

# Object modules built with the agent's tree but not linked into kestro3d.
add_library(matrix-spline-module OBJECT Geometry/MatrixSpline.cpp)
target_link_libraries(matrix-spline-module PUBLIC kestro_geometry salt PRIVATE kestro_build_flags)

add_library(action-request-module OBJECT Action/ActionRequestText.cpp)
target_link_libraries(action-request-module PUBLIC kestro_action salt PRIVATE kestro_build_flags)

add_library(xabsl-behavior-module OBJECT
    BehaviorControl/XabslBehaviorControl.cpp BehaviorControl/XabslBehaviorControlAgentInterface.cpp)
target_link_libraries(xabsl-behavior-module PUBLIC kestro_behaviorcontrol action-request-module xabsl
    PRIVATE kestro_build_flags)

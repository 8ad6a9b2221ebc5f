// Process-wide set-up shared by the behaviour test scenes: a fresh working folder and the world model.
#pragma once

class WorldModel;

// Enters a fresh folder under /tmp with an empty "Logs" folder and a "Configs/configure.xml" that holds the
// scenes' field (18 m by 12 m, goals 2.1 m wide, penalty area 1.8 m by 3.9 m) and then `extraConfig`.
void enterSceneFolder(char const* extraConfig);

// The robot model and the world model, the agent initialised and playing for "Kestro3D"; the configuration
// reader must exist.
WorldModel& initSceneWorld();

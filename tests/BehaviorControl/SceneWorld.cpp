/*
 * Prepares a behaviour test in two stages: first the configuration is written and its folder
 * entered, then, once the configuration reader exists, the robot and world models are set up.
 */
#include "SceneWorld.h"

#include <string>

#include "RobotModel/Nao.h"
#include "TempFolder.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"

// `extraConfig` is pasted unchecked just before the closing root tag, so it must hold whole
// elements that belong directly under `Kestro`; an empty string adds none, and null is not
// allowed.
void enterSceneFolder(char const* extraConfig)
{
    // Lives as long as the process, like the singletons that work in it, and is removed at its end.
    static kestro::test::TempFolder folder;
    folder.writeConfig(std::string(R"(<?xml version="1.0"?>
<Kestro>
  <WorldModel>
    <FieldInfo>
      <FieldSize><FieldLength>18</FieldLength><FieldWidth>12</FieldWidth></FieldSize>
      <GoalSize><GoalWidth>2.1</GoalWidth><GoalDepth>0.6</GoalDepth><GoalHeight>0.8</GoalHeight></GoalSize>
      <PenaltySize><PenaltyLength>1.8</PenaltyLength><PenaltyWidth>3.9</PenaltyWidth></PenaltySize>
    </FieldInfo>
  </WorldModel>
  <Movement><GoTo>1</GoTo><SetPlay>1</SetPlay></Movement>
  <Play><Attack>1</Attack><LineUp>1</LineUp><Duel>1</Duel><Roles>1</Roles><Wait>1</Wait><GoalMouth>1</GoalMouth><Shot>1</Shot></Play>
)") + extraConfig + "</Kestro>\n");
    folder.enter();
}

// The result refers to the shared instance, not a copy, so changes made through it reach its other
// users.
WorldModel& initSceneWorld()
{
    StaticModule<Nao>::init();
    StaticModule<WorldModel>::init();
    WorldModel& wm = StaticModule<WorldModel>::getInstance();
    wm.getSelf().Init();
    wm.getSelf().setName("Kestro3D");
    return wm;
}

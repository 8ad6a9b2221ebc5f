#include "SceneWorld.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "RobotModel/Nao.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"

void enterSceneFolder(char const* extraConfig)
{
    char folder[] = "/tmp/kestro-behav-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
    {
        std::abort();
    }
    if (system("mkdir -p Configs Logs") != 0)
    {
        std::abort();
    }
    std::ofstream("Configs/configure.xml") << R"(<?xml version="1.0"?>
<Kestro>
  <WorldModel>
    <FieldInfo>
      <FieldSize><FieldLength>18</FieldLength><FieldWidth>12</FieldWidth></FieldSize>
      <GoalSize><GoalWidth>2.1</GoalWidth><GoalDepth>0.6</GoalDepth><GoalHeight>0.8</GoalHeight></GoalSize>
      <PenaltySize><PenaltyLength>1.8</PenaltyLength><PenaltyWidth>3.9</PenaltyWidth></PenaltySize>
    </FieldInfo>
  </WorldModel>
)" << extraConfig << "</Kestro>\n";
}

WorldModel& initSceneWorld()
{
    StaticModule<Nao>::init();
    StaticModule<WorldModel>::init();
    WorldModel& wm = StaticModule<WorldModel>::getInstance();
    wm.getSelf().Init();
    wm.getSelf().setName("Kestro3D");
    return wm;
}

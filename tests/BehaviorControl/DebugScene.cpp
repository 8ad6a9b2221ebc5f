#include "DebugScene.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "Net/NetManager.h"
#include "RobotModel/Nao.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

namespace
{
char const* const kDebugSceneConfig = R"(<?xml version="1.0"?>
<Kestro>
  <WorldModel>
    <FieldInfo>
      <FieldSize><FieldLength>18</FieldLength><FieldWidth>12</FieldWidth></FieldSize>
      <GoalSize><GoalWidth>2.1</GoalWidth><GoalDepth>0.6</GoalDepth><GoalHeight>0.8</GoalHeight></GoalSize>
      <PenaltySize><PenaltyLength>1.8</PenaltyLength><PenaltyWidth>3.9</PenaltyWidth></PenaltySize>
    </FieldInfo>
  </WorldModel>
  <Module>
    <BehaviorControl>1</BehaviorControl><HeadControl>-1</HeadControl><WalkingEngine>-1</WalkingEngine>
    <ActionControl>-1</ActionControl><GetupEngine>-1</GetupEngine><KickEngine>-1</KickEngine>
    <SpecialAction>-1</SpecialAction>
  </Module>
</Kestro>
)";

WorldModel& buildWorld()
{
    char folder[] = "/tmp/kestro-debugbehav-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
    {
        std::abort();
    }
    if (system("mkdir -p Configs Logs") != 0)
    {
        std::abort();
    }
    std::ofstream("Configs/configure.xml") << kDebugSceneConfig;
    StaticModule<XMLParser>::init();
    StaticModule<NetManager>::init();
    StaticModule<NetManager>::getInstance().addNetwork("GuiDebugger");
    StaticModule<Nao>::init();
    StaticModule<WorldModel>::init();
    StaticModule<AdvancedAgent>::init();
    WorldModel& wm = StaticModule<WorldModel>::getInstance();
    wm.getSelf().Init();
    wm.getSelf().setName("Kestro3D");
    return wm;
}
} // namespace

DebugScene::DebugScene()
    : log(), wm(buildWorld()), planning(StaticModule<AdvancedAgent>::getInstance()), info(), request(),
      head(), handler()
{
    placeAgent(0.0f, 0.0f, 0.0f);
}

BehaviorControlInterfaces DebugScene::interfaces()
{
    return BehaviorControlInterfaces(info, request, head, "");
}

void DebugScene::placeAgent(float x, float y, float yawDeg)
{
    Self& self = wm.getSelf();
    self.pos = salt::Vector3f(x, y, 0.0f);
    self.torsoYaw = yawDeg;
}

void DebugScene::placeBallLocal(float x, float y)
{
    wm.getBall().SetBallLocalPos(salt::Vector3f(x, y, 0.0f));
}

void DebugScene::layOnBack()
{
    wm.getSelf().torsoPitch = -90.0f;
}

void DebugScene::command(std::string const& text)
{
    planning.mDebugMsg = text;
}

WalkRequest const& DebugScene::walk() const
{
    return request.walkRequest;
}

void expectWalk(WalkRequest const& walk, float x, float y, double rotation, char const* what)
{
    EXPECT_NEAR(walk.translation.x(), x, 1e-5f) << what;
    EXPECT_NEAR(walk.translation.y(), y, 1e-5f) << what;
    EXPECT_NEAR(walk.rotation, rotation, 1e-4) << what;
}

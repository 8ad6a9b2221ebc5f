/*
 * Builds a hand-set world for the debugging-behaviour tests. The constructor initialises the
 * singletons through buildWorld and keeps references into them; the placing methods and command
 * then write straight into that shared state. Behaviours get the scene's own records through
 * interfaces, and walk reads back the step they requested.
 */
#include "DebugScene.h"

#include <gtest/gtest.h>

#include "Net/NetManager.h"
#include "SceneWorld.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

namespace
{
// The selectors build behaviour solution 1 and no other module.
char const* const kModules = R"(  <Module>
    <BehaviorControl>1</BehaviorControl><HeadControl>-1</HeadControl><WalkingEngine>-1</WalkingEngine>
    <ActionControl>-1</ActionControl><GetupEngine>-1</GetupEngine><KickEngine>-1</KickEngine>
    <SpecialAction>-1</SpecialAction>
  </Module>
)";

WorldModel& buildWorld()
{
    enterSceneFolder(kModules);
    StaticModule<XMLParser>::init();
    StaticModule<NetManager>::init();
    StaticModule<NetManager>::getInstance().addNetwork("GuiDebugger");
    WorldModel& wm = initSceneWorld();
    StaticModule<AdvancedAgent>::init();
    return wm;
}
} // namespace

// Members initialise in declaration order: wm runs buildWorld first, so AdvancedAgent is
// initialised before planning asks for its instance.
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

// Leaves torsoPitch alone, so it does not stand the agent up again after layOnBack.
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

// A failed check does not stop the next, so one call reports each component that is off.
void expectWalk(WalkRequest const& walk, float x, float y, double rotation, char const* what)
{
    EXPECT_NEAR(walk.translation.x(), x, 1e-5f) << what;
    EXPECT_NEAR(walk.translation.y(), y, 1e-5f) << what;
    EXPECT_NEAR(walk.rotation, rotation, 1e-4) << what;
}

/*
 * Sweeps ball, agent and opponent placements against the role values 0 to 10 and calls twenty
 * decision methods on each combination, failing when a requested walk or kick angle is not finite.
 * One scene is shared by the whole sweep: the placements are set first, analyse(role) follows, and
 * the decisions then run on that result through a table of member pointers.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "BehaviorScene.h"
namespace {
using K = Kestro3DBehaviorControl;
bool fin(ActionRequest const& r) {
  return std::isfinite(r.walkRequest.translation.x()) && std::isfinite(r.walkRequest.translation.y()) &&
         std::isfinite(r.walkRequest.rotation) && std::isfinite(r.kickRequest.kickAngle);
}
TEST(ZzProbe, All) {
  BehaviorScene scene;
  void (K::*ds[])() = {&K::Forward1OffDecision,&K::Forward2OffDecision,&K::Forward1DefDecision,&K::Forward2DefDecision,
    &K::CenterDefDecision,&K::Guard1DefDecision,&K::Guard2DefDecision,&K::KeepGuard2DefDecision,&K::Guard3DefDecision,
    &K::Guard4DefDecision,&K::Guard5DefDecision,&K::GoalieDecision,&K::newgoliestatejudge,&K::goliestatejudge,&K::KickDecision,
    &K::Decision, &K::PrepareDecision, &K::OffensiveDecision, &K::DefensiveDecision, &K::ClearanceKick};
  float xs[] = {-9.f, -8.9f, -7.2f, 0.f, 3.f, 4.5f, 7.2f, 9.f};
  float ys[] = {-6.f, -1.05f, 0.f, 0.3f, 6.f};
  int n=0;
  for (float bx : xs) for (float by : ys) for (int sx=0; sx<3; ++sx) for (int ox=0; ox<3; ++ox) {
    // With sx at 0 the agent stands exactly on the ball, where a direction to it has zero length.
    float ax = sx==0? bx : (sx==1? bx-0.1f : bx+2);
    float ay = sx==0? by : by+0.05f;
    scene.placeBall(bx,by);
    scene.placeAgent(ax, ay, sx*100.0f-90.0f, 5);
    if (ox==0) scene.addOpponent(4, bx, by); else if (ox==1) scene.addOpponent(4, bx, by+1); else scene.addOpponent(4, bx+1, by);
    scene.addTeammate(2, bx, by);
    for (int role=0; role<=10; ++role) {
      scene.analyse(role);
      for (auto d : ds) for (int rep=0; rep<3; ++rep) {
        // A fresh request keeps a non-finite value from one call from being reported against the
        // next.
        scene.main.request = ActionRequest();
        (scene.main.behaviour.*d)();
        ++n;
        if (!fin(scene.main.request)) {
          ADD_FAILURE() << "nonfinite d#" << (&d-ds) << " ball " << bx << "," << by << " agent " << ax << "," << ay << " ox " << ox << " role " << role
           << " t " << scene.main.request.walkRequest.translation << " r " << scene.main.request.walkRequest.rotation << " k " << scene.main.request.kickRequest.kickAngle;
        }
      }
    }
  }
  std::cout << n << std::endl;
}
}

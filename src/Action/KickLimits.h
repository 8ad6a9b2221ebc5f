// Where a kick engine takes the ball from: what the callers of a kick engine line up with before they ask
// for a kick.
#pragma once

// The values here serve an engine that tells none of its own; the dynamic kick returns its robot type's.
struct KickLimits
{
    // m, ahead of the right foot: the farthest ball that the pass swings at. Farther, the robot fell after
    // the swing in 53 of 54 passes on the real server (most from a walk that had pushed the ball on).
    static constexpr float kPassReach = 0.2f;

    // m, torso to ball, field plane: the kick is asked for within it. Just beyond the kick point: nearer
    // than it, the steps toward that point reached the ball only by chance; the pass meets a ball best
    // 0.165 m before the foot.
    float reach = 0.16f;
    // deg off the kick's way the robot may face at first. The kick goes the way the robot faces, and the
    // walk's step toward the kick point reaches the ball before a wide turn is done: a shot 24 degrees off
    // the approach began with the ball before the support foot in 21 of 29 kicks on the real server.
    float facing = 5.0f;
    // Where the pass takes the ball, seen from the right foot of the robot standing (m, agent frame: ahead of
    // the foot, and to its left): the pass is asked for with the ball inside, and the walk up aims at the
    // middle. The dynamic kick tells a narrower window per robot type; beyond kPassReach it does not swing.
    float passNear = 0.12f;
    float passFar = 0.19f;
    float passRight = 0.03f;
    float passLeft = 0.17f;
};

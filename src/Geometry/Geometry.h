// Free geometry helpers: rotations, planar point-and-line tests and a least-squares solver.
#pragma once

#include "salt/Matrix.h"
#include "salt/Vector2f.h"
#include "salt/Vector3f.h"

// Rotation by q (rad) about the unit axis a; the fourth row and column of the result are zero.
salt::Matrix Rodrigues(salt::Vector3f const& a, float q);
// Rotation vector (angle in rad times unit axis) of the 3x3 part of R.
salt::Vector3f RotToOmega(salt::Matrix const& R);
// Whether the 3x3 part of R is the identity within 0.001.
bool IsRi(salt::Matrix const& R);
// Inverts the 3x3 part of M in place (the result has no position); false and M unchanged when singular.
bool InverseMatrix(salt::Matrix& M);
// The rotation that turns the direction of from into that of to.
salt::Matrix RotationMatrixFrom2Vec(salt::Vector3f from, salt::Vector3f to);
// Angles (rad) about x, y and z of R = Rz * Ry * Rx.
float GetMatrixRotateXRad(salt::Matrix const& R);
float GetMatrixRotateYRad(salt::Matrix const& R);
float GetMatrixRotateZRad(salt::Matrix const& R);

// z of (b - a) x (c - a): positive when c lies left of the directed line a->b.
float Cross(salt::Vector2f const& a, salt::Vector2f const& b, salt::Vector2f const& c);
// (b - a) . (c - a).
float Dot(salt::Vector2f const& a, salt::Vector2f const& b, salt::Vector2f const& c);
// Signed distance of p from the line a->b (positive on its left), and the foot point on that line.
float DistanceToLine(salt::Vector2f const& p, salt::Vector2f const& a, salt::Vector2f const& b,
                     salt::Vector2f& foot);
// Length of the projection of p - a onto the direction a->b.
float GetProjectionDistance(salt::Vector2f const& p, salt::Vector2f const& a, salt::Vector2f const& b);
// Whether a round object of the given radius at p blocks the segment from a to b.
bool IsObjectInTheWay(salt::Vector2f const& p, salt::Vector2f const& a, salt::Vector2f const& b,
                      float radius);
// Direction of v in degrees.
float GetVector2fAngleDeg(salt::Vector2f const& v);
// A step in the agent frame (x forward, y left) in the walk request's frame (x forward, y to the right).
salt::Vector2f AgentToWalkFrame(salt::Vector2f const& step);

// Least-squares solution x (n values) of A x = b for the m x n matrix A (0-based rows); false when the
// decomposition does not converge.
bool svd(float* x, float const** A, float const* b, int m, int n);
// Singular value decomposition a = u diag(w) v^T on 1-based arrays; u overwrites a.
bool svdcmp(float** a, int m, int n, float* w, float** v);
// Back substitution x = v diag(1/w) u^T b on 1-based arrays; zero singular values are skipped.
void svdksb(float** u, float* w, float** v, int m, int n, float* b, float* x);
// sqrt(a^2 + b^2) without destructive overflow.
float pythag(float a, float b);
// |a| with the sign of b, where b = 0 counts as negative.
float SIGN(float a, float b);

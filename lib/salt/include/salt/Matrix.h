// 4x4 pose matrix of the salt layer: columns 0..2 are the rotated x, y, z axes, column 3 the position.
#pragma once

#include <ostream>

#include "salt/Vector3f.h"

namespace salt
{

class Matrix
{
  public:
    // The identity.
    Matrix();
    // Elements given row by row.
    Matrix(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
           float m21, float m22, float m23, float m30, float m31, float m32, float m33);

    float& operator()(int row, int column) { return mM[row][column]; }
    float operator()(int row, int column) const { return mM[row][column]; }

    void Identity();
    void Zero();
    bool IsIdentity(float tolerance = 0.0f) const;

    // Sets this to a pure rotation about the x, y or z axis (radians).
    void RotationX(float rad);
    void RotationY(float rad);
    void RotationZ(float rad);
    // Sets this to a pure translation.
    void Translation(const Vector3f& v);

    // Turn about the pose's own axes: this = this * R(rad).
    void RotateX(float rad);
    void RotateY(float rad);
    void RotateZ(float rad);
    // Moves along the pose's own axes: this = this * T(v).
    void Translate(const Vector3f& v);

    // Columns: rotated x axis (Right), y axis (Up), z axis (Forward), position.
    Vector3f Right() const { return Column(0); }
    Vector3f Up() const { return Column(1); }
    Vector3f Forward() const { return Column(2); }
    Vector3f Pos() const { return Column(3); }
    void SetPos(const Vector3f& p);
    Vector3f Column(int column) const;
    void SetColumn(int column, const Vector3f& v);
    Vector3f Row(int row) const;

    // R * v + p; the fourth row is ignored.
    Vector3f Transform(const Vector3f& v) const;
    // R * v.
    Vector3f Rotate(const Vector3f& v) const;
    // R^T * v.
    Vector3f InverseRotate(const Vector3f& v) const;

    // Inverse of a rigid pose: transposed rotation, position -R^T p, fourth row (0, 0, 0, 1).
    Matrix InvertRotationMatrix() const;
    Matrix Transposed() const;

    Matrix operator*(const Matrix& m) const;
    Matrix operator+(const Matrix& m) const;
    Matrix operator-(const Matrix& m) const;
    Matrix operator*(float s) const;
    Matrix& operator*=(const Matrix& m) { return *this = *this * m; }
    Vector3f operator*(const Vector3f& v) const { return Transform(v); }

    static Matrix GetRotationX(float rad);
    static Matrix GetRotationY(float rad);
    static Matrix GetRotationZ(float rad);
    static Matrix GetTranslation(const Vector3f& v);

  private:
    float mM[4][4];
};

// Text form: four lines "[a b c d]", one per row, each ended by a line end.
std::ostream& operator<<(std::ostream& out, const Matrix& m);

} // namespace salt

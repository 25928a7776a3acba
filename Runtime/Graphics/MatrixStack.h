// MatrixStack: a fixed stack of 16 matrices.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

class MatrixStack
{
public:
    static const int kStackDepth = 16;

    MatrixStack() { Reset(); }
    // Depth 1, the first matrix the identity.
    void Reset()
    {
        m_Depth = 1;
        m_Matrices[0].SetIdentity();
    }
    int GetDepth() const { return m_Depth; }
    const Matrix4x4f& GetMatrix() const { return m_Matrices[m_Depth - 1]; }

private:
    Matrix4x4f m_Matrices[kStackDepth];
    int m_Depth;
};

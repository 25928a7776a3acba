// IPhysics2D: the 2D physics module's per-frame and fixed steps; registered, never read.
#pragma once

class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}
    virtual void FixedUpdate() = 0;
    virtual void DynamicUpdate() = 0;
};

void SetIPhysics2D(IPhysics2D* physics);

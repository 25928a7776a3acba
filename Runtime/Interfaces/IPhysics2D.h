// IPhysics2D: the 2D physics module's per-frame and fixed steps, and the script object of a 2D collision
// that script messages carry.
#pragma once

struct ScriptingObject;

class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}
    virtual void FixedUpdate() = 0;
    virtual void DynamicUpdate() = 0;
    // The script object of a native 2D collision; null when the module makes none.
    virtual ScriptingObject* ConvertCollision2DToMono(void*) { return nullptr; }
};

IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* physics);

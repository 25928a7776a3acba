// Mass, centre of mass and principal inertia of a set of solid shapes.
#pragma once

#include "Platform/PhysicsKit/Internal/KitInternal.h"

class NxMassProperties
{
public:
    // Adds a shape with its own mass, or density × volume (the given density when positive).
    void AddShape(const NxKitShape& shape, float density);
    // Scales to totalMass when positive; false when there is no mass at all.
    bool Finish(float totalMass, float& mass, NxMat34& massFrame, NxVec3& inertia) const;

private:
    struct Part
    {
        float mass;
        btVector3 centre;      // in the actor frame
        btMatrix3x3 inertia;   // about the centre, actor axes
    };
    std::vector<Part> m_Parts;
};

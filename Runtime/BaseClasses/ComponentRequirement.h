// The engine-wide component rules: which classes a component needs beside it on its game object, which it
// may not share a game object with, and which may appear several times. Built once, lazily, by class name.
#pragma once

#include <set>

namespace ComponentRequirements
{
void StaticInitialize();
void StaticDestroy();
}

// Classes (by identifier) a component of `classID` needs; an unknown class yields an empty set.
const std::set<int>& FindRequiredComponentsForComponent(int classID);
// Classes a component of `classID` may not share a game object with.
const std::set<int>& FindConflictingComponents(int classID);
// Exact class match: a class derived from a listed one is not allowed twice unless listed itself.
bool DoesComponentAllowMultipleInclusion(int classID);
// Fills the tables; later calls do nothing. The class registry must be complete by then.
void InitComponentRequirements();

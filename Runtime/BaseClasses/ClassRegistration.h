// The build's class list: the object model's own classes, then every module's classes through its
// record in the module table. The identifiers, names and super classes are in ClassIDs.inc.
#pragma once

// Handed to each module's class registration; modules record their classes through the class registry.
struct ClassRegistrationContext
{
};

// Enters the statically linked modules and the engine's modules (EngineModules.inc) in the module table
// and lets each fill its hook slots. Runs once per process; later calls do nothing.
void RegisterEngineModules();

// Called once before Object::InitializeAllClasses (repeating it records the same callbacks again).
void RegisterAllClasses();

// The build's class list: records the registration callbacks of every class this build registers.
#pragma once

// Called once before Object::InitializeAllClasses.
void RegisterAllClasses();

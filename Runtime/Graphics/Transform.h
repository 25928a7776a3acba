// The transform belongs to the object model; this name stays for code written against the old place.
#pragma once

#include "Runtime/BaseClasses/Transform.h"

// What the game-object and component bindings share: shortcut queries by class and the tag table.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ScriptingBackend.h"

// Shortcut classes without a native class of their own yet keep their identifiers here.
constexpr int kParticleSystemShortcutClassID = 198;

// The wrapper of the first component of exactly the class, or of the class or a derived one; null when none.
ScriptingObjectPtr FirstComponentWrapper(Velto::GameObject& gameObject, int classID, bool exactClass);
// The tag's name; VeltoException "GameObject has undefined tag!" for a number without one.
ScriptingStringPtr TagNameOrThrow(uint32_t tag);
// The tag number of a name; VeltoException "Tag: <name> is not defined!" for an undefined one.
uint32_t ExtractTagThrowing(ICallString name);

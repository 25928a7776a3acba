// The widget kit's script image ("Assembly-CSharp-firstpass.dll"): its classes sit in the global script
// namespace and in the C++ namespace `kit`.
#pragma once

namespace kit
{
// Registers every kit class, enumerations first; runs once when the script host starts.
void RegisterWidgetKitClasses();
// Puts every class-wide list and shared buffer of the kit back to its start state (the runtime's clean-up
// and tests).
void ResetWidgetKitStatics();
} // namespace kit

// The UI framework's script image ("VeltoEngine.UI.dll"): its classes sit in the script namespaces
// VeltoEngine.EventSystems, VeltoEngine.UI and VeltoEngine.UI.Collections, and in the C++ namespace
// `api::ui`.
#pragma once

namespace api::ui
{
// Registers every class of the image, in an order where each class exists before members name it; runs
// once when the script host starts.
void RegisterEngineUIClasses();
// Puts every class-wide value of the framework back to its start state.
void ResetEngineUIStatics();
} // namespace api::ui

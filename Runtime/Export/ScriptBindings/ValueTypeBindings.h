// What the value types' bindings tell about the native gradients script `Gradient` handles own.
#pragma once

#include <cstddef>

// Native gradients made for script handles and not yet freed.
size_t GetScriptGradientCount();

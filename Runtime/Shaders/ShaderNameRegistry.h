// Finding shaders by the name written in their text: the legacy-name table and the lookup used for
// names inside shader text (fallbacks, UsePass, dependencies).
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"

class Shader;

// The current name of a legacy shader name (exact match), or null.
const char* GetNonLegacyShaderName(const std::string& name);
// Baked: among the dependencies only; otherwise through the name registry, noting what it finds as a
// dependency. A found shader is parsed first when it waits for parsing.
Shader* FindTintforgeShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked);
void ParseShaderIfNeeded(Shader* shader);
// The registry's lookup by name (legacy names too); null when nothing is registered under it.
Shader* FindShaderInRegistry(const std::string& name);

// The terrain's own shader texts: the splat passes that draw near patches (four splats weighted by a
// control map, lit like the default diffuse shader). Far patches draw the base map with "Diffuse".
#pragma once

#include <string>
#include <vector>

namespace terrainshaders
{
extern const char* const kSplatFirstPassName; // "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass"
extern const char* const kSplatAddPassName;   // "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"
// Splats 0 to 3 of a pass: written over the scene.
const std::string& GetSplatFirstPassShaderText();
// Each further four splats: added to what the first pass wrote.
const std::string& GetSplatAddPassShaderText();
// Every GLSL program text (with its "!!GLES" or "!!GLES3" prefix) of the shaders above.
std::vector<std::string> GetProgramTexts();
} // namespace terrainshaders

// The terrain's own shader texts: the splat passes that draw near patches (four splats weighted by a
// control map, lit like the default diffuse shader; far patches draw the base map with "Diffuse"), the
// billboard trees, the three detail modes and the test tree prototype's pair.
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
extern const char* const kBillboardTreeName;   // "Hidden/TerrainEngine/BillboardTree"
extern const char* const kDetailBillboardName; // "Hidden/TerrainEngine/Details/BillboardWavingDoublePass"
extern const char* const kDetailVertexLitName; // "Hidden/TerrainEngine/Details/Vertexlit"
extern const char* const kDetailGrassName;     // "Hidden/TerrainEngine/Details/WavingDoublePass"
// Far trees: the imposter picture on camera-facing quads.
const std::string& GetBillboardTreeShaderText();
// Detail modes 0, 1 and 2: billboard grass, lit meshes, waving meshes.
const std::string& GetDetailBillboardShaderText();
const std::string& GetDetailVertexLitShaderText();
const std::string& GetDetailGrassShaderText();
// The test tree prototype's shader ("Terrain/TestTree", reading the tree renderer's properties, with a
// "BillboardShader" dependency) and that billboard shader ("Terrain/TestTreeBillboard").
const std::string& GetTestTreeShaderText();
const std::string& GetTestTreeBillboardShaderText();
// Every GLSL program text (with its "!!GLES" or "!!GLES3" prefix) of the shaders above.
std::vector<std::string> GetProgramTexts();
} // namespace terrainshaders

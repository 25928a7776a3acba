// The render-test recipe: the picture scenes (unlit quads seen by orthographic cameras on a 128 x 128
// window), one level file each, over shared assets holding the quad mesh and the unlit test shaders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class DataFileBuilder;
class Mesh;


// The shared assets every scene file refers to.
extern const char* const kRenderTestAssetsFile;

// One picture scene and the file that holds it.
struct RenderTestScene
{
    const char* file;
    const char* name;
};
// The scenes in the order the recipe writes them: "background", "unit quad", "depth far first",
// "depth near first", "blend", "half cameras", "tinted sprite", "particle billboards", "lightmapped quads".
const std::vector<RenderTestScene>& GetRenderTestScenes();

// The unlit test programs: GLSL ES 1.00 (version 100) for OpenGL ES 2.0, 3.00 (version 300) for OpenGL ES
// 3.0; one stage at a time ("VERTEX" or "FRAGMENT") as the device compiles it.
std::string GetRenderTestProgramStage(int glslVersion, const char* stage);
// The unlit test shader's text: one colour, opaque in the geometry queue or alpha-blended in the
// transparent queue.
std::string GetRenderTestShaderText(bool transparent);

// The particle scene's shader: each vertex drawn in its own colour, over everything drawn before.
std::string GetRenderTestParticleShaderText();
// 16 motionless billboards (seed 4242, a box of side 1.6, size 0.25, coloured between red and blue) with a
// material of the given shader, in `file`.
void DescribeParticleBillboards(DataFileBuilder& builder, const char* file, class Shader& shader);

// The background every scene camera but the half-screen ones clears to: (49, 77, 121, 5) / 255.
ColorRGBAf GetRenderTestBackground();

// The tinted-sprite scene: a 4 x 4 RGBA32 texture (point filtered) drawn as a sprite of 4 pixels per unit
// at the origin (one unit square, pixels 32-95 of the window) through the default sprite shader with this
// tint. Texel (x, y), row 0 at the bottom:
void GetRenderTestSpriteTexel(int x, int y, uint8_t out[4]);
ColorRGBAf GetRenderTestSpriteTint();

// The lightmapped scene: the level's scene and lightmap settings (single lightmaps, two 8 x 8 point-filtered
// lightmaps), a forward-path camera and two quads of scale 0.8 through the built-in diffuse shader. Quad 0
// takes lightmap 0 with the tiling (0.5, 0.5, 0.5, 0), the quarter u >= 0.5, v < 0.5; quad 1 lightmap 1
// whole. Lightmap 0 has a colour per quarter, lightmap 1 one colour. Texel (x, y), row 0 at the bottom:
void GetRenderTestLightmapTexel(int lightmap, int x, int y, uint8_t out[4]);
Vector4f GetRenderTestLightmapST(int quad);
Vector3f GetRenderTestLightmappedQuadPosition(int quad);

// Fills `mesh` with one quad (two triangles) over the four corners in order.
void BuildQuadMesh(Mesh& mesh, const Vector3f corners[4]);

// Adds the shared assets and every scene file to the builder.
void DescribeRenderTestScenes(DataFileBuilder& builder);
// Brings up the object registry, writes the shared assets and the scene files into `folder` (created when
// missing) and takes the registry down again. False when a file could not be written.
bool BuildRenderTestFolder(const std::string& folder);

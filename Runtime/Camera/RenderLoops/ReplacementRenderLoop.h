// Replacement-shader rendering: draws renderers with one shader in place of their own. For every object
// and material slot the replacement shader's sub-shader is chosen by the value the object's own shader has
// for a tag ("RenderType"); slots it has no answer for are left out. No lighting, no batching: every pass
// of the chosen sub-shader is drawn for every object. The camera's depth textures and the light pre-pass
// draw through it.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

struct ShaderReplaceData;

// One object and material slot to draw.
struct RODataReplacement
{
    // Larger means nearer.
    float distance;
    int32_t subShaderIndex;
    Velto::Material* material;
    VisibleNode* visibleNode;
    Shader* shader;
    int32_t materialIndex;
    uint32_t globalLayeringData;
    uint16_t distanceSortPriority;
};

void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, Shader* shader, const std::string& tag);
void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data);
void RenderSceneShaderReplacement(const dynamic_array<RenderObjectData>& objects, Shader* shader,
                                  const std::string& tag);

// Sorting layer, sorting order and sub-shader ascending, then nearer first, then the larger priority.
bool ROSorterReplacement(const RODataReplacement& a, const RODataReplacement& b);

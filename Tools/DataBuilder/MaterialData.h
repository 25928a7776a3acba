// The sample's material: a tinting shader of its own and a material on it with saved values, both in the
// first shared asset file under fixed local identifiers.
#pragma once

class DataFileBuilder;
namespace Velto { class Material; }

const int kSampleTintShaderLocalID = 200;
const int kSampleTintMaterialLocalID = 201;

// The shader's text: a colour, a texture and a cut-off with defaults the material overrides.
extern const char* const kSampleTintShaderText;

// Adds the shader and the material and returns the material; its texture is the sample's "Checker" when
// it exists.
Velto::Material* DescribeSampleMaterial(DataFileBuilder& builder);

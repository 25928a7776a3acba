// The sample's own shaders: written into a level's asset file and listed by name in the shader
// registry the main data carries.
#pragma once

#include <string>

class DataFileBuilder;

// Adds the sample colour shader to `file` and registers it under its parsed name in the registry already
// added to the builder's main data (logged when there is none).
void DescribeSampleShaders(DataFileBuilder& builder, const std::string& file);
// Registers every shader of the builder's built-in resource file under its parsed name in the main
// data's registry (logged when there is none).
void RegisterBuiltinShaders(DataFileBuilder& builder);

// The sample's own shaders: written into a level's asset file and listed by name in the shader
// registry the main data carries.
#pragma once

#include <string>

class DataFileBuilder;

// Adds the sample colour shader to `file` and registers every shader of the build's level files under
// its parsed name in the registry already added to the builder's main data (logged when there is none).
void DescribeSampleShaders(DataFileBuilder& builder, const std::string& file);

// Content far larger than the sample's, for the tests and benchmarks of what loading, playing, destroying and
// writing cost as it grows: a level whose game objects form one parent chain (each the only child of the one
// before), or stand side by side at the top of the level, bare or as cubes of their own.
#pragma once

#include <string>

class DataFileBuilder;

enum class DeepContentShape
{
    Chain, // one parent chain `count` deep
    Flat,  // `count` roots side by side
    Cubes, // `count` roots side by side, each a shown cube with a mesh and a material of its own
};

// The main data ("Assets/Deep.scene", the only level): the settings, a camera and `count` game objects of
// that shape, named "Link 0", "Link 1", ...
void DescribeDeepContent(DataFileBuilder& builder, DeepContentShape shape, int count);
// Writes that Data folder into `folder`; false when a file could not be written.
bool BuildDeepContentFolder(const std::string& folder, DeepContentShape shape, int count);

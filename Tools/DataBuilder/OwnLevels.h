// Levels of your own: `velto-data sample` writes each one listed in OwnLevels.cpp after the sample's own
// levels, so that velto-player plays it with the sample's settings, shaders and script images
// (docs/your-own-content.md walks through one).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class DataFileBuilder;
class Transform;
struct ColorRGBAf;

struct OwnLevel
{
    // The scene's name in the build settings, e.g. "Assets/Spinner.scene".
    const char* scene;
    // Adds the level's objects to the builder's file `levelFile` (e.g. "level15").
    void (*describe)(DataFileBuilder& builder, const std::string& levelFile);
};

// For your recipes: shows `transform`'s object as a cube of side 1 in one flat colour (the sample's colour
// shader), its mesh and material placed in `levelFile`.
void AddShownCube(DataFileBuilder& builder, const std::string& levelFile, Transform& transform, const ColorRGBAf& colour);

// Every level of your own, in the order the build lists them.
const std::vector<OwnLevel>& OwnLevels();

// Writes each own level as build index `firstIndex` + i and says on standard output which index it has.
void DescribeOwnLevels(DataFileBuilder& builder, size_t firstIndex);

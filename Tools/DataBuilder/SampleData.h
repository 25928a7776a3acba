// The sample Data folder: "mainData", "level0", "level1" (the avatar test level), "level2" (the
// navigation test level), "level3" (the off-mesh link level), "level4" (the 2D soft body), "level5" (the
// 3D soft body), "level6" (shadows), "level7" (the terrain drop), "level8" and "level9" (the lit level
// drawn forward and through the light pre-pass), "level10" to "level13" (the occlusion level),
// "level14" (the shadow level with soft shadows), "level15" and "level16" (the shadow level with hard and
// with soft shadows through the light pre-pass), "sharedassets0.assets",
// "sharedassets1.assets" and the built-in resource file, described in code and written through the data
// file builder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BuildSettings;
class DataFileBuilder;

// The build indices of the shadow level (a cube over a floor under three lights that cast hard shadows,
// seen by kShadowCameraName), of its twin whose lights cast soft shadows, of the two seen through the light
// pre-pass, and of the terrain valley.
const int kSampleShadowLevel = 7;
const int kSampleSoftShadowLevel = 15;
const int kSamplePrePassShadowLevel = 16;
const int kSamplePrePassSoftShadowLevel = 17;
const int kSampleTerrainLevel = 8;
const char* const kShadowCameraName = "Shadow Camera";

// Registers the classes the sample writes beyond the engine's class list, as the player registers them (the
// capsule collider of the terrain level's tree prefabs); called with the class list, before the registry
// initialises.
void RegisterSampleDataClasses();
// The main data's settings and global managers: the player settings naming `productName`, the build
// settings listing `levels`, and every manager start-up reads. Starts the script runtime as the player does
// and leaves the script manager open over every script image, so recipes can make script behaviours.
BuildSettings& DescribeMainDataManagers(DataFileBuilder& builder, const char* productName,
                                        const std::vector<std::string>& levels);
// Creates the sample's objects and adds them to `builder` (the objects stay alive; the caller destroys
// them after writing).
void DescribeSampleData(DataFileBuilder& builder);
// Half a second of a 440 Hz tone as a mono 16-bit WAV file at 44.1 kHz: the sample's synthesized sound.
std::vector<uint8_t> MakeSampleToneWav();
// Brings up the object registry, writes the sample into `folder` (created when missing) and takes the
// registry down again. False when a file could not be written.
bool BuildSampleDataFolder(const std::string& folder);

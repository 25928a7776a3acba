// The game's test level: a Data folder whose one level holds the game's state, its showroom with the skin
// effect bundle and a platform piece, written with the game's own scripts (velto-data gametests OUT).
#pragma once

#include <string>

class DataFileBuilder;

// The level's stored costs, each different from the game state's defaults.
const int kGameTestsQuavelCost = 250;
const int kGameTestsHeadStartCost = 150;

void DescribeGameTestsData(DataFileBuilder& builder);
bool BuildGameTestsFolder(const std::string& folder);

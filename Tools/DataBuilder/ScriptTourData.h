// The script tour: a Data folder whose one level runs the sample's script behaviour on a clickable box, so
// a user can watch a script's life in velto-player's log (velto-data scripts OUT).
#pragma once

#include <string>

class DataFileBuilder;

// The box's view: a tap at the middle of the player's view lands on it.
const char* const kScriptTourBoxName = "Box";
// The behaviour's stored settings, as the level holds them.
const int kScriptTourQuitAfterUpdates = 10;
const int kScriptTourThrowInUpdate = 4;

void DescribeScriptTourData(DataFileBuilder& builder);
bool BuildScriptTourFolder(const std::string& folder);

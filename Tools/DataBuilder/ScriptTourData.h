// The script tour: a Data folder whose first level runs the sample's script behaviour on a clickable box, so
// a user can watch a script's life in velto-player's log (velto-data scripts OUT). The box's Start adds the
// second level, a visitor with its own behaviour, asynchronously.
#pragma once

#include <string>

class DataFileBuilder;

// The box's view: a tap at the middle of the player's view lands on it.
const char* const kScriptTourBoxName = "Box";
// The behaviour's stored settings, as the level holds them.
const int kScriptTourQuitAfterUpdates = 10;
const int kScriptTourThrowInUpdate = 4;
const char* const kScriptTourVisitorName = "Visitor";

void DescribeScriptTourData(DataFileBuilder& builder);
bool BuildScriptTourFolder(const std::string& folder);

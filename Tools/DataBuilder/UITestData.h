// The UI layout level: a Data folder whose level holds a tree of UI objects laid out by rect transforms
// beside a camera with a plain transform (velto-data uitests OUT).
#pragma once

#include <string>

class DataFileBuilder;

void DescribeUITestData(DataFileBuilder& builder);
bool BuildUITestFolder(const std::string& folder);

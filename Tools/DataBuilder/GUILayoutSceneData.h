// The GUI layout and window scenes' recipes. The layout scene: a black camera and a behaviour whose OnGUI lays out two boxes of the
// built-in game skin in a column, for pictures of the automatic layout.
#pragma once

#include <string>

class DataFileBuilder;

// The boxes' fixed sizes in points, top first.
const float kGUILayoutSceneFirstBox[2] = {160.0f, 60.0f};
const float kGUILayoutSceneSecondBox[2] = {120.0f, 100.0f};

void DescribeGUILayoutSceneData(DataFileBuilder& builder);
bool BuildGUILayoutSceneFolder(const std::string& folder);

// The GUI window scene: the same camera and a behaviour drawing a window with two buttons and a text field.
void DescribeGUIWindowSceneData(DataFileBuilder& builder);
bool BuildGUIWindowSceneFolder(const std::string& folder);

// The GUI form scene: the same camera and a behaviour drawing a window laid out by the automatic layout, with a
// labelled text field in a boxed row and two buttons.
void DescribeGUIFormSceneData(DataFileBuilder& builder);
bool BuildGUIFormSceneFolder(const std::string& folder);

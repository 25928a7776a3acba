// The animation sample's recipe: a camera and a cube whose legacy animation component plays a looping
// spin clip automatically. The player's class list names no clip class: the player reads the cube and its
// component, skips the clip (and says so in its log), and the cube stands still.
#pragma once

#include <string>

class DataFileBuilder;

const char* const kAnimationSampleObjectName = "Spinner";
const char* const kAnimationSampleClipName = "Spin";

void DescribeAnimationSampleData(DataFileBuilder& builder);
bool BuildAnimationSampleFolder(const std::string& folder);

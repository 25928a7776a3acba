// The UI framework's physical-size level (velto-data uitests OUT writes it to OUT/physical/Data): an
// overlay canvas whose canvas scaler keeps a constant physical size in points, with a square one inch
// (72 points) wide at its centre. On a screen of D dots per inch the square is D pixels wide.
#pragma once

#include <string>

#include "Tools/DataBuilder/UICanvasData.h"

inline constexpr unsigned char kUIPhysicalBackground[3] = {20, 24, 40};
inline constexpr unsigned char kUIPhysicalSquare[3] = {240, 200, 40};
inline constexpr UICanvasRect kUIPhysicalSquareRect = {0, 0, 72, 72};

void DescribeUIPhysicalSizeData(DataFileBuilder& builder);
bool BuildUIPhysicalSizeFolder(const std::string& folder);

// The UI framework's event scene (velto-data uitests OUT writes it to OUT/events/Data): a perspective camera
// with a physics raycaster, two cubes with box colliders and an event system.
#pragma once

#include <string>

class DataFileBuilder;

// Names and stored values the scene's tests check.
inline constexpr const char* kUIEventsCameraName = "Main Camera";
inline constexpr const char* kUIEventsCubeName = "Cube";
inline constexpr const char* kUIEventsMarkerName = "Marker";
inline constexpr const char* kUIEventsSystemName = "EventSystem";
inline constexpr int kUIEventsDragThreshold = 12;
inline constexpr int kUIEventsEventMask = ~(1 << 9);

void DescribeUIEventsData(DataFileBuilder& builder);
bool BuildUIEventsFolder(const std::string& folder);

// The UI framework's event scene (velto-data uitests OUT writes it to OUT/events/Data): a perspective camera
// with a physics raycaster, two unlit cubes with box colliders, an event system with the touch module, and an
// event trigger on the first cube whose click entry deactivates the second, the marker.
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
// The cubes' unlit colours and the camera's background, in 0..255.
inline constexpr unsigned char kUIEventsCubeColor[3] = {230, 120, 20};
inline constexpr unsigned char kUIEventsMarkerColor[3] = {40, 200, 60};
inline constexpr unsigned char kUIEventsBackground[3] = {25, 25, 51};
inline constexpr float kUIEventsCubeX = -1.5f;
inline constexpr float kUIEventsMarkerX = 1.5f;

void DescribeUIEventsData(DataFileBuilder& builder);
bool BuildUIEventsFolder(const std::string& folder);

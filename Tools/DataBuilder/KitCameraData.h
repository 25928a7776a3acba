// The kit's camera level (build index kKitCameraLevel): on a 640 x 480 screen with one interface unit per pixel,
// a root holds a map of kKitMapWidth x kKitMapHeight units (a backdrop with a trigger box and a grid of tiles,
// the marker kKitMapMarkerName among them) and a draggable UI camera: a drag on the backdrop moves the camera
// the other way, so the map follows the finger, held inside the map's bounds.
#pragma once

class DataFileBuilder;
class MonoScript;
class PreloadData;

const int kKitCameraLevel = 13;
const char* const kKitCameraSceneName = "Assets/KitCamera.scene";
const int kKitCameraScreenWidth = 640, kKitCameraScreenHeight = 480;
const char* const kKitMapRootName = "Map Root";
const char* const kKitMapName = "Map";
const char* const kKitMapMarkerName = "Marker";
const int kKitMapWidth = 1000, kKitMapHeight = 700;
const int kKitMapTile = 100;

// Lists the level's scene at kKitCameraLevel in the build settings whose first scene is `firstScene`.
void ListKitCameraLevel(const char* firstScene);
// The level's objects in `level`; the scripts it needs join `preload`. `root`, `panel` and `quad` are the kit
// levels' root, panel and quad scripts.
void DescribeKitCameraLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& root, MonoScript& panel,
                            MonoScript& quad, const char* level);

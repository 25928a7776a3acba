// The kit's drag level (build index kKitDragLevel): on a 640 x 480 screen with one interface unit per pixel, a
// root with its UI camera holds a paging list (a horizontal view over a sorted grid of five items, centred on
// the nearest item, one item on after a swipe past kKitPageThreshold pixels, or the item clicked), a wrapped list of five items
// under a horizontal view, and two drag-and-drop containers, the left one holding two cards, under a drag
// layer that dragged cards travel in. An inactive object keeps one of every scroll-helper, drag-and-drop and
// draggable-camera component with stored values off their defaults, for the load to show.
#pragma once

class DataFileBuilder;
class MonoScript;
class PreloadData;

// The build index: one place to change when levels before it come or go.
const int kKitDragLevel = 9;
const char* const kKitDragSceneName = "Assets/KitDrag.scene";
const int kKitDragScreenWidth = 640, kKitDragScreenHeight = 480;
const char* const kKitDragRootName = "Drag Level Root";

// The paging list: a view at (kKitPageViewX, kKitPageViewY) clipped to kKitPageClipWidth x kKitItemHeight + 10,
// its grid of kKitDragListItems items kKitItemPitch apart (item 1 centred at rest).
const char* const kKitPageViewName = "Page View";
const char* const kKitPageGridName = "Page Grid";
const int kKitPageViewX = -150, kKitPageViewY = 150;
const int kKitPageClipWidth = 200;
const int kKitPageThreshold = 50;
// The wrapped list: a view at (kKitWrapViewX, kKitWrapViewY) clipped to kKitWrapClipWidth.
const char* const kKitWrapViewName = "Wrap View";
const char* const kKitWrapItemsName = "Wrap Items";
const int kKitWrapViewX = -150, kKitWrapViewY = 0;
const int kKitWrapClipWidth = 300;
// Both lists' items: "Page 1" ... and "Wrap 1" ..., kKitItemWidth x kKitItemHeight, kKitItemPitch apart.
const int kKitDragListItems = 5;
const int kKitItemWidth = 90, kKitItemHeight = 70, kKitItemPitch = 100;

// The containers: backdrops of kKitBoxWidth x kKitBoxHeight centred at (±kKitBoxX, kKitBoxY), each with a grid
// (kKitCardPitch apart, starting kKitBoxGridX from the box's centre) that dropped cards join; "Card 1" and
// "Card 2" (kKitCardSize square) start in the left one.
const char* const kKitLeftGridName = "Left Grid";
const char* const kKitRightGridName = "Right Grid";
const char* const kKitRightBackName = "Right Back";
const char* const kKitDragLayerName = "Drag Layer";
const int kKitBoxX = 150, kKitBoxY = -150;
const int kKitBoxWidth = 240, kKitBoxHeight = 100;
const int kKitBoxGridX = -80;
const int kKitCardSize = 50, kKitCardPitch = 60;

const char* const kKitDragStoredName = "Drag Stored Parts";

// Lists the level's scene at kKitDragLevel in the build settings whose first scene is `firstScene`.
void ListKitDragLevel(const char* firstScene);
// The level's objects in `level`; the scripts it needs join `preload`. `root`, `panel` and `quad` are the kit
// levels' root, panel and quad scripts.
void DescribeKitDragLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& root, MonoScript& panel,
                          MonoScript& quad, const char* level);

// The kit's list level (build index kKitListLevel): on a 640 x 480 screen with one interface unit per pixel,
// a root with its UI camera (drawing and sending events), a scroll view soft-clipped to a column, holding
// kKitListItems kit quads in alternating colours, each with a box collider and a UIDragScrollView, and a
// vertical scroll bar of two kit quads beside it. The view and the bar are stored in their current form
// (nothing for the older-layout upgrades to do). check_kit_levels.py composes its picture from these numbers.
#pragma once

class DataFileBuilder;
class MonoScript;
class PreloadData;

const int kKitListLevel = 6;
const char* const kKitListRootName = "List Root";
const char* const kKitListViewName = "List View";
const char* const kKitListBarName = "List Bar";
const int kKitListScreenWidth = 640, kKitListScreenHeight = 480;
// The view's place and its clip region (centred on it), with soft edges of kKitListSoftness.
const int kKitListViewX = -60;
const int kKitListClipWidth = 240, kKitListClipHeight = 320;
const int kKitListSoftness = 4;
// The items: kKitListItemWidth x kKitListItemHeight, kKitListItemPitch apart, the first one's top on the
// inner edge of the region's soft top border (where the view's limits hold it).
const int kKitListItems = 30;
const int kKitListItemWidth = 220, kKitListItemHeight = 36, kKitListItemPitch = 40;
// The scroll bar: a track and its bar, kKitListBarWidth wide and as high as the clip region, at kKitListBarX.
const int kKitListBarX = 90;
const int kKitListBarWidth = 12;

// The list level's objects in `level`; the scripts it needs join `preload`. `quad` and `root` are the kit
// levels' quad and root scripts.
void DescribeKitListLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& root, MonoScript& panel,
                          MonoScript& quad, const char* level);

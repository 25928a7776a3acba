// The kit level's toggle and trigger components: an inactive holder with a toggle and what hangs on it (the
// toggled components and objects, a saved option, an animation trigger, a tween trigger, a sound trigger), a
// hand-driven animation player, a sound-volume slider and a tooltip, every stored field off its default except
// the legacy ones (startsChecked false, the old-style receivers empty).
#pragma once

class DataFileBuilder;
class DuruZizezodov;
class PreloadData;
class Transform;

const char* const kKitTriggersName = "Stored Triggers";
const char* const kKitStoredToggleName = "Stored Toggle";
const char* const kKitStoredAnimatedName = "Stored Animated";
const char* const kKitStoredVolumeName = "Stored Volume";
const char* const kKitStoredTooltipName = "Stored Tooltip";
const int kKitStoredToggleGroup = 3;
const int kKitStoredTweenGroup = 4;

// `probe`: the callback probe whose Count the change and finish lists name (none: empty lists).
void DescribeKitTriggerObjects(DataFileBuilder& builder, PreloadData& preload, Transform& root, DuruZizezodov* probe);

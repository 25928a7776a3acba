// The kit level's tweens: a scale tween and a spring whose stored fields are all off their defaults, and
// whose finish list names the callback probe.
#pragma once

class DataFileBuilder;
class DuruZizezodov;
class PreloadData;
class Transform;

const char* const kKitTweenName = "Tweened";
const float kKitTweenDuration = 2.5f;
const float kKitTweenDelay = 30.0f; // long enough that the level's frames never move it
const int kKitTweenGroup = 2;
const float kKitSpringStrength = 13.0f;

// `probe`: the callback probe whose Count the scale tween's finish list names (none: an empty list).
void DescribeKitTweenObjects(DataFileBuilder& builder, PreloadData& preload, Transform& root, DuruZizezodov* probe);

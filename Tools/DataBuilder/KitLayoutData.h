// The kit level's layout, binding and typewriter components: an inactive holder with a grid, a table, a
// typewriter effect (on a label) whose finish list names the callback probe's Count, and a property binding from
// the probe's amount to the typewriter's rate, every stored field off its default.
// Tests/Tools/DataBuilder/check_kit_layout.py checks the stored bytes.
#pragma once

class DataFileBuilder;
class DuruZizezodov;
class PreloadData;
class Transform;

const char* const kKitLayoutName = "Stored Layout";
const int kKitGridPerLine = 4;
const float kKitGridCellWidth = 64.0f;
const float kKitGridCellHeight = 32.0f;
const int kKitTableColumns = 3;
const int kKitTypewriterRate = 35;

// `probe`: the callback probe the typewriter's finish list and the binding's source name (none: left out).
void DescribeKitLayoutObjects(DataFileBuilder& builder, PreloadData& preload, Transform& root, DuruZizezodov* probe);

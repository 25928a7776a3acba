// The kit's button level (build index kKitButtonLevel) and the localization table: under a root and its UI
// camera (orthographic, size 1, clip -10 .. 10, black background) a panel holds a sliced atlas sprite with a
// trigger box, a UIButton whose click callbacks name OnPlay of the ButtonProbe beside it, and a label on the
// built-in font whose UILocalize takes the label's text as its key; a play-field object takes the UI
// camera's fall-through. On a 1136 x 640 screen one interface unit is one pixel. The "Localization" text
// asset, read from Tools/DataBuilder/Content/Localization.csv, joins the Resources table.
#pragma once

#include <string>

class DataFileBuilder;
class PreloadData;
namespace kit
{
class UIAtlas;
}
namespace Velto
{
class Material;
}

const int kKitButtonLevel = 7;
const char* const kKitButtonName = "Play Button";
const char* const kKitButtonLabelName = "Welcome Label";
const char* const kKitButtonFieldName = "Button Field";
// The label's text, a key of the table.
const char* const kKitButtonLabelKey = "Welcome Title";
const int kKitButtonX = 200;
const int kKitButtonWidth = 200;
const int kKitButtonHeight = 80;
const int kKitButtonLabelY = 150;
const char* const kKitButtonAtlasEntry = "bordered";
// An inactive object holding one of every button, key and localization component with stored values off
// their defaults, for the load to show.
const char* const kKitButtonStoredName = "Button Stored Parts";

// The table's source in the repository.
std::string KitLocalizationSourcePath();
// The "Localization" text asset in `file` and its Resources entry; false (logged) when the source is missing.
bool DescribeKitLocalization(DataFileBuilder& builder, const std::string& file);
class TextAsset;
// The same for the table at `source`, giving the asset (null, logged, when it could not be made).
TextAsset* DescribeLocalizationAsset(DataFileBuilder& builder, const std::string& file, const std::string& source);
// The level's objects in `level`, their scripts listed in `preload`; `atlas` is the kit atlas the sprites level
// draws, `textMaterial` the dynamic-font material of the text level.
void DescribeKitButtonLevel(DataFileBuilder& builder, PreloadData& preload, const char* level, kit::UIAtlas* atlas,
                            Velto::Material* textMaterial);

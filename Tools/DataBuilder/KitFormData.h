// The kit's form level (build index kKitFormLevel): on a 1136 x 640 screen with one interface unit per pixel, a
// root with its UI camera holds a text field (a label on the built-in font, a trigger box, its value saved
// under kKitFormSavedAs), a pop-up list of three colours on a sliced atlas sprite, and a chat list over one
// label. An inactive object keeps a field, a pop-up list and a text list with stored values off their
// defaults, for the load to show.
#pragma once

class DataFileBuilder;
class MonoScript;
class PreloadData;
namespace kit
{
class UIAtlas;
}
namespace Velto
{
class Material;
}

const int kKitFormLevel = 8;
const char* const kKitFormSceneName = "Assets/KitForm.scene";
const char* const kKitFormRootName = "Form Root";
// The field at (kKitFieldX, kKitFieldY), kKitFieldWidth x kKitFieldHeight; its label shows kKitFieldHint until
// something is typed.
const char* const kKitFieldName = "Name Field";
const char* const kKitFieldLabelName = "Name Field Label";
const char* const kKitFieldHint = "Your name";
const char* const kKitFormSavedAs = "Form Player Name";
const int kKitFieldX = -200, kKitFieldY = 150;
const int kKitFieldWidth = 300, kKitFieldHeight = 40;
// The pop-up list at (kKitPopupX, kKitPopupY).
const char* const kKitPopupName = "Colour List";
const int kKitPopupX = 200, kKitPopupY = 150;
const int kKitPopupWidth = 200, kKitPopupHeight = 40;
// The label right of the pop-up list that shows the chosen colour.
const char* const kKitPopupChoiceName = "Colour Choice";
// The chat list and its label.
const char* const kKitChatName = "Chat Log";
const char* const kKitChatLabelName = "Chat Lines";
const char* const kKitFormStoredName = "Form Stored Parts";

// Lists the level's scene at kKitFormLevel in the build settings whose first scene is `firstScene`.
void ListKitFormLevel(const char* firstScene);
// The level's objects in `level`; the scripts it needs join `preload`. `root` and `panel` are the kit levels'
// root and panel scripts, `atlas` the kit atlas, `textMaterial` the dynamic-font material of the text level.
void DescribeKitFormLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& root, MonoScript& panel,
                          const char* level, kit::UIAtlas* atlas, Velto::Material* textMaterial);

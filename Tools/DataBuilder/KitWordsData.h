// The kit's words level (build index kKitWordsLevel): on a 640 x 480 screen with one interface unit per pixel,
// a root with its UI camera holds a localized greeting and a button whose click switches the language at run
// time (French, then English again), a label a typewriter reveals, a text field whose submitted lines join a
// chat list, a table laying out four cells of different sizes in two columns, and the tooltip a held button shows. Control probes log the
// greeting's text whenever it changes, the typewriter's end and each submitted line.
#pragma once

class DataFileBuilder;
class MonoScript;
class PreloadData;
namespace Velto
{
class Material;
}

const int kKitWordsLevel = 12;
const char* const kKitWordsSceneName = "Assets/KitWords.scene";
const int kKitWordsScreenWidth = 640, kKitWordsScreenHeight = 480;
const char* const kKitWordsRootName = "Words Root";

// The greeting (localized under kKitGreetingKey) at (0, kKitGreetingY); the language button of kKitLanguageSize
// at (kKitLanguageX, kKitGreetingY).
const char* const kKitGreetingName = "Greeting";
const char* const kKitGreetingKey = "Welcome Title";
const int kKitGreetingY = 190;
const char* const kKitLanguageButtonName = "Language Button";
const int kKitLanguageX = 250, kKitLanguageSize = 50;
// The typewriter's label at (0, kKitStoryY), revealing kKitStoryText at kKitStorySpeed characters a second.
const char* const kKitStoryName = "Story";
const char* const kKitStoryText = "The kit types this line.";
const int kKitStoryY = 120, kKitStorySpeed = 40;
// The text field of kKitChatFieldWidth x kKitChatFieldHeight at (kKitChatFieldX, kKitChatFieldY) and the chat list
// above it.
const char* const kKitChatFieldName = "Chat Field";
const char* const kKitChatListName = "Chat List";
const int kKitChatFieldX = -140, kKitChatFieldY = -180;
const int kKitChatFieldWidth = 300, kKitChatFieldHeight = 40;
// The table at (kKitTableX, kKitTableY), its cells kKitTablePadding apart.
const char* const kKitTableName = "Table";
const int kKitTableX = 100, kKitTableY = 40, kKitTablePadding = 6;

// The tooltip window and the button of kKitLanguageSize at (kKitTipButtonX, kKitTipButtonY): a finger held on it
// shows kKitTipText in the window at the finger until it lifts.
const char* const kKitTipButtonName = "Tip Button";
const char* const kKitTipText = "Tips show here";
const int kKitTipButtonX = 250, kKitTipButtonY = -100;

// Lists the level's scene at kKitWordsLevel in the build settings whose first scene is `firstScene`.
void ListKitWordsLevel(const char* firstScene);
// The level's objects in `level`; the scripts it needs join `preload`. `root`, `panel` and `quad` are the kit
// levels' root, panel and quad scripts, `textMaterial` the dynamic-font material of the text level.
void DescribeKitWordsLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& root, MonoScript& panel,
                           MonoScript& quad, Velto::Material* textMaterial, const char* level);

// Localization: the kit's class-wide string table. Loads the comma-separated text asset "Localization"
// (first row: the language names; further rows: a key and its text per language), selects one language,
// keeps the choice in the preference "Language" and answers lookups by key, preferring the key's " Mobile"
// variant. A language change is broadcast to every interface root as "OnLocalize". The older one-language
// "key = value" form is still read.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/Dictionary.h"
#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "WidgetKit/Internal/BetterList.h"

namespace kit
{
class Localization : public zx::Object
{
public:
    using StringRef = zx::Ref<zx::String>;
    using Bytes = zx::Ref<zx::Array<uint8_t>>;
    using LoadFunction = zx::Callback<zx::Ref<zx::Array<uint8_t>>(zx::Ref<zx::String>)>;
    using OldTable = zx::Dictionary<StringRef, StringRef>;
    using Table = zx::Dictionary<StringRef, zx::Ref<zx::Array<StringRef>>>;

    static void Describe(zx::ClassBuilder<Localization>& b);

    static zx::Ref<Table> get_dictionary();
    static void set_dictionary(zx::Ref<Table> value);
    static zx::Ref<zx::Array<StringRef>> get_knownLanguages();
    static StringRef get_language();
    static void set_language(StringRef value);
    static void Load(zx::Ref<api::TextAsset> asset);
    static void Set(StringRef languageName, Bytes bytes);
    static void Set(StringRef languageName, zx::Ref<OldTable> dictionary);
    static bool LoadCSV(zx::Ref<api::TextAsset> asset, bool merge);
    static bool LoadCSV(Bytes bytes, bool merge);
    static StringRef Get(StringRef key);
    // Get(key) with each {n} replaced by parameter n; a malformed placeholder is logged and the text
    // comes back unformatted.
    static StringRef Format(StringRef key, zx::Ref<zx::Array<zx::Ref<zx::Object>>> parameters);
    static bool Exists(StringRef key);
    static StringRef Localize(StringRef key) { return Get(key); }
    static bool get_isActive() { return true; }

    // Everything back to a fresh run (tests).
    static void ResetForTests();

    static zx::Ref<LoadFunction> loadFunction;
    static bool localizationHasBeenSet;

private:
    static bool LoadDictionary(StringRef value);
    static bool LoadAndSelect(StringRef value);
    static bool SelectLanguage(StringRef language);
    static bool LoadCSV(Bytes bytes, zx::Ref<api::TextAsset> asset, bool merge);
    static void AddCSV(zx::Ref<BetterList<StringRef>> values, bool warnOnDuplicate);
    // The bytes of the file `name`: from the load function, else the Resources text asset of that name.
    static Bytes LoadFile(StringRef name);
    // A language name may name a file only when the table knows it or it is made of plain name characters.
    static bool IsSafeFileName(StringRef name);
    static zx::Ref<OldTable> OldDictionary();
    static zx::Ref<Table> Dictionary();

    static zx::Ref<zx::Array<StringRef>> mLanguages;
    static zx::Ref<OldTable> mOldDictionary;
    static zx::Ref<Table> mDictionary;
    static int32_t mLanguageIndex;
    static StringRef mLanguage;
};
} // namespace kit

// The localization table: lazy loading, language selection, lookups and the two file forms.
#include "WidgetKit/Internal/Localization.h"

#include <string>

#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/NumberFormat.h"
#include "PlatformDependent/iPhonePlayer/ScriptApi/PlayerPrefs.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "WidgetKit/Widgets/ByteReader.h"
#include "WidgetKit/Widgets/UIRoot.h"

namespace kit
{
// When set, this delegate answers every file request in place of Resources.
zx::Ref<Localization::LoadFunction> Localization::loadFunction;
// True once the "Localization" file has been asked for, even if it was not found. Set with a
// one-language table clears it again.
bool Localization::localizationHasBeenSet = false;
// The language names in column order, without the key column.
zx::Ref<zx::Array<Localization::StringRef>> Localization::mLanguages;
// Key to text for a single language, filled by Set.
zx::Ref<Localization::OldTable> Localization::mOldDictionary;
// Key to one text per language, filled from CSV. The row "KEY" holds the language names
// themselves.
zx::Ref<Localization::Table> Localization::mDictionary;
// The column of mDictionary's arrays in use. -1 means none is selected, and lookups then go to
// mOldDictionary.
int32_t Localization::mLanguageIndex = -1;
Localization::StringRef Localization::mLanguage;

namespace
{
const char* const kLanguagePref = "Language";

// Turns a null string into an empty one, so log messages can be built from any key or language.
std::string LocText(const zx::Ref<zx::String>& s)
{
    return s ? zx::ToUtf8(s) : std::string();
}

zx::Ref<zx::String> LocPreference(zx::Ref<zx::String> fallback)
{
    return api::PlayerPrefs::GetString(zx::Str(kLanguagePref), fallback);
}

// Lets through ASCII letters and digits, space, underscore, hyphen and everything above 0x7f.
// Separators, dots and colons are refused, so "Français" passes and "a/b" does not.
bool LocIsNameChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ' || c == u'_' ||
           c == u'-' || c > 0x7f;
}
} // namespace

// Registers the fields and methods under their script names. Set and LoadCSV are overloaded, so a
// cast picks the overload meant by each line.
void Localization::Describe(zx::ClassBuilder<Localization>& b)
{
    b.Static("loadFunction", &Localization::loadFunction).Public();
    b.Static("localizationHasBeenSet", &Localization::localizationHasBeenSet).Public();
    b.Static("mLanguages", &Localization::mLanguages);
    b.Static("mOldDictionary", &Localization::mOldDictionary);
    b.Static("mDictionary", &Localization::mDictionary);
    b.Static("mLanguageIndex", &Localization::mLanguageIndex);
    b.Static("mLanguage", &Localization::mLanguage);
    b.Method<&Localization::get_dictionary>("get_dictionary");
    b.Method<&Localization::set_dictionary>("set_dictionary");
    b.Method<&Localization::get_knownLanguages>("get_knownLanguages");
    b.Method<&Localization::get_language>("get_language");
    b.Method<&Localization::set_language>("set_language");
    b.Method<&Localization::Load>("Load");
    b.Method<static_cast<void (*)(StringRef, Bytes)>(&Localization::Set)>("Set");
    b.Method<static_cast<void (*)(StringRef, zx::Ref<OldTable>)>(&Localization::Set)>("Set");
    b.Method<static_cast<bool (*)(zx::Ref<api::TextAsset>, bool)>(&Localization::LoadCSV)>("LoadCSV");
    b.Method<static_cast<bool (*)(Bytes, bool)>(&Localization::LoadCSV)>("LoadCSV");
    b.Method<&Localization::Get>("Get");
    b.Method<&Localization::Format>("Format");
    b.Method<&Localization::Exists>("Exists");
    b.Method<&Localization::Localize>("Localize").Attribute<api::ObsoleteAttribute>("Use Localization.Get instead");
    b.Method<&Localization::get_isActive>("get_isActive")
        .Attribute<api::ObsoleteAttribute>("Localization is now always active. You no longer need to check this property.");
}

// Creates the table on first use, so the result is not null. Code that has called this may then
// use mOldDictionary directly.
zx::Ref<Localization::OldTable> Localization::OldDictionary()
{
    if (mOldDictionary.IsNull())
        mOldDictionary = zx::New<OldTable>();
    return mOldDictionary;
}

zx::Ref<Localization::Table> Localization::Dictionary()
{
    if (mDictionary.IsNull())
        mDictionary = zx::New<Table>();
    return mDictionary;
}

// Puts every static back to its starting value; a new static field needs a line here as well.
void Localization::ResetForTests()
{
    loadFunction = nullptr;
    localizationHasBeenSet = false;
    mLanguages = nullptr;
    mOldDictionary = nullptr;
    mDictionary = nullptr;
    mLanguageIndex = -1;
    mLanguage = nullptr;
}

// ---- Properties ----------------------------------------------------------------------------------------

zx::Ref<Localization::Table> Localization::get_dictionary()
{
    // Loads on first access by selecting the stored language. If that language is already current,
    // set_language returns at once and nothing is loaded.
    if (!localizationHasBeenSet)
        set_language(LocPreference(zx::Str("English")));
    return Dictionary();
}

// Null installs an empty table and clears the loaded flag. The language list, index and name are
// left as they were, so they may not match the new table.
void Localization::set_dictionary(zx::Ref<Table> value)
{
    localizationHasBeenSet = !value.IsNull();
    mDictionary = value.IsNull() ? zx::New<Table>() : value;
}

zx::Ref<zx::Array<Localization::StringRef>> Localization::get_knownLanguages()
{
    // Loads without selecting a column. The result can still be null when no file was found.
    if (!localizationHasBeenSet)
        LoadDictionary(LocPreference(zx::Str("English")));
    return mLanguages;
}

Localization::StringRef Localization::get_language()
{
    if (zx::String::IsNullOrEmpty(mLanguage))
    {
        zx::Ref<zx::Array<StringRef>> languages = get_knownLanguages();
        // The table's first language, or "English" without a table, serves only when no preference
        // is stored.
        StringRef fallback = languages && languages->GetLength() > 0 ? languages->Data()[0] : zx::Str("English");
        mLanguage = LocPreference(fallback);
        LoadAndSelect(mLanguage);
    }
    // Read from the field again, because LoadAndSelect may have replaced the wanted language with
    // one the table has.
    return mLanguage;
}

void Localization::set_language(StringRef value)
{
    // Setting the current language again neither reloads nor broadcasts. Get also depends on this
    // after Set: the stored preference then equals mLanguage, so the table just given is not
    // loaded over.
    if (zx::String::Equals(mLanguage, value))
        return;
    mLanguage = value;
    LoadAndSelect(value);
}

// ---- Loading and selection -----------------------------------------------------------------------------

bool Localization::IsSafeFileName(StringRef name)
{
    // Decides whether LoadDictionary may look up a file by this name. A null or empty name is
    // refused, a language listed in the table is accepted whatever its characters, and any other
    // name must pass LocIsNameChar throughout.
    if (zx::String::IsNullOrEmpty(name))
        return false;
    if (mLanguages)
        for (int32_t i = 0; i < mLanguages->GetLength(); ++i)
            if (zx::String::Equals(mLanguages->Data()[i], name))
                return true;
    for (char16_t c : name->View())
        if (!LocIsNameChar(c))
            return false;
    return true;
}

Localization::Bytes Localization::LoadFile(StringRef name)
{
    // The delegate's answer is final: a null from it does not fall back to Resources.
    if (loadFunction)
        return loadFunction->Invoke(name);
    // The Resources table is an index of names: the name is looked up there, never turned into a path.
    zx::Ref<api::TextAsset> asset = api::Resources::Load<api::TextAsset>(name);
    return asset ? asset->get_bytes() : Bytes();
}

// Tries the shared CSV first, then a file named after the language. Returns true when either gave
// a table.
bool Localization::LoadDictionary(StringRef value)
{
    Bytes bytes;
    if (!localizationHasBeenSet)
    {
        bytes = LoadFile(zx::Str("Localization"));
        // Set whatever the file gave, so a missing "Localization" file is not asked for again
        // while the flag stands. A later call has null bytes here, LoadCSV refuses them, and the
        // language's own file is tried.
        localizationHasBeenSet = true;
    }
    if (LoadCSV(bytes, false))
        return true;
    if (zx::String::IsNullOrEmpty(value))
        return false;
    if (!IsSafeFileName(value))
    {
        api::Debug::LogWarning(zx::Str("Localization: '" + LocText(value) + "' is not a language name; no file is looked up for it"));
        return false;
    }
    bytes = LoadFile(value);
    if (!bytes)
        return false;
    // Stores the file in the one-language table, which also clears the flag, sets the index to -1
    // and broadcasts.
    Set(value, bytes);
    return true;
}

// Returns true when `value` was selected, or when the one-language table has entries to answer
// from.
bool Localization::LoadAndSelect(StringRef value)
{
    if (!zx::String::IsNullOrEmpty(value))
    {
        if (Dictionary()->Count() == 0 && !LoadDictionary(value))
            return false;
        // Saved first because SelectLanguage resets the index to -1 even when it fails.
        const int32_t previous = mLanguageIndex;
        if (SelectLanguage(value))
            return true;
        // A language the table lacks keeps the table and the language in use: clearing it would turn every
        // text into its key for the rest of the run.
        if (mDictionary->Count() > 0 && mLanguages && mLanguages->GetLength() > 0)
        {
            // With three languages, a previous index of 2 is kept, while 4 or -1 falls back to
            // column 0.
            const int32_t keep = previous >= 0 && previous < mLanguages->GetLength() ? previous : 0;
            StringRef kept = mLanguages->Data()[keep];
            api::Debug::LogWarning(zx::Str("Localization: the table has no language '" + LocText(value) + "'; keeping '" +
                                           LocText(kept) + "'"));
            // A column left past the end by a narrower table loaded since is no language to keep.
            if (previous == keep)
            {
                // The old column is still right, so only the index and the name that set_language
                // overwrote are restored, with no broadcast and no preference written.
                mLanguageIndex = previous;
                mLanguage = kept;
            }
            else
                SelectLanguage(kept);
            return false;
        }
    }
    // This is the normal success path for a language's own file: the CSV table is empty, so
    // SelectLanguage fails, but Set has filled the old table.
    if (OldDictionary()->Count() > 0)
        return true;
    mOldDictionary->Clear();
    Dictionary()->Clear();
    if (zx::String::IsNullOrEmpty(value))
        api::PlayerPrefs::DeleteKey(zx::Str(kLanguagePref));
    return false;
}

// Finds the language's column in the "KEY" row. With the header KEY,English,French, "French" gives
// index 1, and the row HELLO,Hi,Salut then answers "Salut". On failure the index stays -1 and the
// caller has to restore it.
bool Localization::SelectLanguage(StringRef language)
{
    mLanguageIndex = -1;
    if (Dictionary()->Count() == 0)
        return false;
    zx::Ref<zx::Array<StringRef>> names;
    if (!mDictionary->TryGetValue(zx::Str("KEY"), names) || !names)
        return false;
    for (int32_t i = 0; i < names->GetLength(); ++i)
    {
        if (!zx::String::Equals(names->Data()[i], language))
            continue;
        // Drops the one-language texts, which would otherwise answer for keys the table lacks, in
        // another language.
        OldDictionary()->Clear();
        mLanguageIndex = i;
        mLanguage = language;
        api::PlayerPrefs::SetString(zx::Str(kLanguagePref), language);
        // Comes last, so a widget that looks up its text in OnLocalize already sees the new index
        // and language.
        UIRoot::Broadcast(zx::Str("OnLocalize"));
        return true;
    }
    return false;
}

void Localization::Load(zx::Ref<api::TextAsset> asset)
{
    if (!asset)
        return;
    zx::Ref<ByteReader> reader = zx::New<ByteReader>(asset);
    // The asset's name becomes the language name.
    Set(asset->get_name(), reader->ReadDictionary());
}

void Localization::Set(StringRef languageName, Bytes bytes)
{
    zx::Ref<ByteReader> reader = zx::New<ByteReader>(bytes);
    Set(languageName, reader->ReadDictionary());
}

// Makes a one-language table current. The CSV table keeps its rows, but an index of -1 turns
// lookups away from it. A null dictionary counts as an empty one.
void Localization::Set(StringRef languageName, zx::Ref<OldTable> dictionary)
{
    mLanguage = languageName;
    api::PlayerPrefs::SetString(zx::Str(kLanguagePref), languageName);
    mOldDictionary = dictionary.IsNull() ? zx::New<OldTable>() : dictionary;
    localizationHasBeenSet = false;
    mLanguageIndex = -1;
    mLanguages = zx::Array<StringRef>::New(1);
    mLanguages->Data()[0] = languageName;
    UIRoot::Broadcast(zx::Str("OnLocalize"));
}

bool Localization::LoadCSV(zx::Ref<api::TextAsset> asset, bool merge)
{
    // A null asset becomes null bytes, which the shared overload answers with false.
    return LoadCSV(asset ? asset->get_bytes() : Bytes(), asset, merge);
}

bool Localization::LoadCSV(Bytes bytes, bool merge)
{
    return LoadCSV(bytes, nullptr, merge);
}

bool Localization::LoadCSV(Bytes bytes, zx::Ref<api::TextAsset>, bool merge)
{
    if (!bytes)
        return false;
    zx::Ref<ByteReader> reader = zx::New<ByteReader>(bytes);
    zx::Ref<BetterList<StringRef>> header = reader->ReadCSV();
    // A usable header has the key column and at least one language. The check comes before any
    // change, so a bad file leaves the current table intact.
    if (!header || header->size < 2)
    {
        api::Debug::LogWarning(zx::Str("Localization: the table's first row names no language; the table is left as it was"));
        return false;
    }
    // Merging needs the same number of columns: a header of 3 fits a table of 2 languages. Names
    // are not compared. Otherwise the table is cleared, since its rows would have another width.
    const bool keep = merge && mLanguages && header->size == mLanguages->GetLength() + 1;
    if (!keep)
        Dictionary()->Clear();
    (*header)[0] = zx::Str("KEY");
    mLanguages = zx::Array<StringRef>::New(header->size - 1);
    for (int32_t i = 1; i < header->size; ++i)
        mLanguages->Data()[i - 1] = (*header)[i];
    // The header is stored like any row, under the "KEY" written into its first cell above, and
    // that is where SelectLanguage finds the names. Repeated keys warn only in a fresh table; in a
    // merge they are expected to replace.
    AddCSV(header, !keep);
    while (zx::Ref<BetterList<StringRef>> row = reader->ReadCSV())
        AddCSV(row, !keep);
    return true;
}

void Localization::AddCSV(zx::Ref<BetterList<StringRef>> values, bool warnOnDuplicate)
{
    // Skips rows without a key or without any text.
    if (!values || values->size < 2 || zx::String::IsNullOrEmpty((*values)[0]))
        return;
    StringRef key = (*values)[0];
    // Sized by this row, not by the header, so a short row gives a short array and lookups must
    // check the length.
    zx::Ref<zx::Array<StringRef>> texts = zx::Array<StringRef>::New(values->size - 1);
    for (int32_t i = 1; i < values->size; ++i)
        texts->Data()[i - 1] = (*values)[i];
    zx::Ref<Table> table = Dictionary();
    if (table->ContainsKey(key))
    {
        // The last row with a key wins, whether or not a warning is logged.
        table->Set(key, texts);
        if (warnOnDuplicate)
            api::Debug::LogWarning(zx::Str("Localization key '" + LocText(key) + "' is already present"));
        return;
    }
    try
    {
        table->Add(key, texts);
    }
    catch (const zx::ScriptException& e)
    {
        api::Debug::LogError(zx::Str("Unable to add '" + LocText(key) + "' to the Localization dictionary.\n" + e.Message()));
    }
}

// ---- Lookups -------------------------------------------------------------------------------------------

Localization::StringRef Localization::Get(StringRef key)
{
    if (!key)
        return nullptr;
    if (!localizationHasBeenSet)
        set_language(LocPreference(zx::Str("English")));
    zx::Ref<Table> table = Dictionary();
    zx::Ref<OldTable> old = OldDictionary();
    // For "Play" this is "Play Mobile", whose text takes precedence over that of "Play".
    StringRef mobileKey = zx::String::Concat(key, zx::Str(" Mobile"));
    zx::Ref<zx::Array<StringRef>> vals;
    StringRef val;
    if (mLanguageIndex != -1 && table->TryGetValue(mobileKey, vals))
    {
        // A mobile row too short for the current column falls through to the plain key.
        if (vals && mLanguageIndex < vals->GetLength())
            return vals->Data()[mLanguageIndex];
    }
    else if (old->TryGetValue(mobileKey, val))
        return val;
    if (mLanguageIndex != -1 && table->TryGetValue(key, vals))
    {
        if (vals && mLanguageIndex < vals->GetLength())
            return vals->Data()[mLanguageIndex];
        // A plain row too short for the column gives the key, without asking the old table.
        return key;
    }
    if (old->TryGetValue(key, val))
        return val;
    return key;
}

Localization::StringRef Localization::Format(StringRef key, zx::Ref<zx::Array<zx::Ref<zx::Object>>> parameters)
{
    // Only a null key gives null here; an unknown key is itself used as the format.
    StringRef text = Get(key);
    if (!text)
        return text;
    try
    {
        return zx::String::FromUtf8(zx::FormatComposite(text->View(), parameters ? parameters->Data() : nullptr,
                                                        parameters ? parameters->GetLength() : 0));
    }
    catch (const zx::ScriptException& e)
    {
        // A malformed format in a table is logged and the unformatted text returned, so the
        // exception does not reach the caller.
        api::Debug::LogError(zx::Str("Localization.Format: the text of '" + LocText(key) + "' is not a valid format: " + e.Message()));
        return text;
    }
}

bool Localization::Exists(StringRef key)
{
    if (!key)
        return false;
    if (!localizationHasBeenSet)
        set_language(LocPreference(zx::Str("English")));
    StringRef mobileKey = zx::String::Concat(key, zx::Str(" Mobile"));
    zx::Ref<Table> table = Dictionary();
    zx::Ref<OldTable> old = OldDictionary();
    // Checks for the key alone, not for a text in the current language, so Get may still return
    // the key after a true here.
    return table->ContainsKey(mobileKey) || old->ContainsKey(mobileKey) || table->ContainsKey(key) || old->ContainsKey(key);
}
} // namespace kit

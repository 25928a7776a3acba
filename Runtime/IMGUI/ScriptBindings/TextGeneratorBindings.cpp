// Native side of the script TextGenerator: the generator it owns through m_Ptr, generation from the
// script settings, and the records copied into script lists and arrays bit for bit.
#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/ScriptingTextGenerator.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mono/MonoManager.h"

// Each entry point here takes the script object's wrapper, reaches the native generator through it
// and either runs generation or hands results back. Init creates the generator and Dispose_cpp
// destroys it, so the other calls belong between the two. Populate packs its loose arguments into
// one Settings value and lets the generator lay out the text; the getters then read what that run
// stored. Results leave as raw record copies, either into a fresh array or into a list the script
// supplies. The assertion holds the wrapper to the single pointer argument these signatures rely
// on.
static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<ScriptingTextGenerator>>);

namespace
{
using GeneratorSelf = ScriptingObjectWithIntPtrField<ScriptingTextGenerator>;

// The copy is raw bytes, so Record must have exactly the layout of the script struct that klass
// describes; its size also serves as the array's element size. Changing a field on one side alone
// would scramble the elements after it.
template<class Record>
ScriptingArrayPtr NewRecordArray(ScriptingClassPtr klass, const Record* records, size_t count)
{
    ScriptingArrayPtr array = scripting_array_new(klass, int(sizeof(Record)), count);
    // With no records there is no element 0 to address and the source pointer may be null, so an
    // empty result is a zero-length array rather than a null one.
    if (count != 0)
        std::memcpy(scripting_array_element_ptr(array, 0, int(sizeof(Record))), records, count * sizeof(Record));
    return array;
}

// Fills a script List<T>: a larger array when it holds too few, the records copied, the count set and the
// change counter bumped so enumerators in use notice.
template<class Record>
void FillRecordList(ScriptingObjectPtr list, ScriptingClassPtr klass, const std::vector<Record>& records)
{
    if (!list)
        Scripting::RaiseArgumentException("The results list cannot be null");
    ScriptingClassPtr listClass = scripting_object_get_class(list);
    // The list's private fields are looked up by name on its actual class, so this depends on the
    // class library calling them _items, _size and _version.
    ScriptingFieldPtr itemsField = scripting_class_get_field_from_name(listClass, "_items");
    ScriptingFieldPtr sizeField = scripting_class_get_field_from_name(listClass, "_size");
    ScriptingFieldPtr versionField = scripting_class_get_field_from_name(listClass, "_version");
    if (!itemsField || !sizeField || !versionField)
        Scripting::RaiseArgumentException("The results list cannot be null");
    char* raw = reinterpret_cast<char*>(list);
    // A reference to the field inside the list object, not a copy of it: assigning to items below
    // swaps the list's own backing array.
    ScriptingArrayPtr& items = *reinterpret_cast<ScriptingArrayPtr*>(raw + scripting_field_get_offset(itemsField));
    const size_t n = records.size();
    // Old elements are not carried over, because the records overwrite from index 0. A list with
    // room for 4 that receives 100 records gets an array of exactly 100; one with room for 100
    // that receives 4 keeps its array, and its size becomes 4.
    if (items == nullptr || GetScriptingArraySize(items) < n)
        items = scripting_array_new(klass, int(sizeof(Record)), n);
    if (n != 0)
        std::memcpy(scripting_array_element_ptr(items, 0, int(sizeof(Record))), records.data(), n * sizeof(Record));
    *reinterpret_cast<int32_t*>(raw + scripting_field_get_offset(sizeField)) = int32_t(n);
    *reinterpret_cast<int32_t*>(raw + scripting_field_get_offset(versionField)) += 1;
}

CommonScriptingClasses& Classes()
{
    return GetMonoManager().GetCommonClasses();
}

void TextGenerator_CUSTOM_Init(GeneratorSelf self)
{
    // The script object holds the raw pointer from here on, and Dispose_cpp is what frees it.
    self.SetPtr(VELTO_NEW(ScriptingTextGenerator, kMemDefault)());
}

void TextGenerator_CUSTOM_Dispose_cpp(GeneratorSelf self)
{
    ScriptingTextGenerator* generator = self.GetPtr();
    if (!generator)
        return;
    VELTO_DELETE(generator, kMemDefault);
    // Clearing the pointer makes a second Dispose_cpp return early instead of deleting the same
    // generator again.
    self.SetPtr(nullptr);
}

ScriptingBool TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp(
    GeneratorSelf self, ICallString str, ReadOnlyScriptingObjectOfType<Font> font, const ColorRGBAf& color,
    int fontSize, float lineSpacing, int fontStyle, ScriptingBool richText, ScriptingBool resizeTextForBestFit,
    int resizeTextMinSize, int resizeTextMaxSize, int verticalOverflow, int horizontalOverflow,
    ScriptingBool updateBounds, int anchor, float extentsX, float extentsY, float pivotX, float pivotY,
    ScriptingBool generateOutOfBounds)
{
    ScriptingTextGenerator& generator = self.GetReference();
    ScriptingTextGenerator::Settings s;
    // Script booleans are turned into bool by comparing with 0, so a nonzero value counts as true.
    s.color.Set(color);
    s.fontSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.fontStyle = unsigned(fontStyle);
    s.richText = richText != 0;
    s.resizeTextForBestFit = resizeTextForBestFit != 0;
    s.resizeTextMinSize = resizeTextMinSize;
    s.resizeTextMaxSize = resizeTextMaxSize;
    s.verticalOverflow = verticalOverflow;
    s.horizontalOverflow = horizontalOverflow;
    s.updateBounds = updateBounds != 0;
    s.anchor = anchor;
    s.extents = Vector2f(extentsX, extentsY);
    s.pivot = Vector2f(pivotX, pivotY);
    s.generateOutOfBounds = generateOutOfBounds != 0;
    // A null script string generates as empty text. The local string must outlive the call below,
    // which receives a pointer into its buffer.
    const std::string text = str.IsNull() ? std::string() : str.AsUTF8();
    generator.GetStringRenderInfo(text.c_str(), font.GetPtr(), s);
    // This is the same flag that the count and array getters consult: while it is false they
    // report 0 and return empty arrays.
    return generator.m_Valid;
}

Rectf TextGenerator_Get_Custom_PropRectExtents(GeneratorSelf self)
{
    const ScriptingTextGenerator& generator = self.GetReference();
    // The rectangle starts at the origin; the generator supplies just the two extents.
    return Rectf(0.0f, 0.0f, generator.m_RectExtents.x, generator.m_RectExtents.y);
}

int TextGenerator_Get_Custom_PropVertexCount(GeneratorSelf self)
{
    const ScriptingTextGenerator& generator = self.GetReference();
    return generator.m_Valid ? generator.m_VertexCount : 0;
}

void TextGenerator_CUSTOM_GetVerticesInternal(GeneratorSelf self, ScriptingObjectPtr list)
{
    FillRecordList(list, Classes().uIVertex, self.GetReference().m_Verts);
}

ScriptingArrayPtr TextGenerator_CUSTOM_GetVerticesArray(GeneratorSelf self)
{
    const ScriptingTextGenerator& g = self.GetReference();
    // The count is capped by what the vector holds so the copy cannot read past its end: a count
    // of 8 with 6 stored vertices yields 6, and a count of 4 with 10 stored yields 4.
    const size_t n = g.m_Valid ? std::min(size_t(g.m_VertexCount), g.m_Verts.size()) : 0;
    return NewRecordArray(Classes().uIVertex, g.m_Verts.data(), n);
}

int TextGenerator_Get_Custom_PropCharacterCount(GeneratorSelf self)
{
    const ScriptingTextGenerator& generator = self.GetReference();
    return generator.m_Valid ? int(generator.m_Characters.size()) : 0;
}

void TextGenerator_CUSTOM_GetCharactersInternal(GeneratorSelf self, ScriptingObjectPtr list)
{
    FillRecordList(list, Classes().uICharInfo, self.GetReference().m_Characters);
}

ScriptingArrayPtr TextGenerator_CUSTOM_GetCharactersArray(GeneratorSelf self)
{
    const ScriptingTextGenerator& g = self.GetReference();
    // The class handed over must be the script counterpart of the vector's element type, since
    // nothing checks the pairing.
    return NewRecordArray(Classes().uICharInfo, g.m_Characters.data(), g.m_Valid ? g.m_Characters.size() : 0);
}

int TextGenerator_Get_Custom_PropLineCount(GeneratorSelf self)
{
    const ScriptingTextGenerator& generator = self.GetReference();
    return generator.m_Valid ? int(generator.m_Lines.size()) : 0;
}

void TextGenerator_CUSTOM_GetLinesInternal(GeneratorSelf self, ScriptingObjectPtr list)
{
    FillRecordList(list, Classes().uILineInfo, self.GetReference().m_Lines);
}

ScriptingArrayPtr TextGenerator_CUSTOM_GetLinesArray(GeneratorSelf self)
{
    const ScriptingTextGenerator& g = self.GetReference();
    return NewRecordArray(Classes().uILineInfo, g.m_Lines.data(), g.m_Valid ? g.m_Lines.size() : 0);
}

int TextGenerator_Get_Custom_PropFontSizeUsedForBestFit(GeneratorSelf self)
{
    // Returned as stored, without consulting m_Valid.
    return self.GetReference().m_FontSizeUsedForBestFit;
}
} // namespace

// The included list expands through this macro into registrations. It has to be included in this
// source file, because the functions above sit in an unnamed namespace and cannot be named from
// elsewhere.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/IMGUI/ScriptBindings/TextGeneratorInternalCalls.inc"
#undef INTERNAL_CALL

// Word wrapping to the region, the printed size of a wrapped text and the tail of a line that fits (input
// fields).
#include "WidgetKit/Widgets/ZUDAText.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Export/ScriptApi/Mathf.h"

namespace kit
{
namespace
{
// Turns a trailing space into the line break, so the finished line does not end in an unseen
// space, and otherwise appends one. A string of one character is left whole and gets the break
// appended.
void WrapEndLine(std::u16string& s)
{
    if (s.size() > 1 && ZUDAText::IsSpace(s.back()))
        s.back() = u'\n';
    else
        s.push_back(u'\n');
}

// Swaps a space for a break but adds nothing, so the length stays the same. This is what
// keepCharCount relies on, where indices into the wrapped text must match the source.
void WrapReplaceSpaceWithNewline(std::u16string& s)
{
    if (s.size() > 1 && ZUDAText::IsSpace(s.back()))
        s.back() = u'\n';
}
} // namespace

// The same rule as WrapEndLine for a string builder; the index is checked to be above 0, so an
// empty builder is not read.
void ZUDAText::EndLine(zx::Ref<zx::StringBuilder>& s)
{
    if (s.IsNull())
        return;
    const int32_t i = s->GetLength() - 1;
    if (i > 0 && IsSpace(s->GetChar(i)))
        s->SetChar(i, u'\n');
    else
        s->Append(u'\n');
}

void ZUDAText::ReplaceSpaceWithNewline(zx::Ref<zx::StringBuilder>& s)
{
    if (s.IsNull())
        return;
    const int32_t i = s->GetLength() - 1;
    if (i > 0 && IsSpace(s->GetChar(i)))
        s->SetChar(i, u'\n');
}

// sb holds the text already placed, and start to offset is the word still being measured. A space
// commits the word. On overflow the word either moves to a new line whole or, when the line holds
// no earlier word, is broken at the current character. The result is false when the text was cut
// or a word had to be broken.
bool ZUDAText::WrapText(zx::Ref<zx::String> text, zx::Ref<zx::String>& finalText, bool keepCharCount)
{
    if (regionWidth < 1 || regionHeight < 1 || finalLineHeight < 1.0f)
    {
        finalText = zx::String::Empty();
        return false;
    }
    const float height = maxLines > 0 ? std::min(static_cast<float>(regionHeight), finalLineHeight * static_cast<float>(maxLines))
                                      : static_cast<float>(regionHeight);
    int32_t maxLineCount = maxLines > 0 ? maxLines : 1000000;
    // The number of whole lines that fit: height 50 with lines of 20 gives 2.5 and so 2. The added
    // 0.01 keeps a quotient of 2.9999 from losing its third line.
    maxLineCount = api::Mathf::FloorToInt(std::min(static_cast<float>(maxLineCount), height / finalLineHeight) + 0.01f);
    if (maxLineCount == 0)
    {
        finalText = zx::String::Empty();
        return false;
    }
    if (zx::String::IsNullOrEmpty(text))
        text = zx::Str(" ");

    const FontAccess fonts = ResolveFonts();
    PrepareWith(fonts, text);
    const char16_t* chars = text->GetChars();
    const int32_t textLength = text->GetLength();

    std::u16string sb;
    sb.reserve(static_cast<size_t>(textLength) + 16);
    float remainingWidth = static_cast<float>(regionWidth);
    int32_t start = 0;
    int32_t offset = 0;
    int32_t lineCount = 1;
    int32_t prev = 0;
    bool lineIsEmpty = true;
    bool fits = true;
    bool eastern = false;
    auto copy = [&](int32_t from, int32_t count) {
        if (count > 0)
            sb.append(chars + from, static_cast<size_t>(count));
    };
    auto endLine = [&]() {
        if (keepCharCount)
            WrapReplaceSpaceWithNewline(sb);
        else
            WrapEndLine(sb);
    };

    for (; offset < textLength; ++offset)
    {
        const char16_t ch = chars[offset];
        // Stays set for the rest of the text: from here on spaces no longer commit words, and
        // breaking at a character does not count as a failure to fit.
        if (ch >= 0x3000)
            eastern = true;

        if (ch == u'\n')
        {
            if (lineCount == maxLineCount)
                break;
            remainingWidth = static_cast<float>(regionWidth);
            // Commits the pending word together with its line break; with nothing pending, the
            // break alone is added.
            if (start < offset)
                copy(start, offset - start + 1);
            else
                sb.push_back(u'\n');
            lineIsEmpty = true;
            ++lineCount;
            start = offset + 1;
            prev = 0;
            continue;
        }

        if (encoding)
        {
            int32_t next = offset;
            if (SkipSymbolAt(chars, textLength, next))
            {
                offset = next - 1;
                continue;
            }
        }

        BMSymbol* symbol = useSymbols ? SymbolWith(fonts, chars, offset, textLength) : nullptr;
        float glyphWidth;
        if (symbol == nullptr)
        {
            const float w = GlyphWidthWith(fonts, ch, prev);
            if (w == 0.0f)
                continue;
            glyphWidth = finalSpacingX + w;
        }
        else
            glyphWidth = finalSpacingX + static_cast<float>(symbol->get_advance()) * fontScale;

        remainingWidth -= glyphWidth;

        if (IsSpace(ch) && !eastern && start < offset)
        {
            int32_t count = offset - start + 1;
            // On the last line a space that no longer fits is left out: the text is cut there.
            if (lineCount == maxLineCount && remainingWidth <= 0.0f)
                --count;
            copy(start, count);
            lineIsEmpty = false;
            start = offset + 1;
        }

        if (api::Mathf::RoundToInt(remainingWidth) < 0)
        {
            // lineIsEmpty means that no word has been committed to this line, not that nothing has
            // been measured on it.
            if (lineIsEmpty || lineCount == maxLineCount)
            {
                // The character cannot move to a new line with its word: the word breaks here.
                copy(start, offset - start);
                if (!IsSpace(ch) && !eastern)
                    fits = false;
                // The increment happens on the last line too, so lineCount ends one above the
                // limit and the return below reports the cut.
                if (lineCount++ == maxLineCount)
                {
                    start = offset;
                    break;
                }
                endLine();
                lineIsEmpty = true;
                // A space at the break is dropped, as the line break takes its place. Another
                // character opens the new line and has its width taken off at once: 100 with a
                // glyph of 10 leaves 90.
                if (IsSpace(ch))
                {
                    start = offset + 1;
                    remainingWidth = static_cast<float>(regionWidth);
                }
                else
                {
                    start = offset;
                    remainingWidth = static_cast<float>(regionWidth) - glyphWidth;
                }
                prev = 0;
            }
            else
            {
                // The word being measured moves to a new line whole.
                lineIsEmpty = true;
                remainingWidth = static_cast<float>(regionWidth);
                prev = 0;
                ++lineCount;
                endLine();
                // Goes back to the first character of the word, which is measured again with the
                // full width. This cannot repeat for ever: lineIsEmpty is now true, so a second
                // overflow breaks the word instead.
                offset = start - 1;
                continue;
            }
        }
        else
            prev = ch;

        if (symbol != nullptr)
        {
            offset += symbol->get_length() - 1;
            prev = 0;
        }
    }

    // Adds the word still pending at the end. The clamp keeps the copy inside the text if a symbol
    // carried offset past it.
    if (start < offset)
        copy(start, std::min(offset, textLength) - start);
    finalText = zx::String::FromUtf16(sb);
    return fits && (offset >= textLength || lineCount <= std::min(maxLines, maxLineCount));
}

// Lays the text out character by character within regionWidth, without moving whole words, and
// returns the widest line and the total height.
api::Vector2 ZUDAText::CalculatePrintedSize(zx::Ref<zx::String> text)
{
    api::Vector2 v(0.0f, 0.0f);
    if (zx::String::IsNullOrEmpty(text))
        return v;
    // Markup takes no room, and removing it first spares the loop a test for it.
    if (encoding)
        text = StripSymbols(text);
    const FontAccess fonts = ResolveFonts();
    PrepareWith(fonts, text);
    const char16_t* chars = text->GetChars();
    const int32_t textLength = text->GetLength();
    float x = 0.0f;
    float y = 0.0f;
    float maxX = 0.0f;
    int32_t prev = 0;

    auto place = [&](float w) {
        if (static_cast<float>(api::Mathf::RoundToInt(x + w)) > static_cast<float>(regionWidth))
        {
            if (x > maxX)
                maxX = x - finalSpacingX;
            x = w;
            y += finalLineHeight;
        }
        else
            x += w;
    };

    for (int32_t i = 0; i < textLength; ++i)
    {
        const char16_t ch = chars[i];
        if (ch == u'\n')
        {
            if (x > maxX)
                maxX = x;
            x = 0.0f;
            y += finalLineHeight;
            continue;
        }
        if (ch < u' ')
            continue;
        BMSymbol* symbol = useSymbols ? SymbolWith(fonts, chars, i, textLength) : nullptr;
        if (symbol == nullptr)
        {
            float w = GlyphWidthWith(fonts, ch, prev);
            if (w != 0.0f)
            {
                w += finalSpacingX;
                place(w);
                prev = ch;
            }
        }
        else
        {
            place(finalSpacingX + static_cast<float>(symbol->get_advance()) * fontScale);
            i += symbol->get_length() - 1;
            prev = 0;
        }
    }
    v.x = x > maxX ? x - finalSpacingX : maxX;
    // y is the top of the last line, so its own height is added: two breaks at a line height of 20
    // give 60.
    v.y = y + finalLineHeight;
    return v;
}

// Records the widths from front to back, then walks them from the end until the region is full.
// The result is where the visible tail starts.
int32_t ZUDAText::CalculateOffsetToFit(zx::Ref<zx::String> text)
{
    if (zx::String::IsNullOrEmpty(text) || regionWidth < 1)
        return 0;
    const FontAccess fonts = ResolveFonts();
    PrepareWith(fonts, text);
    const char16_t* chars = text->GetChars();
    const int32_t textLength = text->GetLength();
    // A list shared between calls and appended to here, so it has to be empty on entry; the Clear
    // further down sees to that.
    BetterList<float>& sizes = *mSizes.Get();
    int32_t prev = 0;
    for (int32_t i = 0; i < textLength; ++i)
    {
        BMSymbol* symbol = useSymbols ? SymbolWith(fonts, chars, i, textLength) : nullptr;
        if (symbol == nullptr)
        {
            const char16_t ch = chars[i];
            const float w = GlyphWidthWith(fonts, ch, prev);
            if (w != 0.0f)
                sizes.Add(w + finalSpacingX);
            prev = ch;
        }
        else
        {
            sizes.Add(finalSpacingX + static_cast<float>(symbol->get_advance()) * fontScale);
            // A symbol of four characters adds its width and three zeros, so it fills as many
            // entries as it has characters.
            for (int32_t b = 0, bmax = symbol->get_length() - 1; b < bmax; ++b)
                sizes.Add(0.0f);
            i += symbol->get_length() - 1;
            prev = 0;
        }
    }
    float remainingWidth = static_cast<float>(regionWidth);
    int32_t currentCharacterIndex = sizes.size;
    while (currentCharacterIndex > 0 && remainingWidth > 0.0f)
        remainingWidth -= sizes[--currentCharacterIndex];
    sizes.Clear();
    // The last entry taken did not fit whole and is given back. With a region of 25 and three
    // widths of 10 the walk ends at -5 and index 0, so the tail starts at 1. Exactly 0 left over
    // is a perfect fit.
    if (remainingWidth < 0.0f)
        ++currentCharacterIndex;
    return currentCharacterIndex;
}

zx::Ref<zx::String> ZUDAText::GetEndOfLineThatFits(zx::Ref<zx::String> text)
{
    if (text.IsNull())
        return text;
    // The clamp keeps Substring within the text; an offset equal to the length yields an empty
    // tail.
    const int32_t offset = std::clamp(CalculateOffsetToFit(text), 0, text->GetLength());
    return text->Substring(offset);
}
} // namespace kit

// Inline markup: recognising one tag and applying its effect, and stripping every tag from a text.
#include "WidgetKit/Widgets/ZUDAText.h"

#include <string>

#include "WidgetKit/Internal/ZUDAMath.h"

namespace kit
{
namespace
{
// Recognises one bracketed tag at a position and applies it to the caller's style flags and colour
// stack. The ParseSymbol overloads and StripSymbols all end in ParseSymbolAt, which tries tag
// forms by length and moves index past a match. When nothing matches, it returns false and leaves
// index and the styles as they were. Alpha tags write the static mAlpha, even when the caller only
// skips or strips.
bool MarkupIs(const char16_t* text, int32_t index, const char16_t* tag, int32_t length)
{
    for (int32_t k = 0; k < length; ++k)
        if (text[index + k] != tag[k])
            return false;
    return true;
}

// Must come before conversion, since HexToDecimal yields a number for other characters too and
// cannot report a bad digit.
bool MarkupAllHex(const char16_t* text, int32_t index, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        if (!ZUDAText::IsHex(text[index + k]))
            return false;
    return true;
}

float MarkupHexPair(const char16_t* text, int32_t index)
{
    return static_cast<float>((ZUDAMath::HexToDecimal(text[index]) << 4) | ZUDAMath::HexToDecimal(text[index + 1])) *
           0.003921569f;
}
} // namespace

// Each stage first checks that enough characters remain, which keeps its fixed-position reads
// inside the text. Keep that order when adding a tag form.
bool ZUDAText::ParseSymbolAt(const char16_t* text, int32_t length, int32_t& index, ColorList* colors, bool premultiplied,
                             int32_t& sub, bool& bold, bool& italic, bool& underline, bool& strike, bool& ignoreColor)
{
    const int32_t i = index;
    if (i < 0 || i + 3 > length || text[i] != u'[')
        return false;

    if (text[i + 2] == u']')
    {
        if (text[i + 1] == u'-')
        {
            // The last entry is the current colour. The bottom one is never removed, so surplus
            // closing tags are consumed without emptying the stack.
            if (colors != nullptr && colors->size > 1)
                colors->RemoveAt(colors->size - 1);
            index = i + 3;
            return true;
        }
        // An unknown letter leaves flag null and falls through to the longer forms, so [x] remains
        // ordinary text.
        bool* flag = nullptr;
        switch (text[i + 1])
        {
        case u'b': flag = &bold; break;
        case u'i': flag = &italic; break;
        case u'u': flag = &underline; break;
        case u's': flag = &strike; break;
        case u'c': flag = &ignoreColor; break;
        default: break;
        }
        if (flag != nullptr)
        {
            *flag = true;
            index = i + 3;
            return true;
        }
    }

    if (i + 4 > length)
        return false;
    if (text[i + 3] == u']')
    {
        // Flags do not nest: after [b][b], a single [/b] turns bold off.
        if (text[i + 1] == u'/')
        {
            bool* flag = nullptr;
            switch (text[i + 2])
            {
            case u'b': flag = &bold; break;
            case u'i': flag = &italic; break;
            case u'u': flag = &underline; break;
            case u's': flag = &strike; break;
            case u'c': flag = &ignoreColor; break;
            default: break;
            }
            if (flag != nullptr)
            {
                *flag = false;
                index = i + 4;
                return true;
            }
        }
        if (IsHex(text[i + 1]) && IsHex(text[i + 2]))
        {
            // For [80] this is 128 / 255, about 0.502. It is separate from the colour stack, so
            // [-] does not undo it.
            mAlpha = static_cast<float>((ZUDAMath::HexToDecimal(text[i + 1]) << 4) | ZUDAMath::HexToDecimal(text[i + 2])) /
                     255.0f;
            index = i + 4;
            return true;
        }
    }

    if (i + 5 > length)
        return false;
    if (text[i + 4] == u']')
    {
        // sub is 0 for normal text, 1 for subscript and 2 for superscript. The latest tag wins,
        // and either closing tag returns it to 0.
        if (MarkupIs(text, i, u"[sub]", 5))
        {
            sub = 1;
            index = i + 5;
            return true;
        }
        if (MarkupIs(text, i, u"[sup]", 5))
        {
            sub = 2;
            index = i + 5;
            return true;
        }
    }

    if (i + 6 > length)
        return false;
    if (text[i + 5] == u']')
    {
        if (MarkupIs(text, i, u"[/sub]", 6) || MarkupIs(text, i, u"[/sup]", 6))
        {
            sub = 0;
            index = i + 6;
            return true;
        }
        if (MarkupIs(text, i, u"[/url]", 6))
        {
            index = i + 6;
            return true;
        }
    }

    // Has to precede the six-digit colour test: [url=ab] also has its bracket at offset 7 and
    // would be rejected there as not hexadecimal.
    if (MarkupIs(text, i + 1, u"url=", 4))
    {
        int32_t close = i + 4;
        while (close < length && text[close] != u']')
            ++close;
        // An address without a closing bracket swallows the rest of the text.
        index = close < length ? close + 1 : length;
        return true;
    }

    if (i + 8 > length)
        return false;
    if (text[i + 7] == u']')
    {
        // Re-encoding the parsed colour matches the digits exactly when all six are hexadecimal.
        if (!MarkupAllHex(text, i + 1, 6))
            return false;
        if (colors != nullptr)
        {
            api::Color c(MarkupHexPair(text, i + 1), MarkupHexPair(text, i + 3), MarkupHexPair(text, i + 5), 1.0f);
            // Six digits carry no alpha, so it comes from the current colour: over an alpha of
            // 0.5, [FF0000] gives red at 0.5.
            c.a = colors->size > 0 ? (*colors)[colors->size - 1].a : 1.0f;
            if (premultiplied && c.a != 1.0f)
                c = api::Color::Lerp(mInvisible, c, c.a);
            colors->Add(c);
        }
        index = i + 8;
        return true;
    }

    if (i + 10 > length || text[i + 9] != u']')
        return false;
    if (!MarkupAllHex(text, i + 1, 8))
        return false;
    if (colors != nullptr)
    {
        api::Color c(MarkupHexPair(text, i + 1), MarkupHexPair(text, i + 3), MarkupHexPair(text, i + 5),
                     MarkupHexPair(text, i + 7));
        if (premultiplied && c.a != 1.0f)
            c = api::Color::Lerp(mInvisible, c, c.a);
        colors->Add(c);
    }
    index = i + 10;
    return true;
}

// Discards the style results and passes no colour stack, so only index and possibly mAlpha change.
bool ZUDAText::SkipSymbolAt(const char16_t* text, int32_t length, int32_t& index)
{
    int32_t sub = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
    return ParseSymbolAt(text, length, index, nullptr, false, sub, bold, italic, underline, strike, ignoreColor);
}

bool ZUDAText::ParseSymbol(zx::Ref<zx::String> text, int32_t& index)
{
    if (text.IsNull())
        return false;
    return SkipSymbolAt(text->GetChars(), text->GetLength(), index);
}

bool ZUDAText::ParseSymbol(zx::Ref<zx::String> text, int32_t& index, zx::Ref<ColorList> colors, bool premultiplied,
                           int32_t& sub, bool& bold, bool& italic, bool& underline, bool& strike, bool& ignoreColor)
{
    if (text.IsNull())
        return false;
    return ParseSymbolAt(text->GetChars(), text->GetLength(), index, colors.Get(), premultiplied, sub, bold, italic,
                         underline, strike, ignoreColor);
}

// Returns the same string object when nothing was removed. For [b]Hi[/b] the loop erases three
// characters at 0, steps over Hi, then erases four at 2.
zx::Ref<zx::String> ZUDAText::StripSymbols(zx::Ref<zx::String> text)
{
    if (text.IsNull() || text->View().find(u'[') == std::u16string_view::npos)
        return text;
    std::u16string out(text->View());
    bool changed = false;
    for (int32_t i = 0; i < static_cast<int32_t>(out.size());)
    {
        // The parser moves this copy, so at - i is the tag's length. A match covers at least three
        // characters, so every removal shortens the text and the loop ends.
        int32_t at = i;
        // Tried again at the same place after a removal, so adjacent tags all go.
        if (out[static_cast<size_t>(i)] == u'[' && SkipSymbolAt(out.data(), static_cast<int32_t>(out.size()), at))
        {
            out.erase(static_cast<size_t>(i), static_cast<size_t>(at - i));
            changed = true;
            continue;
        }
        ++i;
    }
    return changed ? zx::String::FromUtf16(out) : text;
}
} // namespace kit

// Number formatting and composite formatting with the class library's rules (invariant culture):
// floats keep 7 significant digits and doubles 15, then the requested precision rounds half away
// from zero; "F<n>", "N<n>", "E<n>", "G<n>", "R", "D<n>", "X<n>" and simple custom patterns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/String.h"

namespace zx
{

std::string FormatSingle(float value, std::string_view format = {});
std::string FormatDouble(double value, std::string_view format = {});
// bits: 8, 16, 32 or 64 (the width used by "X" for negative values).
std::string FormatInteger(int64_t value, int bits, std::string_view format = {});
std::string FormatUnsigned(uint64_t value, std::string_view format = {});

// The text of one argument of a composite format: numbers honour the format string, other
// objects use ToString; null is "". FormatException for a format string numbers do not accept.
std::string FormatObject(Object* value, std::string_view format);

// Composite formatting: "{index[,alignment][:format]}", "{{" and "}}" for braces.
// FormatException for malformed text or an index past the arguments.
std::string FormatComposite(std::u16string_view format, const Ref<Object>* args, int count);
Ref<String> Format(const Ref<String>& format, std::initializer_list<Ref<Object>> args);
Ref<String> Format(std::string_view format, std::initializer_list<Ref<Object>> args);
// The script String.Format(format, params object[] args): ArgumentNullException for a null format
// or argument list.
Ref<String> Format(const Ref<String>& format, const Ref<Array<Ref<Object>>>& args);

} // namespace zx

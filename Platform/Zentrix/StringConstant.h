// String constants for call sites that run every frame: made once, as the script runtime keeps a literal.
#pragma once

#include <atomic>

#include "Platform/Zentrix/String.h"

namespace zx
{
// Made on first use and kept (rooted) for the program's life, so the call site allocates nothing after the
// first time. Keep one in a function-local static: `static zx::StringConstant s_Name("_MainTex");`.
class StringConstant
{
public:
    explicit StringConstant(const char* utf8) : m_Text(utf8) {}
    StringConstant(const StringConstant&) = delete;
    StringConstant& operator=(const StringConstant&) = delete;
    Ref<String> Get();

private:
    const char* m_Text;
    std::atomic<Object*> m_String{nullptr};
    Object* m_Rooted = nullptr; // the collector's root for the string
};
} // namespace zx

// String constants made once and rooted for the program's life.
#include "Platform/Zentrix/StringConstant.h"

#include <mutex>

#include "Platform/Zentrix/Collector.h"

namespace zx
{
Ref<String> StringConstant::Get()
{
    if (Object* made = m_String.load(std::memory_order_acquire))
        return Ref<String>(static_cast<String*>(made));
    static std::mutex s_Making;
    std::lock_guard<std::mutex> lock(s_Making);
    if (!m_Rooted)
    {
        m_Rooted = Str(m_Text).GetObject();
        Collector::AddGlobalRoot(&m_Rooted);
        m_String.store(m_Rooted, std::memory_order_release);
    }
    return Ref<String>(static_cast<String*>(m_Rooted));
}
} // namespace zx

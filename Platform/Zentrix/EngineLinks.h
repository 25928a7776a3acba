// The count of links cut between wrappers and their engine objects: the host counts each wrapper that loses
// its engine object (the object destroyed), so a script that saw a wrapper holding its engine object knows it
// still does while the count stands, without reading the wrapper again.
#pragma once

#include <atomic>
#include <cstdint>

namespace zx
{
namespace detail
{
inline std::atomic<uint32_t> g_EngineLinkCuts{0};
} // namespace detail

inline uint32_t EngineLinkCuts() { return detail::g_EngineLinkCuts.load(std::memory_order_relaxed); }
// Called by the host as it clears a wrapper's engine object.
inline void CountEngineLinkCut() { detail::g_EngineLinkCuts.fetch_add(1, std::memory_order_relaxed); }
} // namespace zx

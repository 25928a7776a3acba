// The key codes the kit's key components name (the input manager's numbering).
#pragma once

#include "Runtime/Input/ScriptApi/InputClasses.h"

namespace kit::keys
{
// Each constant casts a raw number to api::KeyCode, so call sites name a key and never cast. The
// order is easy to misread: the arrows run up, down, right, left, and the right modifier comes
// before the left (303 right shift, 304 left shift).
constexpr api::KeyCode kTab = static_cast<api::KeyCode>(9);
constexpr api::KeyCode kUpArrow = static_cast<api::KeyCode>(273);
constexpr api::KeyCode kDownArrow = static_cast<api::KeyCode>(274);
constexpr api::KeyCode kRightArrow = static_cast<api::KeyCode>(275);
constexpr api::KeyCode kLeftArrow = static_cast<api::KeyCode>(276);
constexpr api::KeyCode kRightShift = static_cast<api::KeyCode>(303);
constexpr api::KeyCode kLeftShift = static_cast<api::KeyCode>(304);
constexpr api::KeyCode kRightControl = static_cast<api::KeyCode>(305);
constexpr api::KeyCode kLeftControl = static_cast<api::KeyCode>(306);
constexpr api::KeyCode kRightAlt = static_cast<api::KeyCode>(307);
constexpr api::KeyCode kLeftAlt = static_cast<api::KeyCode>(308);
} // namespace kit::keys

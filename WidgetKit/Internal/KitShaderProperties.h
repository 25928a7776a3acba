// The shader properties the kit reads and writes every frame, each asked of the engine by name once (see
// api::ShaderPropertyID).
#pragma once

#include <cstdint>

#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace kit
{
namespace ShaderProperty
{
int32_t MainTex();
int32_t Color();
int32_t ClipTex();
int32_t ClipSharpness();
// Forgets the ids, for a restarted engine's new name table.
void ResetForTests();
} // namespace ShaderProperty

// The material's "_MainTex" and "_Color", as Material.mainTexture and Material.color read and write them.
inline zx::Ref<api::Texture> MainTextureOf(const zx::Ref<api::Material>& mat) { return mat->GetTexture(ShaderProperty::MainTex()); }
inline void SetMainTextureOf(const zx::Ref<api::Material>& mat, zx::Ref<api::Texture> tex) { mat->SetTexture(ShaderProperty::MainTex(), tex); }
inline api::Color ColorOf(const zx::Ref<api::Material>& mat) { return mat->GetColor(ShaderProperty::Color()); }
inline void SetColorOf(const zx::Ref<api::Material>& mat, api::Color color) { mat->SetColor(ShaderProperty::Color(), color); }
} // namespace kit

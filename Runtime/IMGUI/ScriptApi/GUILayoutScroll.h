// `GUIScrollGroup`, a layout group that may be smaller than its contents, and `GUIWordWrapSizer`, an
// entry whose height follows the width it is given.
#pragma once

#include "Runtime/GUI/ScriptApi/GUIUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutEntry.h"

namespace api
{
class GUIScrollGroup : public GUILayoutGroup
{
public:
    static void Describe(zx::ClassBuilder<GUIScrollGroup>& b);
    void Ctor() { GUILayoutGroup::Ctor(); }
    void CalcWidth() override;
    void SetHorizontal(float x, float width) override;
    void CalcHeight() override;
    void SetVertical(float y, float height) override;

    float calcMinWidth = 0, calcMaxWidth = 0, calcMinHeight = 0, calcMaxHeight = 0;
    float clientWidth = 0, clientHeight = 0;
    bool allowHorizontalScroll = true, allowVerticalScroll = true;
    bool needsHorizontalScrollbar = false, needsVerticalScrollbar = false;
    zx::Ref<GUIStyle> horizontalScrollbar, verticalScrollbar;
};

class GUIWordWrapSizer : public GUILayoutEntry
{
public:
    static void Describe(zx::ClassBuilder<GUIWordWrapSizer>& b);
    void Ctor(zx::Ref<GUIStyle> style, zx::Ref<GUIContent> content, zx::Ref<GUILayoutOptions> options);
    void CalcWidth() override;
    void CalcHeight() override;

    zx::Ref<GUIContent> content;
    float forcedMinHeight = 0, forcedMaxHeight = 0;
};

void RegisterScriptClasses_GUILayoutScroll();
} // namespace api

// UIWrapContent: an endless (or index-limited) row or column out of a few item objects under a horizontal or
// vertical scroll view. Items that leave the visible area move by the length of the whole row to the other
// end, and the game fills each moved item for its new place through onInitializeItem; items far outside the
// clip region may be switched off.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UIPanel;
class UIScrollView;

class UIWrapContent : public api::DuruZizezodov
{
public:
    // The item, its place in the sorted item list and its place along the endless row.
    using OnInitializeItem = zx::Callback<void(zx::Ref<api::GameObject>, int32_t, int32_t)>;

    static void Describe(zx::ClassBuilder<UIWrapContent>& b);
    void Ctor();

    void Start();
    void OnValidate();
    void SortBasedOnScrollMovement();
    void SortAlphabetically();
    void ResetChildPositions();
    void WrapContent();

    int32_t itemSize;
    bool cullContent;
    int32_t minIndex;
    int32_t maxIndex;
    zx::Ref<OnInitializeItem> onInitializeItem;

protected:
    virtual void OnMove(zx::Ref<UIPanel> panel);
    virtual void UpdateItem(zx::Ref<api::Transform> item, int32_t index);
    bool CacheScrollView();
    // Refills the item list from the children in child order and orders it by `sorting` (a grid sorting).
    void SortChildren(int32_t sorting);
    // False (reported once) when the spacing is 0 or negative, which only damaged data can hold.
    bool HasItemSize();

    zx::Ref<api::Transform> mTrans;
    zx::Ref<UIPanel> mPanel;
    zx::Ref<UIScrollView> mScroll;
    bool mHorizontal;
    bool mFirstTime;
    zx::Ref<zx::List<zx::Ref<api::Transform>>> mChildren;

private:
    bool mSizeReported;
};
} // namespace kit

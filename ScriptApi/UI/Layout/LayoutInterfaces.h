// The layout interfaces (namespace VeltoEngine.UI): elements report their minimum, preferred and flexible
// sizes; controllers set sizes and positions; groups control their children, self-controllers their own
// rect; ignorers can leave their rect out of the parent's layout. Each derives virtually so one component
// may implement several.
#pragma once

#include <cstdint>

namespace api::ui
{
class ILayoutElement
{
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float get_minWidth() = 0;
    virtual float get_preferredWidth() = 0;
    virtual float get_flexibleWidth() = 0;
    virtual float get_minHeight() = 0;
    virtual float get_preferredHeight() = 0;
    virtual float get_flexibleHeight() = 0;
    virtual int32_t get_layoutPriority() = 0;
};

class ILayoutController
{
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public virtual ILayoutController
{
};

class ILayoutSelfController : public virtual ILayoutController
{
};

// A component that can take its rect transform out of the parent group's layout.
class ILayoutIgnorer
{
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool get_ignoreLayout() = 0;
};

void RegisterLayoutInterfaces(const char* image);
} // namespace api::ui

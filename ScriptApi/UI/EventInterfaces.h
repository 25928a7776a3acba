// The handler interfaces of UI events (namespace VeltoEngine.EventSystems). A component receives an event
// by implementing its interface; every interface derives (virtually, so a component may implement many)
// from the marker `IEventSystemHandler`.
#pragma once

#include "ScriptApi/UI/EventData.h"

namespace api::ui
{
class IEventSystemHandler
{
public:
    virtual ~IEventSystemHandler() = default;
};

#define VELTO_UI_HANDLER(Interface, Operation, Record)                      \
    class Interface : public virtual IEventSystemHandler                    \
    {                                                                       \
    public:                                                                 \
        using Data = Record;                                                \
        virtual void Operation(zx::Ref<Record> eventData) = 0;              \
    };
#include "ScriptApi/UI/EventHandlers.inc"
#undef VELTO_UI_HANDLER

void RegisterEventInterfaces(const char* image);
} // namespace api::ui

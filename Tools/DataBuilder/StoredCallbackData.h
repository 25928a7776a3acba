// Stored kit callbacks for data recipes: an entry naming a target component, a method and its parameters,
// appended to a callback list field of a kit component and written with the component's other fields.
#pragma once

#include <vector>

#include "WidgetKit/Interaction/EventDelegate.h"

class Object;

// One parameter: the named public member of `object`, or `object` itself when `field` is empty.
struct StoredCallbackParameter
{
    Object* object = nullptr;
    const char* field = "";
};

// Appends the entry to `list`; `target` is a script behaviour. Null (logged) when the target is none.
kit::EventDelegate* AddStoredCallback(const zx::Ref<kit::EventDelegate::List>& list, Object& target, const char* method,
                                      const std::vector<StoredCallbackParameter>& parameters = {});

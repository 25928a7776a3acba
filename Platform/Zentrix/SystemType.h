// System.Type objects: the script-visible face of a class.
#pragma once

#include "Platform/Zentrix/Object.h"

namespace zx
{

class SystemType : public Object
{
public:
    Class* GetTypeClass() const { return m_TypeClass; }
    Ref<String> ToString() override;
    // The Type object of a class (made once per class); null for null.
    static SystemType* For(Class* klass);

private:
    Class* m_TypeClass; // native pointer, not a script field
};

} // namespace zx

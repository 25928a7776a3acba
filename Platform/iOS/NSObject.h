// The root of the platform's object classes: what lets a list of objects hold any of them and a caller
// ask which protocol one conforms to (a dynamic cast).
#pragma once

namespace ios
{
class NSObject
{
public:
    virtual ~NSObject() = default;
};
} // namespace ios

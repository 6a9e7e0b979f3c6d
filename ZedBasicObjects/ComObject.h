#pragma once

#include "TevoxBObj10Export.h"

#include <memory>

// Base of every object that can travel as an object reference (Variant, Collection, bag):
// references are counted, as the component model's are.
class TEVOXBOBJ10_EXPORT ComObject
{
public:
    virtual ~ComObject() = default;
};

using ObjectRef = std::shared_ptr<ComObject>;

#pragma once

#include "TevoxBObj10Export.h"

#include "ComObject.h"

#include <QString>

#include <functional>

using ClassFactory = std::function<ObjectRef()>;

// Class identifiers compare without regard to case and with or without braces.
// A later registration of the same identifier replaces the earlier one.
TEVOXBOBJ10_EXPORT void registerClass(const QString& classId, ClassFactory factory);

// Creates an object of the class registered under the identifier; ComError 429 when none is.
TEVOXBOBJ10_EXPORT ObjectRef CreateObject(const QString& classId);

// A static instance in a class's source file registers the class when its library loads.
class TEVOXBOBJ10_EXPORT ClassRegistration
{
public:
    ClassRegistration(const QString& classId, ClassFactory factory);
};

#pragma once

#include "ZedBasicObjects/Variant.h"

#include <QString>

// A bag item as its kind and text: "Integer 1", "Text m2p".
inline QString kindAndText(const Variant& value)
{
    const char* kinds[] = {"Empty", "Null", "Integer", "Long",  "Currency",
                           "Date",  "Text", "Boolean", "Object"};
    return QString::fromLatin1(kinds[int(value.kind())]) + ' ' + value.toText().value_or("?");
}

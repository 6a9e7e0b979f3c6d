#pragma once

#include "TevoxBObj10Export.h"

#include <QString>

#include <stdexcept>

// The component model's error numbers, as callers compare them.
enum ComErrorNumber : long
{
    InvalidArgument = 5, // invalid procedure call or argument
    TypeMismatch = 13,
    FileExists = 58,
    PathAccessError = 75, // path/file access error
    ObjectNotSet = 91,    // object variable not set
    CannotCreateObject = 429,
    DuplicateKey = 457,
    ObjectErrorBase = -2147221504, // vbObjectError: a component's own numbers start here
};

// The error result of a component operation: every event handler catches it at its edge.
class TEVOXBOBJ10_EXPORT ComError : public std::runtime_error
{
public:
    ComError(long number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number),
          m_description(description)
    {
    }

    long number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    long m_number;
    QString m_description;
};

// What a handler edge shows of any error it catches: a component's description, or the text of
// another exception. Handlers catch std::exception, so no error ends the program.
inline QString errorDescription(const std::exception& error)
{
    if (const auto* comError = dynamic_cast<const ComError*>(&error))
        return comError->description();
    return QString::fromLocal8Bit(error.what());
}

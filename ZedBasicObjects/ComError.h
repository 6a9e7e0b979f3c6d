#pragma once

#include <QString>

#include <stdexcept>

// The error result of a component operation: every event handler catches it at its edge.
class ComError : public std::runtime_error
{
public:
    ComError(long number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {
    }

    long number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    long m_number;
    QString m_description;
};

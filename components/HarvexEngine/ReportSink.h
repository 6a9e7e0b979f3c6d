#pragma once

#include <QString>

// Where the parts of a capture send what the user should learn.
class ReportSink
{
public:
    virtual ~ReportSink() = default;
    virtual void message(const QString& text) = 0;
};

#include "ConsoleLine.h"

namespace {

// syslog's numbers, as the journal reads them from the prefix.
int syslogPriority(MessageLevel level)
{
    switch (level) {
    case MessageLevel::Error:
        return 3;
    case MessageLevel::Warning:
        return 4;
    case MessageLevel::Information:
        return 6;
    case MessageLevel::Debug:
        break;
    }
    return 7;
}

QString printable(const QString& text)
{
    QString line = text;
    for (QChar& character : line) {
        if (character.category() == QChar::Other_Control)
            character = u'?';
    }
    return line;
}

// With the offset from UTC, so a line read elsewhere or after a clock change says its time.
QString isoTime(const QDateTime& time)
{
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace

namespace ConsoleLine {

Form formOfEnvironment()
{
    for (const char* name : {"JOURNAL_STREAM", "NOTIFY_SOCKET", "INVOCATION_ID"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return Form::Journal;
    }
    return Form::Terminal;
}

QString text(Form form, const StatusMessage& message, const QDateTime& now)
{
    if (form == Form::Journal)
        return QStringLiteral("<%1>").arg(syslogPriority(message.level)) + printable(message.text);
    return isoTime(message.time.isValid() ? message.time : now) + u' ' + printable(message.text);
}

void print(std::FILE* out, Form form, const StatusMessage& message)
{
    if (std::ferror(out))
        return;
    const QString line = text(form, message, QDateTime::currentDateTime()) + u'\n';
    std::fputs(line.toLocal8Bit().constData(), out);
    std::fflush(out);
}

} // namespace ConsoleLine

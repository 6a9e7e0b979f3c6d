/*
 * Routes Qt's messages through ConsoleLine, using an output and form kept in file-level variables
 * because Qt's handler is a plain function without room for them.
 */
#include "QtMessageLines.h"

#include <QtGlobal>

namespace {

std::FILE* messageOut = stderr;
ConsoleLine::Form messageForm = ConsoleLine::Form::Terminal;

MessageLevel levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return MessageLevel::Debug;
    case QtInfoMsg:
        return MessageLevel::Information;
    case QtWarningMsg:
        return MessageLevel::Warning;
    // A fatal message is printed as an error; Qt ends the program after the handler returns.
    case QtCriticalMsg:
    case QtFatalMsg:
        break;
    }
    return MessageLevel::Error;
}

void printQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    ConsoleLine::print(messageOut, messageForm, {levelOf(type), text, {}});
}

} // namespace

void printQtMessagesAsLines(std::FILE* out, ConsoleLine::Form form)
{
    // Output and form are set before the handler is installed, as Qt may call it from then on.
    messageOut = out;
    messageForm = form;
    qInstallMessageHandler(printQtMessage);
}

#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Finds the texts the program shows its users in its C++ sources: every string literal (adjacent
// literals joined, escapes resolved, comments and character literals skipped) that reads as
// German prose. Captions are noun phrases ("Programm Name", "EPG Titel") and technical strings
// have no words; a message has at least one word in small letters ("Aufnahme beendet",
// "Port %1 ist belegt").
namespace SourceMessages {

struct Literal
{
    int line = 0;
    QString text;
    // The code of the statement before the literal, e.g. "static_assert(ok, ".
    QString statement;
};

// The code from the last statement boundary up to `position`.
inline QString statementBefore(const QString& source, qsizetype position)
{
    qsizetype start = position;
    while (start > 0 && !QStringLiteral(";{}").contains(source[start - 1]))
        --start;
    return source.mid(start, position - start).trimmed();
}

inline QList<Literal> stringLiterals(const QString& source)
{
    QList<Literal> literals;
    qsizetype joinAfter = -1;
    const qsizetype n = source.size();
    qsizetype i = 0;
    const auto skipQuoted = [&](QChar quote, QString* text) {
        ++i;
        while (i < n && source[i] != quote) {
            if (source[i] == '\\' && i + 1 < n) {
                const QChar escaped = source[++i];
                if (text)
                    *text += escaped == 'n' ? QChar('\n') : escaped == 't' ? QChar('\t') : escaped;
            } else if (text) {
                *text += source[i];
            }
            ++i;
        }
        ++i;
    };
    while (i < n) {
        if (source.mid(i, 2) == "//") {
            i = source.indexOf('\n', i);
            if (i < 0)
                break;
        } else if (source.mid(i, 2) == "/*") {
            const qsizetype end = source.indexOf("*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else if (source[i] == '\'') {
            skipQuoted('\'', nullptr);
        } else if (source.mid(i, 3) == "R\"(") {
            const qsizetype end = source.indexOf(")\"", i + 3);
            i = end < 0 ? n : end + 2;
        } else if (source[i] == '"') {
            const qsizetype start = i;
            QString text;
            skipQuoted('"', &text);
            if (joinAfter >= 0 && source.mid(joinAfter, start - joinAfter).trimmed().isEmpty())
                literals.last().text += text;
            else
                literals.append({int(source.left(start).count('\n')) + 1, text,
                                 statementBefore(source, start)});
            joinAfter = i;
            continue;
        } else if (!source[i].isSpace()) {
            joinAfter = -1;
        }
        ++i;
    }
    return literals;
}

// Prose that the compiler reads, never a user.
inline bool forTheCompiler(const Literal& literal)
{
    return literal.statement.startsWith(QLatin1String("static_assert"));
}

inline bool looksLikeMessage(const QString& text)
{
    static const QRegularExpression smallWord(QStringLiteral("^\\p{Ll}{2,}[.,:;!?]?$"));
    const QStringList words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    if (words.size() < 2 || text.isEmpty())
        return false;
    const QChar first = text.front();
    if (!first.isLetter() && first != '%')
        return false;
    for (const QString& word : words) {
        if (smallWord.match(word).hasMatch())
            return true;
    }
    return false;
}

// The message as a pattern: a placeholder (%1 ... %9) stands for any text, a line break for a
// blank.
inline QRegularExpression pattern(const QString& message)
{
    QString expression;
    const QStringList pieces =
        message.simplified().split(QRegularExpression("%[1-9]"), Qt::KeepEmptyParts);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            expression += ".+";
        expression += QRegularExpression::escape(pieces[i]);
    }
    return QRegularExpression(expression);
}

} // namespace SourceMessages

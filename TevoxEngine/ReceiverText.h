#pragma once

#include <QString>

#include <optional>

// Text that comes from the receiver, made fit for use on this PC.
namespace ReceiverText {

// Decodes the five XML entities (&lt; &gt; &amp; &quot; &apos;) and numeric character references
// (&#228; &#xE4;) in one pass; anything else that starts with "&" stays as it is.
QString decodeReferences(const QString& text);

// One line for a console or a log: control characters (line breaks, escapes, NUL) become "?".
QString oneLine(const QString& text);

// Whether an EPG answer says that the receiver has no text for the programme: an empty one (as
// later servers send), or the word "error" of old firmware for an event it does not know.
bool isNoEpgAnswer(const QString& answer);

// An EPG answer's title, genre and description, each with its line end: the first two lines and
// everything after them.
struct EpgText
{
    QString title;
    QString genre;
    QString description;
};
// Nothing when the answer has fewer than three line ends: the receiver sent no complete text.
std::optional<EpgText> epgTextOf(const QString& answer);

} // namespace ReceiverText

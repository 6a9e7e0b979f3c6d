#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The pieces today's firmware builds its plain answers from. Each reader takes the firmware's
// exact form or nothing, so an answer from another server, cut off or garbled, is never taken
// for one.
namespace AnswerFields {

// The lines of a list answer: each line ends with LF, and the list may close with the CRLF the
// firmware's result calls add. A body whose last line has no end was cut off: nothing.
std::optional<QList<QByteArrayView>> listLines(QByteArrayView body);

// A list answer whose every line `item` reads; nothing when one line does not read.
template <class Item>
std::optional<QList<Item>> listOf(QByteArrayView body,
                                  std::optional<Item> (*item)(QByteArrayView line))
{
    const auto lines = listLines(body);
    if (!lines)
        return std::nullopt;
    QList<Item> items;
    items.reserve(lines->size());
    for (const QByteArrayView line : *lines) {
        auto read = item(line);
        if (!read)
            return std::nullopt;
        items.append(std::move(*read));
    }
    return items;
}

// A 64-bit channel id as the firmware prints it: lower-case hex, no "0x", 1 to 16 digits.
std::optional<quint64> hexNumber(QByteArrayView text);
// A decimal number of at most 64 bits (event ids, epoch seconds, durations).
std::optional<quint64> decimalNumber(QByteArrayView text);

// The text before and after the first blank; nothing without a blank.
std::optional<std::pair<QByteArrayView, QByteArrayView>> splitAtBlank(QByteArrayView line);

// An answer of one of two words: true for `yes`, false for `no`, nothing for anything else.
std::optional<bool> eitherWord(QByteArrayView body, QByteArrayView yes, QByteArrayView no);

// A text of the receiver (names, titles, EPG texts) from UTF-8; bytes that are not UTF-8 become
// replacement characters.
QString receiverText(QByteArrayView bytes);

} // namespace AnswerFields

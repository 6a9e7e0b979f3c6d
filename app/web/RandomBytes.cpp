/*
 * Draws whole 32-bit words and copies out the first bytes: 5 bytes take 2 words.
 */
#include "RandomBytes.h"

#include <QList>
#include <QRandomGenerator>

QByteArray randomBytes(int count)
{
    QList<quint32> words((count + 3) / 4);
    QRandomGenerator::system()->generate(words.begin(), words.end());
    return QByteArray(reinterpret_cast<const char*>(words.constData()), count);
}

/*
 * Makes and checks the stored form of a password. Both directions go through derive, so they share
 * algorithm and key length, while the count and the salt are read back from the stored text. Text
 * that does not parse counts as no match.
 */
#include "WebPassword.h"

#include "RandomBytes.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QStringList>

namespace WebPassword {

namespace {

constexpr auto Algorithm = QCryptographicHash::Sha256;
constexpr int HashBytes = 32;
constexpr int SaltBytes = 16;
// A stored count beyond this is not ours: a login would hang on it.
constexpr int MostIterations = 10000000;
const QString Scheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(Algorithm, password.toUtf8(), salt, iterations,
                                              HashBytes);
}

// Compares every byte whatever the first difference, so the time taken tells nothing.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // XOR leaves bits set where two bytes differ and OR keeps them, so zero at the end means that
    // all bytes were equal.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QString hash(const QString& password, int iterations)
{
    // The fresh salt gives the same password a different text each time, so stored texts cannot be
    // compared with each other.
    const QByteArray salt = randomBytes(SaltBytes);
    return QStringList{Scheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, iterations).toBase64())}
        .join(u'$');
}

bool matches(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(u'$');
    // Base64 has no '$', so a well-formed text splits into exactly four parts.
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool number = false;
    const int iterations = parts[1].toInt(&number);
    if (!number || iterations < 1 || iterations > MostIterations)
        return false;
    // A stray character makes the decoding fail instead of being skipped, as plain fromBase64
    // would do.
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto expected = QByteArray::fromBase64Encoding(parts[3].toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !expected || expected.decoded.size() != HashBytes)
        return false;
    return sameBytes(derive(password, salt.decoded, iterations), expected.decoded);
}

} // namespace WebPassword

#pragma once

#include <QString>

// The web page's password as the settings keep it: a salted PBKDF2 hash (SHA-256), never the
// password itself. Stored as "pbkdf2-sha256$<iterations>$<salt>$<hash>", salt and hash in
// Base64, so a stronger count later still reads older hashes.
namespace WebPassword {

// Enough to slow a guesser down, few enough for a login on a small NAS.
constexpr int Iterations = 100000;

QString hash(const QString& password, int iterations = Iterations);
// Whether `password` is the one `stored` was made from; false for a stored text of another form.
bool matches(const QString& password, const QString& stored);

} // namespace WebPassword

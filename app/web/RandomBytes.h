#pragma once

#include <QByteArray>

// `count` bytes from the system's cryptographic source: salts, session ids, CSRF tokens.
QByteArray randomBytes(int count);

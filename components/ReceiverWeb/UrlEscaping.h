#pragma once

#include <QByteArray>
#include <QString>

// The URL as it may stand in a request line: characters a URL cannot carry (blanks above all,
// as the receiver's web server cuts a request line at a raw blank) are percent-encoded from
// UTF-8; characters a URL may carry, '%' of existing escapes included, stay as they are.
QByteArray escapeUrl(const QString& url);

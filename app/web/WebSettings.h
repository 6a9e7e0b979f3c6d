#pragma once

#include <QString>

class clsZedParameterBag;

// The web page's settings as the server takes them.
struct WebSettings
{
    bool enabled = false;
    QString address;
    quint16 port = 0;
    // The password's salted hash; empty: no password, this machine only.
    QString passwordHash;

    static WebSettings from(const clsZedParameterBag& settings);
    // Where this machine's browser finds the page: the address, or 127.0.0.1 for every
    // interface.
    QString pageUrl() const;
};

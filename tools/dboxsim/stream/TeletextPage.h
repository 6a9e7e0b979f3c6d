#pragma once

#include <QByteArray>

// The PES data of one teletext PES packet as DVB carries it (data identifier 0x10): the header
// and first row of page 100, stuffed so that with the 45-byte PES header it fills exactly one TS
// packet.
QByteArray teletextPesData();

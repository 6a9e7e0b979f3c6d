#pragma once

#include "Programme.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>

// How the simulated receiver's web server behaves: one of the firmware generations, told apart by
// the answer to "/control/info?httpdversion".
struct Firmware
{
    // "1": nhttpd up to 2002-08 ("/control/popup"); "2": nhttpd 2002-09 to 2004-02
    // ("/control/message"); "3": the later servers, here yhttpd of the 3.x images.
    char generation = '3';
    std::optional<QByteArray> httpdVersionAnswer; // instead of the bare generation digit
    bool headerlessInfo = false; // "/control/info" without a header, as nhttpd 2003 to 2006 sent it
    bool emptyInfo = false;      // "/control/info" answers with an empty body
    std::optional<QDateTime> clock; // a fixed receiver clock; the PC's clock when unset
};

// The complete answer (header and body, byte for byte) to a GET of `target` (path and query as
// in the request line).
QByteArray controlAnswer(const QByteArray& target, const Firmware& firmware,
                         const Programme& programme);

#pragma once

#include "ReceiverData.h"
#include "ReceiverWebExport.h"

#include <QByteArrayView>

#include <optional>

// "/control/info": one line, the firmware's name and version ("Tuxbox-Neutrino 2026.7.53\n"), or
// the dBox2's name alone ("Neutrino\n"). Nothing for a body without its line end, of more lines,
// or too long for a name.
class RECEIVERWEB_EXPORT BoxInfoAnswer
{
public:
    static std::optional<BoxInfo> read(QByteArrayView body);
};

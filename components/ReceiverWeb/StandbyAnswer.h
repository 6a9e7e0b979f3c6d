#pragma once

#include "ReceiverData.h"
#include "ReceiverWebExport.h"

#include <QByteArrayView>

#include <optional>

// "/control/standby": "on\r\n" in standby, "off\r\n" else; true in standby.
class RECEIVERWEB_EXPORT StandbyAnswer
{
public:
    static std::optional<bool> read(QByteArrayView body);
};

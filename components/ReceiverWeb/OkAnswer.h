#pragma once

#include "ReceiverData.h"
#include "ReceiverWebExport.h"

#include <QByteArrayView>

#include <optional>

// The answer of a call that does something ("/control/zapto?<id>"): "ok" or "error", without a
// line end; true for "ok".
class RECEIVERWEB_EXPORT OkAnswer
{
public:
    static std::optional<bool> read(QByteArrayView body);
};

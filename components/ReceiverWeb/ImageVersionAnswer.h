#pragma once

#include "ReceiverData.h"
#include "ReceiverWebExport.h"

#include <QByteArrayView>

#include <optional>

// "/control/info?version": the image's "/.version", "key=value" lines whose content each image
// chooses; any body reads, what is not there stays empty.
class RECEIVERWEB_EXPORT ImageVersionAnswer
{
public:
    static ImageVersion read(QByteArrayView body);
};

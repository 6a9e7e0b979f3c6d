#pragma once

#include "Programme.h"

#include <QByteArray>

// The receiver's commands to its recording server, byte for byte as its firmware (2004-07 to
// 2009) builds them: UTF-8, LF line ends, TAB indentation, values XML-escaped.
QByteArray recordCommand(const Programme& programme);
// Stop carries no programme: channel "unknown", title "not available", ids 0; the PIDs still
// describe the tuned service.
QByteArray stopCommand(const Programme& programme);

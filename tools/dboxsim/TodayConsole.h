#pragma once

#include "Guide.h"
#include "TodayReceiver.h"

#include <QString>

#include <memory>

class ControlServer;
class StreamServer;
struct SimOptions;

// Today's receiver as the simulator plays it.
struct TodaySimulation
{
    std::shared_ptr<TodayReceiver> receiver;
    Guide guide;
};

// Runs a console line of today's receiver: "standby on|off", "power off|on" (off: neither the
// HTTP nor the stream port answers, running streams are cut), "tuners N", "zap <channel id>",
// "move-event <event id> <minutes>", "box-record <channel id>|off" (the box's own recording, which
// ends the channel's streams). Each answers "done <line>" or "error: <what is wrong>".
// False when the line is none of these.
bool runTodayCommand(const QString& line, TodaySimulation& today, const SimOptions& options,
                     ControlServer& control, StreamServer* stream);

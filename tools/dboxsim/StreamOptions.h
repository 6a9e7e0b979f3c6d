#pragma once

#include "Lineup.h"
#include "Programme.h"
#include "tools/dboxsim/stream/StreamServerOptions.h"

#include <QCommandLineParser>
#include <QHostAddress>

#include <optional>

// The command-line options of the TS stream server.
void addStreamOptions(QCommandLineParser& parser);

// The stream server's options when --stream was given: on the receiver's address, streaming the
// programme's video PID and every audio PID (AC3 for those named " (AC3)"); `hd`: the HD
// channel's stream (see setHdStream). Sets `error` when an option is wrong.
std::optional<StreamServerOptions> readStreamOptions(const QCommandLineParser& parser,
                                                     const QHostAddress& address,
                                                     const Programme& programme, bool hd,
                                                     QString& error);

// The streams of today's receiver's channels: SD and radio channels as `sd` (radio without its
// video), HD channels as `hd`, each with its own service id.
QList<StreamServerOptions> channelStreams(const Lineup& lineup, const StreamServerOptions& sd,
                                          const StreamServerOptions& hd);

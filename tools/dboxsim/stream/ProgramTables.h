#pragma once

#include "StreamServerOptions.h"

#include <QByteArray>

// The synthesized programme's PSI as a receiver forwards it, each table one section in one
// 188-byte packet (continuity counter 0).
namespace ProgramTables {

// The PAT: this programme's PMT among other programmes of the transponder and the NIT.
QByteArray patPacket(const StreamServerOptions& options);
// The PMT with the languages and the descriptors of DVB; `changed`: the later version, which
// also lists the added audio track.
QByteArray pmtPacket(const StreamServerOptions& options, bool changed);
// Puts this PAT and (unchanged) PMT in place of every PAT and PMT packet of `segment`.
void replaceTables(QByteArray& segment, const StreamServerOptions& options);

} // namespace ProgramTables

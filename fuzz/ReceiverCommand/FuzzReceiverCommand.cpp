// The receiver's command port: whatever bytes a connection brings, read as the listener reads
// them, and the programme of a record command on to the names of its files.
#include "TevoxEngine/ReceiverCommand.h"
#include "TevoxEngine/RecordingNames.h"
#include "ZedBasicObjects/ComError.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The listener stops reading at the limit.
    const auto length = std::min(qsizetype(size), ReceiverCommand::MaxBytes);
    const QByteArray received =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), length);
    ReceiverCommand::isComplete(received);
    const QString text = ReceiverCommand::decode(received);
    ReceiverCommand::kindOf(text);
    ReceiverCommand::shortened(text.simplified());
    // Every text, not only one that reads as a record command: its fields are read by marks.
    try {
        const Programme programme = ReceiverCommand::programmeOf(text);
        programme.videoPidText();
        programme.audioPidsText();
        const QDateTime when(QDate(2009, 12, 24), QTime(20, 15));
        RecordingNames::baseName(programme.epgTitle, programme.channelName, when);
    } catch (const ComError&) {
        // A broken element or a PID that is no number: the command is refused.
    }
    return 0;
}

/*
 * Runs one typed console line against the simulated receiver, its guide and the two servers. The
 * line is split into words, and a command counts as recognised only when its name and its number
 * of words fit; otherwise the caller gets false and nothing is printed. A recognised command
 * either acts or fills an error text, and one common print at the end reports which. The stream
 * server is optional, so each use of it is guarded by a null check.
 */
#include "TodayConsole.h"

#include "Console.h"
#include "ControlServer.h"
#include "SimOptions.h"
#include "tools/dboxsim/stream/StreamServer.h"

namespace {

// Both ports go, as with the power switch; returns what failed.
QString switchPower(bool on, const SimOptions& options, ControlServer& control,
                    StreamServer* stream)
{
    if (!on) {
        control.close();
        if (stream)
            stream->setListening(false);
        return {};
    }
    // The control port comes first, and a failure there returns before the stream server is
    // touched. If only the stream fails, the control port stays open although the command reports
    // an error.
    if (!control.listen(options.address, options.httpPort))
        return QStringLiteral("cannot listen again: ") + control.errorString();
    if (stream && !stream->setListening(true))
        return QStringLiteral("cannot stream again: ") + stream->errorString();
    return {};
}

// "on" or "off" as a switch; nullopt for anything else.
std::optional<bool> onOff(const QString& word)
{
    if (word == u"on" || word == u"off")
        return word == u"on";
    return std::nullopt;
}

} // namespace

bool runTodayCommand(const QString& line, TodaySimulation& today, const SimOptions& options,
                     ControlServer& control, StreamServer* stream)
{
    // Runs of blanks collapse, so "  zap   1f " becomes "zap 1f", which is also how the done line
    // repeats it. A blank line gives no words; value() then returns an empty string, which matches
    // no command.
    const QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
    const QString name = words.value(0);
    const std::optional<bool> on = onOff(words.value(1));
    bool ok = false;
    QString error;
    if (name == u"standby" && words.size() == 2 && on) {
        today.receiver->setStandby(*on);
    } else if (name == u"power" && words.size() == 2 && on) {
        error = switchPower(*on, options, control, stream);
    } else if (name == u"tuners" && words.size() == 2) {
        const int tuners = words[1].toInt(&ok);
        // A recognised command with a bad value still returns true: "tuners 0" prints an error,
        // while "tuners" alone has the wrong number of words and returns false.
        if (ok && tuners >= 1)
            today.receiver->setTuners(tuners);
        else
            error = QStringLiteral("tuners wants a count of at least 1");
    } else if (name == u"zap" && words.size() == 2) {
        if (!today.receiver->zap(words[1].toULongLong(&ok, 16)) || !ok)
            error = QStringLiteral("no channel has the id ") + words[1];
    } else if (name == u"move-event" && words.size() == 3) {
        // Event ids are read in decimal, unlike the hexadecimal channel ids of zap and box-record.
        const quint64 event = words[1].toULongLong(&ok);
        bool minutesOk = false;
        const int minutes = words[2].toInt(&minutesOk);
        if (!ok || !minutesOk)
            error = QStringLiteral("move-event wants an event id and minutes, in decimal");
        else if (!today.guide.move(event, minutes))
            error = QStringLiteral("no event has the id ") + words[1];
    } else if (name == u"box-record" && words.size() == 2) {
        const std::optional<quint64> id =
            words[1] == u"off" ? std::nullopt : std::optional(words[1].toULongLong(&ok, 16));
        const std::optional<int> channel = today.receiver->setBoxRecording(id);
        // The recording is set before the streams are ended, so open() already refuses the channel
        // once its last stream has gone. Without a stream server there is nothing to end, and the
        // command still succeeds. "off" leaves both id and channel empty, which is no error.
        if (channel && stream)
            stream->endChannel(*channel);
        else if (id && !channel)
            error = QStringLiteral("no channel has the id ") + words[1];
    } else {
        return false;
    }
    printLine(error.isEmpty() ? QStringLiteral("done ") + words.join(u' ')
                              : QStringLiteral("error: ") + error);
    return true;
}

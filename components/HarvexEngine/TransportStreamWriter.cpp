#include "TransportStreamWriter.h"

#include "CaptureTexts.h"
#include "PesHeader.h"
#include "RandomAccessPoint.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Where a receiver sends no PMT, ours goes on a PID no broadcast uses for streams.
constexpr int OwnPmtPid = 0x1FF0;
constexpr int OwnProgramNumber = 1;
// Our own tables are repeated about every 0.2 s of an HD broadcast, as broadcasters do.
constexpr qint64 TablesEvery = 2000;
// A video PES whose first picture has not begun within this much is no random access point.
constexpr qsizetype MaxScanBytes = 512 * 1024;
// Without a random access point for this long the recording begins at the next PES anyway:
// far more than the longest GOP of an HD broadcast.
constexpr qint64 MaxDroppedBytes = 32 * 1024 * 1024;

} // namespace

TransportStreamWriter::TransportStreamWriter(const QString& path, qint64 splitBytes, int videoPid,
                                             const StreamSurvey& survey, ReportSink& reports)
    : m_splitBytes(splitBytes), m_videoPid(videoPid), m_survey(survey), m_reports(reports),
      m_parts(path, reports), m_splitting(splitBytes > 0)
{
}

TransportStreamWriter::~TransportStreamWriter() = default;

void TransportStreamWriter::create()
{
    m_parts.createFirst();
}

void TransportStreamWriter::packet(const TsPacket& packet)
{
    if (m_failed || m_finished || !m_parts.current())
        return;
    const int pid = packet.pid();
    if (pid == PsiTables::PatPid) {
        // The receiver's PAT may list other programmes: ours takes its place.
        if (m_started && m_hold == Hold::None)
            writeTables();
        return;
    }
    if (!m_survey.belongs(pid) && !(m_survey.hasReceiverPmt() && pid == m_survey.pmtPid()))
        return;
    const bool leads = packet.unitStart() &&
                       (m_videoPid != 0 ? pid == m_videoPid : m_survey.belongs(pid)) &&
                       pid != m_survey.pmtPid();
    if (m_hold != Hold::None) {
        if (leads && (pid == m_videoPid || m_startAnywhere)) {
            // The held PES ended without a verdict: it is no random access point.
            m_videoStart.clear();
            decide();
        }
        if (m_hold != Hold::None) {
            hold(packet);
            return;
        }
    }
    if (!m_started) {
        if (leads || (m_startAnywhere && packet.unitStart()))
            startHolding(Hold::ForStart, packet);
        else
            m_droppedBytes += TsPacket::Size;
        if (!m_startAnywhere && m_droppedBytes > MaxDroppedBytes) {
            m_startAnywhere = true;
            m_reports.message(CaptureTexts::noRandomAccess(m_videoPid));
        }
        return;
    }
    if (leads && m_splitting && file().size() >= m_splitBytes) {
        startHolding(Hold::ForCut, packet);
        return;
    }
    if (m_survey.changes() != m_changesReported)
        reportStreams();
    if (!m_survey.hasReceiverPmt() &&
        (m_survey.changes() != m_tablesWritten || m_packetsSinceTables >= TablesEvery))
        writeTables();
    writePacket(reinterpret_cast<const char*>(packet.bytes()));
}

void TransportStreamWriter::startHolding(Hold why, const TsPacket& packet)
{
    m_hold = why;
    m_held.clear();
    m_videoStart.clear();
    hold(packet);
}

void TransportStreamWriter::hold(const TsPacket& packet)
{
    m_held.append(reinterpret_cast<const char*>(packet.bytes()), TsPacket::Size);
    if (packet.pid() == m_videoPid && packet.payloadSize() > 0) {
        const auto* payload = reinterpret_cast<const char*>(packet.payload());
        int skip = 0;
        PesHeader header;
        if (packet.unitStart() && header.parse(packet.payload(), packet.payloadSize()))
            skip = header.headerLength;
        m_videoStart.append(payload + skip, packet.payloadSize() - skip);
    }
    decide();
}

void TransportStreamWriter::decide()
{
    RandomAccess verdict = RandomAccess::Yes;
    if (m_videoPid != 0 && !m_startAnywhere) {
        const TsCodec codec = m_survey.codecOf(m_videoPid);
        verdict =
            codec == TsCodec::Unknown ? RandomAccess::NeedMore : randomAccess(codec, m_videoStart);
        // Cut off before a verdict (the next PES began, or too much without a picture).
        if (verdict == RandomAccess::NeedMore &&
            (m_videoStart.isEmpty() || m_videoStart.size() > MaxScanBytes))
            verdict = RandomAccess::No;
    }
    if (verdict == RandomAccess::NeedMore)
        return;
    if (verdict == RandomAccess::Yes) {
        beginPart();
    } else if (m_hold == Hold::ForStart) {
        m_droppedBytes += m_held.size();
    } else {
        writeHeld();
    }
    m_hold = Hold::None;
    m_held.clear();
    m_videoStart.clear();
}

void TransportStreamWriter::beginPart()
{
    if (m_hold == Hold::ForCut && !openNextPart()) {
        writeHeld();
        return;
    }
    if (m_failed)
        return;
    m_started = true;
    reportStreams();
    writeTables();
    writeHeld();
}

// Each stream once, when the recording begins or when it is told apart later.
void TransportStreamWriter::reportStreams()
{
    m_changesReported = m_survey.changes();
    for (const TsStream& stream : m_survey.streams()) {
        if (!m_reportedPids.contains(stream.pid)) {
            m_reportedPids.insert(stream.pid);
            m_reports.message(CaptureTexts::streamFound(stream.pid, m_survey.describe(stream)));
        }
    }
}

void TransportStreamWriter::writeHeld()
{
    for (qsizetype at = 0; at + TsPacket::Size <= m_held.size() && !m_failed; at += TsPacket::Size)
        writePacket(m_held.constData() + at);
}

void TransportStreamWriter::writeTables()
{
    if (!m_survey.hasReceiverPmt()) {
        writeOwnTables();
    } else {
        // The receiver's PMT as it sent it; the PAT names only this programme (version 1: the
        // PMT PID differs from one of ours written before it arrived).
        writeBytes(
            PsiTables::packets(PsiTables::makePat(m_survey.programNumber(), m_survey.pmtPid(), 1),
                               PsiTables::PatPid, m_patCounter));
        if (m_tablesWritten < 0 || m_hold != Hold::None)
            writeBytes(m_survey.pmtPackets());
    }
    m_tablesWritten = m_survey.changes();
    m_packetsSinceTables = 0;
}

void TransportStreamWriter::writeOwnTables()
{
    const QList<TsStream> streams = m_survey.streams();
    if (m_tablesWritten >= 0 && m_survey.changes() != m_tablesWritten)
        m_ownPmtVersion = (m_ownPmtVersion + 1) & 0x1F;
    const int pcrPid = m_videoPid != 0 ? m_videoPid : streams.value(0).pid;
    writeBytes(PsiTables::packets(PsiTables::makePat(OwnProgramNumber, OwnPmtPid, 0),
                                  PsiTables::PatPid, m_patCounter));
    writeBytes(
        PsiTables::packets(PsiTables::makePmt(OwnProgramNumber, m_ownPmtVersion, pcrPid, streams),
                           OwnPmtPid, m_pmtCounter));
}

void TransportStreamWriter::writePacket(const char* bytes)
{
    // Every other PID from its first PES on: a decoder ignores nothing it was given.
    const TsPacket packet(reinterpret_cast<const std::uint8_t*>(bytes));
    if (!m_begunPids.test(packet.pid())) {
        if (!packet.unitStart())
            return;
        m_begunPids.set(packet.pid());
    }
    if (packet.unitStart() && packet.pid() == timedPid()) {
        m_pictureStart = file().size();
        time(packet);
    }
    writeBytes(QByteArray::fromRawData(bytes, TsPacket::Size));
}

int TransportStreamWriter::timedPid() const
{
    return m_videoPid != 0 ? m_videoPid : m_survey.streams().value(0).pid;
}

void TransportStreamWriter::time(const TsPacket& packet)
{
    PesHeader header;
    if (!header.parse(packet.payload(), packet.payloadSize()) || !header.hasPts)
        return;
    // 33 bits: a later time that looks earlier has wrapped.
    constexpr std::int64_t Wrap = std::int64_t(1) << 33;
    std::int64_t pts = header.pts;
    if (m_firstPts && pts < m_lastPts - Wrap / 2)
        pts += Wrap;
    m_firstPts = std::min(m_firstPts.value_or(pts), pts);
    m_lastPts = std::max(m_lastPts, pts);
}

void TransportStreamWriter::writeBytes(const QByteArray& bytes)
{
    if (m_failed)
        return;
    m_packetsSinceTables += bytes.size() / TsPacket::Size;
    if (!file().write(bytes.constData(), bytes.size()))
        stopWriting();
}

bool TransportStreamWriter::openNextPart()
{
    auto next = m_parts.createNext();
    if (!next) {
        m_splitting = false;
        return false;
    }
    if (!m_parts.moveTo(std::move(next))) {
        stopWriting();
        return false;
    }
    m_pictureStart = 0;
    return true;
}

void TransportStreamWriter::stopWriting()
{
    m_failed = true;
    file().close();
    // The file ends before the picture the failure cut, so that its last picture decodes.
    const QString path = file().path();
    if (m_pictureStart > 0 && m_pictureStart < QFileInfo(path).size())
        QFile::resize(path, m_pictureStart);
    m_parts.endedOnError();
    m_reports.message(CaptureTexts::writeFailed(path, file().errorString()));
}

void TransportStreamWriter::flush()
{
    if (!m_failed && m_parts.current() && !file().flush())
        stopWriting();
}

void TransportStreamWriter::finish()
{
    if (!m_parts.current() || m_failed || m_finished)
        return;
    m_finished = true;
    if (m_hold == Hold::ForCut)
        writeHeld(); // too little for a part of its own
    m_hold = Hold::None;
    if (!m_started) {
        m_reports.message(CaptureTexts::noDataReceived(file().path()));
        m_parts.discardCurrent();
        return;
    }
    for (int pid : m_survey.requested())
        if (!m_begunPids.test(pid))
            m_reports.message(CaptureTexts::pidNotRecorded(pid));
    file().close();
    if (file().failed())
        stopWriting();
}

qint64 TransportStreamWriter::bytesWritten() const
{
    return m_parts.bytesWritten();
}

QStringList TransportStreamWriter::files() const
{
    return m_parts.files();
}

QString TransportStreamWriter::stateText() const
{
    return m_parts.stateText(m_started);
}

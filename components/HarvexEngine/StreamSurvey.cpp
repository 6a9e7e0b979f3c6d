/*
 * Learns from each packet which streams the programme has. push sends table packets to readPat and
 * readPmt, and the PES starts of PIDs still unknown to identify. A PMT that concerns this
 * programme goes through takePmt, which replaces the set of PIDs that belong. Both ways end in
 * known, which stores the stream and sets up its details reader. Changes that callers may need to
 * act on raise one counter they can compare.
 */
#include "StreamSurvey.h"

#include "PesHeader.h"

#include <algorithm>

StreamSurvey::StreamSurvey(const QList<int>& requestedPids) : m_requested(requestedPids)
{
    for (int pid : m_requested)
        m_belongs.set(pid);
}

void StreamSurvey::push(const TsPacket& packet)
{
    const int pid = packet.pid();
    if (pid == PsiTables::PatPid)
        readPat(packet);
    else if (m_isPmtPid.test(pid))
        readPmt(packet);
    else if (packet.unitStart() && codecOf(pid) == TsCodec::Unknown && belongs(pid))
        identify(packet);
    // Comes after identification, so the packet that tells a stream apart is also the first its
    // details reader gets.
    if (m_detailsPending)
        readDetails(packet);
}

void StreamSurvey::readDetails(const TsPacket& packet)
{
    const auto details = m_details.find(packet.pid());
    if (details == m_details.end() || details->second->done())
        return;
    details->second->push(packet);
    // Once every reader is done, push skips this lookup for each packet until known adds an
    // unfinished one.
    m_detailsPending = std::any_of(m_details.cbegin(), m_details.cend(),
                                   [](const auto& entry) { return !entry.second->done(); });
}

QString StreamSurvey::describe(const TsStream& stream) const
{
    QString text = codecName(stream.codec);
    const auto details = m_details.find(stream.pid);
    if (details != m_details.end() && !details->second->text().isEmpty())
        text += ' ' + details->second->text();
    if (!stream.language.isEmpty())
        text += QStringLiteral(" (%1)").arg(stream.language);
    return text;
}

void StreamSurvey::readPat(const TsPacket& packet)
{
    const auto section = m_patReader.push(packet);
    if (!section)
        return;
    for (const PsiTables::PatEntry& entry : PsiTables::readPat(*section)) {
        // A repeated PAT must not replace a reader in the middle of a section, so an existing
        // entry stays.
        m_pmtReaders.try_emplace(entry.pmtPid);
        m_isPmtPid.set(entry.pmtPid);
    }
}

void StreamSurvey::readPmt(const TsPacket& packet)
{
    PmtReader& reader = m_pmtReaders[packet.pid()];
    const auto* bytes = reinterpret_cast<const char*>(packet.bytes());
    if (packet.unitStart())
        reader.packets.clear();
    reader.packets.append(bytes, TsPacket::Size);
    const auto section = reader.sections.push(packet);
    if (!section)
        return;
    const auto pmt = PsiTables::readPmt(*section);
    if (!pmt)
        return;
    // Ours when it lists a PID asked for; a receiver sends other programmes' tables too.
    bool ours = packet.pid() == m_pmtPid;
    for (const TsStream& stream : pmt->streams)
        ours |= m_requested.contains(stream.pid);
    if (!ours)
        return;
    // A repeat with the same PID and version only refreshes the stored packets; the initial
    // version of -1 matches no real one.
    const bool changed = packet.pid() != m_pmtPid || pmt->version != m_pmtVersion;
    m_pmtPackets = reader.packets;
    if (changed)
        takePmt(packet.pid(), *pmt);
}

void StreamSurvey::takePmt(int pid, const PsiTables::Pmt& pmt)
{
    m_pmtPid = pid;
    m_programNumber = pmt.programNumber;
    m_pcrPid = pmt.pcrPid;
    m_pmtVersion = pmt.version;
    m_pmtOrder.clear();
    // PIDs only the previous PMT listed drop out here, while those asked for stay even if the new
    // PMT lacks them.
    m_belongs.reset();
    for (int requested : m_requested)
        m_belongs.set(requested);
    // PID 0 carries the PAT and 0x1FFF means that the programme has no PCR.
    if (m_pcrPid != 0 && m_pcrPid != 0x1FFF)
        m_belongs.set(m_pcrPid);
    for (const TsStream& stream : pmt.streams) {
        m_pmtOrder.append(stream.pid);
        m_belongs.set(stream.pid);
        if (stream.codec != TsCodec::Unknown)
            known(stream.pid, stream.codec, stream.language);
    }
    ++m_changes;
}

void StreamSurvey::identify(const TsPacket& packet)
{
    PesHeader header;
    if (!header.parse(packet.payload(), packet.payloadSize()))
        return;
    const TsCodec codec = codecOfPes(header.streamId, packet.payload() + header.headerLength,
                                     packet.payloadSize() - header.headerLength);
    if (codec != TsCodec::Unknown)
        known(packet.pid(), codec, QString());
}

void StreamSurvey::known(int pid, TsCodec codec, const QString& language)
{
    const TsStream stream{pid, codec, language};
    if (m_streams.value(pid) == stream)
        return;
    // A new language alone keeps the details read so far; only another codec starts them afresh.
    if (m_streams.value(pid).codec != codec) {
        m_details[pid] = std::make_unique<StreamDetails>(codec);
        m_detailsPending |= !m_details[pid]->done();
    }
    m_streams.insert(pid, stream);
    ++m_changes;
}

TsCodec StreamSurvey::codecOf(int pid) const
{
    return m_streams.value(pid).codec;
}

bool StreamSurvey::allKnown() const
{
    for (int pid : m_requested)
        if (codecOf(pid) == TsCodec::Unknown)
            return false;
    return true;
}

QList<TsStream> StreamSurvey::streams() const
{
    QList<TsStream> found;
    // With 100 and 200 asked for and a PMT listing 200 and 300, the order is 100, 200, 300; PIDs
    // not told apart yet are then left out.
    QList<int> order = m_requested;
    for (int pid : m_pmtOrder)
        if (!order.contains(pid))
            order.append(pid);
    for (int pid : order)
        if (m_streams.contains(pid))
            found.append(m_streams.value(pid));
    return found;
}

bool StreamSurvey::belongs(int pid) const
{
    return m_belongs.test(pid);
}

#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

// Joins the TS payloads of one PID into units: a PES with a PTS and the PES without one that
// follow it (a large picture may be split so). A unit is handed out when the next one begins;
// one that lost a packet is dropped whole, and the next unit carries `afterLoss`.
class PesAssembler
{
public:
    struct Unit
    {
        int streamId = 0;
        std::int64_t pts = 0; // 33-bit values as sent
        std::int64_t dts = 0;
        QByteArray payload;
        bool afterLoss = false;
    };

    // The payload of one TS packet; `lost`: packets were lost right before it.
    std::optional<Unit> push(const std::uint8_t* payload, int size, bool unitStart, bool lost);
    // The unit in progress, when it is known to be complete (its PES had a length and got it all).
    std::optional<Unit> takeComplete();
    // A new connection: what is in progress belongs to the old one.
    void restart();
    // Gives back the bytes of a handed-out unit for the next one: no allocation per unit.
    void recycle(QByteArray&& payload);

private:
    void append(const std::uint8_t* data, int size);
    void lose();
    Unit takeUnit();

    Unit m_unit;
    qsizetype m_filled = 0; // bytes of m_unit.payload that belong to the unit
    QByteArray m_spare;
    bool m_collecting = false;
    bool m_lossPending = false;
    std::int64_t m_pesRemaining = -1; // -1: length not given
};

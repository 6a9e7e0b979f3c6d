#include "TrayToolTip.h"

QString trayToolTip(const QString& state, const QString& freeSpace, int room)
{
    const QString sentence = state.left(room);
    if (freeSpace.isEmpty())
        return sentence;
    // The space comes before the time it lasts: "41,5 GB, noch 41 h".
    for (const QString& free : {freeSpace, freeSpace.section(QStringLiteral(", "), 0, 0)}) {
        const QString line = QStringLiteral("\nFrei: ") + free;
        if (sentence.size() + line.size() <= room)
            return sentence + line;
    }
    return sentence;
}

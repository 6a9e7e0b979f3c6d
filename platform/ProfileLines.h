#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The lines of an INI file as the Windows profile functions see them, with their byte positions
// so that a write can change one line and leave every other byte alone.
struct ProfileLine
{
    enum class Kind
    {
        Other,
        Comment,
        Section,
        Entry
    };

    Kind kind = Kind::Other;
    qsizetype start = 0; // first byte of the line
    qsizetype end = 0;   // end of its text, before the line break
    qsizetype next = 0;  // first byte of the following line
    QString name;        // section name or key, trimmed
    QString value;       // entry value, trimmed, outer quotes removed
};

// Lines end at CR, LF or CRLF; the last line may have no line break.
QList<ProfileLine> splitProfileLines(const QByteArray& bytes);

// Lines [header, end) of a section; header is the index of its header line.
struct ProfileSection
{
    qsizetype header = 0;
    qsizetype end = 0;
};

// Only the first section of a name counts, and in it only the first entry of a key.
std::optional<ProfileSection> findProfileSection(const QList<ProfileLine>& lines,
                                                 const QString& name);
std::optional<qsizetype> findProfileEntry(const QList<ProfileLine>& lines,
                                          const ProfileSection& section, const QString& key);

// Section and key names as callers pass them: surrounding spaces are ignored, tabs are not.
QString profileNameArgument(const QString& name);
bool sameProfileName(const QString& a, const QString& b);

#pragma once

#include "app/core/encoder/D2SSettingsTable.h"

#include <QList>
#include <QString>

#include <utility>

// The two files of the D2S folder that keep the encoder pages' values: the project and the
// settings copy. Reads go to the files at once; writes wait for write(), which makes them in
// DVD2SVCD's key order whichever page set them first.
class D2SSettingsFiles
{
public:
    // dvd2svcdExe: the DVD2SVCD that reads the files, for the form of the paths written.
    D2SSettingsFiles(QString projectFile, QString iniFile, QString dvd2svcdExe = {});

    // The settings copy's [Settings] value, or the row's read default.
    QString setting(const D2SSettingsTable::Row& row) const;
    QString executable(const QString& key, const QString& readDefault) const;
    QString project(const QString& section, const QString& key, const QString& readDefault) const;

    void setSetting(const D2SSettingsTable::Row& row, const QString& value);
    // The path as DVD2SVCD reads it.
    void setExecutable(const QString& key, const QString& path);
    void setProject(const QString& section, const QString& key, const QString& value);
    // A path as DVD2SVCD reads it.
    QString forDVD2SVCD(const QString& path) const;

    // The project first, then the settings copy's [Settings] and [Executables] keys, each in the
    // table's order; every other line of the files stays as it is.
    void write();

private:
    struct PendingValue
    {
        QString file;
        QString section;
        QString key;
        QString value;
    };

    // Section, then key order.
    std::pair<int, int> writeRank(const PendingValue& value) const;

    QString m_projectFile;
    QString m_iniFile;
    QString m_dvd2svcdExe;
    QList<PendingValue> m_pending;
};

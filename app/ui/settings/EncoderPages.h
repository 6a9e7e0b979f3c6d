#pragma once

#include "app/core/encoder/D2SSettingsTable.h"

#include <QList>
#include <QObject>
#include <QString>

class D2SBitratePage;
class D2SSettingsPage;
class D2SVideoSettingsPage;
class MPEG2EncoderPage;
class QCheckBox;
class QLineEdit;
class QWidget;

// The encoder pages of the settings window and what ties them together: the program check,
// the take-over of program paths, and the exchange of their values with the two files the
// encoder chain hands to DVD2SVCD.
class EncoderPages : public QObject
{
    Q_OBJECT

public:
    explicit EncoderPages(QObject* parent = nullptr);

    // The six pages, for the window to place; it owns them from then on.
    QList<QWidget*> pages() const { return m_pages; }

    QLineEdit* dvd2svcdField() const;
    // The files of the D2S folder the pages read and write.
    void setD2SFiles(const QString& projectFile, const QString& iniFile);
    // The stored "StartMPEG2Encoder"; a tick the check does not allow is taken back with a
    // message.
    void setStartEncoder(int stored);
    int startEncoder() const;
    void ShowOptionFrames();

    // Fills the pages from the two files, in the order of the key table.
    void ReadD2SSettings();
    // Writes the pages into the two files, making a missing D2S folder from the templates first.
    void WriteD2SSettings();

private:
    QWidget* control(const char* name) const;
    QLineEdit* field(const char* name) const;
    void showStored(const D2SSettingsTable::Row& row, const QString& stored);
    QString shownValue(const D2SSettingsTable::Row& row) const;
    QString readSetting(const QString& key, const QString& defaultValue) const;
    QString forDVD2SVCD(const QString& path) const;
    void CheckEncoderFiles();
    void ReadEncoderPath();
    void ReadProgramPaths();
    void chkStartEnc_Click();

    QList<QWidget*> m_pages;
    MPEG2EncoderPage* m_encoderPage = nullptr;
    D2SVideoSettingsPage* m_videoPage = nullptr;
    D2SSettingsPage* m_generalPage = nullptr;
    QCheckBox* m_startEncoder = nullptr;
    QString m_projectFile;
    QString m_iniFile;
    QString m_dvd2svcdIniFile;
};

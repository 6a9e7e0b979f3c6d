#pragma once

#include <QList>
#include <QObject>
#include <QString>

class D2SAudioSettingsPage;
class D2SBitratePage;
class D2SProgramsPage;
class D2SSettingsFiles;
class D2SSettingsPage;
class D2SVideoSettingsPage;
class MPEG2EncoderPage;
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
    QList<QWidget*> pages() const;
    // The page whose values the settings bag keeps, for the window to load and store.
    MPEG2EncoderPage& mpeg2EncoderPage() const { return *m_encoderPage; }

    // The files of the D2S folder the pages read and write.
    void setD2SFiles(const QString& projectFile, const QString& iniFile);
    void ShowOptionFrames();

    // Fills the pages from the two files: the pages' settings, then PVAStrumento, the encoder's
    // executable and the program paths, each of which may run the check.
    void ReadD2SSettings();
    // Writes the pages into the two files, making a missing D2S folder from the templates first.
    void WriteD2SSettings();

private:
    // The files as the DVD2SVCD shown reads them.
    D2SSettingsFiles d2sFiles() const;
    void CheckEncoderFiles();
    void ReadEncoderPath();

    MPEG2EncoderPage* m_encoderPage = nullptr;
    D2SProgramsPage* m_programsPage = nullptr;
    D2SVideoSettingsPage* m_videoPage = nullptr;
    D2SAudioSettingsPage* m_audioPage = nullptr;
    D2SBitratePage* m_bitratePage = nullptr;
    D2SSettingsPage* m_generalPage = nullptr;
    QString m_projectFile;
    QString m_iniFile;
    QString m_dvd2svcdIniFile;
};

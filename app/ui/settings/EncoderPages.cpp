#include "EncoderPages.h"

#include "D2SAudioSettingsPage.h"
#include "D2SBitratePage.h"
#include "D2SProgramsPage.h"
#include "D2SSettingsFiles.h"
#include "D2SSettingsPage.h"
#include "D2SVideoSettingsPage.h"
#include "MPEG2EncoderPage.h"
#include "app/core/encoder/EncoderProgramCheck.h"
#include "app/core/encoder/basTevoxD2s.h"

using namespace EncoderProgramCheck;

EncoderPages::EncoderPages(QObject* parent)
    : QObject(parent), m_encoderPage(new MPEG2EncoderPage), m_programsPage(new D2SProgramsPage),
      m_videoPage(new D2SVideoSettingsPage), m_audioPage(new D2SAudioSettingsPage),
      m_bitratePage(new D2SBitratePage), m_generalPage(new D2SSettingsPage)
{
    connect(m_encoderPage, &MPEG2EncoderPage::checkedPathChanged, this,
            &EncoderPages::CheckEncoderFiles);
    connect(m_videoPage, &D2SVideoSettingsPage::encoderPathChanged, this,
            &EncoderPages::CheckEncoderFiles);
    connect(m_videoPage, &D2SVideoSettingsPage::encoderClicked, this,
            &EncoderPages::ReadEncoderPath);
}

QList<QWidget*> EncoderPages::pages() const
{
    return {m_encoderPage, m_programsPage, m_videoPage, m_audioPage, m_bitratePage, m_generalPage};
}

D2SSettingsFiles EncoderPages::d2sFiles() const
{
    return {m_projectFile, m_iniFile, m_encoderPage->dvd2svcdPath()};
}

void EncoderPages::setD2SFiles(const QString& projectFile, const QString& iniFile)
{
    m_projectFile = projectFile;
    m_iniFile = iniFile;
}

void EncoderPages::ShowOptionFrames()
{
    m_videoPage->ShowOptionFrames();
}

void EncoderPages::ReadD2SSettings()
{
    const D2SSettingsFiles files = d2sFiles();
    m_generalPage->load(files);
    m_videoPage->load(files);
    m_audioPage->load(files);
    m_bitratePage->load(files);
    m_encoderPage->load(files);
    ReadEncoderPath();
    m_programsPage->load(files);
}

void EncoderPages::WriteD2SSettings()
{
    basTevoxD2s::ensureD2SFolder();
    D2SSettingsFiles files = d2sFiles();
    m_generalPage->store(files);
    m_videoPage->store(files);
    m_audioPage->store(files);
    m_bitratePage->store(files);
    m_encoderPage->store(files);
    m_programsPage->store(files);
    files.write();
}

void EncoderPages::CheckEncoderFiles()
{
    m_dvd2svcdIniFile = basTevoxD2s::dvd2svcdIniPath(m_encoderPage->dvd2svcdPath());
    if (!m_encoderPage->showCheckReport(CheckExecutables(m_dvd2svcdIniFile, ExecutablesSection,
                                                         m_encoderPage->demuxerPath(),
                                                         m_videoPage->encoderPath())))
        return;
    // Before the D2S files are known (opening), there is nowhere to take the paths to.
    if (m_iniFile.isEmpty())
        return;
    basTevoxD2s::ensureD2SFolder();
    ImportExecutables(m_dvd2svcdIniFile, m_iniFile);
    m_programsPage->load(d2sFiles());
}

void EncoderPages::ReadEncoderPath()
{
    m_videoPage->loadEncoderPath(d2sFiles());
}

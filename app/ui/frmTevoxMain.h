#pragma once

#include "RecordingServer.h"
#include "StatusView.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTreeWidget;
class ctlZedTrayIcon;
class frmTevoxSplash;

// The main window: hidden behind the tray icon, shown as the status window. It holds the
// recording server and shows what it reports.
class frmTevoxMain : public QWidget, public StatusView
{
    Q_OBJECT

public:
    explicit frmTevoxMain(std::shared_ptr<clsZedParameterBag> settings, QWidget* parent = nullptr);
    ~frmTevoxMain() override;

    void InitMainWindow();
    void closeSplash();
    QMenu* trayMenu() const { return mnuTrayMenu; }

    // StatusView
    void showTrayState(const QString& pictureKey, const QString& toolTip) override;
    void showProgramme(const QStringList& fields) override;
    void appendMessages(const QString& text) override;
    void showThreadState(const QString& name, const QString& state) override;
    void clearStatus() override;

signals:
    // The window really unloaded after "&Beenden": the program may end.
    void Unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildTrayMenu();
    void mnuTrayMenuShow_Click();
    void mnuTrayMenuClose_Click();
    void ocxTrayIcon_Click(qint16 button);
    QLineEdit* addProgrammeField(QWidget* frame, const QString& labelName, const QString& caption,
                                 const QString& fieldName, QPoint labelAt, QRect fieldBox);

    RecordingServer m_server;
    frmTevoxSplash* m_splash = nullptr;
    ctlZedTrayIcon* ocxTrayIcon = nullptr;
    bool m_trayStarted = false;
    QHash<QString, QPixmap> imlTrayIcon;
    QMenu* mnuTrayMenu = nullptr;
    QList<QLineEdit*> m_programmeFields;
    QPlainTextEdit* txtMessages = nullptr;
    QTreeWidget* lvStateMessages = nullptr;
    bool mbClosing = false;
};

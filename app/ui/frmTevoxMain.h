#pragma once

#include "app/core/desktop/DesktopShellOpener.h"
#include "app/core/program/ProgramObjects.h"
#include "app/core/status/StatusView.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTreeWidget;
class ctlZedTrayIcon;
class frmTevoxSetup;
class frmTevoxSplash;

// The main window: hidden behind the tray icon, shown as the status window. It holds the
// recording server and shows what it reports.
class frmTevoxMain : public QWidget, public StatusView
{
    Q_OBJECT

public:
    // Runs the objects' recording server for as long as it lives.
    explicit frmTevoxMain(ProgramObjects& objects, QWidget* parent = nullptr);
    ~frmTevoxMain() override;

    void InitMainWindow();
    void closeSplash();
    // The one way out: stops a recording, writes its log, closes the socket, removes the icon
    // and emits Unloaded. Asks nothing: "&Beenden" asks before it comes here.
    void quitProgram();
    // The display is gone: only the recording server's part of the way out is left to do.
    void unloadWithoutDisplay();
    // True once the way out has begun.
    bool closing() const { return mbClosing; }

    // StatusView
    void showTrayState(const QString& pictureKey, const QString& toolTip) override;
    void showProgramme(const QStringList& fields) override;
    void appendMessage(const StatusMessage& message) override;
    void showThreadState(const QString& name, const QString& state) override;
    void clearStatus() override;
    void showNotification(Notice notice, const QString& title, const QString& text) override;
    void showFreeSpace(const QString& text) override;
    // A notification and a line in the messages box: which settings, in which window.
    void showSetupHint() override;
    void showReceiverOffers(const QString& text) override;

signals:
    // The window really unloaded after "&Beenden": the program may end.
    void Unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildTrayMenu();
    // Without a tray its menu is reached from the window: the same menu in a menu bar.
    void addMenuBar();
    // The state's sentence, and below it the free space in the room left.
    void updateToolTip();
    void mnuTrayMenuShow_Click();
    void mnuTrayMenuHelp_Click();
    void mnuTrayMenuGrabFolder_Click();
    void mnuTrayMenuWebPage_Click();
    // The last recordings as they stand when the menu opens.
    void fillRecentMenu();
    // One settings window: showing it again brings it forward.
    void mnuTrayMenuSetup_Click();
    void mnuTrayMenuClose_Click();
    // Asks before ending a running recording; true when the program may quit.
    bool quitConfirmed();
    void ocxTrayIcon_Click(qint16 button);
    // A place or size of the design, grown with the user's font.
    QRect designed(const QRect& box) const;
    QPoint designed(const QPoint& point) const;
    QSize designed(const QSize& size) const;
    QLineEdit* addProgrammeField(QWidget* frame, const QString& labelName, const QString& caption,
                                 const QString& fieldName, QPoint labelAt, QRect fieldBox);

    qreal m_scale = 1.0;
    ProgramObjects& m_objects;
    RecordingServer& m_server;
    QPointer<frmTevoxSetup> m_setup;
    frmTevoxSplash* m_splash = nullptr;
    ctlZedTrayIcon* ocxTrayIcon = nullptr;
    bool m_trayStarted = false;
    QHash<QString, QPixmap> imlTrayIcon;
    QMenu* mnuTrayMenu = nullptr;
    QMenu* mnuTrayMenuRecent = nullptr;
    DesktopShellOpener m_desktop;
    QList<QLineEdit*> m_programmeFields;
    QLineEdit* txtFreeSpace = nullptr;
    QLineEdit* txtReceiverOffers = nullptr;
    QString m_stateToolTip;
    QString m_freeSpace;
    QPlainTextEdit* txtMessages = nullptr;
    QTreeWidget* lvStateMessages = nullptr;
    bool mbClosing = false;
    bool m_withoutTray = false;
};

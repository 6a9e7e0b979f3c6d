/*
 * Builds the status window and the tray menu, and carries the recording server's reports, which
 * arrive through StatusView, into fields, message box, thread list, tray icon and notifications.
 * The constructor starts the server and builds the controls; InitMainWindow() then decides between
 * tray and plain window, creates the engine and begins to listen. Every way out through the window
 * ends in closeEvent(), where mbClosing tells a real end from a mere hiding. The server is
 * unloaded there before Unloaded is emitted.
 */
#include "frmTevoxMain.h"
#include "TevoxEngine/TevoxSettings.h"
#include "trayicon/NotifyIconData.h"

#include "DesktopNotifications.h"
#include "ProgramHelp.h"
#include "TevoxPictures.h"
#include "app/core/settings/FirstStart.h"
#include "app/core/status/TrayToolTip.h"
#include "app/ui/settings/frmTevoxSetup.h"
#include "app/web/WebPage.h"
#include "frmTevoxSplash.h"
#include "trayicon/TrayShell.h"
#include "trayicon/ctlZedTrayIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTreeWidget>

namespace {

// Positions and sizes as designed, in pixels (15 twips each), for a dialog font whose lines
// are this high.
constexpr QSize ClientSize(527, 473);
constexpr qreal DesignedLineHeight = 13;

// The box is taken as it is, so callers scale it with designed() first. The frames must be direct
// children of the window: addMenuBar() finds them that way to move them.
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, QRect box)
{
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    group->setGeometry(box);
    return group;
}

// A read-only value: normal text on the button face, cut with "…" where the box is too narrow,
// and the whole value in its tooltip.
void showValue(QLineEdit* field, const QString& value)
{
    // A line edit keeps 2 pixels beside its text on either side.
    const int room = field->contentsRect().width() - field->textMargins().left() -
                     field->textMargins().right() - 4;
    // The cut is made for the field's present width, so its geometry must be set before. The
    // field's text may therefore be shortened; the tooltip alone holds the whole value.
    field->setText(field->fontMetrics().elidedText(value, Qt::ElideRight, room));
    field->setToolTip(value);
    // Show the beginning of a long value, not its end.
    field->setCursorPosition(0);
}

} // namespace

// startServer() receives this window while the members declared after m_server are not yet
// initialised and no control exists. It may keep the reference, but must not report through
// StatusView before buildControls() has run.
frmTevoxMain::frmTevoxMain(ProgramObjects& objects, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_objects(objects), m_server(objects.startServer(*this))
{
    setObjectName("frmTevoxMain");
    setWindowIcon(TevoxPictures::windowIcon());
    // The layout was drawn for an 8-point dialog font: it grows with the user's larger font.
    m_scale = std::max<qreal>(1.0, fontMetrics().height() / DesignedLineHeight);
    // m_scale must stand before the first call of designed(). A line height of 16 gives 16 / 13 =
    // 1.23 and a window of 649 x 582; a height below 13 stays at scale 1.
    setFixedSize(designed(ClientSize));
    for (const char* key : {"Disconnected", "Connected", "Streaming", "Problem"})
        imlTrayIcon.insert(key, TevoxPictures::trayPicture(key));
    // Not set up yet is no problem: the receiver is simply not reached.
    imlTrayIcon.insert("NotSetUp", imlTrayIcon.value("Disconnected"));
    buildControls();
    buildTrayMenu();
    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());

    // The load shows the splash and lets it paint before the start-up goes on.
    m_splash = new frmTevoxSplash;
    m_splash->show();
    QCoreApplication::processEvents();
}

frmTevoxMain::~frmTevoxMain()
{
    // The server shows its reports here to the end.
    m_objects.stopServer();
    // Null after closeSplash(), which makes this delete do nothing; otherwise the splash has no
    // parent to delete it.
    delete m_splash;
    // The settings window uses the recording server: it goes first.
    delete m_setup;
}

// Takes the unscaled numbers of the design and scales them itself, relative to the frame. The
// object name given here is the key by which showProgramme() finds the field again.
QLineEdit* frmTevoxMain::addProgrammeField(QWidget* frame, const QString& labelName,
                                           const QString& caption, const QString& fieldName,
                                           QPoint labelAt, QRect fieldBox)
{
    auto* label = new QLabel(caption, frame);
    label->setObjectName(labelName);
    label->move(designed(labelAt));
    label->adjustSize();
    auto* field = new QLineEdit(frame);
    field->setObjectName(fieldName);
    // A caption wider than designed (a wide font) pushes the box's left edge, never covers it.
    QRect box = designed(fieldBox);
    // setLeft() keeps the right edge, so the field gets narrower instead of moving. At scale 1, a
    // caption ending at 110 moves the left edge from 98 to 114 and cuts the width from 209 to 193.
    box.setLeft(std::max(box.left(), label->geometry().right() + 4));
    field->setGeometry(box);
    // Read-only, not disabled: the value is read in the normal text colour.
    field->setReadOnly(true);
    field->setFrame(false);
    field->setTextMargins(3, 0, 0, 0);
    QPalette buttonFace = field->palette();
    buttonFace.setColor(QPalette::Base, palette().color(QPalette::Button));
    buttonFace.setColor(QPalette::Text, palette().color(QPalette::ButtonText));
    field->setPalette(buttonFace);
    return field;
}

void frmTevoxMain::buildControls()
{
    auto* frame1 = frame(this, "Frame1", "Programm Informationen", designed(QRect(6, 5, 514, 122)));
    // clearStatus() empties the fields in this list, so a field belongs here only if it goes with
    // the programme. showProgramme() does not use the list but the object names: a name changed
    // here must be changed there too, or its lookup finds null.
    m_programmeFields = {
        addProgrammeField(frame1, "Label4", "Programm Name", "txtChannelName", {10, 21},
                          {98, 21, 209, 15}),
        addProgrammeField(frame1, "Label7", "EPG Titel", "txtEPGTitle", {10, 45},
                          {98, 45, 209, 15}),
        addProgrammeField(frame1, "Label6", "EPG ID", "txtEPGID", {322, 45}, {380, 44, 121, 15}),
        addProgrammeField(frame1, "Label5", "Onidid", "txtONIDSID", {322, 21}, {380, 21, 121, 15}),
        addProgrammeField(frame1, "Label8", "Video PID", "txtVideoPID", {11, 69}, {98, 69, 57, 15}),
        addProgrammeField(frame1, "Label9", "Audio PID", "txtAudioPID", {322, 69},
                          {380, 69, 57, 15}),
    };
    txtFreeSpace = addProgrammeField(frame1, "lblFreeSpace", "Frei", "txtFreeSpace", {165, 69},
                                     {195, 69, 122, 15});
    // Not a field of the programme: a recording's start does not clear it.
    txtReceiverOffers = addProgrammeField(frame1, "lblReceiverOffers", "Receiver",
                                          "txtReceiverOffers", {10, 93}, {98, 93, 403, 15});

    auto* frame2 = frame(this, "Frame2", "Nachrichten", designed(QRect(6, 129, 514, 171)));
    txtMessages = new QPlainTextEdit(frame2);
    txtMessages->setObjectName("txtMessages");
    txtMessages->setGeometry(designed(QRect(10, 19, 494, 143)));
    txtMessages->setReadOnly(true);
    txtMessages->setFrameShape(QFrame::NoFrame);
    txtMessages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette inactiveBorder = txtMessages->palette();
    inactiveBorder.setColor(QPalette::Base, palette().color(QPalette::Window));
    txtMessages->setPalette(inactiveBorder);

    auto* frame3 = frame(this, "Frame3", "Status", designed(QRect(6, 302, 514, 164)));
    lvStateMessages = new QTreeWidget(frame3);
    lvStateMessages->setObjectName("lvStateMessages");
    lvStateMessages->setGeometry(designed(QRect(9, 17, 495, 138)));
    lvStateMessages->setRootIsDecorated(false);
    lvStateMessages->setHeaderLabels({"Thread", "Status"});
    lvStateMessages->header()->resizeSection(0, qRound(160 * m_scale));

    ocxTrayIcon = new ctlZedTrayIcon(frame3);
    ocxTrayIcon->setObjectName("ocxTrayIcon");
    ocxTrayIcon->hide();
    // Of the four arguments only the button matters here; the lambda drops the others.
    connect(ocxTrayIcon, &ctlZedTrayIcon::Click, this,
            [this](qint16 button, qint16, float, float) { ocxTrayIcon_Click(button); });
    connect(ocxTrayIcon, &ctlZedTrayIcon::DblClick, this, &frmTevoxMain::mnuTrayMenuShow_Click);
}

void frmTevoxMain::buildTrayMenu()
{
    mnuTrayMenu = new QMenu("TrayMenu", this);
    mnuTrayMenu->setObjectName("mnuTrayMenu");
    // Adds the entry at the menu's end, so the order of the calls below is the order the user
    // sees.
    const auto entry = [this](const char* name, const QString& caption) {
        QAction* action = mnuTrayMenu->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    QAction* show = entry("mnuTrayMenuShow", "&Status anzeigen...");
    connect(show, &QAction::triggered, this, &frmTevoxMain::mnuTrayMenuShow_Click);
    mnuTrayMenu->setDefaultAction(show);
    connect(entry("mnuTrayMenuSetup", "&Einstellungen..."), &QAction::triggered, this,
            &frmTevoxMain::mnuTrayMenuSetup_Click);
    connect(entry("mnuTrayMenuGrabFolder", "Aufnahmeordner öffnen"), &QAction::triggered, this,
            &frmTevoxMain::mnuTrayMenuGrabFolder_Click);
    QAction* webPage = entry("mnuTrayMenuWebPage", "Webseite öffnen");
    connect(webPage, &QAction::triggered, this, &frmTevoxMain::mnuTrayMenuWebPage_Click);
    // Only while the page is served (switched on, and its address and port were free).
    connect(mnuTrayMenu, &QMenu::aboutToShow, this, [this, webPage] {
        // Asked at each opening, as the state may have changed since. The null check must come
        // first: without a page there is no server to ask for its port.
        webPage->setEnabled(m_objects.webPage() && m_objects.webPage()->server().port() != 0);
    });
    mnuTrayMenuRecent = mnuTrayMenu->addMenu("Letzte Aufnahmen");
    mnuTrayMenuRecent->setObjectName("mnuTrayMenuRecent");
    connect(mnuTrayMenuRecent, &QMenu::aboutToShow, this, &frmTevoxMain::fillRecentMenu);
    mnuTrayMenu->addSeparator()->setObjectName("mnuTrayMenuSeperator1");
    connect(entry("mnuTrayMenuHelp", "&Hilfe"), &QAction::triggered, this,
            &frmTevoxMain::mnuTrayMenuHelp_Click);
    // F1 anywhere in the window, before its controls see the key.
    new QShortcut(Qt::Key_F1, this, this, &frmTevoxMain::mnuTrayMenuHelp_Click);
    mnuTrayMenu->addSeparator()->setObjectName("mnuTrayMenuSeperator2");
    connect(entry("mnuTrayMenuClose", "&Beenden"), &QAction::triggered, this,
            &frmTevoxMain::mnuTrayMenuClose_Click);
}

// The folder is read from the settings at the click, so a changed one counts without rebuilding
// the menu.
void frmTevoxMain::mnuTrayMenuGrabFolder_Click()
{
    m_desktop.open(m_objects.settings()->sItem(settingName(Setting::TevoxGrabPath)));
}

void frmTevoxMain::mnuTrayMenuWebPage_Click()
{
    m_desktop.open(WebSettings::from(*m_objects.settings()).pageUrl());
}

void frmTevoxMain::fillRecentMenu()
{
    // Also deletes the old actions, which the menu owns, and their connections with them;
    // otherwise each opening would add the list once more.
    mnuTrayMenuRecent->clear();
    const QList<RecentRecordings::Entry> entries = m_server.recent().entries();
    if (entries.isEmpty())
        mnuTrayMenuRecent->addAction("(keine)")->setEnabled(false);
    for (const RecentRecordings::Entry& recording : entries) {
        QAction* action = mnuTrayMenuRecent->addAction(RecentRecordings::menuText(recording));
        // Shown only because tooltips are switched on for this menu below: a QMenu leaves them off
        // by default.
        action->setToolTip(recording.faults);
        // The file is captured by value: the list that `recording` refers to is gone when the user
        // clicks.
        connect(action, &QAction::triggered, this,
                [this, file = recording.file] { m_desktop.open(file); });
    }
    mnuTrayMenuRecent->setToolTipsVisible(true);
}

// To be called once, after the constructor. m_withoutTray is settled before the server does
// anything, because showNotification() and closeEvent() choose their path by it. The engine is
// created before listening starts.
void frmTevoxMain::InitMainWindow()
{
    // Without a notification area the icon would be invisible: the window stands in for it,
    // so the program can always be seen and quit, and the desktop shows the notifications.
    m_withoutTray = !TrayShell::current().isAvailable();
    hide();
    m_server.display().ShowConnectionState(TevoxEngine10::Disconnected);
    m_server.createEngine();
    setWindowTitle("Tevox " + QStringLiteral(TEVOX_VERSION));
    m_server.startListening();
    if (m_withoutTray) {
        addMenuBar();
        mnuTrayMenuShow_Click();
    }
}

// Must run only once, as each call would shift the frames and grow the window again. A bar 22
// pixels high moves Frame1 from y = 5 to 27 and makes a window of 473 pixels 495 high. The fields
// need no move of their own: their places are relative to the frames.
void frmTevoxMain::addMenuBar()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName("mnuMenuBar");
    // The title, unseen in a tray menu, becomes the caption in the bar.
    mnuTrayMenu->setTitle("&Tevox");
    bar->addMenu(mnuTrayMenu);
    const int barHeight = bar->sizeHint().height();
    bar->setGeometry(0, 0, width(), barHeight);
    for (QGroupBox* box : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        box->move(box->pos() + QPoint(0, barHeight));
    setFixedSize(width(), height() + barHeight);
}

void frmTevoxMain::closeSplash()
{
    delete m_splash;
    // Keeps a second call, and the destructor, from deleting the splash again.
    m_splash = nullptr;
}

// The key must be one of those the constructor put into imlTrayIcon; any other gives an empty
// picture. The first call also brings up the icon, through updateToolTip().
void frmTevoxMain::showTrayState(const QString& pictureKey, const QString& toolTip)
{
    ocxTrayIcon->setIcon(QIcon(imlTrayIcon.value(pictureKey)));
    m_stateToolTip = toolTip;
    updateToolTip();
}

void frmTevoxMain::updateToolTip()
{
    ocxTrayIcon->setToolTip(trayToolTip(m_stateToolTip, m_freeSpace, TrayNotify::TipFieldSize - 1));
    // Start() is called once and Modify() from then on. Picture and tooltip are set on the control
    // before either call.
    if (m_trayStarted) {
        ocxTrayIcon->Modify();
    } else {
        ocxTrayIcon->Start();
        m_trayStarted = true;
    }
}

// The values are matched by position. A shorter list leaves the remaining fields as they were:
// three values fill channel, title and EPG ID and touch neither Onidid nor the PIDs. Surplus
// values are ignored.
void frmTevoxMain::showProgramme(const QStringList& fields)
{
    const QStringList order{"txtChannelName", "txtEPGTitle", "txtEPGID",
                            "txtONIDSID",     "txtVideoPID", "txtAudioPID"};
    for (int i = 0; i < order.size() && i < fields.size(); ++i)
        showValue(findChild<QLineEdit*>(order[i]), fields[i]);
}

void frmTevoxMain::showFreeSpace(const QString& text)
{
    showValue(txtFreeSpace, text);
    if (text == m_freeSpace)
        return;
    // Remembered even before the icon is started, so that the first showTrayState() already has it
    // for the tooltip. An unchanged text returns above and leaves the icon alone.
    m_freeSpace = text;
    if (m_trayStarted)
        updateToolTip();
}

void frmTevoxMain::showSetupHint()
{
    const QString hint = FirstStart::windowHint();
    showNotification(Notice::Information, "Tevox", hint);
    // A notification passes; the line in the messages box stays until clearStatus().
    appendMessage({MessageLevel::Information, hint, QDateTime::currentDateTime()});
}

void frmTevoxMain::showReceiverOffers(const QString& text)
{
    showValue(txtReceiverOffers, text);
}

void frmTevoxMain::appendMessage(const StatusMessage& message)
{
    QString lines = message.boxLine();
    lines.replace("\r\n", "\n");
    // insertPlainText() writes at the cursor and replaces a selection, and the user may have
    // clicked or marked text in the box. Moving to the end first keeps the old messages whole. No
    // line break is added here, so boxLine() has to bring its own.
    txtMessages->moveCursor(QTextCursor::End);
    txtMessages->insertPlainText(lines);
    txtMessages->moveCursor(QTextCursor::End);
    txtMessages->verticalScrollBar()->setValue(txtMessages->verticalScrollBar()->maximum());
}

// One row for each name: the first row with exactly this name gets the new state, and an unknown
// name is added at the end. Rows go away only in clearStatus().
void frmTevoxMain::showThreadState(const QString& name, const QString& state)
{
    for (int row = 0; row < lvStateMessages->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = lvStateMessages->topLevelItem(row);
        if (item->text(0) == name) {
            item->setText(1, state);
            return;
        }
    }
    lvStateMessages->addTopLevelItem(new QTreeWidgetItem(QStringList{name, state}));
}

// Free space, the receiver's offers and the tray state stay. An empty value clears a field's
// tooltip along with its text.
void frmTevoxMain::clearStatus()
{
    lvStateMessages->clear();
    txtMessages->clear();
    for (QLineEdit* field : m_programmeFields)
        showValue(field, QString());
}

// Corner and size are rounded separately. At a line height of 16 the box (6, 5, 514, 122) becomes
// (7, 6, 633, 150).
QRect frmTevoxMain::designed(const QRect& box) const
{
    return {designed(box.topLeft()), designed(box.size())};
}

QPoint frmTevoxMain::designed(const QPoint& point) const
{
    return (QPointF(point) * m_scale).toPoint();
}

QSize frmTevoxMain::designed(const QSize& size) const
{
    return (QSizeF(size) * m_scale).toSize();
}

void frmTevoxMain::showNotification(Notice notice, const QString& title, const QString& text)
{
    if (m_withoutTray) {
        DesktopNotifications::show(notice, title, text);
        return;
    }
    // Every notice other than Warning appears as an information balloon.
    ocxTrayIcon->ShowBalloon(title, text,
                             notice == Notice::Warning ? TrayNotify::WarningBalloon
                                                       : TrayNotify::InformationBalloon);
}

void frmTevoxMain::mnuTrayMenuShow_Click()
{
    // Also brings back a window the window manager minimised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    // show() does nothing for a window that is already visible, perhaps behind others: raising and
    // activating bring it forward.
    raise();
    activateWindow();
}

void frmTevoxMain::mnuTrayMenuSetup_Click()
{
    // m_setup is a QPointer and turns null when the window deletes itself on closing. That is how
    // this test tells an open window from a closed one.
    if (!m_setup) {
        m_setup = new frmTevoxSetup(m_objects.settings(), m_server, this);
        // OK, Cancel and the close box end it: the next opening starts from the bag again.
        m_setup->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_setup->setWindowState(m_setup->windowState() & ~Qt::WindowMinimized);
    m_setup->show();
    m_setup->raise();
    m_setup->activateWindow();
}

void frmTevoxMain::ocxTrayIcon_Click(qint16 button)
{
    // Button 2 opens the menu at the pointer, every other value shows the window. popup() returns
    // at once, so the icon's signal handler is not held up while the menu is open.
    if (button == 2)
        mnuTrayMenu->popup(QCursor::pos());
    else
        mnuTrayMenuShow_Click();
}

void frmTevoxMain::mnuTrayMenuHelp_Click()
{
    // Null until openProgramHelp() has run; the menu entry and F1 then do nothing.
    if (goHelp)
        goHelp->showTopic(QString());
}

void frmTevoxMain::mnuTrayMenuClose_Click()
{
    if (quitConfirmed())
        quitProgram();
}

// Without a running recording the answer is true and no question appears. Called by "&Beenden"
// and, where there is no tray, by closeEvent().
bool frmTevoxMain::quitConfirmed()
{
    if (!m_server.display().recording())
        return true;
    // A modal question is fine here: the user started this, no handler waits under it.
    QMessageBox question(QMessageBox::Question, "Tevox", "Eine Aufnahme läuft. Trotzdem beenden?",
                         QMessageBox::NoButton, this);
    question.setObjectName("quitQuestion");
    QPushButton* yes = question.addButton("&Ja", QMessageBox::YesRole);
    // "&Nein" is the default, so a hasty Enter keeps the recording running.
    question.setDefaultButton(question.addButton("&Nein", QMessageBox::NoRole));
    question.exec();
    // Only a click on "&Ja" confirms; leaving the box in another way counts as no.
    return question.clickedButton() == yes;
}

void frmTevoxMain::quitProgram()
{
    if (mbClosing)
        return;
    // Must be set before close(): closeEvent() would otherwise hide the window or ask again. The
    // close event also reaches a hidden window, so this works from the tray.
    mbClosing = true;
    close();
}

// Touches no widget and does not emit Unloaded, so a caller must not wait for that signal. With
// mbClosing set, a later quitProgram() returns at once.
void frmTevoxMain::unloadWithoutDisplay()
{
    mbClosing = true;
    m_server.unload();
}

// With mbClosing set it goes straight to the unloading, without a question. Otherwise the tray
// decides: with one the window hides, without one the user may have to confirm, and a refusal
// leaves window and server as they are.
void frmTevoxMain::closeEvent(QCloseEvent* event)
{
    if (!mbClosing && !m_withoutTray) {
        // The close box only hides: the program lives on in the tray.
        event->ignore();
        hide();
        return;
    }
    if (!mbClosing) {
        // Without a tray the window is the only way out: closing it quits as "&Beenden" does.
        if (!quitConfirmed()) {
            event->ignore();
            return;
        }
        mbClosing = true;
    }
    // Unloading comes before the signal, since whoever receives Unloaded may end the program.
    m_server.unload();
    event->accept();
    emit Unloaded();
}

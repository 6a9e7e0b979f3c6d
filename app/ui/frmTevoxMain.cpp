#include "frmTevoxMain.h"

#include "TevoxPictures.h"
#include "ctlZedTrayIcon.h"
#include "frmTevoxSplash.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

// Positions and sizes as designed, in pixels (15 twips each).
constexpr QSize ClientSize(527, 449);

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, QRect box)
{
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    group->setGeometry(box);
    return group;
}

} // namespace

frmTevoxMain::frmTevoxMain(std::shared_ptr<clsZedParameterBag> settings, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_server(std::move(settings), *this)
{
    setObjectName("frmTevoxMain");
    setWindowIcon(TevoxPictures::windowIcon());
    setFixedSize(ClientSize);
    // The layout was drawn for an 8-point dialog font.
    QFont dialogFont = font();
    dialogFont.setPointSizeF(8);
    setFont(dialogFont);
    for (const char* key : {"Disconnected", "Connected", "Streaming"})
        imlTrayIcon.insert(key, TevoxPictures::trayPicture(key));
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
    delete m_splash;
}

QLineEdit* frmTevoxMain::addProgrammeField(QWidget* frame, const QString& labelName,
                                           const QString& caption, const QString& fieldName,
                                           QPoint labelAt, QRect fieldBox)
{
    auto* label = new QLabel(caption, frame);
    label->setObjectName(labelName);
    label->move(labelAt);
    label->adjustSize();
    auto* field = new QLineEdit(frame);
    field->setObjectName(fieldName);
    field->setGeometry(fieldBox);
    field->setEnabled(false);
    field->setFrame(false);
    field->setTextMargins(3, 0, 0, 0);
    QPalette buttonFace = field->palette();
    buttonFace.setColor(QPalette::Base, palette().color(QPalette::Button));
    buttonFace.setColor(QPalette::Disabled, QPalette::Base, palette().color(QPalette::Button));
    field->setPalette(buttonFace);
    // A caption a little wider than designed stays readable over the box's edge.
    label->raise();
    return field;
}

void frmTevoxMain::buildControls()
{
    auto* frame1 = frame(this, "Frame1", "Programm Informationen", QRect(6, 5, 514, 98));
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

    auto* frame2 = frame(this, "Frame2", "Nachrichten", QRect(6, 105, 514, 171));
    txtMessages = new QPlainTextEdit(frame2);
    txtMessages->setObjectName("txtMessages");
    txtMessages->setGeometry(10, 19, 494, 143);
    txtMessages->setReadOnly(true);
    txtMessages->setFrameShape(QFrame::NoFrame);
    txtMessages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette inactiveBorder = txtMessages->palette();
    inactiveBorder.setColor(QPalette::Base, palette().color(QPalette::Window));
    txtMessages->setPalette(inactiveBorder);

    auto* frame3 = frame(this, "Frame3", "Status", QRect(6, 278, 514, 164));
    lvStateMessages = new QTreeWidget(frame3);
    lvStateMessages->setObjectName("lvStateMessages");
    lvStateMessages->setGeometry(9, 17, 495, 138);
    lvStateMessages->setRootIsDecorated(false);
    lvStateMessages->setHeaderLabels({"Thread", "Status"});
    lvStateMessages->header()->resizeSection(0, 160);

    ocxTrayIcon = new ctlZedTrayIcon(frame3);
    ocxTrayIcon->setObjectName("ocxTrayIcon");
    ocxTrayIcon->hide();
    connect(ocxTrayIcon, &ctlZedTrayIcon::Click, this,
            [this](qint16 button, qint16, float, float) { ocxTrayIcon_Click(button); });
    connect(ocxTrayIcon, &ctlZedTrayIcon::DblClick, this, &frmTevoxMain::mnuTrayMenuShow_Click);
}

void frmTevoxMain::buildTrayMenu()
{
    mnuTrayMenu = new QMenu("TrayMenu", this);
    mnuTrayMenu->setObjectName("mnuTrayMenu");
    const auto entry = [this](const char* name, const QString& caption) {
        QAction* action = mnuTrayMenu->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    QAction* show = entry("mnuTrayMenuShow", "&Status anzeigen...");
    connect(show, &QAction::triggered, this, &frmTevoxMain::mnuTrayMenuShow_Click);
    mnuTrayMenu->setDefaultAction(show);
    // Disabled until the settings window and the help exist.
    entry("mnuTrayMenuSetup", "&Einstellungen...")->setEnabled(false);
    mnuTrayMenu->addSeparator()->setObjectName("mnuTrayMenuSeperator1");
    entry("mnuTrayMenuHelp", "&Hilfe")->setEnabled(false);
    mnuTrayMenu->addSeparator()->setObjectName("mnuTrayMenuSeperator2");
    connect(entry("mnuTrayMenuClose", "&Beenden"), &QAction::triggered, this,
            &frmTevoxMain::mnuTrayMenuClose_Click);
}

void frmTevoxMain::InitMainWindow()
{
    hide();
    m_server.display().ShowConnectionState(TevoxEngine10::Disconnected);
    m_server.createEngine();
    setWindowTitle("Tevox " + QStringLiteral(TEVOX_VERSION));
    m_server.startListening();
}

void frmTevoxMain::closeSplash()
{
    delete m_splash;
    m_splash = nullptr;
}

void frmTevoxMain::showTrayState(const QString& pictureKey, const QString& toolTip)
{
    ocxTrayIcon->setIcon(QIcon(imlTrayIcon.value(pictureKey)));
    ocxTrayIcon->setToolTip(toolTip);
    if (m_trayStarted) {
        ocxTrayIcon->Modify();
    } else {
        ocxTrayIcon->Start();
        m_trayStarted = true;
    }
}

void frmTevoxMain::showProgramme(const QStringList& fields)
{
    const QStringList order{"txtChannelName", "txtEPGTitle", "txtEPGID",
                            "txtONIDSID",     "txtVideoPID", "txtAudioPID"};
    for (int i = 0; i < order.size() && i < fields.size(); ++i) {
        auto* field = findChild<QLineEdit*>(order[i]);
        field->setText(fields[i]);
        // Show the beginning of a long value, not its end.
        field->setCursorPosition(0);
    }
}

void frmTevoxMain::appendMessages(const QString& text)
{
    QString lines = text;
    lines.replace("\r\n", "\n");
    txtMessages->moveCursor(QTextCursor::End);
    txtMessages->insertPlainText(lines);
    txtMessages->moveCursor(QTextCursor::End);
    txtMessages->verticalScrollBar()->setValue(txtMessages->verticalScrollBar()->maximum());
}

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

void frmTevoxMain::clearStatus()
{
    lvStateMessages->clear();
    txtMessages->clear();
    for (QLineEdit* field : m_programmeFields)
        field->clear();
}

void frmTevoxMain::mnuTrayMenuShow_Click()
{
    show();
    raise();
    activateWindow();
}

void frmTevoxMain::ocxTrayIcon_Click(qint16 button)
{
    if (button == 2)
        mnuTrayMenu->popup(QCursor::pos());
}

void frmTevoxMain::mnuTrayMenuClose_Click()
{
    mbClosing = true;
    close();
}

void frmTevoxMain::closeEvent(QCloseEvent* event)
{
    if (!mbClosing) {
        // The close box only hides: the program lives on in the tray.
        event->ignore();
        hide();
        return;
    }
    m_server.unload();
    event->accept();
    emit Unloaded();
}

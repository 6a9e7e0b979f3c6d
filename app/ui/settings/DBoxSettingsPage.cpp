/*
 * Moves the receiver's address and port between the settings bag and the page, and turns changes
 * of the address into signals. A change sets m_typed, restarts the pause timer and emits
 * addressEdited(); the timer, Enter and loss of focus then meet in settleTyping(), which emits
 * addressSettled() once per change. load() skips that wait. The information tree is emptied by
 * showConnecting() and built anew by FillDBoxInfo().
 */
#include "DBoxSettingsPage.h"

#include "TevoxEngine/TevoxEngineTypes.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "app/core/settings/FirstStart.h"
#include "app/core/settings/TextTokens.h"
#include "ui_DBoxSettingsPage.h"

using namespace TevoxEngine10;

namespace {

struct InfoSection
{
    int member;
    const char* key;
    const char* lineKeyPrefix;
};

// The order here is the order of the nodes in the tree. The prefix and a line number counted from
// 1 form a line's key: the second line of the version answer gets "VersionText2".
constexpr InfoSection infoSections[] = {
    {Info, "Info", "InfoText"},
    {Version, "Version", "VersionText"},
    {Settings, "Settings", "SettingsText"},
    {httpdversion, "httpdVersion", "httpdVersionText"},
};

// The tree's nodes carry their key as the TreeView's nodes did.
QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text)
{
    auto* node = new QTreeWidgetItem(parent, {text});
    node->setData(0, Qt::UserRole, key);
    return node;
}

} // namespace

DBoxSettingsPage::DBoxSettingsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::DBoxSettingsPage>())
{
    m_ui->setupUi(this);
    // Grey hints in empty fields; only what the user types is stored.
    m_ui->txtdBoxIPAdress->setPlaceholderText(QStringLiteral("z. B. 192.168.0.10"));
    m_ui->txtExtrasOptionenPort->setPlaceholderText(QString::number(FirstStart::UsualPort));
    m_typingPause.setSingleShot(true);
    m_typingPause.setInterval(TypingPauseMs);
    connect(&m_typingPause, &QTimer::timeout, this, &DBoxSettingsPage::settleTyping);
    // textChanged also reports text set by code, so load() announces a changed address too.
    // start() on a running timer begins the pause again: keys at 0, 300 and 600 ms give one
    // timeout at 1300 ms.
    connect(m_ui->txtdBoxIPAdress, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_typed = true;
        m_typingPause.start();
        emit addressEdited(text.trimmed());
    });
    // Enter and the loss of focus.
    connect(m_ui->txtdBoxIPAdress, &QLineEdit::editingFinished, this,
            &DBoxSettingsPage::settleTyping);
}

// Defined here because destroying m_ui needs the complete Ui class, which the header only
// declares.
DBoxSettingsPage::~DBoxSettingsPage() = default;

void DBoxSettingsPage::load(const clsZedParameterBag& settings)
{
    m_ui->txtdBoxIPAdress->setText(bagText(settings, Setting::DBoxIPAdress));
    // Connecting does not wait for a typing pause.
    settleAddress();
    // A port never set reads as 0, which is no port: the field stays empty and shows its hint.
    const QString port = bagText(settings, Setting::DBoxPort);
    m_ui->txtExtrasOptionenPort->setText(port == u"0" ? QString() : port);
}

void DBoxSettingsPage::store(clsZedParameterBag& settings) const
{
    putText(settings, Setting::DBoxIPAdress, m_ui->txtdBoxIPAdress->text());
    putText(settings, Setting::DBoxPort, m_ui->txtExtrasOptionenPort->text());
}

std::optional<PageProblem> DBoxSettingsPage::check() const
{
    return numberProblem(Setting::DBoxPort, m_ui->txtExtrasOptionenPort);
}

void DBoxSettingsPage::settleTyping()
{
    // Without this test, leaving an unchanged field, or Enter followed by loss of focus, would ask
    // the receiver again.
    if (m_typed)
        settleAddress();
}

void DBoxSettingsPage::settleAddress()
{
    // Timer and flag are cleared before the signal, so a slot that takes the focus from the field
    // finds nothing left to settle.
    m_typingPause.stop();
    m_typed = false;
    emit addressSettled();
}

void DBoxSettingsPage::showConnecting(const QString& address)
{
    m_ui->tvDBoxInfo->clear();
    m_ui->lblConnecting->setText(QStringLiteral("verbinde mit %1 …").arg(address));
    m_ui->lblConnecting->show();
}

void DBoxSettingsPage::showOffers(const QString& text)
{
    m_ui->lblReceiverOffers->setText(text);
}

void DBoxSettingsPage::FillDBoxInfo(const clsZedParameterBag& dBoxInfo)
{
    m_ui->lblConnecting->hide();
    QTreeWidget* tree = m_ui->tvDBoxInfo;
    tree->clear();
    // Only the first answer decides whether the receiver said anything.
    if (bIsBlank(dBoxInfo.vntItem(tableKey(Info))))
        return;
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("dBox Information")});
    root->setData(0, Qt::UserRole, QStringLiteral("ROOT"));
    root->setExpanded(true);
    for (const InfoSection& section : infoSections) {
        const QString key = QString::fromLatin1(section.key);
        QTreeWidgetItem* sectionNode = addNode(root, key, key);
        sectionNode->setExpanded(true);
        const Variant answer = dBoxInfo.vntItem(tableKey(section.member));
        QString lineFeed = QStringLiteral("\n");
        const std::int16_t lines = nTokenCount(answer, lineFeed);
        // Tokens count from 1, so an answer of two lines runs through 1 and 2.
        for (int line = 1; line <= lines; ++line)
            addNode(sectionNode, QString::fromLatin1(section.lineKeyPrefix) + QString::number(line),
                    sToken(answer, std::int16_t(line), lineFeed));
    }
}

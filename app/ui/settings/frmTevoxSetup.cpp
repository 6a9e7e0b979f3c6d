#include "frmTevoxSetup.h"

#include "BagValues.h"
#include "DBoxSettingsPage.h"
#include "EncoderPages.h"
#include "HarvexEnginePage.h"
#include "MPEG2EncoderPage.h"
#include "TevoxFileExtensionsPage.h"
#include "TevoxPathsPage.h"
#include "TevoxSettingsPage.h"
#include "ZedBasicObjects/ComError.h"
#include "app/core/encoder/basTevoxD2s.h"
#include "app/core/recording/RecordingServer.h"
#include "app/core/settings/PageTreeSeed.h"
#include "app/core/settings/SettingsCheck.h"
#include "app/core/settings/SettingsStore.h"
#include "platform/UserNotifier.h"
#include "ui_frmTevoxSetup.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTreeWidgetItemIterator>

#include <optional>

namespace {

// The window as designed at 96 dpi (15 twips a pixel), for a dialog font whose lines are this
// high; it grows with a larger font and never cuts a page.
constexpr QSize DesignedSize(701, 419);
constexpr int DesignedTreeWidth = 178;
// Beyond this the page tree scrolls instead of growing.
constexpr qreal MaxTreeGrowth = 1.6;
constexpr QSize DesignedOkSize(53, 23);
constexpr QSize DesignedCancelSize(84, 23);
constexpr qreal DesignedLineHeight = 13;

constexpr int KeyRole = Qt::UserRole;
constexpr int TagRole = Qt::UserRole + 1;

QString registryText(const RegistryValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return QString::number(*number);
    return {};
}

} // namespace

frmTevoxSetup::frmTevoxSetup(std::shared_ptr<clsZedParameterBag> settings, RecordingServer& server,
                             QWidget* parent, Registry& registry)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::frmTevoxSetup>()), m_settings(std::move(settings)),
      m_server(server), m_registry(registry)
{
    m_ui->setupUi(this);
    addPages();
    connect(m_ui->cmdOK, &ZedButton::Click, this, &frmTevoxSetup::cmdOK_Click);
    connect(m_ui->cmdCancel, &ZedButton::Click, this, &frmTevoxSetup::cmdCancel_Click);
    addMnemonics();
    connect(m_dBoxPage, &DBoxSettingsPage::addressEdited, this, [this](const QString& address) {
        putText(*m_settings, Setting::DBoxIPAdress, address);
    });
    connect(m_dBoxPage, &DBoxSettingsPage::addressSettled, this, [this] {
        connectEngine();
        FillDBoxInfo();
    });
    // The receiver's answers come later: the page follows them.
    if (const std::shared_ptr<clsTevoxEngine> engine = m_server.engine())
        connect(engine.get(), &clsTevoxEngine::ConnectingChanged, this,
                &frmTevoxSetup::FillDBoxInfo);
    connect(&m_server.offers(), &ReceiverOffersWatch::offersChanged, this,
            [this](const ReceiverOffers& offers) { m_dBoxPage->showOffers(offers.text()); });

    // A first start wrote nothing: the tree is added once the user opens the window to set up.
    if (notSetUp(m_registry))
        seedPageTree(m_registry);
    FillPageTree();
    connect(m_ui->tvTreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) {
                if (node)
                    ShowPage(node);
            });
    loadPages();
    fitToFont();
}

frmTevoxSetup::~frmTevoxSetup()
{
    // A field losing focus while the pages go must not ask the receiver any more.
    disconnect(m_dBoxPage, nullptr, this, nullptr);
}

void frmTevoxSetup::addMnemonics()
{
    for (auto [button, click] : {std::pair{m_ui->cmdOK, &frmTevoxSetup::cmdOK_Click},
                                 std::pair{m_ui->cmdCancel, &frmTevoxSetup::cmdCancel_Click}}) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(button->caption());
        if (!mnemonic.isEmpty())
            new QShortcut(mnemonic, this, this, click);
    }
}

// The buttons raise their key events and take no key: what comes here a focused field, list or
// button left alone. Return on "Abbrechen" cancels; everywhere else it is "OK".
void frmTevoxSetup::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
    } else if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (focusWidget() == m_ui->cmdCancel)
            cmdCancel_Click();
        else
            cmdOK_Click();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void frmTevoxSetup::addPages()
{
    m_dBoxPage = new DBoxSettingsPage;
    m_pathsPage = new TevoxPathsPage;
    m_extensionsPage = new TevoxFileExtensionsPage;
    m_harvexPage = new HarvexEnginePage;
    m_settingsPage = new TevoxSettingsPage;
    m_encoderPages = new EncoderPages(this);
    m_mpeg2EncoderPage = &m_encoderPages->mpeg2EncoderPage();
    auto* layout = static_cast<QGridLayout*>(m_ui->fraPages->layout());
    // All pages lie at one place; the place is as large as the largest page, shown or not.
    for (QWidget* page :
         QList<QWidget*>{m_dBoxPage, m_pathsPage, m_extensionsPage, m_harvexPage, m_settingsPage} +
             m_encoderPages->pages()) {
        QSizePolicy policy = page->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        page->setSizePolicy(policy);
        layout->addWidget(page, 0, 0);
        page->hide();
        m_pages.insert(page->objectName(), page);
    }
}

void frmTevoxSetup::fitToFont()
{
    const qreal scale = std::max<qreal>(1.0, fontMetrics().height() / DesignedLineHeight);
    const auto designed = [scale](QSize size) { return (QSizeF(size) * scale).toSize(); };
    m_ui->tvTreeView->setFixedWidth(std::clamp(treeWidthNeeded(), qRound(DesignedTreeWidth * scale),
                                               qRound(DesignedTreeWidth * scale * MaxTreeGrowth)));
    // The selected node's mark spans the tree, also when no name needs the width.
    m_ui->tvTreeView->header()->setMinimumSectionSize(
        m_ui->tvTreeView->width() - 2 * m_ui->tvTreeView->frameWidth() -
        style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    for (auto [button, size] :
         {std::pair{m_ui->cmdOK, DesignedOkSize}, std::pair{m_ui->cmdCancel, DesignedCancelSize}}) {
        const int captionWidth =
            fontMetrics().horizontalAdvance(QString(button->caption()).remove(u'&'));
        button->setMinimumSize(designed(size).expandedTo(
            QSize(captionWidth + fontMetrics().height() * 2, fontMetrics().height() + 10)));
    }
    setFixedSize(designed(DesignedSize).expandedTo(minimumSizeHint()));
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

int frmTevoxSetup::treeWidthNeeded() const
{
    const QTreeWidget* tree = m_ui->tvTreeView;
    int widest = 0;
    for (QTreeWidgetItemIterator node(m_ui->tvTreeView); *node; ++node) {
        int depth = 1; // the root has a branch mark too
        for (const QTreeWidgetItem* up = (*node)->parent(); up; up = up->parent())
            ++depth;
        widest = std::max(widest, depth * tree->indentation() +
                                      tree->fontMetrics().horizontalAdvance((*node)->text(0)));
    }
    return widest + 2 * tree->frameWidth() + tree->fontMetrics().averageCharWidth() * 2 +
           tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void frmTevoxSetup::FillPageTree()
{
    auto* root = new QTreeWidgetItem(m_ui->tvTreeView, {QStringLiteral("Tevox Einstellungen")});
    root->setData(0, KeyRole, QStringLiteral("ROOT"));
    root->setData(0, TagRole, QString());
    AddPageNodes(root, pageTreeKeyPath());
    root->setExpanded(true);
    // A name wider than the tree scrolls instead of being cut.
    m_ui->tvTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->tvTreeView->header()->setStretchLastSection(false);
    m_ui->tvTreeView->setCurrentItem(root);
    ShowPage(root);
}

void frmTevoxSetup::AddPageNodes(QTreeWidgetItem* parent, const QString& keyPath)
{
    for (const RegistryEntry& entry :
         m_registry.EnumRegistryKeys(RegistryRoot::LocalMachine, keyPath)) {
        if (entry.kind != RegistryEntry::SubkeyKind)
            continue;
        const QString sub = keyPath + entry.name + u'\\';
        const QString text = registryText(
            m_registry.ReadRegistryValue(RegistryRoot::LocalMachine, sub, QStringLiteral("Name")));
        const QString page = registryText(
            m_registry.ReadRegistryValue(RegistryRoot::LocalMachine, sub, QStringLiteral("Frame")));
        auto* node = new QTreeWidgetItem(parent, {text});
        node->setData(0, KeyRole, entry.name);
        node->setData(0, TagRole, page);
        AddPageNodes(node, sub);
    }
}

void frmTevoxSetup::ShowPage(QTreeWidgetItem* node)
{
    const QString tag = node->data(0, TagRole).toString();
    // A tag that names no page shows none, as an empty one does.
    QWidget* page = m_pages.value(tag);
    showOnly(page);
    if (page)
        PreparePage(tag);
}

void frmTevoxSetup::showOnly(QWidget* page)
{
    for (QWidget* other : std::as_const(m_pages))
        other->setVisible(other == page);
}

void frmTevoxSetup::PreparePage(const QString& tag)
{
    if (tag == u"frmDBoxSettings")
        FillDBoxInfo();
    else if (tag == u"frmD2SVideoSettings")
        m_encoderPages->ShowOptionFrames();
}

void frmTevoxSetup::FillDBoxInfo()
{
    const std::shared_ptr<clsTevoxEngine> engine = m_server.engine();
    // Found after the engine's questions: what is known stays until the new answer.
    m_dBoxPage->showOffers(m_server.offers().offers().text());
    if (engine && engine->isConnecting())
        m_dBoxPage->showConnecting(bagText(*m_settings, Setting::DBoxIPAdress));
    else
        m_dBoxPage->FillDBoxInfo(engine ? *engine->dBoxInfo() : clsZedParameterBag());
}

// In the order of the opening steps: the address connects, the program paths and the stored
// start switch run the encoder check.
void frmTevoxSetup::loadPages()
{
    m_dBoxPage->load(*m_settings);
    m_mpeg2EncoderPage->load(*m_settings);
    m_pathsPage->load(*m_settings);
    m_settingsPage->load(*m_settings);
    m_harvexPage->load(*m_settings);
    m_extensionsPage->load(*m_settings);
    const QString d2s = basTevoxD2s::d2sFolder();
    m_encoderPages->setD2SFiles(d2s + basTevoxD2s::ProjectFileName,
                                d2s + basTevoxD2s::SettingsFileName);
    m_encoderPages->ReadD2SSettings();
    m_mpeg2EncoderPage->loadStartEncoder(*m_settings);
}

void frmTevoxSetup::connectEngine()
{
    const std::shared_ptr<clsTevoxEngine> engine = m_server.engine();
    if (!engine || engine->ConnectionState() == TevoxEngine10::Streaming)
        return;
    try {
        engine->Connect();
    } catch (const std::exception& error) {
        m_server.display().showMessageLine(errorDescription(error), MessageLevel::Error);
    }
}

bool frmTevoxSetup::pagesValid()
{
    const std::pair<QWidget*, std::optional<PageProblem>> checks[] = {
        {m_dBoxPage, m_dBoxPage->check()},
        {m_harvexPage, m_harvexPage->check()},
    };
    for (const auto& [page, problem] : checks) {
        if (!problem)
            continue;
        UserNotifier::instance().showMessage(problem->message, windowTitle());
        bringForward(page);
        problem->field->setFocus();
        problem->field->selectAll();
        return false;
    }
    return true;
}

void frmTevoxSetup::bringForward(QWidget* page)
{
    QTreeWidgetItemIterator node(m_ui->tvTreeView);
    while (*node && (*node)->data(0, TagRole).toString() != page->objectName())
        ++node;
    if (*node)
        m_ui->tvTreeView->setCurrentItem(*node);
    else
        showOnly(page);
}

// The bag gets every page's values before the store writes them.
void frmTevoxSetup::storePages()
{
    m_dBoxPage->store(*m_settings);
    m_mpeg2EncoderPage->store(*m_settings);
    m_pathsPage->store(*m_settings);
    m_settingsPage->store(*m_settings);
    m_harvexPage->store(*m_settings);
    m_extensionsPage->store(*m_settings);
}

void frmTevoxSetup::cmdOK_Click()
{
    if (!pagesValid())
        return;
    storePages();
    SaveSettings(*m_settings, m_registry);
    m_encoderPages->WriteD2SSettings();
    if (const QString problem = m_settingsPage->storeAutostart(); !problem.isEmpty())
        UserNotifier::instance().showMessage(problem, windowTitle());
    // A new command port is listened on at once, not only after a restart.
    m_server.settingsStored();
    close();
}

void frmTevoxSetup::cmdCancel_Click()
{
    LoadSettings(*m_settings, m_registry);
    connectEngine();
    close();
}

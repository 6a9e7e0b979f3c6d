#include "frmTevoxSetup.h"
#include "TevoxEngine/TevoxSettings.h"
#include "app/core/desktop/Autostart.h"
#include "app/core/settings/SettingValue.h"

#include "DBoxSettingsPage.h"
#include "EncoderPages.h"
#include "HarvexEnginePage.h"
#include "TevoxFileExtensionsPage.h"
#include "TevoxPathsPage.h"
#include "TevoxSettingsPage.h"
#include "ZedBasicObjects/ComError.h"
#include "app/core/encoder/basTevoxD2s.h"
#include "app/core/recording/RecordingServer.h"
#include "app/core/settings/PageTreeSeed.h"
#include "app/core/settings/SettingsStore.h"
#include "platform/UserNotifier.h"
#include "ui_frmTevoxSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTreeWidgetItemIterator>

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

struct Field
{
    Setting setting;
    const char* control;
};

constexpr Field checkBoxes[] = {
    {Setting::TevoxGrabEPG, "chkExtrasOptionenEPG"},
    {Setting::TevoxWriteLog, "chkExtrasOptionenLOG"},
    {Setting::TevoxSyncTime, "chkExtrasOptionenSyncTime"},
};

// Texts stored as typed, without blanks around them.
constexpr Field textFields[] = {
    {Setting::FileExtM2P, "txtM2P"},
    {Setting::FileExtTXT, "txtTXT"},
    {Setting::FileExtM2V, "txtM2V"},
    {Setting::FileExtM2A, "txtM2A"},
    {Setting::FileExtLOG, "txtLOG"},
    {Setting::TevoxAfterRecordingCommand, "txtAfterRecordingCommand"},
};

constexpr const char* addressField = "txtdBoxIPAdress";
constexpr const char* portField = "txtExtrasOptionenPort";
constexpr const char* splitSizeField = "txtExrasOptionenSplitGroesse";

// Whole numbers that OK checks against the setting's range.
constexpr Field numberFields[] = {
    {Setting::DBoxPort, portField},
    {Setting::HarvexEngineSplitFile, splitSizeField},
};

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
    connect(m_dBoxPage, &DBoxSettingsPage::addressEdited, this, [this](const QString& address) {
        m_settings->setSItem(settingName(Setting::DBoxIPAdress), address);
    });
    connect(m_dBoxPage, &DBoxSettingsPage::addressSettled, this, [this] {
        connectEngine();
        FillDBoxInfo();
    });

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

void frmTevoxSetup::addPages()
{
    m_dBoxPage = new DBoxSettingsPage;
    m_pathsPage = new TevoxPathsPage;
    m_harvexPage = new HarvexEnginePage;
    m_encoderPages = new EncoderPages(this);
    auto* layout = static_cast<QGridLayout*>(m_ui->fraPages->layout());
    // All pages lie at one place; the place is as large as the largest page, shown or not.
    for (QWidget* page : QList<QWidget*>{m_dBoxPage, m_pathsPage, new TevoxFileExtensionsPage,
                                         m_harvexPage, new TevoxSettingsPage} +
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
    m_dBoxPage->FillDBoxInfo(engine ? *engine->dBoxInfo() : clsZedParameterBag());
}

void frmTevoxSetup::loadPages()
{
    const auto stored = [this](Setting setting) { return m_settings->sItem(settingName(setting)); };
    // Setting the address puts it into the bag; connecting does not wait for a typing pause.
    field(addressField)->setText(stored(Setting::DBoxIPAdress));
    m_dBoxPage->settleAddress();
    field(portField)->setText(stored(Setting::DBoxPort));
    m_encoderPages->dvd2svcdField()->setText(stored(Setting::DVD2SVCDFile));
    m_pathsPage->openGrabPath(stored(Setting::TevoxGrabPath));
    for (const Field& box : checkBoxes)
        findChild<QCheckBox*>(box.control)
            ->setChecked(m_settings->nItem(settingName(box.setting)) == 1);
    field(splitSizeField)->setText(stored(Setting::HarvexEngineSplitFile));
    for (const Field& text : textFields)
        field(text.control)->setText(stored(text.setting));
    m_harvexPage->setStreamType(m_settings->nItem(settingName(Setting::HarvexEngineStreamType)));
    const QString d2s = basTevoxD2s::d2sFolder();
    m_encoderPages->setD2SFiles(d2s + basTevoxD2s::ProjectFileName,
                                d2s + basTevoxD2s::SettingsFileName);
    m_encoderPages->ReadD2SSettings();
    m_encoderPages->setStartEncoder(m_settings->nItem(settingName(Setting::StartMPEG2Encoder)));
    // Not a setting of the store: the desktop's autostart entry is the truth.
    findChild<QCheckBox*>("chkAutostart")->setChecked(Autostart::isEnabled());
}

void frmTevoxSetup::connectEngine()
{
    const std::shared_ptr<clsTevoxEngine> engine = m_server.engine();
    if (!engine || engine->ConnectionState() == TevoxEngine10::Streaming)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        engine->Connect();
    } catch (const std::exception& error) {
        m_server.display().showMessageLine(errorDescription(error));
    }
}

bool frmTevoxSetup::numbersValid()
{
    for (const Field& number : numberFields) {
        QLineEdit* edit = field(number.control);
        const QString problem = settingValueProblem(number.setting, edit->text());
        if (problem.isEmpty())
            continue;
        UserNotifier::instance().showMessage(problem, windowTitle());
        // The field's page comes forward, through its node when the tree has one.
        QWidget* page = edit->parentWidget();
        while (page && !m_pages.contains(page->objectName()))
            page = page->parentWidget();
        QTreeWidgetItemIterator node(m_ui->tvTreeView);
        while (*node && (*node)->data(0, TagRole).toString() != page->objectName())
            ++node;
        if (*node)
            m_ui->tvTreeView->setCurrentItem(*node);
        else
            showOnly(page);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    return true;
}

void frmTevoxSetup::cmdOK_Click()
{
    if (!numbersValid())
        return;
    const auto putText = [this](Setting setting, const QString& text) {
        m_settings->setSItem(settingName(setting), text);
    };
    putText(Setting::DBoxIPAdress, field(addressField)->text().trimmed());
    putText(Setting::DBoxPort, field(portField)->text().trimmed());
    putText(Setting::DVD2SVCDFile, m_encoderPages->dvd2svcdField()->text().trimmed());
    putText(Setting::TevoxGrabPath, m_pathsPage->grabPath().trimmed());
    m_settings->setNItem(settingName(Setting::StartMPEG2Encoder),
                         std::int16_t(m_encoderPages->startEncoder()));
    for (const Field& box : checkBoxes)
        m_settings->setNItem(settingName(box.setting),
                             findChild<QCheckBox*>(box.control)->isChecked() ? 1 : 0);
    m_settings->setNItem(settingName(Setting::HarvexEngineSplitFile),
                         std::int16_t(field(splitSizeField)->text().trimmed().toInt()));
    for (const Field& text : textFields)
        putText(text.setting, field(text.control)->text().trimmed());
    m_settings->setNItem(settingName(Setting::HarvexEngineStreamType),
                         std::int16_t(m_harvexPage->streamType()));
    SaveSettings(*m_settings, m_registry);
    m_encoderPages->WriteD2SSettings();
    const bool autostart = findChild<QCheckBox*>("chkAutostart")->isChecked();
    if (autostart != Autostart::isEnabled())
        if (const QString problem = Autostart::setEnabled(autostart); !problem.isEmpty())
            UserNotifier::instance().showMessage(problem, windowTitle());
    // A new command port is listened on at once, not only after a restart.
    m_server.listener().listenOnSettingsPort();
    close();
}

void frmTevoxSetup::cmdCancel_Click()
{
    LoadSettings(*m_settings, m_registry);
    connectEngine();
    close();
}

QLineEdit* frmTevoxSetup::field(const char* name) const
{
    return findChild<QLineEdit*>(name);
}

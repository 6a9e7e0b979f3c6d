#pragma once

#include "platform/Registry.h"

#include <QHash>
#include <QWidget>

#include <memory>

namespace Ui {
class frmTevoxSetup;
}
class DBoxSettingsPage;
class EncoderPages;
class HarvexEnginePage;
class MPEG2EncoderPage;
class QTreeWidgetItem;
class RecordingServer;
class TevoxFileExtensionsPage;
class TevoxPathsPage;
class TevoxSettingsPage;
class clsZedParameterBag;

// The settings window: the page tree on the left, one page at a time on the right, OK and
// Cancel below. It edits the program's settings bag in place and never owns it; the receiver
// address is live in the bag from the first keystroke, everything else goes in on OK.
class frmTevoxSetup : public QWidget
{
    Q_OBJECT

public:
    // Runs the opening steps; the caller shows the window afterwards.
    frmTevoxSetup(std::shared_ptr<clsZedParameterBag> settings, RecordingServer& server,
                  QWidget* parent = nullptr, Registry& registry = Registry::instance());
    ~frmTevoxSetup() override;

protected:
    // Return and Escape that a field leaves alone act as "OK" and "Abbrechen".
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The captions' mnemonics (Alt+O, Alt+A) click their buttons; a field never types them.
    void addMnemonics();
    void addPages();
    void fitToFont();
    // Wide enough for every node's text at its depth.
    int treeWidthNeeded() const;
    void FillPageTree();
    void AddPageNodes(QTreeWidgetItem* parent, const QString& keyPath);
    void ShowPage(QTreeWidgetItem* node);
    void showOnly(QWidget* page);
    // Through its node when the tree has one.
    void bringForward(QWidget* page);
    void PreparePage(const QString& tag);
    // The engine's dBoxInfo, or "verbinde mit …" while it asks the receiver.
    void FillDBoxInfo();
    void loadPages();
    // The engine asks the receiver again; not while it records, which would end its state.
    void connectEngine();
    // The first page that cannot store its values says why, comes forward and focuses the field
    // at fault; true when every page can.
    bool pagesValid();
    void storePages();
    void cmdOK_Click();
    void cmdCancel_Click();

    std::unique_ptr<Ui::frmTevoxSetup> m_ui;
    std::shared_ptr<clsZedParameterBag> m_settings;
    RecordingServer& m_server;
    Registry& m_registry;
    DBoxSettingsPage* m_dBoxPage = nullptr;
    TevoxPathsPage* m_pathsPage = nullptr;
    TevoxFileExtensionsPage* m_extensionsPage = nullptr;
    HarvexEnginePage* m_harvexPage = nullptr;
    TevoxSettingsPage* m_settingsPage = nullptr;
    EncoderPages* m_encoderPages = nullptr;
    MPEG2EncoderPage* m_mpeg2EncoderPage = nullptr;
    // The pages by their frame name.
    QHash<QString, QWidget*> m_pages;
};

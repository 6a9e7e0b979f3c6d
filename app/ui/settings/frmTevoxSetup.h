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
class QLineEdit;
class QTreeWidgetItem;
class RecordingServer;
class TevoxPathsPage;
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

private:
    void addPages();
    void fitToFont();
    // Wide enough for every node's text at its depth.
    int treeWidthNeeded() const;
    void FillPageTree();
    void AddPageNodes(QTreeWidgetItem* parent, const QString& keyPath);
    void ShowPage(QTreeWidgetItem* node);
    void showOnly(QWidget* page);
    void PreparePage(const QString& tag);
    void FillDBoxInfo();
    void loadPages();
    // The engine asks the receiver again; not while it records, which would end its state.
    void connectEngine();
    // The first field whose number is out of its range, named in a message and focused; true
    // when there is none.
    bool numbersValid();
    void cmdOK_Click();
    void cmdCancel_Click();
    QLineEdit* field(const char* name) const;

    std::unique_ptr<Ui::frmTevoxSetup> m_ui;
    std::shared_ptr<clsZedParameterBag> m_settings;
    RecordingServer& m_server;
    Registry& m_registry;
    DBoxSettingsPage* m_dBoxPage = nullptr;
    TevoxPathsPage* m_pathsPage = nullptr;
    HarvexEnginePage* m_harvexPage = nullptr;
    EncoderPages* m_encoderPages = nullptr;
    // The pages by their frame name.
    QHash<QString, QWidget*> m_pages;
};

#pragma once

#include "D2SField.h"

#include <QGroupBox>

#include <memory>
#include <vector>

namespace Ui {
class D2SSettingsPage;
}
class D2SSettingsFiles;
class FolderChooser;

// The page "Allgemeine Encoder Einstellungen": the folder DVD2SVCD works and delivers in, chosen
// in a drive list and a folder tree that follow each other, and two switches of DVD2SVCD.
class D2SSettingsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit D2SSettingsPage(QWidget* parent = nullptr);
    ~D2SSettingsPage() override;

    // The two switches, then the output folder: one that cannot be shown leaves the folder
    // shown before, and the drive list shows that folder's drive.
    void load(const D2SSettingsFiles& files);
    // The output folder as shown: only a drive root ends in a separator.
    void store(D2SSettingsFiles& files) const;

private:
    std::unique_ptr<Ui::D2SSettingsPage> m_ui;
    FolderChooser* m_folder = nullptr;
    std::vector<D2SField> m_fields;
};

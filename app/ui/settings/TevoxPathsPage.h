#pragma once

#include "FolderChooser.h"

class clsZedParameterBag;

#include <QGroupBox>

#include <memory>

namespace Ui {
class TevoxPathsPage;
}

// The page "Grab Pfad": the grab folder, chosen in a drive list of the mounted file systems and
// a folder tree that follow each other.
class TevoxPathsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit TevoxPathsPage(QWidget* parent = nullptr,
                            FolderChooser::DriveSource drives = mountedDrives);
    ~TevoxPathsPage() override;

    void load(const clsZedParameterBag& settings);
    void store(clsZedParameterBag& settings) const;

    // Shows the stored grab folder, created (one level) when it is missing. An empty path shows
    // the videos folder with the usual grab folder as a hint; a folder that can be neither created
    // nor shown stays the grab folder until the user picks another, its nearest existing parent
    // is shown, and a line on the page says why. The page always opens.
    void openGrabPath(const QString& stored);
    // The folder kept as it was stored, else the folder shown as the engine takes it: ending in
    // "/".
    QString grabPath() const;

private:
    void showUsualFolder();

    std::unique_ptr<Ui::TevoxPathsPage> m_ui;
    FolderChooser* m_folder = nullptr;
};

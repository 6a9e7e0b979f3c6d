/*
 * Turns a tree view into a read-only browser of folders and hands back the model behind it.
 */
#include "FolderTree.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

QFileSystemModel* showFoldersIn(QTreeView* tree)
{
    auto* folders = new QFileSystemModel(tree);
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders->setReadOnly(true);
    folders->setRootPath(QDir::rootPath());
    // Set before the lines below, since columns to hide exist only with a model.
    tree->setModel(folders);
    for (int column = 1; column < folders->columnCount(); ++column)
        tree->hideColumn(column);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(false);
    return folders;
}

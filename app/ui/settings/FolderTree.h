#pragma once

class QFileSystemModel;
class QTreeView;

// Lists the file system's folders in the tree, one column, long names scrolling instead of being
// cut. The model belongs to the tree.
QFileSystemModel* showFoldersIn(QTreeView* tree);

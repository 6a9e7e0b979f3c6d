/*
 * Runs a modal file dialog that starts in the folder of the path already in the field, then writes
 * the choice back with native separators.
 */
#include "FilePicker.h"

#include "app/core/encoder/EncoderProgramCheck.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

void browseInto(QLineEdit* field, const QString& windowsFilter)
{
    // Qt's own dialog matches name filters regardless of case; the tools come spelled both ways.
    QFileDialog dialog(field->window(), QString(),
                       QFileInfo(field->text().trimmed()).absolutePath(),
                       EncoderProgramCheck::nameFilter(windowsFilter));
    dialog.setObjectName(QStringLiteral("mcdDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Limits the choice to one file that exists, so the first entry below is the whole selection.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    field->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

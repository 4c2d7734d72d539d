#include "kx_file_dialog.h"

#include "widgets/kx_item_delegate.h"

#include <QDir>
#include <QTimer>

KXFileDialog::KXFileDialog(QObject *parent) : QObject(parent), directory(QDir::homePath()) {}

KXFileDialog::~KXFileDialog()
{
    delete dialog;
}

std::function<void(QFileDialog *)> &KXFileDialog::answerHook()
{
    static std::function<void(QFileDialog *)> hook;
    return hook;
}

void KXFileDialog::exec()
{
    if (dialog)
        return;
    dialog = new QFileDialog(nullptr, QString(), QString(), QString());
    dialog->setFileMode(fileMode);
    dialog->setDirectory(directory);
    dialog->setAcceptMode(acceptMode);
    auto *delegate = new KxItemDelegate();
    delegate->setParent(dialog);
    dialog->setItemDelegate(delegate);
    if (optionEnabled)
        dialog->setOption(option, true);
    if (fileMode == QFileDialog::AnyFile || fileMode == QFileDialog::ExistingFile ||
        fileMode == QFileDialog::ExistingFiles) {
        if (nameFilters.isEmpty())
            dialog->setNameFilter(nameFilter);
        else
            dialog->setNameFilters(nameFilters);
    }
    if (answerHook()) {
        QFileDialog *d = dialog;
        QTimer::singleShot(0, d, [d] { answerHook()(d); });
    }
    if (dialog->exec() != QDialog::Accepted)
        return;
    selectedFiles = dialog->selectedFiles();
    selectedFile = selectedFiles.value(0);
    selectedFilter = dialog->selectedNameFilter();
}

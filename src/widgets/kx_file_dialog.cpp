#include "kx_file_dialog.h"

#include "widgets/kx_item_delegate.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

KXFileDialog::KXFileDialog(QObject *parent) : QObject(parent), directory(QDir::homePath()) {}

KXFileDialog::~KXFileDialog()
{
    delete m_dialog;
}

std::function<void(QFileDialog *)> &KXFileDialog::answerHook()
{
    static std::function<void(QFileDialog *)> hook;
    return hook;
}

void KXFileDialog::exec()
{
    if (m_dialog)
        return;
    m_dialog = new QFileDialog(nullptr, QString(), QString(), QString());
    m_dialog->setFileMode(fileMode);
    m_dialog->setDirectory(directory);
    m_dialog->setAcceptMode(acceptMode);
    auto *delegate = new KxItemDelegate();
    delegate->setParent(m_dialog);
    m_dialog->setItemDelegate(delegate);
    if (optionEnabled)
        m_dialog->setOption(option, true);
    if (fileMode == QFileDialog::AnyFile || fileMode == QFileDialog::ExistingFile ||
        fileMode == QFileDialog::ExistingFiles) {
        if (nameFilters.isEmpty())
            m_dialog->setNameFilter(nameFilter);
        else
            m_dialog->setNameFilters(nameFilters);
    }
    if (answerHook()) {
        QFileDialog *d = m_dialog;
        QTimer::singleShot(0, d, [d] { answerHook()(d); });
    }
    if (m_dialog->exec() != QDialog::Accepted)
        return;
    selectedFiles = m_dialog->selectedFiles();
    selectedFilter = m_dialog->selectedNameFilter();
    // A name typed without an extension takes the one of the chosen type ("*.mp4"), as file
    // dialogs do when they save. A completed name that is taken stays as typed: the dialog did not
    // ask about that file, and the caller asks before it replaces one.
    if (acceptMode == QFileDialog::AcceptSave && !selectedFiles.isEmpty() &&
        QFileInfo(selectedFiles.first()).suffix().isEmpty()) {
        static const QRegularExpression pattern(QStringLiteral("^\\*\\.(\\w+)$"));
        const QRegularExpressionMatch match = pattern.match(selectedFilter.trimmed());
        const QString completed = selectedFiles.first() + QLatin1Char('.') + match.captured(1);
        if (match.hasMatch() && !QFileInfo::exists(completed))
            selectedFiles[0] = completed;
    }
    selectedFile = selectedFiles.value(0);
}

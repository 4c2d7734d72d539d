#pragma once

#include <QFileDialog>

#include <functional>
#include <QObject>
#include <QStringList>

// Holder of one file dialog run: the caller sets the public fields, calls exec, and reads the
// outcome fields. A holder runs one dialog; callers make a new holder each time.
class KXFileDialog : public QObject {
    Q_OBJECT
public:
    explicit KXFileDialog(QObject *parent = nullptr);
    ~KXFileDialog() override;

    void exec();

    bool optionEnabled = false;
    QString nameFilter;
    QString directory;
    QString selectedFile;
    QString selectedFilter;
    QStringList nameFilters;
    QStringList selectedFiles;
    QFileDialog::Option option = QFileDialog::ShowDirsOnly;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;

    // Tests and headless runs answer the dialog here instead of a user; it runs once the
    // dialog is set up and may call accept() or reject() on it.
    static std::function<void(QFileDialog *)> &answerHook();

private:
    QFileDialog *m_dialog = nullptr;
};

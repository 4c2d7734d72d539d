#pragma once

#include <QComboBox>

// The pages' combo box: black highlighted text and a plain list view as popup, so that the style
// sheet can style the popup rows.
class KXXPComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit KXXPComboBox(QWidget *parent = nullptr);
};

// A file or folder picker shaped as a combo box: a left click runs the file dialog and the picked
// path becomes the newest entry.
class KxFileComboBox : public KXXPComboBox {
    Q_OBJECT
public:
    explicit KxFileComboBox(QWidget *parent = nullptr);

    void setDirectory(const QString &folder);
    void setFileMode(int mode) { m_fileMode = mode; }
    void setOption(int option);
    void setNameFilter(const QString &filter) { m_nameFilter = filter; }
    void setCaption(const QString &caption) { m_caption = caption; }
    QString directory() const { return m_folder; }

signals:
    void currentTextChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_fileMode = 0;
    int m_option = 0;
    QString m_caption;
    QString m_nameFilter;
    QString m_folder = QStringLiteral(".");
    bool m_optionSet = false;
};

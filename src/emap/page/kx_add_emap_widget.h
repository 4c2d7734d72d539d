#pragma once

#include "app/text_ids.h"
#include "widgets/widget_dialog_base.h"

#include <QList>
#include <QStringList>

class KXEmap;
class Model_MsgHelper;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Adds maps from picture files, or changes one map's name or picture. A map's picture is copied
// into the e-map folder beside the user settings file, named after the map.
class KXAddEmapWidget : public Widget_DialogBase {
    Q_OBJECT
public:
    // A null map adds maps; otherwise the map (the e-map model's record) is changed in place. The
    // notices say why a picture was not taken.
    KXAddEmapWidget(Model_MsgHelper &notices, QWidget *parent, KXEmap *map);

    // The maps made by an accepted add, in the order of the chosen files; the caller takes them.
    QList<KXEmap *> newMaps() const { return m_newMaps; }
    QStringList chosenFiles() const { return m_chosen; }
    // Sets the chosen files as the file dialog does.
    void setChosenFiles(const QStringList &files);

    // The e-map folder, with a trailing "/".
    static QString emapFolder();
    // The text id of the reason a name cannot name a picture file, Text::NoText when it can.
    static Text::Id nameProblem(const QString &name);

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *pathEdit() const { return m_path; }
    QToolButton *browseButton() const { return m_browse; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void addEmap();
    void modifyEmap();
    void choosePictures();

private:
    void showPath(const QString &path);
    void tip(QWidget *field, Text::Id textId);
    QString targetPath(const QString &folder, const QString &name, const QString &source) const;
    bool checkSource(const QString &path);

    void notice(Text::Id textId);

    Model_MsgHelper &m_notices;
    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_pathLabel;
    QLineEdit *m_path;
    QToolButton *m_browse;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    KXEmap *m_map;
    QList<KXEmap *> m_newMaps;
    QStringList m_chosen;
};

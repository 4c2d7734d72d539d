// The layout chooser pop-up: one button per predefined layout of the layout table and up to five for
// the custom layouts, and "Edit", which opens the custom layout editor; a click reports the layout
// index. Translucent, closes on a click outside.
#pragma once

#include <QFrame>
#include <QList>
#include <QMap>

class KXVideoScreenLayoutManager;
class Model_MsgHelper;
class QToolButton;

class KXVideoScreenLayoutMenu : public QFrame {
    Q_OBJECT
public:
    // A custom layout that could not be stored is told through the notices given; a chosen custom
    // layout puts its cells into the manager's layout of its index (none: only the index is told).
    KXVideoScreenLayoutMenu(Model_MsgHelper &notices, KXVideoScreenLayoutManager *layouts,
                            QWidget *parent = nullptr);

    // Hides the predefined buttons of more panes than maxPanes (they are never shown again) and
    // sizes the pop-up.
    void limitLayouts(int maxPanes);
    void showCustomLayouts();
    void hideCustomButtons();
    // The button of a layout index (predefined 0..18, custom 21..25), or null.
    QToolButton *buttonOf(int layoutIndex) const;
    QToolButton *editButton() const { return m_edit; }

    // Hides the pop-up and runs the custom layout editor; when it closes its edits are stored in
    // the layout file.
    void CustomEdit();

signals:
    void currentIndexChanged(int index);

protected:
    // The style sheet's plate under the buttons (the window itself is translucent).
    void paintEvent(QPaintEvent *event) override;

private:
    void customClicked(int index);

    Model_MsgHelper *m_notices;
    KXVideoScreenLayoutManager *m_layouts;
    QMap<QToolButton *, int> m_paneCounts;
    QMap<int, QToolButton *> m_buttons;
    QList<QToolButton *> m_custom;
    QToolButton *m_edit = nullptr;
};

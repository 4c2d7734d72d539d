// Pieces the attendance page and the repeat-visitor window build alike: their two side panels, the
// similarity field, the table of results, the small player, the pager under a paged list and the
// pop-up list of face groups whose first row stands for all of them. GUI thread; what they make is
// owned by the parent handed in.
#pragma once

class AppContext;
class KXFacePlaybackWidget;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QString;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace attendanceform {

// A side panel of owner (a styled frame named for the style sheet) and its column, 4 px margins.
QFrame *panel(QWidget *owner, const char *name, QVBoxLayout *&column);

// A field of a percentage (0..100) holding value, at most maxWidth wide; emptied, it shows 0.
QLineEdit *percentEdit(QWidget *parent, const char *name, const QString &value, int maxWidth);

// An emptied field shows 0.
void zeroWhenEmpty(QLineEdit *edit);

// A table of whole rows, one chosen at a time, not edited and not taking the focus; its rows are
// rowHeight high and carry no numbers.
void rowTable(QTableView *table, int rowHeight);

// The small player that plays the recording of a chosen snapshot.
KXFacePlaybackWidget *smallPlayer(const AppContext &context, QWidget *parent);

// Adds the first and previous page buttons (the skin's pictures), the page field (pageWidth wide,
// pages 0..99999), the page count label (countText) and the next and last page buttons to the
// layout, named for the style sheet and the tests, children of parent.
void addPager(QHBoxLayout *into, QWidget *parent, int pageWidth, const QString &countText,
              QToolButton *&first, QToolButton *&previous, QLineEdit *&page, QLabel *&count,
              QToolButton *&next, QToolButton *&last);

// The hidden pop-up frame of owner holding the list of face groups; returns the list.
QListWidget *groupPopup(QWidget *owner, QFrame *&popup);

// After a tick changed in the group list: the first row ("all") ticks or unticks every row; any
// other row sets the first to whether every row is ticked. No further itemChanged is sent.
void keepAllRow(QListWidget *list, QListWidgetItem *changed);

}  // namespace attendanceform

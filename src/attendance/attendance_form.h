// Pieces the attendance page and the repeat-visitor window build alike: the pager under a paged list
// and the pop-up list of face groups whose first row stands for all of them. GUI thread.
#pragma once

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QString;
class QToolButton;
class QWidget;

namespace attendanceform {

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

// Picture mode of the playback page: the pictures an AI device keeps of the checked channels for
// the chosen day, 30 to a page, with a page bar (first, previous, page number, next, last), a box that
// checks every picture of the page, and the search's time-out. GUI thread only.
#pragma once

#include <QDate>
#include <QList>
#include <QWidget>

class AppContext;
class DeviceIteminfo;
class KXPicOperateObj;
class KXPicPlayBackWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class SSToolButton;

class Widget_Playback_Pictures : public QWidget {
    Q_OBJECT
public:
    // A search that has no answer after this long ends with the "no pictures" notice.
    static int &replyTimeoutMs();

    explicit Widget_Playback_Pictures(const AppContext &context, QWidget *parent = nullptr);

    // Asks the device for the first page of the span's pictures of the channels (numbers, 0 first);
    // false, with a notice shown, when it cannot ask.
    bool search(DeviceIteminfo *device, const QList<qint64> &channels, const QDate &day, const QString &begin,
                const QString &end, quint64 typeBits);

    bool isSearching() const { return m_pending || m_waitingPage; }
    int pageCount() const { return m_pages; }
    int currentPage() const { return m_page; }
    KXPicPlayBackWidget *grid() const { return m_grid; }
    QLineEdit *pageEdit() const { return m_pEditPage; }
    QLabel *pageLabel() const { return m_pLabPage; }
    QCheckBox *selectAllBox() const { return m_SelCheckAll; }
    SSToolButton *backupButton() const { return m_pBtnBackup; }
    SSToolButton *pageButton(const char *objectName) const;

signals:
    void searchEnded();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onPageCount(int total);
    void onPageOfPictures();
    void OnPicPageBtnClick();
    void onSelectAllClicked();
    void onPictureChecked();
    // Saves the ticked pictures of the page as files through the export dialog.
    void backupSelectedPictures();
    void requestPage(int page);
    void endWait();
    void setPageNavigatorVisible(bool on);

    KXPicOperateObj *m_pictures;
    QScrollArea *m_scroll;
    KXPicPlayBackWidget *m_grid;
    QCheckBox *m_SelCheckAll;
    SSToolButton *m_pBtnBackup;
    QLineEdit *m_pEditPage;
    QLabel *m_pLabPage;
    QList<SSToolButton *> m_pageButtons;
    QTimer *m_timeout;
    bool m_pending = false;      // the first page's count is awaited
    bool m_waitingPage = false;  // a page is awaited
    int m_pages = 0;
    int m_page = 0;
};

// The snapped-face picker: finds the snapshots of one person on one AI device and lets the user pick
// some of them. The head strip at the top holds the faces the search compares against (first the
// person's own face, later also compare faces made from picked snapshots); beside it the time range,
// a span to step it by, the channels and the similarity threshold. A search asks the device for the
// snapshots of the range and channels that resemble the checked head faces, fetches the whole answer
// and shows it ten to a page. Checked results are first turned into compare faces, which widens the
// next search. In mode 1 (one head picture to replace) a click picks one result alone; otherwise
// clicks tick results one by one. The opener reads the checked results (selectedPics) when the
// dialog ends with 1. Only the device's answers to this dialog's own requests count.
#pragma once

#include "app/text_ids.h"
#include "widgets/widget_dialog_base.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTimer>

class DeviceIteminfo;
class FacePickGrid;
class KxDateTimeEdit;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SelChannelWidget;
class WaitingDialog;

class KXRepeatSelSnapedFacePicDialog : public Widget_DialogBase {
    Q_OBJECT
public:
    static constexpr int kPerPage = 10;
    static constexpr int kWaitMs = 15000;
    static constexpr int kFetchBatch = 200;
    // Results held at most (each with its picture): a wider search keeps its first ones.
    static constexpr int kMaxResults = 10000;
    static inline const QString kTag = QStringLiteral("On_RepeatVisitors_ZIV");

    explicit KXRepeatSelSnapedFacePicDialog(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~KXRepeatSelSnapedFacePicDialog() override;

    // 1: one result is picked by a click (replacing a head picture); 2 and 0: results tick one by one.
    int m_nMode = 0;

    // The person whose snapshots are searched: its face becomes the only head picture, checked.
    void setPerson(const QJsonObject &person);
    void setSelectAllVisible(bool visible);
    // Appends the records of the checked results, in card order.
    void selectedPics(QList<QJsonObject> &pictures) const;

    // The search as the Search button runs it.
    void startSearch();
    int resultCount() const { return m_nFaceCount; }
    bool isWaiting() const { return m_pWaitDlg != nullptr; }
    // A click on the card with this id (a result's "UUId" or a head face's "Id").
    void OnPicClickReq(const QJsonObject &record);

    FacePickGrid *headStrip() const { return m_pHeadPic; }
    FacePickGrid *resultGrid() const { return m_pWidSelPic; }
    KxDateTimeEdit *startEdit() const { return m_pDateStart; }
    KxDateTimeEdit *endEdit() const { return m_pDateEnd; }
    QComboBox *spanBox() const { return m_pComBoxDaySearch; }
    QLineEdit *similarityLine() const { return m_pLineSimilarity; }
    QLineEdit *pageLine() const { return m_pLinePage; }
    QLabel *pageLabel() const { return m_pLabPage; }
    SelChannelWidget *channelPopup() const { return m_pSelChannel; }
    QCheckBox *selectAllBox() const { return m_pChkSelectAll; }
    QCheckBox *selectAllHeadBox() const { return m_pChkSelectAllHeadPic; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The search range row above the head strip, and the pager with OK and Cancel at the foot.
    QHBoxLayout *buildRangeRow();
    QHBoxLayout *buildPagerRow();
    void sendAddCompareFaces(const QList<QJsonObject> &checked);
    void sendSearchSnapedFaces(const QList<QJsonObject> &heads);
    bool send(const QString &msgType, const QJsonObject &data);
    void fetchNext();
    void OnRepeatSearchFinish();
    void OnRepeatAddCompareFaceFinish(const QList<QJsonObject> &faces);
    void onReply(const QJsonObject &reply, QObject *requester);
    void showPage();
    void OnPageBtnClick();
    void OnPrevDayBtnClick();
    void OnNextDayBtnClick();
    void setSelAllChkBoxStatus();
    void OnDeleteBtnClick();
    void showHeads(const QList<QJsonObject> &heads);
    void startWaitForDialg();
    void stopWaitForDialg();
    int lastPage() const;

    QPointer<DeviceIteminfo> m_pDev;
    QJsonObject m_jsonPerson;
    QList<QJsonObject> m_listResults;
    int m_nFaceCount = 0;
    QList<QJsonObject> m_listCompareFaces;
    // The snapshots the device found for the search in flight, and how many of them came so far.
    int m_nFound = 0;
    QList<QJsonObject> m_fetched;
    QTimer *m_pWaitTimer = nullptr;
    QPointer<WaitingDialog> m_pWaitDlg;
    SelChannelWidget *m_pSelChannel = nullptr;

    KxDateTimeEdit *m_pDateStart = nullptr;
    KxDateTimeEdit *m_pDateEnd = nullptr;
    QToolButton *m_pBtnPrevDay = nullptr;
    QComboBox *m_pComBoxDaySearch = nullptr;
    QToolButton *m_pBtnNextDay = nullptr;
    QPushButton *m_pBtnChannels = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    FacePickGrid *m_pHeadPic = nullptr;
    QCheckBox *m_pChkSelectAllHeadPic = nullptr;
    QPushButton *m_pBtnDelete = nullptr;
    QLineEdit *m_pLineSimilarity = nullptr;
    FacePickGrid *m_pWidSelPic = nullptr;
    QCheckBox *m_pChkSelectAll = nullptr;
    QToolButton *m_pBtnFirst = nullptr;
    QToolButton *m_pBtnPrev = nullptr;
    QLineEdit *m_pLinePage = nullptr;
    QLabel *m_pLabPage = nullptr;
    QToolButton *m_pBtnNext = nullptr;
    QToolButton *m_pBtnLast = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};

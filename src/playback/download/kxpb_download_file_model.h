// The table of the file download dialog: one row per record file a day search found for one
// playback window. The model works on the time line's own record list of that window: a row's
// check mark, download state and progress are written into the list's items while the dialog lives
// and cleared again when the model goes. The delegate paints the check box with the row number, the
// progress bar and the downloaded file as a link, and turns presses into check toggles and into
// showing the file in its folder. GUI thread only.
#pragma once

#include "playback/playback_record_item.h"
#include "widgets/kx_table_model.h"

#include <QStyledItemDelegate>

#include <functional>
#include <utility>

class KXPBDownloadFileModel : public KxTableModel {
    Q_OBJECT
public:
    // Download states of an item; a failed file stays failed until it is checked again.
    enum State { Unchecked = 0, Pending = 1, Downloading = 2, Downloaded = 3, Failed = 4 };
    static constexpr int CheckedRole = 1280;
    static constexpr int ProgressRole = 1281;
    static constexpr int PathRole = 1282;

    explicit KXPBDownloadFileModel(QObject *parent = nullptr);
    ~KXPBDownloadFileModel() override;

    void setRecordList(PlaybackRecordList *records);
    PlaybackRecordList *recordList() const { return m_records; }
    // The checked rows in the order they were checked: the download order.
    QList<int> checkedRows() const { return m_checked; }
    bool allCheckedDownloaded() const;
    void setRowState(int row, int progress, int state);
    void setRowFileName(int row, const QString &path);
    QString rowFileName(int row) const { return m_fileNames.value(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

public slots:
    // 2 checks every row (downloaded ones go back to pending), anything else unchecks every row.
    void headerViewStateToTable(int state);

signals:
    // 0 none, 2 all, 1 some rows checked.
    void checkStateToHeaderView(int state);
    void updateSelectFileSizeReq(double mib);

private:
    int recordCount() const { return m_records ? m_records->size() : 0; }
    void reset();

    PlaybackRecordList *m_records = nullptr;
    QList<int> m_checked;
    QStringList m_titles;
    QStringList m_fileNames;
};

class KXPBDownloadFileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KXPBDownloadFileDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // The check box: the style's indicator size, centred at a quarter of the cell's width.
    static QRect checkBoxRect(const QStyleOptionViewItem &option);

    // What a press on a downloaded file's link does: by default the desktop's file manager shows
    // the file selected in its folder.
    using ShowFile = std::function<void(const QString &path)>;
    void setShowFile(ShowFile show) { m_showFile = std::move(show); }

private:
    ShowFile m_showFile;
};

// Shows every control of the toolkit in one window under the application style sheet and saves a
// picture of it, so the look can be reviewed. KX_GALLERY_OUT names the file (default: the build
// folder's widgets_gallery.png).
#include "kx_test.h"
#include "widget_test_support.h"

#include "app/resource_path.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/home_tool_button.h"
#include "widgets/kx_calendar.h"
#include "widgets/kx_combo_box.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/kx_flowlayout.h"
#include "widgets/kx_item_delegate.h"
#include "widgets/kx_line_edit.h"
#include "widgets/kx_modify_name_dialog.h"
#include "widgets/kx_schedule_frame.h"
#include "widgets/kx_switch_control.h"
#include "widgets/kx_table_model.h"
#include "widgets/kx_table_view.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/kx_widget_action.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "widgets/waiting_dialog.h"
#include "widgets/widget_confirm_box.h"
#include "widgets/widget_playback_check_box.h"
#include "widgets/widget_search_box.h"
#include "widgets/widget_video.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// A fixed table of four rows and three columns that gives the table view something to show.
// Nothing is stored per cell: data works out each value from the row and column when the view
// asks.
class GalleryTableModel : public KxTableModel {
public:
    // Must not exceed the length of the two name arrays in data, which are indexed by row without
    // a check.
    int rowCount(const QModelIndex &) const override { return 4; }
    int columnCount(const QModelIndex &) const override { return 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole) {
            static const char *names[] = {"Front door", "Car park", "Lobby", "Warehouse"};
            static const char *kinds[] = {"IPC", "NVR", "IPC", "DVR"};
            if (index.column() == 0)
                return QString::fromLatin1(names[index.row()]);
            if (index.column() == 1)
                return QString::fromLatin1(kinds[index.row()]);
            // Reached by the last column only; the final number runs from 20 in row 0 to 23 in row
            // 3.
            return QStringLiteral("192.168.1.%1").arg(20 + index.row());
        }
        // hoveredRow comes from the base class. The test looks at the row alone, so the tint
        // covers the full row and not just one cell.
        if (role == Qt::BackgroundRole && index.row() == hoveredRow)
            return QColor(0x3a, 0x4a, 0x3e);
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // value() returns an empty string for a section outside the list, where indexing would be
        // out of bounds.
        if (role == Qt::DisplayRole && o == Qt::Horizontal)
            return QStringList{"Name", "Type", "Address"}.value(section);
        return QVariant();
    }
};

// Lays a top-level window's content into the gallery as an ordinary child.
QWidget *embedded(QWidget *window)
{
    // Clears the dialog type and frame hints. The widget still counts as a window until section or
    // a holder's layout gives it a parent, so each caller passes the result straight on.
    window->setWindowFlags(Qt::Widget);
    // With this attribute set, closing the widget would delete it and leave a gap in the gallery;
    // cleared, its lifetime is left to the parent.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    return window;
}

}  // namespace

// Builds one large window and saves it as an image. initTestCase prepares the texts and the style
// sheet, then gallery creates the controls column by column, hands each group to section for
// framing, and finally shows, grabs and deletes the window. The checks cover only that the sheet
// opens, the window appears and the picture is saved; how the controls look is left to whoever
// views the image.
class TstGallery : public QObject {
    Q_OBJECT

    QGridLayout *m_grid = nullptr;
    // Created and deleted inside gallery. It owns the grid and, through the boxes, the sections'
    // contents, so one delete frees them all.
    QWidget *m_window = nullptr;

    // Puts content under a caption in a bordered box and places the box in the grid. m_window and
    // m_grid must be set first. The box becomes the parent of content, so callers may pass widgets
    // made without one and need not delete them.
    void section(int row, int column, const QString &title, QWidget *content, int rowSpan = 1,
                 int colSpan = 1)
    {
        auto *box = new QFrame(m_window);
        // The object name in the selector keeps the border to this box. QLabel derives from
        // QFrame, so a plain QFrame rule would also draw borders around the caption and the labels
        // inside the content.
        box->setStyleSheet(QStringLiteral("QFrame#gallerybox{border:1px solid #3a3e43;background:#26292c;}"));
        box->setObjectName(QStringLiteral("gallerybox"));
        auto *column_ = new QVBoxLayout(box);
        column_->setContentsMargins(8, 6, 8, 8);
        auto *caption = new QLabel(title, box);
        caption->setStyleSheet(QStringLiteral("color:#5cd07a;font-weight:bold;background:transparent;"));
        column_->addWidget(caption);
        content->setParent(box);
        // The stretch gives spare height to the content's cell, while the alignment keeps the
        // content at its preferred size in the top left corner instead of stretching it to fill
        // the box.
        column_->addWidget(content, 1, Qt::AlignLeft | Qt::AlignTop);
        m_grid->addWidget(box, row, column, rowSpan, colSpan);
    }

private slots:
    void initTestCase()
    {
        widgettest::loadEnglishTexts();
        QFile qss(resourcePath(QStringLiteral("Quorvane_gray1"), kResourceQss));
        QVERIFY2(qss.open(QIODevice::ReadOnly), "the style sheet is compiled in");
        // Set on the application, so it reaches the widgets built later in gallery; the sheets set
        // on single widgets there are combined with it.
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    }

    void gallery()
    {
        m_window = new QWidget;
        m_window->setObjectName(QStringLiteral("gallery"));
        // Selecting by name keeps this background from cascading to the child widgets, which would
        // otherwise lose the look being shown.
        m_window->setStyleSheet(QStringLiteral("QWidget#gallery{background:#1e2023;}"));
        m_grid = new QGridLayout(m_window);
        m_grid->setSpacing(10);

        // Column 0: dialog frame with confirm box, title bar kinds, rename dialog.
        auto *confirm = new Widget_ConfirmBox(QStringLiteral("Delete the selected devices?"));
        auto *frame = new Dialog_Base(confirm, QStringLiteral("Confirm"), nullptr, false, 0);
        frame->setMaxButtonVisible(true);
        // The frame goes through embedded first because a dialog that stayed a window would not
        // appear inside the gallery's picture.
        section(0, 0, QStringLiteral("Dialog frame + confirm box"), embedded(frame));

        auto *bars = new QWidget;
        bars->setFixedWidth(330);
        auto *barColumn = new QVBoxLayout(bars);
        barColumn->setSpacing(4);
        barColumn->setContentsMargins(0, 0, 0, 0);
        const char *kinds[] = {"0 info", "1 urgent alarm", "2 notice", "3 notice failed"};
        // The counter serves both as the kind given to the title bar and as the index of its
        // description, so the order of kinds must follow the kind numbers.
        for (int kind = 0; kind < 4; ++kind) {
            auto *bar = new Dialog_TitleBar(kind, bars);
            bar->setFixedWidth(330);
            bar->setTitle(QStringLiteral("Title bar kind %1").arg(QLatin1String(kinds[kind])));
            if (kind == 0)
                bar->setCifMenuVisible(true);
            barColumn->addWidget(bar);
        }
        section(1, 0, QStringLiteral("Title bars"), bars);

        auto *rename = new KXModifyNameDialog;
        rename->setNames({QStringLiteral("Lobby")}, QStringLiteral("Entrance2"));
        auto *renameFrame = new Dialog_Base(rename, QStringLiteral("Rename view"), nullptr, false, 0);
        section(2, 0, QStringLiteral("Rename dialog"), embedded(renameFrame));

        auto *waitingHolder = new QWidget;
        auto *waitingRow = new QHBoxLayout(waitingHolder);
        waitingRow->setContentsMargins(0, 0, 0, 0);
        auto *waiting = new WaitingDialog(nullptr, 0);
        // The animation is stopped before a frame is picked; a running movie would move on and the
        // saved picture would depend on timing. Frames count from 0, so 3 is the fourth.
        waiting->stopMovie();
        waiting->movie()->jumpToFrame(3);
        waitingRow->addWidget(embedded(waiting));
        auto *waiting1 = new WaitingDialog(nullptr, 1);
        waiting1->stopMovie();
        waitingRow->addWidget(embedded(waiting1));
        section(3, 0, QStringLiteral("Waiting dialog (mode 0, mode 1)"), waitingHolder);

        // Column 1: calendar, date-time editor and its popup.
        auto *calendar = new KxCalendar(QDate(2026, 12, 14), true, true);
        calendar->setFixedSize(230, 220);
        calendar->markDate(QDate(2026, 12, 3));
        calendar->markDate(QDate(2026, 12, 9));
        calendar->markDate(QDate(2026, 12, 14));
        // Spans rows 0 and 1, so the next section of this column starts at row 2 and spans two
        // rows as well, level with the four single rows of the neighbouring columns.
        section(0, 1, QStringLiteral("Calendar (record marks)"), calendar, 2, 1);

        auto *editHolder = new QWidget;
        auto *editColumn = new QVBoxLayout(editHolder);
        editColumn->setContentsMargins(0, 0, 0, 0);
        auto *edit = new KxDateTimeEdit;
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        edit->setDateTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));
        edit->setFixedWidth(200);
        editColumn->addWidget(edit);
        // The popup is normally opened by its editor. Here it is filled by hand and laid out below
        // the editor, which makes editHolder its parent and shows both at once.
        KxDateTimeEditPopup *popup = edit->popup();
        popup->calendar()->setSelectedDate(QDate(2026, 12, 14));
        popup->timeField()->setTime(QTime(9, 30));
        popup->hourList()->setCurrentRow(19);
        editColumn->addWidget(embedded(popup));
        section(2, 1, QStringLiteral("Date-time editor + popup"), editHolder, 2, 1);

        // Column 2: schedule, flow layout, volume, buttons.
        auto *schedule = new kxScheduleFrame;
        schedule->setFixedSize(430, 200);
        // Seven days of 48 half-hour slots, 7 * 48 = 336 bytes, indexed as day * 48 + slot.
        // Starting from zero leaves every slot not set below empty.
        quint8 bytes[336] = {};
        // Slots 16 to 35 on days 1 to 5 are 08:00 to 18:00. The highest index is 5 * 48 + 35 =
        // 275, well inside the array. Only the lowest bit is set, which the section title calls
        // record type 0.
        for (int day = 1; day <= 5; ++day)
            for (int h = 16; h < 36; ++h)
                bytes[day * 48 + h] |= 1;
        // Day 0 gets slots 0 to 13, 00:00 to 07:00, so one row differs from the others and a
        // mix-up of days would show.
        for (int h = 0; h < 14; ++h)
            bytes[0 * 48 + h] |= 1;
        schedule->setSchedule(bytes);
        section(0, 2, QStringLiteral("Weekly schedule (record type 0)"), schedule);

        auto *tiles = new QWidget;
        tiles->setFixedWidth(430);
        auto *flow = new KXFlowlayout(tiles, 4, 8, 8);
        for (int i = 0; i < 9; ++i) {
            auto *tile = new QLabel(QStringLiteral("Channel %1").arg(i + 1), tiles);
            tile->setAlignment(Qt::AlignCenter);
            // The wider fifth tile makes the rows uneven. Of 430 pixels, 422 remain inside the
            // margins: four tiles take 4 * 90 + 3 * 8 = 384, so the fifth wraps; it shares its row
            // with two more (346), and the last two form a third row.
            tile->setFixedSize(i == 4 ? 150 : 90, 40);
            tile->setStyleSheet(
                QStringLiteral("background:#33373c;border:1px solid #3fb55e;border-radius:3px;"));
            flow->addWidget(tile);
        }
        // Must follow the loop, since the height depends on the tiles added, and must use the
        // width fixed above. Three rows give 4 + 3 * 40 + 2 * 8 + 4 = 144.
        tiles->setFixedHeight(flow->heightForWidth(430));
        section(1, 2, QStringLiteral("Flow layout"), tiles);

        auto *volumes = new QWidget;
        auto *volumeColumn = new QVBoxLayout(volumes);
        volumeColumn->setContentsMargins(0, 0, 0, 0);
        auto *plain = new KxVolumeWidget;
        volumeColumn->addWidget(plain);
        auto *playback = new KxVolumeWidget;
        playback->setPlaybackStyle(true);
        playback->slider()->setValue(60);
        volumeColumn->addWidget(playback);
        section(2, 2, QStringLiteral("Volume (muted plain, playback style on)"), volumes);

        auto *buttons = new QWidget;
        auto *buttonRow = new QHBoxLayout(buttons);
        buttonRow->setContentsMargins(0, 0, 0, 0);
        const QStringList strips{QStringLiteral("home/Header/max"), QStringLiteral("home/Header/restore"),
                                 QStringLiteral("common/tab_close")};
        for (const QString &strip : strips) {
            // Each strip is drawn enabled and then disabled, so the three strips give six buttons
            // in neighbouring pairs.
            for (bool enabled : {true, false}) {
                auto *b = new SSToolButton(buttons);
                b->setFixedSize(24, 24);
                b->setSpriteStyle(pngResourcePath(strip), 3, 16, 6, 0);
                b->setEnabled(enabled);
                buttonRow->addWidget(b);
            }
        }
        for (const QString &strip :
             {QStringLiteral("playback/Controlbar_volume"), QStringLiteral("playback/Controlbar_mute")}) {
            auto *b = new SSPushButton(buttons);
            b->setFixedSize(32, 32);
            b->setSpriteStyle(pngResourcePath(strip), 3, 32, 6, 0);
            buttonRow->addWidget(b);
        }
        auto *off = new KXSwitchControl(buttons);
        // Both switches get the same two images; this one keeps its initial state and the next is
        // checked, so the row shows one of each.
        off->setImages(pngResourcePath(QStringLiteral("common/switch_off")),
                       pngResourcePath(QStringLiteral("common/switch_on")));
        buttonRow->addWidget(off);
        auto *on = new KXSwitchControl(buttons);
        on->setImages(pngResourcePath(QStringLiteral("common/switch_off")),
                      pngResourcePath(QStringLiteral("common/switch_on")));
        on->setChecked(true, false);
        buttonRow->addWidget(on);
        // Takes up the spare width at the end, which keeps the buttons together on the left.
        buttonRow->addStretch(1);
        section(3, 2, QStringLiteral("Sprite buttons (enabled, disabled), switches"), buttons);

        // Column 3: inputs, combos, table, menu entries, notices.
        auto *inputs = new QWidget;
        auto *inputColumn = new QVBoxLayout(inputs);
        inputColumn->setContentsMargins(0, 0, 0, 0);
        inputColumn->addWidget(new Widget_SearchBox);
        auto *pwd = new kxLineEdit;
        // The field draws mask characters in place of the text, so the sample shows the password
        // look and not the string.
        pwd->setEchoMode(QLineEdit::Password);
        pwd->setText(QStringLiteral("secret#1"));
        inputColumn->addWidget(pwd);
        auto *combo = new KXXPComboBox;
        combo->addItems({QStringLiteral("Main stream"), QStringLiteral("Sub stream")});
        inputColumn->addWidget(combo);
        auto *logins = new KXComboBox;
        logins->setEditable(true);
        logins->addRemovableItem(QStringLiteral("admin@192.168.1.20"), 1);
        logins->addRemovableItem(QStringLiteral("operator@10.0.0.8"), 2);
        logins->setCurrentItem(0);
        inputColumn->addWidget(logins);
        auto *legend = new QWidget;
        auto *legendRow = new QHBoxLayout(legend);
        legendRow->setContentsMargins(0, 0, 0, 0);
        auto *normal = new Widget_Playback_CheckBox;
        normal->setup(QStringLiteral("Normal"), QColor(0x3f, 0xb5, 0x5e), false);
        normal->setChecked(true);
        auto *alarm = new Widget_Playback_CheckBox;
        alarm->setup(QStringLiteral("All types"), QColor(0xe4, 0x33, 0x33), true);
        // Shows the partial state beside the full check of the first box, so both marks can be
        // compared in one picture.
        alarm->setCheckState(Qt::PartiallyChecked);
        legendRow->addWidget(normal);
        legendRow->addWidget(alarm);
        inputColumn->addWidget(legend);
        section(0, 3, QStringLiteral("Search box, password, combo boxes, record types"), inputs);

        auto *table = new KxTableView;
        auto *model = new GalleryTableModel;
        // A Qt view does not own its model either; with the table as parent, the model is deleted
        // together with it.
        model->setParent(table);
        table->setModel(model);
        auto *delegate = new KxItemDelegate;
        delegate->setParent(table);  // a view does not own its delegate
        table->setItemDelegate(delegate);
        // Widens the Address column to fill what the first two leave of the 330 pixels, so no bare
        // strip remains at the right.
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->hide();
        table->setFixedSize(330, 130);
        // Rows count from 0, so this is the second one, "Car park". Setting it in code shows the
        // hover look without a mouse pointer.
        table->setHoveredRow(1);
        section(1, 3, QStringLiteral("Table view (row 2 hovered)"), table);

        auto *entries = new QWidget;
        auto *entryColumn = new QVBoxLayout(entries);
        entryColumn->setContentsMargins(0, 0, 0, 0);
        entryColumn->setSpacing(0);
        for (bool hover : {false, true}) {
            auto *entry = new KXWidgetActionWidget;
            entry->setItemSize(QSize(240, 40));
            entry->setIcon(QIcon(pngResourcePath(hover ? QStringLiteral("preview/soundOn")
                                                       : QStringLiteral("preview/soundOff"))));
            entry->setText(hover ? QStringLiteral("Sound on (hovered)") : QStringLiteral("Sound off"));
            // Style sheet rules on a property are evaluated when the widget is polished, so the
            // value is set before the window is first shown; a later change would need a repolish
            // to become visible.
            entry->setProperty("hover", hover);
            entryColumn->addWidget(entry);
        }
        section(2, 3, QStringLiteral("Menu action entries"), entries);

        auto *notices = new QWidget;
        auto *noticeRow = new QHBoxLayout(notices);
        noticeRow->setContentsMargins(0, 0, 0, 0);
        auto *good = new Widget_Popup(nullptr, 0, false, 2);
        good->setTitle(QString());
        good->setResultStyle(true, true);
        good->setContent(QStringLiteral("/home/operator/Pictures/front_door_20261214_093012.png"), 1);
        noticeRow->addWidget(embedded(good));
        auto *bad = new Widget_Popup(nullptr, 0, false, 3);
        bad->setTitle(QString());
        // Both flags are the opposite of those given to the first notice, so the pair shows the
        // success and the failure look.
        bad->setResultStyle(false, false);
        bad->setContent(QStringLiteral("The device did not answer."), 0);
        noticeRow->addWidget(embedded(bad));
        section(3, 3, QStringLiteral("Notices (file saved, failure)"), notices);

        auto *videoHolder = new QWidget;
        auto *videoRow = new QHBoxLayout(videoHolder);
        videoRow->setContentsMargins(0, 0, 0, 0);
        auto *video = new Widget_Video;
        video->setFixedSize(160, 90);
        videoRow->addWidget(video);
        auto *tile = new HomeToolButton;
        tile->setImages(pngResourcePath(QStringLiteral("common/CustomDialog/success")),
                        pngResourcePath(QStringLiteral("common/CustomDialog/failed")), QString(), QString());
        tile->setText(QStringLiteral("Tile"), 7);
        videoRow->addWidget(tile);
        // Rows 0 to 3 of this column are taken, so this section opens a fifth row.
        section(4, 0, QStringLiteral("Video surface, home tile"), videoHolder);

        // Called once all sections are in the grid, so that the window takes the size the complete
        // layout asks for.
        m_window->adjustSize();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Lets pending layout and paint events run before the grab, so that the picture shows the
        // settled state.
        QApplication::processEvents();
        const QPixmap shot = m_window->grab();
        QVERIFY(!shot.isNull());
        // The name comes from KX_GALLERY_OUT if that is not empty, else from the KX_BUILD_DIR
        // folder, else from the temporary folder when that variable is not set.
        QString out = qEnvironmentVariable("KX_GALLERY_OUT");
        if (out.isEmpty())
            out = qEnvironmentVariable("KX_BUILD_DIR", QDir::tempPath()) +
                  QStringLiteral("/widgets_gallery.png");
        // The format is given explicitly, so the file is a PNG whatever its extension. If saving
        // fails, for instance because the folder does not exist, the message carries the path that
        // was tried.
        QVERIFY2(shot.save(out, "PNG"), qPrintable(out));
        qInfo("gallery written to %s", qPrintable(out));
        delete m_window;
    }
};

KX_TEST(TstGallery)
#include "tst_gallery.moc"

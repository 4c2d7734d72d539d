/*
 * Runs one client session from the first-run wizard to the quit and gathers readability faults on
 * the way, so that one run reports many of them instead of stopping at the first. The answers to
 * the wizard and login, and the walk through the main window, are queued before the session starts
 * and run inside its event loop. The helpers return lists of faults rather than asserting; the
 * asserts on the session and the faults come after the session has returned. Order matters:
 * recorders are added before pages are read, and alarm settings are changed last. Pop-ups already
 * read are remembered in one static list, which the closing sweep of each page uses to skip them.
 */
#include "device_dialog_widgets.h"
#include "kx_test.h"
#include "log_page_widgets.h"
#include "client_run.h"
#include "device_table_widgets.h"
#include "emap_drop.h"
#include "readability_check.h"
#include "road_pages.h"
#include "road_guard.h"
#include "users_fixture.h"

#include "alarms/alarm_panel_table.h"
#include "alarms/config/kx_copy_alarm_config.h"
#include "alarms/config/widget_alarm_config.h"
#include "alarms/kx_channel_alarm.h"
#include "alarms/urgent/alarm_list_dialog.h"
#include "alarms/urgent/dialog_alarm.h"
#include "alarms/urgent/dialog_alarm_bar.h"
#include "alarms/video/alarm_linkage.h"
#include "face/widgets/kx_face_alarm_config_model.h"
#include "devicemgmt/check_box_table_view.h"
#include "emap/page/kx_add_emap_widget.h"
#include "emap/page/kx_config_emap_widget.h"
#include "emap/page/widget_emap_add_hot_region.h"
#include "emap/page/emap_tree_view.h"
#include "emap/page/kx_edit_emap_widget.h"
#include "emap/page/widget_emap_modify_object.h"
#include "emap/page/widget_emap_object.h"
#include "widgets/ss_tool_button.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"
#include "face/library/face_device_models.h"
#include "face/search/face_snapshot_search.h"
#include "face/search/kx_face_id.h"
#include "face/search/kx_search_pic_widget.h"
#include "logs/page/kx_log_page.h"
#include "shell/widget_config.h"
#include "face/library/kx_face_config.h"
#include "face/library/kx_face_config_backup_data_base_dialog.h"
#include "face/library/kx_face_config_model.h"
#include "emap/page/kx_emap_page.h"
#include "liveview/tools/cruise_task_dialog.h"
#include "liveview/tools/cruise_task_widget.h"
#include "liveview/tools/custom_layout_editor.h"
#include "liveview/tools/layout_menu.h"
#include "devicemgmt/kx_dev_table_model.h"
#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/kx_equipment_management.h"
#include "devicemgmt/kx_equipment_model.h"
#include "devicemgmt/widget_device_add.h"
#include "devicemgmt/kx_online_devices_delegate.h"
#include "devicemgmt/kx_online_devices_model.h"
#include "devicemgmt/q_barcode.h"
#include "devicemgmt/widget_device_modify_new.h"
#include "devicemgmt/widget_device_online.h"
#include "devicemgmt/widget_group_add.h"
#include "devicemgmt/widget_list_passphrase.h"
#include "widgets/kx_file_dialog.h"
#include "widget_test_support.h"
#include "widgets/kx_table_view.h"
#include "devicemgmt/widget_channel_add.h"
#include "devicemgmt/widget_channel_modify.h"
#include "devicemgmt/widget_device_online_add.h"
#include "devicemgmt/widget_device_group.h"
#include "devicemgmt/widget_device_table.h"
#include "liveview/page/cruise_setting.h"
#include "liveview/page/kx_preview.h"
#include "liveview/page/saved_view_tree.h"
#include "playback/download/widget_playback_download_cut.h"
#include "playback/download/widget_playback_download_file.h"
#include "playback/timeline/kx_modify_download_time.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_video.h"
#include "widgets/kx_calendar.h"
#include "tree/kx_tree_view.h"
#include "localrecord/settings/local_record_pages.h"
#include "tree/dev_msg_distributor.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_dev_tree_view.h"
#include "attendance/kx_attendance.h"
#include "attendance/attendance_cards.h"
#include "attendance/kx_attendance_timeline.h"
#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_timeline.h"
#include <QListWidget>
#include <QToolTip>
#include "users/widget_account_add.h"
#include "users/widget_account_table.h"
#include "widgets/kx_switch_control.h"
#include "world_control.h"
#include "shell/alarm_panel_dock.h"
#include "shell/kx_homepage.h"
#include "shell/lock_strip.h"
#include "shell/main_window.h"
#include "shell/page_registry.h"
#include "shell/title_bar.h"
#include "shell/widget_about.h"
#include "startup/client_session.h"
#include "widgets/home_tool_button.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_confirm_box.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFile>
#include <QAbstractProxyModel>
#include <QAction>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

// Every page of the client as a person meets it, on the skin's style sheet, started through the
// real start-up with devices of the simulated world added: each text must stand out from what is
// behind it (WCAG AA, measured on the rendered picture) and fit in its widget. The faults are listed
// by page and widget. Each page's picture goes to the docs folder (KX_SHOTS_OUT).
class TstReadabilityRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;

    // Opens the page of a home tile with the mouse; the page once it shows, or null.
    static QWidget *openTile(MainWindow *window, int pageId) { return roadpages::openTile(window, pageId); }

    // Comes before a picture is judged or saved, because the checks measure what is rendered: a
    // layout, an opening pop-up or a tree animation still under way would be read half finished.
    // The pause is paid many times in a run, so a longer one here eats noticeably into the limit
    // given to the run guard.
    static void settle() { roadpages::settle(1500); }

    // Opens the trees under root as a person does to see the channels and their check boxes: each
    // node with rows is expanded (a tree that loads rows on opening gets them).
    static void expandTrees(QWidget *root)
    {
        // Hidden trees stay as they are because they are not part of the picture, and a tree
        // without a model must be skipped since the model is dereferenced below. Nested trees are
        // found too, as findChildren searches the whole widget hierarchy under root.
        for (QTreeView *tree : root->findChildren<QTreeView *>()) {
            if (!tree->isVisible() || !tree->model())
                continue;
            QAbstractItemModel *model = tree->model();
            // Held in a std::function so that the lambda can call itself. Two bounds keep a big
            // tree affordable: the first 50 rows under each parent are looked at, and nodes at
            // depths 0 to 3 are expanded, which brings rows down to depth 4 into view. The row
            // count is asked again on each turn, since a model may gain rows while its nodes are
            // opened.
            std::function<void(const QModelIndex &, int)> open = [&](const QModelIndex &parent, int depth) {
                for (int row = 0; row < model->rowCount(parent) && row < 50; ++row) {
                    const QModelIndex index = model->index(row, 0, parent);
                    // hasChildren is asked rather than rowCount, because a model that loads rows
                    // on demand can report children while it still counts none.
                    if (model->hasChildren(index) && depth < 4) {
                        // The node is opened before its rows are walked; in the other order a
                        // model that loads on opening would show no rows to the recursive call,
                        // and the levels below would stay shut.
                        tree->expand(index);
                        open(index, depth + 1);
                    }
                }
            };
            open(QModelIndex(), 0);
        }
    }

    // The attendance page with the AI recorder's channels ticked and its first face group chosen: the
    // persons' cards with their names, and the chart's times.
    static QList<readability::Fault> readAttendanceCards(MainWindow *window, KXAttendance *page,
                                                         const QString &name)
    {
        // Two kinds of trouble are told apart in what follows. Without a chosen recorder or a
        // listed group there is nothing to look at, so the method returns at once; without cards
        // it notes the fault and still reads the page as it stands.
        QList<readability::Fault> faults;
        const QString cardsPage = name + QStringLiteral(" cards");
        DeviceIteminfo *device = roadtest::deviceNamed(QStringLiteral("Reception AI NVR"));
        const QModelIndex row = roadtest::deviceRowIn(page->treeView(), device);
        // The three conditions build on one another and are tried from left to right: the device
        // needs a row before it can be ticked, ticking must make it the page's current device, and
        // only then is it worth waiting up to 20 seconds for its face groups. A null device also
        // ends here or before, as long as no row is found for it.
        if (!row.isValid() ||
            !roadtest::tickUntil(page->treeView(), row, [&] { return page->currentDevice() == device; }) ||
            !QTest::qWaitFor([&] { return device->faceGroupsLoaded; }, 20000)) {
            faults << readability::Fault{cardsPage, QString(), QString(),
                                         QStringLiteral("the recorder was not chosen")};
            return faults;
        }
        // The group list is opened with its button before the count is waited for, because the
        // pop-up is read and photographed below and so has to be on the screen, not merely filled.
        userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSelGroup")));
        QListWidget *groups = page->groupList();
        if (!QTest::qWaitFor([&] { return groups->count() >= 1; }, 20000)) {
            faults << readability::Fault{cardsPage, QString(), QString(),
                                         QStringLiteral("no face groups listed")};
            return faults;
        }
        // The group list's pop-up: read, and whole on the screen beside the page's options.
        settle();
        QWidget *popup = page->groupPopup();
        // Recorded so that readPagePopups, which runs later for the same page, does not open and
        // read this pop-up a second time.
        readPopups() << popup;
        faults << readability::check(popup, name + QStringLiteral(" group list"));
        userstest::saveShot(popup, QStringLiteral("popup-%1-groups.png").arg(name));
        // The available geometry leaves out room the desktop reserves, such as a task bar, so a
        // pop-up lying under one counts as cut. Where the widget has no screen the rectangle stays
        // invalid and the test is left out, since an invalid rectangle contains nothing and would
        // turn into a fault for each run.
        const QRect screen = popup->screen() ? popup->screen()->availableGeometry() : QRect();
        if (screen.isValid() && !screen.contains(popup->frameGeometry()))
            faults << readability::Fault{name + QStringLiteral(" group list"), readability::describe(popup),
                                         QString(),
                                         QStringLiteral("cut: the pop-up at %1,%2 %3x%4 leaves the screen")
                                             .arg(popup->x())
                                             .arg(popup->y())
                                             .arg(popup->width())
                                             .arg(popup->height())};
        // The first item is ticked through the item itself, not with the mouse, and the cards that
        // follow from it are awaited. A timeout adds a fault but does not end the method: the page
        // and the chart's times can be read without cards.
        groups->item(0)->setCheckState(Qt::Checked);
        if (!QTest::qWaitFor([&] { return page->cards()->cardCount() > 0; }, 20000))
            faults << readability::Fault{cardsPage, QString(), QString(), QStringLiteral("no face cards")};
        // The list's parent is put away before the page is read and photographed, so that it does
        // not lie over the cards in the saved picture.
        groups->parentWidget()->hide();
        settle();
        faults << readability::check(page, cardsPage);
        userstest::saveShot(window, QStringLiteral("page-%1-cards.png").arg(name));
        // The chart's times under its axis.
        if (KXAttendanceScroll *chart = page->chart()) {
            // Each rectangle is 40 pixels wide and centred on its axis mark: a mark at x 100 gives
            // x 80 to 119. Vertically it starts 27 pixels above the chart's bottom edge and is 16
            // high, so a chart whose bottom is at 399 has its times looked for at y 372 to 387.
            // These figures have to follow the chart's own painting; if the times move there, the
            // check would measure bare ground.
            QList<QRect> times;
            for (int i = 0; i < 3; ++i)
                times << QRect(chart->axisX(i) - 20, chart->rect().bottom() - 30 + 3, 40, 16);
            faults << readPaintedTimes(chart, name, times);
        }
        return faults;
    }

    // Texts a time line paints over its ground, by the tens of pixels of each time: each read as
    // drawn, and none of them under one of the line's buttons.
    static QList<readability::Fault> readPaintedTimes(QWidget *line, const QString &page,
                                                      const QList<QRect> &times)
    {
        // The times are painted, not held in labels, so the general check of a page has no widget
        // to find them by. The caller therefore hands in the places, in the line's own
        // coordinates, and a fault names its time by the left edge of that place.
        QList<readability::Fault> faults;
        for (const QRect &time : times) {
            faults << readability::checkPainted(line, page, QStringLiteral("time at %1").arg(time.x()), time);
            // Direct children alone are compared, because geometry() is given in the coordinates
            // of a widget's parent: for a button deeper down the numbers would belong to another
            // origin, and the overlap with the time would mean nothing.
            for (QAbstractButton *button : line->findChildren<QAbstractButton *>())
                if (button->isVisible() && button->parentWidget() == line &&
                    button->geometry().intersects(time))
                    faults << readability::Fault{
                        page, readability::describe(line), QStringLiteral("time at %1").arg(time.x()),
                        QStringLiteral("covered by %1").arg(readability::describe(button))};
        }
        return faults;
    }

    // Every window shown beside the main window (notices, pop-ups, dialogs) is read as well.
    static QList<readability::Fault> checkOtherWindows(MainWindow *window, const QString &during)
    {
        QList<readability::Fault> faults;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // Menus and tool tips are passed over by class name, and windows narrower than 40 or
            // lower than 20 pixels are taken as too small to hold text worth reading. The main
            // window is left out because its pages are read under their own names.
            if (top == window || !top->isVisible() || top->width() < 40 || top->height() < 20 ||
                top->inherits("QMenu") || top->inherits("QTipLabel"))
                continue;
            // A window without an object name is listed by its class name, so a fault can still be
            // traced to its source. The two parts are joined as in "alarm > " followed by that
            // name, which tells both when and where the text was seen.
            const QString name = top->objectName().isEmpty()
                                     ? QString::fromLatin1(top->metaObject()->className())
                                     : top->objectName();
            faults << readability::check(top, QStringLiteral("%1 > %2").arg(during, name));
        }
        return faults;
    }

    // Opens a page's pop-up with a click on its button (found by name), reads every window it shows and
    // keeps their pictures, then closes them.
    static QList<readability::Fault> readPopup(MainWindow *window, QAbstractButton *button,
                                               const QString &name)
    {
        QList<readability::Fault> faults;
        // The button comes straight from findChild in several callers and may be null, so that
        // case is reported here once instead of in each of them. A hidden or disabled button is
        // treated the same way, as a click on it would open nothing and the wait below would run
        // out for a less telling reason.
        if (!button || !button->isVisible() || !button->isEnabled()) {
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("the button that opens it is not there")};
            return faults;
        }
        // Lists the windows standing open at the moment it is called. It is called before and
        // after the click, and the difference between the two lists is what the button opened.
        auto shown = [window] {
            QList<QWidget *> tops;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top != window && top->isVisible() && top->width() >= 40 && !top->inherits("QTipLabel"))
                    tops << top;
            return tops;
        };
        // Taken before the click, so that windows already open, such as a notice from an earlier
        // step, are neither counted as the pop-up nor closed at the end. With one window open
        // beforehand the wait ends when two are listed.
        const QList<QWidget *> before = shown();
        userstest::click(button);
        if (!QTest::qWaitFor([&] { return shown().size() > before.size(); }, 5000)) {
            faults << readability::Fault{name, readability::describe(button), QString(),
                                         QStringLiteral("no pop-up opened")};
            return faults;
        }
        settle();
        faults << checkOtherWindows(window, name);
        // The range is a list built once before the loop starts, so closing a window inside it
        // does not disturb the walk. Windows from before the click are passed over and stay open.
        for (QWidget *top : shown()) {
            if (before.contains(top))
                continue;
            // Entered before the window is closed. If closing deletes it, the entry turns null by
            // itself.
            readPopups() << top;
            // Spaces in the name become hyphens for the file: "Face_ID attributes" is kept as
            // popup-Face_ID-attributes.png.
            userstest::saveShot(top, QStringLiteral("popup-%1.png")
                                         .arg(QString(name).replace(QLatin1Char(' '), QLatin1Char('-'))));
            top->close();
        }
        return faults;
    }

    // The pop-up windows a page owns (not its menus, nor the lists of its combo boxes).
    static QList<QWidget *> popupsOf(QWidget *page)
    {
        QList<QWidget *> popups;
        for (QWidget *w : page->findChildren<QWidget *>()) {
            // A child widget can be a window of its own, so both the window flag and the exact
            // window type are asked; a dialog or tool window fails the second test. The list of a
            // combo box also has the pop-up type, and since its class is private to Qt it can be
            // recognised by its name but not by a cast.
            if (w->isWindow() && w->windowType() == Qt::Popup && !w->inherits("QMenu") &&
                !w->inherits("QComboBoxPrivateContainer"))
                popups << w;
        }
        return popups;
    }

    // The pop-ups each page opens, by the buttons that open them: every one is opened and read, and a
    // pop-up a page owns that none of them opened is a fault.
    struct PopupOpener {
        // Compared with the object name the page registry gives for a page, so it must match that
        // spelling exactly, underscores included.
        const char *page;
        // Object name of the button, looked up anywhere below the page; a name that matches
        // nothing becomes a fault in readPopup rather than being passed over.
        const char *button;
        // Put after the page's name in faults and picture names, as in "Repeat_Visitors
        // attributes".
        const char *name;
    };
    static const QList<PopupOpener> &popupOpeners()
    {
        // A row belongs here when a pop-up should be read as its button leaves it, filled and
        // placed by the page. Pop-ups without a row are shown directly by readPagePopups, in
        // whatever state they happen to be. The strings are literals, so the bare pointers stay
        // valid for the whole run.
        static const QList<PopupOpener> openers{
            {"Face_ID", "m_pBtnAttributes", "attributes"},
            {"Repeat_Visitors", "m_pBtnAttributes", "attributes"},
        };
        return openers;
    }
    // The pop-ups read so far, whatever opened them.
    static QList<QPointer<QWidget>> &readPopups()
    {
        // Guarded pointers are used because widgets may be deleted during the walk. A plain
        // address could be reused by a later widget, which would then be taken for one already
        // read; a QPointer becomes null instead and matches no living pop-up.
        static QList<QPointer<QWidget>> read;
        return read;
    }
    // Every pop-up the page owns: those the table names opened with their buttons, the others (opened
    // from a pane's bar, a time line row, a menu's choice) shown where the page's corner is, as they
    // stand, so that no pop-up of a page goes unread.
    static QList<readability::Fault> readPagePopups(MainWindow *window, QWidget *page, const QString &name)
    {
        // The pop-ups with a button come first, since readPopup records each one it opens and the
        // sweep below then finds them in the list. The other way round they would be shown bare
        // first and their buttons would open them once more.
        QList<readability::Fault> faults;
        for (const PopupOpener &o : popupOpeners()) {
            if (name == QLatin1String(o.page))
                faults << readPopup(window, page->findChild<QAbstractButton *>(QLatin1String(o.button)),
                                    QStringLiteral("%1 %2").arg(name, QLatin1String(o.name)));
        }
        for (QWidget *popup : popupsOf(page)) {
            // A pop-up with nothing in it yet (the pane bar's row of the buttons it has no room
            // for) shows nothing.
            if (readPopups().contains(popup) || popup->findChildren<QWidget *>().isEmpty())
                continue;
            // Recorded before it is shown, so that a pop-up that fails to appear is reported once
            // and not tried again when the same page is swept later.
            readPopups() << popup;
            // Moved by global coordinates, because a pop-up is a window and has no position inside
            // the page. A page whose corner is at 200,100 on the screen puts it at 240,140.
            popup->move(page->mapToGlobal(QPoint(40, 40)));
            popup->show();
            if (!QTest::qWaitForWindowExposed(popup, 5000)) {
                faults << readability::Fault{name, readability::describe(popup), QString(),
                                             QStringLiteral("the pop-up did not show")};
                continue;
            }
            settle();
            // The same fallback as in checkOtherWindows: the object name if there is one,
            // otherwise the class name.
            const QString what = popup->objectName().isEmpty()
                                     ? QString::fromLatin1(popup->metaObject()->className())
                                     : popup->objectName();
            faults << readability::check(popup, QStringLiteral("%1 > %2").arg(name, what));
            // Hidden, not closed, as the page owns the pop-up and may show it again. Left open it
            // would be picked up as a further window by the next call of checkOtherWindows and be
            // listed twice.
            popup->hide();
        }
        return faults;
    }

    // Opens a modal dialog with the click, reads it once it has settled, keeps its picture and closes it.

    // Every notice shown now (a warning's or an error's refusal, a success), read and closed; missing
    // tells when no notice came though one was due.
    static QList<readability::Fault> readNotices(const QString &name, bool expected = true)
    {
        QList<readability::Fault> faults;
        // Notices are top-level windows, so they are looked for among those and told by their
        // class. The cast to the concrete type after the test merely gives the list its element
        // type.
        const auto notices = [] {
            QList<Widget_Popup *> shown;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible() && qobject_cast<Widget_Popup *>(top))
                    shown << static_cast<Widget_Popup *>(top);
            return shown;
        };
        // A notice that is due gets up to 10 seconds to appear. With expected set to false the
        // timeout is 0: what shows now is read, and finding nothing is not a fault.
        if (!QTest::qWaitFor([&] { return !notices().isEmpty(); }, expected ? 10000 : 0)) {
            if (expected)
                faults << readability::Fault{name, QString(), QString(), QStringLiteral("no notice came")};
            return faults;
        }
        settle();
        for (Widget_Popup *notice : notices()) {
            // The kind decides the label and the picture's name. Anything that is neither an error
            // nor a warning is labelled a success, so a further kind of notice would need a branch
            // here. The picture carries the kind alone, for instance notice-warning.png, whatever
            // step the notice came from.
            const QString kind = notice->noticeKind() == NoticeKind::Error     ? QStringLiteral("error")
                                 : notice->noticeKind() == NoticeKind::Warning ? QStringLiteral("warning")
                                                                               : QStringLiteral("success");
            faults << readability::check(notice, QStringLiteral("%1 > %2 notice").arg(name, kind));
            userstest::saveShot(notice, QStringLiteral("notice-%1.png").arg(kind));
            // Hidden after reading so that it neither covers the widgets the next step clicks nor
            // turns up again in a later list of open windows.
            notice->hide();
        }
        return faults;
    }

    // The first-run wizard read as the person answers it: each page with the names of its two steps
    // (drawn by the wizard's mark), and the warning a too short password gets.
    static void readWizardAndLogin(QList<readability::Fault> *faults)
    {
        // Nothing is read at this point: the handler is queued and runs once the session brings
        // the wizard up. By then this method has returned, which is why the list is passed as a
        // pointer and captured by value; the list itself must outlive the session, and the
        // caller's does.
        userstest::whenModal<Widget_SuperUser_register>([faults](Widget_SuperUser_register *w) {
            // Used for both pages of the wizard. It may capture by reference, since it is called
            // within the handler and not kept beyond it.
            const auto readPage = [&](const char *mark, const QString &name) {
                settle();
                *faults << readability::check(w->window(), name);
                // The step names are painted by the mark, so their places have to be worked out:
                // the font metrics give the box of the text centred in the step's caption area,
                // and 2 pixels are added on each side so the ground around the letters is measured
                // too. Step 0 uses the password caption, step 1 the one for the security
                // questions. Both names are checked on both pages, as the look of a step may
                // differ between the current one and the other.
                if (auto *wizard = w->findChild<Widget_Register_Wizard *>(QLatin1String(mark)))
                    for (int step = 0; step < 2; ++step)
                        *faults << readability::checkPainted(
                            wizard, name, QStringLiteral("step %1 name").arg(step + 1),
                            wizard->fontMetrics()
                                .boundingRect(wizard->captionRect(step), Qt::AlignCenter,
                                              step == 0 ? textById(Text::SetPassword)
                                                        : textById(Text::SecurityQuestions))
                                .adjusted(-2, -2, 2, 2));
                else
                    *faults << readability::Fault{name, QString(), QString(), QStringLiteral("no step mark")};
                userstest::saveShot(w->window(), QStringLiteral("dialog-%1.png").arg(name));
            };
            readPage("m_pWidgetWizard", QStringLiteral("First_Run_Wizard"));
            auto *password = userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwd"));
            auto *confirm = userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwdConfirm"));
            // The same short text goes into both fields, so that the refusal is about its length
            // and not about two entries that differ.
            userstest::typeInto(password, QStringLiteral("short"));
            userstest::typeInto(confirm, QStringLiteral("short"));
            userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnNext")));
            *faults << readNotices(QStringLiteral("First_Run_Wizard too short a password"));
            password->clear();
            confirm->clear();
            // The constant typed here is the password of the whole run: the login just below and
            // the lifting of the lock in readEverydayDialogs use it too. A different text in one
            // place would leave the walk stuck at a locked window or at the login.
            userstest::typeInto(password, roadtest::kAdminPassword);
            userstest::typeInto(confirm, roadtest::kAdminPassword);
            userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnNext")));
            readPage("m_pWidgetWizard2", QStringLiteral("First_Run_Wizard-questions"));
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer1")), "Blue");
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer2")), "Rex");
            userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnFinish")));
            // Queued from inside the wizard's handler, so that it is waiting when the login comes
            // up after the wizard. It captures nothing, since it enters the administrator's name
            // and password and adds no fault.
            userstest::whenModal<Widget_UserLogin>([](Widget_UserLogin *login) {
                roadtest::loginWith(login, QStringLiteral("admin"), roadtest::kAdminPassword);
            });
        });
    }
    template <class Body>
    static QList<readability::Fault> readDialog(const QString &name, std::function<void()> open,
                                                std::function<void(Body *)> prepare = nullptr)
    {
        // Opens a modal dialog through the given action, reads it, photographs it and closes it.
        // The template argument picks the handler's dialog by its body class; QWidget serves where
        // the class does not matter. The optional preparation gets the body first and may fill in
        // fields or add faults of its own.
        QList<readability::Fault> faults;
        bool seen = false;
        // Queued before open is called, and the order cannot be turned round: a modal dialog
        // typically keeps the opening click from returning until it is closed, so code placed
        // after the click would never get to close it.
        userstest::whenModal<Body>([&](Body *body) {
            seen = true;
            // Runs before the pause and the picture, so what it types or provokes, such as a
            // refusal, is part of what is read. It may even open and close a further dialog on top
            // of this one.
            if (prepare)
                prepare(body);
            expandTrees(body->window());
            settle();
            // The body can sit inside a frame with a title bar and buttons. Its window is read, so
            // that the frame's texts are covered as well; closing that window also takes the body
            // with it and answers no question with yes.
            QWidget *dialog = body->window();
            faults << readability::check(dialog, name);
            userstest::saveShot(dialog, QStringLiteral("dialog-%1.png").arg(name));
            dialog->close();
        });
        open();
        // The opening action may also return before the dialog shows, for example when it is
        // started from the event loop later, so the handler gets up to 25 seconds after it. If the
        // dialog was already handled during open, the wait ends at once.
        if (!QTest::qWaitFor([&] { return seen; }, 25000))
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("the dialog did not open")};
        return faults;
    }

    // The e-map page with a map added through its Add Map dialog: the dialog as the person fills it in,
    // the map's tile with its caption, and the tile's Modify Map dialog.
    static QList<readability::Fault> readEmap(MainWindow *window)
    {
        QList<readability::Fault> faults;
        // A page that does not open and a picture that cannot be written end in the same fault
        // below, since neither leaves a map to work with.
        auto *emap = openTile(window, 13) ? roadtest::findIn<KXEmapPage>(window) : nullptr;
        // The folder and the picture in it are removed when this method returns. That is late
        // enough for both maps, which are made from the same file.
        QTemporaryDir pictures;
        QImage plan(800, 600, QImage::Format_RGB32);
        plan.fill(QColor(0xee, 0xec, 0xe4));
        QPainter painter(&plan);
        painter.setPen(QPen(QColor(0x44, 0x44, 0x48), 8));
        painter.drawRect(40, 40, 720, 520);
        // Ended by hand because the image is saved a few lines below while the painter object is
        // still alive; an image should not be saved while a painter is active on it.
        painter.end();
        const QString path = pictures.filePath(QStringLiteral("lobby.png"));
        if (!emap || !plan.save(path)) {
            faults << readability::Fault{QStringLiteral("KXEmapPage"), QString(), QString(),
                                         QStringLiteral("no e-map page or floor plan")};
            return faults;
        }
        const QString mapName = QStringLiteral("Lobby floor");
        // Tells that the dialog came and was confirmed, which is less than a map having been made.
        // The tile with the right title, awaited below, proves the second; both are required.
        bool added = false;
        // Handled by hand and not through readDialog, which would close the dialog: here it has to
        // be confirmed so that a map results. The check and the picture come before the click on
        // OK, as the dialog may be gone afterwards.
        userstest::whenModal<KXAddEmapWidget>([&](KXAddEmapWidget *dialog) {
            // The picture's path is handed over directly, which spares the run a file chooser.
            dialog->setChosenFiles({path});
            userstest::typeInto(dialog->nameEdit(), mapName);
            settle();
            faults << readability::check(dialog->window(), QStringLiteral("Add_Map"));
            userstest::saveShot(dialog->window(), QStringLiteral("dialog-Add_Map.png"));
            userstest::click(dialog->okButton());
            added = true;
        });
        userstest::click(emap->mapList()->addTile());
        KXCruiseTaskWidget *tile = nullptr;
        // The tile is looked for by its title, not by its position or by a growing count, so a map
        // already in the list is not mistaken for the new one. The pointer found in the last turn
        // of the wait is the one used below.
        const bool shown = QTest::qWaitFor(
            [&] {
                for (KXCruiseTaskWidget *t : emap->mapList()->tiles())
                    if (t->title() == mapName)
                        tile = t;
                return tile != nullptr;
            },
            25000);
        if (!added || !shown) {
            faults << readability::Fault{QStringLiteral("KXEmapPage"), QString(), QString(),
                                         QStringLiteral("the map was not added")};
            return faults;
        }
        settle();
        faults << readability::check(emap, QStringLiteral("Emap_Config with a map"));
        userstest::saveShot(window, QStringLiteral("page-Emap_Config-maps.png"));
        faults << readDialog<KXAddEmapWidget>(QStringLiteral("Modify_Map"),
                                              [tile] { userstest::click(tile->modifyButton()); });
        // A second map, for the first map's link to it: the hot region dialog lists it.
        const QString secondName = QStringLiteral("Garage floor");
        // Confirmed without being read, because the same dialog was already checked for the first
        // map.
        userstest::whenModal<KXAddEmapWidget>([&](KXAddEmapWidget *dialog) {
            dialog->setChosenFiles({path});
            userstest::typeInto(dialog->nameEdit(), secondName);
            userstest::click(dialog->okButton());
        });
        userstest::click(emap->mapList()->addTile());
        if (!QTest::qWaitFor([&] { return emap->mapList()->tiles().size() >= 2; }, 25000)) {
            faults << readability::Fault{QStringLiteral("Add_Hot_Region"), QString(), QString(),
                                         QStringLiteral("the second map was not added")};
            return faults;
        }
        settle();
        // The list may have made its tiles anew: the first map's tile is looked up again.
        tile = nullptr;
        for (KXCruiseTaskWidget *t : emap->mapList()->tiles())
            if (t->title() == mapName)
                tile = t;
        // The double-click opens the map for editing. If the tile was not found again nothing is
        // clicked, and the wait for the map page below runs out into a fault.
        if (tile)
            QTest::mouseDClick(tile, Qt::LeftButton, {}, QPoint(60, 60));
        // Assigned inside the condition of the wait, so it holds the page once the wait succeeds
        // and stays null after a timeout. The next lines cover the null case, as no page means no
        // button either.
        KXConfigEmapWidget *map = nullptr;
        (void)QTest::qWaitFor([&] { return (map = emap->currentMapPage()) != nullptr; }, 10000);
        SSToolButton *link = map ? map->button(QStringLiteral("m_pBtnAddMap")) : nullptr;
        if (!link) {
            faults << readability::Fault{QStringLiteral("Add_Hot_Region"), QString(), QString(),
                                         QStringLiteral("the map did not open for editing")};
            return faults;
        }
        settle();
        faults << readability::check(emap, QStringLiteral("Emap_Config map editor"));
        faults << readDialog<Widget_emap_addHotRegion>(QStringLiteral("Add_Hot_Region"),
                                                       [link] { userstest::click(link); });
        // A camera of the recorder dropped from the e-map's tree onto the map (the drag's events as Qt
        // sends them), chosen with a click: its properties dialog, closed without a change.
        KXEditEmapWidget *canvas = map->canvas();
        kxChannelData *camera = firstChannelOf(QStringLiteral("Lobby NVR"));
        SSToolButton *properties = map->button(QStringLiteral("m_pBtnEditCh"));
        // Set from what the canvas holds after the drop, not from the result of the drop call, so
        // an accepted drop that leaves no object behind still counts as failed. Canvas, camera and
        // button are required together, since each is dereferenced later. The drop is aimed at the
        // middle of the drawn map, where the camera is sure to lie on the picture.
        bool dropped = false;
        if (canvas && camera && properties) {
            (void)emapdrop::dropChannel(canvas, emap->tree(), qint64(camera->m_nId),
                                        canvas->mapRect().center().toPoint());
            dropped = !canvas->objectWidgets().isEmpty();
        }
        if (!dropped) {
            faults << readability::Fault{QStringLiteral("Camera_Properties"), QString(), QString(),
                                         QStringLiteral("no camera could be placed on the map")};
            return faults;
        }
        // The map was made a moment ago by this method, so its first object is the camera just
        // dropped.
        QWidget *placed = canvas->objectWidgets().first();
        QTest::mouseClick(placed, Qt::LeftButton, {}, QPoint(placed->width() / 2, placed->height() / 2));
        settle();
        faults << readability::check(emap, QStringLiteral("Emap_Config map with a camera"));
        // The camera's name under it: whole (the channels of one recorder differ only at its end) and
        // readable on its strip.
        if (auto *object = qobject_cast<Widget_emap_Object *>(placed)) {
            const QString drawn = object->shownLines().join(QLatin1Char(' '));
            // The name may be broken over several lines, at a space or within a word, so all
            // spaces are taken out of both texts before they are compared: "Lobby" and "01" on two
            // lines equal "Lobby 01". A shortened line, with an ellipsis or a lost end, leaves
            // different letters and is reported as cut.
            if (drawn.simplified().remove(QLatin1Char(' ')) != camera->name().remove(QLatin1Char(' ')))
                faults << readability::Fault{
                    QStringLiteral("Emap_Config map with a camera"), readability::describe(object), drawn,
                    QStringLiteral("cut: the camera is named %1").arg(camera->name())};
            faults << readability::checkPainted(object, QStringLiteral("Emap_Config map with a camera"),
                                                drawn, object->nameRect());
        }
        userstest::saveShot(window, QStringLiteral("emap-camera-placed.png"));
        // The properties dialog concerns the camera chosen by the click above; that is why this
        // comes after the click and not right after the drop.
        faults << readDialog<Widget_emap_modify_object>(QStringLiteral("Camera_Properties"),
                                                        [properties] { userstest::click(properties); });
        return faults;
    }

    // The online devices' dialogs: adding a ticked device that is not added yet, and a found device's
    // network parameters; both closed without a change.
    static QList<readability::Fault> readOnlineDialogs(Widget_Device_Online *lan)
    {
        // Expects the online devices' tab to be in front already, because the clicks go to
        // positions in the visible table. The caller selects the tab first.
        QList<readability::Fault> faults;
        KXOnlineDevicesModel *found = lan->model();
        KxTableView *table = lan->tableView();
        // Shared by the wait and the rest of the method. Each turn of the wait looks through the
        // rows found so far and stops at the first one not marked as added; -1 after 30 seconds
        // means there was none. Devices that were added earlier in the run are passed over this
        // way.
        int row = -1;
        (void)QTest::qWaitFor(
            [&] {
                for (int r = 0; r < found->rowCount() && row < 0; ++r)
                    if (!found->index(r, KXOnlineDevicesModel::ButtonsColumn)
                             .data(KXOnlineDevicesModel::AddedRole)
                             .toBool())
                        row = r;
                return row >= 0;
            },
            30000);
        if (row < 0) {
            faults << readability::Fault{QStringLiteral("Device_Management online devices"), QString(),
                                         QString(), QStringLiteral("no found device to add")};
            return faults;
        }
        // The row is ticked first because the button below acts on ticked devices, whereas the
        // network parameters further down are opened from a button in the row itself.
        widgettest::clickCheckIndicator(table, found->index(row, KXOnlineDevicesModel::CheckColumn));
        faults << readDialog<Widget_Device_Online_Add>(QStringLiteral("Add_Online_Devices"), [lan] {
            userstest::click(devicedialog::find<QPushButton>(lan, "m_pBtnAddDevice"));
        });
        widgettest::clickCheckIndicator(table, found->index(row, KXOnlineDevicesModel::CheckColumn));
        faults << readDialog<widget_device_modify_new>(QStringLiteral("Network_Parameters"), [table, row] {
            // The row's buttons are painted by the delegate, so there is no button widget to
            // click. The delegate's own rectangle function tells where one lies within the cell,
            // and the index comes from the view's model, which is what visualRect expects.
            const QModelIndex index = table->model()->index(row, KXOnlineDevicesModel::ButtonsColumn);
            const QPoint at =
                KXOnlineDevicesDelegate::actionButtonRect(table->visualRect(index), 1, 2).center();
            // The pointer is moved there before the click, as it would be by hand, so that a
            // delegate that follows the mouse knows which button is under it.
            QTest::mouseMove(table->viewport(), at);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        });
        // The P2P ID of a found device that has one, as its QR code and text.
        int p2pRow = -1;
        for (int r = 0; r < found->rowCount() && p2pRow < 0; ++r)
            if (found->index(r, KXOnlineDevicesModel::P2pColumn)
                    .data(KXOnlineDevicesModel::HasP2pIdRole)
                    .toBool())
                p2pRow = r;
        if (p2pRow < 0) {
            faults << readability::Fault{QStringLiteral("Device_P2P_ID"), QString(), QString(),
                                         QStringLiteral("no found device has a P2P ID")};
            return faults;
        }
        faults << readDialog<Widget_QBarcode>(QStringLiteral("Device_P2P_ID"), [table, p2pRow] {
            const QModelIndex index = table->model()->index(p2pRow, KXOnlineDevicesModel::P2pColumn);
            // The row with a P2P ID may lie outside the visible part. The scrolling has to come
            // before the rectangle is asked for, since visualRect gives no usable place for a cell
            // that is out of view.
            table->scrollTo(index);
            const QPoint at = KXOnlineDevicesDelegate::p2pButtonRect(table->visualRect(index)).center();
            QTest::mouseMove(table->viewport(), at);
            QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        });
        return faults;
    }

    // The device log of the first recorder for today, read with its rows (the device's event types
    // are the longest texts of the table).
    static QList<readability::Fault> readDeviceLog(KXLogPage *logs)
    {
        QList<readability::Fault> faults;
        const QString name = QStringLiteral("Local_Log device");
        QTabBar *bar = logpage::tabs(logs)->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
        if (!QTest::qWaitFor([logs] { return logpage::deviceList(logs)->count() > 0; }, 15000))
            return {readability::Fault{name, QString(), QString(), QStringLiteral("no device listed")}};
        // A list item is no widget, so the click goes to the viewport at the centre of the item's
        // rectangle; the wait above makes sure that item 0 exists.
        QTest::mouseClick(
            logpage::deviceList(logs)->viewport(), Qt::LeftButton, Qt::NoModifier,
            logpage::deviceList(logs)->visualItemRect(logpage::deviceList(logs)->item(0)).center());
        // The span reaches from the start of yesterday to the last second of today: on a Tuesday
        // it runs from Monday 00:00:00 to Tuesday 23:59:59. A run soon after midnight thus still
        // has a day's entries to find.
        logpage::startEdit(logs)->setDateTime(QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
        logpage::endEdit(logs)->setDateTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
        userstest::click(logpage::searchButton(logs));
        // Rows alone are not enough: the dialog shown during the search must be gone too, or it
        // would stand over the table while that is read. If no rows come the fault is noted and
        // the tab is read nevertheless.
        if (!QTest::qWaitFor([logs] { return logs->model()->rowTotal() > 0 && !logs->waitDialog(); }, 30000))
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("the device log shows no rows")};
        settle();
        faults << readability::check(logs, name);
        userstest::saveShot(logs->window(), QStringLiteral("log-device-tab.png"));
        // Goes back to the first tab, because the sweep over the page's pop-ups that follows in
        // the main walk expects no particular tab but the page should not stay on a log of one
        // device.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
        return faults;
    }

    // Face search and human/vehicle search with the AI recorder's pictures of the last day: the cards
    // on the dark result grid.
    static QList<readability::Fault> searchOnce(KXFaceID *page, const QString &name)
    {
        QList<readability::Fault> faults;
        QTreeWidget *tree = page->channelTree();
        QTreeWidgetItem *channel = nullptr;
        // Takes the first top-level entry that has both "AI" in its text and at least one channel
        // below it, and then that channel. The comparison respects case, so "Reception AI NVR"
        // matches but a name such as "Main" does not. An entry without channels yet is passed
        // over.
        for (int i = 0; i < tree->topLevelItemCount() && !channel; ++i)
            if (tree->topLevelItem(i)->text(0).contains(QLatin1String("AI")) &&
                tree->topLevelItem(i)->childCount())
                channel = tree->topLevelItem(i)->child(0);
        if (!channel)
            return {readability::Fault{name, QString(), QString(), QStringLiteral("no AI recorder channel")}};
        channel->setCheckState(0, Qt::Checked);
        // The start is moved to yesterday's midnight, which makes room for pictures from before
        // today; the end keeps the value the page gave it.
        page->startEdit()->setDateTime(QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
        // One class serves both kinds of page, each with a search button of its own name, so the
        // mode decides which one is looked up.
        auto *search = page->findChild<QPushButton *>(page->isFaceMode() ? QStringLiteral("m_pBtnSearch")
                                                                         : QStringLiteral("m_pBtnSearchHV"));
        if (!search)
            return {readability::Fault{name, QString(), QString(), QStringLiteral("no search button")}};
        userstest::click(search);
        // The search object can be null at first, hence the test before it is used. Not being busy
        // and having cards are both needed: cards may arrive while the search is still running,
        // and the grid would then change during the reading.
        if (!QTest::qWaitFor(
                [page] {
                    FaceSnapshotSearch *s = page->currentSearch();
                    return s && !s->isBusy() && !page->resultGrid()->cards().isEmpty();
                },
                60000))
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("the search shows no cards")};
        settle();
        faults << readability::check(page, name);
        return faults;
    }

    // The face library's database tab: the import dialog of the AI recorder's row, closed without
    // choosing a file.
    static QList<readability::Fault> readFaceDatabase(MainWindow *window)
    {
        QList<readability::Fault> faults;
        const QString name = QStringLiteral("Face_Database_Import");
        // Each link of the chain may be null, and a missing page simply leads to a missing tab, so
        // one test below covers both.
        auto *library = openTile(window, 18) ? roadtest::findIn<KXFaceConfig>(window) : nullptr;
        auto *tab = library ? library->findChild<QWidget *>(QStringLiteral("m_pBtnDataPage")) : nullptr;
        if (!tab) {
            faults << readability::Fault{name, QString(), QString(), QStringLiteral("no face database tab")};
            return faults;
        }
        QTest::mouseClick(tab, Qt::LeftButton);
        QTableView *data = library->dataView();
        // The table fills after the tab is opened, so the search for the row is repeated for up to
        // 15 seconds. The name is matched by containing the recorder's name, which allows for text
        // around it in the cell.
        int row = -1;
        (void)QTest::qWaitFor(
            [&] {
                for (int r = 0; r < data->model()->rowCount() && row < 0; ++r)
                    if (data->model()
                            ->index(r, KXFaceConfigDateBaseModel::NameColumn)
                            .data()
                            .toString()
                            .contains(QLatin1String("Reception AI NVR")))
                        row = r;
                return row >= 0;
            },
            15000);
        if (row < 0) {
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("the AI recorder is not in the face database tab")};
            return faults;
        }
        settle();
        faults << readability::check(library, QStringLiteral("Face_Config database"));
        faults << readDialog<KXFaceConfigBackupDataBaseDialog>(name, [data, row] {
            // The operation buttons are painted by the delegate; the one at index 0 opens the
            // import dialog. Data and row are captured by value and the rectangle is worked out at
            // the moment of the click, after the page was read, so it reflects the layout of that
            // moment.
            const QModelIndex index = data->model()->index(row, KXFaceConfigDateBaseModel::OperationColumn);
            const QPoint at = KXFaceConfigDelegate::buttonRect(data->visualRect(index), 0).center();
            QTest::mouseMove(data->viewport(), at);
            QTest::mouseClick(data->viewport(), Qt::LeftButton, {}, at);
        });
        return faults;
    }

    // The first channel of a device in the shared tree, once its login reported it.
    static kxChannelData *firstChannelOf(const QString &deviceName)
    {
        // Gives null when the device is unknown, when there is no shared tree yet, or when the
        // device has no channels so far. Callers have to test for it; they use it as the sign that
        // a recorder is not ready.
        DeviceIteminfo *device = roadtest::deviceNamed(deviceName);
        kxTreeModel *tree = kxTreeModel::instance();
        QList<kxChannelData *> channels;
        if (device && tree)
            tree->findDeviceChannels(quint64(device->ID), channels, 0);
        // value(0) returns a null pointer for an empty list, where at(0) or first() would fail.
        return channels.value(0);
    }

    // Picks a channel in the alarm configuration page's tree with a click on its row.
    static void chooseAlarmChannel(Widget_AlarmConfig *page, kxChannelData *channel)
    {
        // The view shows a proxy over the shared tree, so an index of the shared model means
        // nothing to it and has to be mapped first. Without a proxy, or for a channel the proxy
        // filters out, the row is invalid.
        auto *proxy = qobject_cast<QAbstractProxyModel *>(page->treeView()->model());
        const QModelIndex row =
            proxy ? proxy->mapFromSource(kxTreeModel::instance()->indexOf(channel)) : QModelIndex();
        // All nodes above the row are opened first, then the view scrolls to it, and only then is
        // its rectangle asked for. A row under a closed node or outside the view has no usable
        // rectangle, and the click would land elsewhere.
        for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
            page->treeView()->expand(up);
        page->treeView()->scrollTo(row);
        QTest::mouseClick(page->treeView()->viewport(), Qt::LeftButton, {},
                          page->treeView()->visualRect(row).center());
    }

    // Every tab of the alarm configuration page with the settings of a channel that offers it, opened
    // with a click on its title: the recorder's first channel has an alarm input and intelligent
    // alarms (and PIR detection where the recorder offers it), the AI recorder's first channel its
    // face groups. The page is left on the first tab with the recorder's channel chosen.
    static QList<readability::Fault> readAlarmTabs(MainWindow *window, Widget_AlarmConfig *page,
                                                   kxChannelData *lobby)
    {
        // Expects the recorder's channel to be chosen already. The first tab is not opened for a
        // reading of its own here, because the main walk reads the page as it opens and readAlarms
        // reads it again with the panel open.
        QList<readability::Fault> faults;
        // Index of the one tab that may be disabled without a fault, as not each recorder offers
        // that detection. If tabs are added or moved, this number has to move with them.
        constexpr int kPirTab = 3;
        QTabBar *bar = page->tabs()->tabBar();
        // Reads one tab and reports under the page's name and the tab's title. A disabled tab
        // returns early, because a click on it would leave the previous tab in front and that one
        // would be read under the wrong name.
        auto readTab = [&](int tab) {
            const QString name = QStringLiteral("Alarm_Config ") + bar->tabText(tab);
            if (!bar->isTabEnabled(tab)) {
                faults << readability::Fault{name, QString(), QString(),
                                             QStringLiteral("the channel does not offer the tab")};
                return;
            }
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
            // Confirms that the click took effect, for the same reason: without this test a title
            // that does not react would let the old tab be read twice and the new one not at all.
            if (page->tabs()->currentIndex() != tab) {
                faults << readability::Fault{name, QString(), QString(),
                                             QStringLiteral("a click on its title did not open it")};
                return;
            }
            settle();
            faults << readability::check(page, name);
            userstest::saveShot(window, QStringLiteral("page-Alarm_Config-%1.png").arg(tab));
        };
        // Starts at 1 and ends before the face tab, which depends on another channel and is read
        // further down.
        for (int tab = 1; tab < Widget_AlarmConfig::kFaceTab; ++tab)
            if (tab != kPirTab || bar->isTabEnabled(tab))
                readTab(tab);
        // The face tab fills from the AI recorder's face groups.
        kxChannelData *reception = firstChannelOf(QStringLiteral("Reception AI NVR"));
        if (reception) {
            chooseAlarmChannel(page, reception);
            (void)QTest::qWaitFor(
                [&] {
                    return bar->isTabEnabled(Widget_AlarmConfig::kFaceTab) &&
                           page->faceAlarmModel()->rowCount() > 0;
                },
                20000);
            if (page->faceAlarmModel()->rowCount() == 0)
                faults << readability::Fault{QStringLiteral("Alarm_Config face"), QString(), QString(),
                                             QStringLiteral("the face tab lists no face group")};
            // Read even if the list of groups stayed empty. If the channel does not offer the tab
            // at all, readTab adds that as a fault of its own.
            readTab(Widget_AlarmConfig::kFaceTab);
        } else {
            faults << readability::Fault{QStringLiteral("Alarm_Config face"), QString(), QString(),
                                         QStringLiteral("no channel of the AI recorder")};
        }
        // The tab is put back first and the channel after it. The wait that follows asks for the
        // right channel and an enabled Save button, because readAlarms goes on to set switches and
        // save; started too early, the changes would concern the AI recorder's channel.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
        chooseAlarmChannel(page, lobby);
        (void)QTest::qWaitFor(
            [&] { return page->currentChannel() == lobby && page->saveButton()->isEnabled(); }, 10000);
        return faults;
    }

    // The alarm configuration page with its panel open, the pop-up of a motion alarm and the panel's
    // rows with their snapshot and recording links.
    static QList<readability::Fault> readAlarms(MainWindow *window, roadtest::RunGuard &guard)
    {
        // Changes more than the other readers do: it switches on capture, recording and pop-up for
        // a channel and saves that, so that the alarm raised later has something to show. For this
        // reason it runs after the pages and dialogs have been read.
        QList<readability::Fault> faults;
        guard.step(QStringLiteral("alarm pop-up and panel"));
        auto *page = openTile(window, 7) ? roadtest::findIn<Widget_AlarmConfig>(window) : nullptr;
        kxChannelData *lobby = firstChannelOf(QStringLiteral("Lobby NVR"));
        if (!page || !lobby) {
            faults << readability::Fault{QStringLiteral("alarm"), QString(), QString(),
                                         QStringLiteral("no alarm page or channel")};
            return faults;
        }
        (void)QTest::qWaitFor([&] { return kxChannelAlarm::config(lobby->m_nId, 0) != nullptr; }, 15000);
        // Chosen after the wait for the channel's alarm configuration, so that the page has
        // settings to show. The Save button becoming enabled is then taken as the sign that the
        // page is ready.
        chooseAlarmChannel(page, lobby);
        (void)QTest::qWaitFor([&] { return page->saveButton()->isEnabled(); }, 10000);
        guard.step(QStringLiteral("the alarm configuration page's tabs"));
        faults << readAlarmTabs(window, page, lobby);
        // A click turns a switch over, so it is given to those that are off; clicking one that is
        // already on would switch it off and the alarm would come without its pop-up or links.
        for (auto which :
             {Widget_AlarmConfig::Capture, Widget_AlarmConfig::Record, Widget_AlarmConfig::Popup})
            if (!page->switchAt(0, which)->isChecked())
                userstest::click(page->switchAt(0, which));
        userstest::click(page->saveButton());
        (void)QTest::qWaitFor([&] { return !page->waitingDialog(); }, 15000);
        // The notice of the save leaves the page's Save and Copy buttons free to click.
        auto notices = [] {
            QList<QWidget *> shown;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible() && qobject_cast<Widget_Popup *>(top))
                    shown << top;
            return shown;
        };
        if (!QTest::qWaitFor([&] { return !notices().isEmpty(); }, 10000))
            faults << readability::Fault{QStringLiteral("Alarm_Config"), QString(), QString(),
                                         QStringLiteral("the save showed no notice")};
        // A notice is a window and its geometry is in screen coordinates, while a button knows its
        // place inside its parent. The button's corner is therefore mapped to the screen before
        // the two are compared. Each notice is tested against both buttons.
        for (QWidget *notice : notices())
            for (QAbstractButton *button : {page->saveButton(), page->copyButton()})
                if (notice->frameGeometry().intersects(
                        QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                    faults << readability::Fault{QStringLiteral("Alarm_Config"),
                                                 readability::describe(button), button->text(),
                                                 QStringLiteral("a notice covers the button")};
        // The copy dialog's channel tree, closed without copying.
        faults << readDialog<KXCopyAlarmConfig>(QStringLiteral("Copy_Alarm_Config"),
                                                [page] { userstest::click(page->copyButton()); });
        // The two buttons of the status bar switch between states, so the state is asked first and
        // a click is given where it is needed. Pop-ups must be on for the alarm's window, and the
        // panel open for its rows to be read.
        if (!DevMsgDistributor::shared()->popupEnabled())
            userstest::click(window->statusBar()->popupButton());
        if (window->statusBar()->isHide())
            userstest::click(window->statusBar()->hideButton());
        // Raised after the save has finished, so that it meets the switches set above. The same
        // call with false as its last argument ends the alarm further down.
        kxsim::WorldControl::instance().raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Motion,
                                                   true);
        AlarmLinkageEngine *linkage = AlarmLinkageEngine::instance();
        // The engine and its window are asked anew on each turn, as the window may be made when
        // the first alarm comes. The result is kept, since a missing pop-up is a fault but the
        // panel can still be read.
        const bool popup = QTest::qWaitFor(
            [&] { return linkage && linkage->popupDialog() && linkage->popupDialog()->isVisible(); }, 20000);
        if (!popup)
            faults << readability::Fault{QStringLiteral("alarm pop-up"), QString(), QString(),
                                         QStringLiteral("the pop-up did not come")};
        auto *table = roadtest::findIn<alarm_tableview>(window, QStringLiteral("alarmTable"));
        // The snapshot's link comes once the picture is saved.
        (void)QTest::qWaitFor(
            [&] {
                // The cell's text colour is used as the sign: column 4 is waited for until it has
                // a colour of its own, which goes with its link. The tests before it keep the
                // index from being asked for in an empty or missing table.
                return table && table->model()->rowCount() > 0 &&
                       !table->model()->index(0, 4).data(Qt::ForegroundRole).isNull();
            },
            20000);
        settle();
        // The pop-up is read first, as one of the open windows, then the panel, then the page next
        // to it, whose room has shrunk because the panel is open.
        faults << checkOtherWindows(window, QStringLiteral("alarm"));
        faults << readability::check(window->alarmDock(), QStringLiteral("alarm panel"));
        faults << readability::check(page, QStringLiteral("Alarm_Config with the panel open"));
        userstest::saveShot(window, QStringLiteral("alarm-panel-open.png"));
        // Ends the alarm in the simulated world, so that the recorder does not stay in alarm while
        // the last windows are read.
        kxsim::WorldControl::instance().raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Motion,
                                                   false);
        if (linkage && linkage->popupDialog())
            linkage->popupDialog()->close();
        // The panel is known to be open here, either found so or opened above, so one click puts
        // it away.
        userstest::click(window->statusBar()->hideButton());
        return faults;
    }

    // The download dialog of remote playback: a channel of the recorder ticked, today's recordings
    // searched, and the download button of the pane that plays them.
    static QList<readability::Fault> readDownload(MainWindow *window)
    {
        QList<readability::Fault> faults;
        const QString name = QStringLiteral("Download_Records");
        auto *page = openTile(window, 1) ? roadtest::findIn<Widget_Playback>(window) : nullptr;
        kxChannelData *lobby = firstChannelOf(QStringLiteral("Lobby NVR"));
        if (!page || !lobby) {
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("no playback page or channel")};
            return faults;
        }
        KxTreeView *tree = page->channelTree();
        // All nodes are opened so that the channel's row is laid out and can be clicked; as in
        // chooseAlarmChannel, the shared tree's index is then mapped through the proxy.
        tree->expandAll();
        auto *proxy = qobject_cast<QAbstractProxyModel *>(tree->model());
        const QModelIndex row =
            proxy ? proxy->mapFromSource(kxTreeModel::instance()->indexOf(lobby)) : QModelIndex();
        if (row.isValid() && lobby->m_nPlaybackCheck == 0) {
            tree->scrollTo(row);
            // The check box is painted in the row and its exact place depends on the indentation,
            // so clicks are tried from left to right until the channel counts as ticked. With the
            // row's left edge at 40 they fall on x 42, 45 and so on up to 87, at most 16 of them.
            // The test in the loop's condition is essential: one more click on the box would take
            // the tick off again.
            const QRect r = tree->visualRect(row);
            // The box sits at the row's left end.
            for (int x = r.left() + 2; x < r.left() + 48 && lobby->m_nPlaybackCheck == 0; x += 3)
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
        }
        KxCalendarButton *today = nullptr;
        // The cells are compared by their whole date, not by the number they show, because a
        // month's grid can also hold days of the neighbouring months. A cell may be null and is
        // tested first. The loop ends at the first match.
        for (int i = 0; i < 42 && !today; ++i)
            if (KxCalendarButton *cell = page->calendar()->cell(i);
                cell && cell->date == QDate::currentDate())
                today = cell;
        // Both are needed for a search; the channel's state is read again here because the clicks
        // above may have missed the box.
        if (!today || lobby->m_nPlaybackCheck == 0) {
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("no channel ticked or no day to search")};
            return faults;
        }
        // The click on the day starts the search. The dialog shown meanwhile has to be gone before
        // a pane is clicked, as it would take the input.
        QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
        (void)QTest::qWaitFor([page] { return !page->waitingDialog(); }, 30000);
        // Null when the page has no panes. A click chooses the first one, and the wait that
        // follows asks for a current pane that is playing, since the download concerns what that
        // pane shows.
        Widget_Playback_Video *pane = page->panes().value(0);
        if (pane)
            QTest::mouseClick(pane, Qt::LeftButton, {}, pane->rect().center());
        (void)QTest::qWaitFor(
            [page] { return page->currentPaneWidget() && page->currentPaneWidget()->isPlaying(); }, 20000);
        auto *download = page->findChild<QAbstractButton *>(QStringLiteral("m_pBtnDownload"));
        if (!download) {
            faults << readability::Fault{name, QString(), QString(), QStringLiteral("no download button")};
            return faults;
        }
        faults << readDialog<Widget_Playback_DownloadRecord_File>(name,
                                                                  [download] { userstest::click(download); });
        // The clip button marks a part of the time line; its second press opens the cut's download
        // dialog, closed without downloading.
        auto *clip = page->findChild<QAbstractButton *>(QStringLiteral("m_pBtnClipVideo"));
        if (clip && clip->isVisible() && page->timeLine()) {
            // The first press of the button sets the clip marks. Whether it did is asked from the
            // time line, because the second press would otherwise set the marks instead of opening
            // the dialog.
            userstest::click(clip);
            if (page->timeLine()->isClipMode()) {
                // A double-click on the clip's begin mark asks for the begin's time.
                Widget_Playback_TimeCtrl *line = page->timeLine();
                // A point on the begin mark: 3 pixels to the right of the clip's begin and 4 below
                // the scale. A clip that begins at x 200 is hit at x 203. Below the scale the
                // click belongs to the rows' area and not to the times above it.
                const QPoint mark(line->clipBeginPoint().x() + 3, Widget_Playback_TimeCtrl::kScaleHeight + 4);
                // Comes before the second press of the clip button, while the marks are still
                // there to be double-clicked.
                faults << readDialog<kxModifyDownloadTime>(QStringLiteral("Clip_Begin_Time"), [line, mark] {
                    QTest::mouseDClick(line, Qt::LeftButton, Qt::NoModifier, mark);
                });
                faults << readDialog<Widget_Playback_DownloadRecord_Cut>(QStringLiteral("Download_Cut"),
                                                                         [clip] { userstest::click(clip); });
            } else {
                faults << readability::Fault{QStringLiteral("Download_Cut"), QString(), QString(),
                                             QStringLiteral("the clip button showed no clip marks")};
            }
        } else {
            faults << readability::Fault{QStringLiteral("Download_Cut"), QString(), QString(),
                                         QStringLiteral("no clip button")};
        }
        // The time line paints its scale's times and its rows' names itself.
        if (Widget_Playback_TimeCtrl *line = page->timeLine()) {
            using Line = Widget_Playback_TimeCtrl;
            // The strip covers the full width and the pixels from y 12 to y 21. The same two
            // figures are used for the time line of local playback in the main walk, so a change
            // of the scale's painting has to be followed in both places.
            faults << readability::checkPainted(line, QStringLiteral("Remote_PlayBack"),
                                                QStringLiteral("time scale"),
                                                QRect(0, 12, line->width(), 10));
            // The first row directly below the scale stands for the others: its name is painted in
            // the label column at the left, and the time line's own constants give its bounds.
            faults << readability::checkPainted(
                line, QStringLiteral("Remote_PlayBack"), QStringLiteral("row name"),
                QRect(0, Line::kScaleHeight, Line::kLabelWidth, Line::kRowHeight));
            // Its earlier, later, zoom in and zoom out buttons stand out from the ground.
            for (const char *button :
                 {"m_pBtnTimeLeft", "m_pBtnTimeRight", "m_pBtnZoomPlus", "m_pBtnZoomMinus"})
                if (auto *b = line->findChild<QAbstractButton *>(QLatin1String(button)))
                    faults << readability::checkPainted(line, QStringLiteral("Remote_PlayBack"),
                                                        QLatin1String(button), b->geometry());
        }
        // Stops what plays, so the pages after it are read without moving pictures.
        if (auto *stopAll = page->findChild<QAbstractButton *>(QStringLiteral("m_pBtnStopAll")))
            userstest::click(stopAll);
        return faults;
    }

    // The dialogs a person meets on the way: adding a user, renaming a channel.
    // The dialogs a person meets most: the question before a device is deleted (answered with
    // Cancel, the device stays), and the lock strip with a wrong password refused, then lifted.
    static QList<readability::Fault> readEverydayDialogs(MainWindow *window, roadtest::RunGuard &guard)
    {
        QList<readability::Fault> faults;
        guard.step(QStringLiteral("the delete-device question"));
        auto *devices = openTile(window, 6) ? roadtest::findIn<KXEquipmentmanagement>(window) : nullptr;
        if (devices) {
            // The devices tab (the page keeps the tab shown last).
            QTabBar *bar = devices->tabWidget()->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
            settle();
        }
        if (auto *table = devices ? roadtest::findIn<widget_device_table>(devices) : nullptr) {
            QTableView *view = devicetable::tableView(table);
            const int rowsBefore = view->model()->rowCount();
            bool asked = false;
            // Handled by hand, since the question must be answered with Cancel and not merely
            // closed. The flag is set first, so a slow reading of the box does not make it look as
            // if the question had not come.
            userstest::whenModal<Widget_ConfirmBox>([&](Widget_ConfirmBox *box) {
                asked = true;
                settle();
                faults << readability::check(box->window(), QStringLiteral("Delete_Device"));
                userstest::saveShot(box->window(), QStringLiteral("dialog-Delete_Device.png"));
                userstest::click(box->cancelButton());
            });
            const QModelIndex index = view->model()->index(0, KXEquipmentModel::ButtonsColumn);
            // The button at index 2 of the row's cell asks for the deletion; readDialogs uses
            // index 0 of the same cell to change the device. The number of buttons is asked from
            // the delegate because it enters into where each one lies.
            const QPoint at = KXEquipmentDelegate::buttonRect(view->visualRect(index), 2,
                                                              KXEquipmentDelegate::buttonCount(index))
                                  .center();
            QTest::mouseMove(view->viewport(), at);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            if (!QTest::qWaitFor([&] { return asked; }, 25000))
                faults << readability::Fault{QStringLiteral("Delete_Device"), QString(), QString(),
                                             QStringLiteral("the question did not open")};
            settle();
            // Compared with the count from before the click, after a pause that gives a deletion
            // time to show.
            if (view->model()->rowCount() != rowsBefore)
                faults << readability::Fault{QStringLiteral("Delete_Device"), QString(), QString(),
                                             QStringLiteral("Cancel deleted the device")};
        } else {
            faults << readability::Fault{QStringLiteral("Delete_Device"), QString(), QString(),
                                         QStringLiteral("no device table")};
        }
        guard.step(QStringLiteral("the device list's passphrase"));
        // The export's file is chosen in a folder of the test's own; the passphrase dialog is read
        // with its refusal of two passphrases that differ, then closed without an export.
        QPushButton *exportButton = nullptr;
        // This button is known by its accessible name, not by its object name, so findChild cannot
        // look it up and the buttons are gone through one by one.
        if (devices)
            for (QPushButton *b : devices->findChildren<QPushButton *>())
                if (b->accessibleName() == QLatin1String("m_pbtnExportDevice"))
                    exportButton = b;
        if (exportButton) {
            QTemporaryDir folder;
            const QString chosen = folder.filePath(QStringLiteral("devices.xml"));
            // Answers the next file dialog without a person: it selects the path and accepts. The
            // path is captured by value. It has to be in place before the export button is
            // clicked, because the file is asked for on the way to the passphrase dialog.
            KXFileDialog::answerHook() = [chosen](QFileDialog *dialog) {
                dialog->selectFile(chosen);
                // The cast is needed because accept is protected in QFileDialog but public in its
                // base class QDialog. The function is virtual, so the file dialog's own version
                // still runs.
                static_cast<QDialog *>(dialog)->accept();
            };
            faults << readDialog<Widget_ListPassphrase>(
                QStringLiteral("Device_List_Passphrase"), [exportButton] { userstest::click(exportButton); },
                [&faults](Widget_ListPassphrase *dialog) {
                    // The note's text from before the attempt is kept, so the refusal is
                    // recognised by a change of the text and the check does not depend on its
                    // wording.
                    const QString shown = devicedialog::find<QLabel>(dialog, "m_pNote")->text();
                    userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPassphrase"),
                                        QStringLiteral("first-phrase"));
                    userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pRepeat"),
                                        QStringLiteral("other-phrase"));
                    QTest::keyClick(devicedialog::find<QLineEdit>(dialog, "m_pPassphrase"), Qt::Key_Return);
                    // A refusal has two signs, and both are required: the note says something else
                    // than before, and the dialog is still open. A dialog that closed would have
                    // taken the two different passphrases.
                    if (devicedialog::find<QLabel>(dialog, "m_pNote")->text() == shown ||
                        !dialog->isVisible())
                        faults << readability::Fault{
                            QStringLiteral("Device_List_Passphrase"),
                            readability::describe(devicedialog::find<QLabel>(dialog, "m_pNote")), QString(),
                            QStringLiteral("passphrases that differ are not refused")};
                });
            // Cleared at once, so that a file dialog opened later in the run is not answered with
            // this path, whose folder is gone by then.
            KXFileDialog::answerHook() = nullptr;
            if (QFile::exists(chosen))
                faults << readability::Fault{QStringLiteral("Device_List_Passphrase"), QString(), QString(),
                                             QStringLiteral("closing the dialog still exported")};
        } else {
            faults << readability::Fault{QStringLiteral("Device_List_Passphrase"), QString(), QString(),
                                         QStringLiteral("no export button")};
        }
        guard.step(QStringLiteral("the saved views' new group"));
        // The saved-view tree's New group entry, as its context menu offers it on the empty tree; the
        // dialog is read with a name typed and closed without adding the group.
        if (auto *live = openTile(window, 0) ? qobject_cast<KXPreview *>(window->currentPage()) : nullptr) {
            userstest::click(live->findChild<QPushButton *>(QStringLiteral("m_pBtnView")));
            previewtreelist *views = live->viewList();
            // The group would go under the top group, the first row.
            const auto groupCount = [views] {
                // Counts the top rows together with the rows under the first one, so a new group
                // is noticed in either place. One top row with two groups gives 3; a group added
                // under it would make 4.
                return views->model()->rowCount() + views->model()->rowCount(views->model()->index(0, 0));
            };
            // Taken before the dialog opens and compared after it was closed; equal counts show
            // that closing is not understood as agreeing.
            const int groups = groupCount();
            // The menu is prepared for a point near the lower left corner of the view, where an
            // almost empty tree has no row, so the entries are those for empty ground. The entry's
            // action is then called directly, as an open menu would wait for input of its own.
            views->prepareMenu(QPoint(5, views->viewport()->height() - 5));
            faults << readDialog<KXChangeGroupName>(
                QStringLiteral("New_View_Group"), [views] { views->OnTriggeredNewGroup(); },
                [](KXChangeGroupName *dialog) {
                    userstest::typeInto(dialog->lineEdit(), QStringLiteral("Lobby"));
                });
            if (groupCount() != groups)
                faults << readability::Fault{QStringLiteral("New_View_Group"), QString(), QString(),
                                             QStringLiteral("closing the dialog added the group")};
        } else {
            faults << readability::Fault{QStringLiteral("New_View_Group"), QString(), QString(),
                                         QStringLiteral("the live view did not open")};
        }
        guard.step(QStringLiteral("the urgent alarm bar and its list"));
        // A disk fault of the lobby recorder: the bar above the alarm panel, and the list a click on it
        // opens (closed with Escape, which keeps the entry); the bar's close button then dismisses it.
        if (Dialog_Alarm *urgent = window->urgentAlarm()) {
            kxsim::WorldControl::instance().raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Hdd,
                                                       true);
            // Both signs are awaited: the entry shows that the fault arrived, and visibility that
            // the bar has something to be read.
            if (QTest::qWaitFor([urgent] { return !urgent->entries().isEmpty() && urgent->isVisible(); },
                                20000)) {
                settle();
                faults << readability::check(urgent, QStringLiteral("Urgent_Alarm bar"));
                userstest::saveShot(urgent, QStringLiteral("popup-Urgent_Alarm-bar.png"));
                faults << readDialog<AlarmListDialog>(
                    QStringLiteral("Urgent_Alarms"),
                    [urgent] {
                        QTest::mouseClick(urgent->bar(), Qt::LeftButton, {},
                                          QPoint(20, urgent->bar()->height() / 2));
                    },
                    [&faults](AlarmListDialog *list) {
                        // The heads say what each column holds, and the fault just raised reads as a
                        // fault of the recorder's disk.
                        QStandardItemModel *model = list->model();
                        // The heads are collected from the model and compared as a list, so a
                        // wrong order is noticed as well as a wrong word. The fault carries them
                        // joined by a bar, to be seen at a glance.
                        QStringList heads;
                        for (int c = 0; c < model->columnCount(); ++c)
                            heads << model->horizontalHeaderItem(c)->text();
                        const QStringList expected{QStringLiteral("No."), QStringLiteral("Alarm type"),
                                                   QStringLiteral("Device"), QStringLiteral("Time"),
                                                   QStringLiteral("Description")};
                        if (heads != expected)
                            faults << readability::Fault{QStringLiteral("Urgent_Alarms"),
                                                         QStringLiteral("header"),
                                                         heads.join(QLatin1Char('|')),
                                                         QStringLiteral("the heads do not name the columns")};
                        const QString detail = model->rowCount() > 0 ? model->item(0, 4)->text() : QString();
                        // The columns count from 0, so 4 is the description and 2 the device, as
                        // in the expected heads above. A text such as "HddSN: 1 Disk error"
                        // passes. An empty list leaves the description empty, which fails the
                        // first test and ends the condition before an item of the missing row is
                        // touched.
                        if (!detail.startsWith(QLatin1String("HddSN: ")) ||
                            !detail.endsWith(QLatin1String(" Disk error")) ||
                            model->item(0, 2)->text() != QLatin1String("Lobby NVR"))
                            faults << readability::Fault{
                                QStringLiteral("Urgent_Alarms"), QStringLiteral("first row"), detail,
                                QStringLiteral("the disk fault does not read as one")};
                    });
                // Asked after the list was closed: looking at the list must not count as dealing
                // with the fault.
                if (urgent->entries().isEmpty())
                    faults << readability::Fault{
                        QStringLiteral("Urgent_Alarms"), QString(), QString(),
                        QStringLiteral("closing the list with Escape dropped the entries")};
                if (urgent->isVisible())
                    userstest::click(urgent->bar()->closeButton());
            } else {
                faults << readability::Fault{QStringLiteral("Urgent_Alarm bar"), QString(), QString(),
                                             QStringLiteral("the disk fault showed no bar")};
            }
            kxsim::WorldControl::instance().raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Hdd,
                                                       false);
            settle();
            // The bar may still stand although the fault has ended in the simulated world. It is
            // closed so that it does not cover what is read next.
            if (urgent->isVisible())
                urgent->closeDialog();
        }
        guard.step(QStringLiteral("the lock strip"));
        window->titleBar()->lockAction()->trigger();
        LockStrip *strip = window->lockPage();
        // The pointer is tested first, then the lock is awaited. If the client did not lock, the
        // method returns, since typing passwords into a strip that is not in use would tell
        // nothing.
        if (!strip || !QTest::qWaitFor([window] { return window->isLocked(); }, 10000)) {
            faults << readability::Fault{QStringLiteral("Lock"), QString(), QString(),
                                         QStringLiteral("the client did not lock")};
            return faults;
        }
        settle();
        faults << readability::check(window->titleStack(), QStringLiteral("Lock"));
        // The wrong password goes first, because the right one lifts the lock and ends the chance
        // to see a refusal.
        userstest::typeInto(strip->passwordEdit(), QStringLiteral("not-the-password"));
        userstest::click(strip->unlockButton());
        // The refusal is a tool tip at the field.
        (void)QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000);
        settle();
        // A refusal needs all three: the client is still locked, a tip is on the screen, and the
        // tip says something. The tip is a window of its own that checkOtherWindows passes over,
        // so its presence is confirmed here.
        if (!window->isLocked() || !QToolTip::isVisible() || QToolTip::text().isEmpty())
            faults << readability::Fault{QStringLiteral("Lock wrong password"),
                                         readability::describe(strip->passwordEdit()), QString(),
                                         QStringLiteral("a wrong password is not refused in sight")};
        faults << readability::check(window->titleStack(), QStringLiteral("Lock wrong password"));
        userstest::saveShot(window, QStringLiteral("page-Lock-wrong-password.png"));
        // Lifting the lock is more than a check: the alarm pages and the way out through the title
        // bar come after this method and need an unlocked window.
        userstest::typeInto(strip->passwordEdit(), roadtest::kAdminPassword);
        userstest::click(strip->unlockButton());
        if (!QTest::qWaitFor([window] { return !window->isLocked(); }, 10000))
            faults << readability::Fault{QStringLiteral("Lock"), QString(), QString(),
                                         QStringLiteral("the right password did not unlock")};
        return faults;
    }

    static QList<readability::Fault> readDialogs(MainWindow *window, roadtest::RunGuard &guard)
    {
        QList<readability::Fault> faults;
        guard.step(QStringLiteral("the Add User dialog"));
        if (openTile(window, 9)) {
            if (auto *accounts = roadtest::findIn<Widget_Account_Table>(window))
                faults << readDialog<Widget_Account_Add>(
                    QStringLiteral("Add_User"), [accounts] { userstest::click(accounts->addButton()); });
        }
        guard.step(QStringLiteral("the add-device dialog"));
        // Null when the page does not open. The device steps below test it again, so a missing
        // page skips them while the later steps on other pages still run.
        auto *devices = openTile(window, 6) ? roadtest::findIn<KXEquipmentmanagement>(window) : nullptr;
        // Any modal widget is accepted here, as the test needs nothing from the dialog but its
        // window.
        if (auto *table = devices ? roadtest::findIn<widget_device_table>(devices) : nullptr)
            faults << readDialog<QWidget>(QStringLiteral("Add_Device"),
                                          [table] { userstest::click(devicetable::addButton(table)); });
        guard.step(QStringLiteral("the modify-device dialog"));
        if (auto *table = devices ? roadtest::findIn<widget_device_table>(devices) : nullptr) {
            QTableView *view = devicetable::tableView(table);
            // The first device's row is used; the index is taken before the click and the button's
            // place is worked out when the dialog is to be opened.
            const QModelIndex index = view->model()->index(0, KXEquipmentModel::ButtonsColumn);
            faults << readDialog<Widget_Device_Add>(QStringLiteral("Modify_Device"), [view, index] {
                const QPoint at = KXEquipmentDelegate::buttonRect(view->visualRect(index), 0,
                                                                  KXEquipmentDelegate::buttonCount(index))
                                      .center();
                QTest::mouseMove(view->viewport(), at);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            });
        }
        guard.step(QStringLiteral("the modify-channel dialog"));
        if (devices) {
            QTabBar *bar = devices->tabWidget()->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
            widget_device_group *groups = devices->groupsPage();
            QTreeView *tree = devicedialog::find<kxDevTreeView>(groups, "m_pTreeView");
            // The first group that lists channels.
            const bool listed = QTest::qWaitFor(
                [&] {
                    // Opened again on each turn of the wait, because groups can arrive late and
                    // would come in closed.
                    tree->expandAll();
                    // Goes down the visible rows from the top and clicks each until the channel
                    // table shows rows. Returning at that moment matters: the group clicked last
                    // stays chosen, and the channel and import dialogs below work on it.
                    for (QModelIndex i = tree->model()->index(0, 0); i.isValid(); i = tree->indexBelow(i)) {
                        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(i).center());
                        if (groups->findChild<kxDevTableModel *>()->rowCount() > 0)
                            return true;
                    }
                    return false;
                },
                15000);
            if (listed) {
                settle();
                faults << readability::check(devices, QStringLiteral("Device_Management groups"));
                QTableView *table = devicedialog::find<CheckBoxTableView>(groups, "m_chTableView");
                // The first channel's edit button, painted by a delegate like the device buttons;
                // the rectangle function gives the place to click.
                const QModelIndex edit = table->model()->index(0, kxDevTableModel::EditColumn);
                const QPoint button =
                    ModelTablePushbuttonDelegate::buttonRect(table->visualRect(edit)).center();
                faults << readDialog<widget_channel_modify>(
                    QStringLiteral("Modify_Channel"),
                    [&] {
                        QTest::mouseMove(table->viewport(), button);
                        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, button);
                    },
                    [&faults](widget_channel_modify *dialog) {
                        // Both icon choices show their round button.
                        for (QRadioButton *radio : {devicedialog::find<QRadioButton>(dialog, "m_radiogun"),
                                                    devicedialog::find<QRadioButton>(dialog, "m_radioball")})
                            if (!radio->isVisible() || radio->width() < 12 || radio->height() < 12 ||
                                radio->visibleRegion().isEmpty())
                                faults << readability::Fault{
                                    QStringLiteral("Modify_Channel"), readability::describe(radio), QString(),
                                    QStringLiteral("the radio button does not show")};
                    });
                faults << readDialog<Widget_Group_Add>(QStringLiteral("Add_Group"), [groups] {
                    userstest::click(devicedialog::find<QPushButton>(groups, "m_pAddGroup"));
                });
                // The channel import dialog of the chosen group, closed without importing.
                QPushButton *import = nullptr;
                // As with the export button, the accessible name is what identifies it; the search
                // stays within the groups page, since such a general name could occur elsewhere.
                for (QPushButton *b : groups->findChildren<QPushButton *>())
                    if (b->accessibleName() == QLatin1String("addbtn"))
                        import = b;
                if (import)
                    faults << readDialog<widget_channel_add>(QStringLiteral("Import_Channels"),
                                                             [import] { userstest::click(import); });
                else
                    faults << readability::Fault{QStringLiteral("Import_Channels"), QString(), QString(),
                                                 QStringLiteral("no import button")};
            } else {
                faults << readability::Fault{QStringLiteral("Device_Management groups"), QString(), QString(),
                                             QStringLiteral("no group lists channels")};
            }
        }
        guard.step(QStringLiteral("the online devices and the address range dialog"));
        if (devices) {
            QTabBar *bar = devices->tabWidget()->tabBar();
            // The tab has to be in front before anything in it is clicked or read, both here and
            // in readOnlineDialogs, which finds its rows by their place on the screen.
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
            settle();
            faults << readability::check(devices, QStringLiteral("Device_Management online devices"));
            QPushButton *range = nullptr;
            // The search is limited to the contents of this tab, so a button of the same name on
            // another tab cannot be taken.
            for (QPushButton *b : devices->tabWidget()->widget(1)->findChildren<QPushButton *>())
                if (b->accessibleName() == QLatin1String("m_pBtnFlilterSearch"))
                    range = b;
            if (range)
                faults << readDialog<Widget_Device_Online_NetFilter>(QStringLiteral("Address_Range"),
                                                                     [range] { userstest::click(range); });
            else
                faults << readability::Fault{QStringLiteral("Address_Range"), QString(), QString(),
                                             QStringLiteral("no address range button")};
            faults << readOnlineDialogs(devices->lanSearchPage());
        }
        guard.step(QStringLiteral("the download dialog"));
        // From here on the steps open other tiles by themselves, so they no longer depend on the
        // tab or the group chosen above.
        faults << readDownload(window);
        guard.step(QStringLiteral("the face database import dialog"));
        faults << readFaceDatabase(window);
        guard.step(QStringLiteral("the e-map's maps and their dialogs"));
        faults << readEmap(window);
        guard.step(QStringLiteral("the tour plan's name dialog"));
        if (auto *tours = openTile(window, 8) ? roadtest::findIn<CruiseSetting>(window) : nullptr) {
            // The name dialog of a new plan says what it makes (the view editor's title is another).
            faults << readDialog<QWidget>(
                QStringLiteral("Tour_Plan_Name"), [tours] { userstest::click(tours->addButton()); },
                [&faults](QWidget *body) {
                    // The title belongs to the dialog's frame, not to its body. A window of
                    // another kind gives a null cast and an empty title, which fails the test
                    // below like a wrong one. Case is ignored, so "Tour Plan" passes.
                    auto *frame = qobject_cast<Dialog_Base *>(body->window());
                    const QString title = frame ? frame->titleBar()->title() : QString();
                    if (!title.contains(QStringLiteral("tour plan"), Qt::CaseInsensitive))
                        faults << readability::Fault{QStringLiteral("Tour_Plan_Name"),
                                                     QStringLiteral("title"), title,
                                                     QStringLiteral("wrong text: names no tour plan")};
                });
            guard.step(QStringLiteral("the tour task editor"));
            // The plan shown first takes a task through its add tile.
            if (tours->taskArea()->currentPlan() && tours->taskArea()->addTile()->isVisible())
                faults << readDialog<AddCruiseTaskDialog>(QStringLiteral("Add_Tour_Task"), [tours] {
                    userstest::click(tours->taskArea()->addTile());
                });
            else
                faults << readability::Fault{QStringLiteral("Add_Tour_Task"), QString(), QString(),
                                             QStringLiteral("no plan shows its add tile")};
        }
        guard.step(QStringLiteral("the About dialog"));
        faults << readDialog<Widget_About>(QStringLiteral("About"),
                                           [window] { window->titleBar()->aboutAction()->trigger(); });
        guard.step(QStringLiteral("the PTZ panel"));
        // The second condition lets the step go on when openTile returned nothing although the
        // live view is already the current page.
        if (openTile(window, 0) || window->currentPage()->objectName() == QStringLiteral("Mainview")) {
            if (auto *live = qobject_cast<KXPreview *>(window->currentPage())) {
                if (auto *ptz = live->findChild<QPushButton *>(QStringLiteral("m_pBtnPTZ"))) {
                    userstest::click(ptz);
                    settle();
                    faults << readability::check(live, QStringLiteral("Mainview PTZ"));
                    userstest::saveShot(window, QStringLiteral("page-Mainview-PTZ.png"));
                }
                guard.step(QStringLiteral("the custom layout editor"));
                // The layout chooser's edit button opens the custom layout editor; its add button asks
                // for the new layout's name. Both are closed without a change.
                auto *layouts = live->findChild<QAbstractButton *>(QStringLiteral("m_pBtnLayout"));
                if (layouts && live->layoutMenu()) {
                    // The layout menu is opened first because the editor's button sits in it; the
                    // wait gives the menu time to show before that button is clicked.
                    userstest::click(layouts);
                    (void)QTest::qWaitFor([live] { return live->layoutMenu()->isVisible(); }, 5000);
                    faults << readDialog<kxcustomcutwidget>(
                        QStringLiteral("Custom_Layouts"),
                        [live] { userstest::click(live->layoutMenu()->editButton()); },
                        [&faults](kxcustomcutwidget *editor) {
                            // A dialog on top of a dialog: this runs as the preparation of the
                            // editor, so the name dialog is opened, read and closed while the
                            // editor waits below it. After that the editor itself is read and
                            // closed.
                            faults << readDialog<KXAddCustomLayout>(QStringLiteral("New_Layout"), [editor] {
                                userstest::click(editor->addButton());
                            });
                        });
                } else {
                    faults << readability::Fault{QStringLiteral("Custom_Layouts"), QString(), QString(),
                                                 QStringLiteral("no layout button")};
                }
            }
        }
        return faults;
    }

private slots:
    // Qt Test runs this before the test and skips the test if it fails, so a missing simulated
    // world is reported with its own text and not as a long list of unreadable pages.
    void initTestCase()
    {
        QString error;
        QVERIFY2(roadtest::useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }
    void cleanupTestCase() { roadtest::deleteMessageHelpers(); }

    // One long test rather than many small ones, since all readings share a single start of the
    // client. Everything the queued block captures by reference lives in this function, which does
    // not go on past runSession until the session has ended.
    void everyTextIsReadable()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        QList<readability::Fault> faults;
        // Has to come before runSession, because the wizard is modal and would wait for a person
        // if no handler were queued.
        readWizardAndLogin(&faults);

        QStringList visited;
        // Watches over the time of the whole run. Each step call names the stage reached, so that
        // the report can tell where a run that took too long was standing.
        roadtest::RunGuard guard(420000);
        guard.step(QStringLiteral("first start: wizard, login and main window"));
        // Queued, not run: the block starts when the main window is ready, within the event loop
        // of the session below. Nested waits inside it keep that loop turning, which is how the
        // client goes on working during the walk.
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the recorders"));
            // The add-device dialog is read as the person fills it in.
            roadtest::addDeviceFromHome(window, QStringLiteral("Lobby NVR"), QStringLiteral("192.168.1.64"));
            roadtest::addDeviceFromHome(window, QStringLiteral("Reception AI NVR"),
                                        QStringLiteral("192.168.1.80"));
            // A recorder that stays offline is a warning and not the end of the walk; most pages
            // can be read without it, and the steps that need it report its absence as faults.
            if (!QTest::qWaitFor(
                    [] {
                        return roadtest::deviceOnline("Lobby NVR") &&
                               roadtest::deviceOnline("Reception AI NVR");
                    },
                    60000))
                qWarning("the recorders did not come online");
            // A device whose name is longer than the device table's old fixed name column: the table
            // shows it whole while other columns have room (the trees show its channels' names whole).
            roadtest::addDeviceFromHome(window, QStringLiteral("Shop DVR storeroom"),
                                        QStringLiteral("192.168.1.70"));
            // Its channels are read in every tree: the pages are read once they are there. Rows that
            // came while a page was read were still opening (the trees open new rows with an
            // animation), and a picture taken then showed their cells empty.
            if (!QTest::qWaitFor(
                    [] {
                        return roadtest::deviceOnline("Shop DVR storeroom") &&
                               roadtest::channelsOf(QStringLiteral("Shop DVR storeroom")).size() == 4;
                    },
                    60000))
                qWarning("the storeroom DVR did not come online");
            guard.step(QStringLiteral("the home page"));
            // A click on the first tab brings the home page to the front, which adding the devices
            // may have left.
            userstest::click(window->titleBar()->tabAt(0));
            settle();
            faults << readability::check(window, QStringLiteral("home"));
            userstest::saveShot(window, QStringLiteral("page-home.png"));
            if (window->alarmDock() && window->alarmDock()->isVisible())
                faults << readability::check(window->alarmDock(), QStringLiteral("alarm panel"));
            // The tiles the home page shows (each page opened hides the home page).
            QList<int> ids;
            for (HomeToolButton *tile : window->homePage()->tiles())
                if (tile->isVisible())
                    ids << tile->id();
            // qAsConst keeps the loop from detaching the list, which a range-based loop over a
            // non-const Qt container may do.
            for (int id : qAsConst(ids)) {
                // The registry's object name identifies the page from here on: in the faults, in
                // the picture names and in the comparisons that pick the extra readings below.
                const QString name = kxshell::pageInfo(id).objectName;
                guard.step(QStringLiteral("page %1 (%2)").arg(id).arg(name));
                QWidget *page = openTile(window, id);
                if (!page) {
                    faults << readability::Fault{name, QString(), QString(),
                                                 QStringLiteral("the page did not open")};
                    continue;
                }
                expandTrees(page);
                settle();
                // Counted for the check at the end, which makes sure that the walk went somewhere.
                visited << name;
                faults << readability::check(page, name);
                faults << checkOtherWindows(window, name);
                userstest::saveShot(window, QStringLiteral("page-%1.png").arg(name));
                // The pages' pop-ups of choices: the search options, the date range.
                if (auto *playback = name == QLatin1String("Remote_PlayBack")
                                         ? roadtest::findIn<Widget_Playback>(window)
                                         : nullptr)
                    faults << readPopup(window, playback->searchConfigButton(),
                                        QStringLiteral("Remote_PlayBack search options"));
                if (auto *logs =
                        name == QLatin1String("Local_Log") ? qobject_cast<KXLogPage *>(page) : nullptr)
                    faults << readDeviceLog(logs);
                if (auto *search = qobject_cast<KXFaceID *>(page)) {
                    guard.step(QStringLiteral("searching on %1").arg(name));
                    faults << searchOnce(search, name + QStringLiteral(" results"));
                    // Saved under the same name as before the search, so the page's picture ends
                    // up showing the results and not the empty grid.
                    userstest::saveShot(window, QStringLiteral("page-%1.png").arg(name));
                    if (search->isFaceMode())
                        userstest::saveShot(window, QStringLiteral("face-search.png"));
                }
                if (auto *config = name == QLatin1String("System_Config")
                                       ? roadtest::findIn<Widget_Config>(window)
                                       : nullptr) {
                    // The File and Hotkeys tabs besides the General tab read above.
                    QTabBar *bar = config->tabWidget()->tabBar();
                    // Starts at 1 because the first tab is covered by the reading of the page
                    // itself. The second tab is kept as page-System_Config-1.png and listed under
                    // the page's name and its title.
                    for (int tab = 1; tab < bar->count(); ++tab) {
                        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
                        settle();
                        faults << readability::check(page, name + QLatin1Char(' ') + bar->tabText(tab));
                        userstest::saveShot(window, QStringLiteral("page-%1-%2.png").arg(name).arg(tab));
                    }
                    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
                }
                if (auto *local = qobject_cast<Widget_LocalPlayback *>(page)) {
                    if (Widget_Playback_TimeCtrl *line = local->timeLine()) {
                        // The scale's first three times, where the line draws them.
                        QList<QRect> times;
                        for (int i = 0; i < 3; ++i)
                            times << QRect(line->scrollOffset() + i * line->divisionWidth() + 105, 12, 31,
                                           10);
                        faults << readPaintedTimes(line, name, times);
                    }
                }
                if (auto *attendance = qobject_cast<KXAttendance *>(page)) {
                    guard.step(QStringLiteral("attendance cards"));
                    faults << readAttendanceCards(window, attendance, name);
                }
                if (name == QLatin1String("Face_Attendance"))
                    faults << readPopup(window,
                                        page->findChild<QAbstractButton *>(QStringLiteral("m_pBtnPopUpTime")),
                                        QStringLiteral("Face_Attendance date range"));
                // Last for each page, after the readings above have recorded the pop-ups they
                // opened themselves; what is left over is shown and read here.
                faults << readPagePopups(window, page, name);
            }
            // The three calls go from the least to the most lasting effect: dialogs that are
            // mostly closed unchanged, then the lock and the disk fault, then the alarm settings
            // that are saved. Turned round, open panels and notices of the alarms would get into
            // the pictures of the others.
            faults << readDialogs(window, guard);
            faults << readEverydayDialogs(window, guard);
            faults << readAlarms(window, guard);
            faults << checkOtherWindows(window, QStringLiteral("end"));
            guard.step(QStringLiteral("quitting"));
            // Ends the session from within. Without it runSession would keep running after the
            // walk, until the guard stepped in.
            roadtest::quitThroughTitleBar(window);
        });
        kxstartup::SessionSetup session;
        // Every page the client registers, as main registers them.
        session.registerPages = kxRegisterFeaturePages;
        const int result = kxstartup::runSession(session);
        // Asked before the exit code, because a run that was stopped for its time has a cause
        // worth more than a bare number. After that the session must have ended with 0.
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);

        const QStringList lines = readability::faultLines(faults);
        // The full list goes beside the test program as well, for reading all at once.
        QFile out(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("readability-faults.txt")));
        // Written even when there are no faults, so an older list is emptied and cannot be taken
        // for the present one. If the file cannot be opened the test goes on, since the assertion
        // below carries the faults too.
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            QTextStream(&out) << lines.join(QLatin1Char('\n')) << '\n';
        // An empty list of faults proves nothing if hardly any page was opened, so at least 10
        // pages must have been read. The message names those visited together with the faults
        // found so far.
        QVERIFY2(visited.size() >= 10, qPrintable(visited.join(' ') + QLatin1Char('\n') + lines.join('\n')));
        QVERIFY2(lines.isEmpty(), qPrintable(readability::faultReport(lines)));
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the meta-object
// code made from it has to be included at the end, after the class is complete.
KX_TEST(TstReadabilityRoad)
#include "tst_readability_road.moc"

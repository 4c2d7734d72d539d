/*
 * Lets the user name a map and choose its picture, copies the picture into the e-map folder and
 * reports the result through doneRequest. The map given to the constructor decides what OK does:
 * with none, addEmap() makes one new map for each chosen file; with one, modifyEmap() changes that
 * map in place. Both check the fields first, then the picture, then make the folder, and copy
 * last. A check that fails shows a tip or a notice and returns without doneRequest, so the
 * dialog's user can correct the entry and press OK again.
 */
#include "emap/page/kx_add_emap_widget.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "emap/kx_emap.h"
#include "emap/kx_emaps_model.h"
#include "emap/page/emap_page_support.h"
#include "emap/page/emap_picture.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/kx_item_delegate.h"
#include "widgets/model_msg_helper.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpacerItem>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Whether the path lies directly in the folder (no "..", no link out of it).
bool insideFolder(const QString &path, const QString &folder)
{
    // canonicalPath() resolves links and is empty for a folder that does not exist. The folder
    // must therefore be made before this is asked, or each path counts as outside.
    const QString dir = QFileInfo(path).absoluteDir().canonicalPath();
    return !dir.isEmpty() && dir == QDir(folder).canonicalPath();
}

// Copies the file to the target through a temporary file, so that a failed copy leaves the target
// (which may be the map's present picture) as it was.
bool copyInto(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof(buffer));
        // A negative count is a read error and 0 is the end of the file. On an early return the
        // QSaveFile is destroyed without a commit, which discards the temporary file.
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return false;
    }
    // Only the commit puts the temporary file in the target's place; a full disk can still show up
    // here.
    if (!out.commit())
        return false;
    QFile::setPermissions(
        target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadOther);
    return true;
}

}  // namespace

using emappage::mapsModel;

KXAddEmapWidget::KXAddEmapWidget(Model_MsgHelper &notices, QWidget *parent, KXEmap *map)
    : Widget_DialogBase(parent), m_notices(notices), m_map(map)
{
    setObjectName(QStringLiteral("KXAddEmapWidget"));
    // The dialog frame takes its body's size hint: the body asks for its whole size, so that the
    // picture's path shows at length.
    resize(771, 183);
    setMinimumSize(771, 183);
    auto *layout = new QVBoxLayout(this);
    layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *form = new QFormLayout;
    m_nameLabel = new QLabel(textById(Text::MapName), this);
    m_nameLabel->setObjectName(QStringLiteral("m_pLabMapName"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("m_pEditMapName"));
    form->addRow(m_nameLabel, m_name);
    m_pathLabel = new QLabel(textById(Text::Picture), this);
    m_pathLabel->setObjectName(QStringLiteral("m_pLabPath"));
    auto *pathRow = new QHBoxLayout;
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("m_pEmapPath"));
    m_path->setReadOnly(true);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("emapButton"));
    m_browse->setIcon(QIcon(pngResourcePath(QStringLiteral("emap/folderEmap"))));
    pathRow->addWidget(m_path);
    pathRow->addWidget(m_browse);
    form->addRow(m_pathLabel, pathRow);
    layout->addLayout(form);
    layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(textById(Text::OK), this);
    m_ok->setObjectName(QStringLiteral("tablebtn"));
    m_ok->setMinimumSize(75, 25);
    m_cancel = new QPushButton(textById(Text::Cancel_28), this);
    m_cancel->setObjectName(QStringLiteral("tablebtn"));
    m_cancel->setMinimumSize(75, 25);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    // The present path is only shown, not put into m_chosen; modifyEmap() works from the path
    // field, while addEmap() works from the chosen files.
    if (m_map) {
        m_name->setText(m_map->Name);
        showPath(m_map->Path);
    }
    connect(m_ok, &QPushButton::clicked, this, [this] { m_map ? modifyEmap() : addEmap(); });
    // Cancel reports -1 and no map; an accepted dialog reports 1.
    connect(m_cancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
    connect(m_browse, &QToolButton::clicked, this, &KXAddEmapWidget::choosePictures);
}

QString KXAddEmapWidget::emapFolder()
{
    // Cuts the file name off the settings path: "/home/u/app.ini" gives "/home/u/E-Map/".
    const QString settings = Model_AppConfig::settingsFileName();
    return settings.left(settings.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/E-Map/");
}

// An empty name passes here, so callers test for that themselves. The length is counted in UTF-8
// bytes: 100 two-byte letters make 200 and pass, 101 make 202 and are refused. The limit leaves
// room for a number such as "(12)" and the suffix within the 255 bytes that common file systems
// allow.
Text::Id KXAddEmapWidget::nameProblem(const QString &name)
{
    // The name becomes a file name in the e-map folder: nothing that leaves the folder or that a
    // file system refuses.
    if (name.startsWith(QLatin1Char('.')) || name.toUtf8().size() > 200)
        return Text::AMapNameMayNotContain;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            return Text::AMapNameMayNotContain;
    }
    return Text::NoText;
}

void KXAddEmapWidget::notice(Text::Id textId)
{
    m_notices.showNoticeOf(textId);
}

void KXAddEmapWidget::tip(QWidget *field, Text::Id textId)
{
    field->setFocus();
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), textById(textId), field);
    setProperty("kxLastTip", int(textId));
}

void KXAddEmapWidget::setChosenFiles(const QStringList &files)
{
    // An empty list clears the choice but leaves the path field as it was. Of several files, only
    // the first is shown.
    m_chosen = files;
    if (!files.isEmpty())
        showPath(files.first());
}

// A long path shows its start (the folders it is in); the whole path is in the tool tip.
void KXAddEmapWidget::showPath(const QString &path)
{
    m_path->setText(path);
    m_path->setCursorPosition(0);
    m_path->setToolTip(path);
}

void KXAddEmapWidget::choosePictures()
{
    QFileDialog dialog;
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QStringLiteral("*.jpg *.jpeg *.png"));
    auto *delegate = new KxItemDelegate;
    // A view does not own its delegate, so the dialog on the stack becomes its parent and deletes
    // it on return.
    delegate->setParent(&dialog);
    dialog.setItemDelegate(delegate);
    if (dialog.exec() == QDialog::Accepted)
        setChosenFiles(dialog.selectedFiles());
}

QString KXAddEmapWidget::targetPath(const QString &folder, const QString &name, const QString &source) const
{
    // suffix() is the part after the last dot, and the folder must already end in "/". With the
    // folder "/x/E-Map/" and the name "Hall", the source "/p/plan.v2.png" gives
    // "/x/E-Map/Hall.png".
    const QString suffix = QFileInfo(source).suffix();
    return folder + name + QLatin1Char('.') + suffix;
}

// The source must be a readable picture of a size a map can show; says why not.
bool KXAddEmapWidget::checkSource(const QString &path)
{
    // Ok maps to NoText, so that one value stands for a picture that can be used.
    const Text::Id problem = emappicture::messageId(emappicture::check(path));
    if (problem != Text::NoText) {
        notice(problem);
        setProperty("kxLastNotice", int(problem));
        return false;
    }
    return true;
}

void KXAddEmapWidget::addEmap()
{
    const QString base = m_name->text();
    if (base.isEmpty()) {
        tip(m_name, Text::EnterANameForTheMap);
        return;
    }
    if (m_path->text().isEmpty()) {
        tip(m_path, Text::ChooseAPictureForTheMap);
        return;
    }
    if (nameProblem(base) != Text::NoText) {
        tip(m_name, nameProblem(base));
        return;
    }
    const QString folder = emapFolder();
    // A run that stopped at a later file leaves the maps of the earlier files in the list; they
    // are deleted here, so that the next run starts from an empty one.
    qDeleteAll(m_newMaps);
    m_newMaps.clear();
    KXEMapsModel *maps = mapsModel();
    for (int i = 0; i < m_chosen.size(); ++i) {
        // Several files share the typed name and get a number counted from 0: "Hall" with two
        // files gives "Hall(0)" and "Hall(1)". The name check therefore has to be made for each
        // file.
        const QString name = m_chosen.size() > 1 ? base + QStringLiteral("(%1)").arg(i) : base;
        if (maps && maps->hasMapNamed(name)) {
            tip(m_name, Text::AMapWithThisNameAlready);
            return;
        }
        if (!checkSource(m_chosen.at(i)))
            return;
        // mkpath() also succeeds when the folder is already there. It has to come before
        // insideFolder(), which needs an existing folder.
        if (!QDir().mkpath(folder)) {
            notice(Text::TheEMapFolderCannotBe);
            return;
        }
        const QString target = targetPath(folder, name, m_chosen.at(i));
        if (!insideFolder(target, folder) || !copyInto(m_chosen.at(i), target)) {
            notice(Text::ThePictureCouldNotBeCopied);
            return;
        }
        // The map is made only after its picture is in place, so each entry in the list has a file
        // behind it.
        m_newMaps << new KXEmap(name, target);
    }
    // No map is passed along; the new ones are fetched with newMaps().
    emit doneRequest(1, nullptr);
}

void KXAddEmapWidget::modifyEmap()
{
    const QString path = m_path->text();
    if (path.isEmpty()) {
        notice(Text::ChooseAPictureForTheMap_1200);
        return;
    }
    const QString name = m_name->text();
    if (name.isEmpty()) {
        tip(m_name, Text::EnterANameForTheMap);
        return;
    }
    if (nameProblem(name) != Text::NoText) {
        tip(m_name, nameProblem(name));
        return;
    }
    const QString settings = Model_AppConfig::settingsFileName();
    const QString settingsFolder = settings.left(settings.lastIndexOf(QLatin1Char('/')));
    KXEMapsModel *maps = mapsModel();
    // A path below the settings folder counts as a picture already copied in, so nothing is copied
    // in this branch.
    if (path.startsWith(settingsFolder)) {
        // The map's own copy: the name changes, and the copy follows it.
        if (maps && maps->hasMapNamed(name)) {
            tip(m_name, Text::AMapWithThisNameAlready);
            return;
        }
        m_map->Name = name;
        const QFileInfo info(path);
        // The stem ends at the last dot, to match suffix(): "plan.v2.png" has the stem "plan.v2"
        // and the suffix "png".
        const QString stem = info.fileName().contains(QLatin1Char('.'))
                                 ? info.fileName().left(info.fileName().lastIndexOf(QLatin1Char('.')))
                                 : info.fileName();
        if (stem != name) {
            const QString moved = info.absolutePath() + QLatin1Char('/') + name +
                                  (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
            // A file that already has the new name is not overwritten. If the rename is not made,
            // Path keeps naming the old file, which still exists, and the map keeps its picture
            // under the new map name.
            if (insideFolder(moved, info.absolutePath()) && !QFile::exists(moved) &&
                QFile::rename(path, moved))
                m_map->Path = moved;
        }
        emit doneRequest(1, m_map);
        return;
    }
    // A new picture: copied in under the name first, the old copy given up only once the new one is
    // there, and a name another map has is refused here too.
    if (name != m_map->Name && maps && maps->hasMapNamed(name)) {
        tip(m_name, Text::AMapWithThisNameAlready);
        return;
    }
    if (!checkSource(path))
        return;
    const QString folder = emapFolder();
    if (!QDir().mkpath(folder)) {
        notice(Text::TheEMapFolderCannotBe);
        return;
    }
    const QString target = targetPath(folder, name, path);
    if (!insideFolder(target, folder) || !copyInto(path, target)) {
        notice(Text::ThePictureCouldNotBeCopied);
        return;
    }
    const QString old = m_map->Path;
    // With the same name and suffix the target is the old file, just replaced, and must not be
    // removed. When "Hall.png" gives way to "Hall.jpg" the paths differ and the old file goes. A
    // picture outside the e-map folder is left alone.
    if (!old.isEmpty() && QFileInfo(old).absoluteFilePath() != QFileInfo(target).absoluteFilePath() &&
        insideFolder(old, folder))
        QFile::remove(old);
    // The record changes last, so each earlier return leaves the map with its old name and
    // picture.
    m_map->Name = name;
    m_map->Path = target;
    emit doneRequest(1, m_map);
}

#include "face/widgets/add_option_dialog.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "face/widgets/face_widget_util.h"
#include "face/widgets/kx_repeat_sel_snaped_face_pic_dialog.h"
#include "face/widgets/sel_dev_face_pic_dialog.h"
#include "widgets/dialog_base.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

AddOptionDialog::AddOptionDialog(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("AddOptionDialog"));
    resize(250, 117);
    auto *grid = new QGridLayout(this);
    m_pBtnLocal = new QPushButton(textById(Text::LocalImage), this);
    m_pBtnLocal->setObjectName(QStringLiteral("m_pBtnLocal"));
    m_pBtnLocal->setMinimumSize(150, 30);
    m_pBtnCaptrue = new QPushButton(textById(Text::CapturedImage), this);
    m_pBtnCaptrue->setObjectName(QStringLiteral("m_pBtnCaptrue"));
    m_pBtnCaptrue->setMinimumHeight(30);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addWidget(m_pBtnLocal, 1, 1);
    grid->addWidget(m_pBtnCaptrue, 2, 1);
    grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
    connect(m_pBtnLocal, &QPushButton::clicked, this, [this] {
        option = LocalImage;
        emit doneRequest(1, nullptr);
    });
    connect(m_pBtnCaptrue, &QPushButton::clicked, this, [this] {
        option = CapturedImage;
        emit doneRequest(1, nullptr);
    });
}

namespace facewidgets {

namespace {

// The source the user chose in the chooser; None when it was closed.
int chooseSource()
{
    auto *chooser = new AddOptionDialog;
    Dialog_Base frame(chooser, textById(Text::AddPicture));
    frame.activateWindow();
    frame.raise();
    if (frame.exec() != 1)
        return AddOptionDialog::None;
    return chooser->option;
}

}  // namespace

bool choosePictures(QWidget *parent, DeviceIteminfo *device, QList<QJsonObject> &pictures)
{
    const int option = chooseSource();
    if (option == AddOptionDialog::LocalImage)
        return loadPictureFiles(chooseLocalPictureFiles(parent), pictures);
    if (option != AddOptionDialog::CapturedImage || !device)
        return false;
    auto *picker = new SelDevFacePicDialog(device);
    Dialog_Base frame(picker, textById(Text::ChoosePersons));
    if (frame.exec() != 1)
        return false;
    const int before = pictures.size();
    picker->selectedPictures(pictures);
    return pictures.size() > before;
}

bool choosePersonPictures(QWidget *parent, DeviceIteminfo *device, const QJsonObject &person, int mode,
                          QList<QJsonObject> &pictures)
{
    const int option = chooseSource();
    if (option == AddOptionDialog::LocalImage)
        return loadPictureFiles(chooseLocalPictureFiles(parent), pictures);
    if (option != AddOptionDialog::CapturedImage || !device)
        return false;
    auto *picker = new KXRepeatSelSnapedFacePicDialog(device);
    picker->m_nMode = mode;
    picker->setPerson(person);
    picker->setSelectAllVisible(mode != 1);
    Dialog_Base frame(picker, textById(Text::ChoosePersons));
    frame.activateWindow();
    frame.raise();
    if (frame.exec() != 1)
        return false;
    QList<QJsonObject> picked;
    picker->selectedPics(picked);
    for (const QJsonObject &record : qAsConst(picked))
        pictures << QJsonObject{{"Image1", pictureOf(record)}};
    return !picked.isEmpty();
}

}  // namespace facewidgets

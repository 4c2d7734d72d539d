// The remote parameter dialog's widgets as a person finds them on the screen: the dialog and its
// pages keep their widgets private; a test reaches a page by its type, a navigation button or a
// field by its object name and a push button by the text it shows.
#pragma once

#include "app/language_text_table.h"
#include "remoteconfig/osd_picture_preview.h"
#include "remoteconfig/remote_nav_button.h"

#include <QPushButton>
#include <QWidget>

namespace remoteparam {

// The page of type T inside the dialog (or the page itself).
template <typename T>
T *page(QWidget *root)
{
    if (T *self = qobject_cast<T *>(root))
        return self;
    return root ? root->findChild<T *>() : nullptr;
}

// A field of a page by its object name (m_pLineName, m_pComTimeZone, m_pPgBar, ...).
template <typename T>
T *field(const QWidget *root, const char *name)
{
    return root ? root->findChild<T *>(QLatin1String(name)) : nullptr;
}

// A navigation button by its object name: m_pBtnLive, m_pBtnNetWork, m_pBtnGeneral, m_pBtnReboot
// (the System page), m_pBtnMaintain, m_pBtnInfo.
inline RemoteNavButton *nav(const QWidget *dialog, const char *name)
{
    return field<RemoteNavButton>(dialog, name);
}

// The push button that shows the text (the navigation buttons aside).
inline QPushButton *button(const QWidget *root, const QString &text)
{
    if (!root)
        return nullptr;
    for (QPushButton *candidate : root->findChildren<QPushButton *>()) {
        if (!qobject_cast<RemoteNavButton *>(candidate) && candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

inline QPushButton *button(const QWidget *root, Text::Id text)
{
    return button(root, textById(text));
}

// The live page's picture with the channel name and date-time texts over it.
inline OsdPicturePreview *picture(const QWidget *root)
{
    return root ? root->findChild<OsdPicturePreview *>() : nullptr;
}

}  // namespace remoteparam

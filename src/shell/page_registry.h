// The feature pages of the main window: the fixed page map (page id -> object name, tab icons and
// title) and the factories that build each page.
//
// A page joins the main window from its own folder: its .cpp says, at file scope and at the start
// of a line,
//     KX_REGISTER_PAGE(3, KXLogPage)
// (the class is constructed with the main window as parent), or, when the page needs more than
// its constructor,
//     KX_REGISTER_PAGE_FACTORY(5, createFaceSearchPage)
// with a function QWidget *(QWidget *parent). The build collects every such line under src/ into
// kxRegisterFeaturePages() (shell_pages.cmake), which main() runs once before the main window
// exists. An id without a factory opens a placeholder page that names the page.
#pragma once

#include "app/text_ids.h"

#include <QString>
#include <QVector>

#include <functional>

class QWidget;

namespace kxshell {

using PageFactory = std::function<QWidget *(QWidget *parent)>;

// One row of the page map.
struct FeaturePageInfo {
    int id = -1;
    QString objectName;
    QString icon;  // normal tab icon name; the active icon adds "_on"
    Text::Id titleText = Text::NoText;
};

constexpr int kPageCount = 19;

// The row of a page id, or a row with id -1 for an id outside the map.
FeaturePageInfo pageInfo(int id);
// The row of an object name, or a row with id -1.
FeaturePageInfo pageInfoByName(const QString &objectName);
const QVector<FeaturePageInfo> &pageMap();

// Sets the factory of a page id; a later registration of the same id replaces the earlier one.
// Returns false for an id outside the map.
bool registerPageFactory(int id, PageFactory factory);
bool hasPageFactory(int id);
// Removes the factory of a page id and hands it back (empty when there was none).
PageFactory takePageFactory(int id);
// Builds the page of an id with its registered factory, or the placeholder page; null for an id
// outside the map. The caller gives the object name and adds the page to a window.
QWidget *createPage(int id, QWidget *parent);

}  // namespace kxshell

// Generated: runs every KX_REGISTER_PAGE line of the program once.
void kxRegisterFeaturePages();

#define KX_REGISTER_PAGE(id, Class)                                                                     \
    void kx_shell_page_register_##id()                                                                  \
    {                                                                                                   \
        ::kxshell::registerPageFactory((id),                                                            \
                                       [](QWidget *parent) -> QWidget * { return new Class(parent); }); \
    }

#define KX_REGISTER_PAGE_FACTORY(id, function)            \
    void kx_shell_page_register_##id()                    \
    {                                                     \
        ::kxshell::registerPageFactory((id), (function)); \
    }

// The feature pages of the main window: the fixed page map (page id -> object name, tab icons and
// title) and the factories that build each page.
//
// A page joins the main window from its own folder: its .cpp says, at file scope and at the start
// of a line,
//     KX_REGISTER_PAGE(3, KXLogPage)
// (the class is constructed with the application context and the main window as parent when it
// takes them, `Class(const AppContext &, QWidget *)`, else with the parent alone), or, when the
// page needs more than its constructor,
//     KX_REGISTER_PAGE_FACTORY(5, createFaceSearchPage)
// with a function QWidget *(const AppContext &, QWidget *parent) or QWidget *(QWidget *parent).
// The window that builds a page hands it the context it was given (app/app_context.h). The build
// collects every such line under src/ into
// kxRegisterFeaturePages() (shell_pages.cmake), which main() runs once before the main window
// exists. An id without a factory opens a placeholder page that names the page.
#pragma once

#include "app/app_context.h"
#include "app/text_ids.h"

#include <QString>
#include <QVector>

#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

namespace kxshell {

using PageFactory = std::function<QWidget *(const AppContext &context, QWidget *parent)>;

// A factory of either form as a PageFactory: one that takes no context ignores it.
template <class F>
PageFactory pageFactory(F &&factory)
{
    if constexpr (std::is_invocable_r_v<QWidget *, F, const AppContext &, QWidget *>) {
        return PageFactory(std::forward<F>(factory));
    } else {
        static_assert(std::is_invocable_r_v<QWidget *, F, QWidget *>,
                      "a page factory takes (const AppContext &, QWidget *) or (QWidget *)");
        return [f = std::decay_t<F>(std::forward<F>(factory))](const AppContext &, QWidget *parent) {
            return f(parent);
        };
    }
}

// Builds a page class with the context when its constructor takes it.
template <class Class>
QWidget *constructPage(const AppContext &context, QWidget *parent)
{
    if constexpr (std::is_constructible_v<Class, const AppContext &, QWidget *>)
        return new Class(context, parent);
    else
        return new Class(parent);
}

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
template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, PageFactory>>>
bool registerPageFactory(int id, F &&factory)
{
    return registerPageFactory(id, pageFactory(std::forward<F>(factory)));
}
bool hasPageFactory(int id);
// Removes the factory of a page id and hands it back (empty when there was none).
PageFactory takePageFactory(int id);
// Builds the page of an id with its registered factory, or the placeholder page; null for an id
// outside the map. The caller gives the object name and adds the page to a window.
QWidget *createPage(int id, const AppContext &context, QWidget *parent);

// The body of the local record-file player window, which the local files area offers with its
// page's registration (the window makes the player before any page): it makes the body, hands it a
// file to play and tells it that its frame was closed. Without one the window says that it plays
// nothing.
struct RecordPlayerBody {
    std::function<QWidget *()> create;
    std::function<void(QWidget *body, const QString &file)> addFile;
    std::function<void(QWidget *body)> closed;
};
void registerRecordPlayerBody(RecordPlayerBody body);
const RecordPlayerBody &recordPlayerBody();

}  // namespace kxshell

// Generated: runs every KX_REGISTER_PAGE line of the program once.
void kxRegisterFeaturePages();

#define KX_REGISTER_PAGE(id, Class)                                             \
    void kx_shell_page_register_##id()                                          \
    {                                                                           \
        ::kxshell::registerPageFactory((id), &::kxshell::constructPage<Class>); \
    }

#define KX_REGISTER_PAGE_FACTORY(id, function)            \
    void kx_shell_page_register_##id()                    \
    {                                                     \
        ::kxshell::registerPageFactory((id), (function)); \
    }

// The local files area joins the main window: the file management page and the record-file
// player's body.
#include "files/page/widget_file_management.h"
#include "files/page/widget_menu_open_video.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "shell/page_registry.h"

namespace {

kxshell::PageFactory fileManagementPageFactory()
{
    kxshell::RecordPlayerBody parts;
    parts.create = [] { return new Widget_Menu_OpenVideo; };
    parts.addFile = [](QWidget *body, const QString &file) {
        if (auto *player = qobject_cast<Widget_Menu_OpenVideo *>(body))
            player->addFiles(file);
    };
    parts.closed = [](QWidget *body) {
        if (auto *player = qobject_cast<Widget_Menu_OpenVideo *>(body))
            player->closeRsp();
    };
    kxshell::registerRecordPlayerBody(std::move(parts));
    return [](const AppContext &context, QWidget *parent) -> QWidget * {
        return new Widget_FileManagement(context, parent);
    };
}

}  // namespace

// The registration also gives the main window its player, made before the window.
KX_REGISTER_PAGE_FACTORY(4, fileManagementPageFactory())

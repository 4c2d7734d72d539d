#include "localrecord/recording/local_recording.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "localrecord/recording/kx_local_disk.h"
#include "localrecord/recording/kx_local_disk_mng.h"
#include "localrecord/recording/kx_local_record_operator.h"
#include "localrecord/recording/local_rec_models.h"
#include "widgets/model_msg_helper.h"

LocalRecording LocalRecording::shared()
{
    // Each part is made after the parts it works with and is handed them; they live as long as the
    // process.
    static const LocalRecording parts = [] {
        Model_AppConfig &config = Model_AppConfig::instance();
        LocalRecording made;
        made.channels = new LocalRecOperatModel;
        made.shown = new LocalRecShowModel;
        made.disks = new kxLocalRecDiskModel(*made.channels, config);
        made.engine = new KXLocalRecordOperator(*made.channels, *made.shown, *made.disks, config);
        made.manager = new kxLocalDiskMng(*made.disks, config);
        // The notices go to the helper in use when they come (a session's, a test's).
        const auto notice = [](Text::Id textId) {
            if (Model_MsgHelper *helper = Model_MsgHelper::instance())
                helper->showNoticeOf(textId);
        };
        QObject::connect(made.engine, &KXLocalRecordOperator::SigMsgDiskFull, made.engine,
                         [notice] { notice(Text::EveryRecordDiskIsFullLocal); });
        QObject::connect(made.disks, &kxLocalRecDiskModel::noticeRequested, made.disks, notice);
        return made;
    }();
    return parts;
}

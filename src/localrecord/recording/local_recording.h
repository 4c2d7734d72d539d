#pragma once

class KXLocalRecordOperator;
class LocalRecOperatModel;
class LocalRecShowModel;
class kxLocalDiskMng;
class kxLocalRecDiskModel;

// The parts of local recording that the pages and the start-up work with: the recording channel table,
// the strategy editor's channel table, the record-disk table, the engine and the record-disk manager.
// Whoever makes a page hands it the parts (the page factory and the start-up take the process's ones,
// a test may take its own); a plain value that owns nothing, the parts outlive the pages.
struct LocalRecording {
    LocalRecOperatModel *channels = nullptr;
    LocalRecShowModel *shown = nullptr;
    kxLocalRecDiskModel *disks = nullptr;
    KXLocalRecordOperator *engine = nullptr;
    kxLocalDiskMng *manager = nullptr;

    // The process's parts, made at the first call (GUI thread).
    static LocalRecording shared();
};

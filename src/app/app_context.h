#pragma once

// The core services a feature page works with, handed to it when it is made. The start-up builds one
// context over the process's services once the shared models exist and gives it to the main window,
// which hands it to every page its registry builds (kxshell::createPage); a page passes the pieces it
// needs on to the widgets and models it makes, as constructor arguments. A test builds its own over
// the objects it chose (tests/common/app_context_fixture.h).
//
// The context owns nothing: whoever built it keeps the services alive while it is in use. It is a
// plain value (no singleton, no global): copy it freely. GUI thread only; a worker thread keeps to
// the pieces it was given.

class Model_AppConfig;
class Model_MsgHelper;
class DataBaseWrap;
class KXLog;
class kxTreeModel;
class DevicePrompts;

class AppContext {
public:
    // The notices also carry the prompts that ask the person something (message boxes). The SQL
    // worker and the tree may be null in a process without them (a tool, a test of a page that
    // needs neither); the device prompts are null until the session installs its dialogs.
    AppContext(Model_AppConfig &config, Model_MsgHelper &notices, KXLog &log,
               DataBaseWrap *database = nullptr, kxTreeModel *tree = nullptr,
               DevicePrompts *devicePrompts = nullptr)
        : m_config(&config),
          m_notices(&notices),
          m_log(&log),
          m_database(database),
          m_tree(tree),
          m_devicePrompts(devicePrompts)
    {
    }

    Model_AppConfig &config() const { return *m_config; }
    Model_MsgHelper &notices() const { return *m_notices; }
    KXLog &log() const { return *m_log; }
    DataBaseWrap *database() const { return m_database; }
    kxTreeModel *tree() const { return m_tree; }
    DevicePrompts *devicePrompts() const { return m_devicePrompts; }

private:
    Model_AppConfig *m_config;
    Model_MsgHelper *m_notices;
    KXLog *m_log;
    DataBaseWrap *m_database;
    kxTreeModel *m_tree;
    DevicePrompts *m_devicePrompts;
};

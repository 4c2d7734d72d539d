// Texts of the configuration pages by language code; a language without a table reads English.
(function () {
    'use strict';
    var tables = {
        ENU: {
            title: 'Device configuration',
            connecting: 'Connecting to the device...',
            loggedInAs: 'Logged in as',
            loginFailed: 'The device refused the login.',
            linkLost: 'The connection to the device was lost.',
            save: 'Save', refresh: 'Refresh', channel: 'Channel', saved: 'Saved.',
            saveFailed: 'The device did not accept the settings.', loadFailed: 'The device did not answer.',
            loading: 'Loading...',
            system: 'System', network: 'Network', users: 'Users', storage: 'Storage', channels: 'Channels',
            encoding: 'Encoding', image: 'Image', display: 'Display', audio: 'Audio', recording: 'Recording',
            schedules: 'Schedules', alarms: 'Alarms', analytics: 'Analytics', maintenance: 'Maintenance',
            info: 'Information', time: 'Date and time', maintain: 'Automatic maintenance', status: 'Device status',
            netbase: 'Network', dns: 'DDNS', email: 'E-mail', ftp: 'FTP', userlist: 'User accounts',
            disks: 'Disks', chninfo: 'Channel information', live: 'Live picture', mainStream: 'Main stream',
            subStream: 'Sub stream', videoset: 'Colour', imgctrl: 'Image control', output: 'Video output',
            cover: 'Privacy masks', voice: 'Audio', soundAlarm: 'Sound alarm', recconfig: 'Record settings',
            recplan: 'Record schedule', alarmplan: 'Alarm schedule', motion: 'Motion detection', io: 'Alarm inputs',
            abnormal: 'Exceptions', line: 'Line crossing', zone: 'Intrusion zone', human: 'Human detection',
            upgrade: 'Firmware upgrade', chnfile: 'Channel parameter file',
            syncTime: 'Use the computer\'s time', deviceTime: 'Device time',
            emailTest: 'Test', emailTestRunning: 'Sending a test e-mail...', emailTestOk: 'The test e-mail was sent.',
            emailTestFailed: 'The test e-mail could not be sent.',
            noRelay: 'No e-mail relay account is configured in the client: enter the mail server, user and password.',
            testNotStarted: 'The device did not start the test.',
            chooseFile: 'Choose file...', startUpgrade: 'Upgrade', stopUpgrade: 'Stop', noFile: 'No file chosen.',
            upgradeStarted: 'Upgrading...', upgradeNotStarted: 'The device did not start the upgrade.',
            upgradeOk: 'The upgrade finished.', upgradeFailed: 'The upgrade failed:',
            chooseFolder: 'Choose folder...', exportFile: 'Export', importFile: 'Import',
            exported: 'Exported channels:', exportFailed: 'Channels not exported:', imported: 'The file was imported.',
            importFailed: 'The device did not take the file.', channelsToImport: 'Channels to import into',
            alarmsNow: 'Alarms', noAlarm: 'No alarm', motionOn: 'Motion alarm on channel',
            online: 'Online', offline: 'Offline', recordingNow: 'Recording', day: 'Day',
            days: ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'],
            kind: 'Kind', liveStart: 'Show', liveStop: 'Stop', noPicture: 'No picture'
        }
    };
    var current = tables.ENU;
    window.KXLang = {
        use: function (code) {
            current = tables[code] || tables.ENU;
            document.documentElement.lang = code && tables[code] ? code : 'ENU';
        },
        t: function (key) {
            return current[key] !== undefined ? current[key] : (tables.ENU[key] !== undefined ? tables.ENU[key] : key);
        }
    };
}());

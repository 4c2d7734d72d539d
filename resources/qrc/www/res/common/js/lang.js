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
            kind: 'Kind', liveStart: 'Show', liveStop: 'Stop', noPicture: 'No picture',
            saving: 'Saving...', checkValue: 'Not saved: check the value of',
            httppush: 'HTTP push', ieee8021x: '802.1X', ipchannels: 'IP channels', restore: 'Restore defaults',
            clock: 'Device clock', year: 'Year', month: 'Month', dayOfMonth: 'Day', hour: 'Hour', minute: 'Minute',
            second: 'Second', dateFormat: 'Date format', timeFormat: 'Time format', hours24: '24-hour',
            hours12: '12-hour', videoStandard: 'Video standard', sync: 'Time synchronisation',
            useNtp: 'Synchronise with an NTP server', ntpServer: 'NTP server', syncPeriod: 'Synchronise every',
            timeZone: 'Time zone', dst: 'Daylight saving time', dstOn: 'Daylight saving time on',
            dstOffset: 'Clock moves by', h: 'hours', s: 'seconds', fps: 'frames/s', frames: 'frames',
            addresses: 'Addresses', dhcp: 'Obtain an address automatically (DHCP)', ipAddress: 'IP address',
            netmask: 'Subnet mask', gateway: 'Default gateway', dns1: 'Preferred DNS server',
            dns2: 'Alternate DNS server', ports: 'Ports and services', clientPort: 'Client port',
            webPort: 'HTTP port', rtspPort: 'RTSP port', upnp: 'UPnP port mapping', p2p: 'P2P access',
            video: 'Video', streamOn: 'Stream on', resolution: 'Resolution', frameRate: 'Frame rate',
            videoCodec: 'Video codec', bitrateMode: 'Bit rate type', cbr: 'Constant', vbr: 'Variable',
            bitrate: 'Bit rate', quality: 'Picture quality',
            qualities: ['Highest', 'High', 'Medium', 'Low', 'Lower', 'Lowest'],
            keyFrames: 'Key frame interval', audioLegend: 'Audio', withAudio: 'Record audio with the video',
            picture: 'Picture', colourBrightness: 'Brightness', colourcontrast: 'Contrast',
            coloursaturation: 'Saturation', colourChroma: 'Hue', colourSharpness: 'Sharpness',
            mailServer: 'Mail server', emailOn: 'Send e-mail on alarms', smtpServer: 'SMTP server',
            smtpPort: 'SMTP port', ssl: 'SSL/TLS', userName: 'User name', password: 'Password',
            messages: 'Messages', sender: 'Sender address', receiver1: 'Receiver 1', receiver2: 'Receiver 2',
            receiver3: 'Receiver 3', mailInterval: 'Minimum interval between e-mails',
            pushReceiver: 'Alarm push receiver', pushOn: 'Push alarms over HTTP', receiverName: 'Receiver name',
            receiverUrl: 'Receiver URL', portAuth: 'Port authentication', ieeeOn: '802.1X authentication on',
            eapolVersion: 'EAPOL version', eapId: 'EAP identity',
            camera: 'Camera', port: 'Port', protocol: 'Protocol', state: 'State', unused: 'Not used',
            protocols: ['Private', 'ONVIF', 'RTSP'],
            restoreWhich: 'Settings to restore to their factory values', restoreDefaults: 'Restore defaults',
            restoreNothing: 'Choose the settings to restore first.',
            restoreAsk: 'Restore the chosen settings to their factory values?', yes: 'Yes', no: 'No',
            restored: 'The chosen settings were restored to their factory values.',
            restoreFailed: 'The device did not restore the settings.',
            DisplaySet_flag: 'Display', RecordSet_flag: 'Recording', NetworkSet_flag: 'Network',
            AlarmSet_flag: 'Alarms', DeviceSet_flag: 'Devices and channels', SystemSet_flag: 'System',
            AdvanceSet_flag: 'Advanced', IntelligentSet_flag: 'Intelligent analysis',
            deviceName: 'Device name', model: 'Model', firmware: 'Firmware version', macAddress: 'MAC address',
            p2pId: 'P2P ID', channelCount: 'Channels', alarmInputs: 'Alarm inputs', alarmOutputs: 'Alarm outputs',
            audioInputs: 'Audio inputs', useRelay: 'Send the test through the client\'s relay account'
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

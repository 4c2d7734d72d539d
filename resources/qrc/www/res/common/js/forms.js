// The settings forms of the device pages: each field of a page with its label, its kind, its range and
// unit. A form shows only the fields named here; every other value of the device's answer goes back
// to the device as it came. Values are checked against their ranges before anything is sent.
(function () {
    'use strict';
    var t = function (key) { return window.KXLang.t(key); };

    function range(from, to) {
        var list = [];
        for (var i = from; i <= to; ++i) {
            list.push(i);
        }
        return list;
    }

    // The device's tables: bit rates of the "Bitrate" index (kbit/s) and the time zones of "TimeZone".
    var BITRATES = [64, 128, 256, 384, 512, 768, 1024, 1536, 2048, 3072, 4096, 5120, 6144, 8192, 10240, 12288];
    var ZONES = ['-12:00', '-11:00', '-10:00', '-09:00', '-08:00', '-07:00', '-06:00', '-05:00', '-04:30', '-04:00',
        '-03:30', '-03:00', '-02:00', '-01:00', '+00:00', '+01:00', '+02:00', '+03:00', '+03:30', '+04:00', '+04:30',
        '+05:00', '+05:30', '+05:45', '+06:00', '+06:30', '+07:00', '+08:00', '+09:00', '+09:30', '+10:00', '+11:00',
        '+12:00', '+13:00'];

    function options(list) {
        return list.map(function (o, i) { return Array.isArray(o) ? o : [i, o]; });
    }

    // One entry of a device list: {"item": n} or the bare value.
    function itemOf(v) { return v && typeof v === 'object' ? v.item : v; }

    // The sizes a stream may take, from the device's capability entries.
    function resolutions(obj) {
        var w = obj.ResolutionWidth || [];
        var h = obj.ResolutionHight || [];
        var list = [];
        for (var i = 0; i < w.length; ++i) {
            var width = itemOf(w[i]);
            var height = itemOf(h[i]);
            if (width > 0 && height > 0) {
                list.push([i, width + ' x ' + height]);
            }
        }
        return list;
    }

    function frameRange(obj) {
        var i = obj.ResolutionsetIndex || 0;
        var min = obj.FrameRateMin ? itemOf(obj.FrameRateMin[i]) || 0 : 0;
        var max = obj.FrameRateMax ? itemOf(obj.FrameRateMax[i]) || 0 : 0;
        return [min > 0 ? min : 1, max > 0 ? max : 30];
    }

    // A size the device gives in KiB, in whole gigabytes.
    function gigabytes(kib) {
        return typeof kib === 'number' ? Math.floor(kib / 1048576) + ' GB' : '';
    }

    // What the device says of itself at the login: its channels and alarm outputs.
    function deviceCount(keys, fallback) {
        var d = (window.KX && window.KX.device) || {};
        for (var i = 0; i < keys.length; ++i) {
            var n = parseInt(d[keys[i]], 10);
            if (!isNaN(n) && n >= 0) {
                return n;
            }
        }
        return fallback;
    }
    function channelCount() { return Math.max(1, deviceCount(['ChannelNum', 'channelNum', 'ChnNum'], 1)); }
    function alarmOutputCount() { return deviceCount(['AlarmOutNum', 'alarmOutNum'], 0); }

    var LEVELS = function () { return options([t('low'), t('middle'), t('high')]); };
    // The monitor output sizes and split modes by their bit in the device's masks.
    var OUTPUT_SIZES = ['1024 x 768', '1280 x 1024', '1920 x 1080', '1280 x 720', '1440 x 900', '2560 x 1440',
        '3840 x 2160'];
    var SPLITS = [1, 4, 8, 9, 16, 25, 32, 36, 64];
    // The sizes of the zero-channel stream by the device's index.
    var ZERO_SIZES = ['704 x 576', '1280 x 720', '1920 x 1080'];

    // The entries of a table whose bit is set in the device's mask.
    function fromMask(names, mask) {
        var list = [];
        names.forEach(function (name, i) {
            if (i < 32 && ((mask >>> i) & 1)) {
                list.push([i, name]);
            }
        });
        return list;
    }

    function onOffText(v) { return v ? t('on') : t('off'); }

    // "1280 x 720,25Fps,2048Kbps" as the device reports a stream, in words; 0 for a stream it lacks.
    function streamText(v) {
        var m = /^(\d+) x (\d+),(\d+)Fps,(\d+)Kbps$/.exec(String(v));
        if (!m) {
            return v ? String(v) : t('notAvailable');
        }
        return m[1] + ' x ' + m[2] + ', ' + m[3] + ' ' + t('fps') + ', ' + m[4] + ' kbit/s';
    }

    function restartDays(obj) {
        if (obj.maintainperiod1 === 3) {
            return [[0, t('firstDay')]].concat(range(1, 31).map(function (d) { return [d, String(d)]; }));
        }
        return options(t('days'));
    }

    // The device's accounts by their number, for the account it uses after a restart.
    function accountNames(obj) {
        var list = [];
        for (var i = 0; i < 7; ++i) {
            var name = obj['UserName_' + i];
            if (name) {
                list.push([i, name]);
            }
        }
        return list;
    }

    // What an alarm does: the same switches on every alarm page, each shown where the device has it.
    var ACTIONS = [
        {path: 'Record', label: 'actionRecord', kind: 'bool'},
        {path: 'RecordSwitch', label: 'actionRecord', kind: 'bool'},
        {path: 'RecordChannel', label: 'recordChannels', kind: 'mask', count: channelCount},
        {path: 'RecordDelayTime', label: 'recordDelay', kind: 'number', range: [0, 255], unit: 's'},
        {path: 'Snapshot', label: 'actionSnapshot', kind: 'bool'},
        {path: 'SendEmail', label: 'actionEmail', kind: 'bool'},
        {path: 'EmailLink', label: 'actionEmail', kind: 'bool'},
        {path: 'ShowMessage', label: 'actionMessage', kind: 'bool'},
        {path: 'FullScreen', label: 'actionFullScreen', kind: 'bool'},
        {path: 'BuzzerMooTime', label: 'buzzerTime', kind: 'number', range: [0, 255], unit: 's'},
        {path: 'AlarmOut', label: 'actionAlarmOut', kind: 'bool'},
        {path: 'AlarmOutManager', label: 'alarmOutputs', kind: 'flags', count: alarmOutputCount},
        {path: 'AlarmOutTime', label: 'alarmOutTime', kind: 'number', range: [0, 255], unit: 's'},
        {path: 'PushSwitch', label: 'actionPush', kind: 'bool'},
        {path: 'FtpLink', label: 'actionFtp', kind: 'bool'},
        {path: 'FtpUploadSwitch', label: 'actionFtp', kind: 'bool'}
    ];

    // An analytics rule of a channel with what its alarm does.
    function rule(legend, extra) {
        return [
            {legend: legend, fields: [
                {path: 'ChnSwitch', label: 'analyticsOn', kind: 'bool'},
                {path: 'RuleSwitch', label: 'ruleOn', kind: 'bool'},
                {path: 'Sensitive', label: 'sensitivity', kind: 'number', range: [0, 100]}].concat(extra)},
            {legend: 'ruleActions', fields: ACTIONS}
        ];
    }

    var encoding = function (sub) {
        return [
            {legend: 'video', fields: [
                sub ? {path: 'VideoSwitch', label: 'streamOn', kind: 'bool'} : null,
                {path: 'ResolutionsetIndex', label: 'resolution', kind: 'select', options: resolutions},
                {path: 'Fps', label: 'frameRate', kind: 'number', range: frameRange, unit: 'fps'},
                {path: 'VideoEncType', label: 'videoCodec', kind: 'select', options: options(['H.264', 'H.265'])},
                {path: 'BitRateMode', label: 'bitrateMode', kind: 'select',
                    options: function () { return options([t('cbr'), t('vbr')]); }},
                {path: 'Bitrate', label: 'bitrate', kind: 'select',
                    options: function () { return options(BITRATES.map(function (b) { return b + ' kbit/s'; })); }},
                {path: 'VideoQuality', label: 'quality', kind: 'select',
                    options: function () { return options(t('qualities')); }},
                {path: 'IFrameInterval', label: 'keyFrames', kind: 'number', range: [1, 200], unit: 'frames'}
            ].filter(Boolean)},
            {legend: 'audioLegend', fields: [{path: 'AudioSwitch', label: 'withAudio', kind: 'bool',
                enabled: function (obj) { return !!obj.HaveAudio; }}]}
        ];
    };

    var FORMS = {
        time: [
            {legend: 'clock', fields: [
                {path: 'DSTSet.Year', label: 'year', kind: 'number', range: [2000, 2037]},
                {path: 'DSTSet.Month', label: 'month', kind: 'number', range: [1, 12]},
                {path: 'DSTSet.Day', label: 'dayOfMonth', kind: 'number', range: [1, 31]},
                {path: 'DSTSet.Hour', label: 'hour', kind: 'number', range: [0, 23]},
                {path: 'DSTSet.Minute', label: 'minute', kind: 'number', range: [0, 59]},
                {path: 'DSTSet.Second', label: 'second', kind: 'number', range: [0, 59]}]},
            {legend: 'display', fields: [
                {path: 'DateMode', label: 'dateFormat', kind: 'select',
                    options: options(['YYYY-MM-DD', 'MM-DD-YYYY', 'DD-MM-YYYY'])},
                {path: 'TimeMode', label: 'timeFormat', kind: 'select',
                    options: function () { return options([t('hours24'), t('hours12')]); }},
                {path: 'VideoFormat', label: 'videoStandard', kind: 'select', options: options(['PAL', 'NTSC'])}]},
            {legend: 'sync', fields: [
                {path: 'NtpSet.UseNtp', label: 'useNtp', kind: 'bool'},
                {path: 'NtpServAddr', label: 'ntpServer', kind: 'text', max: 63},
                {path: 'NtpSet.SyncPeriod', label: 'syncPeriod', kind: 'number', range: [1, 720], unit: 'h'},
                {path: 'NtpSet.TimeZone', label: 'timeZone', kind: 'select',
                    options: options(ZONES.map(function (z) { return 'GMT' + z; }))}]},
            {legend: 'dst', fields: [
                {path: 'DSTSet.Dst', label: 'dstOn', kind: 'bool'},
                {path: 'DSTSet.Offset', label: 'dstOffset', kind: 'select',
                    options: options(['30 min', '60 min', '90 min', '120 min'])}]}
        ],
        netbase: [
            {legend: 'addresses', fields: [
                {path: 'EnableDHCP', label: 'dhcp', kind: 'bool'},
                {path: 'IPAddr', label: 'ipAddress', kind: 'ip', off: 'EnableDHCP'},
                {path: 'NetMask', label: 'netmask', kind: 'ip', off: 'EnableDHCP'},
                {path: 'GateWay', label: 'gateway', kind: 'ip', off: 'EnableDHCP'},
                {path: 'dns1', label: 'dns1', kind: 'ip'},
                {path: 'dns2', label: 'dns2', kind: 'ip'}]},
            {legend: 'ports', fields: [
                {path: 'Port', label: 'clientPort', kind: 'number', range: [1, 65535]},
                {path: 'WebPort', label: 'webPort', kind: 'number', range: [1, 65535]},
                {path: 'RtspPort', label: 'rtspPort', kind: 'number', range: [1, 65535]},
                {path: 'UseUPNP', label: 'upnp', kind: 'bool'},
                {path: 'P2Pswitch', label: 'p2p', kind: 'bool'}]}
        ],
        mainStream: encoding(false),
        subStream: encoding(true),
        videoset: [
            {legend: 'picture', fields: ['Brightness', 'contrast', 'saturation', 'Chroma', 'Sharpness'].map(function (k) {
                return {path: k, label: 'colour' + k, kind: 'number', range: [0, 255]};
            })}
        ],
        // Page 514 keeps each text in 36 bytes.
        email: [
            {legend: 'mailServer', fields: [
                {path: 'EmailSwitch', label: 'emailOn', kind: 'bool'},
                {path: 'SMTP', label: 'smtpServer', kind: 'text', max: 35},
                {path: 'Port', label: 'smtpPort', kind: 'number', range: [1, 65535]},
                {path: 'SSLSwitch', label: 'ssl', kind: 'bool'},
                {path: 'username', label: 'userName', kind: 'text', max: 35},
                {path: 'SendEmailPW', label: 'password', kind: 'password', max: 35}]},
            {legend: 'messages', fields: [
                {path: 'SendEmail', label: 'sender', kind: 'text', max: 35},
                {path: 'RecvEmail_0', label: 'receiver1', kind: 'text', max: 35},
                {path: 'RecvEmail_1', label: 'receiver2', kind: 'text', max: 35},
                {path: 'RecvEmail_2', label: 'receiver3', kind: 'text', max: 35},
                {path: 'intervaltime', label: 'mailInterval', kind: 'number', range: [0, 255], unit: 's'}]}
        ],
        dns: [
            {legend: 'ddnsAccount', fields: [
                {path: 'UseDDNS', label: 'ddnsOn', kind: 'bool'},
                {path: 'ServerAddr', label: 'ddnsService', kind: 'number', range: [0, 255]},
                {path: 'HostName', label: 'hostName', kind: 'text', max: 35},
                {path: 'UserName', label: 'userName', kind: 'text', max: 35},
                {path: 'UserPW', label: 'password', kind: 'password', max: 35},
                {path: 'DDNSID', label: 'ddnsId', kind: 'text', max: 11},
                {path: 'UserUrl', label: 'ddnsUrl', kind: 'text', max: 127}]}
        ],
        ftp: [
            {legend: 'ftpServer', fields: [
                {path: 'UseFtp', label: 'ftpOn', kind: 'bool'},
                {path: 'FtpIpAddr', label: 'serverAddress', kind: 'text', max: 15},
                {path: 'FtpPort', label: 'port', kind: 'number', range: [1, 65535]},
                {path: 'FtpLoginName', label: 'userName', kind: 'text', max: 63},
                {path: 'FtpLoginPwd', label: 'password', kind: 'password', max: 63}]},
            {legend: 'ftpUpload', fields: [
                {path: 'FilePath', label: 'ftpFolder', kind: 'text', max: 95},
                {path: 'VideoSwitch', label: 'ftpVideo', kind: 'bool'}]}
        ],
        httppush: [
            {legend: 'pushReceiver', fields: [
                {path: 'Switch', label: 'pushOn', kind: 'bool'},
                {path: 'c2Name', label: 'receiverName', kind: 'text', max: 31},
                {path: 'c2URL', label: 'receiverUrl', kind: 'text', max: 127},
                {path: 'UserName', label: 'userName', kind: 'text', max: 31},
                {path: 'Password', label: 'password', kind: 'password', max: 31}]}
        ],
        // One account at a time: its name and what it may do. Passwords and the per-channel masks go back
        // as the device sent them (the device's own account pages change them).
        userlist: [
            {legend: 'account', fields: [
                {path: 'UserName', label: 'userName', kind: 'info'},
                {path: 'HaveUser', label: 'accountOn', kind: 'bool'}]},
            {legend: 'accountRights', fields: [
                {path: 'UserPreview', label: 'rightLive', kind: 'bool'},
                {path: 'UserPlayBack', label: 'rightPlayback', kind: 'bool'},
                {path: 'UserBackup', label: 'rightBackup', kind: 'bool'},
                {path: 'UserPtzControl', label: 'rightPtz', kind: 'bool'}]}
        ],
        // One channel's motion rule; the detection grid and the per-output lists stay as the device sent them.
        motion: [
            {legend: 'motionRule', fields: [
                {path: 'ChnSwitch', label: 'motionOnSwitch', kind: 'bool'},
                {path: 'Sensitivity', label: 'sensitivity', kind: 'number', range: [0, 255]},
                {path: 'AlarmDurationTime', label: 'alarmDuration', kind: 'number', range: [0, 255], unit: 's'}]},
            {legend: 'motionActions', fields: ACTIONS}
        ],
        // The restart schedule; the account names are the device's, offered as the choice of default user.
        maintain: [
            {legend: 'autoRestart', fields: [
                {path: 'automaintain', label: 'autoRestartOn', kind: 'bool'},
                {path: 'maintainperiod1', label: 'restartEvery', kind: 'select',
                    options: function () { return [[1, t('everyDay')], [2, t('everyWeek')], [3, t('everyMonth')]]; }},
                {path: 'maintainperiod2', label: 'restartDay', kind: 'select', options: restartDays,
                    dependsOn: 'maintainperiod1',
                    enabled: function (obj) { return obj.maintainperiod1 === 2 || obj.maintainperiod1 === 3; }},
                {path: 'time_0', parts: ['time_0', 'time_1', 'time_2'], label: 'restartAt', kind: 'time'}]},
            {legend: 'deviceUse', fields: [
                {path: 'defaultuserid', label: 'defaultUser', kind: 'select', options: accountNames},
                {path: 'IRLed', label: 'infraredLight', kind: 'select',
                    options: function () { return options([t('off'), t('automatic'), t('on')]); }}]}
        ],
        // What each channel is; the device reports it and takes no changes.
        chninfo: [
            {legend: 'channelLegend', fields: [
                {path: 'ChnAlias', label: 'channelName', kind: 'info'},
                {path: 'ChnStatus', label: 'state', kind: 'info',
                    show: function (v) { return v ? t('online') : t('offline'); }},
                {path: 'MotionDetection', label: 'motion', kind: 'info', show: onOffText},
                {path: 'PrivacyZone', label: 'cover', kind: 'info', show: onOffText}]},
            {legend: 'streams', fields: [
                {path: 'Mainstream', label: 'mainStream', kind: 'info', show: streamText},
                {path: 'Substream', label: 'subStream', kind: 'info', show: streamText},
                {path: 'Mobilestream', label: 'mobileStream', kind: 'info', show: streamText}]}
        ],
        imgctrl: [
            {legend: 'dayNight', fields: [
                {path: 'IRCutMode', label: 'dayNightMode', kind: 'select',
                    options: function () { return options([t('automatic'), t('alwaysDay'), t('alwaysNight'), t('bySchedule')]); }},
                {path: 'StartTime', parts: ['StartTime.Hour', 'StartTime.Minute', 'StartTime.Second'], label: 'dayBegins',
                    kind: 'time'},
                {path: 'EndTime', parts: ['EndTime.Hour', 'EndTime.Minute', 'EndTime.Second'], label: 'nightBegins',
                    kind: 'time'},
                {path: 'IRCutDelay', label: 'switchDelay', kind: 'number', range: [0, 255], unit: 's'},
                {path: 'IRCutSensitive', label: 'switchSensitivity', kind: 'select', options: LEVELS},
                {path: 'LEDEnable', label: 'infraredOn', kind: 'bool'}]},
            {legend: 'orientation', fields: [
                {path: 'Mirror', label: 'mirror', kind: 'bool'},
                {path: 'Flip', label: 'flip', kind: 'bool'}]},
            {legend: 'lightHelpers', fields: [
                {path: 'BackLightMode', label: 'backLight', kind: 'bool'},
                {path: 'BackLightLevel', label: 'backLightLevel', kind: 'number', range: [0, 255]},
                {path: 'DwdrMode', label: 'wdr', kind: 'bool'},
                {path: 'DwdrStrength', label: 'wdrStrength', kind: 'number', range: [0, 100]},
                {path: 'HLCSwitch', label: 'hlc', kind: 'bool'},
                {path: 'HLCStrength', label: 'hlcStrength', kind: 'number', range: [0, 100]},
                {path: 'R3dnrMode', label: 'noiseReduction', kind: 'bool'},
                {path: 'R3dnrThreshTarget', label: 'noiseStrength', kind: 'number', range: [0, 100]},
                {path: 'DefogMode', label: 'defog', kind: 'bool'},
                {path: 'DefogStrength', label: 'defogStrength', kind: 'number', range: [0, 100]},
                {path: 'AntiShakeEnable', label: 'antiShake', kind: 'bool'},
                {path: 'AntiShakeLevel', label: 'antiShakeLevel', kind: 'number', range: [0, 255]}]},
            {legend: 'exposure', fields: [
                {path: 'FlickerCtrl', label: 'mains', kind: 'select',
                    options: function () { return options([t('off'), '50 Hz', '60 Hz']); }},
                {path: 'ShutterMode', label: 'shutterMode', kind: 'select',
                    options: function () { return options([t('automatic'), t('manual')]); }},
                {path: 'eShutterSpeed', label: 'shutterTime', kind: 'number', range: [1, 100000], unit: 'perSecond'},
                {path: 'WBMode', label: 'whiteBalance', kind: 'select',
                    options: function () { return options([t('automatic'), t('manual')]); }},
                {path: 'Rgain', label: 'redGain', kind: 'number', range: [0, 255]},
                {path: 'Ggain', label: 'greenGain', kind: 'number', range: [0, 255]},
                {path: 'Bgain', label: 'blueGain', kind: 'number', range: [0, 255]}]}
        ],
        // The recorder's monitor outputs: those in use, each with its own settings.
        output: [0, 1, 2, 3].map(function (i) {
            var inUse = function (obj) { return !!(obj.UseMask && itemOf(obj.UseMask[i])); };
            return {legend: function () { return t('monitorOutput') + ' ' + (i + 1); }, when: inUse, fields: [
                {path: 'resolution.' + i, label: 'resolution', kind: 'select',
                    options: function (obj) { return fromMask(OUTPUT_SIZES, obj.ResolutionMask && itemOf(obj.ResolutionMask[i])); }},
                {path: 'SeqSplitMode.' + i, label: 'splitMode', kind: 'select',
                    options: function (obj) {
                        return fromMask(SPLITS.map(function (n) { return n + ' ' + t(n === 1 ? 'pane' : 'panes'); }),
                            obj.SplitModeMask && itemOf(obj.SplitModeMask[i]));
                    }},
                {path: 'AutoSEQTime.' + i, label: 'pageTurn', kind: 'number', range: [0, 255], unit: 's'},
                {path: 'transparency.' + i, label: 'transparency', kind: 'number', range: [0, 255]}]};
        }).concat([{legend: 'hdmi', fields: [{path: 'HDMIOverscan', label: 'overscan', kind: 'bool'}]}]),
        // Masks drawn as rectangles of the picture named by the device; as many as the camera offers.
        cover: [
            {legend: 'coverLegend', fields: [
                {path: 'VideoCoverSwitch', label: 'coverOn', kind: 'bool'},
                {path: 'VideoCoverNum', label: 'coverCount', kind: 'info'},
                {path: 'resWidth', label: 'coverPicture', kind: 'info',
                    show: function (v, obj) { return v + ' x ' + obj.resHeight; }},
                {path: 'mosaicLevel', label: 'mosaicLevel', kind: 'select', options: LEVELS}]}
        ].concat([0, 1, 2, 3, 4, 5, 6, 7].map(function (i) {
            var shown = function (obj) {
                return Array.isArray(obj.VideoCoverArea) && i < obj.VideoCoverArea.length && i < (obj.VideoCoverNum || 0);
            };
            var side = function (key) { return function (obj) { return [0, key === 'x' || key === 'w' ? obj.resWidth : obj.resHeight]; }; };
            var at = 'VideoCoverArea.' + i + '.';
            return {legend: function () { return t('coverArea') + ' ' + (i + 1); }, when: shown, fields: [
                {path: at + 'CoverSwitch', label: 'coverAreaOn', kind: 'bool'},
                {path: at + 'x', label: 'left', kind: 'number', range: side('x'), unit: 'px'},
                {path: at + 'y', label: 'top', kind: 'number', range: side('y'), unit: 'px'},
                {path: at + 'w', label: 'width', kind: 'number', range: side('w'), unit: 'px'},
                {path: at + 'h', label: 'height', kind: 'number', range: side('h'), unit: 'px'}]};
        })),
        // The recorder's zero-channel stream: several channels in one picture, paged when they do not fit.
        zeroChannel: [
            {legend: 'zeroLegend', fields: [
                {path: 'zeroChnSwitch', label: 'zeroOn', kind: 'bool'},
                {path: 'ChnName', label: 'zeroName', kind: 'text', max: 63},
                {path: 'resolution', label: 'resolution', kind: 'select', options: options(ZERO_SIZES)},
                {path: 'fps', label: 'frameRate', kind: 'number', range: [1, 30], unit: 'fps'},
                {path: 'bitrate', label: 'bitrate', kind: 'select',
                    options: function () { return options(BITRATES.map(function (b) { return b + ' kbit/s'; })); }},
                {path: 'SplitMode', label: 'zeroPanes', kind: 'select',
                    options: function () {
                        return options(SPLITS.map(function (n) { return n + ' ' + t(n === 1 ? 'pane' : 'panes'); }));
                    }},
                {path: 'DwellTime', label: 'pageTurn', kind: 'number', range: [0, 255], unit: 's'},
                {path: 'ChnList', label: 'zeroChannels', kind: 'flags', count: channelCount}]}
        ],
        voice: [
            {legend: 'audioLegend', fields: [
                {path: 'VoiceCtrl', label: 'audioOn', kind: 'bool'},
                {path: 'MicInVolume', label: 'micVolume', kind: 'number', range: [0, 10]},
                {path: 'LineOutVolume', label: 'lineOutVolume', kind: 'number', range: [0, 10]},
                {path: 'AdecEncoding', label: 'audioCodec', kind: 'select',
                    options: options(['G.711 A-law', 'G.711 \u00b5-law', 'G.726', 'AAC'])},
                {path: 'AudioSampleRate', label: 'sampleRate', kind: 'select',
                    options: options(['8 kHz', '16 kHz', '32 kHz', '44.1 kHz', '48 kHz'])}]}
        ],
        soundAlarm: [
            {legend: 'soundRule', fields: [
                {path: 'AudioAlarmSwitch', label: 'soundAlarmOn', kind: 'bool'},
                {path: 'AudioInputEnable', label: 'audioInputOn', kind: 'bool'},
                {path: 'SoundIntensity', label: 'soundLevel', kind: 'number', range: [0, 120], unit: 'dB'},
                {path: 'RiseSwitch', label: 'soundRises', kind: 'bool'},
                {path: 'RiseSensitivity', label: 'riseSensitivity', kind: 'number', range: [0, 100]},
                {path: 'DeclineSwitch', label: 'soundFalls', kind: 'bool'},
                {path: 'DeclineSensitivity', label: 'fallSensitivity', kind: 'number', range: [0, 100]}]},
            {legend: 'soundActions', fields: ACTIONS},
            {legend: 'armedTimes', fields: [{path: 'Sound', label: 'armedTimes', kind: 'week'}]}
        ],
        // The channel's recording and, for all channels alike, the files the recorder writes.
        recconfig: [
            {legend: 'recordChannel', fields: [
                {path: 'ChnCloseOrOpen', label: 'recordThisChannel', kind: 'bool'},
                {path: 'RecordStreamMode', label: 'recordStream', kind: 'select',
                    options: function () { return options([t('mainStream'), t('subStream')]); }},
                {path: 'ResolutionIndex', label: 'resolution', kind: 'select', options: resolutions},
                {path: 'RecordAudioEnable', label: 'recordAudio', kind: 'bool'},
                {path: 'PreRecSwitch', label: 'preRecord', kind: 'bool'},
                {path: 'OffLineRecSwitch', label: 'offlineRecord', kind: 'bool'}]},
            {legend: 'recordFiles', fields: [
                {path: 'RecordMode', label: 'recordMode', kind: 'select',
                    options: function () { return options([t('bySchedule'), t('manual'), t('off')]); }},
                {path: 'PackTime', label: 'fileLength', kind: 'number', range: [1, 120], unit: 'min'},
                {path: 'PreRecordTime', label: 'preRecordTime', kind: 'number', range: [0, 30], unit: 's'},
                {path: 'RedundanceRec', label: 'redundantRecord', kind: 'bool'}]}
        ],
        io: [
            {legend: 'alarmInputLegend', fields: [
                {path: 'IoAlarmSet', label: 'alarmInputOn', kind: 'bool'},
                {path: 'AlarmIO', label: 'contactType', kind: 'select',
                    options: function () { return options([t('normallyOpen'), t('normallyClosed')]); }}]},
            {legend: 'inputActions', fields: ACTIONS}
        ],
        abnormal: [
            {legend: 'eventLegend', fields: [{path: 'Enable', label: 'eventOn', kind: 'bool'}]},
            {legend: 'eventActions', fields: ACTIONS}
        ],
        line: rule('lineRule', [{path: 'LineTwoWay', label: 'bothWays', kind: 'bool'}]),
        zone: rule('zoneRule', []),
        human: rule('humanRule', []),
        // The channel's face detection, how its faces are snapped and what a detected face sets off; the
        // rule's rectangles and lines go back as the device sent them.
        face: rule('faceRule', []).concat([
            {legend: 'faceSnapshots', fields: [
                {path: 'SnapInterval', label: 'snapInterval', kind: 'number', range: [0, 255], unit: 's'},
                {path: 'SnapNum', label: 'snapCount', kind: 'number', range: [0, 255]},
                {path: 'MinPixel', label: 'smallestFace', kind: 'number', range: [0, 65535], unit: 'px'},
                {path: 'FaceEnhance', label: 'faceEnhance', kind: 'bool'}]}]),
        // One disk at a time (the page's selector); the switches are the recorder's, shown with each disk.
        disks: [
            {legend: 'diskLegend', fields: [
                {path: 'HddNo', label: 'diskNumber', kind: 'info'},
                {path: 'HddTotalSize', label: 'diskTotal', kind: 'info', show: gigabytes},
                {path: 'HddFreeSize', label: 'diskFree', kind: 'info', show: gigabytes}]},
            {legend: 'diskUse', fields: [
                {path: 'OverWrite', label: 'overwrite', kind: 'bool'},
                {path: 'ESataRecEnable', label: 'esataRecord', kind: 'bool'}]}
        ],
        ieee8021x: [
            {legend: 'portAuth', fields: [
                {path: 'Ieee8021xSwitch', label: 'ieeeOn', kind: 'bool'},
                {path: 'EapolVersion', label: 'eapolVersion', kind: 'select', options: [[1, '1'], [2, '2']]},
                {path: 'EapId', label: 'eapId', kind: 'text', max: 31},
                {path: 'Password', label: 'password', kind: 'password', max: 31}]}
        ]
    };

    function getAt(obj, path) {
        return path.split('.').reduce(function (o, k) { return o === undefined || o === null ? undefined : o[k]; }, obj);
    }

    function setAt(obj, path, value) {
        var parts = path.split('.');
        var o = obj;
        for (var i = 0; i < parts.length - 1; ++i) {
            if (o[parts[i]] === undefined || o[parts[i]] === null) {
                return;
            }
            o = o[parts[i]];
        }
        o[parts[parts.length - 1]] = value;
    }

    // A four-byte address as the device sends it ({"item": n} objects or plain numbers) and as text.
    function ipText(v) {
        if (!Array.isArray(v) || v.length !== 4) {
            return '';
        }
        return v.map(function (b) { return typeof b === 'object' ? b.item : b; }).join('.');
    }

    function ipValue(text, old) {
        var m = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/.exec(text.trim());
        if (!m) {
            return null;
        }
        var bytes = m.slice(1).map(Number);
        if (bytes.some(function (b) { return b > 255; })) {
            return null;
        }
        return bytes.map(function (b, i) {
            return old && typeof old[i] === 'object' ? {item: b} : b;
        });
    }

    function idOf(path) { return 'f_' + path.replace(/[^A-Za-z0-9_]/g, '_'); }

    function resolve(v, obj) { return typeof v === 'function' ? v(obj) : v; }

    function el(tag, attrs, children) {
        var e = document.createElement(tag);
        Object.keys(attrs || {}).forEach(function (k) {
            if (k === 'text') {
                e.textContent = attrs[k];
            } else {
                e.setAttribute(k, attrs[k]);
            }
        });
        (children || []).forEach(function (c) { if (c) { e.appendChild(c); } });
        return e;
    }

    function two(n) { return (n < 10 ? '0' : '') + n; }

    // A time of day from its hour, minute and (where the device has them) second fields.
    function timeText(f, obj) {
        var v = f.parts.map(function (p) { return getAt(obj, p); });
        if (v.some(function (x) { return typeof x !== 'number'; })) {
            return '';
        }
        return v.slice(0, v.length > 2 && v[2] ? 3 : 2).map(two).join(':');
    }

    function timeValue(text) {
        var m = /^(\d{1,2}):(\d{2})(?::(\d{2}))?$/.exec(text.trim());
        if (!m || Number(m[1]) > 23 || Number(m[2]) > 59 || (m[3] !== undefined && Number(m[3]) > 59)) {
            return null;
        }
        return [Number(m[1]), Number(m[2]), m[3] === undefined ? 0 : Number(m[3])];
    }

    // A bit mask of channels, as one word or as words of 32 channels each.
    function maskBit(v, k) {
        var word = Array.isArray(v) ? itemOf(v[k >> 5]) : (k < 32 ? v : 0);
        return !!((word >>> (k & 31)) & 1);
    }

    function maskRoom(v) { return Array.isArray(v) ? v.length * 32 : 32; }

    function ticks(count, checked, name) {
        var box = el('span', {class: 'ticks'});
        for (var k = 0; k < count; ++k) {
            var tick = el('input', {type: 'checkbox', 'data-bit': String(k)});
            tick.checked = checked(k);
            box.appendChild(el('label', {class: 'tick'}, [tick, el('span', {text: name(k)})]));
        }
        return box;
    }

    // One week of half-hour slots: seven day objects, each with the day's slots 0..31 in its "...Lo" word
    // and 32..47 in its "...Hi" word. Pressing a slot and moving over others paints them alike; the
    // days given are changed in place.
    var painting = null;
    document.addEventListener('mouseup', function () { painting = null; });

    function weekKeys(days) {
        var keys = Object.keys((days && days[0]) || {});
        return {lo: keys.filter(function (x) { return /Lo$/.test(x); })[0],
            hi: keys.filter(function (x) { return /Hi$/.test(x); })[0]};
    }

    function isWeek(v) {
        return Array.isArray(v) && v.length === 7 && !!v[0] && typeof v[0] === 'object' && !!weekKeys(v).lo;
    }

    function weekGrid(days, id) {
        var k = weekKeys(days);
        var grid = el('table', {class: 'schedule', id: id});
        var head = el('tr', {}, [el('th', {})]);
        for (var h = 0; h < 24; ++h) {
            head.appendChild(el('th', {colspan: '2', text: String(h)}));
        }
        grid.appendChild(head);
        days.forEach(function (day, d) {
            var row = el('tr', {}, [el('th', {text: t('days')[d]})]);
            for (var s = 0; s < 48; ++s) {
                var on = s < 32 ? (day[k.lo] >>> s) & 1 : (day[k.hi] >>> (s - 32)) & 1;
                row.appendChild(el('td', {'data-day': String(d), 'data-slot': String(s), class: on ? 'on' : ''}));
            }
            grid.appendChild(row);
        });
        function toggle(cell, on) {
            var d = parseInt(cell.getAttribute('data-day'), 10);
            var s = parseInt(cell.getAttribute('data-slot'), 10);
            var key = s < 32 ? k.lo : k.hi;
            var bit = (1 << (s < 32 ? s : s - 32)) >>> 0;
            days[d][key] = on ? (days[d][key] | bit) >>> 0 : (days[d][key] & ~bit) >>> 0;
            cell.className = on ? 'on' : '';
        }
        grid.addEventListener('mousedown', function (e) {
            if (e.target.tagName !== 'TD') {
                return;
            }
            painting = e.target.className !== 'on';
            toggle(e.target, painting);
            e.preventDefault();
        });
        grid.addEventListener('mouseover', function (e) {
            if (painting !== null && e.target.tagName === 'TD') {
                toggle(e.target, painting);
            }
        });
        return grid;
    }

    // The bytes a text takes in the device's record, which holds UTF-8.
    function utf8Bytes(text) {
        return new TextEncoder().encode(String(text)).length;
    }

    // The bytes of a text field the device keeps (its record's field less the closing zero byte).
    function textRoom(f) {
        return f.max || 63;
    }

    function fieldRow(f, obj) {
        var value = getAt(obj, f.path);
        var input;
        var hint = '';
        var multi = false;
        if (f.kind === 'select') {
            input = el('select', {});
            var list = resolve(f.options, obj) || [];
            var known = false;
            list.forEach(function (o) {
                input.appendChild(el('option', {value: String(o[0]), text: o[1]}));
                known = known || o[0] === value;
            });
            if (!known && value !== undefined) {
                // A value the device reports outside the table is kept as it is, not changed, and named so.
                input.appendChild(el('option', {value: String(value), text: t('otherValue') + ' (' + value + ')'}));
            }
            input.value = String(value);
        } else if (f.kind === 'info') {
            // A fact of the device, not a setting: shown, never sent back changed.
            input = el('input', {type: 'text', readonly: 'readonly', class: 'info'});
            input.value = f.show ? f.show(value, obj) : String(value);
            if (input.value.length > 18) {
                input.style.width = Math.min(input.value.length + 4, 48) + 'ch';
            }
        } else if (f.kind === 'bool') {
            input = el('input', {type: 'checkbox'});
            input.checked = !!value;
        } else if (f.kind === 'ip') {
            input = el('input', {type: 'text', maxlength: '15', placeholder: '0.0.0.0'});
            input.value = ipText(value);
        } else if (f.kind === 'time') {
            input = el('input', {type: 'text', maxlength: '8', placeholder: 'hh:mm'});
            input.value = timeText(f, obj);
        } else if (f.kind === 'mask') {
            multi = true;
            input = ticks(Math.min(f.count(), maskRoom(value)), function (k) { return maskBit(value, k); },
                function (k) { return String(k + 1); });
        } else if (f.kind === 'flags') {
            multi = true;
            input = ticks(Math.min(f.count(), value.length), function (k) { return !!itemOf(value[k]); },
                function (k) { return String(k + 1); });
        } else if (f.kind === 'week') {
            multi = true;
            var week = JSON.parse(JSON.stringify(value));
            input = weekGrid(week, idOf(f.path));
            input.days = week;
        } else if (f.kind === 'number') {
            var r = resolve(f.range, obj);
            input = el('input', {type: 'number', min: String(r[0]), max: String(r[1])});
            input.value = value === undefined ? '' : String(value);
            hint = r[0] + ' - ' + r[1];
        } else {
            // The device keeps at most f.max bytes of the text (UTF-8): no more characters can be typed,
            // and a text of wider letters that passes the bytes is marked at once and not saved.
            var room = textRoom(f);
            input = el('input', {type: f.kind === 'password' ? 'password' : 'text', maxlength: String(room)});
            input.value = value === undefined || value === null ? '' : String(value);
            hint = t('atMostBytes').replace('%1', String(room));
            input.addEventListener('input', function () {
                input.classList.toggle('invalid', utf8Bytes(input.value) > room);
            });
            // A name or address longer than the usual field widens it, so nothing of it is cut.
            if (input.type === 'text' && input.value.length > 16) {
                input.style.width = Math.min(input.value.length + 4, 48) + 'ch';
            }
        }
        input.id = idOf(f.path);
        input.setAttribute('data-path', f.path);
        input.setAttribute('data-kind', f.kind);
        if (f.enabled && !f.enabled(obj)) {
            input.disabled = true;
            input.querySelectorAll('input').forEach(function (i) { i.disabled = true; });
        }
        var unit = [f.unit ? t(f.unit) : '', hint ? '(' + hint + ')' : ''].filter(Boolean).join(' ');
        var name = el('span', {class: 'name', text: t(f.label)});
        if (f.kind === 'week') {
            // The week takes the group's whole width; the group's heading names it.
            return el('div', {class: 'field multi wide', 'data-for': input.id}, [input]);
        }
        if (multi) {
            // Several ticks: no one control the name belongs to.
            return el('div', {class: 'field multi', 'data-for': input.id}, [name, input]);
        }
        return el('label', {class: 'field', 'for': input.id}, [name, input,
            unit ? el('span', {class: 'unit', text: unit}) : null]);
    }

    // Fields whose form differs from the stored record: present in the answer only, and in the shape the
    // form expects.
    function present(f, obj) {
        var v = getAt(obj, f.path);
        if (v === undefined || v === null) {
            return false;
        }
        if (f.kind === 'flags') {
            return Array.isArray(v) && v.length > 0 && f.count() > 0;
        }
        if (f.kind === 'mask') {
            return typeof v === 'number' || (Array.isArray(v) && v.length > 0);
        }
        if (f.kind === 'week') {
            return isWeek(v);
        }
        return true;
    }

    function build(pageId, obj, form) {
        var groups = FORMS[pageId].filter(function (g) { return !g.when || g.when(obj); });
        groups.forEach(function (g) {
            var fields = g.fields.filter(function (f) { return present(f, obj); });
            if (!fields.length) {
                return;
            }
            var grid = el('div', {class: 'grid'});
            fields.forEach(function (f) { grid.appendChild(fieldRow(f, obj)); });
            var legend = typeof g.legend === 'function' ? g.legend(obj) : t(g.legend);
            form.appendChild(el('fieldset', {class: 'group'}, [el('legend', {text: legend}), grid]));
        });
        // Address fields that the automatic address makes the device's own.
        groups.forEach(function (g) {
            g.fields.forEach(function (f) {
                if (f.dependsOn) {
                    followField(f, obj);
                }
                if (!f.off) {
                    return;
                }
                var input = document.getElementById(idOf(f.path));
                var sw = document.getElementById(idOf(f.off));
                if (input && sw) {
                    var follow = function () { input.disabled = sw.checked; };
                    sw.addEventListener('change', follow);
                    follow();
                }
            });
        });
    }

    // A field whose choices and use follow another field of the form: drawn again when that one changes,
    // keeping what it holds.
    function followField(f, obj) {
        var src = document.getElementById(idOf(f.dependsOn));
        if (!src) {
            return;
        }
        src.addEventListener('change', function () {
            var input = document.getElementById(idOf(f.path));
            if (!input) {
                return;
            }
            var view = JSON.parse(JSON.stringify(obj));
            setAt(view, f.dependsOn, src.type === 'checkbox' ? (src.checked ? 1 : 0) : Number(src.value));
            setAt(view, f.path, Number(input.value));
            var row = input.parentNode;
            row.parentNode.replaceChild(fieldRow(f, view), row);
        });
    }

    // The value of one field as the form holds it, in the device's shape; null when it is refused.
    function fieldValue(f, input, obj) {
        var old = getAt(obj, f.path);
        var value;
        if (f.kind === 'bool') {
            value = typeof old === 'boolean' ? input.checked : (input.checked ? 1 : 0);
        } else if (f.kind === 'select') {
            value = typeof old === 'string' ? input.value : Number(input.value);
        } else if (f.kind === 'ip') {
            value = ipValue(input.value, old);
        } else if (f.kind === 'time') {
            value = timeValue(input.value);
        } else if (f.kind === 'mask') {
            // Only the channels shown change; the device's other bits stay as they were.
            value = Array.isArray(old) ? old.map(function (w) { return itemOf(w) >>> 0; }) : old >>> 0;
            input.querySelectorAll('input[data-bit]').forEach(function (tick) {
                var k = Number(tick.getAttribute('data-bit'));
                var bit = (1 << (k & 31)) >>> 0;
                var word = Array.isArray(value) ? value[k >> 5] : value;
                word = tick.checked ? (word | bit) >>> 0 : (word & ~bit) >>> 0;
                if (Array.isArray(value)) {
                    value[k >> 5] = word;
                } else {
                    value = word;
                }
            });
            if (Array.isArray(value)) {
                value = value.map(function (w, i) { return old[i] && typeof old[i] === 'object' ? {item: w} : w; });
            }
        } else if (f.kind === 'flags') {
            value = old.slice();
            input.querySelectorAll('input[data-bit]').forEach(function (tick) {
                var k = Number(tick.getAttribute('data-bit'));
                var on = tick.checked ? 1 : 0;
                value[k] = old[k] && typeof old[k] === 'object' ? {item: on} : on;
            });
        } else if (f.kind === 'number') {
            var r = resolve(f.range, obj);
            value = input.value.trim() === '' ? NaN : Number(input.value);
            if (isNaN(value) || value % 1 !== 0 || value < r[0] || value > r[1]) {
                value = null;
            }
        } else {
            value = input.value;
            if (utf8Bytes(value) > textRoom(f)) {
                value = null;
            }
        }
        return value;
    }

    // Reads the form into obj; the label of the first refused field, or '' when all were taken.
    function collect(pageId, form, obj) {
        var fields = {};
        FORMS[pageId].forEach(function (g) { g.fields.forEach(function (f) { fields[f.path] = f; }); });
        var refused = '';
        var values = [];
        form.querySelectorAll('[data-path]').forEach(function (input) {
            var f = fields[input.getAttribute('data-path')];
            if (!f || f.kind === 'info' || input.disabled) {
                return;
            }
            input.classList.remove('invalid');
            if (f.kind === 'week') {
                // The grid changed its own copy of the week.
                values.push([f.path, input.days]);
                return;
            }
            var value = fieldValue(f, input, obj);
            if (value === null) {
                input.classList.add('invalid');
                refused = refused || t(f.label);
                return;
            }
            if (f.kind === 'time') {
                f.parts.forEach(function (p, i) {
                    // A second the form does not show keeps the device's value.
                    values.push([p, i === 2 && input.value.split(':').length < 3 ? getAt(obj, p) : value[i]]);
                });
                return;
            }
            values.push([f.path, value]);
        });
        if (!refused) {
            values.forEach(function (v) { setAt(obj, v[0], v[1]); });
        }
        return refused;
    }

    // Page-wide properties: a page the device only reports (no Save) and the keys that a recorder keeps
    // once for all channels although each channel's entry carries them.
    var PAGES = {
        chninfo: {readOnly: true},
        recconfig: {shared: ['RecordMode', 'PackTime', 'PreRecordTime', 'RedundanceRec']},
        // The overwrite and eSATA switches are the recorder's: the device reads them from the first disk.
        disks: {shared: ['OverWrite', 'ESataRecEnable']}
    };

    window.KXForms = {
        has: function (pageId) { return !!FORMS[pageId]; },
        page: function (pageId) { return PAGES[pageId] || {}; },
        build: build,
        collect: collect,
        weekGrid: weekGrid,
        isWeek: isWeek,
        channelCount: channelCount,
        bitrates: BITRATES,
        zones: ZONES
    };
}());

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

    // The sizes a stream may take, from the device's capability entries.
    function resolutions(obj) {
        var w = obj.ResolutionWidth || [];
        var h = obj.ResolutionHight || [];
        var list = [];
        for (var i = 0; i < w.length; ++i) {
            var width = w[i] && w[i].item;
            var height = h[i] && h[i].item;
            if (width > 0 && height > 0) {
                list.push([i, width + ' x ' + height]);
            }
        }
        return list;
    }

    function frameRange(obj) {
        var i = obj.ResolutionsetIndex || 0;
        var min = obj.FrameRateMin && obj.FrameRateMin[i] ? obj.FrameRateMin[i].item : 0;
        var max = obj.FrameRateMax && obj.FrameRateMax[i] ? obj.FrameRateMax[i].item : 0;
        return [min > 0 ? min : 1, max > 0 ? max : 30];
    }

    // A size the device gives in KiB, in whole gigabytes.
    function gigabytes(kib) {
        return typeof kib === 'number' ? Math.floor(kib / 1048576) + ' GB' : '';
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
        email: [
            {legend: 'mailServer', fields: [
                {path: 'EmailSwitch', label: 'emailOn', kind: 'bool'},
                {path: 'SMTP', label: 'smtpServer', kind: 'text', max: 63},
                {path: 'Port', label: 'smtpPort', kind: 'number', range: [1, 65535]},
                {path: 'SSLSwitch', label: 'ssl', kind: 'bool'},
                {path: 'username', label: 'userName', kind: 'text', max: 63},
                {path: 'SendEmailPW', label: 'password', kind: 'password', max: 63}]},
            {legend: 'messages', fields: [
                {path: 'SendEmail', label: 'sender', kind: 'text', max: 63},
                {path: 'RecvEmail_0', label: 'receiver1', kind: 'text', max: 63},
                {path: 'RecvEmail_1', label: 'receiver2', kind: 'text', max: 63},
                {path: 'RecvEmail_2', label: 'receiver3', kind: 'text', max: 63},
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
            {legend: 'motionActions', fields: [
                {path: 'Record', label: 'actionRecord', kind: 'bool'},
                {path: 'RecordDelayTime', label: 'recordDelay', kind: 'number', range: [0, 255], unit: 's'},
                {path: 'Snapshot', label: 'actionSnapshot', kind: 'bool'},
                {path: 'SendEmail', label: 'actionEmail', kind: 'bool'},
                {path: 'ShowMessage', label: 'actionMessage', kind: 'bool'},
                {path: 'FullScreen', label: 'actionFullScreen', kind: 'bool'},
                {path: 'BuzzerMooTime', label: 'buzzerTime', kind: 'number', range: [0, 255], unit: 's'},
                {path: 'AlarmOut', label: 'actionAlarmOut', kind: 'bool'},
                {path: 'AlarmOutTime', label: 'alarmOutTime', kind: 'number', range: [0, 255], unit: 's'},
                {path: 'PushSwitch', label: 'actionPush', kind: 'bool'},
                {path: 'FtpLink', label: 'actionFtp', kind: 'bool'}]}
        ],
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

    function fieldRow(f, obj) {
        var value = getAt(obj, f.path);
        var input;
        var hint = '';
        if (f.kind === 'select') {
            input = el('select', {});
            var list = resolve(f.options, obj) || [];
            var known = false;
            list.forEach(function (o) {
                input.appendChild(el('option', {value: String(o[0]), text: o[1]}));
                known = known || o[0] === value;
            });
            if (!known && value !== undefined) {
                // A value the device reports outside the table is shown as it is, not changed.
                input.appendChild(el('option', {value: String(value), text: String(value)}));
            }
            input.value = String(value);
        } else if (f.kind === 'info') {
            // A fact of the device, not a setting: shown, never sent back changed.
            input = el('input', {type: 'text', readonly: 'readonly', class: 'info'});
            input.value = f.show ? f.show(value) : String(value);
        } else if (f.kind === 'bool') {
            input = el('input', {type: 'checkbox'});
            input.checked = !!value;
        } else if (f.kind === 'ip') {
            input = el('input', {type: 'text', maxlength: '15', placeholder: '0.0.0.0'});
            input.value = ipText(value);
        } else if (f.kind === 'number') {
            var r = resolve(f.range, obj);
            input = el('input', {type: 'number', min: String(r[0]), max: String(r[1])});
            input.value = value === undefined ? '' : String(value);
            hint = r[0] + ' - ' + r[1];
        } else {
            input = el('input', {type: f.kind === 'password' ? 'password' : 'text', maxlength: String(f.max || 63)});
            input.value = value === undefined || value === null ? '' : String(value);
        }
        input.id = idOf(f.path);
        input.setAttribute('data-path', f.path);
        input.setAttribute('data-kind', f.kind);
        if (f.enabled && !f.enabled(obj)) {
            input.disabled = true;
        }
        var unit = [f.unit ? t(f.unit) : '', hint ? '(' + hint + ')' : ''].filter(Boolean).join(' ');
        return el('label', {class: 'field', 'for': input.id}, [el('span', {class: 'name', text: t(f.label)}), input,
            unit ? el('span', {class: 'unit', text: unit}) : null]);
    }

    // Fields whose form differs from the stored record: present in the answer only.
    function present(f, obj) { return getAt(obj, f.path) !== undefined; }

    function build(pageId, obj, form) {
        var groups = FORMS[pageId];
        groups.forEach(function (g) {
            var fields = g.fields.filter(function (f) { return present(f, obj); });
            if (!fields.length) {
                return;
            }
            var grid = el('div', {class: 'grid'});
            fields.forEach(function (f) { grid.appendChild(fieldRow(f, obj)); });
            form.appendChild(el('fieldset', {class: 'group'}, [el('legend', {text: t(g.legend)}), grid]));
        });
        // Address fields that the automatic address makes the device's own.
        groups.forEach(function (g) {
            g.fields.forEach(function (f) {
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

    // Reads the form into obj; the label of the first refused field, or '' when all were taken.
    function collect(pageId, form, obj) {
        var fields = {};
        FORMS[pageId].forEach(function (g) { g.fields.forEach(function (f) { fields[f.path] = f; }); });
        var refused = '';
        var values = [];
        form.querySelectorAll('[data-path]').forEach(function (input) {
            var f = fields[input.getAttribute('data-path')];
            if (!f || f.kind === 'info') {
                return;
            }
            var old = getAt(obj, f.path);
            var value;
            input.classList.remove('invalid');
            if (f.kind === 'bool') {
                value = typeof old === 'boolean' ? input.checked : (input.checked ? 1 : 0);
            } else if (f.kind === 'select') {
                value = typeof old === 'string' ? input.value : Number(input.value);
            } else if (f.kind === 'ip') {
                value = ipValue(input.value, old);
            } else if (f.kind === 'number') {
                var r = resolve(f.range, obj);
                value = input.value.trim() === '' ? NaN : Number(input.value);
                if (isNaN(value) || value % 1 !== 0 || value < r[0] || value > r[1]) {
                    value = null;
                }
            } else {
                value = input.value;
                if (value.length > (f.max || 63)) {
                    value = null;
                }
            }
            if (value === null) {
                input.classList.add('invalid');
                refused = refused || t(f.label);
                return;
            }
            values.push([f.path, value]);
        });
        if (!refused) {
            values.forEach(function (v) { setAt(obj, v[0], v[1]); });
        }
        return refused;
    }

    window.KXForms = {
        has: function (pageId) { return !!FORMS[pageId]; },
        build: build,
        collect: collect,
        bitrates: BITRATES,
        zones: ZONES
    };
}());

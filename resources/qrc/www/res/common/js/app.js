// The configuration interface: navigation, one page per device parameter page, and the tool pages
// (status, upgrade, channel parameter files, live picture). Every value is read from and written
// to the device through the bridge (bridge.js); nothing is kept in the page between visits.
(function () {
    'use strict';
    var KX = window.KX;
    var t = function (key) { return window.KXLang.t(key); };

    // Sections and their pages. "code" pages are the device's parameter pages, read whole (type 1000)
    // and written whole (type 2000); an array answer holds one element per channel.
    var SECTIONS = [
        {id: 'system', pages: [{id: 'info', tool: 'info'}, {id: 'time', code: 524, tool: 'time'},
            {id: 'maintain', code: 525}, {id: 'status', tool: 'status'}, {id: 'devlog', tool: 'devlog'}]},
        {id: 'network', pages: [{id: 'netbase', code: 511}, {id: 'dns', code: 512},
            {id: 'email', code: 514, tool: 'email'}, {id: 'ftp', code: 549}, {id: 'httppush', code: 804},
            {id: 'ieee8021x', code: 819}]},
        {id: 'users', pages: [{id: 'userlist', code: 505, item: 'user'}]},
        {id: 'storage', pages: [{id: 'disks', code: 503, item: 'disk'}]},
        {id: 'channels', pages: [{id: 'ipchannels', code: 530, tool: 'ipchannels', recorder: true}, {id: 'chninfo', code: 701},
            {id: 'live', tool: 'live'}, {id: 'chnfile', tool: 'chnfile'}]},
        {id: 'encoding', pages: [{id: 'mainStream', code: 570}, {id: 'subStream', code: 571}]},
        {id: 'image', pages: [{id: 'videoset', code: 508}, {id: 'imgctrl', code: 587}]},
        {id: 'display', pages: [{id: 'output', code: 807, recorder: true}, {id: 'zeroChannel', code: 601, recorder: true},
            {id: 'cover', code: 509}]},
        {id: 'audio', pages: [{id: 'voice', code: 581}, {id: 'soundAlarm', code: 861}]},
        {id: 'recording', pages: [{id: 'recconfig', code: 519}]},
        {id: 'schedules', pages: [{id: 'recplan', code: 520, tool: 'schedule'},
            {id: 'alarmplan', code: 716, tool: 'schedule'}]},
        {id: 'alarms', pages: [{id: 'motion', code: 516}, {id: 'io', code: 518, item: 'alarmInput'}, {id: 'abnormal', code: 517, item: 'event', names: 'abnormalEvents'}]},
        {id: 'analytics', pages: [{id: 'line', code: 566}, {id: 'zone', code: 703}, {id: 'human', code: 705},
            {id: 'face', code: 706}, {id: 'faceGroups', tool: 'faceGroups', needs: 'faces'}]},
        {id: 'maintenance', pages: [{id: 'upgrade', tool: 'upgrade'}, {id: 'restore', code: 521, tool: 'restore'}]}
    ];

    var App = window.KXApp = {current: null, answer: null, channel: 0};
    var leaveHooks = [];

    function el(tag, attrs, children) {
        var e = document.createElement(tag);
        Object.keys(attrs || {}).forEach(function (k) {
            if (k === 'text') {
                e.textContent = attrs[k];
            } else if (k === 'onclick') {
                e.addEventListener('click', attrs[k]);
            } else {
                e.setAttribute(k, attrs[k]);
            }
        });
        (children || []).forEach(function (c) {
            if (c) {
                e.appendChild(c);
            }
        });
        return e;
    }

    function body() { return document.getElementById('pageBody'); }

    function message(text, kind) {
        var m = document.getElementById('pageMsg');
        m.textContent = text || '';
        m.className = kind || '';
    }

    function channelCount() { return window.KXForms.channelCount(); }

    // ---- generic parameter forms -------------------------------------------------------------------

    function isScalar(v) { return v === null || typeof v !== 'object'; }

    // The device's form of one list entry: {"item": n}.
    function isItem(v) { return !!v && typeof v === 'object' && !Array.isArray(v) && Object.keys(v).join() === 'item'; }
    function isItemList(v) {
        return Array.isArray(v) && v.length > 0 && v.length <= 16 && v.every(function (o) {
            return o && typeof o === 'object' && !Array.isArray(o) && Object.keys(o).length === 1 &&
                isScalar(o.item);
        });
    }

    // A key the device names in its own way, as words: "ClientAutoLogoutTime" -> "Client auto logout time".
    function labelOf(key) {
        var words = key.replace(/_/g, ' ').replace(/([a-z])([A-Z])/g, '$1 $2').replace(/\s+/g, ' ').trim();
        return words.charAt(0).toUpperCase() + words.slice(1).toLowerCase();
    }

    // Keys the device keeps for itself (spare bytes); never offered.
    function hidden(key) { return /^reserve/i.test(key); }

    function inputFor(path, key, value) {
        var secret = /pw|pwd|passw/i.test(key);
        var input;
        if (Array.isArray(value)) {
            input = el('input', {type: 'text', 'data-path': path, 'data-kind': 'list'});
            input.value = value.join(',');
        } else if (typeof value === 'number') {
            input = el('input', {type: 'number', 'data-path': path, 'data-kind': 'number'});
            input.value = String(value);
        } else if (typeof value === 'boolean') {
            input = el('input', {type: 'checkbox', 'data-path': path, 'data-kind': 'bool'});
            input.checked = value;
        } else {
            input = el('input', {type: secret ? 'password' : 'text', 'data-path': path, 'data-kind': 'text'});
            input.value = value === null ? '' : String(value);
        }
        // A value longer than the usual field widens it, so nothing of it is cut.
        if (input.type === 'text' && input.value.length > 16) {
            input.style.width = Math.min(input.value.length + 3, 60) + 'ch';
        }
        input.id = 'f_' + path.replace(/[^A-Za-z0-9_]/g, '_');
        return el('label', {class: 'field'}, [el('span', {text: labelOf(key)}), input]);
    }

    function buildFields(obj, prefix, container, depth) {
        Object.keys(obj).forEach(function (key) {
            var value = obj[key];
            var path = prefix ? prefix + '.' + key : key;
            if (hidden(key)) {
                return;
            }
            // Long lists (one value per possible channel) are kept as the device sent them.
            var scalarList = Array.isArray(value) && value.length <= 8 && value.every(isScalar);
            if (isScalar(value) || scalarList) {
                container.appendChild(inputFor(path, key, value));
            } else if (isItemList(value)) {
                // A table of {"item": n} (the device's capability lists) reads as one list.
                var items = inputFor(path, key, value.map(function (v) { return v.item; }));
                items.querySelector('input').setAttribute('data-kind', 'items');
                container.appendChild(items);
            } else if (Array.isArray(value)) {
                // Kept as the device sent them: long lists, grids (lists of lists) and per-channel masks
                // ({"item": n} entries), which only the device's own pages can draw.
                if (depth > 2 || value.length > 16 || value.every(isScalar) || value.some(Array.isArray) ||
                        value.every(isItem)) {
                    return;
                }
                var set = el('fieldset', {}, [el('legend', {text: labelOf(key)})]);
                value.forEach(function (item, i) {
                    if (isScalar(item)) {
                        set.appendChild(inputFor(path + '.' + i, key + ' ' + (i + 1), item));
                    } else {
                        var sub = el('div', {class: 'item'}, [el('span', {class: 'index', text: String(i + 1)})]);
                        buildFields(item, path + '.' + i, sub, depth + 1);
                        set.appendChild(sub);
                    }
                });
                container.appendChild(set);
            } else if (depth <= 2) {
                var group = el('fieldset', {}, [el('legend', {text: labelOf(key)})]);
                buildFields(value, path, group, depth + 1);
                container.appendChild(group);
            }
        });
    }

    function setAt(obj, path, value) {
        var parts = path.split('.');
        var o = obj;
        for (var i = 0; i < parts.length - 1; ++i) {
            o = o[parts[i]];
        }
        o[parts[parts.length - 1]] = value;
    }

    function getAt(obj, path) {
        return path.split('.').reduce(function (o, k) { return o === undefined ? o : o[k]; }, obj);
    }

    // Writes the form's inputs into obj (the element being edited).
    function collect(form, obj) {
        form.querySelectorAll('[data-path]').forEach(function (input) {
            var kind = input.getAttribute('data-kind');
            var old = getAt(obj, input.getAttribute('data-path'));
            var value;
            if (kind === 'number') {
                value = Number(input.value);
                if (isNaN(value)) {
                    value = old;
                }
            } else if (kind === 'bool') {
                value = input.checked;
            } else if (kind === 'items') {
                var parts = input.value.split(',');
                value = old.map(function (o, i) {
                    var n = Number(parts[i] === undefined ? '' : parts[i].trim());
                    return {item: parts[i] === undefined || parts[i].trim() === '' || isNaN(n) ? o.item : n};
                });
            } else if (kind === 'list') {
                var pieces = input.value.split(',');
                value = old.map(function (o, i) {
                    var p = pieces[i] === undefined ? '' : pieces[i].trim();
                    if (typeof o === 'number') {
                        var n = Number(p);
                        return p === '' || isNaN(n) ? o : n;
                    }
                    return p;
                });
            } else {
                value = input.value;
            }
            setAt(obj, input.getAttribute('data-path'), value);
        });
    }

    function element() {
        return Array.isArray(App.answer) ? App.answer[App.channel] : App.answer;
    }

    // The selector of a page that lists channels (or, where the page says so, other items such as disks).
    // The selector of a page's entries: "Channel 1", "Channel 2"... or, for a page whose entries have
    // names of their own (`names`, a key of the text table holding a list), each entry by its name.
    function channelSelector(count, onChange, item, names) {
        var name = t(item || 'channel');
        var named = names ? t(names) : null;
        var select = el('select', {id: 'channelSelect'});
        for (var i = 0; i < count; ++i) {
            var own = Array.isArray(named) && typeof named[i] === 'string' ? named[i] : '';
            var o = el('option', {value: String(i), text: own || name + ' ' + (i + 1)});
            select.appendChild(o);
        }
        select.value = String(App.channel);
        select.addEventListener('change', function () {
            App.channel = parseInt(select.value, 10);
            onChange();
        });
        return el('label', {class: 'field channel'}, [el('span', {text: name}), select]);
    }

    function renderForm(page, extra) {
        var b = body();
        b.innerHTML = '';
        if (Array.isArray(App.answer)) {
            b.appendChild(channelSelector(App.answer.length, function () { renderForm(page, extra); }, page.item,
                page.names));
        }
        var form = el('form', {id: 'paramForm'});
        form.addEventListener('submit', function (e) { e.preventDefault(); });
        var target = element();
        if (target && typeof target === 'object') {
            if (window.KXForms.has(page.id)) {
                window.KXForms.build(page.id, target, form);
            } else {
                buildFields(target, '', form, 0);
            }
        }
        b.appendChild(form);
        // A page the device only reports has nothing to save.
        var readOnly = window.KXForms.page(page.id).readOnly;
        var buttons = el('div', {class: 'buttons'}, [
            readOnly ? null : el('button', {id: 'btnSave', type: 'button', text: t('save'),
                onclick: function () { save(page); }}),
            el('button', {id: 'btnRefresh', type: 'button', text: t('refresh'), onclick: function () { open(page); }}),
            el('span', {id: 'saveMsg'})
        ]);
        b.appendChild(buttons);
        if (extra) {
            extra(form, buttons);
        }
    }

    // What a refused change says: that the client's user or the device's account lacks the right to
    // make it (nothing was changed), or else what the page says when the device did not take it.
    function refusalText(reason, otherwise) {
        var error = reason && typeof reason === 'object' ? reason.Error : '';
        if (error === 'no right') {
            return t('accountNoRight');
        }
        return error === 'device no right' ? t('noRight') : otherwise;
    }

    // The result of a save, beside the button that was pressed.
    function saveMessage(text, kind) {
        var m = document.getElementById('saveMsg');
        if (m) {
            m.textContent = text || '';
            m.className = kind || '';
        } else {
            message(text, kind);
        }
    }

    function save(page) {
        var form = document.getElementById('paramForm');
        if (form && window.KXForms.has(page.id)) {
            var refused = window.KXForms.collect(page.id, form, element());
            if (refused) {
                saveMessage(t('checkValue') + ' ' + refused, 'error');
                return Promise.resolve();
            }
        } else if (form) {
            collect(form, element());
        }
        // Settings the device keeps once for all channels go with every channel's entry, so whichever
        // entry it reads them from holds what the person set.
        var shared = window.KXForms.page(page.id).shared || [];
        if (Array.isArray(App.answer) && shared.length) {
            var from = element();
            App.answer.forEach(function (entry) {
                shared.forEach(function (key) {
                    if (from[key] !== undefined && entry && typeof entry === 'object') {
                        entry[key] = from[key];
                    }
                });
            });
        }
        if (page.beforeSave) {
            page.beforeSave();
        }
        saveMessage(t('saving'));
        return KX.set(page.code, 2000, App.answer).then(function () {
            saveMessage(t('saved'), 'ok');
        }, function (reason) {
            saveMessage(refusalText(reason, t('saveFailed')), 'error');
        });
    }

    function load(page) {
        message(t('loading'));
        return KX.get(page.code, 1000).then(function (answer) {
            if (App.current !== page) {
                return Promise.reject('left');
            }
            if (answer === 'no_right') {
                message(t('noRightToSee'), 'error');
                return Promise.reject(answer);
            }
            App.answer = answer;
            if (Array.isArray(answer) && App.channel >= answer.length) {
                App.channel = 0;
            }
            message('');
            return answer;
        }, function (e) {
            if (App.current === page) {
                message(t('loadFailed'), 'error');
            }
            return Promise.reject(e);
        });
    }

    // ---- tool pages ----------------------------------------------------------------------------------

    var TOOLS = {};

    TOOLS.info = function () {
        var d = KX.device || {};
        var b = body();
        b.innerHTML = '';
        var table = el('table', {class: 'info', id: 'infoTable'});
        // What a person asks of the device; the rest of the login answer is the program's business.
        var rows = [['DeviceName', 'deviceName'], ['ProductName', 'model'], ['DevVer', 'firmware'],
            ['MacAddr', 'macAddress'], ['p2pId', 'p2pId'], ['ChannelNum', 'channelCount'],
            ['AlarmInNum', 'alarmInputs'], ['AlarmOutNum', 'alarmOutputs'], ['AudioNum', 'audioInputs'],
            ['VideoFormat', 'videoStandard']];
        rows.forEach(function (r) {
            var v = d[r[0]];
            if (v === undefined || v === null || v === '') {
                return;
            }
            if (r[0] === 'VideoFormat') {
                v = ['PAL', 'NTSC'][v] || v;
            }
            table.appendChild(el('tr', {}, [el('th', {text: t(r[1])}), el('td', {text: String(v)})]));
        });
        b.appendChild(table);
        message('');
    };

    TOOLS.time = function (page) {
        load(page).then(function () {
            renderForm(page, function (form, buttons) {
                buttons.insertBefore(el('button', {id: 'btnSyncTime', type: 'button', text: t('syncTime'),
                    onclick: function () {
                        var now = new Date();
                        var values = {Year: now.getFullYear(), Month: now.getMonth() + 1, Day: now.getDate(),
                            Hour: now.getHours(), Minute: now.getMinutes(), Second: now.getSeconds()};
                        Object.keys(values).forEach(function (k) {
                            var input = document.getElementById('f_DSTSet_' + k);
                            if (input) {
                                input.value = String(values[k]);
                            }
                        });
                    }}), buttons.firstChild);
            });
        }, function () {});
    };

    TOOLS.email = function (page) {
        load(page).then(function () {
            renderForm(page, function (form, buttons) {
                var relay = el('input', {type: 'checkbox', id: 'useRelay'});
                form.appendChild(el('label', {class: 'field'}, [el('span', {class: 'name', text: t('useRelay')}), relay]));
                buttons.insertBefore(el('button', {id: 'btnEmailTest', type: 'button', text: t('emailTest'),
                    onclick: function () {
                        var values = JSON.parse(JSON.stringify(element()));
                        var refused = window.KXForms.collect(page.id, form, values);
                        if (refused) {
                            message(t('checkValue') + ' ' + refused, 'error');
                            return;
                        }
                        if (relay.checked) {
                            values.SMTP = 'Auto';
                            values.username = 'Auto';
                            values.SendEmailPW = 'Auto';
                        } else if (!values.SMTP || !values.username) {
                            message(t('noRelay'), 'error');
                            return;
                        }
                        message(t('emailTestRunning'));
                        KX.once(7, undefined, 60000).then(function (r) {
                            var data = r.data || {};
                            if (data.Error === 'no relay account') {
                                message(t('noRelay'), 'error');
                            } else if (data.Code === 3) {
                                message(t('testNotStarted'), 'error');
                            } else if (data.RetVal || data.ErrCode || data.Result) {
                                message(t('emailTestFailed'), 'error');
                            } else {
                                message(t('emailTestOk'), 'ok');
                            }
                        }, function () { message(t('emailTestFailed'), 'error'); });
                        KX.command({msgID: 41, SubType: 301, Data: {RemoteTestData: values}});
                    }}), buttons.querySelector('#saveMsg'));
            });
        }, function () {});
    };

    function scheduleKinds(obj) {
        return Object.keys(obj || {}).filter(function (k) { return window.KXForms.isWeek(obj[k]); });
    }

    // The name of a kind of recording or alarm the schedule arms.
    function kindName(k) {
        var names = t('scheduleKinds');
        if (names[k]) {
            return names[k];
        }
        var m = /^Alarm(\d+)$/.exec(k);
        return m ? t('alarmKind') + ' ' + m[1] : k;
    }

    TOOLS.schedule = function (page) {
        load(page).then(function () { renderSchedule(page); }, function () {});
    };

    function renderSchedule(page) {
        var b = body();
        b.innerHTML = '';
        if (Array.isArray(App.answer)) {
            b.appendChild(channelSelector(App.answer.length, function () { renderSchedule(page); }));
        }
        var obj = element();
        var kinds = scheduleKinds(obj);
        if (!kinds.length) {
            message(t('loadFailed'), 'error');
            return;
        }
        App.kind = kinds.indexOf(App.kind) >= 0 ? App.kind : (kinds.indexOf('Motion') >= 0 ? 'Motion' : kinds[0]);
        var select = el('select', {id: 'kindSelect'});
        kinds.forEach(function (k) { select.appendChild(el('option', {value: k, text: kindName(k)})); });
        select.value = App.kind;
        select.addEventListener('change', function () { App.kind = select.value; renderSchedule(page); });
        b.appendChild(el('label', {class: 'field channel'}, [el('span', {text: t('kind')}), select]));
        var grid = window.KXForms.weekGrid(obj[App.kind], 'scheduleGrid');
        b.appendChild(grid);
        b.appendChild(el('div', {class: 'buttons'}, [
            el('button', {id: 'btnSave', type: 'button', text: t('save'), onclick: function () { save(page); }}),
            el('button', {id: 'btnRefresh', type: 'button', text: t('refresh'), onclick: function () { open(page); }}),
            el('span', {id: 'saveMsg'})
        ]));
    }

    TOOLS.status = function () {
        var b = body();
        b.innerHTML = '';
        var alarms = el('ul', {id: 'alarmList'});
        var channels = el('table', {class: 'info', id: 'channelStates'});
        b.appendChild(el('h3', {text: t('alarmsNow')}));
        b.appendChild(alarms);
        b.appendChild(el('h3', {text: t('channels')}));
        b.appendChild(channels);
        App.showStatus = function (sub, data) {
            if (sub === 610 && data) {
                alarms.innerHTML = '';
                var mask = data.MotionStatus >>> 0;
                for (var c = 0; c < 32; ++c) {
                    if (mask & (1 << c)) {
                        alarms.appendChild(el('li', {class: 'alarm', text: t('motionOn') + ' ' + (c + 1)}));
                    }
                }
                if (!alarms.firstChild) {
                    alarms.appendChild(el('li', {text: t('noAlarm')}));
                }
            } else if (sub === 611 && Array.isArray(data)) {
                channels.innerHTML = '';
                data.forEach(function (ch, i) {
                    channels.appendChild(el('tr', {}, [el('th', {text: ch.CurChnName || (t('channel') + ' ' + (i + 1))}),
                        el('td', {text: ch.CurChnState ? t('online') : t('offline')})]));
                });
            } else if (sub === 190 && data) {
                var a = data.Data || data;
                alarms.appendChild(el('li', {class: 'alarm', text: t('alarmsNow') + ': ' + t('channel') + ' ' + a.Channel + ' ' + a.AlarmTime}));
            }
        };
        var ask = function () { KX.command({msgID: 125, SubType: 0, Data: {CmdMainType: 610, CmdSubType: 0}}); };
        ask();
        KX.command({msgID: 125, SubType: 0, Data: {CmdMainType: 611, CmdSubType: 0}});
        var timer = setInterval(ask, 3000);
        leaveHooks.push(function () { clearInterval(timer); App.showStatus = null; });
    };

    TOOLS.upgrade = function () {
        var b = body();
        b.innerHTML = '';
        var path = el('span', {id: 'upgradeFile', text: t('noFile')});
        var bar = el('progress', {id: 'upgradeBar', max: '100', value: '0'});
        var state = el('div', {id: 'upgradeState'});
        var chosen = null;
        b.appendChild(el('div', {class: 'row'}, [
            el('button', {id: 'btnChooseFirmware', type: 'button', text: t('chooseFile'), onclick: function () {
                KX.once(6, 37, 600000).then(function (r) {
                    if (r && r.Data) {
                        chosen = r.Data;
                        path.textContent = chosen;
                    }
                });
                KX.command({msgID: 36, SubType: 37, Data: {}});
            }}), path]));
        b.appendChild(el('div', {class: 'row'}, [bar, state]));
        if (offers('onlineUpgrade')) {
            // The device asks its maker's server for newer firmware; the program shows what it found.
            b.appendChild(el('div', {class: 'row'}, [
                el('button', {id: 'btnCheckFirmware', type: 'button', text: t('checkFirmware'), onclick: function () {
                    KX.command({msgID: 105});
                }})]));
        }
        b.appendChild(el('div', {class: 'buttons'}, [
            el('button', {id: 'btnUpgrade', type: 'button', text: t('startUpgrade'), onclick: function () {
                if (!chosen) {
                    message(t('noFile'), 'error');
                    return;
                }
                KX.once(6, 38).then(function (r) {
                    if (r && r.status === 'do in callback') {
                        message(t('upgradeStarted'));
                    } else {
                        message(refusalText(r, t('upgradeNotStarted')), 'error');
                    }
                });
                KX.command({msgID: 36, SubType: 38, Data: {FilePath: chosen, Channelmask: 0}});
            }}),
            el('button', {id: 'btnStopUpgrade', type: 'button', text: t('stopUpgrade'), onclick: function () {
                KX.once(6, 39).then(function (r) {
                    // Nothing to stop says nothing; a stop refused for lack of the right says so.
                    if (r && r.Error) {
                        message(refusalText(r, ''), 'error');
                    }
                }, function () {});
                KX.command({msgID: 36, SubType: 39, Data: {}});
            }})
        ]));
        App.showUpgrade = function (data) {
            if (!data || data.Code !== 0 || !data.status) {
                return;
            }
            if (data.status === 'percent') {
                bar.value = data.percent;
                state.textContent = data.percent + ' %';
            } else if (data.status === 'upgrade ok') {
                bar.value = 100;
                state.textContent = '100 %';
                message(t('upgradeOk'), 'ok');
            } else if (data.status !== 'upgrading') {
                message(t('upgradeFailed') + ' ' + data.status, 'error');
            }
        };
        leaveHooks.push(function () { App.showUpgrade = null; });
    };

    // Two digits of a time part.
    function two(n) { return (n < 10 ? '0' : '') + n; }

    function logTimeKeys(date, suffix, into) {
        into['year' + suffix] = date.getFullYear();
        into['month' + suffix] = date.getMonth() + 1;
        into['day' + suffix] = date.getDate();
        into['hour' + suffix] = date.getHours();
        into['minute' + suffix] = date.getMinutes();
        into['second' + suffix] = date.getSeconds();
    }

    // What a log entry tells beside its time: who, from where, on which channel.
    function logDetails(entry) {
        var info = entry.LogInfo || {};
        var parts = [];
        if (info.UserName) {
            parts.push(t('logUser') + ' ' + info.UserName);
        }
        if (info.IPaddr) {
            parts.push(t('logFrom') + ' ' + info.IPaddr);
        }
        if (info.ChnID !== undefined && entry.MainType === 2) {
            parts.push(t('channel') + ' ' + (Number(info.ChnID) + 1));
        }
        return parts.join(', ');
    }

    function logKind(entry) {
        var kinds = t('logKinds') || {};
        return kinds[entry.MainType] || t('logOther');
    }

    // The device's own log of one day, searched on the device, and its export as a workbook.
    TOOLS.devlog = function () {
        var b = body();
        b.innerHTML = '';
        var now = new Date();
        var day = el('input', {type: 'date', id: 'logDay'});
        day.value = now.getFullYear() + '-' + two(now.getMonth() + 1) + '-' + two(now.getDate());
        var table = el('table', {class: 'info', id: 'logTable'});
        var rows = [];
        var exportButton = el('button', {id: 'btnExportLog', type: 'button', text: t('exportLog')});
        exportButton.disabled = true;
        function show() {
            table.innerHTML = '';
            table.appendChild(el('tr', {}, [el('th', {text: t('logTime')}), el('th', {text: t('logKind')}),
                el('th', {text: t('logDetails')})]));
            rows.forEach(function (r) {
                table.appendChild(el('tr', {}, [el('td', {text: r.time}), el('td', {text: r.oper}),
                    el('td', {text: r.info})]));
            });
        }
        function search() {
            var parts = day.value.split('-').map(function (v) { return parseInt(v, 10); });
            if (parts.length !== 3 || parts.some(isNaN)) {
                message(t('logNoDay'), 'error');
                return;
            }
            var request = {MainType: 255, SubType: 0};
            logTimeKeys(new Date(parts[0], parts[1] - 1, parts[2], 0, 0, 0), '1', request);
            logTimeKeys(new Date(parts[0], parts[1] - 1, parts[2], 23, 59, 59), '2', request);
            message(t('loading'));
            exportButton.disabled = true;
            KX.get(160608, 900, JSON.stringify(request)).then(function (answer) {
                var list = answer && Array.isArray(answer.logArr) ? answer.logArr : [];
                rows = list.map(function (e) { return {time: e.time, oper: logKind(e), info: logDetails(e)}; });
                show();
                exportButton.disabled = rows.length === 0;
                message(rows.length ? '' : t('logEmpty'));
            }, function () {
                rows = [];
                show();
                message(t('loadFailed'), 'error');
            });
        }
        exportButton.addEventListener('click', function () {
            if (!rows.length) {
                return;
            }
            KX.once(54, 55, 600000).then(function (r) {
                if (!r || r.Code !== 0) {
                    return;
                }
                var name = 'devicelog-' + day.value;
                KX.once(56, 1).then(function (done) {
                    if (done && done.Code === 0) {
                        message(t('logExported') + ' ' + r.Path + '/' + name + '.xlsx', 'ok');
                    } else {
                        message(t('logExportFailed'), 'error');
                    }
                });
                KX.command({msgID: 109, SubType: 1, Data: {Path: r.Path, FileName: name, ExcelType: 1,
                    FileRow: rows.length, FileCol: 3, FileData: rows}});
            });
            KX.command({msgID: 54, SubType: 55, Data: {}});
        });
        b.appendChild(el('div', {class: 'row'}, [el('label', {class: 'field channel'}, [el('span', {text: t('day')}), day]),
            el('button', {id: 'btnSearchLog', type: 'button', text: t('search'), onclick: search}), exportButton]));
        b.appendChild(table);
        search();
    };

    // The device's face groups, read through the program's face session with the device.
    TOOLS.faceGroups = function () {
        var b = body();
        b.innerHTML = '';
        var state = el('div', {id: 'faceLink'});
        var table = el('table', {class: 'info', id: 'faceGroupTable'});
        b.appendChild(state);
        b.appendChild(table);
        var serial = 0;
        var waited = '';
        function ask() {
            waited = 'Web#' + (++serial);
            message(t('loading'));
            KX.command({msgID: 136, SubType: 0, Data: {msgType: 'AI_getGroupConfig', data: {MsgId: waited}}});
        }
        // The device's word on its face library's connection, when it gives one.
        // The device's word on its face library's connection, when it gives one.
        App.showFaceLink = function (data) {
            var on = !!(data && data.ConStatus);
            state.textContent = on ? t('faceLinkOn') : t('faceLinkOff');
            state.className = on ? 'ok' : 'error';
        };
        App.showFaceReply = function (data) {
            // Only the answer of the request that waits: a late one of an earlier request is not it.
            var d = data && data.data;
            if (!data || data.msgType !== 'AI_getGroupConfig' || !d || d.MsgId !== waited) {
                return;
            }
            waited = '';
            table.innerHTML = '';
            table.appendChild(el('tr', {}, [el('th', {text: t('faceGroup')})]));
            (Array.isArray(d.Group) ? d.Group : []).forEach(function (g) {
                table.appendChild(el('tr', {}, [el('td', {text: String(g.Name || '')})]));
            });
            message(d.Group && d.Group.length ? '' : t('faceNoGroups'));
        };
        b.appendChild(el('div', {class: 'buttons'}, [
            el('button', {id: 'btnRefreshGroups', type: 'button', text: t('refresh'), onclick: ask})]));
        leaveHooks.push(function () { App.showFaceLink = null; App.showFaceReply = null; });
        if (App.lastFaceLink) {
            App.showFaceLink(App.lastFaceLink);
        }
        ask();
    };

    TOOLS.chnfile = function () {
        var b = body();
        b.innerHTML = '';
        var folder = null;
        var file = null;
        var folderText = el('span', {id: 'exportFolder', text: ''});
        var fileText = el('span', {id: 'importFile', text: t('noFile')});
        var checks = el('div', {id: 'channelChecks', class: 'row'});
        for (var i = 0; i < channelCount(); ++i) {
            checks.appendChild(el('label', {class: 'check'}, [el('input', {type: 'checkbox', value: String(i)}),
                el('span', {text: String(i + 1)})]));
        }
        function selected() {
            return Array.prototype.slice.call(checks.querySelectorAll('input:checked')).map(function (c) {
                return parseInt(c.value, 10);
            });
        }
        function choose(sub, then) {
            KX.once(54, sub, 600000).then(function (r) {
                if (r && r.Code === 0) {
                    then(r.Path);
                }
            });
            KX.command({msgID: 54, SubType: sub, Data: {}});
        }
        b.appendChild(el('h3', {text: t('channels')}));
        b.appendChild(checks);
        b.appendChild(el('div', {class: 'row'}, [
            el('button', {id: 'btnChooseFolder', type: 'button', text: t('chooseFolder'), onclick: function () {
                choose(55, function (p) { folder = p; folderText.textContent = p; });
            }}), folderText,
            el('button', {id: 'btnExport', type: 'button', text: t('exportFile'), onclick: function () {
                var chs = selected();
                if (!folder || !chs.length) {
                    return;
                }
                KX.command({msgID: 139, SubType: 140, Data: {data: {Channel: chs, filePath: folder,
                    fileName: chs.map(function (c) { return 'channel' + (c + 1) + '.bin'; })}}});
            }})]));
        b.appendChild(el('div', {class: 'row'}, [
            el('button', {id: 'btnChooseImport', type: 'button', text: t('chooseFile'), onclick: function () {
                choose(56, function (p) { file = p; fileText.textContent = p; });
            }}), fileText,
            el('button', {id: 'btnImport', type: 'button', text: t('importFile'), onclick: function () {
                var chs = selected();
                if (!file || !chs.length) {
                    return;
                }
                KX.command({msgID: 139, SubType: 141, Data: {data: {filePath: file,
                    fileName: file.split('/').pop(), ChArr: chs}}});
            }})]));
        App.showChannelFile = function (sub, data) {
            if (sub === 140 && data && data.Success) {
                var text = t('exported') + ' ' + data.Success.map(function (c) { return c + 1; }).join(', ');
                if (data.Failed && data.Failed.length) {
                    message(text + '; ' + t('exportFailed') + ' ' + data.Failed.map(function (c) { return c + 1; }).join(', '), 'error');
                } else {
                    message(text, 'ok');
                }
            } else if (sub === 141 && data) {
                // An import the program refused (no right, a file not chosen here) reached no channel.
                var failed = !!data.Error ||
                    (Array.isArray(data.Status) && data.Status.some(function (s) { return s === -1; }));
                message(failed ? refusalText(data, t('importFailed')) : t('imported'), failed ? 'error' : 'ok');
            }
        };
        leaveHooks.push(function () { App.showChannelFile = null; });
    };

    // The time of the shown picture (microseconds since 1970 in UTC, as decimal text) as a person reads
    // a time: the computer's local date and time, "2026-12-29 23:05:07"; empty for anything else.
    function pictureTimeText(timestamp) {
        var us = typeof timestamp === 'string' && /^\d{1,17}$/.test(timestamp) ? Number(timestamp) : NaN;
        if (!(us > 0)) {
            return '';
        }
        var d = new Date(Math.floor(us / 1000));
        if (isNaN(d.getTime())) {
            return '';
        }
        var two = function (n) { return (n < 10 ? '0' : '') + n; };
        return d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()) + ' ' +
            two(d.getHours()) + ':' + two(d.getMinutes()) + ':' + two(d.getSeconds());
    }
    App.pictureTimeText = pictureTimeText;

    TOOLS.live = function () {
        var b = body();
        b.innerHTML = '';
        var img = el('img', {id: 'liveImage', alt: t('noPicture')});
        var stamp = el('div', {id: 'liveStamp'});
        var stream = el('select', {id: 'streamSelect'}, [el('option', {value: '0', text: t('mainStream')}),
            el('option', {value: '1', text: t('subStream'), selected: 'selected'})]);
        function start() {
            var info = KX.info || {};
            if (!info.port || !info.streamPath) {
                message(t('noPicture'), 'error');
                return;
            }
            var path = info.streamPath.replace('%CH%', String(App.channel)).replace('%TYPE%', stream.value);
            img.src = 'http://127.0.0.1:' + info.port + path + '&t=' + Date.now();
        }
        function stop() {
            img.removeAttribute('src');
            KX.command({msgID: 2});
        }
        b.appendChild(el('div', {class: 'row'}, [channelSelector(channelCount(), start),
            el('label', {class: 'field channel'}, [el('span', {text: t('kind')}), stream]),
            el('button', {id: 'btnLiveStart', type: 'button', text: t('liveStart'), onclick: start}),
            el('button', {id: 'btnLiveStop', type: 'button', text: t('liveStop'), onclick: stop})]));
        b.appendChild(el('div', {class: 'live'}, [img, stamp]));
        App.showPictureTime = function (data) { stamp.textContent = pictureTimeText(data && data.timestamp); };
        leaveHooks.push(function () { stop(); App.showPictureTime = null; });
        start();
    };

    // The recorder's IP channels: the camera behind each channel and its state. A used channel's camera
    // is changed in place; a free channel is given a camera (typed in, or ticked among those the
    // recorder's search found); ticked channels are freed; a found camera's own address is changed
    // through the recorder. Every change is made on the list last read, which is read again after it.
    TOOLS.ipchannels = function (page) {
        App.found = null;
        load(page).then(function () { renderIpChannels(page); }, function () {});
    };

    function ipOf(ch) {
        return ch.sIPAddr || [ch.IP0, ch.IP1, ch.IP2, ch.IP3].join('.');
    }

    function protocolName(n) {
        var names = t('protocols');
        return names[n] !== undefined ? names[n] : t('otherValue') + ' (' + n + ')';
    }

    function addressValid(text) {
        var m = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/.exec(String(text).trim());
        return !!m && m.slice(1).every(function (x) { return Number(x) <= 255; });
    }

    function addressBytes(text) { return String(text).trim().split('.').map(Number); }

    function setRefused(result) {
        saveMessage(refusalText(result, t('saveFailed')), 'error');
    }

    function freeChannels() {
        var list = Array.isArray(App.answer) ? App.answer : [];
        return list.map(function (ch, i) { return ch.Enable ? -1 : i; }).filter(function (i) { return i >= 0; });
    }

    // Reads the list again after a change and shows it with the change's result.
    function reloadIpChannels(page, text, kind) {
        return load(page).then(function () {
            renderIpChannels(page);
            saveMessage(text, kind);
        }, function () {});
    }

    function ipButtons(page) {
        return el('div', {class: 'buttons'}, [
            el('button', {id: 'btnIpDelete', type: 'button', text: t('deleteChannels'), onclick: function () {
                var chosen = Array.prototype.map.call(document.querySelectorAll('#ipChannelTable input.pick:checked'),
                    function (box) { return Number(box.getAttribute('data-ch')); });
                if (!chosen.length) {
                    saveMessage(t('chooseChannels'), 'error');
                    return;
                }
                saveMessage(t('saving'));
                KX.set(page.code, 2000, {type: 2, data: chosen.map(function (i) { return {deleteindex: i}; })})
                    .then(function () { reloadIpChannels(page, t('channelsDeleted'), 'ok'); }, setRefused);
            }}),
            el('button', {id: 'btnIpSearch', type: 'button', text: t('searchCameras'), onclick: function () {
                searchCameras(page);
            }}),
            el('button', {id: 'btnRefresh', type: 'button', text: t('refresh'), onclick: function () { open(page); }}),
            el('span', {id: 'saveMsg'})]);
    }

    function renderIpChannels(page) {
        var b = body();
        b.innerHTML = '';
        var list = Array.isArray(App.answer) ? App.answer : [];
        var table = el('table', {class: 'info list', id: 'ipChannelTable'});
        table.appendChild(el('tr', {}, [el('th', {})].concat(['channel', 'camera', 'ipAddress', 'port', 'protocol',
            'state'].map(function (k) { return el('th', {text: t(k)}); }))));
        list.forEach(function (ch, i) {
            var pick = ch.Enable ? el('input', {type: 'checkbox', class: 'pick', 'data-ch': String(i),
                title: t('chooseForDelete')}) : null;
            var row = el('tr', {'data-ch': String(i)}, [el('td', {}, [pick]),
                el('td', {text: String(i + 1)}), el('td', {text: ch.Enable ? ch.DevAlias || ch.IpcName || '' : ''}),
                el('td', {text: ch.Enable ? ipOf(ch) : ''}), el('td', {text: ch.Enable ? String(ch.Port) : ''}),
                el('td', {text: ch.Enable ? protocolName(ch.Protocol) : ''}),
                el('td', {class: !ch.Enable ? 'unused' : (ch.IPChnStatus ? 'online' : 'offline'),
                    text: !ch.Enable ? t('unused') : (ch.IPChnStatus ? t('online') : t('offline'))})]);
            row.addEventListener('click', function (e) {
                if (e.target !== pick) {
                    editIpChannel(page, i);
                }
            });
            table.appendChild(row);
        });
        b.appendChild(table);
        table.addEventListener('change', function () { saveMessage(''); });
        b.appendChild(ipButtons(page));
        b.appendChild(el('div', {id: 'ipFound'}));
        b.appendChild(el('div', {id: 'ipChannelEdit'}));
        if (App.found) {
            renderFound(page);
        }
    }

    // The recorder searches its network; the cameras not bound to a channel are listed to be added.
    function searchCameras(page) {
        saveMessage(t('searching'));
        KX.get(page.code, 1100).then(function (answer) {
            if (App.current !== page) {
                return;
            }
            if (!Array.isArray(answer)) {
                saveMessage(answer === 'no_right' ? t('noRight') : t('searchFailed'), 'error');
                return;
            }
            App.found = answer;
            renderFound(page);
            saveMessage(answer.length ? '' : t('noCameraFound'), answer.length ? '' : 'error');
        }, function () { saveMessage(t('searchFailed'), 'error'); });
    }

    function chosenFound() {
        return Array.prototype.map.call(document.querySelectorAll('#ipFoundTable input.pick:checked'),
            function (box) { return App.found[Number(box.getAttribute('data-found'))]; });
    }

    function renderFound(page) {
        var box = document.getElementById('ipFound');
        box.innerHTML = '';
        var table = el('table', {class: 'info list', id: 'ipFoundTable'});
        table.appendChild(el('tr', {}, [el('th', {})].concat(['ipAddress', 'port', 'protocol', 'model', 'macAddress']
            .map(function (k) { return el('th', {text: t(k)}); }))));
        App.found.forEach(function (cam, i) {
            table.appendChild(el('tr', {'data-found': String(i)}, [
                el('td', {}, [el('input', {type: 'checkbox', class: 'pick', 'data-found': String(i)})]),
                el('td', {text: cam.IPAddr}), el('td', {text: String(cam.port)}),
                el('td', {text: protocolName(cam.Protocol)}), el('td', {text: cam.devtype || ''}),
                el('td', {text: cam.MacAddr || ''})]));
        });
        box.appendChild(el('h3', {text: t('foundCameras')}));
        box.appendChild(table);
        // A refusal said for the earlier ticks no longer holds once the ticks change.
        table.addEventListener('change', function () { saveMessage(''); });
        box.appendChild(el('div', {class: 'buttons'}, [
            el('button', {id: 'btnIpAdd', type: 'button', text: t('addCameras'), onclick: function () {
                addFound(page, chosenFound());
            }}),
            el('button', {id: 'btnIpNetwork', type: 'button', text: t('changeNetwork'), onclick: function () {
                var chosen = chosenFound();
                if (chosen.length !== 1) {
                    saveMessage(t('chooseOneCamera'), 'error');
                    return;
                }
                editCameraNetwork(page, chosen[0]);
            }})]));
    }

    // The ticked cameras go to the free channels in their order, each as the search found it.
    function addFound(page, cameras) {
        var free = freeChannels();
        if (!cameras.length) {
            saveMessage(t('chooseCameras'), 'error');
            return;
        }
        if (cameras.length > free.length) {
            saveMessage(free.length ? t('notEnoughChannels') + ' ' + free.length : t('noFreeChannel'), 'error');
            return;
        }
        var shared = ['port', 'Ipv6Addr', 'manufacturer', 'softversion', 'devtype', 'chnmax', 'WebPort', 'Version',
            'switchflag', 'portnum', 'MulChannel', 'DevTypeULLlo', 'DevTypeULLhi', 'Netmask_0', 'Dns1_0', 'Dns1_1',
            'Dns1_2', 'Dns1_3', 'Dns2_0', 'Dns2_1', 'Dns2_2', 'Dns2_3', 'GateWay_0', 'GateWay_1', 'GateWay_2',
            'GateWay_3'];
        var data = cameras.map(function (cam, k) {
            var entry = {boundchannel: free[k], ip: cam.IPAddr, protocol: cam.Protocol, username: cam.UserName || '',
                password: cam.UserPW, mac: cam.MacAddr || '', netMode: cam.NetWorekMode || 0, Enable: 1};
            shared.forEach(function (key) {
                if (cam[key] !== undefined) {
                    entry[key] = cam[key];
                }
            });
            if (Array.isArray(cam.Netmask)) {
                cam.Netmask.forEach(function (v, i) { entry['mask_' + i] = v; });
            }
            return entry;
        });
        saveMessage(t('saving'));
        KX.set(page.code, 2000, {type: 0, data: data}).then(function () {
            App.found = App.found.filter(function (cam) { return cameras.indexOf(cam) < 0; });
            reloadIpChannels(page, t('camerasAdded'), 'ok');
        }, setRefused);
    }

    function formRow(label, input, unit) {
        return el('label', {class: 'field', 'for': input.id}, [el('span', {class: 'name', text: t(label)}), input,
            unit ? el('span', {class: 'unit', text: unit}) : null]);
    }

    function textInput(id, value, max, type) {
        var input = el('input', {type: type || 'text', id: id, maxlength: String(max)});
        input.value = value === undefined || value === null ? '' : String(value);
        return input;
    }

    // A found camera's own network settings, changed through the recorder with the camera's account.
    function editCameraNetwork(page, cam) {
        var box = document.getElementById('ipChannelEdit');
        box.innerHTML = '';
        var ip = textInput('f_netIp', cam.IPAddr, 15);
        var mask = textInput('f_netMask', (cam.Netmask || []).join('.'), 15);
        var gateway = textInput('f_netGateway', (cam.GateWay || []).join('.'), 15);
        var user = textInput('f_netUser', cam.UserName, 31);
        var password = textInput('f_netPassword', '', 31, 'password');
        box.appendChild(el('form', {id: 'paramForm'}, [el('fieldset', {class: 'group'}, [
            el('legend', {text: t('cameraNetwork') + ' ' + cam.IPAddr}),
            el('div', {class: 'grid'}, [formRow('ipAddress', ip), formRow('netmask', mask), formRow('gateway', gateway),
                formRow('userName', user), formRow('password', password)])])]));
        box.appendChild(el('div', {class: 'buttons'}, [el('button', {id: 'btnNetSave', type: 'button', text: t('save'),
            onclick: function () {
                var bad = [[ip, 'ipAddress'], [mask, 'netmask'], [gateway, 'gateway']].filter(function (f) {
                    var wrong = !addressValid(f[0].value);
                    f[0].classList.toggle('invalid', wrong);
                    return wrong;
                });
                if (bad.length) {
                    saveMessage(t('checkValue') + ' ' + t(bad[0][1]), 'error');
                    return;
                }
                var data = {ChannelMask: 0, httpPort: cam.WebPort || 0, mediaPort: cam.port, Protocol: cam.Protocol,
                    Version: cam.Version || 0, netMode: cam.NetWorekMode || 0, DevType: cam.devtype || '',
                    Manufacturer: cam.manufacturer || '', DevVersion: cam.softversion || '',
                    oldIPAddr: addressBytes(cam.IPAddr), ipaddr: addressBytes(ip.value), submask: addressBytes(mask.value),
                    gateway: addressBytes(gateway.value), macaddr: cam.MacAddr || '', dns1: cam.Dns1 || [0, 0, 0, 0],
                    dns2: cam.Dns2 || [0, 0, 0, 0], UserName: user.value, Password: password.value,
                    DevTypeULL_Low: cam.DevTypeULLlo || 0, DevTypeULL_High: cam.DevTypeULLhi || 0};
                if (cam.Ipv6Addr) {
                    data.Ipv6Addr = cam.Ipv6Addr;
                }
                saveMessage(t('saving'));
                KX.set(page.code, 2000, {type: 3, data: data}).then(function () {
                    box.innerHTML = '';
                    saveMessage(t('networkChanged'), 'ok');
                    searchCameras(page);
                }, setRefused);
            }})]));
    }

    // One channel's camera: a used channel's is changed in place, a free channel is given one.
    function editIpChannel(page, i) {
        var ch = App.answer[i];
        var used = !!ch.Enable;
        var box = document.getElementById('ipChannelEdit');
        box.innerHTML = '';
        document.querySelectorAll('#ipChannelTable tr').forEach(function (r) {
            r.classList.toggle('selected', r.getAttribute('data-ch') === String(i));
        });
        var ip = textInput('f_ip', used ? ipOf(ch) : '', 15);
        var port = el('input', {type: 'number', id: 'f_port', min: '1', max: '65535'});
        port.value = used ? String(ch.Port) : '9000';
        var user = textInput('f_username', used ? ch.UserName : 'admin', 35);
        // The recorder never shows the camera's password; left empty, a used channel keeps it.
        var password = textInput('f_password', '', 35, 'password');
        password.placeholder = used ? t('unchanged') : '';
        var protocol = el('select', {id: 'f_protocol'});
        t('protocols').forEach(function (name, k) { protocol.appendChild(el('option', {value: String(k), text: name})); });
        protocol.value = String(used ? ch.Protocol : 0);
        var form = el('form', {id: 'paramForm'}, [el('fieldset', {class: 'group'}, [
            el('legend', {text: t('channel') + ' ' + (i + 1) + (used ? '' : ' (' + t('unused') + ')')}),
            el('div', {class: 'grid'}, [formRow('ipAddress', ip), formRow('port', port, '(1 - 65535)'),
                formRow('userName', user), formRow('password', password), formRow('protocol', protocol)])])]);
        box.appendChild(form);
        var buttons = el('div', {class: 'buttons'}, [
            el('button', {id: 'btnSave', type: 'button', text: used ? t('save') : t('addCamera'), onclick: function () {
                var p = Number(port.value);
                ip.classList.toggle('invalid', !addressValid(ip.value));
                port.classList.toggle('invalid', !(p >= 1 && p <= 65535 && p % 1 === 0));
                if (ip.classList.contains('invalid') || port.classList.contains('invalid')) {
                    saveMessage(t('checkValue') + ' ' + t(ip.classList.contains('invalid') ? 'ipAddress' : 'port'), 'error');
                    return;
                }
                var request;
                if (used) {
                    var mask = (ch.mask || '255.255.255.0').split('.');
                    var gateway = ch.GateWay || [0, 0, 0, 0];
                    var data = {boundchannel: i, ip: ip.value.trim(), port: p, protocol: Number(protocol.value),
                        username: user.value, devalias: ch.DevAlias || '', aliaspos: ch.AliasPos || 0,
                        poeflag: ch.poeflag || 0, netMode: ch.netMode || 0, poePhyMode: ch.poePhyMode || 0,
                        netmask_0: Number(mask[0]), netmask_1: Number(mask[1]), netmask_2: Number(mask[2]),
                        netmask_3: Number(mask[3]), GateWay_0: gateway[0], GateWay_1: gateway[1],
                        GateWay_2: gateway[2], GateWay_3: gateway[3]};
                    if (password.value) {
                        data.password = password.value;
                    }
                    request = {type: 1, data: data};
                } else {
                    request = {type: 0, data: [{boundchannel: i, ip: ip.value.trim(), port: p,
                        protocol: Number(protocol.value), username: user.value, password: password.value, Enable: 1}]};
                }
                saveMessage(t('saving'));
                KX.set(page.code, 2000, request).then(function () {
                    reloadIpChannels(page, used ? t('saved') : t('camerasAdded'), 'ok');
                }, setRefused);
            }})]);
        box.appendChild(buttons);
    }

    // Settings groups returned to the device's factory values, after the person confirmed it.
    TOOLS.restore = function (page) {
        var b = body();
        b.innerHTML = '';
        var groups = ['DisplaySet_flag', 'RecordSet_flag', 'NetworkSet_flag', 'AlarmSet_flag', 'DeviceSet_flag',
            'SystemSet_flag', 'AdvanceSet_flag', 'IntelligentSet_flag'];
        var grid = el('div', {class: 'grid'});
        var set = el('fieldset', {class: 'group', id: 'restoreGroups'}, [el('legend', {text: t('restoreWhich')}), grid]);
        groups.forEach(function (g) {
            var box = el('input', {type: 'checkbox', id: 'f_' + g, 'data-flag': g});
            grid.appendChild(el('label', {class: 'field', 'for': box.id}, [el('span', {class: 'name', text: t(g)}), box]));
        });
        b.appendChild(el('form', {id: 'paramForm'}, [set]));
        var confirmRow = el('div', {class: 'row confirm', id: 'restoreConfirm'});
        confirmRow.style.display = 'none';
        function chosen() {
            var flags = {};
            groups.forEach(function (g) { flags[g] = document.getElementById('f_' + g).checked ? 1 : 0; });
            return flags;
        }
        var buttons = el('div', {class: 'buttons'}, [
            el('button', {id: 'btnRestore', type: 'button', text: t('restoreDefaults'), onclick: function () {
                var flags = chosen();
                if (!groups.some(function (g) { return flags[g]; })) {
                    saveMessage(t('restoreNothing'), 'error');
                    return;
                }
                saveMessage('');
                confirmRow.style.display = '';
            }}),
            el('span', {id: 'saveMsg'})]);
        confirmRow.appendChild(el('span', {text: t('restoreAsk')}));
        confirmRow.appendChild(el('button', {id: 'btnRestoreYes', type: 'button', text: t('yes'), onclick: function () {
            confirmRow.style.display = 'none';
            saveMessage(t('saving'));
            KX.set(page.code, 2000, chosen()).then(function () {
                saveMessage(t('restored'), 'ok');
            }, function (reason) { saveMessage(refusalText(reason, t('restoreFailed')), 'error'); });
        }}));
        confirmRow.appendChild(el('button', {id: 'btnRestoreNo', type: 'button', class: 'plain', text: t('no'),
            onclick: function () { confirmRow.style.display = 'none'; }}));
        b.appendChild(buttons);
        b.appendChild(confirmRow);
        message('');
    };

    // ---- navigation ----------------------------------------------------------------------------------

    function open(page) {
        leaveHooks.splice(0).forEach(function (fn) { fn(); });
        App.current = page;
        App.answer = null;
        document.getElementById('pageTitle').textContent = t(page.id);
        document.querySelectorAll('[data-page]').forEach(function (a) {
            a.classList.toggle('active', a.getAttribute('data-page') === page.id);
        });
        message('');
        body().innerHTML = '';
        if (page.tool && TOOLS[page.tool]) {
            TOOLS[page.tool](page);
        } else {
            load(page).then(function () { renderForm(page); }, function () {});
        }
    }

    App.openPage = function (id) {
        for (var s = 0; s < SECTIONS.length; ++s) {
            for (var p = 0; p < SECTIONS[s].pages.length; ++p) {
                if (SECTIONS[s].pages[p].id === id) {
                    open(SECTIONS[s].pages[p]);
                    return true;
                }
            }
        }
        return false;
    };
    App.save = function () { return App.current ? save(App.current) : Promise.reject('no page'); };
    App.sections = SECTIONS;

    function buildNav(nav) {
        SECTIONS.forEach(function (section) {
            var list = el('ul', {});
            section.pages.forEach(function (page) {
                list.appendChild(el('li', {}, [el('a', {href: '#', 'data-page': page.id, text: t(page.id),
                    onclick: function (e) { e.preventDefault(); open(page); }})]));
            });
            nav.appendChild(el('div', {class: 'section', 'data-section': section.id},
                [el('h4', {text: t(section.id)}), list]));
        });
    }

    // A camera (kind 4 in its device type word) has no IP channels, no monitor output and no zero-channel
    // stream of its own.
    function isCamera() {
        var high = parseInt((KX.device || {}).HighType, 10);
        return !isNaN(high) && ((high >>> 8) & 0xF) === 4;
    }

    // What the device's login answer says it offers: a face library (its intelligent analysis), an
    // online check for newer firmware (by the maker's server, bit 25 of its control word, or by FTP).
    function offers(what) {
        var d = KX.device || {};
        if (what === 'faces') {
            return !!d.IntelligentAnalysis;
        }
        if (what === 'onlineUpgrade') {
            return ((d.ControlBit >>> 0) & (1 << 25)) !== 0 || (!!d.RemoteFtpUpgradeSupport && !!d.ISAdmin);
        }
        return false;
    }

    function fitNavToDevice() {
        var camera = isCamera();
        SECTIONS.forEach(function (section) {
            var shown = 0;
            section.pages.forEach(function (page) {
                var link = document.querySelector('#nav a[data-page="' + page.id + '"]');
                var hide = (camera && !!page.recorder) || (!!page.needs && !offers(page.needs));
                if (link) {
                    link.parentNode.style.display = hide ? 'none' : '';
                }
                shown += hide ? 0 : 1;
            });
            var block = document.querySelector('#nav .section[data-section="' + section.id + '"]');
            if (block) {
                block.style.display = shown ? '' : 'none';
            }
        });
    }

    function showLoggedIn() {
        var d = KX.device || {};
        fitNavToDevice();
        document.getElementById('deviceName').textContent = d.DeviceName || d.DevName || d.Name || '';
        document.getElementById('userName').textContent = t('loggedInAs') + ' ' + ((KX.info && KX.info.user) || '');
        document.body.classList.add('logged-in');
        App.loggedIn = true;
        if (!App.current) {
            App.openPage('time');
        }
    }

    App.start = function () {
        document.title = t('title');
        KX.on(0, 101, function () { showLoggedIn(); });
        KX.on(0, undefined, function (r) {
            if (r.sub === 104 || r.sub === 106 || r.sub === 110) {
                message(t('loginFailed'), 'error');
            } else if (r.sub !== 101) {
                message(t('linkLost'), 'error');
            }
        });
        KX.on(3, undefined, function (r) {
            App.lastReport = r;
            if (App.showStatus) {
                App.showStatus(r.sub, r.data);
            }
        });
        KX.on(6, 38, function (data) { if (App.showUpgrade) { App.showUpgrade(data); } });
        KX.on(55, undefined, function (r) { if (App.showChannelFile) { App.showChannelFile(r.sub, r.data); } });
        KX.on(17, 0, function (data) {
            App.lastFaceLink = data;
            if (App.showFaceLink) {
                App.showFaceLink(data);
            }
        });
        KX.on(18, 0, function (data) { if (App.showFaceReply) { App.showFaceReply(data); } });
        KX.on('env2', undefined, function (data) { if (App.showPictureTime) { App.showPictureTime(data); } });
        KX.connect(function (info) {
            window.KXLang.use(info.defaultLg);
            document.title = t('title');
            buildNav(document.getElementById('nav'));
            document.getElementById('pageMsg').textContent = t('connecting');
            // The program holds the device's session: the page asks it for the login answer.
            KX.command({msgID: 1});
        });
    };
}());

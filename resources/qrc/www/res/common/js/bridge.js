// The page's side of the bridge: opens the web channel, tells the program that the page is ready,
// and turns the program's messages into promises and events the pages use.
(function () {
    'use strict';

    var KX = window.KX = window.KX || {};
    var conext = null;
    var listeners = {};
    var pendingGets = {};
    var pendingSets = {};
    var kAnswerTimeoutMs = 30000;

    KX.info = null;     // the page-load reply
    KX.device = null;   // the device information of the login answer

    // Listens for event messages of one main type (and optionally one sub type).
    KX.on = function (mainType, subType, fn) {
        var key = mainType + (subType === null || subType === undefined ? '' : '/' + subType);
        (listeners[key] = listeners[key] || []).push(fn);
    };

    function emit(key, payload) {
        (listeners[key] || []).slice().forEach(function (fn) {
            try {
                fn(payload);
            } catch (e) {
                console.error(e);
            }
        });
    }

    function settle(table, page, ok, value) {
        var queue = table[page];
        if (!queue || !queue.length) {
            return;
        }
        var entry = queue.shift();
        clearTimeout(entry.timer);
        if (ok) {
            entry.resolve(value);
        } else {
            entry.reject(value);
        }
    }

    function waitFor(table, page) {
        return new Promise(function (resolve, reject) {
            var entry = {resolve: resolve, reject: reject};
            entry.timer = setTimeout(function () {
                var queue = table[page] || [];
                var at = queue.indexOf(entry);
                if (at >= 0) {
                    queue.splice(at, 1);
                }
                reject('timeout');
            }, kAnswerTimeoutMs);
            (table[page] = table[page] || []).push(entry);
        });
    }

    function onEvent(text) {
        var msg;
        try {
            msg = JSON.parse(text);
        } catch (e) {
            return;
        }
        var main = msg.MainType;
        var sub = msg.SubType;
        var data = msg.Data;
        if (main === 5 && data) {
            if (sub === 0) {
                var answer = data.ParamData;
                settle(pendingGets, data.Page, answer !== 'err', answer);
            } else if (sub === 1) {
                settle(pendingSets, data.Page, !!(data.ParamData && data.ParamData.result === 1), data.ParamData);
            }
        }
        if (main === 0 && sub === 101 && data) {
            KX.device = data.LoginRsp || {};
        }
        if (main === 57 && data) {
            // The page area of the program's window changed.
            KX.pageSize = {width: data.width, height: data.height};
        }
        emit(main + '/' + sub, data);
        emit(String(main), {sub: sub, data: data});
    }

    function onEnvelope(text) {
        var msg;
        var data;
        try {
            msg = JSON.parse(text);
            data = JSON.parse(msg.data);
        } catch (e) {
            return;
        }
        if (msg.msgID === 0) {
            KX.info = data;
            KX.pageSize = {width: data.width, height: data.height};
        }
        emit('env' + msg.msgID, data);
    }

    // A parameter get of a device page; resolves with the answer, rejects with "err" or "timeout".
    KX.get = function (page, type, data) {
        var request = {message: page, optType: 0, type: type};
        if (data !== undefined) {
            request.data = typeof data === 'string' ? data : JSON.stringify(data);
        }
        var answer = waitFor(pendingGets, page);
        conext.recvMsgFromWeb(JSON.stringify(request));
        return answer;
    };

    // A parameter set; resolves when the device took it.
    KX.set = function (page, type, values) {
        var request = {message: page, optType: 1, type: type, data: JSON.stringify(values)};
        var answer = waitFor(pendingSets, page);
        conext.recvMsgFromWeb(JSON.stringify(request));
        return answer;
    };

    // A command message; answers, where there are any, arrive as events.
    KX.command = function (msg) {
        conext.recvJsonData(JSON.stringify(msg));
    };

    // Waits for one event message of the given main and sub type.
    KX.once = function (mainType, subType, timeoutMs) {
        return new Promise(function (resolve, reject) {
            var done = false;
            var timer = setTimeout(function () {
                done = true;
                reject('timeout');
            }, timeoutMs || kAnswerTimeoutMs);
            KX.on(mainType, subType, function (data) {
                if (done) {
                    return;
                }
                done = true;
                clearTimeout(timer);
                resolve(data);
            });
        });
    };

    KX.connect = function (ready) {
        /* global QWebChannel, qt */
        new QWebChannel(qt.webChannelTransport, function (channel) {
            conext = channel.objects.kxWebConext;
            conext.sendToWebData.connect(onEvent);
            conext.sendJsonToWeb.connect(onEnvelope);
            KX.once('env0', undefined, 60000).then(ready, function () {});
            conext.recvJsonData(JSON.stringify({msgID: 0}));
        });
    };

    // Envelopes are listened for as "env<msgID>".
    var plainOn = KX.on;
    KX.on = function (mainType, subType, fn) {
        if (typeof mainType === 'string' && mainType.indexOf('env') === 0) {
            (listeners[mainType] = listeners[mainType] || []).push(fn);
            return;
        }
        plainOn(mainType, subType, fn);
    };
}());
